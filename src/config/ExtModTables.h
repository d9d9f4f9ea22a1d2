// The external modules blocks as data: the editors of the External Modules
// page, the D record / "*D" frame and the G record / "*g" frame. Positions are
// payload positions (the record letter is 1); a write frame carries the same
// fields in the same order after its head.
#pragma once

namespace config::extmod {

// ---- groups -----------------------------------------------------------------------

struct GroupDef {
    const char* name;
    const char* base; // caption without its ending
};
inline constexpr GroupDef kGroups[] = {
    {"GroupBox63", " Digital Field Input Delays"},
    {"GroupBox91", " Temperature Sensor Types"},
    {"GroupBox77", " Temperature Measurements"},
    {"GroupBox76", " 4 - 20 mA Current Loops"},
};

// ---- editors ------------------------------------------------------------------------

// Digital field input delays 8 to 15 (`seDF_DelTime_8` ..), in ms.
inline constexpr int kFirstDelayInput = 8;
inline constexpr int kLastDelayInput = 15;
inline constexpr int kDelayMin = 0, kDelayMax = 2000, kDelayStep = 50, kDelayInitial = 100;

// RTD levels: one row per level, the editors of sensor k are
// "seRTD" + k + suffix, their unit labels "lbOhm" / "lbDeg" + tag + k.
enum class Level { HiTrip, HiWarn, LoWarn, LoTrip };
struct RtdLevelRow {
    Level level;
    const char* caption;
    const char* suffix;
    const char* tag;
    bool high;
};
inline constexpr RtdLevelRow kRtdLevels[] = {
    {Level::HiTrip, "High Level Trip", "Hi_TripLev", "HT", true},
    {Level::HiWarn, "High Level Warning", "Hi_WarnLev", "HW", true},
    {Level::LoWarn, "Low Level Warning", "Lo_WarnLev", "LW", false},
    {Level::LoTrip, "Low Level Trip", "Lo_TripLev", "LT", false},
};
inline constexpr int kRtdDegMin = -30, kRtdDegMax = 220, kRtdInitial = 0;
inline constexpr int kPtcMin = 0, kNtcMin = 200, kOhmMax = 2500;
inline constexpr const char* kRtdTypeItems[] = {"PT100", "PT1000", "  PTC", "  NTC"};
enum RtdType { Pt100 = 0, Pt1000 = 1, Ptc = 2, Ntc = 3 };
// Calibration offsets of each sensor kind on the Calibration page: "seCal_" + kind + "_" + k.
inline constexpr const char* kRtdCalibrationKinds[] = {"PT100", "PT1000", "PTC", "NTC"};

// 4-20 mA current loops, tenths of a mA, 0-255, initial 0.
struct LoopChannel {
    const char* caption;
    const char* levels[4]; // high trip, high warning, low warning, low trip
};
inline constexpr LoopChannel kLoopChannels[] = {
    {" Input 1  ", {"seAnaIn1Hi_TripLev", "seAnaIn1Hi_WarnLev", "seAnaIn1Lo_WarnLev", "seAnaIn1Lo_TripLev"}},
    {" Input 2 ", {"seAnaIn2Hi_TripLev", "seAnaIn2Hi_WarnLev", "seAnaIn2Lo_WarnLev", "seAnaIn2Lo_TripLev"}},
    {" Output 1 ", {"seAnaOut1Hi_TripLev", "seAnaOut1Hi_WarnLev", "seAnaOut1Lo_WarnLev", "seAnaOut1Lo_TripLev"}},
    {" Output 2 ", {"seAnaOut2Hi_TripLev", "seAnaOut2Hi_WarnLev", "seAnaOut2Lo_WarnLev", "seAnaOut2Lo_TripLev"}},
};
inline constexpr const char* kLoopLevelCaptions[] = {"High trip", "High warning", "Low warning", "Low trip"};
inline constexpr int kLoopMin = 0, kLoopMax = 255, kLoopInitial = 0;

// Analogue output settings of outputs 1 and 2.
struct OutputRow {
    const char* caption;
    const char* label[2];
    const char* control[2];
    bool list; // drop-down list (items below) or spin editor
    int min, max, step;
    int initial[2];
};
inline constexpr OutputRow kOutputRows[] = {
    {"Source", {"lb_An1_Source", "lb_An2_Source"}, {"CB_An1_Source", "CB_An2_Source"}, true, 0, 0, 0, {0, 0}},
    {"High (20mA) Value",
     {"lb_An1_HighVal", "lb_An2_HighVal"},
     {"SE_An1_HighVal", "SE_An2_HighVal"},
     false, 0, 65535, 1, {255, 255}},
    {"Low (0/4mA) Value", {"lb_An1_LowVal", "lb_An2_LowVal"}, {"SE_An1_LowVal", "SE_An2_LowVal"}, false, 0, 65535,
     1, {0, 0}},
    {"Type", {"lb_An1_Type", "lb_An2_Type"}, {"CB_An1_Type", "CB_An2_Type"}, true, 0, 0, 0, {0, 0}},
    {"ROC Time Interval",
     {"lb_An1_ROC_Tmr_Int", "lb_An2_ROC_Tmr_Int"},
     {"SE_An1_ROC_Tmr_Int", "SE_An2_ROC_Tmr_Int"},
     false, 0, 10000, 50, {10000, 0}},
    {"ROC 0.1mA/Time",
     {"lb_An1_ROC_mA_Per_TmrInt", "lb_An2_ROC_mA_Per_TmrInt"},
     {"SE_An1_ROC_mA_Per_TmrInt", "SE_An2_ROC_mA_Per_TmrInt"},
     false, 0, 255, 1, {0, 0}},
};
inline constexpr const char* kRocMsLabels[] = {"lb_An1_ROC_Tmr_Int_ms", "lb_An2_ROC_Tmr_Int_ms"};
inline constexpr const char* kSourceItems[] = {
    "PLC Byte 2",   "PLC Byte 3", "I Level",       "I Red",         "I White",   "I Blue",    "I Unbalance",
    "V Ph Max",     "V Red",      "V White",       "V Blue",        "V Symmetry", "EL Level", "RTD 1",
    "RTD 2",        "RTD 3",      "RTD 4",         "TC Remaining",  "Insulation", "Frequency", "Power Cos PI",
    "4 - 20mA In 1", "4 - 20mA In 2", "Counter A", "Counter B",     "Amps",       "kVar",      "kWatt",
};
inline constexpr const char* kOutputTypeItems[] = {"4 - 20mA", "0 - 20mA", "Bypass Curve"};

// Simulation check boxes of the Test page that follow the analogue outputs' revision rule.
inline constexpr const char* kSimChecks[] = {"cbRTD1Sim",   "cbRTD2Sim",   "cbRTD3Sim",    "cbRTD4Sim",
                                             "cbAnaIn1Sim", "cbAnaIn2Sim", "cbAnaOut1Sim", "cbAnaOut2Sim"};

// ---- D record (124 characters) and "*D" frame (126) ------------------------------------

enum class DConv {
    RtdLevel, // by sensor type and firmware: degrees C + 30, or Ohm / 10
    Delay,    // ms / 50
    AsIs,     // analogue levels
    TypeByte, // two bits per sensor, RTD 1 in bits 0-1
};
struct DField {
    int pos;
    int width;
    const char* control; // nullptr: the type byte
    DConv conv;
    int sensor; // RTD levels: 1..4
    Level level;
};
inline constexpr DField kDRecord[] = {
    {2, 3, "seRTD1Hi_TripLev", DConv::RtdLevel, 1, Level::HiTrip},
    {5, 3, "seRTD1Hi_WarnLev", DConv::RtdLevel, 1, Level::HiWarn},
    {8, 3, "seRTD1Lo_WarnLev", DConv::RtdLevel, 1, Level::LoWarn},
    {11, 3, "seRTD1Lo_TripLev", DConv::RtdLevel, 1, Level::LoTrip},
    {14, 3, "seRTD2Hi_TripLev", DConv::RtdLevel, 2, Level::HiTrip},
    {17, 3, "seRTD2Hi_WarnLev", DConv::RtdLevel, 2, Level::HiWarn},
    {20, 3, "seRTD2Lo_WarnLev", DConv::RtdLevel, 2, Level::LoWarn},
    {23, 3, "seRTD2Lo_TripLev", DConv::RtdLevel, 2, Level::LoTrip},
    {26, 3, "seRTD3Hi_TripLev", DConv::RtdLevel, 3, Level::HiTrip},
    {29, 3, "seRTD3Hi_WarnLev", DConv::RtdLevel, 3, Level::HiWarn},
    {32, 3, "seRTD3Lo_WarnLev", DConv::RtdLevel, 3, Level::LoWarn},
    {35, 3, "seRTD3Lo_TripLev", DConv::RtdLevel, 3, Level::LoTrip},
    {38, 3, "seRTD4Hi_TripLev", DConv::RtdLevel, 4, Level::HiTrip},
    {41, 3, "seRTD4Hi_WarnLev", DConv::RtdLevel, 4, Level::HiWarn},
    {44, 3, "seRTD4Lo_WarnLev", DConv::RtdLevel, 4, Level::LoWarn},
    {47, 3, "seRTD4Lo_TripLev", DConv::RtdLevel, 4, Level::LoTrip},
    {50, 3, "seDF_DelTime_8", DConv::Delay, 0, Level::HiTrip},
    {53, 3, "seDF_DelTime_9", DConv::Delay, 0, Level::HiTrip},
    {56, 3, "seDF_DelTime_10", DConv::Delay, 0, Level::HiTrip},
    {59, 3, "seDF_DelTime_11", DConv::Delay, 0, Level::HiTrip},
    {62, 3, "seDF_DelTime_12", DConv::Delay, 0, Level::HiTrip},
    {65, 3, "seDF_DelTime_13", DConv::Delay, 0, Level::HiTrip},
    {68, 3, "seDF_DelTime_14", DConv::Delay, 0, Level::HiTrip},
    {71, 3, "seDF_DelTime_15", DConv::Delay, 0, Level::HiTrip},
    {74, 3, "seAnaIn1Hi_TripLev", DConv::AsIs, 0, Level::HiTrip},
    {77, 3, "seAnaIn1Hi_WarnLev", DConv::AsIs, 0, Level::HiWarn},
    {80, 3, "seAnaIn1Lo_WarnLev", DConv::AsIs, 0, Level::LoWarn},
    {83, 3, "seAnaIn1Lo_TripLev", DConv::AsIs, 0, Level::LoTrip},
    {86, 3, "seAnaIn2Hi_TripLev", DConv::AsIs, 0, Level::HiTrip},
    {89, 3, "seAnaIn2Hi_WarnLev", DConv::AsIs, 0, Level::HiWarn},
    {92, 3, "seAnaIn2Lo_WarnLev", DConv::AsIs, 0, Level::LoWarn},
    {95, 3, "seAnaIn2Lo_TripLev", DConv::AsIs, 0, Level::LoTrip},
    {98, 3, "seAnaOut1Hi_TripLev", DConv::AsIs, 0, Level::HiTrip},
    {101, 3, "seAnaOut1Hi_WarnLev", DConv::AsIs, 0, Level::HiWarn},
    {104, 3, "seAnaOut1Lo_WarnLev", DConv::AsIs, 0, Level::LoWarn},
    {107, 3, "seAnaOut1Lo_TripLev", DConv::AsIs, 0, Level::LoTrip},
    {110, 3, "seAnaOut2Hi_TripLev", DConv::AsIs, 0, Level::HiTrip},
    {113, 3, "seAnaOut2Hi_WarnLev", DConv::AsIs, 0, Level::HiWarn},
    {116, 3, "seAnaOut2Lo_WarnLev", DConv::AsIs, 0, Level::LoWarn},
    {119, 3, "seAnaOut2Lo_TripLev", DConv::AsIs, 0, Level::LoTrip},
    {122, 3, nullptr, DConv::TypeByte, 0, Level::HiTrip},
};
inline constexpr int kDRecordLength = 124;

// ---- G record (49 characters) and "*g" frame (51) ---------------------------------------

enum class GKind { Spin, List };
struct GField {
    int pos;
    int width;
    const char* control;
    GKind kind;
};
inline constexpr GField kGRecord[] = {
    {2, 5, "SE_An1_ROC_Tmr_Int", GKind::Spin},
    {7, 3, "CB_An1_Source", GKind::List},
    {10, 5, "SE_An1_HighVal", GKind::Spin},
    {15, 5, "SE_An1_LowVal", GKind::Spin},
    {20, 3, "CB_An1_Type", GKind::List},
    {23, 3, "SE_An1_ROC_mA_Per_TmrInt", GKind::Spin},
    {26, 5, "SE_An2_ROC_Tmr_Int", GKind::Spin},
    {31, 3, "CB_An2_Source", GKind::List},
    {34, 5, "SE_An2_HighVal", GKind::Spin},
    {39, 5, "SE_An2_LowVal", GKind::Spin},
    {44, 3, "CB_An2_Type", GKind::List},
    {47, 3, "SE_An2_ROC_mA_Per_TmrInt", GKind::Spin},
};
inline constexpr int kGRecordLength = 49;

} // namespace config::extmod
