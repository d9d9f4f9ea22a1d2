/*
 * Builds the starter page and moves its settings between screen and relay. One field table drives
 * both directions: the decoder applies a received record through it, and the frame builder encodes
 * the same editors into a "*Q" frame. Further tables indexed by starter type supply the factory
 * settings and the captions for outputs and start inputs. Editors are created once and afterwards
 * found by object name, so the strings in the tables must match the names given while building.
 * Transmitting only prepares frames and job flags in the shared state; the relay coil frame waits
 * there until the starter write is confirmed.
 */
#include "config/StarterBlock.h"

#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "controls/Progress.h"
#include "link/ChangeRule.h"
#include "config/RelaysBlock.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace config {

using C = Conv;

// Each row starts where the previous one ends, for example 62 + 5 = 67, so changing a width means
// shifting every later position. The rows run from position 2 to 97. The Per50 rows are the four
// timers whose editors step by 50 ms.
const std::array<FieldRow, 30> kStarterFields = {{
    {2, 3, "cbControlSelectorLsb", C::Index}, // lsb first
    {5, 3, "cbControlSelectorMsb", C::Index},
    {8, 3, "cbLocStart_Ff", C::Index},
    {11, 3, "cbLocStart_Fs", C::Index},
    {14, 3, "cbLocStart_Rf", C::Index},
    {17, 3, "cbLocStart_Rs", C::Index},
    {20, 3, "cbLocInterlock", C::Index},
    {23, 3, "cbLocStop", C::Index},
    {26, 3, "cbRemStart_Ff", C::Index},
    {29, 3, "cbRemStart_Fs", C::Index},
    {32, 3, "cbRemStart_Rf", C::Index},
    {35, 3, "cbRemStart_Rs", C::Index},
    {38, 3, "cbRemInterlock", C::Index},
    {41, 3, "cbRemStop", C::Index},
    {44, 3, "cbAutoStart_Ff", C::Index},
    {47, 3, "cbAutoStart_Fs", C::Index},
    {50, 3, "cbAutoStart_Rf", C::Index},
    {53, 3, "cbAutoStart_Rs", C::Index},
    {56, 3, "cbAutoInterlock", C::Index},
    {59, 3, "cbAutoStop", C::Index},
    {62, 5, "sePreWarnTime", C::Spin},
    {67, 3, "seExecTime", C::Spin},
    {70, 3, "seFeedbackTime", C::Per50},
    {73, 5, "seBackSpinTime", C::Spin},
    {78, 3, "seDC_BreakTime", C::Per50},
    {81, 5, "seRestartTime", C::Spin},
    {86, 3, "seStarMaxTime", C::Spin},
    {89, 3, "seTransitionTime", C::Per50},
    {92, 3, "seUnAuthCrntTime", C::Per50},
    {95, 3, "cbFeedback", C::Index},
}};

