#include "comms/Fieldbus.h"

#include "comms/PROFINET_BitSel.h"
#include "comms/PROFINET_WordSel.h"
#include "controls/Dialogs.h"
#include "controls/Make.h"
#include "controls/Widgets.h"
#include "link/Shell.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTableWidget>

namespace config::fieldbus {

void buildPicker(QDialog* dialog, const char* kind, const QString& title, const QStringList& items,
                 ctl::ComboList*& selector, QPushButton*& ok) {
    dialog->setObjectName(QStringLiteral("FrmPROFINET_%1Sel").arg(QLatin1String(kind)));
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    auto* lay = new QVBoxLayout(dialog);
    selector = new ctl::ComboList(dialog);
    selector->setObjectName(QStringLiteral("cbPROFINET_%1Sel").arg(QLatin1String(kind)));
    selector->setItems(items);
    selector->setMaxVisibleItems(20);
    lay->addWidget(selector);
    ok = new QPushButton(QStringLiteral("Ok"), dialog);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    lay->addWidget(ok, 0, Qt::AlignRight);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    ctl::keepTitleWhole(dialog);
}

namespace {

QStringList makeBitList() {
    QStringList l = {
        "Zero",           "One",            "AnyAlarmF",      "AnyTripF",       "InService",     // 0
        "VoltPresentF",   "OverCrnt_af",    "ShortCirc_af",   "RunStall_af",    "I_Unbal_af",    // 5
        "SinglePhase_af", "EarthFault_af",  "EarthLeak_af",   "MinLoad_af",     "OverVolt_af",   // 10
        "UnderVolt_af",   "VoltSym_af",     "HiFreq_af",      "LoFreq_af",      "IsoLockOut_af", // 15
        "FrozContact_af", "VectorStall_af", "VacuumLoss_af",  "OverCrnt_tf",    "ShortCirc_tf",  // 20
        "RunStall_tf",    "I_Unbal_tf",     "SinglePhase_tf", "EarthFault_tf",  "EarthLeak_tf",  // 25
        "MinLoad_tf",     "OverVolt_tf",    "UnderVolt_tf",   "VoltSym_tf",     "HiFreq_tf",     // 30
        "LoFreq_tf",      "IsoLockOut_tf",  "PhaseRot_tf",    "StartsPerHr_tf", "FrozContact_tf", // 35
        "VectorStall_tf", "Timer_A delay",  "Timer_A pulse",  "Timer_B delay",  "Timer_B pulse", // 40
        "RTClock",        "Counter_A",      "Counter_B",                                         // 45
    };
    for (int i = 1; i <= 6; ++i) // 48..53
        l << QStringLiteral("LogicFunc_%1").arg(i);
    for (int i = 1; i <= 15; ++i) // 54..68
        l << QStringLiteral("DigFldInput_%1").arg(i);
    for (int i = 1; i <= 16; ++i) // 69..84
        l << QStringLiteral("PLC_Input_%1").arg(i);
    l << "StatusReporter" << "Latch_A" << "Latch_B" << "PulseGen" << "TC > WarnLev" // 85..89
      << "Execution_tf" << "Feedback_tf" << "UnauthCrnt_tf" << "SystemFail_tf";   // 90..93
    // 94..141: high warning, alarm and trip flag, then the low ones, per source.
    for (const char* source : {"RTD1", "RTD2", "RTD3", "RTD4", "AnaIn1", "AnaIn2", "AnaOut1", "AnaOut2"})
        for (const char* flag : {"Hi_wf", "Hi_af", "Hi_tf", "Lo_wf", "Lo_af", "Lo_tf"})
            l << QStringLiteral("%1 %2").arg(QLatin1String(source), QLatin1String(flag));
    for (int i = 1; i <= 8; ++i) // 142..149
        l << QStringLiteral("Relay_%1_Output").arg(i);
    for (int i = 1; i <= 5; ++i) // 150..154
        l << QStringLiteral("Starter_Output_%1").arg(i);
    l << "Local_Sel_lsb" << "Local_Sel_msb" << "PreStartWarnAct" << "DC_BrakeAct" << "TransistionAct" // 155..159
      << "BackSpinAct";                                                                              // 160
    return l;
}

QStringList makeWordList() {
    return {
        "Zero",           "CyclicWordInA",       "CyclicWordInB",
        "TC_Lev_Rem",     "Load_Level_Per",      "Ired_Level_Per", // 3
        "Iwhite_Level_Per", "Iblue_Level_Per",   "Voltage_Line_Level",
        "Vred_Level",     "Vwhite_Level",        "Vblue_Level", // 9
        "Unbalance_Level", "Volt_Sym_Lev",       "Earth_Leak_Level",
        "Power_CosPi",    "Freq_Level",          "Isolation_Level", // 15
        "Alarm_Flag_A",   "Alarm_Flag_B",        "Alarm_Flag_C",
        "Trip_Flag_A",    "Trip_Flag_B",         "Trip_Flag_C", // 21
        "Warning_Flag_A", "Func_Stat_0",         "Func_Stat_1",
        "Func_Stat_2",    "Func_Stat_3",         "Func_Stat_4", // 27
        "Counter_A_Val",  "Counter_B_Val",       "Start_up_Cntr",
        "Trip_Cntr",      "Motor_Total_Run_Hr_Cntr", "Motor_Full_Load_Run_Hr_Cntr", // 33
        "Relay_Run_Hr_Cntr", "App_Power_Con_Cntr", "Real_Power_Con_Cntr",
        "Vorquel_Status_Word", "IL_Max_Amp_0",   "IL_Max_Amp_1", // 39
        "IL_Red_Amp_0",   "IL_Red_Amp_1",        "IL_White_Amp_0",
        "IL_White_Amp_1", "IL_Blue_Amp_0",       "IL_Blue_Amp_1", // 45
        "VL_LineMax_0",   "VL_LineMax_1",        "VL_RedLine_0",
        "VL_RedLine_1",   "VL_WhiteLine_0",      "VL_WhiteLine_1", // 51
        "VL_BlueLine_0",  "VL_BlueLine_1",                         // 54
    };
}

constexpr int kFirstPairedWord = 40;
constexpr int kLastPairedWord = 55;
const char* const kBitGridFlag = "vqBitGrid";

QTableWidget* makeGrid(const QString& name, int rows, int cols) {
    auto* g = ctl::makeTable(rows, cols);
    g->setObjectName(name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers); // edited through the pickers only
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    // Columns fit their contents once the grid is on screen: measuring every
    // cell of grids on pages not yet opened would slow every start.
    ctl::onFirstShow(g, [g] { g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents); });
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    return g;
}

bool isFixed(const QTableWidget* grid, int row, int col) {
    return col == 0 || (isBitGrid(grid) && row == 0);
}

void putText(QTableWidget* grid, int row, int col, const QString& text) {
    QTableWidgetItem* it = grid->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        if (isFixed(grid, row, col)) {
            it->setFlags(Qt::ItemIsEnabled);
            it->setBackground(grid->palette().button());
            it->setForeground(grid->palette().buttonText());
        }
        grid->setItem(row, col, it);
    }
    it->setText(text);
}

