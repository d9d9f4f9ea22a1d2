// The Test page's behaviour: the values and the "*Z" frame, manual and
// automatic (sequence) mode, the sequence table's commands and files, and the
// indications with the alarm-to-trip stopwatch. Its layout is in
// SimulationLayout.cpp.
#include "service/SimulationPage.h"
#include "service/SimulationTables.h"

#include "controls/AnalogDisplay.h"
#include "controls/Gauge.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "live/ActualUi.h"
#include "live/ActualValues.h"
#include "service/Calibration.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace service {

using namespace simtables;

namespace {

// One heading for each grid column, the state number included, so the count has to stay
// kSeqColumns + 1.
const char* const kHeadings[19] = {"State", " Time (ms)", "  Vr", "  Vw", "  Vb", " Ir%", " Iw%",
                                   " Ib%",  "Freq",       "PF%",  "EL(mA)", "RTD1", "RTD2", "RTD3",
                                   "RTD4",  " Inp1",      " Inp2", "Out1",  "Out2"};

// This text is also the state flag of the sequence: sequencePlaying compares the button's caption
// with it. A changed wording must match the caption the button is created with, or an idle page
// would count as playing.
const QString kStartQueing = QStringLiteral("Start queing");
const QString kStopQueing = QStringLiteral("Stop queing");
const QString kConnectFirst = QStringLiteral("Please connect first !");
const QString kInvalid = QStringLiteral("Invalid command or parameters !");

// Positions of the status record's bytes the indications read.
enum StatusPos {
    // These are matched against the pos entries of live::kStatusRecord, not used as array indexes.
    // A position that is not in the record reads as 0.
    Alarms1 = 2, Alarms2 = 5, Alarms3 = 8, Trips1 = 11, Trips2 = 14, Trips3 = 17, FieldIn1 = 26,
    StarterOut1 = 29, StarterOut2 = 41, FieldIn2 = 44, SensorAlarms = 53, AlarmsX1 = 56, SensorTrips = 59,
    AnaAlarms = 62, AlarmsX2 = 65, AnaTrips = 68,
};

} // namespace

// The window is the parent and so deletes the page. The timers belong to the shell and have to be
// taken over before connectHandlers, which connects both of them.
SimulationPage::SimulationPage(Shell& shell) : QObject(shell.window), s(shell), scheduler(*shell.scheduler) {
    setObjectName(QStringLiteral("SimulationPage"));
    Timer3 = s.Timer3;
    Timer4 = s.Timer4;
    build();
    connectHandlers();
    lastDir = QDir::homePath();
}

// ---- values and frame -----------------------------------------------------------------------

void SimulationPage::portClosed() {
    // Halts without zeroing, since no frame can reach the relay any more. The stopwatch is then
    // checked at once, because a closed port brings no new status to do it.
    haltSequence();
    updateStopwatchTimer();
}

// Tells what the relay's status says, not what was last clicked. Until actualValues is set by the
// installer, or while there are no live values, the answer is false.
bool SimulationPage::simulationActive() const {
    const live::ActualValues* av = actualValues ? actualValues() : nullptr;
    return av && av->simulationActive;
}

SimValues SimulationPage::values() const {
    const ctl::Controls& c = s.controls;
    SimValues v;
    for (const SliderDef& d : kSliders)
        v.*d.value = c.get<QSlider>(s_(d.name))->value();
    for (size_t i = 0; i < 4; ++i) {
        v.rtd[i] = spinTaken[i];
        v.loops[i] = spinTaken[4 + i];
    }
    for (int i = 0; i < 8; ++i)
        v.simulate[size_t(i)] = c.check(s_(kSpins[i].box))->isTicked();
    v.inputBits1 = simInputBits1;
    v.inputBits2 = simInputBits2;
    v.fieldInputSim = c.button(QStringLiteral("isDF_InputMode"))->isChecked();
    return v;
}

