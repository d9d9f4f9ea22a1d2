// The settings block against the in-process simulated relay, stepped tick by tick.
#include "SettingsSupport.h"
#include "support/SimLink.h"

#include "sim/SimPort.h"
#include "sim/SimRelay.h"

using namespace settings_test;

class SettingsSimTest : public FormFixture {
protected:
    // The base class makes the form first; the link can only be attached to a form that exists.
    void SetUp() override {
        FormFixture::SetUp();
        useSim();
    }
    // Kept apart from SetUp so that a test can change the options, make another form and attach
    // again.
    void useSim() {
        link.attach(*form);
    }
    void step() { link.step(*form); }
    void connectAndUpload() {
        link.connectAndUpload(*form, dialogs, 100);
        ASSERT_TRUE(form->ComPort1().connected());
        ASSERT_FALSE(st().connectUploadActive);
        // Messages and progress left from connecting are cleared, so later checks see only what
        // the test itself causes.
        dialogs.shown.clear();
        progress().finishClose();
    }
    // The flag is taken by reference because the steps change it; a copy would keep its first
    // value and the loop would run all 15 steps.
    void runWhile(const bool& job) {
        for (int i = 0; i < 15 && job; ++i)
            step();
    }
    config::Settings& settings() { return *form->findChild<config::Settings*>(); }

    SimLink link;
    // Refers into link, which therefore has to be declared first.
    sim::SimOptions& options = link.options;
};

TEST_F(SettingsSimTest, WrittenSettingsComeBackUnchanged) {
    connectAndUpload();
    setKnownState(controls());
    controls().spin(QStringLiteral("seThermalCap"))->setValue(30);
    // A whole number of 50 ms units, 950 / 50 = 19, so nothing is lost on the wire.
    controls().spin(QStringLiteral("seEL_TripDelay"))->setValue(950);
    const QStringList written = pageState(controls());

    settings().bTxSettingsClick();
    runWhile(st().txSettingsJob);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting settings complete"));
    EXPECT_TRUE(st().EchoConfirmed);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The relay holds the frame's fields (the thermal capacity as the level to set).
    EXPECT_EQ(link.port->relay().record("S").mid(4, 15), st().frameSettings.mid(5, 15));
    // The frame sent 100 - 30 = "070", while the record holds the level "030". That is why this
    // field is checked apart from the 15 characters behind it, which match one to one.
    EXPECT_EQ(link.port->relay().record("S").mid(1, 3), QByteArray("030"));
    progress().finishClose();

    // Disturb the page, then read the block back.
    for (const SpinValue& v : kSpins)
        controls().spin(QString::fromLatin1(v.name))->setValue(1);
    for (const SpinValue& v : kItems)
        controls().combo(QString::fromLatin1(v.name))->setCurrentIndex(1);
    // The long list is changed as well, since pageState reads whichever of the two is on show.
    controls().combo(QStringLiteral("cbVSelector01"))->setCurrentIndex(20);
    for (const char* name : kTicked)
        controls().check(QString::fromLatin1(name))->setChecked(false);
    controls().get<ctl::RadioGroup>(QStringLiteral("rgMTR_Select"))->setItemIndex(0);
    // Shows that the disturbance took effect; otherwise the comparison after the read would prove
    // nothing.
    EXPECT_NE(pageState(controls()), written);

    settings().bReadSetFromRelayClick();
    runWhile(st().readSettingsJob);
    EXPECT_EQ(progress().text(), QStringLiteral("Reading settings complete"));
    EXPECT_EQ(pageState(controls()), written);
    EXPECT_EQ(controls().group(QStringLiteral("ParamSettings"))->caption(),
              QStringLiteral(" Parameter Settings and  Feature Selection - From Relay"));
}

TEST_F(SettingsSimTest, RelayThatDropsWritesFailsAfterThePatienceLimit) {
    options.dropWrites = true;
    // The form from SetUp was attached before the option was set, so form and link are set up
    // again.
    makeForm(true);
    useSim();
    connectAndUpload();
    setKnownState(controls());
    const QByteArray before = link.port->relay().record("S");
    settings().bTxSettingsClick();
    int ticks = 0;
    // The limit of 15 lies above the expected 11, so a job that gives up late is counted instead
    // of cut off.
    for (; ticks < 15 && st().txSettingsJob; ++ticks)
        step();
    EXPECT_EQ(ticks, 11); // ten sends, then the eleventh tick gives up
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting settings failed"));
    EXPECT_TRUE(progress().okEnabled());
    EXPECT_FALSE(st().EchoConfirmed);
    // The letter and the thermal capacity are left out; the latter is the relay's own value and
    // not a sign of a write.
    EXPECT_EQ(link.port->relay().record("S").mid(4), before.mid(4));
}

TEST_F(SettingsSimTest, StarterMotorInServiceRefusesTheWrite) {
    connectAndUpload();
    setKnownState(controls());
    // Starter type and running motor are both needed for the refusal.
    controls().combo(QStringLiteral("cbStarterType"))->setCurrentIndex(9);
    st().MotorInService = true;
    const QByteArray before = link.port->relay().record("S");
    settings().bTxSettingsClick();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Setting changes prohibited\r\nwhile motor is running !")});
    // Stepping on gives a wrongly queued write the chance to reach the relay before the record is
    // compared.
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_FALSE(st().txSettingsJob);
    EXPECT_EQ(link.port->relay().record("S").mid(4), before.mid(4));
}
