/*
 * Runs the control logic page: builds its editors, reads and writes them as one W record, and
 * offers a small truth table window for the six logic functions. kLogicFields ties record
 * positions to editor names for both decode and buildFrame, so the names given in buildPage must
 * match it. Each function's output is a byte in m_truth; the window is filled from that byte, and
 * the transfer button stores the result in the byte and in the edit. A write is queued in the
 * shared link state, together with the relay coils when the starter type is 0.
 */
#include "config/LogicBlock.h"

#include "config/RelaysBlock.h"
#include "config/StarterBlock.h"
#include "controls/Make.h"
#include "controls/Progress.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/ChangeRule.h"
#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace config {

using C = Conv;

// The columns are position, width, editor name and conversion. Positions start at 2, behind the
// two leading characters, and each later one is the previous position plus its width: the timer
// limit at 74 takes 5 characters, so the next field is at 79. Changing one width therefore moves
// everything after it.
const std::array<FieldRow, 52> kLogicFields = {{
    {2, 3, "ebLF1_Table", C::TableText},
    {5, 3, "cbLF1_InputA", C::Index},
    {8, 3, "cbLF1_InputB", C::Index},
    {11, 3, "cbLF1_InputC", C::Index},
    {14, 3, "ebLF2_Table", C::TableText},
    {17, 3, "cbLF2_InputA", C::Index},
    {20, 3, "cbLF2_InputB", C::Index},
    {23, 3, "cbLF2_InputC", C::Index},
    {26, 3, "ebLF3_Table", C::TableText},
    {29, 3, "cbLF3_InputA", C::Index},
    {32, 3, "cbLF3_InputB", C::Index},
    {35, 3, "cbLF3_InputC", C::Index},
    {38, 3, "ebLF4_Table", C::TableText},
    {41, 3, "cbLF4_InputA", C::Index},
    {44, 3, "cbLF4_InputB", C::Index},
    {47, 3, "cbLF4_InputC", C::Index},
    {50, 3, "ebLF5_Table", C::TableText},
    {53, 3, "cbLF5_InputA", C::Index},
    {56, 3, "cbLF5_InputB", C::Index},
    {59, 3, "cbLF5_InputC", C::Index},
    {62, 3, "ebLF6_Table", C::TableText},
    {65, 3, "cbLF6_InputA", C::Index},
    {68, 3, "cbLF6_InputB", C::Index},
    {71, 3, "cbLF6_InputC", C::Index},
    {74, 5, "seTmrA_TimeLim", C::Per20},
    {79, 3, "cbTmrA_Start", C::Index},
    {82, 3, "cbTmrA_Reset", C::Index},
    {85, 5, "seTmrB_TimeLim", C::Per20},
    {90, 3, "cbTmrB_Start", C::Index},
    {93, 3, "cbTmrB_Reset", C::Index},
    {96, 3, "seRTC_StartHr", C::Spin},
    {99, 3, "seRTC_StartMin", C::Spin},
    {102, 3, "seRTC_StopHr", C::Spin},
    {105, 3, "seRTC_StopMin", C::Spin},
    {108, 3, "seCntrA_CntLimit", C::Spin},
    {111, 3, "cbCntrA_InputUp", C::Index},
    {114, 3, "cbCntrA_InputDn", C::Index},
    {117, 3, "cbCntrA_Reset", C::Index},
    {120, 3, "seCntrB_CntLimit", C::Spin},
    {123, 3, "cbCntrB_InputUp", C::Index},
    {126, 3, "cbCntrB_InputDn", C::Index},
    {129, 3, "cbCntrB_Reset", C::Index},
    {132, 3, "cbE_Stop_Input", C::Index},
    {135, 3, "cbLatchA_SetInput", C::Index},
    {138, 3, "cbLatchA_ResetInput", C::Index},
    {141, 3, "cbLatchB_SetInput", C::Index},
    {144, 3, "cbLatchB_ResetInput", C::Index},
    {147, 3, "cbPG_Cntrl", C::Index},
    {150, 3, "sePG_Period", C::Spin},
    {153, 3, "sePG_DutyCycle", C::Spin},
    {156, 3, "cbExtReset", C::Index}, // its own list: the external trip reset inputs
    {159, 3, "seTC_WarnLevel", C::Spin},
}};

