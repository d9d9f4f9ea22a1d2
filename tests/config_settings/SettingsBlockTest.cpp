// The S record decoder, the "*S" writer, the read command and the page's
// dependent controls, on a capture port.
#include "SettingsSupport.h"

#include "link/Protocol.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>

using namespace settings_test;

// Works on a form without a simulated relay: feed hands in records, tick moves the jobs on, and
// capture keeps what was sent.
class SettingsBlockTest : public FormFixture {
protected:
    // findChild gives null when the form has no such child, so a form must exist before this is
    // called.
    config::Settings& settings() { return *form->findChild<config::Settings*>(); }
    QString text(const char* name) { return controls().spin(QString::fromLatin1(name))->rawText(); }
    QString caption() { return controls().group(QStringLiteral("ParamSettings"))->caption(); }
    // isHidden reports the control's own hide state. isVisible would be false for everything here
    // while the form itself is not shown.
    bool hidden(const char* name) { return controls().widget(QString::fromLatin1(name))->isHidden(); }
    bool enabled(const char* name) { return controls().widget(QString::fromLatin1(name))->isEnabled(); }
};

TEST_F(SettingsBlockTest, RecordFieldsArriveThroughTheirConversions) {
    connectIdle();
    // Each entry is position, width and value, with positions counted from 1, where the letter S
    // stands. Fields not listed keep the digits of the base record.
    feed(sRecord({{2, 3, 45},
                  {5, 3, 12},
                  {11, 3, 59}, // below the symmetry minimum: clamped to 60
                  {17, 3, 59}, // unbalance delay 59 div 20
                  {20, 3, 33},
                  {23, 3, 0}, // runtime delay 0: the editor's minimum 1
                  {26, 3, 0b10010101},
                  {29, 3, 0b00100100},
                  {32, 5, 250},
                  {37, 3, 30}, // 1500 ms shown although the maximum is 1000
                  {40, 3, 0},
                  {43, 3, 7},
                  {46, 5, 400},
                  {51, 3, 41},
                  {54, 3, 0b00010000},
                  {57, 3, 7}, // consecutive starts: text, not clamped
                  {60, 5, 450},
                  {65, 3, 9},
                  {68, 3, 44},
                  {71, 3, 77},
                  {74, 3, 15},
                  {77, 3, 2},
                  {95, 3, 40},
                  {98, 3, 21},
                  {104, 3, 8},
                  {107, 3, 9},
                  {110, 3, 66},
                  {113, 3, 22},
                  {116, 3, 5},
                  {119, 5, 300},
                  {124, 3, 5},
                  {127, 3, 0b10000001}}));
    // Several fields travel in units: 30 * 50 = 1500 for seEL_TripDelay, 400 / 20 = 20 for
    // seML_SuTripDelay, 40 * 50 = 2000 for seDF_DelTime_7 and 21 * 50 = 1050 for seSR_DelayTime.
    // seDF_DelTime_2 is not in the list above and shows the base record's zero.
    const std::pair<const char*, const char*> shown[] = {
        {"seThermalCap", "45"},        {"seThrmlCurveSel", "12"},     {"seV_SymTripLev", "60"},
        {"seUnbalTripDelay", "2"},     {"seML_CurrentTripLev", "33"}, {"seML_TripDelay", "1"},
        {"seEL_TripLev", "250"},       {"seEL_TripDelay", "1500"},    {"seStartsPerHrLim", "7"},
        {"seML_SuTripDelay", "20"},    {"seTC_ResetThreshold", "41"}, {"seConsecStartsLim", "7"},
        {"seRunStallTripLev", "450"},  {"seML_PwrFacTripLev", "44"},  {"seMLC", "77"},
        {"seRS_HoldOffDelay", "15"},   {"seDF_DelTime_1", "100"},     {"seDF_DelTime_2", "0"},
        {"seDF_DelTime_7", "2000"},    {"seSR_DelayTime", "1050"},    {"seV_LimLo", "8"},
        {"seV_LimHi", "9"},            {"seMLC_sec", "66"},           {"seThrmlCurveSel_sec", "22"},
        {"seCTprim", "300"},           {"seCTsec", "5"},
    };
    for (const auto& [name, want] : shown)
        EXPECT_EQ(text(name), QString::fromLatin1(want)) << name;
    EXPECT_EQ(controls().combo(QStringLiteral("cbML_TimeSelector"))->itemIndex(), 9);
    EXPECT_EQ(controls().combo(QStringLiteral("cbRelMod"))->itemIndex(), 5);
    EXPECT_EQ(controls().combo(QStringLiteral("cbStarterType"))->itemIndex(), 0);
    // The ratio is worked out from the two transformer fields of the same record: 300 / 5 = 60.
    EXPECT_EQ(settings().CtRatio, 60.0);

    // Feature bytes onto the boxes.
    EXPECT_EQ(st().FeatureFlags1, 0b10010101);
    // The boxes are spread over several bytes. Bits 0, 2, 4 and 7 of the byte at 26 give the first
    // four, bit 5 of the byte at 29 the lockout, and bits 0 and 7 of the byte at 127 the last two.
    for (const char* on : {"cbMinLoad_Sel", "cbOV_Sel", "cbFailSave_Sel", "cbSCirc_Sel", "cbIsoLockOut_Dis",
                           "cbRTD1_Sel", "cbAnaOut2_sel"})
        EXPECT_TRUE(controls().check(QString::fromLatin1(on))->isTicked()) << on;
    for (const char* off : {"cbUV_Sel", "cbVSym_Sel", "cbUnbal_Sel", "cbSP_Sel", "cbExpModConnect", "cbRTD2_Sel"})
        EXPECT_FALSE(controls().check(QString::fromLatin1(off))->isTicked()) << off;
    // Radio groups take single bits of the same bytes: bit 2 at 29 selects item 1 here, and bit 4
    // at 54 selects item 1 of rgMTR_Select.
    EXPECT_EQ(controls().get<ctl::RadioGroup>(QStringLiteral("rgUC_PF_Select"))->itemIndex(), 1);
    EXPECT_EQ(controls().get<ctl::RadioGroup>(QStringLiteral("rgMTR_Select"))->itemIndex(), 1);
    // The box is ticked by the record yet disabled, because item 1 of rgMTR_Select switches it
    // off. Its value and its enabled state are independent.
    EXPECT_FALSE(enabled("cbFailSave_Sel"));

    // From the relay: not an edit, but no longer saved.
    EXPECT_EQ(caption(), QStringLiteral(" Parameter Settings and  Feature Selection - From Relay"));
    EXPECT_FALSE(st().SettingsSaved);
}

