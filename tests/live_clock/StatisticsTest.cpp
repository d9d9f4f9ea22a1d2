// Statistics counters and the user detail: frames, records, validation,
// the password guard and the illegal-character refusal.
#include "link/Protocol.h"
#include "live/Statistics.h"
#include "support/Fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>

namespace {

// The relay's T record: 137 starts, 4 trips, 2210 h, 3650 h, the thermal
// capacity of ten starts (oldest first), 48120 kVAh, 41300 kWh, 1875 h, and
// the last start on 2024-03-09 14:07.
const QByteArray kStatsRecord = "T" "00137" "00004" "02210" "03650"
                                "031029033030028035032030029031"
                                "48120" "41300" "01875"
                                "024003009014007";

// The tests of this class run on a form whose password prompt is replaced, so nothing waits for a
// user and a test picks the answer through password.
class StatisticsTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // The lambda reads password when the prompt is called, so a test may change the answer
        // after SetUp without installing the prompt again.
        form->shell().askUserPassword = [this] { return password; };
    }
    live::Statistics* stats() { return form->findChild<live::Statistics*>(); }
    QLineEdit* edit(const char* n) { return controls().edit(QString::fromLatin1(n)); }
    // Fills the edits in kCounters order, which is also the order of the counters in the T frame.
    // The loop indexes 0 to 6, so values must hold at least seven texts.
    void setCounters(const QStringList& values) {
        for (int i = 0; i < 7; ++i)
            edit(live::Statistics::kCounters[i])->setText(values[i]);
    }
    QString userCaption() { return controls().group(QStringLiteral("GroupBox16"))->caption(); }

    int password = ctl::Ok;
};

// Counters are padded with zeros to five digits, which fixes the frame length: two leading
// characters, 7 x 5 digits and the closing # make 38. The relay's record has the ten start values
// between the fourth and fifth counter, so its echo has to be summed in two ranges.
TEST(StatisticsFrames, CountersAndUserDetail) {
    const QByteArray t = *live::statisticsFrame({"137", "4", "2210", "3650", "48120", "41300", "1875"});
    EXPECT_EQ(t, QByteArray("*T" "00137" "00004" "02210" "03650" "48120" "41300" "01875" "#"));
    EXPECT_EQ(t.size(), 38);
    // The relay's echo sums the same characters.
    EXPECT_EQ(rlink::frameSum(t, 2), quint16(rlink::payloadSum(kStatsRecord, 1, 21) +
                                             rlink::payloadSum(kStatsRecord, 52, 66)));
    // One bad counter is enough to get no frame at all. 65536 would fit the five digits but is one
    // past the 16-bit range.
    for (const char* bad : {"12a", "65536", "", "-1"})
        EXPECT_FALSE(live::statisticsFrame({"1", "2", "3", bad, "5", "6", "7"})) << bad;

    // The name is padded with blanks to 20 characters and the ID to 8, so 2 + 20 + 8 + 1 gives 31.
    // The 28 characters from offset 2 are the two fields without the star, the letter and the #.
    const QByteArray u = live::userFrame(QStringLiteral("Pump1"), QStringLiteral("ID7"));
    EXPECT_EQ(u, QByteArray("*UPump1               ID7     #"));
    EXPECT_EQ(u.size(), 31);
    const QByteArray echo = "U" + u.mid(2, 28);
    EXPECT_EQ(rlink::frameSum(u, 2), rlink::payloadSum(echo, 1, 29));
}

// An empty message means the text is accepted. Text that is no number gets the digits message, and
// so does an empty edit; -1 is a number, so it gets the range message.
TEST(StatisticsFrames, CounterValidationMessages) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"12a", "Please enter only digits !"},
        {"", "Please enter only digits !"},
        {"65536", "Value is out of range !\rRange = 0 to 65535"},
        {"-1", "Value is out of range !\rRange = 0 to 65535"},
        {"65535", ""},
        {"0", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(live::counterProblem(QString::fromLatin1(c.text)), QString::fromLatin1(c.message)) << c.text;
}

// counterExit shows the reason itself and returns false on a rejected text. Three calls leave two
// dialogs because the valid 7 adds none.
TEST_F(StatisticsTest, CounterExitShowsTheMessage) {
    edit("ebTripCntr")->setText(QStringLiteral("65536"));
    EXPECT_FALSE(stats()->counterExit(edit("ebTripCntr")));
    edit("ebStartUpCntr")->setText(QStringLiteral("12a"));
    EXPECT_FALSE(stats()->counterExit(edit("ebStartUpCntr")));
    edit("ebFL_RunHrCntr")->setText(QStringLiteral("7"));
    EXPECT_TRUE(stats()->counterExit(edit("ebFL_RunHrCntr")));
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Value is out of range !\rRange = 0 to 65535"),
                                            QStringLiteral("Please enter only digits !")}));
    EXPECT_EQ(dialogs.shown.first().kind, ctl::MsgKind::Error);
}

