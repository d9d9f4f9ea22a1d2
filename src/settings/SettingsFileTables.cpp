/*
 * Describes a relay settings text file as data: what stands at which line and column, which
 * control it belongs to, and which default and message go with it. fixedLines() holds the frames,
 * headings and row starts, fields() the values on those lines, and the line number joins the two.
 * Lines count from 0 and columns from 1, so a column moved in one table has to move in the other
 * as well. The part that varies with the communication protocol comes from protocolFields() and
 * netLabels(). The big tables are built on first use and then handed out by reference.
 */
#include "settings/SettingsFileTables.h"

namespace settingsfile {

// The last argument lets leftJustified cut as well as pad, so the result is exactly width
// characters: a longer text loses its end rather than pushing later columns to the right.
QString padRight(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }

// The leading blank stands under the title's own leading blank, so the rule lies under the words:
// " Timers" has 7 characters and gives a blank and six signs. qMax holds the count at 0 for an
// empty title, which then yields just the blank.
QString underline(const QString& title) { return QStringLiteral(" ") + QString(qMax(0, int(title.size()) - 1), QLatin1Char('=')); }

namespace {

// length is the whole width including the leading blank, so 24 gives one blank and 23 dashes. It
// has to be at least 1.
QString dashes(int length) { return QStringLiteral(" ") + QString(length - 1, QLatin1Char('-')); }

// ---- rows of the settings and features lines (two-column) -----------------------

Field num(int line, const char* label, int digits, const char* unit, const char* control, int minLen, const char* name,
          const char* deflt, int defVal, After after = After::None, const char* afterMsg = nullptr) {
    // The labels are 25 characters long, so the value starts at column 26. minLen is the column of
    // the last digit, 26 + digits - 1: three digits give 28, four give 29, one gives 26. digits
    // goes in twice, as the width to read and as the width of the number.
    Field f{line, 26, digits, Form::Num, digits, label, unit, 0, "", control, Rule::Digits, minLen, name, deflt, defVal};
    // after and afterMsg are not among the fifteen values in the braces, so they are assigned
    // separately; the same holds for aux and lengthName further down.
    f.after = after;
    f.afterMsg = afterMsg;
    return f;
}

Field item(int line, const char* label, Form form, const char* control, const char* name, const char* deflt, int defVal,
           int cell = 0) {
    // The text is read over the 21 columns 26 to 46. minLen is a fixed 48 here, already inside the
    // right item's label, and does not follow from the item's own width as it does in num().
    return Field{line, 26, 21, form, 0, label, "", cell, "", control, Rule::Item, 48, name, deflt, defVal};
}

// Right item: label from column 46, one of two words from column 71. `words`
// is "first|second"; the default is the second word's state.
Field word(int line, const char* label, const char* words, const char* control, const char* name, bool radio = false) {
    // Takes what follows the bar: "Enabled|Disabled" gives "Disabled", so the message becomes "
    // changed to Disabled" and goes with defVal 0. The order inside a pair therefore decides the
    // default, and swapping the two words would swap it too.
    const QString second = QString::fromLatin1(words).section(QLatin1Char('|'), 1);
    // A Field stores bare char pointers. The characters of a QByteArray lie in a heap block that
    // goes along when the vector grows, so pointers handed out earlier stay valid. Entries must
    // not be altered or removed once a row points at them.
    static std::vector<QByteArray> suffixes; // keeps the texts alive for the rows
    suffixes.push_back(QStringLiteral(" changed to %1").arg(second).toLatin1());
    // The label's 25 characters start at column 46 and end at 70, which leaves 71 for the word.
    // The read width is 0 because the two words of a pair can differ in length and nothing follows
    // them on the line; minLen is the word's first column.
    Field f{line, kWordColumn, 0, radio ? Form::Radio : Form::Check, 0, label, "", 0, "", control, Rule::Word,
            kWordColumn, name, suffixes.back().constData(), 0};
    f.aux = words;
    return f;
}

// ---- rows of the drawn tables -----------------------------------------------------

// Item cell: `cell` wide, read over `readWidth` columns from `col`.
Field itemCell(int line, int col, int cell, int readWidth, int minLen, const char* control, const char* name,
               const char* label = "", const char* close = "|") {
    // Cells built here share one default, 0, reported as Zero. An item with another default text,
    // such as the RTD types, has to be built without this helper.
    return Field{line, col, readWidth, Form::Item, 0, label, "", cell, close, control, Rule::Item, minLen, name,
                 " changed to Zero", 0};
}

Field gatherCell(int line, int col, int readWidth, Form form, int digits, const char* label, const char* unit, int cell,
                 const char* close, const char* control, int minLen, const char* name, const char* deflt, int defVal,
                 Rule rule = Rule::Gather) {
    // The braces fill Field by position, so the arguments must keep its order: two swapped ints,
    // say readWidth and digits, would still compile. rule comes last so that the level cells can
    // replace Gather with Level or LoopLevel.
    return Field{line, col, readWidth, form, digits, label, unit, cell, close, control, rule, minLen, name, deflt, defVal};
}

std::vector<Field> buildFields() {
    std::vector<Field> t;
    auto add = [&t](Field f) { t.push_back(f); };

    // Drive line: the reader takes these columns as they stand (no rule of its own).
    add(Field{6, 13, 8, Form::Text, 0, " Drive ID : ", "", 0, "", "ebDriveID", Rule::None, 0, "", "", 0});
    // The 21 characters of this label start at column 46, like those of the right items below, so
    // the text begins at 46 + 21 = 67 and its 20 columns end at 86.
    add(Field{6, 67, 20, Form::Text, 0, " Drive Description : ", "", 0, "", "ebUserName", Rule::None, 0, "", "", 0});

    // Settings (left items).
    add(num(11, " Max. load setting 01. : ", 3, " %", "seMLC", 28, "MLC 01", " changed to 10 %.", 10));
    add(num(12, " TC curve 01.......... : ", 2, " Sec", "seThrmlCurveSel", 27, "TC curve 01", " changed to 15 Sec.", 15));
    add(num(13, " Max. load setting 02. : ", 3, " %", "seMLC_sec", 28, "MLC 02", " changed to 10 %.", 10));
    add(num(14, " TC curve 02.......... : ", 2, " Sec", "seThrmlCurveSel_sec", 27, "TC curve 02", " changed to 15 Sec.", 15));
    add(num(15, " TC reset threshold... : ", 2, " %", "seTC_ResetThreshold", 27, "TC reset threshold", " changed to 70 %.", 70));
    {
        // A two-state setting in the left half. defVal 1 stands for the first word of aux, IDMT,
        // whereas the fields from word() default to 0, the second word.
        Field f{16, 26, 21, Form::Radio, 0, " Earth leakage T.Type. : ", "", 0, "", "cbEL_Selector", Rule::ElType, 48,
                "Earth leakage trip type", " changed to IDMT.", 1};
        f.aux = "IDMT|INST";
        add(f);
    }
    add(num(17, " Earth leak. T. level. : ", 3, " mA", "seEL_TripLev", 28, "Earth leakage trip level", " changed to 250 mA.", 250));
    // Checked in steps of 50 ms like the other Fifty fields, but with no message text of its own:
    // afterMsg stays null here, while the running stall and field input delays pass one.
    add(num(18, " Earth leak. T. delay. : ", 4, " ms", "seEL_TripDelay", 29, "Earth leakage trip time", " changed to 100 ms.", 100,
            After::Fifty));
    add(item(19, " Vorquel CT model..... : ", Form::ItemRaw, "cbRelMod", "Relay model", " changed to VQ 1.", 0));
    {
        // One text on the line serves two controls: seCTprim is the field's control and seCTsec
        // travels in aux. Code that looks at control alone would miss the second.
        Field f{20, 26, 21, Form::CtRatio, 0, " Vorquel CT ratio..... : ", "", 0, "", "seCTprim", Rule::CtRatio, 48,
                "Relay ratio", " changed to 1.", 1};
        f.aux = "seCTsec";
        add(f);
    }
    add(item(21, " Min. load reset delay : ", Form::ItemRaw, "cbML_TimeSelector", "Minimum load reset time", " changed to Manual.", 0));
    add(num(22, " Min. load I T. level. : ", 3, " %", "seML_CurrentTripLev", 28, "Minimum load current trip level", " changed to 40 %.", 40));
    add(num(23, " Min. load P T. level. : ", 3, " %", "seML_PwrFacTripLev", 28, "Minimum load power factor trip level",
            " changed to 40 %.", 40));
    add(num(24, " Min. load startup Del : ", 3, " Sec", "seML_SuTripDelay", 28, "Minimum load startup delay", " changed to 0 Sec.", 0));
    add(num(25, " Min. load trip delay. : ", 2, " Sec", "seML_TripDelay", 27, "Minimum load trip delay", " changed to 10 Sec.", 10));
    add(num(26, " Run-Stall trip level. : ", 3, " %", "seRunStallTripLev", 28, "Running stall trip level", " changed to 300 %.", 300));
    add(num(27, " Run-Stall trip delay. : ", 4, " ms", "seSR_DelayTime", 29, "Running stall trip time", " changed to 1000 ms.", 1000,
            After::Fifty, "Running stall time value not in increments of 50 ms : "));
    add(num(28, " Run-Stall hold delay. : ", 3, " Sec", "seRS_HoldOffDelay", 28, "Running stall hold delay", " changed to 0 Sec.", 0));
    add(num(29, " Unbalance trip level. : ", 3, " %", "seUnbalTripLev", 28, "Unbalance trip level", " changed to 030 %.", 30));
    add(num(30, " Unbalance trip delay. : ", 2, " Sec", "seUnbalTripDelay", 27, "Unbalance trip delay", " changed to 10 Sec.", 10));
    {
        // item() supplies the columns, width and minLen; then the rule is changed from Item to
        // Voltage, so the line is laid out like its neighbours but judged by its own rule.
        Field f = item(31, " Voltage selection.... : ", Form::Voltage, "cbVSelector", "Voltage selection", " changed to 110V.", 0);
        f.rule = Rule::Voltage;
        add(f);
    }
    add(num(32, " Voltage high limit... : ", 2, " %", "seV_LimHi", 27, "Voltage high limit", " changed to 10 %.", 10));
    add(num(33, " Voltage low limit.... : ", 2, " %", "seV_LimLo", 27, "Voltage low limit", " changed to 10 %.", 10));
    add(num(34, " Volt. sym. trip level : ", 3, " %", "seV_SymTripLev", 28, "Voltage symmetry trip level", " changed to 090 %.", 90));
    add(num(35, " Starts per hour...... : ", 2, "", "seStartsPerHrLim", 27, "Starts per hour limit", " changed to 6.", 6));
    add(num(36, " Consecutive starts... : ", 1, "", "seConsecStartsLim", 26, "Consecutive starts limit", " changed to 3.", 3));
    // The cell width counts the label: 25 characters of label and 20 of item make 45, so the
    // padded half ends right before the right item's label at column 46.
    add(item(37, " Starter type......... : ", Form::Item, "cbStarterType", "Starter type", " changed to Protection relay", 0, 45));
    // Four parallel tables share the index k: message, label, name and control. An input added or
    // moved in one has to be added or moved in the other three.
    static const char* const kFieldDelayMsg[7] = {
        "Field input 1 delay not in increments of 50 ms : ", "Field input 2 delay not in increments of 50 ms : ",
        "Field input 3 delay not in increments of 50 ms : ", "Field input 4 delay not in increments of 50 ms : ",
        "Field input 5 delay not in increments of 50 ms : ", "Field input 6 delay not in increments of 50 ms : ",
        "Field input 7 delay not in increments of 50 ms : "};
    static const char* const kFieldDelayLabel[7] = {
        " Field input 1 delay.. : ", " Field input 2 delay.. : ", " Field input 3 delay.. : ", " Field input 4 delay.. : ",
        " Field input 5 delay.. : ", " Field input 6 delay.. : ", " Field input 7 delay.. : "};
    static const char* const kFieldDelayName[7] = {"Field input 1 delay", "Field input 2 delay", "Field input 3 delay",
                                                   "Field input 4 delay", "Field input 5 delay", "Field input 6 delay",
                                                   "Field input 7 delay"};
    static const char* const kFieldDelayControl[7] = {"seDF_DelTime_1", "seDF_DelTime_2", "seDF_DelTime_3", "seDF_DelTime_4",
                                                      "seDF_DelTime_5", "seDF_DelTime_6", "seDF_DelTime_7"};
    for (int k = 0; k < 7; ++k)
        add(num(38 + k, kFieldDelayLabel[k], 4, " ms", kFieldDelayControl[k], 29, kFieldDelayName[k], " changed to 100 ms.", 100,
                After::Fifty, kFieldDelayMsg[k]));

    // Features selected (right items).
    const char* const conn = "Connected|Disconnected";
    const char* const en = "Enabled|Disabled";
    add(word(11, " IO expander connected : ", conn, "cbExpModConnect", "IO expander connected"));
    add(word(12, " FLED connected....... : ", conn, "cbFLED_Connect", "FLED connected"));
    add(word(13, " 4 to 20 connected.... : ", conn, "cbAnalogueMod", "4 to 20 connected"));
    // The last argument switches the form from Check to Radio, for a control that is a radio
    // group. By the order of the pair, Maintrip is the default state 0 and Configurable is 1.
    add(word(14, " Relay 1 configuration : ", "Configurable|Maintrip", "rgMTR_Select", "Relay 1 configuration", true));
    add(word(15, " Over voltage......... : ", en, "cbOV_Sel", "Over voltage"));
    add(word(16, " Under voltage........ : ", en, "cbUV_Sel", "Under voltage"));
    add(word(17, " Voltage symmetry..... : ", en, "cbVSym_Sel", "Voltage symmetry"));
    add(word(18, " Voltage phase trip... : ", en, "cbPhaseRot_Sel", "Voltage phase rotation"));
    // Neither word means on or off, but the order still counts: BWR is state 1, and RWB is state 0
    // and the default.
    add(word(19, " Voltage sequence..... : ", "BWR|RWB", "cbV_PhaseRotReverse", "Voltage sequence"));
    add(word(20, " Earth leakage........ : ", en, "cbEarthLeak_dis", "Earth leakage"));
    add(word(21, " Insulation lockout... : ", en, "cbIsoLockOut_Dis", "Insulation lockout"));
    add(word(22, " Current unbalance.... : ", en, "cbUnbal_Sel", "Current unbalance"));
    add(word(23, " Short circuit........ : ", en, "cbSCirc_Sel", "Short circuit"));
    add(word(24, " Single phase......... : ", en, "cbSP_Sel", "Single phase"));
    add(word(25, " Running stall........ : ", en, "cbRunStall_Sel", "Running stall"));
    add(word(26, " Vectorial stall...... : ", en, "cbVectorialStall_Sel", "Vectorial stall"));
    add(word(27, " Fail safe............ : ", en, "cbFailSave_Sel", "Fail safe"));
    add(word(28, " Thermal reset........ : ", "Auto|Manual", "cbAutoThermalReset", "Thermal reset"));
    // Label and out-of-range name follow the firmware (see SettingsFile.cpp).
    add(word(29, " Moving avarage....... : ", en, "cbLowPassFilter_Sel", "Moving avarage"));
    add(word(30, " Dynamic thermal calc. : ", en, "cbDynTC_ResetTH_Adj_Sel", "Dynamic thermal calculation"));
    add(word(31, " Starts per hour...... : ", en, "cbStartsPerHr_Sel", "Starts per hour"));
    add(word(32, " Frequency monitor.... : ", en, "cbFrequency_Sel", "Frequency monitor"));
    add(word(33, " Minimum load......... : ", en, "cbMinLoad_Sel", "Minimum load"));
    // Like the relay 1 configuration this is a radio group: Power is state 1, Current is state 0
    // and the default.
    add(word(34, " Minimum load source.. : ", "Power|Current", "rgUC_PF_Select", "Minimum load source", true));
    add(word(35, " RTD 1 ............... : ", en, "cbRTD1_Sel", "RTD 1"));
    add(word(36, " RTD 2 ............... : ", en, "cbRTD2_Sel", "RTD 2"));
    add(word(37, " RTD 3 ............... : ", en, "cbRTD3_Sel", "RTD 3"));
    add(word(38, " RTD 4 ............... : ", en, "cbRTD4_Sel", "RTD 4"));
    add(word(39, " Analog input 1....... : ", en, "cbAnaIn1_sel", "Analog input 1"));
    add(word(40, " Analog input 2....... : ", en, "cbAnaIn2_sel", "Analog input 2"));
    add(word(41, " Analog output 1...... : ", en, "cbAnaOut1_sel", "Analog output 1"));
    add(word(42, " Analog output 2...... : ", en, "cbAnaOut2_sel", "Analog output 2"));

    // Logic tables: truth-table cells of functions 1..6 in rows 0..7, then the
    // inputs of function r + 1 on rows 0..5.
    static const char* const kMaskEdit[6] = {"ebLF1_Table", "ebLF2_Table", "ebLF3_Table",
                                             "ebLF4_Table", "ebLF5_Table", "ebLF6_Table"};
    // The mask tables are indexed by k - 1 and the input tables by r, because the function number
    // runs along the columns for the truth table but down the rows for the inputs.
    static const char* const kMaskName[6] = {"Logic function 1", "Logic function 2", "Logic function 3",
                                             "Logic function 4", "Logic function 5", "Logic function 6"};
    static const char* const kFnLabel[6] = {" | T1  |", " | T2  |", " | T3  |", " | T4  |", " | T5  |", " | T6  |"};
    static const char* const kInputs[6][3] = {
        {"cbLF1_InputA", "cbLF1_InputB", "cbLF1_InputC"}, {"cbLF2_InputA", "cbLF2_InputB", "cbLF2_InputC"},
        {"cbLF3_InputA", "cbLF3_InputB", "cbLF3_InputC"}, {"cbLF4_InputA", "cbLF4_InputB", "cbLF4_InputC"},
        {"cbLF5_InputA", "cbLF5_InputB", "cbLF5_InputC"}, {"cbLF6_InputA", "cbLF6_InputB", "cbLF6_InputC"}};
    static const char* const kInputNames[6][3] = {
        {"Logic function 1 input A", "Logic function 1 input B", "Logic function 1 input C"},
        {"Logic function 2 input A", "Logic function 2 input B", "Logic function 2 input C"},
        {"Logic function 3 input A", "Logic function 3 input B", "Logic function 3 input C"},
        {"Logic function 4 input A", "Logic function 4 input B", "Logic function 4 input C"},
        {"Logic function 5 input A", "Logic function 5 input B", "Logic function 5 input C"},
        {"Logic function 6 input A", "Logic function 6 input B", "Logic function 6 input C"}};
    // r has two meanings: the row of the truth table, 0 to 7, and for r below 6 also the function
    // whose inputs share that line.
    for (int r = 0; r < 8; ++r) {
        const int line = 52 + 2 * r;
        // One mask control gets eight fields, one per row, each covering a single character. The
        // digits slot carries the row number r here, not a digit count. Function 1 stands at
        // column 11 and function 6 at column 8 + 3 * 6 = 26.
        for (int k = 1; k <= 6; ++k)
            add(Field{line, 8 + 3 * k, 1, Form::Mask, r, "", "", 0, "", kMaskEdit[k - 1], Rule::Mask, 8 + 3 * k,
                      kMaskName[k - 1], "", 0});
        // There are eight truth-table rows but six functions, so the last two rows have no input
        // cells.
        if (r < 6) {
            // The first cell includes the 8 characters of the " | T1  |" label, hence 24 = 8 + 16.
            // The read starts after the label and covers columns 37 to 52; minLen 53 is the column
            // of the closing bar, so the row has to reach its bar.
            add(itemCell(line, 37, 24, 16, 53, kInputs[r][0], kInputNames[r][0], kFnLabel[r]));
            add(itemCell(line, 54, 16, 16, 70, kInputs[r][1], kInputNames[r][1]));
            add(itemCell(line, 71, 16, 16, 87, kInputs[r][2], kInputNames[r][2]));
        }
    }

    // Timers.
    struct Tmr { int line; const char *start, *reset, *limit, *nStart, *nReset, *nLimit; };
    // The row start " |Timer A |" fills columns 1 to 11. The three 20-wide cells then take 12 to
    // 31, 33 to 52 and 54 to 73, with bars at 32, 53 and 74, which are the minLen values. Item
    // texts are read over the first 16 columns of their cell.
    for (const Tmr& m : {Tmr{75, "cbTmrA_Start", "cbTmrA_Reset", "seTmrA_TimeLim", "Timer A start input", "Timer A reset input", "Timer A time"},
                         Tmr{77, "cbTmrB_Start", "cbTmrB_Reset", "seTmrB_TimeLim", "Timer B start input", "Timer B reset input", "Timer B time"}}) {
        add(itemCell(m.line, 12, 20, 16, 32, m.start, m.nStart));
        add(itemCell(m.line, 33, 20, 16, 53, m.reset, m.nReset));
        // Unlike the two item cells beside it, the limit is read over the full 20 columns, up to
        // the bar at 74.
        Field f = gatherCell(m.line, 54, 20, Form::Text, 0, "", "", 20, "|", m.limit, 74, m.nLimit, " changed to 1 Sec.", 1);
        f.aux = "0";
        add(f);
    }
    // Counters.
    struct Cnt { int line; const char *up, *dn, *reset, *limit, *nUp, *nDn, *nReset, *nLimit; };
    // The first three cells use the same columns as the timers; the limit is a fourth, narrower
    // cell after the bar at 74.
    for (const Cnt& m : {Cnt{86, "cbCntrA_InputUp", "cbCntrA_InputDn", "cbCntrA_Reset", "seCntrA_CntLimit", "Counter A count up input",
                             "Counter A count down input", "Counter A count reset input", "Counter A limit"},
                         Cnt{88, "cbCntrB_InputUp", "cbCntrB_InputDn", "cbCntrB_Reset", "seCntrB_CntLimit", "Counter B count up input",
                             "Counter B count down input", "Counter B count reset input", "Counter B limit"}}) {
        add(itemCell(m.line, 12, 20, 16, 32, m.up, m.nUp));
        add(itemCell(m.line, 33, 20, 16, 53, m.dn, m.nDn));
        add(itemCell(m.line, 54, 20, 16, 74, m.reset, m.nReset));
        // Here the cell width again includes the label: one blank and six characters fill columns
        // 75 to 81, and the bar stands at 82.
        Field f = gatherCell(m.line, 75, 7, Form::Text, 0, " ", "", 7, "|", m.limit, 82, m.nLimit, " changed to 1.", 1);
        f.aux = "0";
        add(f);
    }
    // Latches.
    add(itemCell(97, 12, 20, 16, 32, "cbLatchA_SetInput", "Latch A set input"));
    // The latches reuse the columns of the first two timer cells, since their row start is 11
    // characters long as well.
    add(itemCell(97, 33, 20, 16, 53, "cbLatchA_ResetInput", "Latch A reset input"));
    add(itemCell(99, 12, 20, 16, 32, "cbLatchB_SetInput", "Latch B set input"));
    add(itemCell(99, 33, 20, 16, 53, "cbLatchB_ResetInput", "Latch B reset input"));
    // Pulse generator.
    add(itemCell(108, 3, 20, 16, 23, "cbPG_Cntrl", "Pulse generator input"));
    {
        Field p = gatherCell(108, 24, 14, Form::Text, 0, " ", "", 14, "|", "sePG_Period", 38, "Pulse generator period",
                             " changed to 1 Min.", 1);
        p.aux = "0";
        add(p);
        // The cell is 16 wide but read over 14: columns 39 to 52 are taken, 53 and 54 are left
        // out, and the bar is at 55.
        Field d = gatherCell(108, 39, 14, Form::Text, 0, " ", "", 16, "|", "sePG_DutyCycle", 55, "Pulse generator duty cycle",
                             " changed to 50 %.", 50);
        d.aux = "0";
        add(d);
    }
    // Real time clock rule.
    add(gatherCell(115, 17, 3, Form::NumZ, 2, " ", "h", 0, "", "seRTC_StartHr", 20, "RTC start hour", " changed to 0.", 0));
    // Hour and minute are two fields that together form one text such as " 12h30 |": a blank at
    // 17, the hour at 18 and 19, the h at 20, the minute at 21 and 22, then " |". Each minLen is
    // the column where the unit text ends, 20 and 24.
    add(gatherCell(115, 21, 3, Form::NumZ, 2, "", " |", 0, "", "seRTC_StartMin", 24, "RTC start minute", " changed to 0.", 0));
    add(gatherCell(117, 17, 3, Form::NumZ, 2, " ", "h", 0, "", "seRTC_StopHr", 20, "RTC stop hour", " changed to 0.", 0));
    add(gatherCell(117, 21, 3, Form::NumZ, 2, "", " |", 0, "", "seRTC_StopMin", 24, "RTC stop minute", " changed to 0.", 0));
    // Other logic functions.
    add(itemCell(123, 19, 20, 0, 19, "cbExtReset", "External reset input", "", ""));
    // These lines have no frame, so label and closing text are both empty, the read width is 0
    // instead of 16, and minLen is the first column of the item, right after the 18 characters of
    // the row start.
    add(itemCell(124, 19, 20, 0, 19, "cbE_Stop_Input", "Emergency stop input", "", ""));
    // The three digits fill columns 19 to 21 and minLen is 21, so the " %" behind them does not
    // count towards the required length.
    add(gatherCell(125, 19, 3, Form::NumZ, 3, "", " %", 0, "", "seTC_WarnLevel", 21, "TC comparator", " changed to 70 %.", 70));

    // Location selector and feedback.
    add(itemCell(133, 14, 20, 16, 34, "cbControlSelectorMsb", "MSB input"));
    // The row starts of this table are 13 characters long, which puts the cell at columns 14 to 33
    // and its bar at 34.
    add(itemCell(135, 14, 20, 16, 34, "cbControlSelectorLsb", "LSB input"));
    add(itemCell(137, 14, 20, 16, 34, "cbFeedback", "Feedback input"));

    // Starter inputs.
    struct In3 { int line; const char *loc, *rem, *aut, *nLoc, *nRem, *nAut; };
    // A further column of cells lies 21 to the right: 20 characters and a bar. That gives the
    // starts 15, 36 and 57 and the bars 35, 56 and 77.
    for (const In3& m : {In3{146, "cbLocStart_Ff", "cbRemStart_Ff", "cbAutoStart_Ff", "Local start >>", "Remote start >>", "Auto start >>"},
                         In3{148, "cbLocStart_Fs", "cbRemStart_Fs", "cbAutoStart_Fs", "Local start >", "Remote start >", "Auto start >"},
                         In3{150, "cbLocStart_Rf", "cbRemStart_Rf", "cbAutoStart_Rf", "Local start <<", "Remote start <<", "Auto start <<"},
                         In3{152, "cbLocStart_Rs", "cbRemStart_Rs", "cbAutoStart_Rs", "Local start <", "Remote start <", "Auto start <"},
                         In3{154, "cbLocInterlock", "cbRemInterlock", "cbAutoInterlock", "Local interlock", "Remote interlock", "Auto interlock"},
                         In3{156, "cbLocStop", "cbRemStop", "cbAutoStop", "Local stop", "Remote stop", "Auto stop"}}) {
        add(itemCell(m.line, 15, 20, 16, 35, m.loc, m.nLoc));
        add(itemCell(m.line, 36, 20, 16, 56, m.rem, m.nRem));
        add(itemCell(m.line, 57, 20, 16, 77, m.aut, m.nAut));
    }

    // Starter timers: " " + digits + unit, 11 wide.
    auto timer = [&](int line, int digits, const char* unit, const char* control, const char* name, const char* deflt, int defVal,
                     bool fifty) {
        // The 11 columns 26 to 36 hold the blank, the digits, the unit and padding: three digits
        // with " Sec" use 8 and leave 3 blanks, two digits use 7 and leave 4. The bar at 37 stays
        // in place whatever the unit.
        Field f = gatherCell(line, 26, 11, Form::NumZ, digits, " ", unit, 11, "|", control, 37, name, deflt, defVal);
        // Passed as true for the four timers in ms and as false for those in seconds. afterMsg
        // remains null for them.
        if (fifty)
            f.after = After::Fifty;
        add(f);
    };
    timer(165, 3, " Sec", "sePreWarnTime", "Pre start warning time", " changed to 1 Sec.", 1, false);
    timer(167, 2, " Sec", "seExecTime", "Execution time", " changed to 1 Sec.", 1, false);
    timer(169, 4, " ms", "seFeedbackTime", "Feedback time", " changed to 2000 ms.", 2000, true);
    timer(171, 3, " Sec", "seBackSpinTime", "Backspin time", " changed to 10 Sec.", 10, false);
    timer(173, 4, " ms", "seDC_BreakTime", "DC break time", " changed to 2000 ms.", 2000, true);
    timer(175, 3, " Sec", "seRestartTime", "Restart time", " changed to 0 Sec.", 0, false);
    timer(177, 2, " Sec", "seStarMaxTime", "Star max time", " changed to 0 Sec.", 0, false);
    timer(179, 4, " ms", "seTransitionTime", "Transistion time", " changed to 0 ms.", 0, true);
    timer(181, 4, " ms", "seUnAuthCrntTime", "Unauthorized current time", " changed to 2000 ms.", 2000, true);

    // Relays.
    struct Rl { int line; const char *logic, *starter, *nLogic, *nStarter; };
    // The logic controls change their naming between relay 4 and relay 5 while the starter
    // controls do not, so the names are spelled out rather than built from a number.
    for (const Rl& m : {Rl{190, "cbRelay_1_Input", "cbRL1_input", "Relay 1 logic input", "Relay 1 starter input"},
                        Rl{192, "cbRelay_2_Input", "cbRL2_input", "Relay 2 logic input", "Relay 2 starter input"},
                        Rl{194, "cbRelay_3_Input", "cbRL3_input", "Relay 3 logic input", "Relay 3 starter input"},
                        Rl{196, "cbRelay_4_Input", "cbRL4_input", "Relay 4 logic input", "Relay 4 starter input"},
                        Rl{198, "cbExtRelay_5_Input", "cbRL5_input", "External relay 5 logic input", "External relay 5 starter input"},
                        Rl{200, "cbExtRelay_6_Input", "cbRL6_input", "External relay 6 logic input", "External relay 6 starter input"},
                        Rl{202, "cbExtRelay_7_Input", "cbRL7_input", "External relay 7 logic input", "External relay 7 starter input"},
                        Rl{204, "cbExtRelay_8_Input", "cbRL8_input", "External relay 8 logic input", "External relay 8 starter input"}}) {
        add(itemCell(m.line, 22, 20, 16, 42, m.logic, m.nLogic));
        add(itemCell(m.line, 43, 20, 16, 63, m.starter, m.nStarter));
    }

    // External digital field input delays.
    struct Dl { int line; const char *left, *right, *nLeft, *nRight, *rightLabel; };
    for (const Dl& m : {Dl{213, "seDF_DelTime_8", "seDF_DelTime_12", "Input 8 delay", "Input 12 delay", " Input 12 | "},
                        Dl{215, "seDF_DelTime_9", "seDF_DelTime_13", "Input 9 delay", "Input 13 delay", " Input 13 | "},
                        Dl{217, "seDF_DelTime_10", "seDF_DelTime_14", "Input 10 delay", "Input 14 delay", " Input 14 | "},
                        Dl{219, "seDF_DelTime_11", "seDF_DelTime_15", "Input 11 delay", "Input 15 delay", " Input 15 | "}}) {
        // A blank, four digits and " ms " make exactly the 9 columns 14 to 22, so nothing is
        // padded before the bar at 23.
        Field l = gatherCell(m.line, 14, 9, Form::NumZ, 4, " ", " ms ", 9, "|", m.left, 23, m.nLeft, " changed to 500 ms.", 500);
        l.after = After::Fifty;
        add(l);
        // The label of the second input belongs to this cell: 12 characters of label, four digits
        // and " ms " make 20, columns 24 to 43. The read begins at 35, the label's last blank, and
        // runs over 9 columns, so it sees the same kind of text as the left cell.
        Field r = gatherCell(m.line, 35, 9, Form::NumZ, 4, m.rightLabel, " ms ", 20, "|", m.right, 44, m.nRight,
                             " changed to 500 ms.", 500);
        r.after = After::Fifty;
        add(r);
    }

    // RTD module: types, then the four level lines.
    static const char* const kRtdType[4] = {"cbRTD1_type", "cbRTD2_type", "cbRTD3_type", "cbRTD4_type"};
    static const char* const kRtdTypeName[4] = {"RTD 1 type", "RTD 2 type", "RTD 3 type", "RTD 4 type"};
    static const char* const kRtdClose[4] = {"| RTD 2 ", "| RTD 3 ", "| RTD 4 ", "|"};
    // The caption of the next column is the closing text of the current one: a 7-wide type and the
    // 8 characters of "| RTD 2 " give the step of 15. The first type stands at 25 to 31; its read
    // starts on the blank at 24, which is also its minLen. The last column closes with a plain
    // bar.
    for (int k = 0; k < 4; ++k)
        add(Field{226, 24 + 15 * k, 8, Form::RtdType, 0, "", "", 7, kRtdClose[k], kRtdType[k], Rule::Item, 24 + 15 * k,
                  kRtdTypeName[k], " changed to PT100", 0});
    struct Lv { int line; const char* kind; const char* label; const char* nameKind; };
    static const char* const kLevelCols[4] = {"1", "2", "3", "4"};
    static std::vector<QByteArray> texts; // names built from the pattern, kept alive for the rows
    // The two loops below keep 48 and 32 texts, 80 in total, so the vector does not have to grow
    // while the rows are being built.
    texts.reserve(200);
    // Returns a pointer into the stored text, for names that are put together at run time. A
    // pointer to a temporary QByteArray would dangle as soon as the statement ended.
    auto keep = [](const QString& s) {
        texts.push_back(s.toLatin1());
        return texts.back().constData();
    };
    for (const Lv& m : {Lv{228, "Hi_TripLev", "HT", "high trip level"}, Lv{230, "Hi_WarnLev", "HW", "high warning level"},
                        Lv{232, "Lo_WarnLev", "LW", "low warning level"}, Lv{234, "Lo_TripLev", "LT", "low trip level"}}) {
        // The starts are listed and not computed because they are unevenly spaced: 16 columns from
        // the first to the second, then 15. The bars in kMin are evenly spaced, at 32, 47, 62 and
        // 77.
        static const int kCol[4] = {17, 33, 48, 63};
        static const int kMin[4] = {32, 47, 62, 77};
        static const int kWidth[4] = {14, 14, 14, 14};
        for (int k = 0; k < 4; ++k) {
            Field f = gatherCell(m.line, kCol[k], kWidth[k], Form::RtdLevel, 4, " ", "", 14, "|",
                                 keep(QStringLiteral("seRTD%1%2").arg(kLevelCols[k], m.kind)), kMin[k],
                                 keep(QStringLiteral("RTD %1 %2").arg(kLevelCols[k], m.nameKind)), " changed to 0.", 0, Rule::Level);
            // aux names a second control that belongs to the level, for example lbOhmHT1 for the
            // high trip level of RTD 1.
            f.aux = keep(QStringLiteral("lbOhm%1%2").arg(m.label, kLevelCols[k]));
            add(f);
        }
    }

    // 4 to 20 mA current loops.
    struct Lp { int line; const char* kind; const char* nameKind; };
    for (const Lp& m : {Lp{243, "Hi_TripLev", "high trip level"}, Lp{245, "Hi_WarnLev", "high warning level"},
                        Lp{247, "Lo_WarnLev", "low warning level"}, Lp{249, "Lo_TripLev", "low trip level"}}) {
        static const char* const kWho[4] = {"AnaIn1", "AnaIn2", "AnaOut1", "AnaOut2"};
        static const char* const kWhoName[4] = {"input 1", "input 2", "output 1", "output 2"};
        // Cells are 10 wide with a bar between them, so they start 11 apart, and minLen is the bar
        // at start + 10: 28, 39, 50 and 61.
        static const int kCol[4] = {18, 29, 40, 51};
        for (int k = 0; k < 4; ++k)
            add(gatherCell(m.line, kCol[k], 10, Form::NumZ, 3, " ", "", 10, "|",
                           keep(QStringLiteral("se%1%2").arg(kWho[k], m.kind)), kCol[k] + 10,
                           keep(QStringLiteral("4 to 20 %1 %2").arg(kWhoName[k], m.nameKind)), " changed to 0.", 0,
                           Rule::LoopLevel));
    }

    // 4 to 20 mA outputs (files from revision 01B on).
    struct Out { int line; bool isItem; const char *c1, *c2, *n1, *n2, *deflt1, *deflt2; int def1, def2; const char *len1, *len2; };
    // isItem chooses between a list item and a number for both outputs of a row. The two outputs
    // have equal defaults except for the source, where output 1 falls back to entry 0 and output 2
    // to entry 1.
    for (const Out& m : {Out{255, true, "CB_An1_Source", "CB_An2_Source", "4 to 20 Out 1 source", "4 to 20 Out 2 source",
                             " changed to PLC Byte 02", " changed to PLC Byte 03", 0, 1, "4 to 20 Out 1", "4 to 20 Out 2"},
                         Out{257, false, "SE_An1_HighVal", "SE_An2_HighVal", "4 to 20mA Out 1 high", "4 to 20mA Out 2 high",
                             " changed to 200.", " changed to 200.", 200, 200, nullptr, nullptr},
                         Out{259, false, "SE_An1_LowVal", "SE_An2_LowVal", "4 to 20mA Out 1 low", "4 to 20mA Out 2 low",
                             " changed to 4.", " changed to 4.", 4, 4, nullptr, nullptr},
                         Out{261, true, "CB_An1_Type", "CB_An2_Type", "4 to 20 Out 1 type", "4 to 20 Out 2 type",
                             " changed to 4 to 20mA", " changed to 4 to 20mA", 0, 0, nullptr, nullptr},
                         Out{263, false, "SE_An1_ROC_Tmr_Int", "SE_An2_ROC_Tmr_Int", "4 to 20mA Out 1 ROC time interval",
                             "4 to 20mA Out 2 ROC time interval", " changed to 0 ms.", " changed to 0 ms.", 0, 0, nullptr, nullptr},
                         Out{265, false, "SE_An1_ROC_mA_Per_TmrInt", "SE_An2_ROC_mA_Per_TmrInt", "4 to 20mA Out 1 ROC 0.1mA / time",
                             "4 to 20mA Out 2 ROC 0.1mA / time", " changed to 0.", " changed to 0.", 0, 0, nullptr, nullptr}}) {
        for (int k = 0; k < 2; ++k) {
            const char* control = k ? m.c2 : m.c1;
            const char* name = k ? m.n2 : m.n1;
            // Both kinds end at the bars 44 and 67 but are built differently. An item is read from
            // its leading blank at 22, is 20 wide and closes with two blanks and a bar. A number
            // is read from its first digit at 23 over 5 columns, and its cell is 22 wide. The
            // second output lies 23 columns further right.
            Field f = m.isItem
                          ? Field{m.line, k ? 45 : 22, 20, Form::Item, 0, " ", "", 20, "  |", control, Rule::Item, k ? 67 : 44,
                                  name, k ? m.deflt2 : m.deflt1, k ? m.def2 : m.def1}
                          : gatherCell(m.line, k ? 46 : 23, 5, Form::NumZ, 5, " ", "", 22, "|", control, k ? 67 : 44, name,
                                       k ? m.deflt2 : m.deflt1, k ? m.def2 : m.def1);
            // Set for the source row and null for the other five. It differs from name there: "4
            // to 20 Out 1" beside "4 to 20 Out 1 source".
            f.lengthName = k ? m.len2 : m.len1;
            // The time interval row is the one with a follow-up check, Roc, and each output has
            // its own message for a value that is not a multiple of 50.
            if (m.line == 263) {
                f.after = After::Roc;
                f.afterMsg = k ? "4 to 20mA Out 2 ROC time interval not muiltiable of 50 : "
                               : "4 to 20mA Out 1 ROC time interval not muiltiable of 50 : ";
            }
            add(f);
        }
    }
    return t;
}

std::vector<LineDef> buildLines() {
    std::vector<LineDef> t;
    // drops marks a blank line that the report leaves out; by default a text line is kept.
    auto text = [&t](int line, const QString& s, bool drops = false) { t.push_back({line, LineKind::Text, s, 0, drops}); };
    // Two-column lines carry no text of their own: labels and values of both halves come from the
    // fields with the same line number.
    auto two = [&t](int line) { t.push_back({line, LineKind::TwoCol, QString(), 0, false}); };
    // start is the fixed beginning of a row; the cells after it come from fields(). padTo stays 0
    // where the cells themselves fill the row up to its last bar.
    auto row = [&t](int line, const QString& start, int padTo = 0) { t.push_back({line, LineKind::Row, start, padTo, false}); };
    // A section: two blank lines (the report keeps one), a heading padded to 63 and its underline.
    auto heading = [&](int first, const QString& title, int pad = 63) {
        text(first, QStringLiteral(" "), true);
        text(first + 1, QStringLiteral(" "));
        text(first + 2, padRight(title, pad));
        text(first + 3, padRight(underline(title), pad));
    };

    text(0, QString(kTwoColWidth, QLatin1Char('-')));
    text(1, QString(30, QLatin1Char(' ')) + QStringLiteral("Vorquel Relay Settings") + QString(39, QLatin1Char(' ')));
    text(2, QString(34, QLatin1Char(' ')) + QStringLiteral("File Rev : 03A"));
    text(3, QString()); // date, serial number and firmware: built by the writer
    text(4, QStringLiteral(" "));
    text(5, QString()); // model: built by the writer
    two(6);
    text(7, QString(kTwoColWidth, QLatin1Char('-')));
    text(8, QStringLiteral(" "));
    text(9, QStringLiteral(" Settings                                     Features Selected"));
    text(10, QStringLiteral(" ========                                     ================="));
    for (int l = 11; l <= 44; ++l)
        two(l);

    // Written out because both blank lines are dropped from the report here, while heading() drops
    // one, and because title and underline are not padded.
    text(45, QStringLiteral(" "), true);
    text(46, QStringLiteral(" "), true);
    text(47, QStringLiteral(" Logic Tables"));
    text(48, QStringLiteral(" ============"));
    text(49, QStringLiteral(" ------- ------------------  ----------------------------------------------------------"));
    const QString logicSep = QStringLiteral(" |-|-|-| |--|--|--|--|--|--| |-----|----------------|----------------|----------------|");
    text(50, QStringLiteral(" |A|B|C| |T1|T2|T3|T4|T5|T6| |TABLE|Input A         |Input B         |Input C         |"));
    text(51, logicSep);
    for (int r = 0; r < 8; ++r) {
        // Spells r in binary with A as the highest bit: r = 5 gives " |1|0|1| |". These are 10
        // characters, so the cell of function 1 starts at column 11.
        const QString bits = QStringLiteral(" |%1|%2|%3| |").arg((r >> 2) & 1).arg((r >> 1) & 1).arg(r & 1);
        // Rows 6 and 7 have no input cells to their right, so they are padded to the full
        // two-column width instead.
        row(52 + 2 * r, bits, r >= 6 ? kTwoColWidth : 0);
    }
    for (int l : {53, 55, 57, 59, 61})
        text(l, logicSep);
    text(63, QStringLiteral(" |-|-|-| |--|--|--|--|--|--| ----------------------------------------------------------"));
    text(65, QStringLiteral(" |-|-|-| |--|--|--|--|--|--| "));
    text(67, QStringLiteral(" ------- ------------------- "));

    // A drawn table: frame top, head, separator; rows separated; frame bottom.
    auto table = [&](int first, const QString& title, const QString& head, const QString& sep, const QList<QPair<int, QString>>& rows) {
        heading(first, title);
        // The width is taken from the head, so the frame follows when a column is added; sep has
        // to be brought to the same length by hand.
        const QString top = dashes(int(head.size()));
        text(first + 4, top);
        text(first + 5, head);
        text(first + 6, sep);
        for (int i = 0; i < rows.size(); ++i) {
            row(rows[i].first, rows[i].second);
            // Between two rows stands a separator; after the last one the frame line is used again
            // as the bottom. A table with a single row, like the pulse generator, therefore gets
            // no separator below it.
            text(rows[i].first + 1, i + 1 < rows.size() ? sep : top);
        }
    };
    // The line numbers in the row list are the ones the fields carry, and the length of a row
    // start fixes the first cell's column: 11 characters here, so the cells begin at 12.
    table(68, QStringLiteral(" Timers"), QStringLiteral(" |        | Start              | Reset              | Timer Limit (Sec)  |"),
          QStringLiteral(" |--------|--------------------|--------------------|--------------------|"),
          {{75, QStringLiteral(" |Timer A |")}, {77, QStringLiteral(" |Timer B |")}});
    // Starts at 79 because the timers end with their bottom line at 77 + 1 = 78. The tables that
    // follow connect in the same way.
    table(79, QStringLiteral(" Counters"),
          QStringLiteral(" |Counter | Count Up           | Count Down         | Reset              | Limit |"),
          QStringLiteral(" |--------|--------------------|--------------------|--------------------|-------|"),
          {{86, QStringLiteral(" |Count A |")}, {88, QStringLiteral(" |Count B |")}});
    table(90, QStringLiteral(" Latches"), QStringLiteral(" |Latch   | Set                | Reset              |"),
          QStringLiteral(" |--------|--------------------|--------------------|"),
          {{97, QStringLiteral(" |Latch A |")}, {99, QStringLiteral(" |Latch B |")}});
    table(101, QStringLiteral(" Pulse Generator"), QStringLiteral(" | Input Signal       | Period (Min) | Duty Cycle (%) |"),
          QStringLiteral(" |--------------------|--------------|----------------|"), {{108, QStringLiteral(" |")}});
    // Real time clock: no head line.
    heading(110, QStringLiteral(" Real Time Clock"));
    // The frame is drawn by hand at the fixed width 24, which is where the bar after the minutes
    // stands.
    text(114, dashes(24));
    row(115, QStringLiteral(" | Start Time  |"));
    text(116, QStringLiteral(" |-------------|-------|"));
    row(117, QStringLiteral(" | Stop Time   |"));
    text(118, dashes(24));
    heading(119, QStringLiteral(" Other Logic Functions"));
    row(123, QStringLiteral(" External Reset : "));
    row(124, QStringLiteral(" Emergyncy Stop : "));
    row(125, QStringLiteral(" Comparator     : "));

    table(126, QStringLiteral(" Location Selector And Feedback"), QStringLiteral(" |          | Signal             |"),
          QStringLiteral(" |----------|--------------------|"),
          {{133, QStringLiteral(" | MSB      |")}, {135, QStringLiteral(" | LSB      |")}, {137, QStringLiteral(" | Feedback |")}});
    table(139, QStringLiteral(" Starter Inputs"),
          QStringLiteral(" | Signal    | Local              | Remote             | Auto               |"),
          QStringLiteral(" |-----------|--------------------|--------------------|--------------------|"),
          {{146, QStringLiteral(" | Start >>  |")}, {148, QStringLiteral(" | Start >   |")}, {150, QStringLiteral(" | Start <<  |")},
           {152, QStringLiteral(" | Start <   |")}, {154, QStringLiteral(" | Interlock |")}, {156, QStringLiteral(" | Stop      |")}});
    table(158, QStringLiteral(" Starter Timers"), QStringLiteral(" | Timer                | Time      |"),
          QStringLiteral(" |----------------------|-----------|"),
          {{165, QStringLiteral(" | Pre warning          |")}, {167, QStringLiteral(" | Execution            |")},
           {169, QStringLiteral(" | Feedback             |")}, {171, QStringLiteral(" | Backspin             |")},
           {173, QStringLiteral(" | DC breaking          |")}, {175, QStringLiteral(" | Restart              |")},
           {177, QStringLiteral(" | Star maximum         |")}, {179, QStringLiteral(" | Transistion          |")},
           {181, QStringLiteral(" | Unauthorized current |")}});
    table(183, QStringLiteral(" Relays"), QStringLiteral(" | Relay            | Logic Relays       | Starter Relays     |"),
          QStringLiteral(" |------------------|--------------------|--------------------|"),
          {{190, QStringLiteral(" | Relay 1          |")}, {192, QStringLiteral(" | Relay 2          |")},
           {194, QStringLiteral(" | Relay 3          |")}, {196, QStringLiteral(" | Relay 4          |")},
           {198, QStringLiteral(" | External Relay 5 |")}, {200, QStringLiteral(" | External Relay 6 |")},
           {202, QStringLiteral(" | External Relay 7 |")}, {204, QStringLiteral(" | External Relay 8 |")}});
    // The row starts name inputs 8 to 11; the captions for 12 to 15 in the middle of the row come
    // from the labels of the right-hand fields.
    table(206, QStringLiteral(" External Digital Field Input Delays"), QStringLiteral(" | Input    | Delay   | Input    | Delay   |"),
          QStringLiteral(" |----------|---------|----------|---------|"),
          {{213, QStringLiteral(" | Input 8  |")}, {215, QStringLiteral(" | Input 9  |")}, {217, QStringLiteral(" | Input 10 |")},
           {219, QStringLiteral(" | Input 11 |")}});
    // RTD module: the type line stands where a head would.
    heading(221, QStringLiteral(" RTD Module"));
    const QString rtdSep = QStringLiteral(" |--------------|--------------|--------------|--------------|--------------|");
    text(225, dashes(77));
    // The start already contains the caption of the first column and is 24 characters long. The
    // captions of RTD 2 to 4 are the closing texts of the type fields.
    row(226, QStringLiteral(" |              | RTD 1 "));
    const char* const rtdRows[4] = {" | High Trip    |", " | High Warning |", " | Low Warning  |", " | Low Trip     |"};
    for (int i = 0; i < 4; ++i) {
        // The separator goes above each level row, because the type row at 226 comes before the
        // first one. The last row at 234 is followed by the frame line at 235.
        text(227 + 2 * i, rtdSep);
        row(228 + 2 * i, QString::fromLatin1(rtdRows[i]));
    }
    text(235, dashes(77));
    // Uses the RTD row starts again: the same four levels and the same 17 characters, so the cells
    // start at column 18.
    table(236, QStringLiteral(" 4 to 20 mA Current Loops"), QStringLiteral(" |              | Input 1  | Input 2  | Output 1 | Output 2 |"),
          QStringLiteral(" |--------------|----------|----------|----------|----------|"),
          {{243, QString::fromLatin1(rtdRows[0])}, {245, QString::fromLatin1(rtdRows[1])}, {247, QString::fromLatin1(rtdRows[2])},
           {249, QString::fromLatin1(rtdRows[3])}});
    // 4 to 20 mA outputs: one blank line and no heading.
    text(251, QStringLiteral(" "));
    // With no heading in front, table() does not fit, so frame, head and rows are placed one by
    // one. Head and frame are both 67 wide, matching the last bar of the output fields.
    const QString outHead = QStringLiteral(" |                  | 0/4 to 20mA Output 1 | 0/4 to 20mA Output 2 |");
    const QString outSep = QStringLiteral(" |------------------|----------------------|----------------------|");
    text(252, dashes(67));
    text(253, outHead);
    const char* const outRows[6] = {" | Source           |", " | High Val (20 mA) |", " | Low Val (0/4 mA) |",
                                    " | Type             |", " | ROC Tmr Int. ms  |", " | ROC 0.1mA/Time   |"};
    // i = 0 puts a separator at 254, under the head, and the source row at 255; i = 5 ends with
    // the row at 265, just before the bottom line.
    for (int i = 0; i < 6; ++i) {
        text(254 + 2 * i, outSep);
        row(255 + 2 * i, QString::fromLatin1(outRows[i]));
    }
    text(266, dashes(67));
    text(267, QStringLiteral(" "));
    text(268, QStringLiteral(" "));
    // Not made with heading(), because both blank lines above stay in the report here and the
    // padding is 64 instead of 63.
    text(269, padRight(QStringLiteral(" Communication Module Settings"), 64));
    text(270, padRight(underline(QStringLiteral(" Communication Module Settings")), 64));
    // The last fixed line. fields() has no entry for it; the communication type is described by
    // commsTypeField() instead.
    two(271);

    // The calls above do not add lines in order, for instance the logic rows come before their
    // separators. As the numbers are unique and without gaps, line n ends up at index n.
    std::sort(t.begin(), t.end(), [](const LineDef& a, const LineDef& b) { return a.line < b.line; });
    return t;
}

} // namespace

// Built once, on the first call; the reference stays valid until the program ends.
const std::vector<LineDef>& fixedLines() {
    static const std::vector<LineDef> t = buildLines();
    return t;
}

// The rows point into the static text lists filled while they are built. Those lists are finished
// before t is, so they are also destroyed after it, and the pointers hold for as long as the rows
// exist.
const std::vector<Field>& fields() {
    static const std::vector<Field> t = buildFields();
    return t;
}

// Kept apart from fields() because its line number is relative: 0 means the communication type
// line itself, not the top line of the file.
const Field& commsTypeField() {
    static const Field f{0, 26, 0, Form::Item, 0, " Communication Type... : ", "", 0, "", "cbCommsProtocol", Rule::Item, 26,
                         "Communication module", " changed to None", 0};
    return f;
}

// The line numbers continue from the communication type at 0, so the first setting of a protocol
// is 1. Each list is built once and shared, and the reference stays valid. A protocol other than
// 1, 2 or 3 gets the empty list.
const std::vector<Field>& protocolFields(int protocol) {
    // The three protocols share the address control seCommsAddr; label and name differ, so that a
    // message can say which protocol the address belongs to.
    auto addr = [](const char* label, const char* name) {
        return Field{1, 26, 0, Form::Num, 3, label, "", 0, "", "seCommsAddr", Rule::Gather, 26, name, " changed to 126.", 126};
    };
    // The default is an index together with its text, and it depends on the protocol: cbBaudRate
    // falls back to entry 2, 9600, for Modbus but to entry 0 for Canbus.
    auto itemLine = [](int line, const char* label, const char* control, const char* name, const char* deflt, int defVal) {
        return Field{line, 26, 0, Form::ItemRaw, 0, label, "", 0, "", control, Rule::Item, 26, name, deflt, defVal};
    };
    auto timeout = [](const char* name) {
        return Field{3, 26, 0, Form::Num, 3, " Timeout.............. : ", " Sec", 0, "", "seModTimeOut", Rule::Gather, 26, name,
                     " changed to 10 Sec.", 10};
    };
    // An address of four characters, read as text and judged by the Hex rule, since Num would
    // stand for a decimal number.
    auto hex = [](int line, const char* label, const char* control, const char* name) {
        return Field{line, 26, 4, Form::Text, 0, label, "", 0, "", control, Rule::Hex, 26, name, " changed to 0000.", 0};
    };
    static const std::vector<Field> none;
    static const std::vector<Field> profibus = {
        addr(" DP address........... : ", "Profibus address"),
        itemLine(2, " GSD file support..... : ", "cbGSD_Support", "Profibus GSD type", " changed to QARNF880", 0)};
    static const std::vector<Field> modbus = {
        addr(" Address.............. : ", "Modbus address"),
        itemLine(2, " Baudrate support..... : ", "cbBaudRate", "Modbus baud rate", " changed to 9600", 2),
        timeout("Modbus time out")};
    // Built in a lambda called on the spot, because the last row needs its aux set before it joins
    // the list, and the static can then still be const.
    static const std::vector<Field> canbus = [&] {
        std::vector<Field> c = {addr(" Address.............. : ", "Canbus address"),
                                itemLine(2, " Baudrate support..... : ", "cbBaudRate", "Canbus baud rate", " changed to 125 Mbs", 0),
                                timeout("Canbus time out"),
                                hex(4, " Actual bace address.. : ", "edActualAddr", "Canbus actual base address"),
                                hex(5, " Command base address. : ", "edCommandAddr", "Canbus command base address"),
                                hex(6, " Setting base address. : ", "edSetAddr", "Canbus setting base address")};
        // A check box with its own rule, YesNo, and the words in aux. Its default text is empty,
        // unlike those of the other Canbus rows.
        Field rz{7, 26, 1, Form::Check, 0, " RZ compatiable mode.. : ", "", 0, "", "cbRZComp", Rule::YesNo, 26, "Canbus RZ type", "", 0};
        rz.aux = "Yes|No";
        c.push_back(rz);
        return c;
    }();
    // 4 and 5, the protocols netLabels() has lists for, end in the default branch and so have no
    // fields here.
    switch (protocol) {
    case 1:
        return profibus;
    case 2:
        return modbus;
    case 3:
        return canbus;
    default:
        return none;
    }
}

// Lists the labelled network lines in order: addresses first, then 32 bits, then 20 words.
// Protocol 4 has a time out after the gateway and protocol 5 a device name in front, so both lists
// come to 56 entries.
const std::vector<NetLabel>& netLabels(int module, int protocol) {
    auto build = [](int module, int protocol) {
        std::vector<NetLabel> t;
        const bool tcp = protocol == 4;
        const QString pre = module ? QStringLiteral("ExtComms") : QStringLiteral("IntComms");
        // Collects the four controls of one address. The numbering runs in opposite directions:
        // Modbus TCP lists seIntCommsMBTCP_IPv4 down to IPv1, PROFINET goes from V1 up to V4.
        // Changing the flag would turn the address round.
        auto four = [&](const QString& stem, bool descending) {
            QStringList c;
            for (int i = 0; i < 4; ++i)
                c << QStringLiteral("se%1%2%3").arg(pre, stem).arg(descending ? 4 - i : i + 1);
            return c;
        };
        // The device name exists for PROFINET alone and comes before the addresses.
        if (!tcp)
            t.push_back({NetKind::DeviceName, QStringLiteral(" Device Name................... : "), QStringLiteral("Device Name"), 0, 0,
                         {QStringLiteral("ed%1PROFINET_DeviceName").arg(pre)}});
        t.push_back({NetKind::Address, QStringLiteral(" IP address.................... : "), QStringLiteral("IP Address"), 0, 0,
                     tcp ? four(QStringLiteral("MBTCP_IPv"), true) : four(QStringLiteral("PROFINET_IP_AddrV"), false)});
        t.push_back({NetKind::Address, QStringLiteral(" Subnet mask................... : "), QStringLiteral("Subnet mask"), 0, 0,
                     tcp ? four(QStringLiteral("MBTCP_Maskv"), true) : four(QStringLiteral("PROFINET_SubnetMaskV"), false)});
        t.push_back({NetKind::Address, QStringLiteral(" Gateway ...................... : "), QStringLiteral("Gateway"), 0, 0,
                     tcp ? four(QStringLiteral("MBTCP_GWv"), true) : four(QStringLiteral("PROFINET_GatewayV"), false)});
        if (tcp)
            t.push_back({NetKind::Timeout, QStringLiteral(" Time out value................ : "), QStringLiteral("Time out value"), 0, 0,
                         {QStringLiteral("se%1MBTCP_TimeOut").arg(pre)}});
        // The bit and word controls use ModbusTCP in their names, while the address controls above
        // use MBTCP, so the two stems cannot be merged.
        const QString bits = tcp ? QStringLiteral("%1ModbusTCP_AssBits").arg(pre) : QStringLiteral("%1PROFINET_AssBits").arg(pre);
        const QString words = tcp ? QStringLiteral("%1ModbusTCP_AssWords").arg(pre) : QStringLiteral("%1PROFINET_AssWords").arg(pre);
        for (int c = 1; c <= 2; ++c)
            for (int b = 0; b < 16; ++b) {
                // Two digits with a leading zero keep the labels equally long: c = 1 and b = 3
                // give "Cyclic Word In A Bit 03".
                const QString name = QStringLiteral("Cyclic Word In %1 Bit %2").arg(c == 1 ? 'A' : 'B').arg(b, 2, 10, QLatin1Char('0'));
                // The bit is stored as b + 1, so bit 00 carries 1 and bit 15 carries 16, next to
                // c, which is 1 for word A and 2 for word B. The 32 entries share one control.
                t.push_back({NetKind::Bit, QStringLiteral(" %1 ...... : ").arg(name), name, b + 1, c, {bits}});
            }
        for (int w = 0; w < 20; ++w) {
            const QString name = QStringLiteral("Cyclic Word %1").arg(w + 1, 2, 10, QLatin1Char('0'));
            // The label counts from 1 but the stored index from 0: "Cyclic Word 01" carries 0 and
            // "Cyclic Word 20" carries 19. This differs from the bits above, whose index is one
            // higher than their label.
            t.push_back({NetKind::Word, QStringLiteral(" %1 ............... : ").arg(name), name, w, 1, {words}});
        }
        return t;
    };
    // The four combinations are built together on the first call, whichever one is asked for.
    static const std::vector<NetLabel> t[2][2] = {{build(0, 4), build(0, 5)}, {build(1, 4), build(1, 5)}};
    // A module other than 0 counts as the external one, and a protocol other than 5 gets the
    // Modbus TCP list. The caller has to make sure that the protocol is 4 or 5.
    return t[module ? 1 : 0][protocol == 5 ? 1 : 0];
}

QString netAddressSuffix(int module, int protocol, const QString& name) {
    // The IP address has the longer wording in both modules. For module 1 with protocol 4 the
    // subnet mask and gateway use it too, so "Subnet mask" there also reads " Changed IP Address
    // to ...", while with module 0 it reads " Changed to ...".
    if (name == QLatin1String("IP Address") || (module == 1 && protocol == 4))
        return QStringLiteral(" Changed IP Address to 000.000.000.000");
    return QStringLiteral(" Changed to 000.000.000.000");
}

// Label, control and unit of the counter lines. The unit is empty for the counters and hours; the
// two texts that are set are both 6 characters long, one of them through a leading blank.
const std::vector<StatLine>& statLines() {
    static const std::vector<StatLine> t = {
        {" Startup Counter.............. : ", "ebStartUpCntr", ""},
        {" Trip Counter................. : ", "ebTripCntr", ""},
        {" Total Motor Running Hours.... : ", "ebMotorRunHrCntr", ""},
        {" Motor Running Hours @ Load... : ", "ebFL_RunHrCntr", ""},
        {" Drive Available Hours........ : ", "ebRelayRunHrCntr", ""},
        {" Apparent Power Consumption... : ", "ebPwrConsume", "kV.A.h"},
        {" Real Power Consumption....... : ", "ebRealPwrConsume", " kW.h"},
    };
    return t;
}

// A block either lists its words here or leaves them empty and names a control instead. One
// control stands for a whole group: cbLF1_InputA for the logic flags, cbRL1_input for the starter
// relays.
const std::vector<LegendBlock>& legend() {
    // The words are in the legend's own order, which differs from the pairs in buildFields() for
    // some blocks: relay 1 has Maintrip first here but Configurable first there. One list cannot
    // be derived from the other.
    static const std::vector<LegendBlock> t = {
        {" IO, FLED, 4 to 20 Connection", {QStringLiteral("Connected"), QStringLiteral("Disconnected")}, nullptr},
        {" Relay 1 configuration", {QStringLiteral("Maintrip"), QStringLiteral("Configurable")}, nullptr},
        {" Voltage sequence", {QStringLiteral("RWB"), QStringLiteral("BWR")}, nullptr},
        {" Thermal reset", {QStringLiteral("Manual"), QStringLiteral("Auto")}, nullptr},
        {" Minimum load source", {QStringLiteral("Current"), QStringLiteral("Power")}, nullptr},
        {" Other", {QStringLiteral("Enabled"), QStringLiteral("Disabled")}, nullptr},
        {" CT models", {}, "cbRelMod"},
        {" Minimum Load Reset Times", {}, "cbML_TimeSelector"},
        {" Voltage Selection", {}, "cbVSelector"},
        {" Starter Types", {}, "cbStarterType"},
        {" Logic Function Flags", {}, "cbLF1_InputA"},
        {" Starter LSB And MSB", {}, "cbControlSelectorMsb"},
        {" Feedback Signal", {}, "cbFeedback"},
        {" Starter Input Signals", {}, "cbLocStart_Ff"},
        {" Starter Relays", {}, "cbRL1_input"},
    };
    return t;
}

} // namespace settingsfile