TEST_F(SettingsBlockTest, RecordRunsTheSelectorHandlersAndIgnoresBadRecords) {
    connectIdle();
    // Position 40 is cbEL_Selector and 101 is cbStarterType. Setting them from a record has to
    // have the same effect on dependent controls as a choice by the user.
    feed(sRecord({{40, 3, 1}, {101, 3, 3}}));
    EXPECT_TRUE(hidden("seEL_TripDelay"));
    EXPECT_TRUE(hidden("rgMTR_Select"));
    EXPECT_FALSE(enabled("cbAutoThermalReset"));
    EXPECT_TRUE(hidden("gbLowSpeed"));
    EXPECT_EQ(controls().get<QGroupBox>(QStringLiteral("gbHighSpeed"))->title(),
              QStringLiteral(" Motor Full Load Setting "));
    // Starter type 8 brings up the low speed box and renames the other one, but rgMTR_Select stays
    // hidden as for type 3.
    feed(sRecord({{40, 3, 0}, {101, 3, 8}}));
    EXPECT_FALSE(hidden("seEL_TripDelay"));
    EXPECT_TRUE(hidden("rgMTR_Select"));
    EXPECT_FALSE(hidden("gbLowSpeed"));
    EXPECT_EQ(controls().get<QGroupBox>(QStringLiteral("gbHighSpeed"))->title(),
              QStringLiteral(" High Speed Motor Setting "));
    // Returning to type 0 checks that the handlers also undo what the starter types changed.
    feed(sRecord({{101, 3, 0}}));
    EXPECT_FALSE(hidden("rgMTR_Select"));
    EXPECT_TRUE(enabled("cbAutoThermalReset"));
    EXPECT_TRUE(hidden("gbLowSpeed"));

    // A non-digit anywhere in 2..129, or a short record: nothing changes.
    const QString before = text("seMLC");
    // Index 128 is position 129, the last digit checked. The record carries 50 for seMLC, which
    // would show up if it were accepted.
    QByteArray bad = sRecord({{71, 3, 50}});
    bad[128] = 'x';
    feed(bad);
    // One character short of the 129 a record needs, with otherwise good digits.
    feed(sRecord({{71, 3, 50}}).left(128));
    EXPECT_EQ(text("seMLC"), before);
    // Bad records are dropped without telling the user.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SettingsBlockTest, FirmwareRevisionChoosesTheVoltageList) {
    connectIdle();
    // The list includes revisions on both sides of 5c, and ends with 5c again to check the way
    // back from the short list to the long one.
    const std::pair<const char*, bool> revisions[] = {
        {"Rev 5c", true}, {"Rev 5d", true}, {"Rev 6a", true}, {"Rev 5b", false}, {"Rev 2e", false}, {"Rev 00", false},
        {"Rev 5c", true}};
    for (const auto& [rev, longList] : revisions) {
        SCOPED_TRACE(rev);
        // The revision is set before the record is fed, so the index at position 8 has to land in
        // the list that belongs to that revision.
        form->shell().setRevision(QString::fromLatin1(rev));
        feed(sRecord({{8, 3, 4}}));
        auto* shortList = controls().combo(QStringLiteral("cbVSelector"));
        auto* wide = controls().combo(QStringLiteral("cbVSelector01"));
        EXPECT_EQ(wide->isHidden(), !longList);
        EXPECT_EQ(shortList->isHidden(), longList);
        EXPECT_EQ((longList ? wide : shortList)->itemIndex(), 4);
        // The selector the page reports must be the one on show, since the frame takes its voltage
        // index from there.
        EXPECT_EQ(settings().visibleVoltageSelector(), longList ? wide : shortList);
    }
}

