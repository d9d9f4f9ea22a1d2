/*
 * Checks the progress dialog's stall detection, position counter and two-stage closing without
 * waiting for real time. The tests call the timeout handler by hand, one call per timer tick, and
 * begin() takes the text, the start position and the bar's maximum. Each begin() starts a new task
 * on the same dialog.
 */
#include "controls/Progress.h"

#include <gtest/gtest.h>

TEST(Progress, BarThatNeverMovesShowsUnknownErrorOnTheSixthSecond) {
    TfrmProgress p;
    p.begin(QStringLiteral("Reading settings"), 0, 100);
    for (int i = 1; i <= 5; ++i) {
        p.tmrProgressTimeOutTimer();
        EXPECT_EQ(p.text(), QStringLiteral("Reading settings")) << i;
        EXPECT_FALSE(p.okEnabled());
    }
    p.tmrProgressTimeOutTimer();
    EXPECT_EQ(p.text(), QStringLiteral("Unknown error"));
    EXPECT_EQ(p.buttonCaption(), QStringLiteral("Ok"));
}

// One move from 0 to 10 is enough to keep the text through ten further ticks, well past the six
// that fail an unmoved bar. A bar that begins at its maximum, 100 of 100, is exempt without
// moving.
TEST(Progress, MovingBarAndFullBarAreNotStalls) {
    TfrmProgress p;
    p.begin(QStringLiteral("Reading"), 0, 100);
    p.setPosition(10);
    for (int i = 0; i < 10; ++i)
        p.tmrProgressTimeOutTimer();
    EXPECT_EQ(p.text(), QStringLiteral("Reading"));
    p.begin(QStringLiteral("Done"), 100, 100);
    for (int i = 0; i < 10; ++i)
        p.tmrProgressTimeOutTimer();
    EXPECT_EQ(p.text(), QStringLiteral("Done"));
}

TEST(Progress, PositionBeyondTheBarIsKept) {
    TfrmProgress p;
    p.begin(QStringLiteral("Transmitting relays"), 150, 100);
    EXPECT_EQ(p.position(), 150); // the patience counter is not clipped by the bar
    p.setPosition(p.position() + 10);
    EXPECT_EQ(p.position(), 160);
}

TEST(Progress, ClosingPausesButTheButtonClosesAtOnce) {
    TfrmProgress p;
    p.begin(QStringLiteral("Reading"), 0, 100);
    ASSERT_TRUE(p.isShowing());
    p.closeDialog();
    EXPECT_TRUE(p.isShowing());
    EXPECT_TRUE(p.closePending());
    // closeDialog() only marks the close as pending; finishClose() ends the pause and hides the
    // dialog.
    p.finishClose();
    EXPECT_FALSE(p.isShowing());
    p.closeDialog(); // already closed: nothing happens
    EXPECT_FALSE(p.closePending());

    p.begin(QStringLiteral("Reading"), 0, 100);
    p.fail(QStringLiteral("Reading settings failed"));
    p.btOkClick();
    EXPECT_FALSE(p.isShowing());
    // A new task during the pause keeps the dialog up.
    p.begin(QStringLiteral("A"), 0, 100);
    p.closeDialog();
    // begin() must cancel the pending close, or the pause left from task A would hide task B's
    // dialog.
    p.begin(QStringLiteral("B"), 0, 100);
    EXPECT_FALSE(p.closePending());
    EXPECT_TRUE(p.isShowing());
}
