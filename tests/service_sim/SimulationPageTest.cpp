// The Test page on a capture port: frames, start and stop, manual controls,
// the sequence played tick by tick, sequence files and the indications.
#include "support/Fixture.h"

#include "controls/AnalogDisplay.h"
#include "controls/SpinEdit.h"
#include "service/SimulationPage.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTableWidget>
#include <QTabWidget>
#include <map>

namespace {

// A status record "a" with the given bytes (by payload position) set.
QByteArray statusRecord(const std::map<int, int>& bytes) {
    // Position 1 is the letter itself, so the 23 three-digit fields start at 2, 5, 8 and so on up
    // to 68. A key that is not one of these starts is silently ignored: {21, 4} would give the
    // same record as an empty map.
    QByteArray p = "a";
    for (int pos = 2; pos <= 68; pos += 3)
        p += rlink::num3(bytes.count(pos) ? bytes.at(pos) : 0);
    return p;
}
// Start positions of the fields the tests set. Each has the form 2 + 3k, as the loop in
// statusRecord requires; a new one must keep to that step or its value is dropped.
constexpr int kAlarms1 = 2, kAlarms2 = 5, kAlarms3 = 8, kTrips1 = 11, kLogicOut = 20, kFieldIn1 = 26,
              kStarterOut1 = 29, kStarterOut2 = 41, kSensorAlarms = 53, kAlarmsX2 = 65, kAnaTrips = 68;
// Bit 6 of the kLogicOut field. The page takes the simulation as running from this reported bit,
// not from the click on the start button, so tests must feed a record carrying it before anything
// is sent as a live change.
constexpr int kSimBit = 64;

// The parts add up to 77 characters: 2 of prefix, 41 zeros for the measured values, 6 for the two
// field-input bytes, 12 for four temperatures sent as value + 30 (so 0 reads 030), 12 for the loop
// signals, 3 for the enable byte and the closing #.
const QByteArray kZeroFrame77 = "*Z" + QByteArray(41, '0') + "000000030030030030000000000000000#";

class SimulationPageTest : public FormFixture {
protected:
    service::SimulationPage& page() {
        auto* p = form->findChild<service::SimulationPage*>(QStringLiteral("SimulationPage"));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    QSlider* slider(const char* name) { return controls().get<QSlider>(QString::fromLatin1(name)); }
    QString field(const char* name) { return controls().memo(QString::fromLatin1(name))->text(); }
    QAbstractButton* button(const char* name) { return controls().button(QString::fromLatin1(name)); }
    QTimer& timer4() { return form->Timer4; }
    // Connects and lets the relay report its simulation running.
    void startSimulated(std::map<int, int> bytes = {}) {
        connectIdle();
        // Merged with |= so that a caller can pass other bits of the same field, or none:
        // operator[] creates a missing entry as 0 first.
        bytes[kLogicOut] |= kSimBit;
        feed(statusRecord(bytes));
        // Whatever connecting sent is dropped here, so that later checks on the capture see just
        // what the test itself caused.
        capture->sent.clear();
    }
    // Row and column count from 1 here: column 1 is the time or command, columns 2 to 18 the 17
    // values. Values not given become "0" and not blank, because an empty value cell makes a timed
    // row invalid and would stop the sequence.
    void fillRow(int row, const QString& time, const QList<int>& values = {}) {
        page().setCellText(row, 1, time);
        for (int k = 0; k < 17; ++k)
            page().setCellText(row, k + 2, QString::number(values.value(k, 0)));
    }
    // Searches from the newest entry backwards, as status queries share the capture with the
    // simulation frames. An empty result means that no frame starting with "*Z" is in the list.
    QByteArray lastZ() {
        for (auto it = capture->sent.crbegin(); it != capture->sent.crend(); ++it)
            if (it->startsWith("*Z"))
                return *it;
        return {};
    }
    // Delivers what the page has posted to run later, such as the message box of a failed
    // sequence, which is held back until the timer handler has returned.
    void flushQueued() { QCoreApplication::sendPostedEvents(); QCoreApplication::processEvents(); }
};

// Sets the pending flag by hand and lets the idle tick do the sending. No control has been
// touched, so the expected frames hold the initial values and differ in length by revision alone:
// 77 characters with the enable byte, 74 without.
TEST_F(SimulationPageTest, FrameGoesOutOnTheNextIdleTickByRevision) {
    connectIdle();
    st().simSendJob = true;
    QList<QByteArray> sent = tick();
    EXPECT_EQ(lastZ(), kZeroFrame77);
    // Sending must consume the flag; if it stayed set, each idle tick would repeat the frame.
    EXPECT_FALSE(st().simSendJob);
    // "*?A#", "*?a#" first; the frame follows them.
    EXPECT_EQ(sent.indexOf(kZeroFrame77), 2);

    form->shell().setRevision(QStringLiteral("Rev 00"));
    st().simSendJob = true;
    tick();
    EXPECT_EQ(lastZ(), "*Z" + QByteArray(41, '0') + "000000030030030030000000000000#");
    form->shell().setRevision(QStringLiteral("Rev 3d"));
    st().simSendJob = true;
    tick();
    EXPECT_EQ(lastZ().size(), 74);

    // Nothing pending: no frame.
    tick();
    EXPECT_TRUE(lastZ().isEmpty());
}

// Follows one button through both of its roles. Which one a click has depends on the last status
// record: without the simulation bit it queues a frame, with the bit it sends the stop command.
// The caption changes with the record too, not with the click.
TEST_F(SimulationPageTest, StartAndStop) {
    page().SimTestStartClick();
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Please connect first !"));

    connectIdle();
    page().SimTestStartClick();
    EXPECT_TRUE(st().simSendJob); // the first frame starts the relay's simulation
    // The click just marks the frame as pending; nothing goes out before the next idle tick.
    EXPECT_TRUE(capture->sent.isEmpty());

    // Cleared by hand, since no tick has run to send the pending frame. Otherwise the check after
    // the stop click could not tell an old request from a new one.
    st().simSendJob = false;
    feed(statusRecord({{kLogicOut, kSimBit}}));
    EXPECT_EQ(button("bSimTestStart")->text(), QStringLiteral("Stop Simulation"));
    EXPECT_TRUE(controls().led(QStringLiteral("iLedSimIndication"))->isActive());
    capture->sent.clear();
    page().SimTestStartClick();
    // Stopping bypasses the pending flag: the command is in the capture at once, and no frame may
    // be queued behind it, as a frame would start the simulation again.
    EXPECT_EQ(capture->sent, QList<QByteArray>{"*z#"});
    EXPECT_FALSE(st().simSendJob);

    feed(statusRecord({}));
    EXPECT_EQ(button("bSimTestStart")->text(), QStringLiteral("Start Simulation"));
}

TEST_F(SimulationPageTest, ManualChangesSendWhileTheSimulationRuns) {
    // Not connected: every sending control says so.
    slider("isSimIred")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Please connect first !"));
    // The refusal concerns the sending alone. The slider keeps its new value, which is why the
    // frame at the end of this test carries 11 and not 10 for this current.
    EXPECT_EQ(field("mbSimIred"), QStringLiteral("1"));

    connectIdle();
    dialogs.shown.clear();
    // Connected, simulation off: kept for the next start, nothing queued.
    slider("isSimIred")->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_FALSE(st().simSendJob);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    feed(statusRecord({{kLogicOut, kSimBit}}));
    // Keyboard and wheel steps have no release: they send at once.
    slider("isSimVred")->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_TRUE(st().simSendJob);
    // The flag is put back after each control, so that every check below proves that this control
    // alone asked for a frame.
    st().simSendJob = false;
    // A drag sends on release only.
    slider("isSimVwhite")->setSliderDown(true);
    // The value moves while the slider is held down, so the text field follows at once but the
    // link is spared a frame for each pixel of the drag.
    slider("isSimVwhite")->setValue(120);
    EXPECT_FALSE(st().simSendJob);
    EXPECT_EQ(field("mbSimVwhite"), QStringLiteral("120"));
    slider("isSimVwhite")->setSliderDown(false);
    EXPECT_TRUE(st().simSendJob);
    st().simSendJob = false;
    // The spin box steps by 1, so ten steps down from 0 give -10, which the frame carries as 20
    // because of the offset of 30.
    controls().spin(QStringLiteral("seSimRTD2"))->stepBy(-10); // the arrows: ten steps down
    EXPECT_TRUE(st().simSendJob);
    st().simSendJob = false;
    controls().check(QStringLiteral("cbAnaOut2Sim"))->click();
    EXPECT_TRUE(st().simSendJob);

    tick();
    // All the changes above leave in one frame, since they share a single pending flag. The
    // offsets used here count from 0: currents start at 2, voltages at 17, temperatures at 49 and
    // the enable byte at 73.
    const QByteArray z = lastZ();
    EXPECT_EQ(z.mid(2, 5), "00011"); // I red: one step, one page
    EXPECT_EQ(z.mid(17, 5), "00010"); // V red
    EXPECT_EQ(z.mid(22, 5), "00120"); // V white
    EXPECT_EQ(z.mid(52, 3), "020");   // RTD 2 -10 + 30
    EXPECT_EQ(z.mid(73, 3), "128");   // analog output 2 simulated
}

// Each group of three phases has its own link button. While it is down, moving any one slider of
// the group sets the other two; the voltage link must leave the currents alone and the other way
// round.
TEST_F(SimulationPageTest, LinkedSlidersMoveTogether) {
    button("iSLedVoltage")->click();
    slider("isSimVblue")->setValue(230);
    EXPECT_EQ(slider("isSimVred")->value(), 230);
    EXPECT_EQ(slider("isSimVwhite")->value(), 230);
    EXPECT_EQ(field("mbSimVred"), QStringLiteral("230"));
    EXPECT_EQ(slider("isSimIred")->value(), 0); // currents not linked
    // Before the current link is on, the red slider moves by itself. Once linked, the next move of
    // the white one overwrites this 50 with 70.
    slider("isSimIred")->setValue(50);
    EXPECT_EQ(slider("isSimIwhite")->value(), 0);
    button("iSLedCurrent")->click();
    slider("isSimIwhite")->setValue(70);
    EXPECT_EQ(slider("isSimIred")->value(), 70);
    EXPECT_EQ(slider("isSimIblue")->value(), 70);
}

// A click is judged against what the switch shows, and the switch shows what the relay last
// reported. The stored bits can therefore differ from the display, and the test walks through such
// a case: stored on, shown dark.
TEST_F(SimulationPageTest, FieldInputsToggleAgainstTheirLitState) {
    // Silent while the simulation is off: the click is undone.
    connectIdle();
    // The switches are enabled just while the input mode is on, so this must come before any click
    // on them.
    button("isDF_InputMode")->click();
    ASSERT_TRUE(button("islFieldInput3")->isEnabled());
    button("islFieldInput3")->click();
    EXPECT_FALSE(button("islFieldInput3")->isChecked());
    EXPECT_EQ(page().simInputBits1, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    feed(statusRecord({{kLogicOut, kSimBit}}));
    button("islFieldInput3")->click();
    button("islFieldInput9")->click();
    // Input 3 is bit 2 of the first byte (0x04). Input 9 is bit 1 of the second (0x02), so the
    // first byte holds seven inputs and its top bit stays free for the mode.
    EXPECT_EQ(page().simInputBits1, 0x04);
    EXPECT_EQ(page().simInputBits2, 0x02);
    EXPECT_TRUE(st().simSendJob);
    // The relay reports input 3 off (the switch goes dark): a click sets it again.
    feed(statusRecord({{kLogicOut, kSimBit}}));
    EXPECT_FALSE(button("islFieldInput3")->isChecked());
    button("islFieldInput3")->click();
    // The stored bit was still 0x04 when the switch went dark. Toggling the stored bit would have
    // cleared it here; toggling the shown state sets it again, and the value is unchanged.
    EXPECT_EQ(page().simInputBits1, 0x04);
    // Reported on: a click clears it.
    feed(statusRecord({{kLogicOut, kSimBit}, {kFieldIn1, 0x04}}));
    EXPECT_TRUE(button("islFieldInput3")->isChecked());
    button("islFieldInput3")->click();
    EXPECT_EQ(page().simInputBits1, 0x00);

    tick();
    // Input 3 was cleared, so the first byte holds the mode bit alone, 128; the second still holds
    // 2 for input 9.
    EXPECT_EQ(lastZ().mid(43, 6), "128002"); // mode bit, input 9

    page().bResetFieldInputsClick();
    EXPECT_EQ(page().simInputBits2, 0);
    button("isDF_InputMode")->click();
    EXPECT_FALSE(button("islFieldInput3")->isEnabled());
    tick();
    // The reset emptied the inputs and the second click on the mode button removed the 128, so
    // both bytes read 000. A frame goes out at all because these actions queue one while the
    // simulation runs.
    EXPECT_EQ(lastZ().mid(43, 6), "000000");
}

TEST_F(SimulationPageTest, ModeButtonSwitchesPanels) {
    form->show();
    // The caption names the mode a click leads to, not the current one: it reads "Automatic" while
    // the manual panels are in view.
    EXPECT_EQ(button("bSimMode")->text(), QStringLiteral("Automatic"));
    EXPECT_TRUE(controls().widget(QStringLiteral("pSimAuto"))->isHidden());
    page().bSimModeClick();
    EXPECT_EQ(button("bSimMode")->text(), QStringLiteral("Manual"));
    EXPECT_FALSE(controls().widget(QStringLiteral("pSimAuto"))->isHidden());
    for (const char* p : {"pSimVoltages", "pSimCurrents", "pSimParam", "pSimRTDs", "pSimAnalogs"})
        EXPECT_TRUE(controls().widget(QString::fromLatin1(p))->isHidden()) << p;
    page().bSimModeClick();
    EXPECT_TRUE(controls().widget(QStringLiteral("pSimAuto"))->isHidden());
}

// The field-input switches and their mode toggle belong to no manual panel:
// they stay in view while the sequence table is shown.
TEST_F(SimulationPageTest, FieldInputsStayInAutomaticMode) {
    QWidget* testPage = controls().widget(QStringLiteral("tsTest"));
    // isVisibleTo asks whether the widget would show if the test page did, so the check works
    // without showing the form or selecting the tab.
    auto shown = [&](const char* name) { return controls().widget(QString::fromLatin1(name))->isVisibleTo(testPage); };
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "automatic" : "manual");
        if (automatic)
            page().bSimModeClick();
        EXPECT_EQ(shown("pSimAuto"), automatic);
        EXPECT_EQ(shown("pSimRTDs"), !automatic);
        for (const char* name : {"islFieldInput1", "islFieldInput15", "bResetFieldInputs", "isDF_InputMode"})
            EXPECT_TRUE(shown(name)) << name;
    }
}

// The temperatures change with the arrows only. A current-loop signal typed
// in the field is taken when the field is left, clamped to its range (an
// empty or free text gets the value back); nothing is queued while typing,
// and a frame built meanwhile carries the value last taken.
TEST_F(SimulationPageTest, TypedSignalsAreTakenOnLeavingTheFieldAndClamped) {
    startSimulated();
    auto* rtd = controls().spin(QStringLiteral("seSimRTD1"));
    auto* rtdEdit = rtd->findChild<QLineEdit*>();
    ASSERT_NE(rtdEdit, nullptr);
    EXPECT_TRUE(rtdEdit->isReadOnly());
    rtd->stepBy(5);
    EXPECT_TRUE(st().simSendJob);
    tick();
    EXPECT_EQ(lastZ().mid(49, 3), "035"); // 5 degrees C + 30

    auto* loop = controls().spin(QStringLiteral("seSimAnalogInp1"));
    auto* loopEdit = loop->findChild<QLineEdit*>();
    ASSERT_FALSE(loopEdit->isReadOnly());
    struct Case {
        const char* typed;
        const char* shown; // after leaving the field
        const char* sent;  // analog input 1 in the next frame; nullptr: nothing queued
    };
    // The cases build on each other and their order matters. 300 is clamped to 255, 120 is taken,
    // the empty text and "1x" both fall back to that 120, -4 is clamped to 0, and the last 0
    // equals the value already held, so it queues nothing.
    const Case cases[] = {
        {"300", "255", "255"}, {"120", "120", "120"}, {"", "120", nullptr},
        {"1x", "120", nullptr}, {"-4", "0", "000"},   {"0", "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        st().simSendJob = false;
        // The field is emptied first because keyClicks types into the text already there; the
        // value taken earlier is not affected by this.
        loopEdit->clear();
        QTest::keyClicks(loopEdit, QString::fromLatin1(c.typed));
        EXPECT_FALSE(st().simSendJob); // typing queues nothing
        // Stands in for the focus leaving the field, which is the moment the text is read, clamped
        // and queued.
        loop->runExit();
        EXPECT_EQ(loop->rawText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(st().simSendJob, c.sent != nullptr);
        if (c.sent) {
            tick();
            EXPECT_EQ(lastZ().mid(61, 3), QByteArray(c.sent));
        }
    }
    // Half typed when another change goes out: the last value taken is sent.
    QTest::keyClicks(loopEdit, QStringLiteral("9"));
    // The field showed "0" after the last case, and the 9 was typed behind it without leaving the
    // field, so the text is ahead of the value, which is still 0.
    EXPECT_EQ(loop->rawText(), QStringLiteral("09"));
    rtd->stepBy(1);
    tick();
    // Temperature 1 is now 5 + 1 = 6, sent as 036, followed by 000 for the loop signal, whose
    // typed 9 has not been taken.
    EXPECT_EQ(lastZ().mid(49, 3) + lastZ().mid(61, 3), "036000");
}

// The timer handler is called directly, so no test waits for real time. Each call plays the row in
// sequenceState, moves that number on to the row to play next and sets the interval until the next
// call.
TEST_F(SimulationPageTest, SequencePlaysTickByTick) {
    page().bSimQueClick();
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Start simulation first !"));
    EXPECT_FALSE(timer4().isActive());

    // State 1 held for a second, wait for starter output 3, then start over.
    fillRow(1, QStringLiteral("1000"), {230, 231, 232, 100, 101, 102, 50, 86, 12, 40, 41, 42, 43, 120, 121, 122, 123});
    fillRow(2, QStringLiteral("wait 3"));
    fillRow(3, QStringLiteral("loop 1"));
    startSimulated();
    // Turned on to prove that starting a sequence releases the link. With it on, setting 230, 231
    // and 232 one after another would leave all three voltages equal.
    button("iSLedVoltage")->click();
    page().bSimQueClick();
    EXPECT_EQ(button("bSimQue")->text(), QStringLiteral("Stop queing"));
    EXPECT_FALSE(button("iSLedVoltage")->isChecked());
    // The first pass comes 50 ms after the click, whatever the first row says; the row's own time
    // applies once it has been played.
    EXPECT_EQ(timer4().interval(), 50);
    EXPECT_TRUE(timer4().isActive());
    EXPECT_EQ(timer4().timerType(), Qt::PreciseTimer);
    EXPECT_EQ(controls().grid(QStringLiteral("sgSimAuto"))->editTriggers(), QAbstractItemView::NoEditTriggers);

    page().Timer4Timer();
    EXPECT_EQ(timer4().interval(), 1000);
    // State 1 is on the sliders, but the number already points at the row to follow.
    EXPECT_EQ(page().sequenceState, 2);
    EXPECT_EQ(slider("isSimVred")->value(), 230);
    EXPECT_EQ(slider("isSimIblue")->value(), 102);
    EXPECT_EQ(field("mbSimIblue"), QStringLiteral("102"));
    EXPECT_EQ(controls().spin(QStringLiteral("seSimAnalogOutp2"))->value(), 123);
    EXPECT_TRUE(st().simSendJob);
    tick();
    // The table lists voltages before currents, while the frame starts with the currents 100, 101,
    // 102. The temperatures 40 to 43 appear as 070 to 073, and the input and enable bytes are zero
    // because a sequence row has no column for them.
    EXPECT_EQ(lastZ(), "*Z00100001010010200230002310023205008600012000000070071072073120121122123000#");

    // Waiting: looked at again every 50 ms until the output is on.
    page().Timer4Timer();
    EXPECT_EQ(page().sequenceState, 2);
    EXPECT_EQ(timer4().interval(), 50);
    page().Timer4Timer();
    EXPECT_EQ(page().sequenceState, 2);
    // Starter output 3 is bit 2 of the first output field, hence 0x04. The simulation bit must be
    // repeated in each record, as a record without it would stop the sequence.
    feed(statusRecord({{kLogicOut, kSimBit}, {kStarterOut1, 0x04}}));
    page().Timer4Timer();
    EXPECT_EQ(page().sequenceState, 3);
    page().Timer4Timer();
    EXPECT_EQ(page().sequenceState, 1);
    // The grid counts rows from 0, so 2 is row 3, the loop row just played, and not row 1 that
    // comes next.
    EXPECT_EQ(controls().grid(QStringLiteral("sgSimAuto"))->currentRow(), 2); // row 3 highlighted

    // "Stop queing": values to zero and sent.
    page().bSimQueClick();
    EXPECT_FALSE(timer4().isActive());
    EXPECT_EQ(button("bSimQue")->text(), QStringLiteral("Start queing"));
    // A stop by the user zeroes the controls and queues one more frame, so that the relay does not
    // go on with the last state.
    EXPECT_EQ(slider("isSimVred")->value(), 0);
    EXPECT_EQ(controls().spin(QStringLiteral("seSimAnalogOutp2"))->value(), 0);
    tick();
    EXPECT_EQ(lastZ(), kZeroFrame77);
}

TEST_F(SimulationPageTest, CommandsAndTargets) {
    struct Case {
        const char* command;
        std::map<int, int> status;
        int next;
    };
    // The outputs are split over two fields: 1 to 5 in the first, from 6 in the second, so 0x02
    // there is output 7 and 0x08 is output 9. There is no output 0 and it reads as off even with
    // 0x1F set, so "wait 0" stays on row 5 while "wait !0" goes on to 6. Targets of one and two
    // digits are both covered.
    const Case cases[] = {
        {"wait !3", {{kStarterOut1, 0x04}}, 5},
        {"wait !3", {}, 6},
        {"wait 7", {{kStarterOut2, 0x02}}, 6},
        {"wait 0", {{kStarterOut1, 0x1F}}, 5},
        {"wait !0", {{kStarterOut1, 0x1F}}, 6},
        {"if d2 go 15", {{kFieldIn1, 0x02}}, 15},
        {"if d2 go 7", {{kFieldIn1, 0x02}}, 7},
        {"if d2 go 7", {}, 6},
        {"if s9 go 42", {{kStarterOut2, 0x08}}, 42},
        {"if s9 go 42", {}, 6},
        {"loop 9", {}, 9},
        {"loop 12", {}, 12},
    };
    for (const Case& c : cases) {
        // A fresh form for each case, as cells, status and the running timer of the case before
        // would otherwise carry over.
        makeForm(true);
        fillRow(5, QString::fromLatin1(c.command));
        std::map<int, int> bytes = c.status;
        startSimulated(bytes);
        page().bSimQueClick();
        // Jumps straight to the row under test; the empty rows 1 to 4 would stop the sequence as
        // invalid.
        page().sequenceState = 5;
        page().Timer4Timer();
        EXPECT_EQ(page().sequenceState, c.next) << c.command;
        EXPECT_EQ(timer4().interval(), 50) << c.command;
        EXPECT_TRUE(timer4().isActive()) << c.command;
    }
}

// Each row sets the red voltage to its own number, so the slider tells which row was played last.
TEST_F(SimulationPageTest, LastRowWrapsThroughAShortPass) {
    for (int r = 1; r <= 99; ++r)
        fillRow(r, QStringLiteral("100"), {r});
    startSimulated();
    page().bSimQueClick();
    for (int i = 0; i < 99; ++i)
        page().Timer4Timer();
    // 100 lies past the last row. It is a valid resting value of sequenceState between two calls,
    // and code that uses it as a row must handle it first.
    EXPECT_EQ(page().sequenceState, 100);
    EXPECT_EQ(slider("isSimVred")->value(), 99);
    EXPECT_EQ(timer4().interval(), 100);
    page().Timer4Timer(); // the wrap: no state played, a 50 ms pass
    EXPECT_EQ(page().sequenceState, 1);
    EXPECT_EQ(timer4().interval(), 50);
    EXPECT_EQ(controls().grid(QStringLiteral("sgSimAuto"))->currentRow(), 0);
    // The wrap leaves the controls as row 99 set them; row 1 follows one pass later.
    EXPECT_EQ(slider("isSimVred")->value(), 99);
    page().Timer4Timer();
    EXPECT_EQ(slider("isSimVred")->value(), 1);
    EXPECT_EQ(page().sequenceState, 2);
}

TEST_F(SimulationPageTest, EndAndInvalidCellsStopTheSequence) {
    struct Case {
        const char* time;
        const char* value; // put in column 10 (earth leakage)
        bool invalid;
    };
    // Row 2 fails in the time cell or in a value cell: 20 is below the shortest time of 50 ms,
    // 100000000 above the longest, "if d3 go" lacks its target, and 2.5 is not whole. "end" stops
    // in the same way but is no error, so no message is expected.
    const Case cases[] = {
        {"end", "5", false}, {"", "5", true},      {"20", "5", true},  {"100000000", "5", true},
        {"loop 0", "5", true}, {"wait", "5", true}, {"if d3 go", "5", true}, {"500", "", true},
        {"500", "2.5", true}, {"fast", "5", true},
    };
    for (const Case& c : cases) {
        makeForm(true);
        fillRow(1, QStringLiteral("300"), {230});
        fillRow(2, QString::fromLatin1(c.time), {1});
        // Must come after fillRow, which has just put "0" into this column.
        page().setCellText(2, 10, QString::fromLatin1(c.value));
        startSimulated();
        page().bSimQueClick();
        page().Timer4Timer();
        ASSERT_EQ(slider("isSimVred")->value(), 230);
        // Row 1 queued a frame when it was played. Clearing the flag makes the check below prove
        // that the stop queued its own, with the zeroed values.
        st().simSendJob = false;
        page().Timer4Timer();
        EXPECT_FALSE(timer4().isActive()) << c.time;
        EXPECT_EQ(button("bSimQue")->text(), QStringLiteral("Start queing")) << c.time;
        EXPECT_EQ(slider("isSimVred")->value(), 0) << c.time;
        EXPECT_TRUE(st().simSendJob) << c.time;
        EXPECT_TRUE(dialogs.shown.isEmpty()) << "no box from inside the timer's handler";
        // The message is posted and not shown directly: a modal box opened inside the handler
        // would run its own event loop there. It turns up once the queue is processed.
        flushQueued();
        EXPECT_EQ(dialogs.texts(), c.invalid ? QStringList{QStringLiteral("Invalid command or parameters !")}
                                             : QStringList{})
            << c.time;
    }
}

// Two stops that do not come from the user: the relay drops its simulation bit, or the port goes
// away. Both must stop the timer and restore the caption, or the page would go on playing to
// nobody.
TEST_F(SimulationPageTest, FlagFallingOrPortClosingStopsTheSequence) {
    fillRow(1, QStringLiteral("300"), {230});
    startSimulated();
    page().bSimQueClick();
    page().Timer4Timer();
    feed(statusRecord({}));
    EXPECT_FALSE(timer4().isActive());
    EXPECT_EQ(button("bSimQue")->text(), QStringLiteral("Start queing"));
    // The cells were locked for the run, so each way of ending it has to unlock them again.
    EXPECT_NE(controls().grid(QStringLiteral("sgSimAuto"))->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(slider("isSimVred")->value(), 230); // the relay ended it: values stay

    feed(statusRecord({{kLogicOut, kSimBit}}));
    page().bSimQueClick();
    ASSERT_TRUE(timer4().isActive());
    // The sequence is restarted first because the record above had already ended it; pull then
    // makes the port fail under a running timer.
    capture->pull(QStringLiteral("gone"));
    EXPECT_FALSE(timer4().isActive());
    EXPECT_EQ(button("bSimQue")->text(), QStringLiteral("Start queing"));
}

// Column 1 holds ten times the row number, so a shifted row is easy to recognise. setCurrentCell
// counts rows from 0 and cellText from 1, while columns agree, as column 0 holds the state
// numbers.
TEST_F(SimulationPageTest, TableEditing) {
    for (int r = 1; r <= 99; ++r)
        page().setCellText(r, 1, QString::number(r * 10));
    auto* grid = controls().grid(QStringLiteral("sgSimAuto"));
    grid->setCurrentCell(98, 1); // row 99
    page().bSimInsertLineClick();
    // Inserting on the last row has nothing to push down: its 990 is lost and row 98 is untouched.
    EXPECT_EQ(page().cellText(99, 1), QString());
    EXPECT_EQ(page().cellText(98, 1), QStringLiteral("980"));
    grid->setCurrentCell(4, 1); // row 5
    page().bSimInsertLineClick();
    // Rows 5 to 98 move down by one, so 50 is found in row 6 and 980 in row 99; the blank from the
    // insertion before falls off the end. Deleting row 5 undoes the shift and leaves the last row
    // blank.
    EXPECT_EQ(page().cellText(5, 1), QString());
    EXPECT_EQ(page().cellText(6, 1), QStringLiteral("50"));
    EXPECT_EQ(page().cellText(99, 1), QStringLiteral("980"));
    page().bSimDeleteLineClick();
    EXPECT_EQ(page().cellText(5, 1), QStringLiteral("50"));
    EXPECT_EQ(page().cellText(99, 1), QString());

    grid->setCurrentCell(2, 1);
    page().bSimCutCellClick();
    EXPECT_EQ(page().cellText(3, 1), QString());
    grid->setCurrentCell(3, 4);
    page().bPasteCellClick();
    // The cut took "30" from row 3, column 1, and the paste puts it into another column, so the
    // cell clipboard is not tied to where the text came from.
    EXPECT_EQ(page().cellText(4, 4), QStringLiteral("30"));
    page().bDeleteCellClick();
    EXPECT_EQ(page().cellText(4, 4), QString());
    grid->setCurrentCell(3, 0); // the state numbers are not cells of the table
    page().bDeleteCellClick();
    EXPECT_EQ(page().cellText(4, 0), QStringLiteral("4"));

    // Nothing changes while a sequence plays.
    startSimulated();
    page().bSimQueClick();
    grid->setCurrentCell(0, 1);
    page().bDeleteCellClick();
    // The lock covers the edit buttons as well as typing: row 1 keeps its 10 although its cell was
    // selected for deletion.
    EXPECT_EQ(page().cellText(1, 1), QStringLiteral("10"));
}

TEST_F(SimulationPageTest, SequenceFilesRoundTrip) {
    page().bSaveSimSeqClick();
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Please connect first !"));
    connectIdle();
    fillRow(1, QStringLiteral("1000"), {230, 230, 230});
    fillRow(2, QStringLiteral("if d2 go 15"));
    // The very last cell of the table, to show that saving and loading reach row 99 and column 18.
    page().setCellText(99, 18, QStringLiteral("7"));
    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("seq"))); // ".sim" is added
    page().bSaveSimSeqClick();
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("seq.sim"))));
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("Saved to ") + QDir::toNativeSeparators(dir.filePath(
                                                                           QStringLiteral("seq.sim"))));

    makeForm(true);
    connectIdle();
    // A marker with two uses: a refused file must leave it in place, and a good one must replace
    // it, even though the file has an empty cell there.
    page().setCellText(50, 5, QStringLiteral("keep"));
    // A cut file changes nothing.
    QFile full(dir.filePath(QStringLiteral("seq.sim")));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    // 500 bytes hold far fewer than the 1782 lines needed, so the load has to fail after reading
    // some usable cells. Row 1 staying empty shows that none of them reached the table.
    writeFile(QStringLiteral("cut.sim"), full.readAll().left(500));
    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("cut.sim")));
    page().bLoadSimSeqClick();
    EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("\"cut.sim\", line ")));
    EXPECT_EQ(page().cellText(50, 5), QStringLiteral("keep"));
    EXPECT_EQ(page().cellText(1, 1), QString());

    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("seq.sim")));
    page().bLoadSimSeqClick();
    EXPECT_EQ(page().cellText(1, 1), QStringLiteral("1000"));
    EXPECT_EQ(page().cellText(1, 4), QStringLiteral("230"));
    EXPECT_EQ(page().cellText(2, 1), QStringLiteral("if d2 go 15"));
    EXPECT_EQ(page().cellText(99, 18), QStringLiteral("7"));
    // Loading replaces the whole table and does not merge into it.
    EXPECT_EQ(page().cellText(50, 5), QString());

    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("none.sim")));
    page().bLoadSimSeqClick();
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("I/O error or File does not exist."));
}

