// The Actual page: the measured values (record A), the status flags (record a)
// and the relay's identity (record I), the indicator copies of those values on
// other pages, and the few quantities derived from them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>

struct Shell;
class QWidget;
struct Shell;
namespace rlink {
class RecordReader;
}

namespace live {

// Fields of the A record, in payload order.
enum class AField {
    ThermalCap, ThermalCurve, Imax, IRed, IWhite, IBlue, Unbalance, VoltSelect, Vmax, VRed, VWhite, VBlue,
    VSymmetry, PowerFactor, Frequency, EarthLeakage, Insulation, RunHours, Model, FullLoad,
    Rtd1, Rtd2, Rtd3, Rtd4, AnaIn1, AnaIn2, AnaOut1, AnaOut2,
    Count
};

// One numeric field of the A record and the controls that show its value as
// text (nullptr where a rule below the table decides what is shown).
struct AFieldRow {
    int pos;
    int width;
    AField field;
    const char* text;
    const char* copy;
};
// The record's table, row by row as the relay lays it out.
extern const AFieldRow kARecord[28];
inline constexpr int kARevisionPos = 108; // two characters, not digit-tested

// One row of the voltage table.
struct VoltageRow {
    const char* text;
    double reference; // phase-to-neutral volts
    int maximum;      // gauge and simulation-slider maximum
    int majorTicks;
};
extern const VoltageRow kVoltageTable[27];

// Relay models by index: text and rated current.
struct ModelRow {
    const char* text;
    int rating;
};
extern const ModelRow kModels[6];

// Bytes of the a record: each position group is one byte, each bit lights
// the LEDs named (up to four: the Actual page's and its copies elsewhere).
struct StatusBit {
    const char* leds[4];
};
struct StatusByte {
    int pos;
    const char* name;
    StatusBit bits[8];
};
inline constexpr int kStatusBytes = 23;
extern const StatusByte kStatusRecord[kStatusBytes];

// The I record.
inline constexpr int kIModelPos = 2;
inline constexpr int kISerialPos = 5, kISerialWidth = 8;
inline constexpr int kIRevisionPos = 16;

// Pure rules, kept apart from the controls so they can be checked directly.
namespace rules {
// Insulation resistance from the raw measurement (never negative).
double insulationResistance(int raw);
// "Infinite " from 80 up, else the rounded value.
QString insulationText(double resistance);
// Seconds to trip; -1 at or below 100 % (the motor never trips).
long long timeToTrip(int imaxPercent, int thermalCurve, int thermalCapacity);
// Amperes.
double trueCurrent(int imaxPercent, int rating, double ctRatio, int fullLoadPercent);
// Apparent and real power texts (tenths shown only when not zero).
QString apparentPower(int vmax, double trueCurrent);
QString realPower(int vmax, double trueCurrent, int powerFactor);
// Tenths as text with at most one decimal: 1234 -> "123.4", 1230 -> "123".
QString tenthsText(long long tenths);
// Gauge section ends of the voltage gauge.
int voltageSectionLow(double reference, int limLo);
int voltageSectionHigh(double reference, int limHi);
} // namespace rules

class ActualValues : public QObject {
    Q_OBJECT
public:
    explicit ActualValues(Shell& sh);

    // Decoders of the three records (the dispatcher has done the digit test).
    void decodeActual(const rlink::RecordReader& r);
    void decodeStatus(const rlink::RecordReader& r);
    void decodeIdentity(const rlink::RecordReader& r);
    // Idle work of the poll scheduler while the Actual page is shown.
    void tsActualIdle();

    // Kept values other pages read.
    int thermalCapacity = 0;
    int voltageSelection = 0;
    double insulationResistance = 0;
    bool simulationActive = false;
    // Run by every status record without the simulation flag (the Test page
    // stops its sequence).
    std::function<void()> simulationEnded;
    int starterLocation = 0;
    std::array<quint8, kStatusBytes> statusBytes{};
    // Interposing CT ratio: the one the settings block last applied.
    double ctRatio() const;
    void setCtRatio(double ratio);
    // Rated current of the last known relay model (0 until a model is known).
    int rating = 0;
    double trueCurrent = 0;

private:
    void buildActualPage(QWidget* page);
    void buildCopies();
    void applyModel(int index);
    struct Fields;
    Fields& fields();
    Shell& sh;
    // The two PLC input bytes the tables show (-1: not shown yet).
    int m_plcShown = -1;
    std::shared_ptr<Fields> m_fields; // shared_ptr: Fields is complete only where it is used
};

// The installed instance (nullptr before installActual ran).
ActualValues* actualValues(QObject& window);
// Sets the CT ratio the true current reads (the settings block sets it when
// it applies a record).
void setCtRatio(QObject& window, double ratio);

} // namespace live