QByteArray SimulationPage::buildFrame() const {
    // Sent at once by the scheduler; it never passes through txFrame, which
    // the one-shot writes use.
    return simulationFrame(values(), s.revision());
}

// Only raises a flag, so it can be called before the controls have their final values and repeated
// calls add nothing. As the first frame also starts the relay's simulation, callers other than the
// start button check first that it is running, or act for a sequence.
void SimulationPage::requestSend() { s.st.simSendJob = true; }

void SimulationPage::zeroValues() {
    ctl::Controls& c = s.controls;
    for (const SliderDef& d : kSliders) {
        auto* slider = c.get<QSlider>(s_(d.name));
        const QSignalBlocker quiet(slider);
        slider->setValue(0);
    }
    simInputBits1 = 0;
    simInputBits2 = 0;
    for (const SpinDef& d : kSpins) {
        auto* spin = c.spin(s_(d.name));
        const QSignalBlocker quiet(spin);
        spin->setValue(0);
    }
    spinTaken.fill(0);
    syncFields();
}

void SimulationPage::syncFields() {
    // Also catches a slider clamped by a lowered voltage maximum.
    for (const SliderDef& d : kSliders) {
        // The text is compared before it is set because this runs on every idle refresh, and an
        // unchanged field need not be redrawn.
        const QString text = QString::number(s.controls.get<QSlider>(s_(d.name))->value());
        ctl::Memo* field = s.controls.memo(s_(d.field));
        if (field->text() != text)
            field->setText(text);
    }
}

// ---- manual mode ------------------------------------------------------------------------

void SimulationPage::SimTestStartClick() {
    if (!s.requireConnection())
        return;
    // One button starts and ends the simulation. The choice follows the relay's reported state, so
    // it stays right when the simulation ended without a click here.
    if (!simulationActive()) {
        requestSend(); // the first frame starts the relay's simulation
        return;
    }
    // The end command is sent directly and not through the frame flag, so a failure is known at
    // once and can be reported.
    if (!s.send("*z#"))
        s.dialogs->error(QStringLiteral("An error has occurred while sending data."));
}

void SimulationPage::bSimModeClick() {
    manualMode = !manualMode;
    // The field inputs are no manual panel: they stay for the sequence too.
    for (const char* name : {"pSimVoltages", "pSimCurrents", "pSimParam", "pSimRTDs", "pSimAnalogs"})
        s.controls.widget(s_(name))->setVisible(manualMode);
    s.controls.widget(QStringLiteral("pSimAuto"))->setVisible(!manualMode);
    s.controls.button(QStringLiteral("bSimMode"))->setText(manualMode ? QStringLiteral("Automatic")
                                                                      : QStringLiteral("Manual"));
}

void SimulationPage::sliderPositionChange(QAbstractSlider* slider) {
    // The sender is identified by its object name; a slider that is not in kSliders is ignored.
    const QString name = slider->objectName();
    const SliderDef* def = nullptr;
    for (const SliderDef& d : kSliders)
        if (name == QLatin1String(d.name))
            def = &d;
    if (!def)
        return;
    s.controls.memo(s_(def->field))->setText(QString::number(slider->value()));
    // Frequency, power factor and earth leak share a panel but have no link button, so they are
    // never coupled.
    const char* link = def->panel == Panel::Voltages   ? "iSLedVoltage"
                       : def->panel == Panel::Currents ? "iSLedCurrent"
                                                       : nullptr;
    if (!link || !s.controls.button(s_(link))->isChecked())
        return;
    // Copies the position to the other two phases. With voltages linked, moving V red to 230 sets
    // V white and V blue to 230 as well.
    for (const SliderDef& d : kSliders) {
        if (d.panel != def->panel || &d == def)
            continue;
        auto* other = s.controls.get<QSlider>(s_(d.name));
        // Blocked so that a linked slider does not call back into this function and start the
        // copying again. The slider the user moved asks for the one send that covers all three.
        const QSignalBlocker quiet(other);
        other->setValue(slider->value());
        // Read back from the slider instead of using the source value, as its own range may have
        // clamped it.
        s.controls.memo(s_(d.field))->setText(QString::number(other->value()));
    }
}