namespace {

// Change tracking and marking go by this group name, so the editors and the decoder must use the
// same one.
const char* const kGroup = "GroupBox18";
// Left edge of the table generator for functions 1-2, 3-4 and 5-6.
const int kGeneratorX[3] = {65, 237, 408};

// Puts the function number into a name pattern: 3 turns ebLF%1_Table into ebLF3_Table.
QString name(const char* fmt, int k) { return QString::fromLatin1(fmt).arg(k); }

} // namespace

LogicBlock::LogicBlock(Shell& sh) : QObject(sh.window), s(sh) {
    setObjectName(QStringLiteral("LogicBlock"));
    buildPage();
}

void LogicBlock::buildPage() {
    auto* group = s.controls.group(QString::fromLatin1(kGroup));
    // The cast is unchecked, so the group must already have a vertical box layout when this block
    // is constructed.
    auto* groupLay = static_cast<QVBoxLayout*>(group->layout());

    auto track = [this](QObject* editor) { rlink::trackChanges(s, editor, QString::fromLatin1(kGroup)); };
    // The items go in before the index, which needs a filled list to point into. Tracking is
    // attached last, so the initial selection is not handled as an edit.
    auto combo = [&](const QString& objName, const QStringList& items, int initial = 0) {
        auto* cb = new ctl::ComboList;
        cb->setObjectName(objName);
        cb->setItems(items);
        cb->setMaxVisibleItems(20);
        cb->setItemIndexQuiet(initial);
        s.controls.add(cb);
        track(cb);
        return cb;
    };
    // The range is set before the initial value so that the value is judged against the right
    // limits, and tracking starts only after both.
    auto spin = [&](const QString& objName, int lo, int hi, int initial) {
        auto* se = new ctl::SpinEdit;
        se->setObjectName(objName);
        se->setRange(lo, hi);
        se->setIncrement(1);
        se->setValue(initial);
        s.controls.add(se);
        track(se);
        return se;
    };
    // The form layout belongs to the new group box. The box itself has no parent until it is added
    // to one of the grids below.
    auto box = [](const char* caption) {
        auto* g = new QGroupBox(QString::fromLatin1(caption));
        return std::make_pair(g, new QFormLayout(g));
    };

    // Logic functions: three columns of two, as the generator's places expect.
    auto* lfGrid = new QGridLayout;
    groupLay->addLayout(lfGrid);
    for (int k = 1; k <= 6; ++k) {
        // The temporary byte array lives until the end of this statement, which is long enough
        // because box() copies the caption into a QString.
        auto [g, form] = box(name(" Logic Function %1 ", k).toLatin1().constData());
        auto* ed = new QLineEdit(QStringLiteral("0"));
        ed->setObjectName(name("ebLF%1_Table", k));
        ed->setMaxLength(k == 2 || k == 3 ? 8 : 3);
        ed->setToolTip(QStringLiteral("Click to open output table ..."));
        // Clicks and F4 on this edit arrive in eventFilter, which finds the function number from
        // the object name.
        ed->installEventFilter(this);
        s.controls.add(ed);
        track(ed);
        form->addRow(QStringLiteral("Output table"), ed);
        const char* tips[3] = {"Most significant input of logic function", "Input B of logic function",
                               "Least significant input of logic function"};
        // These letters complete the editor names, so they must stay as kLogicFields spells them.
        // A is the most significant input and C the least, the same order as the columns of the
        // generator.
        const char* inputs[3] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            auto* cb = combo(name("cbLF%1_Input", k) + QLatin1String(inputs[i]), signalList());
            cb->setToolTip(QString::fromLatin1(tips[i]));
            form->addRow(QStringLiteral("Input ") + QLatin1String(inputs[i]), cb);
        }
        // Function 4 lands in row 1, column 1. The column number is also the index into
        // kGeneratorX, so a new arrangement here needs new positions there.
        lfGrid->addWidget(g, (k - 1) % 2, (k - 1) / 2);
    }

    auto* elements = new QGridLayout;
    groupLay->addLayout(elements);
    int cell = 0;
    // Fills the grid row by row, four boxes wide, in the order of the calls: the sixth box has
    // cell 5 and goes to row 1, column 1.
    auto place = [&](QGroupBox* g) {
        elements->addWidget(g, cell / 4, cell % 4);
        ++cell;
    };
    // The letter becomes part of the editor names, so both timers share this code while keeping
    // separate fields in the record.
    for (const char* t : {"A", "B"}) {
        auto [g, form] = box(t[0] == 'A' ? " Timer A " : " Timer B ");
        form->addRow(QStringLiteral("Time (sec)"), spin(QStringLiteral("seTmr%1_TimeLim").arg(QLatin1String(t)), 1, 3000, 1));
        auto* start = combo(QStringLiteral("cbTmr%1_Start").arg(QLatin1String(t)), signalList());
        start->setToolTip(QStringLiteral("Start input (positive edge)"));
        form->addRow(QStringLiteral("Start"), start);
        auto* reset = combo(QStringLiteral("cbTmr%1_Reset").arg(QLatin1String(t)), signalList());
        reset->setToolTip(QStringLiteral("Reset input (positive level: resets and inhibits)"));
        form->addRow(QStringLiteral("Reset"), reset);
        place(g);
    }
    {
        auto [g, form] = box(" Real Time Clock ");
        // Puts an hour and a minute editor in one form row. They remain two independent fields,
        // each with its own position in the record.
        auto pair = [&](const char* hr, const char* min) {
            auto* row = new QHBoxLayout;
            row->addWidget(spin(QString::fromLatin1(hr), 0, 23, 0));
            row->addWidget(new QLabel(QStringLiteral(":")));
            row->addWidget(spin(QString::fromLatin1(min), 0, 59, 0));
            return row;
        };
        form->addRow(QStringLiteral("Start Time :"), pair("seRTC_StartHr", "seRTC_StartMin"));
        form->addRow(QStringLiteral("StopTime :"), pair("seRTC_StopHr", "seRTC_StopMin"));
        place(g);
    }
    for (const char* t : {"A", "B"}) {
        auto [g, form] = box(t[0] == 'A' ? " Counter A " : " Counter B ");
        const QLatin1String c(t);
        // The upper limit of 250 stays within the three characters the record gives this field.
        form->addRow(QStringLiteral("Trip cnt setting"), spin(QStringLiteral("seCntr%1_CntLimit").arg(c), 1, 250, 1));
        form->addRow(QStringLiteral("Count up"), combo(QStringLiteral("cbCntr%1_InputUp").arg(c), signalList()));
        form->addRow(QStringLiteral("Count down"), combo(QStringLiteral("cbCntr%1_InputDn").arg(c), signalList()));
        form->addRow(QStringLiteral("Reset"), combo(QStringLiteral("cbCntr%1_Reset").arg(c), signalList()));
        place(g);
    }
    {
        auto [g, form] = box(" E Stop Control  ");
        // "One": a page opened without reading the relay never writes an
        // emergency stop by itself.
        auto* cb = combo(QStringLiteral("cbE_Stop_Input"), signalList(), 1);
        cb->setToolTip(QStringLiteral("Emergency stop input (active low)"));
        form->addRow(QStringLiteral("Input"), cb);
        place(g);
    }
    for (const char* t : {"A", "B"}) {
        auto [g, form] = box(t[0] == 'A' ? " Latch A " : " Latch B ");
        const QLatin1String c(t);
        form->addRow(QStringLiteral("Set"), combo(QStringLiteral("cbLatch%1_SetInput").arg(c), signalList()));
        form->addRow(QStringLiteral("Reset"), combo(QStringLiteral("cbLatch%1_ResetInput").arg(c), signalList()));
        place(g);
    }
    {
        auto [g, form] = box(" Pulse Generator ");
        form->addRow(QStringLiteral("Control"), combo(QStringLiteral("cbPG_Cntrl"), signalList()));
        auto* period = new QHBoxLayout;
        // The unit is only a label beside the editor; the record carries the bare number.
        period->addWidget(spin(QStringLiteral("sePG_Period"), 1, 240, 10));
        period->addWidget(new QLabel(QStringLiteral("min")));
        form->addRow(QStringLiteral("Period"), period);
        auto* duty = new QHBoxLayout;
        duty->addWidget(spin(QStringLiteral("sePG_DutyCycle"), 1, 99, 10));
        duty->addWidget(new QLabel(QStringLiteral("%")));
        form->addRow(QStringLiteral("Duty Cycle"), duty);
        place(g);
    }
    {
        auto [g, form] = box(" External Trip Reset ");
        // The record stores an index, not a text, so the same number means a different input here
        // than in the signal lists of the other boxes. Reordering either list would change the
        // meaning of stored settings.
        form->addRow(QStringLiteral("Input"), combo(QStringLiteral("cbExtReset"), controlInputList()));
        place(g);
    }
    {
        auto [g, form] = box(" Comparator ");
        form->addRow(new QLabel(QStringLiteral("Thermal Capacity %")));
        form->addRow(QStringLiteral("Usage Warning Level"), spin(QStringLiteral("seTC_WarnLevel"), 0, 100, 100));
        place(g);
    }

    // The relay coils of a plain protection relay sit on this page too.
    QWidget* page = s.page(QStringLiteral("tsLogic"));
    auto* pageLay = static_cast<QVBoxLayout*>(page->layout());
    // Places the coils directly below the group. The group has to be in this layout already:
    // indexOf gives -1 for an unknown widget, and the coils would then go to the top of the page.
    pageLay->insertWidget(pageLay->indexOf(group) + 1, relays::buildLogicCoils(s));

    // Output table generator, floating over the group.
    auto* gen = new QFrame(group);
    gen->setObjectName(QStringLiteral("pLogFuncTableCalc"));
    gen->setFrameShape(QFrame::Panel);
    gen->setFrameShadow(QFrame::Raised);
    gen->setAutoFillBackground(true);
    s.controls.add(gen);
    auto* genLay = new QVBoxLayout(gen);
    genLay->addWidget(new QLabel(QStringLiteral("Output Table Generator")));
    // Nine rows: row 0 serves as the heading in place of the hidden table headers, and rows 1 to 8
    // are the eight input combinations.
    auto* grid = ctl::makeTable(9, 4, false, gen);
    grid->setObjectName(QStringLiteral("sgLogFuncTable"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < 4; ++c)
        grid->setColumnWidth(c, 34);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            // These cells cannot be selected. The output cells keep the default flags, but with
            // edit triggers off they change only through sgLogFuncTableSelectCell.
            if (r == 0 || c < 3) // the fixed header row and input columns
                item->setFlags(Qt::ItemIsEnabled);
            grid->setItem(r, c, item);
        }
    const char* heads[4] = {" A", " B", " C", "Op"};
    for (int c = 0; c < 4; ++c)
        grid->item(0, c)->setText(QString::fromLatin1(heads[c]));
    // Row r shows r - 1 in binary with A as the highest bit: row 4 is 3, so A, B and C read 0, 1,
    // 1. These texts have a leading space, unlike the output cells, whose exact text is compared
    // later.
    for (int r = 1; r <= 8; ++r)
        for (int c = 0; c < 3; ++c)
            grid->item(r, c)->setText(((r - 1) >> (2 - c)) & 1 ? QStringLiteral(" 1") : QStringLiteral(" 0"));
    // Four columns of 34 pixels plus 4 make the table 140 wide. The height takes the first row's
    // height for the other eight as well.
    grid->setFixedSize(4 * 34 + 4, 9 * grid->rowHeight(0) + 4);
    s.controls.add(grid);
    genLay->addWidget(grid);
    // The signal delivers row then column, while the handler takes column then row.
    connect(grid, &QTableWidget::cellClicked, this, [this](int row, int col) { sgLogFuncTableSelectCell(col, row); });
    auto* transfer = new QPushButton(QStringLiteral("Transfer table and close"), gen);
    transfer->setObjectName(QStringLiteral("bLogFuncTransf"));
    s.controls.add(transfer);
    genLay->addWidget(transfer);
    connect(transfer, &QPushButton::clicked, this, &LogicBlock::bLogFuncTransfClick);
    // No layout sizes this frame, so it takes its size from its contents here, before it is hidden
    // until first use.
    gen->adjustSize();
    gen->hide();

    // The relay command buttons of the page.
    auto* buttons = new QHBoxLayout;
    auto* rx = s.controls.button(QStringLiteral("bRxControlLogic"));
    auto* tx = s.controls.button(QStringLiteral("bTxLogicControl"));
    rx->setText(QStringLiteral("Read settings from relay"));
    tx->setText(QStringLiteral("Transmit settings to relay"));
    buttons->addWidget(rx);
    buttons->addWidget(tx);
    buttons->addStretch();
    pageLay->addLayout(buttons);
    connect(rx, &QAbstractButton::clicked, this, &LogicBlock::bRxControlLogicClick);
    connect(tx, &QAbstractButton::clicked, this, &LogicBlock::bTxLogicControlClick);
}

