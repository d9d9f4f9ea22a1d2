// The A, a and I records: their tables and the rules that go with them.
#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "controls/AnalogDisplay.h"
#include "controls/Gauge.h"
#include "controls/LivePlot.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "live/ActualUi.h"
#include "live/ActualValues.h"
#include "live/Revision.h"
#include "controls/Rounding.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QDateTime>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <cmath>

namespace live {

// ---- record A: measured values ------------------------------------------------------
const AFieldRow kARecord[28] = {
    // pos, width, field, text of, copied to
    {2, 3, AField::ThermalCap, "mbThermalCap", nullptr},
    {5, 3, AField::ThermalCurve, "mbThermalCurve", nullptr},
    {8, 5, AField::Imax, "mbImaxLevel", nullptr},
    {13, 5, AField::IRed, "mbIR_Level", "ebIR_Level"},
    {18, 5, AField::IWhite, "mbIW_Level", "ebIW_Level"},
    {23, 5, AField::IBlue, "mbIB_Level", "ebIB_Level"},
    {28, 3, AField::Unbalance, "mbUnbalance", nullptr},
    {31, 3, AField::VoltSelect, nullptr, nullptr}, // voltage table
    {34, 5, AField::Vmax, "mbVmaxLevel", nullptr},
    {39, 5, AField::VRed, "mbVR_Level", "ebActVr"},
    {44, 5, AField::VWhite, "mbVW_Level", "ebActVw"},
    {49, 5, AField::VBlue, "mbVB_Level", "ebActVb"},
    {54, 3, AField::VSymmetry, "mbVSym", nullptr},
    {57, 3, AField::PowerFactor, "mbPowerFactor", nullptr},
    {60, 3, AField::Frequency, "mbFrequency", nullptr},
    {63, 5, AField::EarthLeakage, "mbEarthLeakage", "ebActEL"},
    {68, 5, AField::Insulation, nullptr, nullptr}, // insulation rule
    {73, 5, AField::RunHours, "mbMotorRunHrCntr", nullptr},
    {78, 3, AField::Model, nullptr, nullptr},    // model table
    {81, 3, AField::FullLoad, nullptr, nullptr}, // true current
    {84, 3, AField::Rtd1, nullptr, nullptr},     // sensor rule
    {87, 3, AField::Rtd2, nullptr, nullptr},
    {90, 3, AField::Rtd3, nullptr, nullptr},
    {93, 3, AField::Rtd4, nullptr, nullptr},
    {96, 3, AField::AnaIn1, nullptr, nullptr}, // current-loop rule
    {99, 3, AField::AnaIn2, nullptr, nullptr},
    {102, 3, AField::AnaOut1, nullptr, nullptr},
    {105, 3, AField::AnaOut2, nullptr, nullptr},
};

// The row number is the voltage code the relay sends in the VoltSelect field, so rows must keep
// their order and new ones go at the end; that is why 120V follows 11k/110V. The columns are the
// name shown, the phase voltage the gauge limits are taken from, the top of the scale and its
// major ticks. The reference is the line voltage over the square root of three: 3300 V gives 1905.
// The tick count includes both ends, so 400 V with 9 ticks is a mark every 50 V.
const VoltageRow kVoltageTable[27] = {
    {"110V", 63, 100, 11},        {"380V", 219.3, 300, 11},     {"400V", 231, 300, 11},
    {"525V", 303, 400, 9},        {"550V", 317.5, 400, 9},      {"680V", 392.5, 500, 6},
    {"950V", 548.4, 700, 8},      {"1k1V", 635, 800, 9},        {"3k3/110V", 1905, 2500, 6},
    {"6k6/110V", 3810, 5000, 6},  {"11k/110V", 6351, 8000, 9},  {"120V", 69, 90, 11},
    {"127V", 73, 90, 11},         {"190V", 109, 140, 11},       {"208V", 120, 150, 11},
    {"220V", 127, 160, 11},       {"230V", 132, 170, 11},       {"240V", 138, 180, 11},
    {"277V", 159, 200, 11},       {"347V", 200, 260, 11},       {"415V", 239, 310, 11},
    {"440V", 254, 320, 11},       {"460V", 265, 340, 11},       {"480V", 277, 350, 11},
    {"600V", 346, 440, 9},        {"1050V", 606, 770, 9},       {"2k2/110V", 1270, 1600, 9},
};

const ModelRow kModels[6] = {
    {"VQ 1", 1}, {"VQ 5", 5}, {"VQ 25", 25}, {"VQ 50", 50}, {"VQ 100", 100}, {"VQ 300", 300},
};

// ---- record a: status flags -----------------------------------------------------------
// Bits whose meaning is not one LED (in service, simulation, location, PLC
// inputs, counters, sensor and loop flags) are handled by the rules below.
const StatusByte kStatusRecord[kStatusBytes] = {
    {2, "alarms 1", {{{"ledInService"}}, {{"ledEL_af"}}, {{"ledOC_af"}}, {{"ledRunStal_af"}},
                     {{"ledUnbal_af"}}, {{"ledSinglePhase_af"}}, {{"ledML_af"}}, {{"ledSCirc_af"}}}},
    {5, "alarms 2", {{{"ledVoltPresent", "iLedVoltStatus"}}, {{"ledOV_af"}}, {{"ledUV_af"}}, {{"ledVSim_af"}},
                     {{"ledIsoLockOut_af"}}, {{"iLedLoFreq_af"}}, {{"iLedHiFreq_af"}}, {{"iLedEF_af"}}}},
    {8, "alarms 3", {{{"ledVectorStall_af"}}, {{"iLedFrozContact_af"}}, {}, {}, {}, {}, {}, {}}},
    {11, "trips 1", {{{"ledOC_tf"}}, {{"ledRunStal_tf"}}, {{"ledUnbal_tf"}}, {{"ledSinglePhase_tf"}},
                     {{"ledML_tf"}}, {{"ledSCirc_tf"}}, {{"ledPhaseRot_tf"}}, {{"ledEL_tf"}}}},
    {14, "trips 2", {{{"ledOV_tf"}}, {{"ledUV_tf"}}, {{"ledVSim_tf"}}, {{"ledIsoLockOut_tf"}},
                     {{"iLedLoFreq_tf"}}, {{"iLedHiFreq_tf"}}, {{"iLedEF_tf"}}, {{"iLedLimStartsPerHr_tf"}}}},
    {17, "trips 3", {{{"ledSystemFail_tf"}}, {{"ledVectorialStall_tf"}}, {{"iLedFrozContact_tf"}},
                     {{"iLedExecFault"}}, {{"iLedFeedbackFault"}}, {{"iLedUnAuthCrntFault"}}, {}, {{"iLedEmgStop_tf"}}}},
    {20, "logic outputs", {{{"iLedLF1_Output"}}, {{"iLedLF2_Output"}}, {{"iLedLF3_Output"}}, {{"iLedLF4_Output"}},
                           {{"iLedLF5_Output"}}, {{"iLedLF6_Output"}}, {}, {{"iLedCntrB_Output"}}}},
    {23, "outputs 1", {{{"iLedTmrA_Output"}}, {{"iLedTmrB_Output"}}, {{"iLedRTC_Output"}},
                       {{"iLedRel_1", "iLedRelay1", "iLedRL1", "iLedRL_1"}},
                       {{"iLedRel_2", "iLedRelay2", "iLedRL2", "iLedRL_2"}},
                       {{"iLedRel_3", "iLedRelay3", "ILedRL3", "iLedRL_3"}},
                       {{"iLedRel_4", "iLedRelay4", "iLedRL4", "iLedRL_4"}}, {{"iLedCntrA_Output"}}}},
    {26, "field inputs 1-7", {{{"iLedDF_Inp1", "iLedInp1"}}, {{"iLedDF_Inp2", "iLedInp2"}},
                              {{"iLedDF_Inp3", "iLedInp3"}}, {{"iLedDF_Inp4", "iLedInp4"}},
                              {{"iLedDF_Inp5", "iLedInp5"}}, {{"iLedDF_Inp6", "iLedInp6"}},
                              {{"iLedDF_Inp7", "iLedInp7"}}, {}}},
    {29, "starter outputs 1-5", {{{"iLedStarterOP_1"}}, {{"iLedStarterOP_2"}}, {{"iLedStarterOP_3"}},
                                 {{"iLedStarterOP_4"}}, {{"iLedStarterOP_5"}}, {}, {}, {}}},
    {32, "PLC inputs 1-8", {}},
    {35, "PLC inputs 9-16", {}},
    {38, "outputs 2", {{{"iLedTmrA_Output_ms"}}, {{"iLedTmrB_Output_ms"}}, {{"iLedStatusReporter"}}, {{"iLedLatchA"}},
                       {{"iLedExtRel_5", "iLedExtRL5", "iLedRL_5", "iLedRL5"}},
                       {{"iLedExtRel_6", "iLedExtRL6", "iLedRL_6", "iLedRL6"}},
                       {{"iLedExtRel_7", "iLedExtRL7", "iLedRL_7", "iLedRL7"}},
                       {{"iLedExtRel_8", "iLedExtRL8", "iLedRL_8", "iLedRL8"}}}},
    {41, "starter outputs 6-9", {{{"iLedStarterOP_6"}}, {{"iLedStarterOP_7"}}, {{"iLedStarterOP_8"}},
                                 {{"iLedStarterOP_9"}}, {{"iLedPG_Output"}}, {{"iLedLatchB"}}, {}, {{"iLedTC_WarnLevel"}}}},
    {44, "field inputs 8-15", {{{"iLedDF_Inp8", "iLedInp8"}}, {{"iLedDF_Inp9", "iLedInp9"}},
                               {{"iLedDF_Inp10", "iLedInp10"}}, {{"iLedDF_Inp11", "iLedInp11"}},
                               {{"iLedDF_Inp12", "iLedInp12"}}, {{"iLedDF_Inp13", "iLedInp13"}},
                               {{"iLedDF_Inp14", "iLedInp14"}}, {{"iLedDF_Inp15", "iLedInp15"}}}},
    {47, "counter A value", {}},
    {50, "counter B value", {}},
    {53, "sensor alarms", {}},
    {56, "further alarm flags", {}},
    {59, "sensor trips", {}},
    {62, "analogue alarms", {}},
    {65, "further alarm flags", {}},
    {68, "analogue trips", {}},
};

namespace {

// Indexes into kStatusRecord of the bytes the rules read.
enum StatusIndex {
    // These are positions in kStatusRecord, not character positions in the record. Inserting or
    // moving a row there shifts every number after it, and the rules would then read the wrong
    // byte without any error.
    Alarms1 = 0, Trips3 = 5, LogicOut = 6, FieldIn1 = 8, StarterOut = 9, Plc1 = 10, Plc2 = 11,
    FieldIn2 = 14, CounterA = 15, CounterB = 16, SensorAlarms = 17, SensorTrips = 19,
    AnaAlarms = 20, AnaTrips = 22,
};

// Index n means the same sensor or loop in all of these arrays and in the AField values that start
// at Rtd1 and AnaIn1. The spelling is not uniform (mbRTD1_lev beside mbRTD2_Lev), so a name cannot
// be built from its neighbour.
const char* const kSensorFields[4] = {"mbRTD1_lev", "mbRTD2_Lev", "mbRTD3_Lev", "mbRTD4_Lev"};
// Inputs come first and outputs second; decodeActual() relies on it when it treats index 2 and 3
// as the outputs.
const char* const kAnaFields[4] = {"mbAnaIn1_Lev", "mbAnaIn2_Lev", "mbAnaOut1_Lev", "mbAnaOut2_Lev"};
const char* const kAnaBoxes[4] = {"cbAnaIn1_sel", "cbAnaIn2_sel", "cbAnaOut1_sel", "cbAnaOut2_sel"};
const char* const kAnaCalEdits[4] = {"edCalValIn1", "edCalValIn2", "edCalValOut1", "edCalValOut2"};
// The position here is the item index of the cbRTDn_type box: 0 and 1 are the platinum sensors, 2
// and 3 the thermistors. %1 takes the sensor number, 1 to 4.
const char* const kSensorTypeEdits[4] = {"ebPT100_%1", "ebPT1000_%1", "ebPTC_%1", "ebNTC_%1"};

QString n2s(long long v) { return QString::number(v); }

} // namespace

// ---- pure rules ---------------------------------------------------------------------------
namespace rules {

// A falling straight line: raw 0 gives 199.48 and raw 300 gives 76.72. From raw 488 on the line is
// below zero and the result is held at 0.
double insulationResistance(int raw) {
    const double r = 199.48 - raw * 0.4092;
    return r < 0 ? 0.0 : r;
}

// Raw values up to 291 (80.40) read as infinite. Raw 292 gives 79.99, which is under the limit and
// so appears as the number 80.
QString insulationText(double resistance) {
    if (resistance >= 80)
        return QStringLiteral("Infinite ");
    return n2s(ctl::roundHalfEvenInt(resistance));
}

// Returns the time left before a trip, or -1 when the load never leads to one. Example: 200 % load
// on curve 10 gives ln(4/3) * 10 * 35.499 = 102.12, so 102 from cold; with half the thermal
// capacity used, 51 remain.
long long timeToTrip(int imaxPercent, int thermalCurve, int thermalCapacity) {
    // This must come before the logarithm: at exactly 100 % the divisor x2 - 1 is zero, and below
    // it the argument of the logarithm is negative.
    if (imaxPercent <= 100)
        return -1;
    const double x = imaxPercent / 100.0;
    const double x2 = x * x;
    const double t = std::log(x2 / (x2 - 1.0)) * thermalCurve * 35.499;
    // The used thermal capacity takes its percentage off the cold time, so 100 leaves nothing and
    // a larger value gives a negative result.
    return ctl::roundHalfEvenInt(t - t * thermalCapacity / 100.0);
}

// Two of the factors are percentages, hence the division by 10000. 50 % of a rating of 100 with
// ratio 1 and full load at 80 % gives 40. The first factor is cast so that the whole product is
// computed in floating point and cannot overflow an int.
double trueCurrent(int imaxPercent, int rating, double ctRatio, int fullLoadPercent) {
    return double(imaxPercent) * rating * ctRatio * fullLoadPercent / 10000.0;
}

// Writes a whole number of tenths without a trailing zero: 125 becomes 12.5, 120 becomes 12 and -5
// becomes -0.5. Keeping the sign apart is what saves it in the last case, where the whole part is
// 0.
QString tenthsText(long long tenths) {
    const bool negative = tenths < 0;
    // Negating in unsigned arithmetic is defined even for the smallest long long, whose positive
    // counterpart does not fit the signed type.
    const unsigned long long a = negative ? 0ULL - (unsigned long long)tenths : (unsigned long long)tenths;
    QString out = QString::number(a / 10);
    if (a % 10 != 0)
        out += u'.' + QString::number(a % 10);
    return negative ? u'-' + out : out;
}

// Three phases times volts times amperes, divided by 100 instead of 1000 because tenthsText()
// expects tenths of the thousands. 230 V and 10 A give 69, shown as 6.9.
QString apparentPower(int vmax, double current) {
    return tenthsText(ctl::roundHalfEvenInt(double(vmax) * 3.0 * current / 100.0));
}

// As apparentPower(), with the power factor in percent, which adds the further 100 to the divisor.
// 230 V, 10 A and 85 give 58.65, rounded to 59 and shown as 5.9. It starts from the unrounded
// product, so no rounding error is carried over from the apparent power.
QString realPower(int vmax, double current, int powerFactor) {
    return tenthsText(ctl::roundHalfEvenInt(double(vmax) * 3.0 * current * powerFactor / 10000.0));
}

// End of the gauge's lowest section, limLo percent under the reference: 219.3 with a limit of 10
// gives 197.37, so 197.
int voltageSectionLow(double reference, int limLo) {
    return int(ctl::roundHalfEvenInt(reference * (100 - limLo) / 100.0));
}

// End of the middle section, limHi percent over the reference: 219.3 with a limit of 10 gives
// 241.23, so 241.
int voltageSectionHigh(double reference, int limHi) {
    return int(ctl::roundHalfEvenInt(reference * (100 + limHi) / 100.0));
}

} // namespace rules

// ---- decoders ---------------------------------------------------------------------------

// The controls the decoders touch, looked up by name on first use and kept:
// A and a records arrive several times a second. Controls other pages own are
// optional (find()); the Actual page's own fail loudly when missing (get()).
struct ActualValues::Fields {
    template <class T> using Ref = ctl::ControlRef<T>;
    const ctl::Controls& c; // first: the members below are built from it
    // The body fills the members whose names come from tables or carry a number; those with a
    // fixed name are bound by their own initializers below, which run before it.
    explicit Fields(const ctl::Controls& controls) : c(controls) {
        auto ref = [this](const QString& name) { return Ref<QObject>(c, name); };
        // text and copy run parallel to kARecord. A row without a name leaves its entry unbound,
        // so an entry may be used only after the same test on the row, as decodeActual() does.
        for (size_t i = 0; i < std::size(kARecord); ++i) {
            if (kARecord[i].text)
                text[i] = {c, QString::fromLatin1(kARecord[i].text)};
            if (kARecord[i].copy)
                copy[i] = ref(QString::fromLatin1(kARecord[i].copy));
        }
        for (int n = 0; n < 4; ++n) {
            const QString num = QString::number(n + 1);
            sensor[n] = {c, QString::fromLatin1(kSensorFields[n])};
            ana[n] = {c, QString::fromLatin1(kAnaFields[n])};
            rtdType[n] = ref(QStringLiteral("cbRTD%1_type").arg(num));
            rtdSel[n] = ref(QStringLiteral("cbRTD%1_Sel").arg(num));
            anaBox[n] = ref(QString::fromLatin1(kAnaBoxes[n]));
            anaCal[n] = ref(QString::fromLatin1(kAnaCalEdits[n]));
            // All sixteen combinations are bound up front because the type of a sensor can be
            // changed while the program runs.
            for (int type = 0; type < 4; ++type)
                sensorTypeEdit[type][n] = ref(QString::fromLatin1(kSensorTypeEdits[type]).arg(n + 1));
            deg[n] = {c, QStringLiteral("lbDeg") + num};
            celsius[n] = {c, QStringLiteral("lbC") + num};
            ohm[n] = {c, QStringLiteral("lbOhm") + num};
        }
        // Only the two outputs have such a second display; entry 0 belongs to loop index 2.
        for (int n = 0; n < 2; ++n)
            reading[n] = {c, QStringLiteral("mmCh%1Out").arg(n + 1)};
        const char* const sliders[3] = {"isSimVred", "isSimVwhite", "isSimVblue"};
        for (int n = 0; n < 3; ++n)
            simSlider[n] = ref(QString::fromLatin1(sliders[n]));
        const char* const insulationNames[3] = {"mbIsolationResistance", "Label170", "Label188"};
        for (int n = 0; n < 3; ++n)
            insulationShown[n] = {c, QString::fromLatin1(insulationNames[n])};
        // Flattens the table into one list of LED, byte and bit, so that decodeStatus() needs a
        // single loop. A bit with several names yields one entry for each, and a bit with none
        // yields no entry.
        for (int i = 0; i < kStatusBytes; ++i)
            for (int b = 0; b < 8; ++b)
                for (const char* name : kStatusRecord[i].bits[b].leds)
                    if (name)
                        statusLeds.push_back({Ref<ctl::Led>(c, QString::fromLatin1(name)), i, b});
        for (int k = 0; k < 15; ++k)
            fieldInput[k] = ref(QStringLiteral("islFieldInput%1").arg(k + 1));
    }