// A finished slider move is treated like any other edited value.
void SimulationPage::sliderPositionChangeFinished() { seSimRTD1Change(); }

void SimulationPage::seSimRTD1Change() {
    if (!s.requireConnection())
        return;
    // Before the simulation runs, an edit just stays in the controls and goes out with the first
    // frame. Requesting a send here would start the simulation by merely moving a control.
    if (simulationActive())
        requestSend();
}

// Keeps the stored input bits in line with the button. litBefore is the state before the click, so
// true means the input is to be cleared.
void SimulationPage::islFieldInputClick(int n, bool litBefore) {
    QAbstractButton* b = s.controls.button(QStringLiteral("islFieldInput%1").arg(n));
    if (!s.connected() || !simulationActive()) {
        // The button has toggled already, so it is put back to show that the click had no effect.
        const QSignalBlocker quiet(b);
        b->setChecked(litBefore); // nothing happens
        return;
    }
    // Inputs 1 to 7 are bits 0 to 6 of the first byte and inputs 8 to 15 are bits 0 to 7 of the
    // second. Input 10 is therefore bit 2, mask 0x04, of simInputBits2. Bit 7 of the first byte is
    // left free for the input mode.
    quint8& bits = n <= 7 ? simInputBits1 : simInputBits2;
    const int bit = n <= 7 ? n - 1 : n - 8;
    if (litBefore)
        bits = quint8(bits & ~(1u << bit));
    else
        bits = quint8(bits | (1u << bit));
    requestSend();
}

void SimulationPage::bResetFieldInputsClick() {
    if (!s.connected() || !simulationActive())
        return;
    simInputBits1 = 0;
    simInputBits2 = 0;
    requestSend();
}

void SimulationPage::isDF_InputModeClick() {
    // The request may come before the bits are cleared below, because it only sets a flag and the
    // frame is built later.
    if (s.connected() && simulationActive())
        requestSend();
    const bool on = s.controls.button(QStringLiteral("isDF_InputMode"))->isChecked();
    for (int n = 1; n <= 15; ++n) {
        QAbstractButton* b = s.controls.button(QStringLiteral("islFieldInput%1").arg(n));
        b->setEnabled(on);
        // On entering simulation all inputs start unlit, matching the bits cleared below. On
        // leaving it the buttons are only disabled and keep their look.
        if (on) {
            const QSignalBlocker quiet(b);
            b->setChecked(false);
        }
    }
    if (on) {
        // Bit 7 is kept here but does not matter for the frame: simulationFrame sets or clears it
        // from the mode switch.
        simInputBits1 &= 0x80;
        simInputBits2 = 0;
    }
}

// ---- automatic mode -----------------------------------------------------------------------

bool SimulationPage::sequencePlaying() const {
    // The caption is the only record of a playing sequence. Timer4 alone would not do, since the
    // caption changes before the timer is started.
    return s.controls.button(QStringLiteral("bSimQue"))->text() != kStartQueing;
}