TEST_F(SettingsBlockTest, FrameFromTheEditorsAndItsExpectedEcho) {
    connectIdle();
    setKnownState(controls());
    EXPECT_EQ(settings().buildFrame(), kFrame);
    ASSERT_EQ(kFrame.size(), 131);

    // The click only prepares the job; the frame goes out on the next tick, followed by the query
    // whose answer serves as the echo.
    settings().bTxSettingsClick();
    EXPECT_EQ(st().frameSettings, kFrame);
    const quint16 echo = st().ExpectedEcho;
    // The sum starts with the letter and runs over indices 5 to 129. Left out are the star, the
    // thermal capacity at 2 to 4 and the closing hash at 130. With 125 digits it is at most 83 +
    // 125 * 57 = 7208, so 16 bits do not overflow.
    quint16 sum = 'S';
    for (int i = 5; i < 130; ++i)
        sum = quint16(sum + quint8(kFrame[i]));
    EXPECT_EQ(echo, sum);
    EXPECT_FALSE(st().EchoConfirmed);
    EXPECT_TRUE(st().txSettingsJob);
    EXPECT_TRUE(form->UpdateFailTmr.isActive());
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting settings"));
    EXPECT_EQ(progress().position(), 0);
    EXPECT_EQ(progress().maximum(), 100);
    EXPECT_EQ(progress().buttonCaption(), QStringLiteral("Busy"));
    EXPECT_EQ(tick(), (QList<QByteArray>{kFrame, "*?S#"}));

    // The thermal capacity is outside the echo: 99 gives "001" and the same sum.
    controls().spin(QStringLiteral("seThermalCap"))->setValue(99);
    // The frame carries 100 minus the editor's value, so the known state's 0 is sent as "100". The
    // relay's record holds the level itself, and for that reason the field cannot take part in the
    // echo.
    const QByteArray frame99 = settings().buildFrame();
    EXPECT_EQ(frame99.mid(0, 5), QByteArray("*S001"));
    EXPECT_EQ(frame99.mid(5), kFrame.mid(5));
    settings().bTxSettingsClick();
    EXPECT_EQ(st().ExpectedEcho, echo);

    // The long voltage list on show is the one sent.
    controls().combo(QStringLiteral("cbVSelector01"))->setItemIndexQuiet(20);
    // Visibility decides which list is sent; no revision is set here. The short list still holds
    // index 2, so "020" at index 8 can only come from the long one.
    controls().combo(QStringLiteral("cbVSelector01"))->show();
    controls().combo(QStringLiteral("cbVSelector"))->hide();
    EXPECT_EQ(settings().buildFrame().mid(8, 3), QByteArray("020"));
}