TEST_F(StatisticsTest, RecordFillsCountersStartsAndLastStart) {
    connectIdle();
    feed(kStatsRecord);
    EXPECT_EQ(controls().group(QStringLiteral("GroupBox42"))->caption(), QStringLiteral(" Statistical Data - From Relay"));
    const char* expected[] = {"137", "4", "2210", "3650", "48120", "41300", "1875"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(edit(live::Statistics::kCounters[i])->text(), QString::fromLatin1(expected[i]));
    // The record lists the starts oldest first, but row 0 of the grid is the newest, so the order
    // is reversed: the last value, 031, lands in row 0.
    QTableWidget* tc = controls().grid(QStringLiteral("sgStartup_TC_Req"));
    const char* newestFirst[] = {"31", "29", "30", "32", "35", "28", "30", "33", "29", "31"};
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(tc->item(row, 0)->text(), QString::number(row));
        EXPECT_EQ(tc->item(row, 1)->text(), QString::fromLatin1(newestFirst[row])) << row;
    }
    // The date parts arrive as three digits each: 024 becomes 2024, while 003 and 009 are shown
    // with two digits.
    EXPECT_EQ(controls().memo(QStringLiteral("mbStartUpDateTime"))->text(), QStringLiteral("2024/03/09   14:07"));
}

// The button has two roles. The first click opens the counters for editing and stops the T poll,
// whose record would refill the edits; the second asks for the password. Ok queues the frame,
// Abort reports the refusal and Cancel ends silently, and in all three cases editing is over
// afterwards.
TEST_F(StatisticsTest, WriteAsksThePasswordOnTheSecondClick) {
    const struct {
        int answer;
        bool job;
        QStringList messages;
    } cases[] = {
        {ctl::Ok, true, {}},
        {ctl::Abort, false, {QStringLiteral("Access denied !")}},
        {ctl::Cancel, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Set up again for each answer, so that the editing state and the dialogs of the previous
        // pass do not count in this one.
        SetUp();
        password = c.answer;
        connectIdle();
        form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsStatistics")));
        stats()->bTxStatisticsClick();
        EXPECT_TRUE(st().statisticsEditing);
        EXPECT_EQ(controls().led(QStringLiteral("iLedStatsStatus"))->centerText(), QStringLiteral("Off Line"));
        EXPECT_EQ(controls().button(QStringLiteral("bTxStatistics"))->text(), QStringLiteral("Transmit setting to relay"));
        EXPECT_FALSE(tick().contains("*?T#"));

        setCounters({"500", "4", "2210", "3650", "48120", "41300", "1875"});
        stats()->bTxStatisticsClick();
        EXPECT_EQ(dialogs.texts(), c.messages);
        EXPECT_FALSE(st().statisticsEditing);
        EXPECT_EQ(controls().led(QStringLiteral("iLedStatsStatus"))->centerText(), QStringLiteral("On Line"));
        EXPECT_EQ(controls().button(QStringLiteral("bTxStatistics"))->text(), QStringLiteral("Change relay data"));
        EXPECT_EQ(st().txStatisticsJob, c.job);
        if (c.job) {
            const QByteArray frame = "*T" "00500" "00004" "02210" "03650" "48120" "41300" "01875" "#";
            EXPECT_EQ(st().txFrame, frame);
            // The echo is recognised by its sum, taken from position 2 as in
            // CountersAndUserDetail.
            EXPECT_EQ(st().ExpectedEcho, rlink::frameSum(frame, 2));
            EXPECT_TRUE(st().statisticsWriteActive);
            // The write goes out ahead of the polls, and *?T#, absent while editing, follows it at
            // once to fetch the echo.
            EXPECT_EQ(tick(), (QList<QByteArray>{frame, "*?T#", "*?A#", "*?a#", "*?T#"}));
        }
    }
}

// 70000 is above 65535, so no frame can be built. Unlike a refused password, this leaves editing
// open and the value can be corrected before the next click.
TEST_F(StatisticsTest, BadCounterKeepsEditingAndSendsNothing) {
    connectIdle();
    stats()->bTxStatisticsClick();
    setCounters({"1", "2", "3", "70000", "5", "6", "7"});
    stats()->bTxStatisticsClick();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("An error has occurred while sending data.")});
    EXPECT_TRUE(st().statisticsEditing);
    EXPECT_FALSE(st().txStatisticsJob);
}