void SimulationPage::setTableEditable(bool editable) {
    // While editable, single cells are selected for the copy, cut and paste buttons. During a
    // sequence whole rows are selected, so the highlight covers the full state, and typing is
    // locked out.
    if (editable) {
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    } else {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
}

void SimulationPage::highlightRow(int state) {
    // States count from 1 and grid rows from 0, so state 99 is grid row 98. Anything outside the
    // table leaves the highlight where it was.
    if (state < 1 || state > kSeqRows)
        return;
    grid->setCurrentCell(state - 1, 1);
    grid->selectRow(state - 1);
}

// Common end of a sequence. With `zero` the controls are cleared and a frame is requested, so that
// the relay does not stay on the values of the last state; without it the values are left as they
// are, for a lost port or a simulation that is not running.
void SimulationPage::stopSequence(bool zero) {
    // Stopped first, so that no further step can write to the controls after they are zeroed.
    Timer4->stop();
    if (zero) {
        zeroValues();
        requestSend();
    }
    s.controls.button(QStringLiteral("bSimQue"))->setText(kStartQueing);
    setTableEditable(true);
}

void SimulationPage::haltSequence() {
    // Can be called at any time and more than once: with nothing playing it does nothing. It is
    // used by the port and live value hooks, which do not know whether a sequence runs.
    if (Timer4->isActive() || sequencePlaying())
        stopSequence(false);
}

void SimulationPage::bSimQueClick() {
    // The same button stops a playing sequence, and then the relay is set back to zeros.
    if (sequencePlaying()) {
        stopSequence(true);
        return;
    }
    // Steps only make sense on a running simulation. Stopping here brings caption and table to the
    // idle state before the message appears.
    if (!simulationActive()) {
        stopSequence(false);
        s.dialogs->error(QStringLiteral("Start simulation first !"));
        return;
    }
    // From here on sequencePlaying is true and the table buttons refuse to edit.
    s.controls.button(QStringLiteral("bSimQue"))->setText(kStopQueing);
    grid->setCurrentIndex(QModelIndex()); // commits a cell still being typed
    setTableEditable(false);
    // Each start begins at state 1, wherever the last run ended.
    sequenceState = 1;
    highlightRow(1);
    // The table gives each phase its own value, so the links are released; otherwise moving one
    // slider by hand would pull the other two to the same value.
    for (const char* link : {"iSLedVoltage", "iSLedCurrent"})
        s.controls.button(s_(link))->setChecked(false);
    // The first state is run by the first timer event, 50 ms after the click, not by this handler.
    Timer4->setInterval(kSeqPollMs);
    Timer4->start();
}

void SimulationPage::applyStepValues(const std::array<int, kSeqValues>& v) {
    ctl::Controls& c = s.controls;
    int k = 0;
    // The sequence sets the controls without running their own handlers.
    for (const SliderDef& d : kSliders) {
        auto* slider = c.get<QSlider>(s_(d.name));
        const QSignalBlocker quiet(slider);
        slider->setValue(v[size_t(k++)]);
    }
    for (size_t i = 0; i < std::size(kSpins); ++i) {
        auto* spin = c.spin(s_(kSpins[i].name));
        const QSignalBlocker quiet(spin);
        spin->setValue(v[size_t(k++)]);
        spinTaken[i] = spin->value();
    }
    syncFields();
}

// Runs one state per event: reads its row, lets sequenceStep decide, carries out the result, and
// sets the time until the next event. The loop is made of timer events, so the window stays
// responsive while a command waits.
void SimulationPage::Timer4Timer() {
    if (!s.connected()) {
        haltSequence(); // the port went away under the sequence
        return;
    }
    // This event only wraps: a state of 100 becomes 1, and row 1 itself is run by the next event,
    // 50 ms later.
    if (sequenceState < 1 || sequenceState > kSeqRows) {
        // Wrap before highlighting: there is no row 100 to show.
        sequenceState = 1;
        highlightRow(1);
        if (Timer4->interval() != kSeqPollMs)
            Timer4->setInterval(kSeqPollMs);
        return;
    }
    highlightRow(sequenceState);
    QStringList row;
    // Starts at column 1 because the state number is not part of a row; the time or command ends
    // up at index 0 of the list.
    for (int col = 1; col <= kSeqColumns; ++col)
        row << cellText(sequenceState, col);

    const live::ActualValues* av = actualValues ? actualValues() : nullptr;
    // Finds a status byte by its position in the record. Without live values it gives 0, so every
    // output and input tested by a command reads as reset.
    auto byte = [av](int pos) -> quint8 {
        if (!av)
            return 0;
        for (int i = 0; i < live::kStatusBytes; ++i)
            if (live::kStatusRecord[i].pos == pos)
                return av->statusBytes[size_t(i)];
        return 0;
    };
    SeqInputs io;
    // Outputs 1 to 5 are bits 0 to 4 of the first byte, and 6 to 9 are bits 0 to 3 of the second:
    // output 7 is bit 1 of StarterOut2. The lambda refers to local variables, so `io` must not be
    // kept beyond this call.
    io.starterOutput = [&](int n) {
        return n <= 5 ? rlink::bitTest(byte(StarterOut1), n - 1) : rlink::bitTest(byte(StarterOut2), n - 6);
    };
    io.digitalInput = [&](int n) { return rlink::bitTest(byte(FieldIn1), n - 1); };

    // The decision itself touches neither controls nor timer; all effects follow in the switch.
    const SeqStep step = sequenceStep(sequenceState, row, io);
    switch (step.action) {
    case SeqStep::Wrap:
        break;
    case SeqStep::Stop:
        // Returns at once, as setting an interval or a next state below would be meant for a
        // sequence that goes on.
        stopSequence(true);
        return;
    case SeqStep::Invalid:
        stopSequence(true); // the timer is off before the message shows
        showLater(kInvalid);
        return;
    case SeqStep::Apply:
        // The values go into the controls, and the requested frame then picks them up from there,
        // just as for a manual edit.
        applyStepValues(step.values);
        requestSend();
        break;
    case SeqStep::Move:
        break;
    }
    // Setting the interval restarts the timer; an unchanged one keeps its
    // schedule, so equal states do not drift by the handler's own time.
    if (Timer4->interval() != step.interval)
        Timer4->setInterval(step.interval);
    // Takes effect at the next event, so the interval just set is how long the current state
    // lasts. A step that waits gives its own number back and its condition is tested again after
    // the poll interval.
    sequenceState = step.next;
}

void SimulationPage::showLater(const QString& text) {
    // A delay of 0 runs this from the event loop after the current handler has returned, so the
    // message does not hold up the timer handler. The text is copied because the caller's string
    // may be gone by then.
    QTimer::singleShot(0, this, [this, text] { s.dialogs->error(text); });
}

// ---- table ------------------------------------------------------------------------------

QTableWidgetItem* SimulationPage::cell(int row, int column) const {
    // Rows are counted as states, 1 to 99, while column 0 is the state number and 1 to 18 are the
    // data. The heading is not a grid row, hence the row - 1 below.
    if (row < 1 || row > kSeqRows || column < 0 || column > kSeqColumns)
        return nullptr;
    return grid->item(row - 1, column);
}

QString SimulationPage::cellText(int row, int column) const {
    QTableWidgetItem* it = cell(row, column);
    // A position outside the table reads as an empty cell.
    return it ? it->text() : QString();
}

void SimulationPage::setCellText(int row, int column, const QString& text) {
    if (QTableWidgetItem* it = cell(row, column))
        it->setText(text);
}

// Called at the end of build and on each show of the page. Only the headings, state numbers and
// value fields are written; the sequence cells are left alone.
void SimulationPage::tsTestShow() {
    QStringList headings;
    for (const char* h : kHeadings)
        headings << s_(h);
    grid->setHorizontalHeaderLabels(headings);
    for (int r = 1; r <= kSeqRows; ++r)
        setCellText(r, 0, QString::number(r));
    syncFields();
}

void SimulationPage::bSimInsertLineClick() {
    if (sequencePlaying())
        return;
    // With no current cell the grid reports row -1, which gives 0 here and ends the call below.
    const int r = grid->currentRow() + 1;
    if (r < 1 || r > kSeqRows)
        return;
    // Goes from the bottom up so that each row is copied before it is overwritten. Inserting at 3
    // moves 98 to 99 first and 3 to 4 last; the old state 99 is lost. Only text is moved, so a
    // "loop 5" still says 5 even if state 5 is now 6.
    for (int row = kSeqRows; row > r; --row)
        for (int col = 1; col <= kSeqColumns; ++col)
            setCellText(row, col, cellText(row - 1, col));
    // The chosen row still holds a copy of what moved down, so it is blanked.
    for (int col = 1; col <= kSeqColumns; ++col)
        setCellText(r, col, QString());
}

void SimulationPage::bSimDeleteLineClick() {
    if (sequencePlaying())
        return;
    const int r = grid->currentRow() + 1;
    if (r < 1 || r > kSeqRows)
        return;
    // Goes from the top down, the reverse of inserting, so each row is read before it is replaced.
    // State numbers written in commands are not adjusted here either.
    for (int row = r; row < kSeqRows; ++row)
        for (int col = 1; col <= kSeqColumns; ++col)
            setCellText(row, col, cellText(row + 1, col));
    // The last row has no follower to take its content from and would otherwise appear twice.
    for (int col = 1; col <= kSeqColumns; ++col)
        setCellText(kSeqRows, col, QString());
}

void SimulationPage::bSimCopyCellClick() {
    if (sequencePlaying())
        return;
    // Column 0 is excluded because it holds the state number. The text goes into a member of this
    // page, and the system clipboard is not touched.
    if (QTableWidgetItem* it = grid->currentItem(); it && it->column() > 0)
        cellClipboard = it->text();
}

void SimulationPage::bSimCutCellClick() {
    if (sequencePlaying())
        return;
    if (QTableWidgetItem* it = grid->currentItem(); it && it->column() > 0) {
        // The text must be saved before the cell is cleared.
        cellClipboard = it->text();
        it->setText(QString());
    }
}

void SimulationPage::bPasteCellClick() {
    if (sequencePlaying())
        return;
    // The stored text is kept, so one copy can be pasted many times.
    if (QTableWidgetItem* it = grid->currentItem(); it && it->column() > 0)
        it->setText(cellClipboard);
}

void SimulationPage::bDeleteCellClick() {
    if (sequencePlaying())
        return;
    // Unlike a cut, this leaves the stored text as it was.
    if (QTableWidgetItem* it = grid->currentItem(); it && it->column() > 0)
        it->setText(QString());
}

QStringList SimulationPage::tableCells() const {
    // Row by row, 99 times 18 cells, which is the order bLoadSimSeqClick reads them back in: state
    // 2 starts at index 18.
    QStringList cells;
    for (int r = 1; r <= kSeqRows; ++r)
        for (int col = 1; col <= kSeqColumns; ++col)
            cells << cellText(r, col);
    return cells;
}

void SimulationPage::bSaveSimSeqClick() {
    if (!s.requireConnection())
        return;
    QString path = s.dialogs->saveFileName(QStringLiteral("Save simulation sequences in disc file"), lastDir,
                                           QStringLiteral("Simulation (*.sim)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".sim");
    lastDir = QFileInfo(path).absolutePath();
    const QString error = writeSimFile(path, tableCells());
    if (!error.isEmpty()) {
        s.dialogs->error(error);
        return;
    }
    s.status(QStringLiteral("Saved to ") + QDir::toNativeSeparators(path));
}

void SimulationPage::bLoadSimSeqClick() {
    if (sequencePlaying())
        return; // the table is not edited under a playing sequence
    if (!s.requireConnection())
        return;
    const QString path = s.dialogs->openFileName(QStringLiteral("Open simulation state sequence in disc file"),
                                                 lastDir, QStringLiteral("Simulation (*.sim)"));
    if (path.isEmpty())
        return;
    lastDir = QFileInfo(path).absolutePath();
    // The file is read and checked as a whole before the first cell is written, so a bad file
    // leaves the table unchanged.
    const SimFileRead file = readSimFile(path);
    if (!file.error.isEmpty()) {
        s.dialogs->error(file.error);
        return;
    }
    int i = 0;
    // An empty error means that exactly 1782 cells were read, so the running index cannot pass the
    // end of the list.
    for (int r = 1; r <= kSeqRows; ++r)
        for (int col = 1; col <= kSeqColumns; ++col)
            setCellText(r, col, file.cells[i++]);
}

void SimulationPage::BitBtnSimHelpClick() { s.controls.widget(QStringLiteral("pSimHelp"))->show(); }

void SimulationPage::bHelpCloseClick() { s.controls.widget(QStringLiteral("pSimHelp"))->hide(); }

// ---- indications and the stopwatch ----------------------------------------------------------

void SimulationPage::refreshIndications() {
    // Without live values the lamps and the alarm and trip flags keep their last state.
    const live::ActualValues* av = actualValues ? actualValues() : nullptr;
    if (!av)
        return;
    // statusBytes runs parallel to kStatusRecord, so the index at which the position is found is
    // also the index of the value.
    auto byte = [av](int pos) -> int {
        for (int i = 0; i < live::kStatusBytes; ++i)
            if (live::kStatusRecord[i].pos == pos)
                return av->statusBytes[size_t(i)];
        return 0;
    };
    ctl::Controls& c = s.controls;
    const QString tcap = QString::number(av->thermalCapacity) + QLatin1Char('%');
    if (c.memo(QStringLiteral("mbTCap"))->text() != tcap)
        c.memo(QStringLiteral("mbTCap"))->setText(tcap);
    c.get<ctl::AngularGauge>(QStringLiteral("iagTCap"))->setPosition(av->thermalCapacity);
    c.led(QStringLiteral("iLedCurrentStatus"))->setActive(rlink::bitTest(quint8(byte(Alarms1)), 0));

    // Bit 0 of the first two alarm bytes does not count as an alarm; in Alarms1 it is the In
    // Service lamp. A value of 1 there is quiet and 3 is an alarm. Of Alarms3 only bit 0 counts,
    // and the other bytes must be 0.
    const bool quiet = byte(Alarms1) <= 1 && byte(Alarms2) <= 1 && !rlink::bitTest(quint8(byte(Alarms3)), 0) &&
                       byte(SensorAlarms) == 0 && byte(AlarmsX1) == 0 && byte(AnaAlarms) == 0 && byte(AlarmsX2) == 0;
    testAlarmOn = !quiet;
    c.led(QStringLiteral("iLedAlarm"))->setActive(testAlarmOn);
    testTripOn = byte(Trips1) || byte(Trips2) || byte(Trips3) || byte(SensorTrips) || byte(AnaTrips);
    c.led(QStringLiteral("iLedTrip"))->setActive(testTripOn);
    c.led(QStringLiteral("iLedSimIndication"))->setActive(av->simulationActive);
    syncFields();
    // Comes after both flags are set, as it decides from them.
    updateStopwatchTimer();
}

void SimulationPage::updateStopwatchTimer() {
    // Time is counted from the alarm until the trip, so a trip or a lost port ends the counting.
    const bool work = s.connected() && testAlarmOn && !testTripOn;
    // A running timer is left alone: starting it again on every refresh would restart its interval
    // and could keep it from ever firing. The count is not cleared on a start, so several alarms
    // add up until the Reset button is used.
    if (work && !Timer3->isActive())
        Timer3->start();
    else if (!work && Timer3->isActive())
        Timer3->stop();
}

void SimulationPage::Timer3Timer() {
    // The port may have gone since the last refresh, so the condition is tested again before a
    // tick is counted.
    if (!(s.connected() && testAlarmOn && !testTripOn)) {
        Timer3->stop();
        return;
    }
    // Each tick counts as a tenth of a second: 25 ticks show as 2.5. The display thus depends on
    // the interval of Timer3, which is not set on this page.
    ++alarmStopwatch;
    s.controls.get<ctl::AnalogDisplay>(QStringLiteral("iaAlarm2Trip"))->setValue(alarmStopwatch / 10.0);
}

void SimulationPage::bAT_ResetClick() {
    // The timer is not stopped, so with an alarm still waiting for its trip the count goes on from
    // 0.
    alarmStopwatch = 0;
    s.controls.get<ctl::AnalogDisplay>(QStringLiteral("iaAlarm2Trip"))->setValue(0);
}

} // namespace service