namespace {

// The same name finds the group box, registers the editors for change tracking and marks the block
// as changed, so these uses must stay on one string.
const char* const kGroup = "GroupBox43";

// Timer editors of the page.
struct TimerDef {
    // Becomes the editor's object name, by which the field table and the factory timers find it
    // again.
    const char* name;
    const char* label;
    int lo, hi, step;
    const char* unit;
    int initial;
};
// Row order is the order on screen only; the record order comes from kStarterFields. The star
// timer starts at 1 because its range, unlike the others, excludes 0.
const TimerDef kTimers[] = {
    {"sePreWarnTime", "Pre Start Warning Time :", 0, 999, 1, "sec", 0},
    {"seExecTime", "ExecutionTime :", 0, 10, 1, "sec", 0},
    {"seFeedbackTime", "Feedback Time :", 0, 2000, 50, "ms", 0},
    {"seBackSpinTime", "Backspin Time :", 0, 999, 1, "sec", 0},
    {"seDC_BreakTime", "DC Braking Time :", 0, 2000, 50, "ms", 0},
    {"seRestartTime", "* Restart Time :", 0, 600, 1, "sec", 0},
    {"seStarMaxTime", "Star Maximum Time :", 1, 50, 1, "sec", 1},
    {"seTransitionTime", "Transition Time :", 0, 2000, 50, "ms", 0},
    {"seUnAuthCrntTime", "Unautherised current Time :", 0, 2000, 50, "ms", 0},
};

// The six selectors of one control location, in record order.
const char* const kLocationKinds[6] = {"Start_Ff", "Start_Fs", "Start_Rf", "Start_Rs", "Interlock", "Stop"};
// Parallel to kLocationKinds: the same index picks the label and the selector, so both lists must
// be reordered together.
const char* const kKindLabels[6] = {"Start >>", "Start >", "Start <<", "Start <", "! Interlock", "! Stop"};
// Joins prefix, location and kind: "Loc" with kind 0 gives "cbLocStart_Ff", with kind 5
// "cbLocStop". The kind must be 0 to 5, as the index is not checked here.
QString selector(const char* location, int kind) {
    return QStringLiteral("cb") + QLatin1String(location) + QLatin1String(kLocationKinds[kind]);
}

// Factory defaults by starter type: the local selectors and coils RL1.. (item indexes).
struct FactoryRow {
    int local[6]; // Ff, Fs, Rf, Rs, Interlock, Stop
    // Entry k belongs to relays::kCoils[k], so the order must follow that table. For starter types
    // other than 0 a coil marked -1 ends at item 0, because the coils are cleared before the row
    // is applied.
    int coils[6]; // RL1.. in order; -1: not named
};
// The starter type is the row index. Type 1, for instance, sets the local Start_Ff to item 29,
// Interlock to 30 and Stop to 31, then the first coil to item 2 and the second to 7.
const FactoryRow kFactory[12] = {
    {{0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1, -1}},                 // 0 Protection Relay: coils unchanged
    {{29, 0, 0, 0, 30, 31}, {2, 7, -1, -1, -1, -1}},          // 1 DOL Starter
    {{29, 0, 30, 0, 31, 32}, {2, 3, 4, 7, -1, -1}},   // 2 DOL Reversal Starter
    {{29, 0, 0, 0, 30, 31}, {2, 3, 4, 7, -1, -1}},    // 3 Star Delta Starter
    {{29, 0, 30, 0, 31, 32}, {2, 3, 4, 5, 7, -1}}, // 4 Star Delta Reversal
    {{29, 30, 0, 0, 31, 32}, {2, 3, 4, 5, 7, -1}}, // 5 Dahlander Starter
    {{29, 30, 31, 32, 33, 34}, {2, 3, 4, 5, 6, 7}}, // 6 Dahlander Reversal
    {{29, 30, 0, 0, 31, 32}, {2, 3, 4, 7, -1, -1}},   // 7 Pole-Changing
    {{29, 30, 31, 32, 33, 34}, {2, 3, 4, 5, 7, -1}}, // 8 Pole-Changing Rev.
    {{29, 0, 0, 0, 30, 31}, {2, 3, 4, 5, 7, -1}}, // 9 Soft Starter
    {{29, 0, 30, 0, 31, 32}, {2, 3, 4, 5, 7, -1}}, // 10 Rev. Soft Starter
    {{29, 0, 0, 0, 30, 31}, {2, 3, 4, 5, 7, -1}}, // 11 OCB DOL Starter
};
// Timer values every starter type gets.
const std::pair<const char*, int> kFactoryTimers[] = {
    {"sePreWarnTime", 10},    {"seExecTime", 2},       {"seFeedbackTime", 500},
    {"seBackSpinTime", 5},    {"seDC_BreakTime", 1000}, {"seRestartTime", 0},
    {"seStarMaxTime", 10},    {"seTransitionTime", 2000}, {"seUnAuthCrntTime", 1000},
};

// Captions by starter type: outputs OP_1..OP_5, then start inputs S1..S4.
// nullptr stands for the blank caption.
struct CaptionRow {
    // Indexes 0 to 4 are the outputs and 5 to 8 the start inputs, the same numbering captionName()
    // uses.
    const char* text[9];
};
// Indexed by starter type like kFactory; a new type needs a row in both tables and a change to the
// literal bounds of 12 and 11 used in the functions below.
const CaptionRow kCaptions[12] = {
    {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {{" Main ", nullptr, nullptr, nullptr, nullptr, " Start ", nullptr, nullptr, nullptr}},
    {{" Main ", " Forward ", " Reverse ", nullptr, nullptr, " Start - Forward ", nullptr, " Start - Reverse ",
      nullptr}},
    {{" Main ", " Star ", " Delta ", nullptr, nullptr, " Start ", nullptr, nullptr, nullptr}},
    {{" Forward ", " Reverse ", " Star ", " Delta ", nullptr, " Start - Forward ", nullptr, " Start - Reverse ",
      nullptr}},
    {{" High Speed ", " Low Speed ", " High Speed - Star ", nullptr, nullptr, " Start - High Speed ",
      " Start - Low Speed ", nullptr, nullptr}},
    {{" Fwd High Speed ", " Fwd Low Speed ", " Fwd/Rev Hi Spd - Star ", " Rev Lo Speed ", " Rev Hi Speed ",
      " Start - Hi Spd Fwd ", " Start - Lo Spd Fwd ", " Start - Hi Spd Rev ", " Start - Lo Spd Rev "}},
    {{" High Speed ", " Low Speed ", nullptr, nullptr, nullptr, " Start - High Speed ", " Start - Low Speed ",
      nullptr, nullptr}},
    {{" Fwd High Speed ", " Fwd Low Speed ", " Rev High Speed ", " Rev Low Speed ", nullptr, " Start - Hi Spd Fwd ",
      " Start - Lo Spd Fwd ", " Start - Hi Spd Rev ", " Start - Lo Spd Rev "}},
    {{" Main ", nullptr, " Reset Pulse ", " OP_4 ", nullptr, " Start ", nullptr, nullptr, nullptr}},
    {{" Main - Forward ", " Main - Reverse ", " Reset Pulse ", " OP_4 ", nullptr, " Start -Fwd ", nullptr,
      " Start - Reverse ", nullptr}},
    {{" Start Pulse ", " Stop Pulse ", nullptr, nullptr, nullptr, " Start ", nullptr, nullptr, nullptr}},
};
const QString kBlank = QStringLiteral("     ");

// Maps a caption column to its label: 4 gives "stStarterOP_5", 5 gives "stS1" and 8 gives "stS4".
QString captionName(int i) {
    return i < 5 ? QStringLiteral("stStarterOP_%1").arg(i + 1) : QStringLiteral("stS%1").arg(i - 4);
}

} // namespace

// Redraws whatever depends on the starter type. It also reaches controls that this page does not
// create, and asks has() for those first, so it can run before they are registered.
void starterTypeCaptions(Shell& shell) {
    const int type = starterType(shell);
    if (shell.controls.has(QStringLiteral("cbStarterType")))
        shell.controls.memo(QStringLiteral("mbStarterType"))
            ->setText(shell.controls.combo(QStringLiteral("cbStarterType"))->currentText());
    // Blank the nine captions first: the loop further down skips null entries, so text from the
    // previously chosen type would otherwise stay visible.
    for (int i = 0; i < 9; ++i)
        shell.controls.label(captionName(i))->setText(kBlank);
    // Type 0 is the plain protection relay, which has no starter to report on, so both flag boxes
    // disappear.
    shell.controls.widget(QStringLiteral("gbStarterTripFlags"))->setVisible(type != 0);
    shell.controls.widget(QStringLiteral("gbActivityFlags"))->setVisible(type != 0);
    // Guards the table index; a type outside 0 to 11 leaves the captions blank.
    if (type >= 0 && type < 12)
        for (int i = 0; i < 9; ++i)
            if (const char* t = kCaptions[type].text[i])
                shell.controls.label(captionName(i))->setText(QString::fromLatin1(t));
    // Only the two pole-changing types get the separate low speed group. The Dahlander types 5 and
    // 6 do not, although their captions also name two speeds.
    const bool twoSpeed = type == 7 || type == 8;
    if (shell.controls.has(QStringLiteral("gbLowSpeed")))
        shell.controls.widget(QStringLiteral("gbLowSpeed"))->setVisible(twoSpeed);
    if (shell.controls.has(QStringLiteral("gbHighSpeed")))
        shell.controls.get<QGroupBox>(QStringLiteral("gbHighSpeed"))
            ->setTitle(twoSpeed ? QStringLiteral(" High Speed Motor Setting ")
                                : QStringLiteral(" Motor Full Load Setting "));
    if (type == 2 || type == 11)
        shell.controls.label(QStringLiteral("labStarterOP_8"))->setText(kBlank);
}

// The window becomes the QObject parent and so deletes this block. The shell is held by reference
// and must outlive it.
StarterBlock::StarterBlock(Shell& sh) : QObject(sh.window), s(sh) {
    setObjectName(QStringLiteral("StarterBlock"));
    buildPage();
}

// Creates the editors and registers them under the names the tables use. It must run before
// anything that looks these names up, such as decode() or starterTypeCaptions().
void StarterBlock::buildPage() {
    auto* group = s.controls.group(QString::fromLatin1(kGroup));
    // The cast is unchecked: the group must already carry a QVBoxLayout, to which the rows below
    // are appended.
    auto* groupLay = static_cast<QVBoxLayout*>(group->layout());
    auto track = [this](QObject* editor) { rlink::trackChanges(s, editor, QString::fromLatin1(kGroup)); };
    // Creates and registers one drop-down list. Tracking is attached last, after the items and the
    // initial index are in place, so filling the list comes before it.
    auto combo = [&](const QString& objName, const QStringList& items) {
        auto* cb = new ctl::ComboList;
        cb->setObjectName(objName);
        cb->setItems(items);
        cb->setMaxVisibleItems(20);
        cb->setItemIndexQuiet(0);
        s.controls.add(cb);
        track(cb);
        return cb;
    };
    auto label = [&](const QString& objName, const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName(objName);
        s.controls.add(l);
        return l;
    };

    auto* top = new QGridLayout;
    groupLay->addLayout(top);
    {
        auto* g = new QGroupBox(QStringLiteral(" Location Selector "));
        auto* form = new QFormLayout(g);
        // The msb is shown first although the record carries the lsb first; the fields are found
        // by name, so the screen order does not matter. The two inputs form a two-bit code: msb 1
        // with lsb 0 is 10, Auto.
        form->addRow(QStringLiteral("Input (msb)"), combo(QStringLiteral("cbControlSelectorMsb"), locationList()));
        form->addRow(QStringLiteral("Input (lsb)"), combo(QStringLiteral("cbControlSelectorLsb"), locationList()));
        form->addRow(new QLabel(QStringLiteral(" Local field =  00,   Remote field =   01 ")));
        form->addRow(new QLabel(QStringLiteral(" Auto (PLC) = 10,  Operator panel = 11")));
        top->addWidget(g, 0, 0);
    }
    // The second string is the name part handed to selector() and has to match the control names
    // in kStarterFields.
    const std::pair<const char*, const char*> locations[3] = {{" Local ", "Loc"}, {" Remote ", "Rem"}, {" Auto ", "Auto"}};
    for (int l = 0; l < 3; ++l) {
        auto* g = new QGroupBox(QString::fromLatin1(locations[l].first));
        auto* form = new QFormLayout(g);
        for (int k = 0; k < 6; ++k)
            form->addRow(QString::fromLatin1(kKindLabels[k]), combo(selector(locations[l].second, k), controlInputList()));
        // Column 0 holds the location selector, hence l + 1.
        top->addWidget(g, 0, l + 1);
    }
    {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("---->  Feedback Signal from Switchgear ")));
        row->addWidget(combo(QStringLiteral("cbFeedback"), controlInputList()));
        row->addStretch();
        groupLay->addLayout(row);
    }

    auto* middle = new QGridLayout;
    groupLay->addLayout(middle);
    {
        auto* g = new QGroupBox(QStringLiteral(" Starter Timer Settings "));
        auto* grid = new QGridLayout(g);
        int row = 0;
        for (const TimerDef& t : kTimers) {
            auto* se = new ctl::SpinEdit;
            se->setObjectName(QString::fromLatin1(t.name));
            // Range before value, so that the initial value meets this timer's own limits, such as
            // 1 to 50 for the star timer.
            se->setRange(t.lo, t.hi);
            se->setIncrement(t.step);
            se->setValue(t.initial);
            s.controls.add(se);
            track(se);
            auto* l = new QLabel(QString::fromLatin1(t.label));
            l->setBuddy(se);
            grid->addWidget(l, row, 0);
            grid->addWidget(se, row, 1);
            grid->addWidget(new QLabel(QString::fromLatin1(t.unit)), row, 2);
            ++row;
        }
        // Spans two rows, as does the starter type box, so that the trip and activity boxes can
        // stack beside them in column 2.
        middle->addWidget(g, 0, 0, 2, 1);
    }
    {
        // What the chosen starter type does with its outputs and start inputs.
        auto* g = new QGroupBox(QStringLiteral(" Starter Type "));
        auto* grid = new QGridLayout(g);
        auto* type = new ctl::Memo;
        type->setObjectName(QStringLiteral("mbStarterType"));
        type->setMaximumHeight(type->fontMetrics().height() * 2);
        s.controls.add(type);
        grid->addWidget(type, 0, 0, 1, 2);
        // Grid row 0 is taken by the memo, so the outputs use rows 1 to 5 and the start inputs
        // rows 6 to 9.
        for (int k = 1; k <= 5; ++k) {
            grid->addWidget(new QLabel(QStringLiteral("Starter OP_%1 :").arg(k)), k, 0);
            grid->addWidget(label(QStringLiteral("stStarterOP_%1").arg(k), kBlank), k, 1);
        }
        const char* starts[4] = {"Start >>  :  ", "Start >    :  ", "Start <<  :  ", "Start <    :"};
        for (int k = 1; k <= 4; ++k) {
            grid->addWidget(new QLabel(QString::fromLatin1(starts[k - 1])), 5 + k, 0);
            grid->addWidget(label(QStringLiteral("stS%1").arg(k), kBlank), 5 + k, 1);
        }
        middle->addWidget(g, 0, 1, 2, 1);
    }
    {
        auto* trip = new QGroupBox(QStringLiteral(" Starter Trip Flags "));
        trip->setObjectName(QStringLiteral("gbStarterTripFlags"));
        s.controls.add(trip);
        // Passing the box installs the layout on it and hands over ownership, so the pointer need
        // not be kept. Nothing is put into it here.
        new QVBoxLayout(trip);
        middle->addWidget(trip, 0, 2);
        auto* act = new QGroupBox(QStringLiteral(" Activity Flags "));
        act->setObjectName(QStringLiteral("gbActivityFlags"));
        s.controls.add(act);
        auto* actLay = new QVBoxLayout(act);
        actLay->addWidget(label(QStringLiteral("labStarterOP_8"), QStringLiteral("Transition Active")));
        middle->addWidget(act, 1, 2);
    }

    QWidget* page = s.page(QStringLiteral("tsStarters"));
    auto* pageLay = static_cast<QVBoxLayout*>(page->layout());
    // Places the coil selectors directly below the group. If the group were not in this layout,
    // indexOf() would give -1 and the coils would land at the top.
    pageLay->insertWidget(pageLay->indexOf(group) + 1, relays::buildStarterCoils(s));

    auto* buttons = new QHBoxLayout;
    auto* rx = s.controls.button(QStringLiteral("bRxStarterConfigFromRL"));
    auto* tx = s.controls.button(QStringLiteral("bTxStarterConfigToRL"));
    rx->setText(QStringLiteral("Read settings from relay"));
    tx->setText(QStringLiteral("Transmit settings to relay"));
    auto* defaults = new QPushButton(QStringLiteral("Factory default settings"));
    defaults->setObjectName(QStringLiteral("bFactDefaultStarters"));
    s.controls.add(defaults);
    buttons->addWidget(rx);
    buttons->addWidget(tx);
    buttons->addWidget(defaults);
    buttons->addStretch();
    pageLay->addLayout(buttons);
    connect(rx, &QAbstractButton::clicked, this, &StarterBlock::bRxStarterConfigFromRLClick);
    connect(tx, &QAbstractButton::clicked, this, &StarterBlock::bTxStarterConfigToRLClick);
    connect(defaults, &QPushButton::clicked, this, &StarterBlock::bFactDefaultStartersClick);
}