TEST_F(SettingsBlockTest, EchoOfTheWrittenFieldsConfirmsTheWrite) {
    connectIdle();
    setKnownState(controls());
    // The click stores the expected sum, so it has to come before the echo is fed.
    settings().bTxSettingsClick();
    // The relay echoes its own thermal capacity; the rest is what was written.
    // Record order: the under current level follows the unbalance delay.
    const QByteArray echo = "S" + QByteArray("037") + kFrame.mid(5, 15) + kFrame.mid(65, 3) + kFrame.mid(20, 45) +
                            kFrame.mid(68, 62);
    // 1 + 3 + 15 + 3 + 45 + 62 characters. The under current level moves from frame index 65 to
    // directly behind index 19. A sum does not depend on order, so the move leaves it unchanged,
    // and "037" is not part of it.
    ASSERT_EQ(echo.size(), 129);
    feed(echo);
    EXPECT_TRUE(st().EchoConfirmed) << echo.constData();
    EXPECT_FALSE(st().txSettingsJob);
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting settings complete"));
    EXPECT_EQ(progress().position(), 100);
}

TEST_F(SettingsBlockTest, WriteRefusals) {
    // One reason to refuse a write. arrange spoils a single condition in a state that could
    // otherwise be sent, so the message can be put down to that condition.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString message;
        const char* focus; // control given the focus, or nullptr
    };
    const Case cases[] = {
        {"not connected", [this] { form->Connect1Click(); },
         QStringLiteral("Please connect first !"), nullptr},
        {"starter with motor in service",
         [this] {
             // Both parts are needed: with starter type 0 the same in-service flag does not stop a
             // write.
             controls().combo(QStringLiteral("cbStarterType"))->setCurrentIndex(1);
             st().MotorInService = true;
         },
         QStringLiteral("Setting changes prohibited\r\nwhile motor is running !"), nullptr},
        {"relay model not chosen",
         [this] { controls().combo(QStringLiteral("cbRelMod"))->setCurrentIndex(-1); },
         QStringLiteral("An error has occurred while sending data."), "cbRelMod"},
        {"long voltage list on show without a choice",
         [this] {
             // The hidden short list still has a valid choice, which must not be used in place of
             // the missing one.
             controls().combo(QStringLiteral("cbVSelector01"))->setItemIndexQuiet(-1);
             controls().combo(QStringLiteral("cbVSelector01"))->show();
             controls().combo(QStringLiteral("cbVSelector"))->hide();
         },
         QStringLiteral("An error has occurred while sending data."), "cbVSelector01"},
        {"earth leakage delay not a number",
         [this] { controls().spin(QStringLiteral("seEL_TripDelay"))->setRawText("1o0"); },
         QStringLiteral("An error has occurred while sending data."), "seEL_TripDelay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets its own form, so what one case spoils does not reach the next.
        makeForm(true);
        form->show();
        // focusWidget reports a widget only for the active window, so the form must be shown and
        // activated for the focus check.
        QApplication::setActiveWindow(form.get());
        connectIdle();
        setKnownState(controls());
        // The page is set here so that the refusals naming a control have to end on tsSettings by
        // themselves.
        form->shell().PageControl1->setCurrentIndex(0);
        c.arrange();
        // Kept to show that a refused click leaves the last prepared frame alone.
        const QByteArray before = st().frameSettings;
        settings().bTxSettingsClick();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_FALSE(st().txSettingsJob);
        EXPECT_EQ(st().frameSettings, before);
        EXPECT_FALSE(progress().isShowing());
        // Refusals that concern no single field have no control to lead the user to.
        if (c.focus) {
            EXPECT_EQ(form->shell().activePage(), QStringLiteral("tsSettings"));
            EXPECT_EQ(QApplication::focusWidget(), controls().widget(QString::fromLatin1(c.focus)));
        }
        // Leave the editor while the window still has its controls.
        form->hide();
    }
}