// Opens the generator as a side effect and lets the event through: the base class returns false,
// so the edit still gets the click or key. The name check maps the watched edit to its function
// number.
bool LogicBlock::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    // F4 opens the generator from the keyboard as a click does.
    const bool key = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4;
    if (press || key) {
        for (int k = 1; k <= 6; ++k)
            if (watched->objectName() == name("ebLF%1_Table", k)) {
                ebLF_TableClick(k);
                break;
            }
    }
    return QObject::eventFilter(watched, event);
}

// Copies the numbers in the edits to m_truth, the bytes the generator is filled from. Text that is
// not a whole number, an empty edit included, leaves the old byte in place. Only the low eight
// bits count, so 300 becomes 44.
void LogicBlock::refreshTruthTables() {
    for (int k = 1; k <= 6; ++k) {
        bool ok = false;
        const long long v = s.controls.edit(name("ebLF%1_Table", k))->text().trimmed().toLongLong(&ok, 10);
        if (ok)
            m_truth[k - 1] = quint8(v & 0xFF);
    }
}

// An empty result means that the fields could not be encoded, and callers must test for it before
// sending. The failed pointer is handed on to encodeFields so that the caller can focus the
// editor.
QByteArray LogicBlock::buildFrame(QWidget** failed) const {
    const QByteArray fields = encodeFields(s, kLogicFields, failed);
    return fields.isEmpty() ? QByteArray() : "*W" + fields + "#";
}