TEST_F(SimulationPageTest, IndicationsAndTheStopwatch) {
    connectIdle();
    // The indications under test sit on this tab, so it is made the current one before the ticks.
    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsTest")));
    struct Case {
        std::map<int, int> bytes;
        bool alarm;
        bool trip;
    };
    // Not every bit counts as an alarm: 1 in either of the first two fields and 2 in the third
    // light nothing. In the last case alarm and trip come together, which lights both but must not
    // run the stopwatch, as it measures the time from alarm to trip.
    const Case cases[] = {
        {{{kAlarms1, 1}, {kAlarms2, 1}}, false, false},
        {{{kAlarms1, 4}}, true, false},
        {{{kAlarms2, 2}}, true, false},
        {{{kAlarms3, 1}}, true, false},
        {{{kAlarms3, 2}}, false, false},
        {{{kSensorAlarms, 1}}, true, false},
        {{{kAlarmsX2, 8}}, true, false},
        {{{kTrips1, 1}}, false, true},
        {{{kAnaTrips, 3}, {kAlarms1, 5}}, true, true},
    };
    for (const Case& c : cases) {
        feed(statusRecord(c.bytes));
        // Feeding a record is followed by one tick here before the indications are read.
        tick();
        EXPECT_EQ(controls().led(QStringLiteral("iLedAlarm"))->isActive(), c.alarm);
        EXPECT_EQ(page().testAlarmOn, c.alarm);
        EXPECT_EQ(controls().led(QStringLiteral("iLedTrip"))->isActive(), c.trip);
        EXPECT_EQ(form->Timer3.isActive(), c.alarm && !c.trip);
    }

    feed(statusRecord({{kAlarms1, 5}}));
    tick();
    EXPECT_TRUE(controls().led(QStringLiteral("iLedCurrentStatus"))->isActive());
    ASSERT_TRUE(form->Timer3.isActive());
    for (int i = 0; i < 23; ++i)
        page().Timer3Timer();
    auto* watch = controls().get<ctl::AnalogDisplay>(QStringLiteral("iaAlarm2Trip"));
    // Each call of the handler adds a tenth, so 23 calls read 2.3.
    EXPECT_EQ(watch->text(), QStringLiteral("2.3"));
    // The trip stops the watch where it stood.
    feed(statusRecord({{kAlarms1, 5}, {kTrips1, 1}}));
    tick();
    EXPECT_FALSE(form->Timer3.isActive());
    EXPECT_EQ(watch->text(), QStringLiteral("2.3"));
    page().bAT_ResetClick();
    // The reset button clears the reading after the trip has frozen it; until then it stays for
    // the user to read.
    EXPECT_EQ(watch->text(), QStringLiteral("0.0"));
    // Closing the port stops it too.
    feed(statusRecord({{kAlarms1, 5}}));
    tick();
    ASSERT_TRUE(form->Timer3.isActive());
    form->Connect1Click();
    EXPECT_FALSE(form->Timer3.isActive());
}

TEST_F(SimulationPageTest, SimulateBoxesBelongToTheTestPage) {
    for (const char* name : {"cbRTD1Sim", "cbRTD4Sim", "cbAnaIn1Sim", "cbAnaOut2Sim"}) {
        QWidget* w = controls().widget(QString::fromLatin1(name));
        // Checks the parent chain and not the position, since a box placed under another page
        // would vanish with that page.
        EXPECT_TRUE(controls().widget(QStringLiteral("tsTest"))->isAncestorOf(w)) << name;
    }
}

} // namespace
