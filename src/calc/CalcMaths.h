// The motor calculators' arithmetic, free of widgets: each calculator takes the
// texts (and list indexes) of its inputs and returns either a result or the
// message to show with the input to put the focus on. Numbers are read in the
// user's locale; a result is never NaN or infinite.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace config::calc {

// Shown by the trip-time calculators when the motor never trips.
inline constexpr double kNoTrip = 99999.0;

inline const QString kOnlyDigits = QStringLiteral("Please enter only digits !");
inline const QString kOutOfRange = QStringLiteral("Value is out of range !\r");
inline const QString kCheckModelCt = QStringLiteral("Please check Model / CT Ratio !");
inline const QString kTargetPf = QStringLiteral("Target power factor must be bigger.");
inline const QString kFillAll = QStringLiteral("Please fill in all data fields (only digits) !");
inline const QString kMlcRange = QStringLiteral("MLC value is out of range, recalculate !");

// A figure for an analogue display: the value and the decimals to show.
struct Reading {
    double value = 0;
    int decimals = 0;
};

struct Outcome {
    Reading reading;     // the displayed result
    QString text;        // the result written into an edit, where there is one
    QString message;     // the error to show; empty when the result is good
    int focus = -1;      // 0-based input (in argument order) at fault, -1 for none
    bool clear = false;  // the failure also empties the result edit
    bool ok() const { return message.isEmpty(); }
};

// Input parsing: the user's locale, its decimal separator, no group
// separators; whole numbers strictly (no fraction, no exponent).
std::optional<double> parseDecimal(const QString& text);
std::optional<int> parseInteger(const QString& text);
// A number as the locale writes it, never with group separators.
QString decimalText(double v, char format, int precision);

// A field that holds `digits` whole digits ("0" to "99" for two): a number
// with more is refused with the range the field holds, where a length limit
// would silently cut "100" to "10" while it is typed. Nothing when the text
// fits, or is no number (the calculator says so itself).
std::optional<Outcome> tooWide(const QString& text, int digits, int focus);

// Decimals shown: rule A for times and loads, rule B for the earth-leakage time.
int precisionA(double r);
int precisionB(double r);
// The value as the display shows it, rounded to its decimals (half to even).
double shownValue(const Reading& r);

// The shared motor model: ln(x² / (x² − 1)) for a current x times full load.
double curveLog(double x);

// Calculator page.
Outcome tripTime(const QString& current, const QString& curve, const QString& used);
Outcome coolingTime(const QString& initial, const QString& required, const QString& constant, bool forced);
// reading: the line current; text: the same rounded to a whole number.
Outcome loadCurrent(const QString& power, const QString& volts, const QString& pf, const QString& eff);
Outcome fullLoadSetting(const QString& current, const QString& model, const QString& prim, const QString& sec);
Outcome curveClass(const QString& level, const QString& time);
Outcome earthLeakageTripTime(const QString& actual, const QString& setting, const QString& multiplier);
// Inputs 0 to 3 are the loads, 4 to 7 the times.
Outcome rmsLoad(const std::array<QString, 4>& loads, const std::array<QString, 4>& times);
Outcome pfCorrection(const QString& power, const QString& pfActual, const QString& pfTarget, const QString& volts,
                     const QString& freq);

// Settings-page panels. Volts and amperes by list index, 0 outside the list.
double lineVolts(int index);
double modelAmps(int index);
// Inputs in panel order: power, voltage index, model index, pf, eff, prim, sec.
// reading.value is the setting (10 to 100) when ok.
Outcome panelFullLoad(const QString& power, int voltIndex, int modelIndex, int pf, int eff, const QString& prim,
                      const QString& sec);
// reading.value is the class before the editor clamps it.
Outcome panelCurveClass(const QString& level, const QString& time);

} // namespace config::calc
