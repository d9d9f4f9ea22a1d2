#include "config/RelaysBlock.h"

#include "link/Shell.h"
#include "link/ChangeRule.h"
#include "config/LogicStarterFields.h"
#include "controls/Widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace config::relays {

// Row order is the drop-down order, and the code is what travels. Codes 37 to 62 equal the
// signalList indexes of the timers, clock, counters and logic functions; 180 to 188 lie beyond
// that list's 157 entries. Timer_A, for instance, is item 11 here but code 37.
const StarterCoilItem kStarterCoilItems[37] = {
    {"Zero ('0')", 0},         {"One ('1')", 1},         {"StarterOutp_1", 180},  {"StarterOutp_2", 181},
    {"StarterOutp_3", 182},    {"StarterOutp_4", 183},   {"StarterOutp_5", 184},  {"PreStartWarnF", 185},
    {"DC BreakingF", 186},     {"TransitionFlag", 187},  {"BackSpinFlag", 188},   {"Timer_A", 37},
    {"! Timer_A", 38},         {"Timer_A (m/s)", 39},    {"! Timer_A (m/s)", 40}, {"Timer_B", 41},
    {"! Timer_B", 42},         {"Timer_B (m/s)", 43},    {"! Timer_B (m/s)", 44}, {"RTClock", 45},
    {"! RTClock", 46},         {"Counter_A", 47},        {"! Counter_A", 48},     {"Counter_B", 49},
    {"! Counter_B", 50},       {"LogicFunc_1", 51},      {"! LogicFunc_1", 52},   {"LogicFunc_2", 53},
    {"! LogicFunc_2", 54},     {"LogicFunc_3", 55},      {"! LogicFunc_3", 56},   {"LogicFunc_4", 57},
    {"! LogicFunc_4", 58},     {"LogicFunc_5", 59},      {"! LogicFunc_5", 60},   {"LogicFunc_6", 61},
    {"! LogicFunc_6", 62},
};

QStringList starterCoilItems() {
    QStringList out;
    for (const StarterCoilItem& it : kStarterCoilItems)
        out << QString::fromLatin1(it.text);
    return out;
}

// A selector without a selection has a negative index and gives -1, which buildFrame refuses.
int starterCoilCode(int index) {
    return index >= 0 && index < int(std::size(kStarterCoilItems)) ? kStarterCoilItems[index].code : -1;
}

// A code the table lacks, such as 63, shows as "Zero ('0')", and a frame built from that selector
// then carries 000.
int starterCoilIndex(int code) {
    for (int i = 0; i < int(std::size(kStarterCoilItems)); ++i)
        if (kStarterCoilItems[i].code == code)
            return i;
    return 0;
}

namespace {

ctl::ComboList* coilSelector(Shell& shell, const char* name, const QStringList& items, const char* group) {
    auto* cb = new ctl::ComboList;
    cb->setObjectName(QString::fromLatin1(name));
    cb->setItems(items);
    cb->setMaxVisibleItems(20);
    cb->setItemIndexQuiet(0);
    shell.controls.add(cb);
    rlink::trackChanges(shell, cb, QString::fromLatin1(group));
    return cb;
}

QWidget* panel(Shell& shell, const char* name) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    shell.controls.add(w);
    return w;
}

} // namespace