const QStringList& listOf(const QTableWidget* grid) { return isBitGrid(grid) ? bitList() : wordList(); }

} // namespace

const QStringList& bitList() {
    static const QStringList list = makeBitList();
    return list;
}

const QStringList& wordList() {
    static const QStringList list = makeWordList();
    return list;
}

QTableWidget* makeBitGrid(const QString& name) {
    QTableWidget* g = makeGrid(name, kBitRows, kBitCols);
    g->setProperty(kBitGridFlag, true);
    return g;
}

QTableWidget* makeWordGrid(const QString& name) { return makeGrid(name, kWordRows, kWordCols); }

bool isBitGrid(const QTableWidget* grid) { return grid->property(kBitGridFlag).toBool(); }

void resetBitGrid(QTableWidget* grid) {
    putText(grid, 0, 0, QStringLiteral("Bit"));
    putText(grid, 0, 1, QStringLiteral("Cyclic Word In A"));
    putText(grid, 0, 2, QStringLiteral("Cyclic Word In B"));
    for (int r = 1; r < kBitRows; ++r) {
        putText(grid, r, 0, QStringLiteral("b%1").arg(r - 1, 2, 10, QLatin1Char('0')));
        putText(grid, r, 1, QStringLiteral("Zero"));
        putText(grid, r, 2, QStringLiteral("Zero"));
    }
}

void resetWordGrid(QTableWidget* grid) {
    for (int r = 0; r < kWordRows; ++r) {
        putText(grid, r, 0, QStringLiteral("Word %1").arg(r + 1, 2, 10, QLatin1Char('0')));
        putText(grid, r, 1, QStringLiteral("Zero"));
    }
}

QString cellText(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* it = grid->item(row, col);
    return it ? it->text() : QString();
}

int cellIndex(const QTableWidget* grid, int row, int col) {
    const int i = int(listOf(grid).indexOf(cellText(grid, row, col).trimmed()));
    return i < 0 ? kNotInList : i;
}

void setCellIndex(QTableWidget* grid, int row, int col, int index) {
    const QStringList& list = listOf(grid);
    putText(grid, row, col, index >= 0 && index < list.size() ? list[index].trimmed() : QString());
}

void pairWords(QTableWidget* grid, int row, int index) {
    if (index < kFirstPairedWord || index > kLastPairedWord)
        return;
    const bool low = index % 2 == 0;
    if (low && row < kWordRows - 1)
        setCellIndex(grid, row + 1, 1, index + 1);
    if (!low && row > 0)
        setCellIndex(grid, row - 1, 1, index - 1);
}

bool editSelectedCell(Shell& shell, const Pickers& pickers, QTableWidget* grid) {
    const int row = grid->currentRow();
    const int col = grid->currentColumn();
    if (row < 0 || col < 0 || isFixed(grid, row, col))
        return false;
    const bool bits = isBitGrid(grid);
    QDialog* dialog = bits ? static_cast<QDialog*>(pickers.bits) : static_cast<QDialog*>(pickers.words);
    ctl::ComboList* selector = bits ? pickers.bits->cbPROFINET_BitSel : pickers.words->cbPROFINET_WordSel;

    // Near the grid: 10 pixels right of its left edge, 200 below its top.
    dialog->move(grid->mapToGlobal(QPoint(10, 200)));
    selector->setItemIndexQuiet(int(listOf(grid).indexOf(cellText(grid, row, col).trimmed())));
    if (shell.dialogs->exec(dialog) != QDialog::Accepted)
        return false;
    const int chosen = selector->itemIndex();
    if (chosen < 0)
        return false; // OK with nothing chosen leaves the cell alone
    setCellIndex(grid, row, col, chosen);
    if (!bits)
        pairWords(grid, row, chosen);
    return true;
}

} // namespace config::fieldbus