// setText puts the marks in without key events, past the filter tested in
// TypedMarkersAreSwallowed, so the check at sending has to catch them. Inside a frame * starts it,
// # ends it and ? marks a request, as in *?T#.
TEST_F(StatisticsTest, IllegalCharactersAreRefusedBeforeSending) {
    connectIdle();
    for (const char* bad : {"*", "#", "?", "!"}) {
        for (bool inId : {false, true}) {
            dialogs.shown.clear();
            edit("ebUserName")->setText(inId ? QStringLiteral("Pump") : QStringLiteral("Pump") + QLatin1String(bad));
            edit("ebDriveID")->setText(inId ? QStringLiteral("P") + QLatin1String(bad) : QStringLiteral("P1"));
            stats()->pbUserNameClick();
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Device ID or device description contains illegal characters"));
            EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Err"));
            EXPECT_EQ(dialogs.shown[0].buttons, int(ctl::Ok));
            EXPECT_FALSE(st().txUserJob);
        }
    }
    // The refusals must not leave a frame behind that a later tick would send.
    for (const QByteArray& f : tick())
        EXPECT_FALSE(f.startsWith("*U")) << f.constData();
}

TEST_F(StatisticsTest, TypedMarkersAreSwallowed) {
    QLineEdit* id = edit("ebDriveID");
    QTest::keyClicks(id, QStringLiteral("A?B!C#D*E"));
    EXPECT_EQ(id->text(), QStringLiteral("ABCDE"));
    QTest::keyClicks(edit("ebUserName"), QStringLiteral("Fan ?1"));
    EXPECT_EQ(edit("ebUserName")->text(), QStringLiteral("Fan 1"));
}

TEST_F(StatisticsTest, UserDetailRoundTrip) {
    connectIdle();
    edit("ebUserName")->setText(QStringLiteral("Fan 5"));
    // Changing the text is enough to flip the caption and clear SettingsSaved; the relay's echo
    // flips the caption back at the end.
    EXPECT_EQ(userCaption(), QStringLiteral(" User Defined Data - User Settings"));
    EXPECT_FALSE(st().SettingsSaved);
    edit("ebDriveID")->setText(QStringLiteral("F5"));
    stats()->pbUserNameClick();
    const QByteArray frame = "*UFan 5               F5      #";
    EXPECT_EQ(st().frameUser, frame);
    EXPECT_TRUE(st().txUserJob);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting user detail"));
    // A write runs to 200, a plain read to 100 as in ReadUserDetailOnlyWhileConnected.
    EXPECT_EQ(progress().maximum(), 200);
    // The read request follows the write in the same tick, and its answer is the echo that ends
    // the job.
    EXPECT_EQ(tick(), (QList<QByteArray>{frame, "*?U#"}));

    // The echo trims back to what was typed and confirms the write.
    feed("U" + frame.mid(2, 28));
    EXPECT_FALSE(st().txUserJob);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting user detail complete"));
    EXPECT_EQ(edit("ebUserName")->text(), QStringLiteral("Fan 5"));
    EXPECT_EQ(controls().memo(QStringLiteral("mbUserName"))->text(), QStringLiteral("Fan 5"));
    EXPECT_EQ(controls().memo(QStringLiteral("mbDriveID"))->text(), QStringLiteral("F5"));
    EXPECT_EQ(userCaption(), QStringLiteral(" User Defined Data - From Relay"));
}

// Without a connection the click does nothing, not even show a dialog.
TEST_F(StatisticsTest, ReadUserDetailOnlyWhileConnected) {
    stats()->btRxUserDetailClick();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(st().readUserJob);

    connectIdle();
    stats()->btRxUserDetailClick();
    EXPECT_EQ(capture->sent, QList<QByteArray>{"*?U#"});
    EXPECT_TRUE(st().readUserJob);
    EXPECT_EQ(progress().text(), QStringLiteral("Reading user detail"));
    EXPECT_EQ(progress().maximum(), 100);
    // The name fills 20 characters and the ID the next 8; the padding is trimmed before display.
    feed("UMain pump motor     MP-01   ");
    EXPECT_EQ(progress().text(), QStringLiteral("Reading user detail complete"));
    EXPECT_EQ(edit("ebDriveID")->text(), QStringLiteral("MP-01"));
}

} // namespace
