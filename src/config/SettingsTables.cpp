/*
 * Describes the Settings page and both relay layouts as data, so that Settings can build, decode
 * and send by looping over rows. spinEditors(), selectors() and featureBits() define the controls;
 * recordFields() and frameFields() tie the same control names to character positions and
 * conversions. The names are the only link between the tables, so a renamed control has to be
 * changed in each table that uses it and in the code that looks it up. Each table is a
 * function-local static, built on the first call and returned by const reference.
 */
#include "config/SettingsTables.h"

#include <cstring>

namespace config::settings {

namespace {
// These captions select the box a control is put in, and are compared as whole strings with those
// in kGroupColumns of Settings.cpp. A changed space on one side is enough to leave the control
// without a layout.
const char* const kThermal = " Thermal Capacity (Used) ";
const char* const kHigh = " High Speed Motor Setting ";
const char* const kLow = " Low Speed Motor Setting ";
const char* const kUnbal = " Unbalance Phase Current ";
const char* const kVoltage = " Voltage ";
const char* const kStarts = " Start Count ";
const char* const kEarth = " Earth Leakage ";
const char* const kMinLoad = " Minimum Load ";
const char* const kRunStall = " Run-Stall ";
const char* const kFieldInputs = " Digital Field Input Delays ";
const char* const kStarter = " Starter Type Selection ";
// Relay model and CT ratio share a frame without a caption.
const char* const kRelay = "";
} // namespace

// Row order is the order on the page within a group, and seCTprim must stay ahead of seCTsec,
// which is placed beside it. The limits also keep the sent numbers within their fields: a startup
// trip delay of 200 sec goes out as 200 * 20 = 4000, which is why that field is five characters
// wide, while a runtime delay of 10 sec gives 200 and fits three.
const std::vector<SpinDef>& spinEditors() {
    static const std::vector<SpinDef> t = {
        // name, group, label, min, max, step, unit, initial
        {"seThermalCap", kThermal, "Actual Level Adjust", 0, 99, 1, "%", 0},
        {"seTC_ResetThreshold", kThermal, "Reset Threshold Level", 0, 99, 1, "%", 0},
        {"seMLC", kHigh, "Motor Full Load Setting", 3, 100, 1, "%", 100},
        {"seThrmlCurveSel", kHigh, "Thermal Curve Class Selector", 3, 40, 1, "sec", 3},
        {"seMLC_sec", kLow, "Motor Full Load Setting", 3, 100, 1, "%", 100},
        {"seThrmlCurveSel_sec", kLow, "Thermal Curve Class Selector", 3, 40, 1, "sec", 3},
        {"seUnbalTripLev", kUnbal, "Trip Level", 0, 50, 1, "%", 0},
        {"seUnbalTripDelay", kUnbal, "Trip Delay", 1, 10, 1, "sec", 1},
        {"seV_LimHi", kVoltage, "High Limit", 0, 25, 1, "%", 0},
        {"seV_LimLo", kVoltage, "Low Limit", 0, 25, 1, "%", 0},
        {"seV_SymTripLev", kVoltage, "Voltage Symmetry Trip Level", 60, 100, 1, "%", 100},
        {"seStartsPerHrLim", kStarts, "Starts per hour allowed", 1, 60, 1, "", 1},
        {"seConsecStartsLim", kStarts, "Number of consecutive starts", 1, 3, 1, "", 1},
        {"seEL_TripDelay", kEarth, "Trip Delay", 100, 1000, 50, "ms", 100},
        {"seEL_TripLev", kEarth, "Trip Level", 0, 999, 1, "mA", 30},
        {"seML_CurrentTripLev", kMinLoad, "Under Current Trip Level", 10, 100, 1, "%", 10},
        {"seML_PwrFacTripLev", kMinLoad, "Power Factor Trip Level", 10, 100, 1, "%", 10},
        {"seML_SuTripDelay", kMinLoad, "Startup Trip Delay", 0, 200, 1, "sec", 0},
        {"seML_TripDelay", kMinLoad, "Runtime Trip Delay", 1, 10, 1, "sec", 10},
        {"seRunStallTripLev", kRunStall, "Trip Level", 110, 600, 1, "%", 110},
        {"seSR_DelayTime", kRunStall, "Trip Delay", 100, 2000, 50, "ms", 1000},
        {"seRS_HoldOffDelay", kRunStall, "Trip  Holdoff Delay", 0, 200, 1, "sec", 0},
        {"seDF_DelTime_1", kFieldInputs, "Input 1", 0, 2000, 50, "ms", 100},
        {"seDF_DelTime_2", kFieldInputs, "Input 2", 0, 2000, 50, "ms", 100},
        {"seDF_DelTime_3", kFieldInputs, "Input 3", 0, 2000, 50, "ms", 100},
        {"seDF_DelTime_4", kFieldInputs, "Input 4", 0, 2000, 50, "ms", 100},
        {"seDF_DelTime_5", kFieldInputs, "Input 5", 0, 2000, 50, "ms", 100},
        {"seDF_DelTime_6", kFieldInputs, "Input 6", 0, 2000, 50, "ms", 100},
        {"seDF_DelTime_7", kFieldInputs, "Input 7", 0, 2000, 50, "ms", 100},
        {"seCTprim", kRelay, "Interposing CT Ratio", 1, 1000, 1, "", 1},
        {"seCTsec", kRelay, ":", 1, 5, 1, "", 1},
    };
    return t;
}

// The position of an item is the number exchanged with the relay, so items may not be reordered or
// inserted in the middle. "Star Delta Starter" is 3, for example, and Settings tests 7 and 8 for
// the pole-changing types. These rows are laid out after the spin editors, so the lists appear
// below them in a shared group.
const std::vector<SelectorDef>& selectors() {
    // Eleven voltages, index 0 to 10. The long list starts with the same eleven and continues with
    // "    120V" at 11 up to "2k2 / 110V" at 26, so an index up to 10 means the same voltage in
    // both lists. New voltages therefore belong at the end of the long list.
    static const QStringList shortVolts = {"    110V", "    380V", "    400V", "    525V", "    550V",   "    680V",
                                           "    950V", "    1k1V", "3k3 / 110V", "6k6 / 110V", "11k / 110V"};
    // cbVSelector must come before cbVSelector01, because the page builder puts the second into
    // the cell of the first. For radio rows the group text is the title of the radio group itself,
    // not the box it is placed in.
    static const std::vector<SelectorDef> t = {
        {"cbVSelector", kVoltage, "Line Voltage Selector", shortVolts, false},
        {"cbVSelector01", kVoltage, "Line Voltage Selector",
         shortVolts + QStringList{"    120V", "    127V", "    190V", "    208V", "    220V", "    230V", "    240V",
                                  "    277V", "    347V", "    415V", "    440V", "    460V", "    480V", "    600V",
                                  "  1050V", "2k2 / 110V"},
         false},
        {"cbEL_Selector", kEarth, "Mode", {"   Instantanious Definite Time", " Inverse Definite Minimum Time"}, false},
        {"cbML_TimeSelector", kMinLoad, "Restart Delay",
         {"Manual", "10 sec", "5 min", "10 min", "20 min", "30 min", "45 min", "1 hour", "3 hours", "6 hours"}, false},
        {"cbStarterType", kStarter, "",
         {"Protection Relay", "DOL Starter", "DOL Reversal Starter", "Star Delta Starter", "Star Delta Reversal",
          "Dahlander Starter", "Dahlander Reversal", "Pole-Changing", "Pole-Changing Rev.", "Soft Starter",
          "Rev. Soft Starter", "OCB DOL Starter"},
         false},
        {"cbRelMod", kRelay, "Relay model", {"  VQ 1", "  VQ 5", " VQ 25", " VQ 50", "VQ 100", "VQ 300"}, false},
        {"rgMTR_Select", " Relay 1 Configuration ", "",
         {"Dedicated Main Trip Relay Select", "Configurable Relay (+100ms) Select"}, true},
        {"rgUC_PF_Select", " Minimum Load Detection ", "", {"Undercurrent Select", "Power Factor Select"}, true},
    };
    return t;
}

// Byte 1 to 4, bit 0 to 7, control, caption, and whether a radio group holds the bit. The 32 rows
// cover each bit once, so rebuilding the flags leaves no old bit behind. Radio rows have a null
// caption because their texts come from selectors(); the page builder skips them before reading
// it.
const std::vector<FeatureBit>& featureBits() {
    static const std::vector<FeatureBit> t = {
        // FeatureFlags1
        {1, 0, "cbMinLoad_Sel", "Minimum Load Select", false},
        {1, 1, "cbUV_Sel", "Undervoltage Select", false},
        {1, 2, "cbOV_Sel", "Overvoltage Select", false},
        {1, 3, "cbVSym_Sel", "Voltage Symmetry Select", false},
        {1, 4, "cbFailSave_Sel", "Fail-Safe Select", false},
        {1, 5, "cbUnbal_Sel", "Current Unbalance Select", false},
        {1, 6, "cbPhaseRot_Sel", "Voltage Phase Rotation Select", false},
        {1, 7, "cbSCirc_Sel", "Short Circuit Select", false},
        // FeatureFlags2
        {2, 0, "cbSP_Sel", "Single Phasing Select", false},
        {2, 1, "cbRunStall_Sel", "Run Stall Select", false},
        {2, 2, "rgUC_PF_Select", nullptr, true},
        {2, 3, "cbEarthLeak_dis", "Earth Leakage Select", false},
        {2, 4, "cbLowPassFilter_Sel", "Moving Average Filter Select", false},
        {2, 5, "cbIsoLockOut_Dis", "Insulation Lockout Select", false},
        {2, 6, "cbFrequency_Sel", "Frequency Monitoring Select", false},
        {2, 7, "cbDynTC_ResetTH_Adj_Sel", "Dynamic TC Rst THold  Adj Select", false},
        // FeatureFlags3
        {3, 0, "cbStartsPerHr_Sel", "Starts per Hour Select", false},
        {3, 1, "cbV_PhaseRotReverse", "(BWR) V Phase Rotation Select", false},
        {3, 2, "cbVectorialStall_Sel", "Vectorial Stall Select", false},
        {3, 3, "cbAutoThermalReset", "Auto Thermal Reset Select", false},
        {3, 4, "rgMTR_Select", nullptr, true},
        {3, 5, "cbExpModConnect", "Digital Expansion Module Connected", false},
        {3, 6, "cbFLED_Connect", "FLED Connected", false},
        {3, 7, "cbAnalogueMod", "Analogue Expansion Module Connected", false},
        // FeatureFlags4
        {4, 0, "cbRTD1_Sel", "RTD 1 Select", false},
        {4, 1, "cbRTD2_Sel", "RTD 2 Select", false},
        {4, 2, "cbRTD3_Sel", "RTD 3 Select", false},
        {4, 3, "cbRTD4_Sel", "RTD 4 Select", false},
        {4, 4, "cbAnaIn1_sel", "Analog Input 1 Select", false},
        {4, 5, "cbAnaIn2_sel", "Analog Input 2 Select", false},
        {4, 6, "cbAnaOut1_sel", "Analog Output 1 Select", false},
        {4, 7, "cbAnaOut2_sel", "Analog Output 2 Select", false},
    };
    return t;
}

// Positions count from 1, with the record's head letter at 1 and the first field at 2. Fields
// follow without gaps, so position plus width gives the next position: seEL_TripLev at 32 with
// width 5 is followed by 37. Each conversion should undo the one in frameFields(), so that a value
// read and sent back is unchanged; seThermalCap is the exception, taken as it stands here but sent
// as 100 minus the value.
const std::vector<RecordField>& recordFields() {
    static const std::vector<RecordField> t = {
        // pos, width, destination, conversion on receipt
        {2, 3, "seThermalCap", In::AsIs},
        {5, 3, "seThrmlCurveSel", In::AsIs},
        {8, 3, "cbVSelector", In::Voltage},
        {11, 3, "seV_SymTripLev", In::AsIs},
        {14, 3, "seUnbalTripLev", In::AsIs},
        {17, 3, "seUnbalTripDelay", In::Div20},
        {20, 3, "seML_CurrentTripLev", In::AsIs},
        {23, 3, "seML_TripDelay", In::Div20},
        {26, 3, "FeatureFlags1", In::Flags},
        {29, 3, "FeatureFlags2", In::Flags},
        {32, 5, "seEL_TripLev", In::AsIs},
        {37, 3, "seEL_TripDelay", In::Times50Text},
        {40, 3, "cbEL_Selector", In::ItemChange},
        {43, 3, "seStartsPerHrLim", In::AsIs},
        {46, 5, "seML_SuTripDelay", In::Div20},
        {51, 3, "seTC_ResetThreshold", In::AsIs},
        {54, 3, "FeatureFlags3", In::Flags},
        {57, 3, "seConsecStartsLim", In::PlainText},
        {60, 5, "seRunStallTripLev", In::AsIs},
        {65, 3, "cbML_TimeSelector", In::Item},
        {68, 3, "seML_PwrFacTripLev", In::AsIs},
        {71, 3, "seMLC", In::AsIs},
        {74, 3, "seRS_HoldOffDelay", In::AsIs},
        {77, 3, "seDF_DelTime_1", In::Times50},
        {80, 3, "seDF_DelTime_2", In::Times50},
        {83, 3, "seDF_DelTime_3", In::Times50},
        {86, 3, "seDF_DelTime_4", In::Times50},
        {89, 3, "seDF_DelTime_5", In::Times50},
        {92, 3, "seDF_DelTime_6", In::Times50},
        {95, 3, "seDF_DelTime_7", In::Times50},
        {98, 3, "seSR_DelayTime", In::Times50},
        {101, 3, "cbStarterType", In::Starter},
        {104, 3, "seV_LimLo", In::AsIs},
        {107, 3, "seV_LimHi", In::AsIs},
        {110, 3, "seMLC_sec", In::AsIs},
        {113, 3, "seThrmlCurveSel_sec", In::AsIs},
        {116, 3, "cbRelMod", In::Item},
        {119, 5, "seCTprim", In::AsIs},
        {124, 3, "seCTsec", In::AsIs},
        {127, 3, "FeatureFlags4", In::Flags},
    };
    return t;
}

// The rows must be in ascending order without gaps, since buildFrame() appends them one after
// another and checks the position only by assertion. The offset to the record is not constant: the
// first six fields sit one place later than there, those from seML_TripDelay to cbML_TimeSelector
// two places earlier, and from seML_PwrFacTripLev on one place later again, because
// seML_CurrentTripLev has moved. An unbalance trip delay of 3 sec is sent as 60 in positions 18 to
// 20.
const std::vector<FrameField>& frameFields() {
    static const std::vector<FrameField> t = {
        // pos, width, source, conversion; "*S" at 1..2, "#" at 131
        {3, 3, "seThermalCap", Out::HundredMinus},
        {6, 3, "seThrmlCurveSel", Out::AsIs},
        {9, 3, "cbVSelector", Out::Voltage},
        {12, 3, "seV_SymTripLev", Out::AsIs},
        {15, 3, "seUnbalTripLev", Out::AsIs},
        {18, 3, "seUnbalTripDelay", Out::Times20},
        {21, 3, "seML_TripDelay", Out::Times20},
        {24, 3, "FeatureFlags1", Out::Flags},
        {27, 3, "FeatureFlags2", Out::Flags},
        {30, 5, "seEL_TripLev", Out::AsIs},
        {35, 3, "seEL_TripDelay", Out::Div50Text},
        {38, 3, "cbEL_Selector", Out::Item},
        {41, 3, "seStartsPerHrLim", Out::AsIs},
        {44, 5, "seML_SuTripDelay", Out::Times20},
        {49, 3, "seTC_ResetThreshold", Out::AsIs},
        {52, 3, "FeatureFlags3", Out::Flags},
        {55, 3, "seConsecStartsLim", Out::AsIs},
        {58, 5, "seRunStallTripLev", Out::AsIs},
        {63, 3, "cbML_TimeSelector", Out::Item},
        {66, 3, "seML_CurrentTripLev", Out::AsIs}, // after the restart delay here, unlike the record
        {69, 3, "seML_PwrFacTripLev", Out::AsIs},
        {72, 3, "seMLC", Out::AsIs},
        {75, 3, "seRS_HoldOffDelay", Out::AsIs},
        {78, 3, "seDF_DelTime_1", Out::Div50},
        {81, 3, "seDF_DelTime_2", Out::Div50},
        {84, 3, "seDF_DelTime_3", Out::Div50},
        {87, 3, "seDF_DelTime_4", Out::Div50},
        {90, 3, "seDF_DelTime_5", Out::Div50},
        {93, 3, "seDF_DelTime_6", Out::Div50},
        {96, 3, "seDF_DelTime_7", Out::Div50},
        {99, 3, "seSR_DelayTime", Out::Div50},
        {102, 3, "cbStarterType", Out::Item},
        {105, 3, "seV_LimLo", Out::AsIs},
        {108, 3, "seV_LimHi", Out::AsIs},
        {111, 3, "seMLC_sec", Out::AsIs},
        {114, 3, "seThrmlCurveSel_sec", Out::AsIs},
        {117, 3, "cbRelMod", Out::Item},
        {120, 5, "seCTprim", Out::AsIs},
        {125, 3, "seCTsec", Out::AsIs},
        {128, 3, "FeatureFlags4", Out::Flags},
    };
    return t;
}

// Turns the name in a Flags row into the byte number, 1 to 4, that featureFlags() is called with.
// The comparison is exact, including case.
int flagsByte(const char* control) {
    static const char* const kNames[] = {"FeatureFlags1", "FeatureFlags2", "FeatureFlags3", "FeatureFlags4"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(control, kNames[i]) == 0)
            return i + 1;
    // No flag byte has this name. decode() and buildFrame() pass the result on without testing it,
    // so a Flags row must use one of the four names above.
    return 0;
}

} // namespace config::settings