// An empty result means failure, with `failed` handed to the encoder to name the control. Testing
// the fields before adding the frame characters keeps a bare "*Q#" from passing as a valid frame.
QByteArray StarterBlock::buildFrame(QWidget** failed) const {
    const QByteArray fields = encodeFields(s, kStarterFields, failed);
    return fields.isEmpty() ? QByteArray() : "*Q" + fields + "#";
}

void StarterBlock::decode(const rlink::RecordReader& r) {
    applyFields(s, kStarterFields, r);
    // Marks the whole block after the values are in, even if the record matched what the editors
    // already showed.
    rlink::markChanged(s, QString::fromLatin1(kGroup));
}

void StarterBlock::bRxStarterConfigFromRLClick() {
    if (!s.requireConnection())
        return;
    if (!s.send("*?Q#")) {
        s.dialogs->error(kSendError);
        return;
    }
    // Set only after the request went out, so a failed send leaves the job flags and the progress
    // bar as they were.
    s.st.readStarterJob = true;
    s.st.readRelaysJob = false;
    s.progress->begin(QStringLiteral("Reading starter"), 0, 200);
}

// Runs the checks, builds the frames, then stores them with their job flags; the frames are not
// sent directly from here. Nothing in the shared transmit state changes until both frames exist,
// so a refused or failed attempt leaves it untouched.
void StarterBlock::bTxStarterConfigToRLClick() {
    if (!s.requireConnection())
        return;
    if (s.st.MotorInService) {
        s.dialogs->error(kMotorRunning);
        return;
    }
    const int type = starterType(s);
    // The feature byte last exchanged with the relay, not the box on screen.
    if (type == 6 && !rlink::bitTest(s.st.FeatureFlags3, 5)) {
        s.dialogs->error(QStringLiteral("The system needs a digital I/O expander module !"));
        return;
    }
    QWidget* failed = nullptr;
    const QByteArray frame = buildFrame(&failed);
    // Type 0 has no starter coils to write, so only the starter frame is prepared for it.
    const bool withRelays = type >= 1 && type <= 11;
    // Skipped when the starter frame failed, so `failed` still points at the starter control that
    // stopped the encoding.
    const QByteArray relaysFrame = withRelays && !frame.isEmpty() ? relays::buildFrame(s, true, &failed) : QByteArray();
    if (frame.isEmpty() || (withRelays && relaysFrame.isEmpty())) {
        s.dialogs->error(kSendError);
        if (failed)
            failed->setFocus();
        return;
    }
    // The expected echo is computed from the very frame that is stored, and the old confirmation
    // is cleared before the job flag goes up, so an earlier echo cannot count for this write.
    s.st.frameStarter = frame;
    s.st.ExpectedEcho = rlink::frameSum(frame, 2);
    s.st.EchoConfirmed = false;
    s.st.txStarterJob = true;
    s.UpdateFailTmr->start();
    s.progress->begin(QStringLiteral("Transmitting starter"), 0, 100);
    if (withRelays) {
        // Sent once the starter write has been confirmed.
        s.st.frameRelays = relaysFrame;
        s.st.txRelaysJob = true;
        // Two writes share one progress bar, so its range doubles from 100 to 200.
        s.progress->setMaximum(200);
    } else {
        // Clears a request left from an earlier transmission; otherwise an old relays frame could
        // follow this starter write.
        s.st.txRelaysJob = false;
    }
    reportRefusalAfterWrite(s);
}

