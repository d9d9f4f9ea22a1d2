/*
 * Compares a template's settings text with the text of the relay's current settings, piece by
 * piece at known positions, and asks the user what to do where they differ. Tables of rows say
 * where a piece lies, which editors belong to it and how they take it, and one pass object walks
 * the tables in a fixed order. Yes puts the template's piece into the editors; No copies the
 * relay's piece into the template text, which is edited in place. An RTD sensor type or a
 * communication protocol taken from the template brings its dependent settings along without
 * further questions. What was done is collected per group in the outcomes and in the returned
 * result.
 */
#include "audit/Compare.h"

#include "link/ChangeRule.h"
#include "comms/Fieldbus.h"
#include "controls/Controls.h"
#include "controls/Dialogs.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "link/Shell.h"

#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QTableWidget>
#include <vector>

namespace audit {

namespace {

// ---- the comparison tables ------------------------------------------------------------

// Where a piece is found: after its label (first occurrence in the text), at a
// fixed line, or at an offset from the communication heading of each text.
enum class Way { Label, Line, Section };

// What Yes does with the template's piece.
enum class Rule {
    // Not trimmed: a blank anywhere in the piece makes the number unreadable and Yes is then
    // refused.
    Number,        // the piece as a decimal integer
    TrimmedNumber, // the same after surrounding blanks are removed
    // Item 0 is the fallback, so an unknown text is not refused but selects item 0.
    ByText,        // texts[i] selects item i + 1, any other text item 0
    ElType,        // "INST" item 0, any other text item 1
    Tick,          // ticked when the piece equals texts[0]
    Radio,         // item 1 when the piece equals texts[0], else item 0
    Item,          // the item whose trimmed text equals the trimmed piece (case ignored)
    Gsd,           // as Item, item 0 when none matches
    CtRatio,       // primary ":" secondary digit
    Voltage,       // by the voltage texts, or the short list by trimmed text on older firmware
    Mask,          // truth-table mask of function `mask`
    Time,          // "HHhMM": hours and minutes
    Baud,          // the item whose text, cut or padded to the width, equals the piece
    Text,          // the piece as the field's text
    RzTick,        // ticked when the first character is "Y"
    Ip4,           // four 3-digit groups at columns 35, 39, 43, 47 of the line
    DeviceName,    // the trimmed piece
    Cell,          // the trimmed piece into grid cell (gridRow, gridCol)
};

// One setting: where its piece lies in both texts, what the question says, and how Yes brings the
// piece into the editors. Line numbers count from 0, as they index the string lists, while columns
// count from 1, so a piece is read with mid(col - 1, width). The first editor's name also serves
// as the row's key when the pass skips rows it has already loaded.
struct Row {
    Group group = Protection;
    QString text;  // mismatch text
    QString extra; // line after the mismatch text (bits and words)
    Way way = Way::Line;
    QString label;
    int line = 0; // Label: the line No writes; Line: the line; Section: offset from the heading
    int col = 26;
    int width = 0;
    Rule rule = Rule::Number;
    QStringList editors;
    QStringList texts;
    QString tick; // a check box Yes also ticks
    int mask = 0; // Mask: function 1..6
    int gridRow = 0, gridCol = 0;
    bool loadOnly = false; // only loaded with a new protocol, never compared
};

// Shorthand for the tables' narrow literals, read as Latin-1.
QString s_(const char* t) {
    return QString::fromLatin1(t);
}

// Fills the fields that rows have in common. The extra line, the tick, the mask number, the grid
// cell and loadOnly keep their defaults, and the builders set them afterwards on the rows that
// need them.
Row makeRow(Group g, const QString& text, Way way, const QString& label, int line, int col, int width,
            Rule rule, const QStringList& editors, const QStringList& texts = {}) {
    Row r;
    r.group = g;
    r.text = text;
    r.way = way;
    r.label = label;
    r.line = line;
    r.col = col;
    r.width = width;
    r.rule = rule;
    r.editors = editors;
    r.texts = texts;
    return r;
}

// A Protection row found by its label. The piece is read right after the label and its blank, but
// No writes it at column 26 of the given line. The two places agree when a 23-character label
// starts at index 1: 1 + 23 + 1 = index 25, which is column 26.
Row labelRow(const char* text, const char* label, int line, int width, const char* editor,
             Rule rule = Rule::Number, QStringList texts = {}) {
    return makeRow(Protection, s_(text), Way::Label, s_(label), line, 26, width, rule, {s_(editor)}, texts);
}

// A row with one editor, read and written at the same fixed line and column in both texts.
Row lineRow(Group g, const QString& text, int line, int col, int width, const QString& editor, Rule rule,
            QStringList texts = {}) {
    return makeRow(g, text, Way::Line, {}, line, col, width, rule, {editor}, texts);
}

// Padded to the piece's ten columns, because ByText compares the raw piece without trimming. The
// order is that of the editor's items, moved by one: "525V      " is at index 2 and selects item
// 3, so inserting a text shifts the items of all that follow.
const QStringList kVoltageTexts = {
    "380V      ", "400V      ", "525V      ", "550V      ", "680V      ", "950V      ", "1k1V      ",
    "3k3 / 110V", "6k6 / 110V", "11k / 110V", "120V      ", "127V      ", "190V      ", "208V      ",
    "220V      ", "230V      ", "240V      ", "277V      ", "347V      ", "415V      ", "440V      ",
    "460V      ", "480V      ", "600V      ", "1050V     ", "2k2 / 110V"};
// Each text fills the 20 columns of the piece, and its index plus 1 is the item in cbStarterType:
// "Soft Starter" at index 8 selects item 9.
const QStringList kStarterTexts = {"DOL Starter         ", "DOL Reversal Starter", "Star Delta Starter  ",
                                   "Star Delta Reversal ", "Dahlander Starter   ", "Dahlander Reversal  ",
                                   "Pole-Changing       ", "Pole-Changing Rev.  ", "Soft Starter        ",
                                   "Rev. Soft Starter   ", "OCB DOL Starter     "};
// Index plus 1 is the item in cbCommsProtocol and also the number buildProtocol switches on:
// Profibus-DP 1, Modbus-RTU 2, CANbus 3, Modbus/TCP 4, PROFINET 5. The last two, 6 and 7, have no
// rows of their own, so nothing but the type is compared for them.
const QStringList kProtocolTexts = {"Profibus-DP         ", "Modbus-RTU          ", "CANbus              ",
                                    "Modbus/TCP          ", "PROFINET            ", "EtherNet/IP         ",
                                    "DeviceNet           "};

// Builds the Protection rows in the order in which the questions appear. The first part is found
// by label, so those settings are still compared when they stand on different lines in the two
// texts; the rest is read at fixed lines.
std::vector<Row> buildProtection() {
    std::vector<Row> t;
    auto add = [&t](Row r) { t.push_back(std::move(r)); };
    add(labelRow("Template MLC 1 value does not match :", "Max. load setting 01. :", 11, 3, "seMLC"));
    add(labelRow("Template thermal class curve 1 value does not match :", "TC curve 01.......... :", 12, 2,
                 "seThrmlCurveSel"));
    add(labelRow("Template MLC 2 value does not match :", "Max. load setting 02. :", 13, 3, "seMLC_sec"));
    add(labelRow("Template thermal class curve 2 value does not match :", "TC curve 02.......... :", 14, 2,
                 "seThrmlCurveSel_sec"));
    add(labelRow("Template thermal reset level does not match :", "TC reset threshold... :", 15, 2,
                 "seTC_ResetThreshold"));
    add(labelRow("Template earth leakage trip type does not match :", "Earth leakage T.Type. :", 16, 4,
                 "cbEL_Selector", Rule::ElType));
    add(labelRow("Template earth leakage trip level does not match :", "Earth leak. T. level. :", 17, 3,
                 "seEL_TripLev"));
    add(labelRow("Template earth leakage trip delay does not match :", "Earth leak. T. delay. :", 18, 4,
                 "seEL_TripDelay"));
    // These texts are padded on the left to six columns. Without the leading blanks "VQ 5" would
    // not equal the piece and Yes would select item 0.
    add(labelRow("Template Vorquel CT model does not match :", "Vorquel CT model..... :", 19, 6, "cbRelMod",
                 Rule::ByText, {"  VQ 5", " VQ 25", " VQ 50", "VQ 100", "VQ 300"}));
    {
        // One piece feeds two editors. "100:5 " sets the primary to 100 and the secondary to 5;
        // the single character after the colon is all that is read for the secondary.
        Row r = labelRow("Template CT ratio does not match :", "Vorquel CT ratio..... :", 20, 6, "seCTprim",
                         Rule::CtRatio);
        r.editors << QStringLiteral("seCTsec");
        add(r);
    }
    // Seven columns each, trailing blanks included; "10 sec " is index 0 and selects item 1.
    add(labelRow(
        "Template minimum load reset delay does not match :", "Min. load reset delay :", 21, 7,
        "cbML_TimeSelector", Rule::ByText,
        {"10 sec ", "5 min  ", "10 min ", "20 min ", "30 min ", "45 min ", "1 hour ", "3 hours", "6 hours"}));
    add(labelRow("Template minimum load current trip level does not match :", "Min. load I T. level. :", 22,
                 3, "seML_CurrentTripLev"));
    add(labelRow("Template minimum load power trip level does not match :", "Min. load P T. level. :", 23, 3,
                 "seML_PwrFacTripLev"));
    add(labelRow("Template minimum load start-up delay does not match :", "Min. load startup Del :", 24, 3,
                 "seML_SuTripDelay"));
    add(labelRow("Template minimum load trip delay does not match :", "Min. load trip delay. :", 25, 2,
                 "seML_TripDelay"));
    add(labelRow("Template running stall trip level does not match :", "Run-Stall trip level. :", 26, 3,
                 "seRunStallTripLev"));
    add(labelRow("Template running stall trip delay does not match :", "Run-Stall trip delay. :", 27, 4,
                 "seSR_DelayTime"));
    add(labelRow("Template running stall start-up delay does not match :", "Run-Stall hold delay. :", 28, 3,
                 "seRS_HoldOffDelay"));
    add(labelRow("Template unbalance trip level does not match :", "Unbalance trip level. :", 29, 3,
                 "seUnbalTripLev"));
    add(labelRow("Template unbalance trip delay does not match :", "Unbalance trip delay. :", 30, 2,
                 "seUnbalTripDelay"));
    // The texts and cbVSelector01 apply to firmware that passes the revision gate in apply.
    // Otherwise the same piece goes to the short list cbVSelector instead, although this row still
    // names cbVSelector01.
    add(labelRow("Template voltage selection does not match :", "Voltage selection.... :", 31, 10,
                 "cbVSelector01", Rule::Voltage, kVoltageTexts));
    add(labelRow("Template voltage high trip level does not match :", "Voltage high limit... :", 32, 2,
                 "seV_LimHi"));
    add(labelRow("Template voltage low trip level does not match :", "Voltage low limit.... :", 33, 2,
                 "seV_LimLo"));
    add(labelRow("Template voltage symmetry trip level does not match :", "Volt. sym. trip level :", 34, 3,
                 "seV_SymTripLev"));

    // From here on the rows use fixed lines, so a line added to or missing from one text would
    // shift what is compared.
    const Group P = Protection;
    add(lineRow(P, s_("Template starts per hour limit does not match :"), 35, 26, 2, s_("seStartsPerHrLim"),
                Rule::Number));
    add(lineRow(P, s_("Template consecutive starts limit does not match :"), 36, 26, 1,
                s_("seConsecStartsLim"), Rule::Number));
    add(lineRow(P, s_("Template starter type selection does not match :"), 37, 26, 20, s_("cbStarterType"),
                Rule::ByText, kStarterTexts));
    for (int n = 1; n <= 7; ++n)
        add(lineRow(P, QStringLiteral("Template field input %1 delay does not match :").arg(n), 37 + n, 26, 4,
                    QStringLiteral("seDF_DelTime_%1").arg(n), Rule::Number));

    // A setting in the right-hand half of the protection page. The word is the piece that ticks
    // the box or picks radio item 1; any other piece clears the box or picks item 0.
    struct Feature {
        int line;
        const char* text;
        const char* editor;
        Rule rule;
        const char* word;
    };
    // These lines overlap those of the labelled rows above, as a text line carries one setting
    // near column 26 and another at column 71. The blanks that end the words count, since each
    // word's length is also the width of its piece.
    static const Feature kFeatures[] = {
        {11, "Template I/O Expander connected selection does not match :", "cbExpModConnect", Rule::Tick,
         "Connected   "},
        {12, "Template FLED connected selection does not match :", "cbFLED_Connect", Rule::Tick,
         "Connected   "},
        {13, "Template 4 to 20 mA connected selection does not match :", "cbAnalogueMod", Rule::Tick,
         "Connected   "},
        {14, "Template relay 1 configuration does not match :", "rgMTR_Select", Rule::Radio, "Configurable"},
        {15, "Template over voltage trip selection does not match :", "cbOV_Sel", Rule::Tick, "Enabled "},
        {16, "Template under voltage trip selection does not match :", "cbUV_Sel", Rule::Tick, "Enabled "},
        {17, "Template voltage symmetry trip selection does not match :", "cbVSym_Sel", Rule::Tick,
         "Enabled "},
        {18, "Template voltage phase rotation trip selection does not match :", "cbPhaseRot_Sel", Rule::Tick,
         "Enabled "},
        {19, "Template voltage phase rotation direction selection does not match :", "cbV_PhaseRotReverse",
         Rule::Tick, "BWR"},
        {20, "Template earth leakage trip selection does not match :", "cbEarthLeak_dis", Rule::Tick,
         "Enabled "},
        {21, "Template insulation lockout trip selection does not match :", "cbIsoLockOut_Dis", Rule::Tick,
         "Enabled "},
        {22, "Template current unbalance trip selection does not match :", "cbUnbal_Sel", Rule::Tick,
         "Enabled "},
        {23, "Template short circuit trip selection does not match :", "cbSCirc_Sel", Rule::Tick, "Enabled "},
        {24, "Template single phase trip selection does not match :", "cbSP_Sel", Rule::Tick, "Enabled "},
        {25, "Template running stall trip selection does not match :", "cbRunStall_Sel", Rule::Tick,
         "Enabled "},
        {26, "Template vectorial stall trip selection does not match :", "cbVectorialStall_Sel", Rule::Tick,
         "Enabled "},
        {27, "Template relay 1 fail safe selection does not match :", "cbFailSave_Sel", Rule::Tick,
         "Enabled "},
        {28, "Template thermal capasity reset selection does not match :", "cbAutoThermalReset", Rule::Tick,
         "Auto  "},
        {29, "Template vacuum trip selection does not match :", "cbLowPassFilter_Sel", Rule::Tick,
         "Enabled "},
        {30, "Template auto thermal calculation selection does not match :", "cbDynTC_ResetTH_Adj_Sel",
         Rule::Tick, "Enabled "},
        {31, "Template starts per hour trip selection does not match :", "cbStartsPerHr_Sel", Rule::Tick,
         "Enabled "},
        {32, "Template frequency trip selection does not match :", "cbFrequency_Sel", Rule::Tick, "Enabled "},
        {33, "Template minimum load trip selection does not match :", "cbMinLoad_Sel", Rule::Tick,
         "Enabled "},
        {34, "Template minimum load soure selection does not match :", "rgUC_PF_Select", Rule::Radio,
         "Power   "},
    };
    // The width comes from the word itself: "Connected   " reads 12 columns and "BWR" reads 3.
    // Changing a word's padding therefore changes both what is read and what No overwrites.
    for (const Feature& f : kFeatures) {
        const QString word = s_(f.word);
        add(lineRow(P, s_(f.text), f.line, 71, int(word.size()), s_(f.editor), f.rule, {word}));
    }
    for (int n = 1; n <= 4; ++n)
        add(lineRow(P, QStringLiteral("Template RTD %1 trip selection does not match :").arg(n), 34 + n, 71,
                    8, QStringLiteral("cbRTD%1_Sel").arg(n), Rule::Tick, {s_("Enabled ")}));
    for (int n = 1; n <= 2; ++n)
        add(lineRow(P, QStringLiteral("Template analog input %1 trip selection does not match :").arg(n),
                    38 + n, 71, 8, QStringLiteral("cbAnaIn%1_sel").arg(n), Rule::Tick, {s_("Enabled ")}));
    for (int n = 1; n <= 2; ++n)
        add(lineRow(P, QStringLiteral("Template analog output %1 trip selection does not match :").arg(n),
                    40 + n, 71, 8, QStringLiteral("cbAnaOut%1_sel").arg(n), Rule::Tick, {s_("Enabled ")}));
    return t;
}

// Builds the rows of the logic page: truth tables and function inputs, timers, counters, latches,
// the pulse generator, start and stop times, and the relays' logic inputs. The text pages set
// their values on every second line, hence the steps of 2.
std::vector<Row> buildLogic() {
    std::vector<Row> t;
    const Group L = Logic;
    auto add = [&](const QString& text, int line, int col, int width, const QString& editor, Rule rule) {
        t.push_back(lineRow(L, text, line, col, width, editor, rule));
    };
    // A mask row stands for a column of eight cells, so it is compared through maskOf and not as
    // one piece. The mask number r.mask selects the column: function 1 at column 11, function 2 at
    // 14, up to function 6 at 26.
    for (int k = 1; k <= 6; ++k) {
        Row r = lineRow(L, QStringLiteral("Template logic function %1 mask value does not match :").arg(k),
                        52, 11 + 3 * (k - 1), 2, QStringLiteral("ebLF%1_Table").arg(k), Rule::Mask);
        r.mask = k;
        t.push_back(r);
    }
    for (int k = 1; k <= 6; ++k) {
        const char* const abc[3] = {"A", "B", "C"};
        const int cols[3] = {37, 54, 71};
        for (int i = 0; i < 3; ++i)
            add(QStringLiteral("Template logic function %1 input %2 selection does not match :")
                    .arg(k)
                    .arg(s_(abc[i])),
                52 + 2 * (k - 1), cols[i], 16, QStringLiteral("cbLF%1_Input%2").arg(k).arg(s_(abc[i])),
                Rule::Item);
    }
    // Both timers have the same layout, B two lines below A. The time limit is trimmed before it
    // is read because the 20 columns are wider than the number.
    for (const char* x : {"A", "B"}) {
        const int line = *x == 'A' ? 75 : 77;
        const QString X = s_(x);
        add(QStringLiteral("Template timer %1 start input selection does not match :").arg(X), line, 12, 20,
            QStringLiteral("cbTmr%1_Start").arg(X), Rule::Item);
        add(QStringLiteral("Template timer %1 reset input selection does not match :").arg(X), line, 33, 20,
            QStringLiteral("cbTmr%1_Reset").arg(X), Rule::Item);
        add(QStringLiteral("Template timer %1 time limit value does not match :").arg(X), line, 54, 20,
            QStringLiteral("seTmr%1_TimeLim").arg(X), Rule::TrimmedNumber);
    }
    // Same layout for both counters; the limit is the one field with 7 columns, the three inputs
    // have 20 each.
    for (const char* x : {"A", "B"}) {
        const int line = *x == 'A' ? 86 : 88;
        const QString X = s_(x);
        add(QStringLiteral("Template counter %1 count up input selection does not match :").arg(X), line, 12,
            20, QStringLiteral("cbCntr%1_InputUp").arg(X), Rule::Item);
        add(QStringLiteral("Template counter %1 count down input selection does not match :").arg(X), line,
            33, 20, QStringLiteral("cbCntr%1_InputDn").arg(X), Rule::Item);
        add(QStringLiteral("Template counter %1 reset count input selection does not match :").arg(X), line,
            54, 20, QStringLiteral("cbCntr%1_Reset").arg(X), Rule::Item);
        add(QStringLiteral("Template counter %1 count limit value does not match :").arg(X), line, 75, 7,
            QStringLiteral("seCntr%1_CntLimit").arg(X), Rule::TrimmedNumber);
    }
    for (const char* x : {"A", "B"}) {
        const int line = *x == 'A' ? 97 : 99;
        const QString X = s_(x);
        add(QStringLiteral("Template latch %1 set input selection does not match :").arg(X), line, 12, 20,
            QStringLiteral("cbLatch%1_SetInput").arg(X), Rule::Item);
        add(QStringLiteral("Template latch %1 reset input selection does not match :").arg(X), line, 33, 20,
            QStringLiteral("cbLatch%1_ResetInput").arg(X), Rule::Item);
    }
    add(s_("Template pulse generator control input does not match :"), 108, 3, 20, s_("cbPG_Cntrl"),
        Rule::Item);
    add(s_("Template pulse generator period value does not match :"), 108, 24, 14, s_("sePG_Period"),
        Rule::TrimmedNumber);
    add(s_("Template pulse generator duty cycle value does not match :"), 108, 39, 14, s_("sePG_DutyCycle"),
        Rule::TrimmedNumber);
    {
        // Needs two editors, hours first and minutes second, in the order in which apply reads
        // them: "07h30" gives 7 and 30.
        Row start = lineRow(L, s_("Template logic start stop time start value does not match :"), 115, 18, 5,
                            s_("seRTC_StartHr"), Rule::Time);
        start.editors << s_("seRTC_StartMin");
        t.push_back(start);
        Row stop = lineRow(L, s_("Template logic start stop time stop value does not match :"), 117, 18, 5,
                           s_("seRTC_StopHr"), Rule::Time);
        stop.editors << s_("seRTC_StopMin");
        t.push_back(stop);
    }
    add(s_("Template external reset input selection does not match :"), 123, 19, 20, s_("cbExtReset"),
        Rule::Item);
    add(s_("Template ESTOP input selection does not match :"), 124, 19, 20, s_("cbE_Stop_Input"), Rule::Item);
    add(s_("Template thermal capacity comparator value does not match :"), 125, 19, 3, s_("seTC_WarnLevel"),
        Rule::Number);
    for (int n = 1; n <= 8; ++n)
        add(QStringLiteral("Template relay %1 input selection value does not match :").arg(n),
            190 + 2 * (n - 1), 22, 20,
            n <= 4 ? QStringLiteral("cbRelay_%1_Input").arg(n) : QStringLiteral("cbExtRelay_%1_Input").arg(n),
            Rule::Item);
    return t;
}

// Builds the starter rows: the location selectors and feedback, the start, interlock and stop
// signals for each place of control, the timers, and the relays' starter inputs.
std::vector<Row> buildStarter() {
    std::vector<Row> t;
    const Group S = StarterLogic;
    auto add = [&](const QString& text, int line, int col, int width, const QString& editor, Rule rule) {
        t.push_back(lineRow(S, text, line, col, width, editor, rule));
    };
    add(s_("Template starter location selector MSB input selection does not match :"), 133, 14, 20,
        s_("cbControlSelectorMsb"), Rule::Item);
    add(s_("Template starter location selector LSB input selection does not match :"), 135, 14, 20,
        s_("cbControlSelectorLsb"), Rule::Item);
    add(s_("Template starter feedback signal input selection does not match :"), 137, 14, 20,
        s_("cbFeedback"), Rule::Item);
    // One line of the signal table with its three editors, for local, remote and auto control.
    struct Signal {
        int line;
        const char* name;
        const char* loc;
        const char* rem;
        const char* aut;
    };
    static const Signal kSignals[] = {
        {146, "fast forward", "cbLocStart_Ff", "cbRemStart_Ff", "cbAutoStart_Ff"},
        {148, "slow forward", "cbLocStart_Fs", "cbRemStart_Fs", "cbAutoStart_Fs"},
        {150, "fast reverse", "cbLocStart_Rf", "cbRemStart_Rf", "cbAutoStart_Rf"},
        {152, "slow reverse", "cbLocStart_Rs", "cbRemStart_Rs", "cbAutoStart_Rs"},
        {154, "interlock", "cbLocInterlock", "cbRemInterlock", "cbAutoInterlock"},
        {156, "stop", "cbLocStop", "cbRemStop", "cbAutoStop"},
    };
    // Each signal gives three rows on one line, at columns 15, 36 and 57. The arrays of places,
    // editors and columns are read with the same index and must keep the same order.
    for (const Signal& g : kSignals) {
        const char* const places[3] = {"local", "remote", "auto"};
        const char* const editors[3] = {g.loc, g.rem, g.aut};
        const int cols[3] = {15, 36, 57};
        for (int i = 0; i < 3; ++i)
            add(QStringLiteral("Template starter %1 %2 input selection does not match :")
                    .arg(s_(places[i]), s_(g.name)),
                g.line, cols[i], 20, s_(editors[i]), Rule::Item);
    }
    struct Timer {
        int line, width;
        const char* text;
        const char* editor;
    };
    // The widths differ per timer and have to match the digits in the text. The values are read
    // untrimmed, so "0150" in four columns gives 150, while a width one too large would take in
    // the next character and make Yes refuse the piece.
    static const Timer kTimers[] = {
        {165, 3, "Template starter pre-start warning timer value does not match :", "sePreWarnTime"},
        {167, 2, "Template starter execution time limit trip value does not match :", "seExecTime"},
        {169, 4, "Template starter feedback time limit trip value does not match :", "seFeedbackTime"},
        {171, 3, "Template starter backspin time limit value does not match :", "seBackSpinTime"},
        {173, 4, "Template starter DC brake time limit value does not match :", "seDC_BreakTime"},
        {175, 3, "Template starter restart time limit value does not match :", "seRestartTime"},
        {177, 2, "Template starter maximum time limt value does not match :", "seStarMaxTime"},
        {179, 4, "Template starter transistion time limit value does not match :", "seTransitionTime"},
        {181, 4,
         "Template starter unauthorized current trip time limit value does not match :", "seUnAuthCrntTime"},
    };
    for (const Timer& m : kTimers)
        add(s_(m.text), m.line, 27, m.width, s_(m.editor), Rule::Number);
    // The same eight lines as the relays' logic inputs, here from column 43. The question has the
    // same wording in both tables; the group and the editor tell them apart.
    for (int n = 1; n <= 8; ++n)
        add(QStringLiteral("Template relay %1 input selection value does not match :").arg(n),
            190 + 2 * (n - 1), 43, 20, QStringLiteral("cbRL%1_input").arg(n), Rule::Item);
    return t;
}

// Builds the rows of the extension modules. The sensor types have to stay ahead of the sensor
// levels, see below.
std::vector<Row> buildExtModules() {
    std::vector<Row> t;
    const Group E = ExtModules;
    auto add = [&](const QString& text, int line, int col, int width, const QString& editor, Rule rule,
                   QStringList texts = {}) {
        t.push_back(lineRow(E, text, line, col, width, editor, rule, texts));
    };
    for (int n = 8; n <= 11; ++n)
        add(QStringLiteral("Template field input %1 delay does not match :").arg(n), 213 + 2 * (n - 8), 15, 4,
            QStringLiteral("seDF_DelTime_%1").arg(n), Rule::Number);
    for (int n = 12; n <= 15; ++n)
        add(QStringLiteral("Template field input %1 delay does not match :").arg(n), 213 + 2 * (n - 12), 36,
            4, QStringLiteral("seDF_DelTime_%1").arg(n), Rule::Number);
    // These rows come before the RTD levels on purpose. A type taken from the template loads that
    // sensor's levels at once and records them as loaded, so the pass skips them when it reaches
    // them; with the levels first, the user would be asked about values that the type then
    // replaces.
    for (int n = 1; n <= 4; ++n)
        add(QStringLiteral("Template RTD %1 type selection does not match :").arg(n), 226, 25 + 15 * (n - 1),
            6, QStringLiteral("cbRTD%1_type").arg(n), Rule::ByText,
            {s_("PT1000"), s_("PTC   "), s_("NTC   ")});
    // One line of a level table. The kind ends the editor's name and the words go into the
    // question.
    struct Level {
        int line;
        const char* kind;
        const char* words;
    };
    static const Level kRtd[] = {{228, "Hi_TripLev", "high trip level"},
                                 {230, "Hi_WarnLev", "high warning level"},
                                 {232, "Lo_WarnLev", "low warning level"},
                                 {234, "Lo_TripLev", "low trip level"}};
    // The four sensors stand side by side, 15 columns apart from column 19, so sensor 3 is at
    // column 49. The editor names must begin with "seRTD" and the sensor number, as
    // loadSensorLevels picks the rows by that prefix.
    for (const Level& m : kRtd)
        for (int n = 1; n <= 4; ++n)
            add(QStringLiteral("Template RTD %1 %2 value does not match :").arg(n).arg(s_(m.words)), m.line,
                19 + 15 * (n - 1), 5, QStringLiteral("seRTD%1%2").arg(n).arg(s_(m.kind)),
                Rule::TrimmedNumber);
    static const Level kLoops[] = {{243, "Hi_TripLev", "high trip level"},
                                   {245, "Hi_WarnLev", "high warning level"},
                                   {247, "Lo_WarnLev", "low warning level"},
                                   {249, "Lo_TripLev", "low trip level"}};
    // The name parts, the words and the columns are three parallel arrays for the same four loops.
    const char* const who[4] = {"AnaIn1", "AnaIn2", "AnaOut1", "AnaOut2"};
    const char* const whoWords[4] = {"input 1", "input 2", "output 1", "output 2"};
    const int loopCols[4] = {19, 30, 41, 52};
    for (const Level& m : kLoops)
        for (int i = 0; i < 4; ++i)
            add(QStringLiteral("Template 4 to 20 mA %1 %2 value does not match :")
                    .arg(s_(whoWords[i]), s_(m.words)),
                m.line, loopCols[i], 3, QStringLiteral("se%1%2").arg(s_(who[i]), s_(m.kind)),
                Rule::TrimmedNumber);
    // One setting that exists for both analog outputs; the output number is put into the editor's
    // name.
    struct Output {
        int line, width;
        const char* words;
        const char* editor; // %1: output number
        Rule rule;
    };
    static const Output kOutputs[] = {
        {255, 20, "source selection", "CB_An%1_Source", Rule::Item},
        {257, 5, "high level out value", "SE_An%1_HighVal", Rule::TrimmedNumber},
        {259, 5, "low level out value", "SE_An%1_LowVal", Rule::TrimmedNumber},
        {261, 12, "type selection", "CB_An%1_Type", Rule::ByText},
        {263, 5, "rate of change time interval value", "SE_An%1_ROC_Tmr_Int", Rule::TrimmedNumber},
        {265, 5, "rate of change mA per interval value", "SE_An%1_ROC_mA_Per_TmrInt", Rule::TrimmedNumber},
    };
    // Output 1 is at column 23 and output 2 at column 46 of the same line. The type selection
    // alone is matched by fixed texts: "0 - 20mA    " selects item 1, "Bypass Curve" item 2 and
    // any other text item 0.
    for (const Output& m : kOutputs)
        for (int n = 1; n <= 2; ++n)
            add(QStringLiteral("Template 4 to 20 mA output %1 %2 does not match :").arg(n).arg(s_(m.words)),
                m.line, n == 1 ? 23 : 46, m.width, s_(m.editor).arg(n), m.rule,
                m.rule == Rule::ByText ? QStringList{s_("0 - 20mA    "), s_("Bypass Curve")} : QStringList{});
    return t;
}

// Per-protocol rows of the internal module, offsets from the heading line.
std::vector<Row> buildProtocol(int protocol) {
    std::vector<Row> t;
    auto add = [&](const QString& text, int off, int col, int width, QStringList editors, Rule rule) {
        t.push_back(makeRow(IntComms, text, Way::Section, {}, off, col, width, rule, editors));
        // The pointer lets the caller set a further field on the new row. It is valid just until
        // the next add, because a growing vector may move its rows.
        return &t.back();
    };
    const QString pre = QStringLiteral("Template internal ");
    // The numbers are the item indexes of cbCommsProtocol. The offsets count from the heading line
    // of each text, where offset 2 is the protocol's name, so the settings start at 3.
    switch (protocol) {
    case 1:
        add(pre + s_("Profibus-DP address value does not match :"), 3, 26, 3, {s_("seCommsAddr")},
            Rule::TrimmedNumber);
        add(pre + s_("Profibus-DP GSD selection does not match :"), 4, 26, 8, {s_("cbGSD_Support")},
            Rule::Gsd);
        break;
    case 2:
        add(pre + s_("Modbus-RTU address value does not match :"), 3, 26, 3, {s_("seCommsAddr")},
            Rule::TrimmedNumber);
        // Four columns can cut a longer rate: an item "19200" appears as "1920". The Baud rule
        // cuts the list's items the same way before it compares them. CANbus has seven columns for
        // its rate.
        add(pre + s_("Modbus-RTU baud rate selection does not match :"), 4, 26, 4, {s_("cbBaudRate")},
            Rule::Baud);
        add(pre + s_("Modbus-RTU time out value does not match :"), 5, 26, 3, {s_("seModTimeOut")},
            Rule::TrimmedNumber);
        break;
    case 3:
        add(pre + s_("CANbus address value does not match :"), 3, 26, 3, {s_("seCommsAddr")},
            Rule::TrimmedNumber);
        add(pre + s_("CANbus baud rate selection does not match :"), 4, 26, 7, {s_("cbBaudRate")},
            Rule::Baud);
        add(pre + s_("CANbus time out value does not match :"), 5, 26, 3, {s_("seModTimeOut")},
            Rule::TrimmedNumber);
        add(pre + s_("CANbus actual base address value does not match :"), 6, 26, 4, {s_("edActualAddr")},
            Rule::Text);
        add(pre + s_("CANbus command base address value does not match :"), 7, 26, 4, {s_("edCommandAddr")},
            Rule::Text);
        // Not asked about when both texts name the same protocol, but set along with the rest when
        // CANbus is taken over from the template.
        add(pre + s_("CANbus setting base address value does not match :"), 8, 26, 4, {s_("edSetAddr")},
            Rule::Text)
            ->loadOnly = true;
        add(pre + s_("CANbus RZ compatiable selection does not match :"), 9, 26, 3, {s_("cbRZComp")},
            Rule::RzTick);
        break;
    case 4:
    case 5: {
        const bool tcp = protocol == 4;
        const QString name = tcp ? s_("Modbus/TCP") : s_("PROFINET");
        // Editor names for the four groups of an address, in the order of the groups in the text.
        // The Modbus/TCP editors are numbered backwards, so the first group goes to "v4" and the
        // last to "v1"; the PROFINET editors run from "V1" to "V4".
        auto four = [&](const QString& stem) {
            QStringList c;
            for (int i = 0; i < 4; ++i)
                c << (tcp ? QStringLiteral("seIntCommsMBTCP_%1v%2").arg(stem).arg(4 - i)
                          : QStringLiteral("seIntCommsPROFINET_%1V%2").arg(stem).arg(i + 1));
            return c;
        };
        // Both protocols use offsets 3 to 6 here, which is why the bit rows can start at 7 for
        // either. Modbus/TCP has address, mask, gateway and time out; PROFINET has the device name
        // first and no time out.
        int off = 3;
        if (!tcp) {
            add(pre + s_("PROFINET device name value does not match :"), off++, 35, 24,
                {s_("edIntCommsPROFINET_DeviceName")}, Rule::DeviceName)
                ->tick = s_("cbIntCommsPROFINET_SetDeviceName");
        }
        add(pre + name + s_(" IP address value does not match :"), off++, 35, 15,
            four(tcp ? s_("IP") : s_("IP_Addr")), Rule::Ip4)
            ->tick = tcp ? QString() : s_("cbIntCommsPROFINET_SetIPAddr");
        add(pre + name + s_(" IP mask value does not match :"), off++, 35, 15,
            four(tcp ? s_("Mask") : s_("SubnetMask")), Rule::Ip4);
        add(pre + name + s_(" gateway address value does not match :"), off++, 35, 15,
            four(tcp ? s_("GW") : s_("Gateway")), Rule::Ip4);
        if (tcp)
            add(pre + s_("Mocbus/TCP time out value does not match :"), off, 35, 3,
                {s_("seIntCommsMBTCP_TimeOut")}, Rule::TrimmedNumber);
        const QString bits = tcp ? s_("IntCommsModbusTCP_AssBits") : s_("IntCommsPROFINET_AssBits");
        const QString words = tcp ? s_("IntCommsModbusTCP_AssWords") : s_("IntCommsPROFINET_AssWords");
        // Word 0 takes offsets 7 to 22 and word 1 takes 23 to 38. Word 1 bit 3 is at 7 + 16 + 3 =
        // 26 and belongs to grid row 4, column 2; row 0 and column 0 of the grid are not written.
        for (int w = 0; w <= 1; ++w)
            for (int b = 0; b <= 15; ++b) {
                Row* r = add(pre + name + s_(" configuriable bit selection does not match :"), 7 + 16 * w + b,
                             35, 30, {bits}, Rule::Cell);
                r->extra = QStringLiteral("Word %1 Bit %2").arg(w).arg(b);
                r->gridRow = b + 1;
                r->gridCol = w + 1;
            }
        // Twenty word selections at offsets 39 to 58, right after the bits. The grid row is n
        // itself, without the step of one used for the bits, while the question counts the words
        // from 1.
        for (int n = 0; n <= 19; ++n) {
            Row* r = add(pre + name + s_(" configuriable word selection does not match :"), 39 + n, 35, 30,
                         {words}, Rule::Cell);
            r->extra = QStringLiteral("Word %1").arg(n + 1);
            r->gridRow = n;
            r->gridCol = 1;
        }
        break;
    }
    // No module, or a protocol without rows: the table stays empty and just the type is compared.
    default:
        break;
    }
    return t;
}

// Rows of the four fixed groups, built on first use and then shared, so callers must not change
// them. The group indexes the array directly: the builders must stand in the order of the
// enumeration, and the communication group, which has no entry, must not be asked for.
const std::vector<Row>& groupRows(Group g) {
    static const std::vector<Row> t[4] = {buildProtection(), buildLogic(), buildStarter(), buildExtModules()};
    return t[g];
}

// Rows for an item index of cbCommsProtocol. An index outside 0 to 5, including -1 for no
// selection, gives the empty table 0 instead of reading past the array.
const std::vector<Row>& protocolRows(int protocol) {
    static const std::vector<Row> t[6] = {buildProtocol(0), buildProtocol(1), buildProtocol(2),
                                          buildProtocol(3), buildProtocol(4), buildProtocol(5)};
    return t[protocol >= 0 && protocol <= 5 ? protocol : 0];
}

// Padded to 64 columns because the whole line is compared, its length included. A line that merely
// contains these words is not taken for the heading.
const QString kHeading = QStringLiteral(" Communication Module Settings").leftJustified(64, QLatin1Char(' '));
// The protocol's name stands two lines below the heading.
constexpr int kTypeOffset = 2;
constexpr int kSerialLine = 3, kSerialCol = 54, kSerialWidth = 8, kRevisionCol = 84, kRevisionWidth = 6;
// A second place in the text that carries the CT model; copyRelay keeps it in step with the
// labelled one.
constexpr int kModelLine = 5, kModelCol = 46;
// First of the eight truth-table rows, which lie on every second line from 52 to 66. A text needs
// more than 66 lines before the table may be read or written.
constexpr int kMaskFirstLine = 52;

// ---- helpers --------------------------------------------------------------------------

bool asciiDigit(QChar ch) {
    // Accepts ASCII digits alone, whereas QChar::isDigit also takes the digits of other scripts.
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// A decimal integer, an optional "-" in front, nothing else.
bool parseInt(const QString& s, int* value) {
    const int start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    // At most nine digits, so the largest value, 999999999, fits an int and the conversion below
    // cannot overflow. An empty text or a lone "-" is refused here too.
    if (s.size() <= start || s.size() - start > 9) return false;
    for (int i = start; i < s.size(); ++i)
        if (!asciiDigit(s[i])) return false;
    *value = s.toInt();
    // The value is written on success only; the callers' defaults survive a failed read.
    return true;
}

// Overwrites exactly the given columns, counted from 1. A short line is first filled with blanks,
// and the piece is padded or cut to the width, so whatever stands to the right keeps its column.
// For column 26 and width 3 the line is brought to at least 28 characters and indexes 25 to 27 are
// replaced.
void putPiece(QString& line, int col, int width, const QString& piece) {
    if (line.size() < col - 1 + width) line = line.leftJustified(col - 1 + width, QLatin1Char(' '));
    line.replace(col - 1, width, piece.leftJustified(width, QLatin1Char(' '), true));
}

// The truth-table mask of function k: rows whose cell holds a number above 0.
int maskOf(const QStringList& text, int k) {
    int mask = 0;
    for (int r = 0; r < 8; ++r) {
        int v = 0;
        // Row r gives bit r: a 1 in rows 0 and 3 yields 1 + 8 = 9. A blank or unreadable cell, or
        // a line too short to reach it, counts as 0. The lines are indexed without a check, so the
        // caller makes sure the table is there.
        const QString cell = text[kMaskFirstLine + 2 * r].mid(11 + 3 * (k - 1) - 1, 2).trimmed();
        if (parseInt(cell, &v) && v > 0) mask |= 1 << r;
    }
    return mask;
}

// Index of the first heading line, ignoring case, or -1. Each text is searched by itself because
// the module's section may start on a different line in each.
int headingLine(const QStringList& text) {
    for (int i = 0; i < text.size(); ++i)
        if (text[i].size() == kHeading.size() && text[i].compare(kHeading, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Where a label piece starts: its line and the index after the label and its blank.
bool findLabel(const QStringList& text, const QString& label, int* line, int* start) {
    // Takes the first line that contains the label anywhere, so a label must not occur earlier in
    // another place. The outputs are left untouched when it is not found.
    for (int i = 0; i < text.size(); ++i) {
        const qsizetype at = text[i].indexOf(label);
        if (at >= 0) {
            *line = i;
            *start = int(at + label.size() + 1);
            return true;
        }
    }
    return false;
}

// Turns the question's text into a subject for the log, such as "Template MLC 1 value". The 17
// characters cut off are the length of the ending " does not match :", so the two must change
// together.
QString subjectOf(const Row& r) {
    QString s = r.text;
    if (s.endsWith(QLatin1String(" does not match :"))) s.chop(17);
    return r.extra.isEmpty() ? s : s + QStringLiteral(" (") + r.extra + QStringLiteral(")");
}

// One pass of the comparison over the two texts.
class Pass {
  public:
    // Keeps references only: the context and the lists have to outlive the pass, which is made for
    // a single run. T is the template and changes under No; C is the relay's text and stays as it
    // is.
    Pass(const CompareContext& cx, QStringList& T, const QStringList& C, Outcomes& out)
        : cx(cx), T(T), C(C), out(out) {}

    // The order matters in two places. The fixed groups run by table, where rows recorded in
    // loaded are skipped since their editors already hold the template's values. The communication
    // module follows, as its rows depend on headings and on the chosen protocol. The zeros stand
    // for heading lines, which these rows do not use.
    CompareResult run() {
        for (Group g : {Protection, Logic, StarterLogic, ExtModules})
            for (const Row& r : groupRows(g))
                if (!loaded.contains(r.editors.first())) compareRow(r, 0, 0);
        compareComms();
        compareHeader(s_("Template serial number does not match :"), kSerialCol, kSerialWidth);
        compareHeader(s_("Template revision does not match :"), kRevisionCol, kRevisionWidth);
        return res;
    }

  private:
    void log(const QString& line) const {
        if (cx.log) cx.log(line);
    }
    // Reports why a template value was not taken. It changes nothing itself; the callers see false
    // from apply and mark the group as left as is.
    void refuse(const Row& r, const QString& piece, const QString& reason) {
        log(subjectOf(r) + QStringLiteral(" \"") + piece + QStringLiteral("\" not applied (") + reason +
            QStringLiteral("); left as is."));
    }

    // Puts both pieces into one question and returns the button. The lines are joined with a
    // carriage return. An extra line, such as "Word 1 Bit 3", tells apart rows that share the same
    // mismatch text.
    int ask(const Row& r, const QString& t, const QString& c) {
        QStringList parts{r.text};
        if (!r.extra.isEmpty()) parts << r.extra;
        parts << QStringLiteral("- Template value = ") + t << QStringLiteral("- Vorquel value = ") + c
              << QString() << QStringLiteral("Yes = Update relay value")
              << QStringLiteral("No = Update template value") << QStringLiteral("Cancel = Leave both as is");
        return cx.dialogs->message(ctl::MsgKind::Confirmation, parts.join(QLatin1Char('\r')),
                                   ctl::Yes | ctl::No | ctl::Cancel, kCompareCaption);
    }

    // ---- one row ----

    // hT, hC: heading lines of the texts for section rows.
    void compareRow(const Row& r, int hT, int hC) {
        GroupOutcome& o = out[r.group];
        QString t, c;
        int lineT = 0; // where No writes
        if (r.rule == Rule::Mask) {
            if (T.size() <= kMaskFirstLine + 14 || C.size() <= kMaskFirstLine + 14) {
                log(subjectOf(r) + QStringLiteral(" not compared: truth table missing from the ") +
                    (T.size() <= kMaskFirstLine + 14 ? QStringLiteral("template.")
                                                     : QStringLiteral("relay's settings.")));
                return;
            }
            // Comparing masks instead of characters makes cells equal that are merely written
            // differently, such as "1 " and " 1". The question then shows the masks as decimal
            // numbers.
            const int mt = maskOf(T, r.mask), mc = maskOf(C, r.mask);
            if (mt == mc) return;
            t = QString::number(mt);
            c = QString::number(mc);
        } else if (!pieces(r, hT, hC, &t, &c, &lineT)) {
            return;
        }
        // The pieces are compared as they stand, blanks included, so the same number aligned
        // differently counts as a difference.
        if (t == c) return;
        switch (ask(r, t, c)) {
        case ctl::Yes:
            // The full line is passed along because the Ip4 rule reads its groups from it. T.value
            // gives an empty string when a label row's nominal line lies beyond the template,
            // where indexing would fail.
            if (apply(r, t, T.value(r.way == Way::Section ? hT + r.line : r.line))) {
                res.relayChanged[r.group] = true;
                o.relayUpdated = true;
                // The trip selections of the RTDs also begin with "cbRTD", hence the test of the
                // ending. The sensor number is the character at index 5, the 1 in "cbRTD1_type".
                if (r.editors.first().startsWith(QLatin1String("cbRTD")) &&
                    r.editors.first().endsWith(QLatin1String("_type")))
                    loadSensorLevels(r.editors.first().mid(5, 1).toInt());
            } else {
                o.leftAsIs = true;
            }
            break;
        case ctl::No:
            // A label may have been found on another line while the line No writes to does not
            // exist. Rows with a fixed line or section need no such test, as pieces has already
            // checked them.
            if (r.way == Way::Label && lineT >= T.size()) {
                log(subjectOf(r) +
                    QStringLiteral(" not copied: line %1 missing from the template.").arg(lineT + 1));
                o.leftAsIs = true;
                break;
            }
            copyRelay(r, c, lineT);
            res.templateChanged = true;
            o.templateUpdated = true;
            break;
        // Cancel, and any other result than Yes or No, leaves both sides alone.
        default:
            o.leftAsIs = true;
            break;
        }
    }

    // Fetches both pieces and the line No would write to. Returns false, with a line in the log,
    // when either text lacks the place; the setting is then neither asked about nor marked as left
    // as is.
    bool pieces(const Row& r, int hT, int hC, QString* t, QString* c, int* lineT) {
        if (r.way == Way::Label) {
            int lt = 0, st = 0, lc = 0, sc = 0;
            const bool inT = findLabel(T, r.label, &lt, &st);
            const bool inC = findLabel(C, r.label, &lc, &sc);
            if (!inT || !inC) {
                log(subjectOf(r) + QStringLiteral(" not compared: \"") + r.label +
                    QStringLiteral("\" missing from the ") +
                    (!inT ? QStringLiteral("template.") : QStringLiteral("relay's settings.")));
                return false;
            }
            *t = T[lt].mid(st, r.width);
            *c = C[lc].mid(sc, r.width);
            *lineT = r.line;
            return true;
        }
        const int at = r.way == Way::Section ? hT + r.line : r.line;
        const int ac = r.way == Way::Section ? hC + r.line : r.line;
        // The log counts lines from 1, therefore the + 1. When both lines are missing, the
        // template is the one named.
        if (at >= T.size() || ac >= C.size()) {
            log(subjectOf(r) +
                QStringLiteral(" not compared: line %1 missing from the ")
                    .arg((at >= T.size() ? at : ac) + 1) +
                (at >= T.size() ? QStringLiteral("template.") : QStringLiteral("relay's settings.")));
            return false;
        }
        *t = T[at].mid(r.col - 1, r.width);
        *c = C[ac].mid(r.col - 1, r.width);
        *lineT = at;
        return true;
    }

    // Carries out No for one row. For a mask the eight cells themselves are copied, not the number
    // shown in the question, so the template keeps the relay's way of writing them.
    void copyRelay(const Row& r, const QString& c, int lineT) {
        if (r.rule == Rule::Mask) {
            const int col = 11 + 3 * (r.mask - 1);
            for (int row = 0; row < 8; ++row) {
                const int l = kMaskFirstLine + 2 * row;
                putPiece(T[l], col, 2, C[l].mid(col - 1, 2));
            }
            return;
        }
        // Label rows are written at column 26 of their nominal line, not where the label was
        // found.
        putPiece(T[lineT], r.way == Way::Label ? 26 : r.col, r.width, c);
        // The model is also shown in a second place, and updating one alone would leave the
        // template contradicting itself. A template too short for that line simply goes without
        // it.
        if (r.editors.first() == QLatin1String("cbRelMod") && T.size() > kModelLine)
            putPiece(T[kModelLine], kModelCol, r.width, c);
    }

    // ---- Yes: the editors take the template's piece ----

    // Each rule first works out every value, then sets the editors, so a
    // value that does not fit leaves all of a row's editors alone.
    bool apply(const Row& r, const QString& t, const QString& line) {
        const ctl::Controls& k = *cx.controls;
        // Two parallel lists: entry i of sets acts on object i of touched. The helpers below
        // append to both together and append nothing when they refuse, which is what makes a row
        // with several editors take all of its values or none.
        QList<std::function<void()>> sets;
        QList<QObject*> touched;
        auto spinValue = [&](const QString& name, const QString& text, bool trimmed) {
            ctl::SpinEdit* s = k.spin(name);
            int v = 0;
            const QString n = trimmed ? text.trimmed() : text;
            if (!parseInt(n, &v)) {
                refuse(r, t, QStringLiteral("not a number"));
                return false;
            }
            // The range counts only when the minimum lies below the maximum; an editor with equal
            // limits takes any number. Refusing here keeps a value from being silently altered to
            // fit.
            if (s->minValue() < s->maxValue() && (v < s->minValue() || v > s->maxValue())) {
                refuse(r, t, QStringLiteral("outside %1 to %2").arg(s->minValue()).arg(s->maxValue()));
                return false;
            }
            sets << [s, v] { s->setValue(v); };
            touched << s;
            return true;
        };
        auto comboIndex = [&](const QString& name, int index) {
            ctl::ComboList* b = k.combo(name);
            // Also catches the -1 that the searches below return for no match, so they need no
            // check of their own. A list shorter than the table of texts is refused in the same
            // way.
            if (index < 0 || index >= b->count()) {
                refuse(r, t, QStringLiteral("not in the list"));
                return false;
            }
            sets << [b, index] { b->setItemIndexQuiet(index); };
            touched << b;
            return true;
        };
        // "VQ 100" is at index 3 and gives item 4; a text not in the table gives item 0.
        auto byText = [&](const QString& name, const QStringList& texts) {
            const qsizetype i = texts.indexOf(t);
            return comboIndex(name, i < 0 ? 0 : int(i) + 1);
        };
        // Trims the items and ignores case but takes the text as given, so trimming that is up to
        // the caller. The first match wins when two items are alike.
        auto matchItem = [&](const QString& name, const QString& text) {
            const QStringList items = k.combo(name)->items();
            for (int i = 0; i < items.size(); ++i)
                if (items[i].trimmed().compare(text, Qt::CaseInsensitive) == 0) return i;
            return -1;
        };
        // Returns nothing because a tick cannot be refused.
        auto tick = [&](const QString& name, bool on) {
            ctl::TriCheck* b = k.check(name);
            sets << [b, on] { b->setChecked(on); };
            touched << b;
        };
        auto text = [&](const QString& name, const QString& value) {
            // The length is checked first, as a QLineEdit would cut a longer text without a word.
            // The named object must be a SpinEdit, a Memo or a QLineEdit, since the last cast is
            // used without a test.
            QObject* o = k.object(name);
            auto* e = qobject_cast<QLineEdit*>(o);
            if (e && value.size() > e->maxLength()) {
                refuse(r, t, QStringLiteral("too long"));
                return false;
            }
            sets << [o, value] {
                if (auto* s = qobject_cast<ctl::SpinEdit*>(o))
                    s->setRawText(value);
                else if (auto* m = qobject_cast<ctl::Memo*>(o))
                    m->setText(value);
                else
                    qobject_cast<QLineEdit*>(o)->setText(value);
            };
            touched << o;
            return true;
        };

        const QString& e0 = r.editors.first();
        bool ok = true;
        switch (r.rule) {
        case Rule::Number:
        case Rule::TrimmedNumber:
            ok = spinValue(e0, t, r.rule == Rule::TrimmedNumber);
            break;
        case Rule::ByText:
            ok = byText(e0, r.texts);
            break;
        case Rule::ElType:
            ok = comboIndex(e0, t == QLatin1String("INST") ? 0 : 1);
            break;
        case Rule::Tick:
            // Equality includes the padding of the word, and any other piece clears the box.
            tick(e0, t == r.texts.first());
            break;
        case Rule::Radio: {
            auto* g = k.get<ctl::RadioGroup>(e0);
            const int index = t == r.texts.first() ? 1 : 0;
            sets << [g, index] { g->setItemIndexQuiet(index); };
            touched << g;
            break;
        }
        case Rule::Item:
            ok = comboIndex(e0, matchItem(e0, t.trimmed()));
            break;
        case Rule::Gsd: {
            // With a whole protocol the piece is compared untrimmed, otherwise trimmed. No match
            // falls back to item 0 in place of a refusal.
            const int i = matchItem(e0, r.loadOnly ? t : t.trimmed());
            ok = comboIndex(e0, i < 0 ? 0 : i);
            break;
        }
        case Rule::CtRatio: {
            const qsizetype colon = t.indexOf(QLatin1Char(':'));
            if (colon < 0) {
                refuse(r, t, QStringLiteral("no \":\""));
                return false;
            }
            // For "100:5 " the colon is at index 3: the left part is 100 and the next character 5.
            // If either half does not fit, neither editor is set.
            ok = spinValue(r.editors[0], t.left(colon), false) &&
                 spinValue(r.editors[1], t.mid(colon + 1, 1), false);
            break;
        }
        case Rule::Voltage:
            // The revision decides which of the two voltage lists is in use. The long one is
            // matched by the padded texts with item 0 as fallback; the short one by its own
            // trimmed items, where a voltage it lacks is refused.
            if (rlink::gateStrict(cx.revision, QStringLiteral("Rev 5c")))
                ok = byText(e0, r.texts);
            else
                ok = comboIndex(QStringLiteral("cbVSelector"),
                                matchItemExact(k.combo(QStringLiteral("cbVSelector"))->items(), t));
            break;
        case Rule::Mask:
            // Here t is the mask in decimal, such as "9", as made by compareRow, not a piece of
            // the text.
            ok = text(e0, t);
            break;
        case Rule::Time:
            // Index 2, the separator between hours and minutes, is skipped and not checked.
            ok = spinValue(r.editors[0], t.left(2), false) && spinValue(r.editors[1], t.mid(3, 2), false);
            break;
        case Rule::Baud: {
            const QStringList items = k.combo(e0)->items();
            int index = -1;
            // Stops at the first item that looks the same once it is cut or padded to the piece's
            // width. The index stays -1 without a match, and comboIndex then refuses it.
            for (int i = 0; i < items.size() && index < 0; ++i)
                if (items[i].leftJustified(r.width, QLatin1Char(' '), true) == t) index = i;
            ok = comboIndex(e0, index);
            break;
        }
        case Rule::Text:
            ok = text(e0, t);
            break;
        case Rule::RzTick:
            tick(e0, t.startsWith(QLatin1Char('Y')));
            break;
        case Rule::Ip4:
            for (int g = 0; g < 4 && ok; ++g)
                ok = spinValue(r.editors[g], line.mid(34 + 4 * g, 3), false);
            // Just the PROFINET address names a box to tick; its mask and gateway and the
            // Modbus/TCP rows leave r.tick empty.
            if (ok && !r.tick.isEmpty()) tick(r.tick, true);
            break;
        case Rule::DeviceName:
            ok = text(e0, t.trimmed());
            if (ok) tick(r.tick, true);
            break;
        case Rule::Cell: {
            QTableWidget* grid = k.grid(e0);
            // Bits and words choose from different lists, and the index to store is the position
            // in the list that belongs to the grid.
            const QStringList& list = config::fieldbus::isBitGrid(grid) ? config::fieldbus::bitList()
                                                                        : config::fieldbus::wordList();
            const int index = matchItemExact(list, t);
            if (index < 0) {
                refuse(r, t, QStringLiteral("not in the list"));
                return false;
            }
            const int row = r.gridRow, col = r.gridCol;
            sets << [grid, row, col, index] { config::fieldbus::setCellIndex(grid, row, col, index); };
            touched << grid;
            break;
        }
        }
        if (!ok) return false;
        // Each object's signals are held back while it is set, so no handler runs when only part
        // of the row's editors hold their new values.
        for (int i = 0; i < sets.size(); ++i) {
            const QSignalBlocker block(touched[i]);
            sets[i]();
        }
        // Stands in for the signals held back above. It runs after the last editor is set, so the
        // rule sees the row complete, once for each touched object.
        if (cx.changeRule)
            for (QObject* o : touched)
                cx.changeRule(o);
        return true;
    }

    // Unlike matchItem this trims both sides and respects case.
    static int matchItemExact(const QStringList& items, const QString& piece) {
        const QString want = piece.trimmed();
        for (int i = 0; i < items.size(); ++i)
            if (items[i].trimmed() == want) return i;
        return -1;
    }

    // A sensor type taken from the template: the page's type rule sets the
    // levels' ranges and units, then the sensor's levels come from the
    // template without questions, as levels of another sensor type mean
    // nothing (the same as a protocol taken from the template).
    void loadSensorLevels(int sensor) {
        // Has to run before the loop: apply checks each level against the editor's range, and the
        // ranges of the previous sensor type could refuse levels that are right for the new one.
        if (cx.rtdTypeChange) cx.rtdTypeChange(sensor);
        for (const Row& r : groupRows(ExtModules)) {
            const QString& name = r.editors.first();
            if (!name.startsWith(QStringLiteral("seRTD%1").arg(sensor))) continue;
            // Recorded even if the level is refused below, so the user is not asked about it later
            // in the pass. A line missing from the template reads as empty, is refused as no
            // number and marks the group as left as is.
            loaded.insert(name);
            if (!apply(r, T.value(r.line).mid(r.col - 1, r.width), T.value(r.line)))
                out[ExtModules].leftAsIs = true;
        }
    }

    // ---- the internal communication module ----

    static int protocolIndex(const QString& piece) {
        // The piece must match a text in all 20 columns. Unknown protocols give 0, the same as no
        // module.
        const qsizetype i = kProtocolTexts.indexOf(piece);
        if (i >= 0) return int(i) + 1;
        // Older firmware lists the module as "Profibus".
        return piece == QStringLiteral("Profibus").leftJustified(20, QLatin1Char(' ')) ? 1 : 0;
    }

    // Settles the protocol first and compares the single settings only if both texts name the same
    // one; every answer to a type mismatch ends the comparison of this group.
    void compareComms() {
        GroupOutcome& o = out[IntComms];
        const int hT = headingLine(T), hC = headingLine(C);
        if (hT < 0 || hC < 0) {
            log(QStringLiteral("Communication settings not compared: heading missing from the ") +
                (hT < 0 ? QStringLiteral("template.") : QStringLiteral("relay's settings.")));
            return;
        }
        // Built here and not in a table, since a different type leads to other actions than apply
        // and copyRelay offer.
        const Row type = makeRow(
            IntComms, s_("Template internal communication type selection does not match :"), Way::Section, {},
            kTypeOffset, 26, 20, Rule::ByText, {s_("cbCommsProtocol")}, kProtocolTexts);
        QString t, c;
        int lineT = 0;
        if (!pieces(type, hT, hC, &t, &c, &lineT)) return;
        if (t != c) {
            switch (ask(type, t, c)) {
            case ctl::Yes:
                loadProtocol(type, t, hT);
                return;
            case ctl::No:
                cx.dialogs->message(
                    ctl::MsgKind::Warning,
                    QStringLiteral("Due to the complexity of the communication module settings, recreate the "
                                   "template of the Vorquel with the correct communication settings."),
                    ctl::Ok, kCompareCaption);
                // The template's lines belong to another protocol: comparing
                // them setting by setting would corrupt the template or the relay.
                o.templateUpdated = true;
                return;
            default:
                o.leftAsIs = true;
                return;
            }
        }
        // The rows are chosen by the item selected in the editor, not by the name read from the
        // text.
        const int protocol = cx.controls->combo(QStringLiteral("cbCommsProtocol"))->itemIndex();
        for (const Row& r : protocolRows(protocol))
            if (!r.loadOnly) compareRow(r, hT, hC);
    }

    // Yes on the type: the template's protocol and all of its settings.
    void loadProtocol(const Row& type, const QString& t, int hT) {
        GroupOutcome& o = out[IntComms];
        // Counts from 0 as the list does. An unknown name gives item 0, and a protocol beyond the
        // end of the relay's list is refused before anything has changed.
        const int protocol = protocolIndex(t);
        ctl::ComboList* list = cx.controls->combo(QStringLiteral("cbCommsProtocol"));
        if (protocol >= list->count()) {
            refuse(type, t, QStringLiteral("not in the relay's list"));
            o.leftAsIs = true;
            return;
        }
        {
            // The block ends before the callback below, which is called by hand so that the change
            // of protocol is handled once and at a known moment.
            const QSignalBlocker block(list);
            list->setItemIndexQuiet(protocol);
        }
        // Called before the settings are loaded, so whatever it does to the editors cannot
        // overwrite the template's values set afterwards.
        if (cx.commsProtocolChange) cx.commsProtocolChange();
        for (const Row& r : protocolRows(protocol)) {
            // A template that breaks off early still gives what it has: each missing line is
            // logged and skipped, and the group is marked as left as is.
            const int at = hT + r.line;
            if (at >= T.size()) {
                log(subjectOf(r) +
                    QStringLiteral(" not loaded: line %1 missing from the template.").arg(at + 1));
                o.leftAsIs = true;
                continue;
            }
            // A copy, because the tables are shared between runs and must not be altered.
            Row load = r;
            load.loadOnly = true; // the GSD item is taken as it stands
            if (!apply(load, T[at].mid(r.col - 1, r.width), T[at])) o.leftAsIs = true;
        }
        // Set even when single settings were refused, because the protocol itself has changed.
        // Such a group is then both updated and left as is.
        res.relayChanged[IntComms] = true;
        o.relayUpdated = true;
    }

    // ---- serial number and revision: only the template can change ----

    void compareHeader(const QString& text, int col, int width) {
        // Serial number and revision have no editor, so there is no Yes for the relay. The 17
        // characters cut off for the log are again the ending " does not match :".
        if (T.size() <= kSerialLine || C.size() <= kSerialLine) {
            log(text.left(text.size() - 17) + QStringLiteral(" not compared: line 4 missing."));
            return;
        }
        const QString t = T[kSerialLine].mid(col - 1, width), c = C[kSerialLine].mid(col - 1, width);
        if (t == c) return;
        const QString msg = QStringList{text,
                                        QStringLiteral("- Template value = ") + t,
                                        QStringLiteral("- Vorquel value = ") + c,
                                        QString(),
                                        QStringLiteral("Yes = Update template value"),
                                        QStringLiteral("No = Leave as is")}
                                .join(QLatin1Char('\r'));
        // Yes has the opposite sense here to the other questions: it writes the relay's value into
        // the template. Any other answer changes nothing, and no group outcome is touched.
        if (cx.dialogs->message(ctl::MsgKind::Confirmation, msg, ctl::Yes | ctl::No, kCompareCaption) ==
            ctl::Yes) {
            putPiece(T[kSerialLine], col, width, c);
            res.templateChanged = true;
        }
    }

    // The constructor's references; the result and the set of loaded editors below belong to this
    // one run.
    const CompareContext& cx;
    QStringList& T;
    const QStringList& C;
    Outcomes& out;
    CompareResult res;
    QSet<QString> loaded; // editors already set from the template
};

} // namespace

// Runs one complete comparison, with its questions, before it returns. The template text is edited
// in place, so a caller that needs the old text must copy it first. The context's controls and
// dialogs are used without a check and must be set, while the log and the three callbacks may be
// empty.
CompareResult compareSettings(const CompareContext& context, QStringList& templateText,
                              const QStringList& currentText, Outcomes& outcomes) {
    return Pass(context, templateText, currentText, outcomes).run();
}

// Makes the function to pass as the context's changeRule. It holds the shell by reference and must
// not be called after the shell is gone.
std::function<void(QObject*)> changeRuleOf(Shell& shell) {
    return [&shell](QObject* editor) {
        // The block's group is the outermost one: some blocks hold groups of
        // their own (a protocol's settings inside the module's group).
        QString block;
        // Walks from the editor itself up to the top and keeps overwriting block, so the last
        // match, the outermost, remains. Groups the shell's controls do not know by name are
        // passed over.
        for (QObject* o = editor; o; o = o->parent())
            if (auto* g = qobject_cast<ctl::CaptionGroup*>(o); g && shell.controls.has(g->objectName()))
                block = g->objectName();
        // An editor inside a known block marks that block as changed. One outside any block just
        // makes the settings unsaved, except while a file is being loaded or a status decoded,
        // when the editors change without the user having edited anything.
        if (!block.isEmpty())
            rlink::markChanged(shell, block);
        else if (!shell.st.LoadingSettingsFile && !shell.st.DecodingStatus)
            shell.st.SettingsSaved = false;
    };
}

} // namespace audit