TEST_F(SettingsBlockTest, ProtectionRelayMayBeWrittenWhileTheMotorRuns) {
    connectIdle();
    setKnownState(controls());
    // The known state has starter type 0, for which a running motor is no obstacle.
    st().MotorInService = true;
    settings().bTxSettingsClick();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(st().txSettingsJob);
}

TEST_F(SettingsBlockTest, RefusedUserPasswordIsReportedWhenTheDialogCloses) {
    // Abort is the result that leads to the message; Ok and Cancel check that an ordinary failure
    // adds none.
    for (int result : {int(ctl::Abort), int(ctl::Ok), int(ctl::Cancel)}) {
        SCOPED_TRACE(result);
        makeForm(true);
        connectIdle();
        setKnownState(controls());
        // Set after connecting and before the click, so this write is the one that meets the
        // result.
        form->shell().lastUserPasswordResult = result;
        settings().bTxSettingsClick();
        EXPECT_TRUE(dialogs.shown.isEmpty());
        // Nothing answers on the capture port: ten ticks send and the eleventh gives up.
        for (int i = 0; i < 11; ++i)
            tick();
        EXPECT_EQ(progress().text(), QStringLiteral("Transmitting settings failed"));
        // The refusal is held back until the user closes the failed progress dialog, so the two
        // messages do not overlap.
        progress().btOkClick();
        EXPECT_EQ(dialogs.texts(),
                  result == ctl::Abort ? QStringList{QStringLiteral("Access denied !")} : QStringList{});
    }
}

TEST_F(SettingsBlockTest, ReadCommand) {
    // Tried without a connection first: the message appears and no job may be left waiting for a
    // later connect.
    settings().bReadSetFromRelayClick();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Please connect first !")});
    EXPECT_FALSE(st().readSettingsJob);

    connectIdle();
    settings().bReadSetFromRelayClick();
    // Unlike the write, the read query goes out on the click itself, without a tick.
    EXPECT_EQ(capture->sent, QList<QByteArray>{"*?S#"});
    EXPECT_TRUE(st().readSettingsJob);
    EXPECT_TRUE(st().manualReadActive);
    EXPECT_TRUE(form->UpdateFailTmr.isActive());
    EXPECT_EQ(progress().text(), QStringLiteral("Reading settings"));
    EXPECT_EQ(progress().maximum(), 100);
    EXPECT_EQ(progress().buttonCaption(), QStringLiteral("Busy"));
    EXPECT_TRUE(progress().isShowing());
    // One complete record ends the read; its values do not matter here. Job, manual flag and timer
    // must all be released, or the read could still run into its timeout.
    feed(sRecord({}));
    EXPECT_FALSE(st().readSettingsJob);
    EXPECT_FALSE(st().manualReadActive);
    EXPECT_FALSE(form->UpdateFailTmr.isActive());
    EXPECT_EQ(progress().text(), QStringLiteral("Reading settings complete"));
    EXPECT_EQ(caption(), QStringLiteral(" Parameter Settings and  Feature Selection - From Relay"));
}

TEST_F(SettingsBlockTest, NoStarterChosenYetFollowsTheStarterRules) {
    // Index -1 means no choice. It has to be treated like the starter types other than 0, with the
    // options of type 0 unavailable.
    ASSERT_EQ(controls().combo(QStringLiteral("cbStarterType"))->itemIndex(), -1);
    EXPECT_TRUE(hidden("rgMTR_Select"));
    EXPECT_FALSE(enabled("cbFailSave_Sel"));
    EXPECT_FALSE(enabled("cbAutoThermalReset"));
    // Putting the controls in step at start must not count as an edit.
    EXPECT_TRUE(st().SettingsSaved);
}