// The edits are filled first because refreshTruthTables reads their text, not the record.
void LogicBlock::decode(const rlink::RecordReader& r) {
    applyFields(s, kLogicFields, r);
    refreshTruthTables();
    // Values from the relay leave the settings unsaved (the caption stays "From Relay").
    rlink::markChanged(s, QString::fromLatin1(kGroup));
}

void LogicBlock::bRxControlLogicClick() {
    if (!s.requireConnection())
        return;
    s.send("*?W#");
    s.st.readLogicJob = true;
    // Clearing this flag leaves the logic read as the only one of the two marked as pending.
    s.st.readRelaysJob = false;
    s.progress->begin(QStringLiteral("Reading logics"), 0, 200);
}

void LogicBlock::bTxLogicControlClick() {
    if (!s.requireConnection())
        return;
    // Logic is not written while the motor is in service; the check comes before any frame is
    // built.
    if (s.st.MotorInService) {
        s.dialogs->error(kMotorRunning);
        return;
    }
    QWidget* failed = nullptr;
    const QByteArray frame = buildFrame(&failed);
    // Starter type 0 means a plain protection relay, whose coils are on this page and are written
    // along with the logic.
    const bool withRelays = starterType(s) == 0;
    // The coils are encoded only if the logic succeeded, so a failed pointer set by the logic is
    // not overwritten and the focus goes to the first problem. Both frames exist before any link
    // state changes.
    const QByteArray relaysFrame = withRelays && !frame.isEmpty() ? relays::buildFrame(s, false, &failed) : QByteArray();
    if (frame.isEmpty() || (withRelays && relaysFrame.isEmpty())) {
        s.dialogs->error(kSendError);
        if (failed)
            failed->setFocus();
        return;
    }
    // The numbers about to be sent may have been typed by hand, so the generator's bytes are
    // brought in line with them first.
    refreshTruthTables();
    s.st.frameLogic = frame;
    // The expected echo belongs to the logic frame alone, as that one goes first.
    s.st.ExpectedEcho = rlink::frameSum(frame, 2);
    s.st.EchoConfirmed = false;
    s.st.txLogicJob = true;
    s.UpdateFailTmr->start();
    s.progress->begin(QStringLiteral("Transmitting logic"), 0, 100);
    if (withRelays) {
        // Sent once the logic write has been confirmed.
        s.st.frameRelays = relaysFrame;
        s.st.txRelaysJob = true;
        // Two writes get twice the progress range of one: 200 instead of 100.
        s.progress->setMaximum(200);
    } else {
        s.st.txRelaysJob = false; // a starter's coils go with the starter block
    }
    reportRefusalAfterWrite(s);
}