// Fills the editors only; nothing is transmitted. Order matters: the coils are cleared first and
// the type's own values are laid over them.
void StarterBlock::bFactDefaultStartersClick() {
    const int type = starterType(s);
    auto setItem = [this](const QString& name, int index) { s.controls.combo(name)->setCurrentIndex(index); };
    // Type 0 keeps its location selectors and coils; its local, remote and auto selectors are
    // still reset further down.
    if (type != 0) {
        setItem(QStringLiteral("cbControlSelectorMsb"), 0);
        setItem(QStringLiteral("cbControlSelectorLsb"), 0);
        for (const relays::CoilRow& c : relays::kCoils)
            setItem(QString::fromLatin1(c.starterCoil), 0);
    }
    if (type >= 0 && type < 12) {
        const FactoryRow& row = kFactory[type];
        for (int k = 0; k < 6; ++k)
            setItem(selector("Loc", k), row.local[k]);
        // With type 1 the first two coils get items 2 and 7, and the rest keep the 0 set above.
        for (int k = 0; k < 6; ++k)
            if (row.coils[k] >= 0)
                setItem(QString::fromLatin1(relays::kCoils[k].starterCoil), row.coils[k]);
    }
    for (const char* location : {"Rem", "Auto"})
        for (int k = 0; k < 6; ++k)
            setItem(selector(location, k), 0);
    // The values lie within the ranges of kTimers; keep them there when changing either table.
    for (const auto& [name, value] : kFactoryTimers)
        s.controls.spin(QString::fromLatin1(name))->setValue(value);
    setItem(QStringLiteral("cbFeedback"), 2);
    // The page now holds the user's choice even where a value did not change.
    rlink::markChanged(s, QString::fromLatin1(kGroup));
}

void StarterBlock::tsStartersShow() {
    // Refreshed on each showing, since the type is chosen in a control outside this page.
    starterTypeCaptions(s);
    const int type = starterType(s);
    const bool starter = type >= 1 && type <= 11;
    s.controls.widget(QStringLiteral("GB_RelCoilsStarters"))->setVisible(starter);
    // The extension coils are touched only for real starters; for other types the coil group
    // around them has just been hidden.
    if (starter)
        s.controls.widget(QStringLiteral("pExtRelCoils"))->setVisible(expansionModuleTicked(s));
}

} // namespace config
