// The clock and the statistics against the in-process simulated relay.
#include "controls/SpinEdit.h"
#include "support/SimLink.h"
#include "live/Clock.h"
#include "live/Statistics.h"
#include "sim/SimPort.h"
#include "support/Fixture.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {

class ClockStatsFlowTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        link.attach(*form);
        // The password prompt is answered with Ok at once, since a real dialog would stop the test
        // at the guarded writes.
        form->shell().askUserPassword = [] { return int(ctl::Ok); };
    }
    void step() { link.step(*form); }
    void connectAndUpload() {
        link.connectAndUpload(*form, dialogs, 40);
        // A failed assertion leaves only this helper, not the calling test. The dialogs of the
        // upload are cleared below so that the tests see just their own.
        ASSERT_TRUE(form->ComPort1().connected());
        dialogs.shown.clear();
    }
    void showPage(const char* name) {
        form->shell().PageControl1->setCurrentWidget(controls().widget(QString::fromLatin1(name)));
    }
    ctl::SpinEdit* spin(const char* n) { return controls().spin(QString::fromLatin1(n)); }

    SimLink link;
    // Refers to the options inside link, so it has to be declared after it: members are
    // initialised in the order of their declaration.
    sim::SimOptions& options = link.options;
};

TEST_F(ClockStatsFlowTest, SetTheRelayClockThenItsRecordShowsTheNewTime) {
    connectAndUpload();
    showPage("tsRealTimeClock");
    auto* clock = form->findChild<live::RealTimeClock*>();
    // The first click only opens the editors; the second one further down sends the setting.
    clock->TxRTC_Click();
    spin("seYear")->setValue(2031);
    spin("seMonth")->setValue(6);
    spin("seDate")->setValue(15);
    spin("seHour")->setValue(8);
    spin("seMinute")->setValue(30);
    // While editing the relay's records do not reach this page.
    step();
    EXPECT_EQ(spin("seYear")->value(), 2031);
    clock->TxRTC_Click();
    EXPECT_FALSE(st().clockEditing);
    // These ticks give the simulated relay time to take the setting and to send its clock record
    // back, which is where the date and time texts come from.
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_EQ(spin("seYear")->value(), 2031);
    EXPECT_EQ(spin("seMonth")->value(), 6);
    EXPECT_EQ(spin("seDate")->value(), 15);
    EXPECT_EQ(spin("seHour")->value(), 8);
    EXPECT_EQ(spin("seMinute")->value(), 30);
    EXPECT_EQ(controls().memo(QStringLiteral("mbDate"))->text(), QStringLiteral("2031/06/15"));
    // Only hours and minutes are compared, because the seconds may have moved on.
    EXPECT_TRUE(controls().memo(QStringLiteral("mbTime"))->text().startsWith(QStringLiteral("08h30m")));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ClockStatsFlowTest, StatisticsWriteIsConfirmed) {
    connectAndUpload();
    EXPECT_EQ(controls().edit(QStringLiteral("ebStartUpCntr"))->text(), QStringLiteral("137"));
    showPage("tsStatistics");
    auto* stats = form->findChild<live::Statistics*>();
    // As with the clock, the first click starts editing and the second writes.
    stats->bTxStatisticsClick();
    controls().edit(QStringLiteral("ebStartUpCntr"))->setText(QStringLiteral("500"));
    controls().edit(QStringLiteral("ebTripCntr"))->setText(QStringLiteral("0"));
    stats->bTxStatisticsClick();
    // Stops at the first dialog and gives up after four ticks, so a missing confirmation fails the
    // assertion below instead of looping on.
    for (int i = 0; i < 4 && dialogs.shown.isEmpty(); ++i)
        step();
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Statistics data in relay is updated.")});
    EXPECT_EQ(dialogs.shown[0].kind, ctl::MsgKind::Confirmation);
    EXPECT_FALSE(st().statisticsWriteActive);
    EXPECT_EQ(controls().edit(QStringLiteral("ebStartUpCntr"))->text(), QStringLiteral("500"));
    EXPECT_EQ(controls().edit(QStringLiteral("ebTripCntr"))->text(), QStringLiteral("0"));
    // Reads the relay's own record, skipping its letter: two counters of five digits each, 00500
    // and 00000.
    EXPECT_EQ(link.port->relay().record("T").mid(1, 10), QByteArray("0050000000"));
}

} // namespace