    std::array<Ref<ctl::Memo>, std::size(kARecord)> text;
    std::array<Ref<QObject>, std::size(kARecord)> copy;
    Ref<ctl::AngularGauge> thermalGauge{c, "iagThermalCap"}, load{c, "iAgI_Load"}, volts{c, "iAgPhaseVolt"};
    // Some of these, such as mbThermalCap and mbImaxLevel, are also reached through text: the loop
    // over the table writes their number, and these handles serve the rules that colour them
    // afterwards.
    Ref<ctl::Memo> thermalCap{c, "mbThermalCap"}, imax{c, "mbImaxLevel"}, vselect{c, "mbVSelect"},
        vmax{c, "mbVmaxLevel"}, lineVolt{c, "mbLineVoltMax"}, insulation{c, "mbIsolationResistance"},
        timeToTrip{c, "mbTimeToTrip"}, apPower{c, "mbApPower"}, realPower{c, "mbRealPower"},
        model{c, "mbRelModel"}, serial{c, "mbSerialNum"}, counterA{c, "mbActCntA"}, counterB{c, "mbActCntB"};
    Ref<ctl::Led> inService{c, "ledInService"}, overVolt{c, "ledOV_af"}, underVolt{c, "ledUV_af"},
        voltPresent{c, "ledVoltPresent"}, sensorTrip{c, "iLedRTD_tf"}, anaTrip{c, "iLedAnalog_tf"},
        simIndication{c, "iLedSimIndication"}, starterFault{c, "iLedStarterFault"};
    Ref<QObject> ucPfSelect{c, "rgUC_PF_Select"}, minLoadSel{c, "cbMinLoad_Sel"},
        minLoadLevel{c, "seML_CurrentTripLev"}, vLimLo{c, "seV_LimLo"}, vLimHi{c, "seV_LimHi"},
        analogueMod{c, "cbAnalogueMod"}, dfInputMode{c, "isDF_InputMode"}, location{c, "issLocationSelect"};
    Ref<QWidget> rtdCalPanel{c, "gbRTDCalPanel"}, expInputs{c, "pExpF_Inputs"}, expRelays{c, "pExpRelays"};
    Ref<ctl::LivePlot> plot{c, "iPlot2"};
    Ref<ctl::AnalogDisplay> amps{c, "iadTrueCurrent"};
    Ref<QAbstractButton> simStart{c, "bSimTestStart"}, simQueue{c, "bSimQue"};
    Ref<QTimer> timer4{c, "Timer4"};
    Ref<QTableWidget> plcLsb{c, "sgPLC_lsb"}, plcMsb{c, "sgPLC_msb"}, plcAll{c, "sgPLC_inputs"};
    std::array<Ref<ctl::Memo>, 4> sensor, ana;
    std::array<Ref<ctl::Memo>, 2> reading;
    std::array<Ref<QObject>, 4> rtdType, rtdSel, anaBox, anaCal;
    std::array<std::array<Ref<QObject>, 4>, 4> sensorTypeEdit; // [type][sensor]
    std::array<Ref<QLabel>, 4> deg, celsius, ohm;
    std::array<Ref<QObject>, 3> simSlider;
    std::array<Ref<QWidget>, 3> insulationShown;
    struct StatusLed {
        Ref<ctl::Led> led;
        int byte;
        int bit;
    };
    std::vector<StatusLed> statusLeds;
    std::array<Ref<QObject>, 15> fieldInput;
};

// Built at the first record and kept from then on. Fields holds a reference to sh.controls, so
// that object has to outlive it. The struct is complete only in this source, where make_shared
// also stores how to destroy it.
ActualValues::Fields& ActualValues::fields() {
    if (!m_fields)
        m_fields = std::make_shared<Fields>(sh.controls);
    return *m_fields;
}

void ActualValues::applyModel(int index) {
    if (index < 0 || index >= int(std::size(kModels)))
        return; // unknown model: the text stays and the last rating is used
    fields().model->setText(QString::fromLatin1(kModels[index].text));
    rating = kModels[index].rating;
}

// First every field of the table is read, kept in v and shown as a plain number; the numbered
// steps then apply the rules that need more than one value or a setting. Their order matters where
// one step uses another's result: the model sets the rating for the true current, which the powers
// need. Colours that depend on alarms use the LEDs left by the last status record.
void ActualValues::decodeActual(const rlink::RecordReader& r) {
    Fields& f = fields();
    // Indexed by AField and zeroed, so the rules can read a field without knowing its row in the
    // table.
    int v[int(AField::Count)] = {};
    for (size_t i = 0; i < std::size(kARecord); ++i) {
        const AFieldRow& row = kARecord[i];
        const int value = r.num(row.pos, row.width);
        v[int(row.field)] = value;
        if (row.text)
            f.text[i]->setText(n2s(value));
        if (row.copy)
            ui::setText(f.copy[i].find(), n2s(value));
    }
    auto at = [&](AField field) { return v[int(field)]; };

    // Thermal capacity: kept, gauge and colour (out-of-range values keep the colour).
    thermalCapacity = at(AField::ThermalCap);
    f.thermalGauge->setPosition(thermalCapacity);
    // The limits are 70 and 90: 69 is lime, 70 yellow, 89 still yellow and 90 red.
    if (ctl::Memo* m = f.thermalCap.get(); thermalCapacity < 70)
        ui::setFieldColor(m, ui::lime());
    else if (thermalCapacity <= 89)
        ui::setFieldColor(m, ui::yellow());
    else if (thermalCapacity <= 100)
        ui::setFieldColor(m, ui::red());

    // 1. Load gauge and the colour of the maximum current.
    const int imax = at(AField::Imax);
    ctl::AngularGauge* load = f.load.get();
    // The scale has two ranges so that normal loads stay readable: up to 120 with a mark every 10,
    // and for an overload up to 1000 with a mark every 200.
    if (imax <= 120) {
        load->setMajorTickCount(13);
        load->setPositionMax(120);
    } else {
        load->setMajorTickCount(6);
        load->setPositionMax(1000);
    }
    load->setPosition(imax);
    // The minimum load level replaces the fixed 15 % only while the group stands at its first
    // choice and the minimum load box is ticked. The same value bounds the gauge section and the
    // colour below, so the two agree.
    const bool minLoadCheck = ui::itemIndex(f.ucPfSelect.find(), 0) == 0 && ui::ticked(f.minLoadSel.find());
    const int low = minLoadCheck ? ui::spinValue(f.minLoadLevel.find(), 15) : 15;
    load->setSectionEnd(0, low);
    load->setSectionEnd(1, 100);
    ctl::Memo* imaxField = f.imax.get();
    // Zero is tested first because a standing motor would otherwise count as under the minimum
    // load. With the limit at 15, a value of 14 is yellow, 15 to 100 are lime and 101 is yellow
    // again.
    if (imax == 0)
        ui::setFieldColor(imaxField, ui::windowColor());
    else if (imax < low || imax > 100)
        ui::setFieldColor(imaxField, ui::yellow());
    else
        ui::setFieldColor(imaxField, ui::lime());

    // 2. Live current plot.
    // Stamped in UTC: the local time zone is looked up (a file read) for
    // every local stamp, and the plot shows its labels in local time anyway.
    f.plot->addSample(QDateTime::currentDateTimeUtc(),
                      {double(at(AField::IRed)), double(at(AField::IWhite)), double(at(AField::IBlue))});

    // 3. Voltage table (an index past the table changes nothing).
    voltageSelection = at(AField::VoltSelect);
    ctl::AngularGauge* volts = f.volts.get();
    volts->setPosition(at(AField::Vmax));
    // The code comes from the relay and is checked at both ends before it is used as an index.
    if (voltageSelection >= 0 && voltageSelection < int(std::size(kVoltageTable))) {
        const VoltageRow& row = kVoltageTable[voltageSelection];
        f.vselect->setText(QString::fromLatin1(row.text));
        for (const auto& slider : f.simSlider) {
            if (auto* s = qobject_cast<QAbstractSlider*>(slider.find())) {
                // Lowering the maximum can pull the slider's value down with it. Blocking its
                // signals keeps that from looking like a move made by the user.
                const QSignalBlocker quiet(s);
                s->setMaximum(row.maximum);
            }
        }
        volts->setPositionMax(row.maximum);
        volts->setMajorTickCount(row.majorTicks);
        volts->setSectionEnd(0, rules::voltageSectionLow(row.reference, ui::spinValue(f.vLimLo.find(), 0)));
        volts->setSectionEnd(1, rules::voltageSectionHigh(row.reference, ui::spinValue(f.vLimHi.find(), 0)));
    }

    // 4. Colour of the maximum voltage, by the alarms of the last status record.
    const int vmax = at(AField::Vmax);
    ctl::Memo* vmaxField = f.vmax.get();
    if (!f.inService->isActive() || vmax == 0)
        ui::setFieldColor(vmaxField, ui::windowColor());
    else if (f.overVolt->isActive() || f.underVolt->isActive())
        ui::setFieldColor(vmaxField, ui::yellow());
    else
        ui::setFieldColor(vmaxField, ui::lime());

    // 5. Line voltage.
    f.lineVolt->setText(n2s(ctl::roundHalfEvenInt(vmax * 1.73205)));

    // 6. Insulation resistance (colour and visibility follow the status record).
    insulationResistance = rules::insulationResistance(at(AField::Insulation));
    f.insulation->setText(rules::insulationText(insulationResistance));

    // 7. Temperature sensors. The text is worked out first and set once, so
    // a field that ends up unchanged is not repainted.
    const QString rev = sh.revision();
    // Four equal sensors; the value is reached by adding n to Rtd1, so Rtd1 to Rtd4 must stay
    // consecutive in AField.
    for (int n = 0; n < 4; ++n) {
        const int value = at(AField(int(AField::Rtd1) + n));
        ctl::Memo* field = f.sensor[n].get();
        const int type = ui::itemIndex(f.rtdType[n].find(), 0);
        // The degree sign with its C and the ohm sign share one place, so exactly one of the two
        // is made visible.
        auto degrees = [&](bool on) {
            f.deg[n]->setVisible(on);
            f.celsius[n]->setVisible(on);
            f.ohm[n]->setVisible(!on);
        };
        // Starts from what is shown now, because some cases below assign nothing: the values 251
        // and 252, an unknown sensor type, or a thermistor when neither revision test holds.
        QString text = field->text();
        // The top three values are fault codes, not readings, and apply to every sensor type; they
        // are sorted out before any scaling.
        if (value == 253)
            text = QStringLiteral("OR!");
        else if (value == 254)
            text = QStringLiteral("SC!");
        else if (value == 255)
            text = QStringLiteral("OC!");
        else if (value <= 250) {
            const bool thermistor = type == 2 || type == 3;
            if (type == 0 || type == 1 || (thermistor && rlink::gateStrictBelow(rev, QStringLiteral("Rev 2d")))) {
                // Temperatures are sent with 30 added so that they stay positive: 55 means 25
                // degrees and 0 means -30.
                text = n2s(value - 30);
                degrees(true);
            } else if (thermistor && rlink::gateStrict(rev, QStringLiteral("Rev 2d"))) {
                // From this revision on a thermistor is reported as resistance in steps of ten
                // ohms, so 25 is shown as 250. Before it, the same value was a temperature and
                // takes the branch above.
                text = n2s(value * 10);
                degrees(false);
            }
        }
        // The edit for the chosen type gets the reading even when the sensor is not selected; only
        // the main field falls back to 0.
        if (type >= 0 && type < 4)
            ui::setText(f.sensorTypeEdit[type][n].find(), text);
        const bool selected = ui::ticked(f.rtdSel[n].find());
        field->setEnabled(selected);
        field->setText(selected ? text : QStringLiteral("0"));
    }

    // 8. Current loops.
    const bool module = ui::ticked(f.analogueMod.find());
    // Inputs and outputs go through one loop, which needs AnaIn1, AnaIn2, AnaOut1 and AnaOut2 to
    // be consecutive in AField. A ticked analogue module switches on all four, whatever their own
    // boxes say.
    for (int n = 0; n < 4; ++n) {
        ctl::Memo* field = f.ana[n].get();
        ctl::Memo* reading = n >= 2 ? f.reading[n - 2].get() : nullptr;
        if (!ui::ticked(f.anaBox[n].find()) && !module) {
            field->setEnabled(false);
            field->setText(QStringLiteral("0"));
            if (reading) {
                reading->setEnabled(false);
                reading->setText(QStringLiteral("0"));
            }
        } else {
            field->setEnabled(true);
            field->setText(n2s(at(AField(int(AField::AnaIn1) + n))));
            // Only the enabled state is set here; the text of this display is left as it is.
            if (reading)
                reading->setEnabled(true);
        }
        // Copied from the field and not from the record, so that a loop switched off shows 0 here
        // too.
        ui::setText(f.anaCal[n].find(), field->text());
    }

    // 9. Firmware revision.
    applyRevision(sh, r, kARevisionPos);
    if (QWidget* panel = f.rtdCalPanel.find()) {
        // The panel belongs to the later revisions. When the comparison gives no answer it stays
        // as it was instead of flickering to a guess.
        switch (rlink::gateThreeWay(sh.revision(), QStringLiteral("Rev 2d"))) {
        case rlink::Gate::Later:
            panel->show();
            break;
        case rlink::Gate::Older:
            panel->hide();
            break;
        case rlink::Gate::Unchanged:
            break;
        }
    }

    // 10. Relay model.
    applyModel(at(AField::Model));

    // 11. True current.
    trueCurrent = rules::trueCurrent(imax, rating, ctRatio(), at(AField::FullLoad));
    ctl::AnalogDisplay* amps = f.amps.get();
    // Above 100 the decimals are dropped; at exactly 100 two are still shown.
    amps->setPrecision(trueCurrent > 100 ? 0 : 2);
    amps->setValue(trueCurrent);

    // 12. Time to trip.
    ctl::Memo* ttt = f.timeToTrip.get();
    const long long seconds = rules::timeToTrip(imax, at(AField::ThermalCurve), thermalCapacity);
    // Tests the load itself and not the result, so the -1 that stands for no trip is never shown.
    if (imax <= 100) {
        ttt->setText(QStringLiteral("Infinite"));
        ui::setFieldColor(ttt, ui::lime());
    } else {
        ttt->setText(n2s(seconds));
        ui::setFieldColor(ttt, ui::yellow());
    }

    // 13. Powers, while the motor runs with voltage present.
    if (f.inService->isActive() && f.voltPresent->isActive()) {
        f.apPower->setText(rules::apparentPower(vmax, trueCurrent));
        f.realPower->setText(rules::realPower(vmax, trueCurrent, at(AField::PowerFactor)));
    } else {
        f.apPower->setText(QStringLiteral("0"));
        f.realPower->setText(QStringLiteral("0"));
    }
}

// Stores the flag bytes, then derives LEDs, colours and states from them. It reads the tick boxes
// anew for each record, so a changed selection takes effect with the next one. The insulation
// colour uses the resistance kept by the last A record.
void ActualValues::decodeStatus(const rlink::RecordReader& r) {
    Fields& f = fields();
    // 1. Keep every flag byte.
    std::array<int, kStatusBytes> raw{};
    for (int i = 0; i < kStatusBytes; ++i) {
        // The full number is kept beside the byte because the counters show it as sent. A
        // three-digit field can hold more than a byte: 300 stays 300 in raw but becomes 44 in
        // statusBytes.
        raw[size_t(i)] = r.num(kStatusRecord[i].pos, 3);
        statusBytes[size_t(i)] = quint8(raw[size_t(i)]);
    }
    auto bit = [&](int byte, int b) { return rlink::bitTest(statusBytes[size_t(byte)], b); };
    // Each sensor or loop owns two neighbouring bits, and either one counts. For k = 2 these are
    // bits 4 and 5.
    auto pairSet = [&](int byte, int k) { return bit(byte, 2 * k) || bit(byte, 2 * k + 1); };

    // 2. Temperature sensors.
    f.sensorTrip->setActive(statusBytes[SensorTrips] != 0);
    // Trips are tested before alarms, so a sensor with both is red. One that is not selected gets
    // the plain colour even if its bits are set.
    for (int k = 0; k < 4; ++k) {
        ctl::Memo* field = f.sensor[k].get();
        if (!ui::ticked(f.rtdSel[k].find()))
            ui::setFieldColor(field, ui::windowColor());
        else if (pairSet(SensorTrips, k))
            ui::setFieldColor(field, ui::red());
        else if (pairSet(SensorAlarms, k))
            ui::setFieldColor(field, ui::yellow());
        else
            ui::setFieldColor(field, ui::windowColor());
    }

    // 3. Current loops.
    f.anaTrip->setActive(statusBytes[AnaTrips] != 0);
    const bool module = ui::ticked(f.analogueMod.find());
    // The same condition as in decodeActual() decides whether a loop is in use, so a field
    // disabled there is not coloured here.
    for (int k = 0; k < 4; ++k) {
        ctl::Memo* field = f.ana[k].get();
        if (!ui::ticked(f.anaBox[k].find()) && !module)
            ui::setFieldColor(field, ui::windowColor());
        else if (pairSet(AnaTrips, k))
            ui::setFieldColor(field, ui::red());
        else if (pairSet(AnaAlarms, k))
            ui::setFieldColor(field, ui::yellow());
        else
            ui::setFieldColor(field, ui::windowColor());
    }

    // 4. Insulation display: measured only while the motor stands.
    const bool inService = bit(Alarms1, 0);
    // Published in the shared state as well, where code outside this class can read it.
    sh.st.MotorInService = inService;
    for (const auto& w : f.insulationShown)
        w->setVisible(!inService);
    ctl::Memo* insulation = f.insulation.get();
    // Compares the unrounded value: raw 438 gives 20.25, which is shown as 20 but is yellow, not
    // red.
    if (insulationResistance <= 20)
        ui::setFieldColor(insulation, ui::red());
    else if (insulationResistance < 50)
        ui::setFieldColor(insulation, ui::yellow());
    else
        ui::setFieldColor(insulation, ui::lime());

    // 5. The LEDs of the table and their copies.
    for (const Fields::StatusLed& s : f.statusLeds)
        s.led->setActive(bit(s.byte, s.bit));
    // A summary of three trip bits that also have LEDs of their own in the table.
    f.starterFault->setActive(bit(Trips3, 3) || bit(Trips3, 4) || bit(Trips3, 5));
    f.counterA->setText(n2s(raw[CounterA]));
    f.counterB->setText(n2s(raw[CounterB]));
    // The switches mirror the relay's inputs only in this mode; otherwise they are left as they
    // stand.
    if (ui::ticked(f.dfInputMode.find())) {
        for (int k = 0; k < 15; ++k) {
            // The first byte carries just seven inputs, its top bit being unused, so input 8 (k =
            // 7) is bit 0 of the second byte.
            const bool on = k < 7 ? bit(FieldIn1, k) : bit(FieldIn2, k - 7);
            QObject* sw = f.fieldInput[k].find();
            if (auto* b = qobject_cast<QAbstractButton*>(sw)) {
                // The switch is only following the relay here. With its signals blocked, handlers
                // do not take the change for an operation by the user.
                const QSignalBlocker quiet(b);
                b->setChecked(on);
            } else if (auto* s = qobject_cast<QAbstractSlider*>(sw)) {
                const QSignalBlocker quiet(s);
                s->setValue(on ? 1 : 0);
            }
        }
    }

    // 6. Simulation state of the relay.
    simulationActive = bit(LogicOut, 6);
    f.simIndication->setActive(simulationActive);
    if (simulationActive) {
        f.simStart->setText(QStringLiteral("Stop Simulation"));
    } else {
        f.simStart->setText(QStringLiteral("Start Simulation"));
        // The relay's simulation has ended: so has any sequence playing on it.
        if (simulationEnded) {
            simulationEnded();
        } else {
            f.timer4->stop();
            f.simQueue->setText(QStringLiteral("Start queing"));
        }
    }

    // 7. Starter location.
    starterLocation = (statusBytes[StarterOut] >> 6) & 3;
    if (auto* loc = qobject_cast<QAbstractSlider*>(f.location.find())) {
        const QSignalBlocker quiet(loc);
        loc->setValue(starterLocation);
    }

    // 8. PLC inputs. They rarely change: the 32 cells are set only when they do.
    const int plc = statusBytes[Plc1] | (statusBytes[Plc2] << 8);
    // Leaves the method, not just this step: anything that has to run for every record must be
    // placed above this line.
    if (plc == m_plcShown) return;
    m_plcShown = plc;
    QTableWidget* lsb = f.plcLsb.get();
    QTableWidget* msb = f.plcMsb.get();
    QTableWidget* all = f.plcAll.get();
    // The combined table reads like a binary number, highest input on the left: bit 0 of the first
    // byte lands in column 15 and bit 7 of the second in column 0. The cells must already exist,
    // because item() returns null for an empty one.
    for (int k = 0; k < 8; ++k) {
        const QString lo = bit(Plc1, k) ? QStringLiteral("1") : QStringLiteral("0");
        const QString hi = bit(Plc2, k) ? QStringLiteral("1") : QStringLiteral("0");
        lsb->item(k, 1)->setText(lo);
        all->item(1, 15 - k)->setText(lo);
        msb->item(k, 1)->setText(hi);
        all->item(1, 7 - k)->setText(hi);
    }
}

// The model goes through the same table as in the A record, so either record can set the rating.
// The revision is likewise taken from both, each with its own position.
void ActualValues::decodeIdentity(const rlink::RecordReader& r) {
    applyModel(r.num(kIModelPos, 3));
    // The serial number is shown as the relay sends it, leading zeros included.
    fields().serial->setText(QString::fromLatin1(r.raw(kISerialPos, kISerialWidth)));
    applyRevision(sh, r, kIRevisionPos);
}

// ---- idle and timer work -----------------------------------------------------------------

void ActualValues::tsActualIdle() {
    // Expansion inputs and relays exist only with the digital expansion module.
    const bool module = rlink::bitTest(sh.st.FeatureFlags3, 5);
    fields().expInputs->setVisible(module);
    fields().expRelays->setVisible(module);
}

} // namespace live