TEST_F(SettingsBlockTest, DependentControlsAndTheChangeRule) {
    auto* starter = controls().combo(QStringLiteral("cbStarterType"));
    // This goes through the combo's change handler like a user's choice, so it also changes the
    // caption and clears the saved flag.
    starter->setCurrentIndex(2);
    EXPECT_TRUE(hidden("rgMTR_Select"));
    EXPECT_FALSE(enabled("cbFailSave_Sel"));
    EXPECT_FALSE(enabled("cbAutoThermalReset"));
    EXPECT_EQ(caption(), QStringLiteral(" Parameter Settings and  Feature Selection - User Settings"));
    EXPECT_FALSE(st().SettingsSaved);
    starter->setCurrentIndex(0);
    EXPECT_FALSE(hidden("rgMTR_Select"));
    EXPECT_TRUE(enabled("cbFailSave_Sel"));
    EXPECT_TRUE(enabled("cbAutoThermalReset"));

    auto* rg = controls().get<ctl::RadioGroup>(QStringLiteral("rgMTR_Select"));
    // Item 1 disables the box and item 0 enables it, while the starter type stays 0.
    rg->button(1)->click();
    EXPECT_FALSE(enabled("cbFailSave_Sel"));
    rg->button(0)->click();
    EXPECT_TRUE(enabled("cbFailSave_Sel"));

    auto* el = controls().combo(QStringLiteral("cbEL_Selector"));
    el->setCurrentIndex(1);
    EXPECT_TRUE(hidden("seEL_TripDelay"));
    el->setCurrentIndex(0);
    EXPECT_FALSE(hidden("seEL_TripDelay"));

    // Bit 5 is 32, the lockout's share of the byte. The second click must clear it again and leave
    // nothing else behind.
    controls().check(QStringLiteral("cbIsoLockOut_Dis"))->click();
    EXPECT_EQ(st().FeatureFlags2, 1 << 5);
    controls().check(QStringLiteral("cbIsoLockOut_Dis"))->click();
    EXPECT_EQ(st().FeatureFlags2, 0);

    // Showing the page puts the dependent controls in step.
    starter->setItemIndexQuiet(4);
    el->setItemIndexQuiet(1);
    rg->setItemIndexQuiet(0);
    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsSettings")));
    EXPECT_TRUE(hidden("rgMTR_Select"));
    EXPECT_TRUE(hidden("seEL_TripDelay"));
    EXPECT_FALSE(enabled("cbAutoThermalReset"));
    EXPECT_TRUE(enabled("cbFailSave_Sel")); // relay 1 is the dedicated trip relay

    // While a read or write shows its progress, an edit does not change the caption.
    controls().group(QStringLiteral("ParamSettings"))->setEnding(ctl::CaptionGroup::FromRelay);
    // Caption and flag are put into the state after a read, so that the edit below has something
    // to change in both.
    st().SettingsSaved = true;
    progress().begin(QStringLiteral("Reading settings"), 0, 100);
    // The edit still clears the saved flag; only the caption is held while progress is on show.
    controls().spin(QStringLiteral("seMLC"))->setValue(50);
    EXPECT_EQ(caption(), QStringLiteral(" Parameter Settings and  Feature Selection - From Relay"));
    EXPECT_FALSE(st().SettingsSaved);
}

TEST_F(SettingsBlockTest, DoubleClickOpensTheCalculatorSeams) {
    QStringList opened;
    settings().seMLCDblClick = [&] { opened << "seMLC"; };
    settings().seThrmlCurveSelDblClick = [&] { opened << "seThrmlCurveSel"; };
    settings().seMLC_secDblClick = [&] { opened << "seMLC_sec"; };
    settings().seThrmlCurveSel_secDblClick = [&] { opened << "seThrmlCurveSel_sec"; };
    // seCTprim has no calculator, so its double click must add nothing to the list.
    for (const char* name : {"seThrmlCurveSel_sec", "seMLC", "seMLC_sec", "seThrmlCurveSel", "seCTprim"}) {
        // The double click goes to the line edit inside the spin box, the child that takes the
        // mouse, and has to be passed on from there.
        auto* line = controls().spin(QString::fromLatin1(name))->findChild<QLineEdit*>();
        QTest::mouseDClick(line, Qt::LeftButton);
    }
    // The order follows the clicks, not the assignments above, so each editor is shown to open its
    // own calculator.
    EXPECT_EQ(opened, (QStringList{"seThrmlCurveSel_sec", "seMLC", "seMLC_sec", "seThrmlCurveSel"}));
}