void LogicBlock::tsLogicShow() {
    starterTypeCaptions(s);
    // Index 1 makes relay 1 selectable and shows its list; with any other index the fixed text
    // takes its place, so one of the two is visible at a time.
    const bool configurable = radioIndex(s, QStringLiteral("rgMTR_Select"), 0) == 1;
    s.controls.widget(QStringLiteral("cbRelay_1_Input"))->setVisible(configurable);
    s.controls.widget(QStringLiteral("stRelay_1"))->setVisible(!configurable);
    // Uses the same test as the write: the coils are shown here exactly when bTxLogicControlClick
    // would send them.
    const bool starter = starterType(s) > 0;
    s.controls.widget(QStringLiteral("gbRelayCoils"))->setVisible(!starter);
    if (!starter) {
        const bool ext = expansionModuleTicked(s);
        s.controls.widget(QStringLiteral("pExpRelayCoils"))->setVisible(ext);
        // This panel may not exist, so it is looked up before use; the coil panel above is taken
        // for granted.
        if (s.controls.has(QStringLiteral("pExpDF_Inputs")))
            s.controls.widget(QStringLiteral("pExpDF_Inputs"))->setVisible(ext);
    }
}

void LogicBlock::fillGenerator() {
    QTableWidget* grid = s.controls.grid(QStringLiteral("sgLogFuncTable"));
    // m_edited must be 1 to 6 here; ebLF_TableClick checks and sets it first. Bit 0 belongs to row
    // 1, so a byte of 18, binary 00010010, puts a 1 in rows 2 and 5.
    const quint8 byte = m_truth[m_edited - 1];
    for (int r = 1; r <= 8; ++r)
        grid->item(r, 3)->setText((byte >> (r - 1)) & 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void LogicBlock::ebLF_TableClick(int function) {
    if (function < 1 || function > 6)
        return;
    // Has to be set before fillGenerator, which uses it to choose the byte, and it stays set so
    // that the transfer button knows where the result belongs.
    m_edited = function;
    fillGenerator();
    QWidget* gen = s.controls.widget(QStringLiteral("pLogFuncTableCalc"));
    QWidget* edit = s.controls.edit(name("ebLF%1_Table", function));
    // mapTo needs an ancestor of the edit, which the group is, and the group is also the parent
    // whose coordinates move() uses. Only the height is taken from the edit; the left edge comes
    // from the table, 237 for function 4.
    const QPoint below = edit->mapTo(gen->parentWidget(), QPoint(0, edit->height()));
    gen->move(kGeneratorX[(function - 1) / 2], below.y());
    gen->show();
    // The group's other child widgets could otherwise cover the frame.
    gen->raise();
}

// Toggles one output cell and ignores clicks on the heading and the input columns. The change
// stays in the grid until the table is transferred, and opening the generator again refills it
// from the stored byte.
void LogicBlock::sgLogFuncTableSelectCell(int col, int row) {
    if (col != 3 || row < 1 || row > 8)
        return;
    QTableWidgetItem* item = s.controls.grid(QStringLiteral("sgLogFuncTable"))->item(row, col);
    item->setText(item->text() == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"));
}

void LogicBlock::bLogFuncTransfClick() {
    s.controls.widget(QStringLiteral("pLogFuncTableCalc"))->hide();
    QTableWidget* grid = s.controls.grid(QStringLiteral("sgLogFuncTable"));
    // Reverses fillGenerator: a 1 in rows 2 and 5 adds 2 and 16, giving 18. Eight rows give at
    // most 255, so the result fits both the byte and three digits.
    int byte = 0;
    for (int r = 1; r <= 8; ++r)
        if (grid->item(r, 3)->text() == QLatin1String("1"))
            byte += 1 << (r - 1);
    // The byte and the edit are updated together, so reopening the generator shows the table just
    // transferred.
    m_truth[m_edited - 1] = quint8(byte);
    s.controls.edit(name("ebLF%1_Table", m_edited))->setText(QString::number(byte));
}

} // namespace config