QGroupBox* buildLogicCoils(Shell& shell) {
    auto* box = new QGroupBox(QStringLiteral(" Relay Coils "));
    box->setObjectName(QStringLiteral("gbRelayCoils"));
    shell.controls.add(box);
    auto* lay = new QVBoxLayout(box);
    auto* onBoard = new QGridLayout;
    lay->addLayout(onBoard);
    // Relays 5 to 8 sit in their own named panel, so they can be addressed as one unit apart from
    // the four on-board relays.
    auto* ext = panel(shell, "pExpRelayCoils");
    auto* extLay = new QGridLayout(ext);
    extLay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ext);
    for (int k = 0; k < 8; ++k) {
        QGridLayout* g = k < 4 ? onBoard : extLay;
        // The row restarts in the second grid: relay 5 has k = 4 and lands in row 0 of the panel.
        const int row = k % 4;
        auto* cb = coilSelector(shell, kCoils[k].logicCoil, signalList(), "GroupBox18");
        auto* label = new QLabel(QStringLiteral("Relay %1 :").arg(k + 1));
        label->setBuddy(cb);
        g->addWidget(label, row, 0);
        g->addWidget(cb, row, 1);
        if (k == 0) {
            // Stands in for the selector while relay 1 is the dedicated main trip relay.
            auto* st = new QLabel(QStringLiteral("   Main Trip Relay  "));
            st->setObjectName(QStringLiteral("stRelay_1"));
            shell.controls.add(st);
            // Column 2 places the label beside the selector rather than over it, so both can exist
            // at once.
            g->addWidget(st, row, 2);
        }
    }
    return box;
}

QGroupBox* buildStarterCoils(Shell& shell) {
    auto* box = new QGroupBox(QStringLiteral(" Relay Coils "));
    box->setObjectName(QStringLiteral("GB_RelCoilsStarters"));
    shell.controls.add(box);
    auto* lay = new QVBoxLayout(box);
    auto* onBoard = new QGridLayout;
    lay->addLayout(onBoard);
    auto* ext = panel(shell, "pExtRelCoils");
    auto* extLay = new QGridLayout(ext);
    extLay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ext);
    // Built once and shared by all eight selectors; its order must remain that of the code table,
    // since only the index links the two.
    const QStringList items = starterCoilItems();
    for (int k = 0; k < 8; ++k) {
        QGridLayout* g = k < 4 ? onBoard : extLay;
        auto* cb = coilSelector(shell, kCoils[k].starterCoil, items, "GroupBox43");
        auto* label = new QLabel(QStringLiteral("RL%1 :").arg(k + 1));
        label->setBuddy(cb);
        g->addWidget(label, k % 4, 0);
        g->addWidget(cb, k % 4, 1);
    }
    return box;
}

// A full frame is 27 characters: "*O", eight 3-digit codes and '#'. Codes are appended in kCoils
// order without using the position field, so the rows must stay sorted by position. Timer_A on the
// starter page is item 11, code 37, and goes out as 037.
QByteArray buildFrame(const Shell& shell, bool starterPage, QWidget** failed) {
    QByteArray frame = "*O";
    for (const CoilRow& c : kCoils) {
        ctl::ComboList* cb = shell.controls.combo(QString::fromLatin1(starterPage ? c.starterCoil : c.logicCoil));
        // The starter index is translated first, so the range check below applies to the code and
        // not to the list position.
        const int code = starterPage ? starterCoilCode(cb->itemIndex()) : cb->itemIndex();
        if (code < 0 || code > 999) {
            if (failed)
                *failed = cb;
            // One unusable selector cancels the whole frame, so a partial relay assignment is
            // never returned.
            return {};
        }
        frame += rlink::num3(code);
    }
    return frame + '#';
}

void applyRecord(Shell& shell, const rlink::RecordReader& r) {
    // Type 0, also reported while the settings page has no selector, means the logic page. Only
    // the chosen page's selectors change; the other set keeps its earlier items.
    const bool starterPage = starterType(shell) != 0;
    int codes[8];
    for (int k = 0; k < 8; ++k)
        codes[k] = r.num(kCoils[k].pos, 3);
    for (int k = 0; k < 8; ++k) {
        if (starterPage)
            shell.controls.combo(QString::fromLatin1(kCoils[k].starterCoil))
                ->setItemIndexQuiet(starterCoilIndex(codes[k]));
        else // a code past the signal list leaves the selector without a selection
            shell.controls.combo(QString::fromLatin1(kCoils[k].logicCoil))->setItemIndexQuiet(codes[k]);
    }
}

} // namespace config::relays
