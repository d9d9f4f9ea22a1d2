/*
 * Turns the texts of the motor calculators' inputs into an Outcome: either a figure, or a message
 * with the index of the input at fault. The page calculators read their texts through Inputs,
 * which keeps the first fault, and check it before computing. The two panel calculators parse
 * directly and answer text that is no number with the fill-in message. A result that comes out
 * infinite or undefined ends as a message or as the no-trip figure. No state is kept between
 * calls, so the functions can be called in any order.
 */
#include "calc/CalcMaths.h"

#include "controls/Rounding.h"

#include <QLocale>
#include <cmath>

namespace config::calc {

namespace {

// Motor model constants as the relay's curves use them.
constexpr double kCurveK = 35.49;
// Used by tripTime alone; coolingTime and both class calculators use kCurveK. These factors are
// rounded, so putting more exact values in their place would shift displayed results.
constexpr double kTripTimeK = 35.499;
constexpr double kCoolingK = 2.33;
constexpr double kSqrt3 = 1.7321;
constexpr double kTwoPi = 6.284;

const QString kRange0to100 = QStringLiteral("Range = 0 to 100");
const QString kRange1to99 = QStringLiteral("Range = 1 to 99");
const QString kRange0to99 = QStringLiteral("Range = 0 to 99");
const QString kAbove0 = QStringLiteral("Must be above 0");
const QString kAbove100 = QStringLiteral("Must be above 100");
const QString kOneOrAbove = QStringLiteral("Must be 1 or above");
const QString kZeroOrAbove = QStringLiteral("Must be 0 or above");
const QString kSomeTime = QStringLiteral("At least one time must be above 0");
const QString kTooLarge = QStringLiteral("Number too large");

// Group separators are refused on reading and left out on writing, so a text written by
// decimalText can be read back by parseDecimal. In an English locale "1,000" is an error, not
// 1000.
QLocale userLocale() {
    QLocale loc;
    loc.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return loc;
}

Outcome fail(const QString& message, int focus) {
    Outcome o;
    o.message = message;
    o.focus = focus;
    return o;
}

Outcome outOfRange(const QString& rule, int focus) { return fail(kOutOfRange + rule, focus); }

Outcome shown(double value, int decimals) {
    Outcome o;
    o.reading = {value, decimals};
    return o;
}

// A good outcome, not a failure: the message stays empty, so callers display 99999 like any other
// result.
Outcome noTrip() { return shown(kNoTrip, 0); }

// Reads the inputs in order, stopping at the first that is not a number or
// not in its domain; `failed` then holds what to show.
class Inputs {
public:
    // After a first fault the later calls return false without parsing, so the fault shown is the
    // leftmost one. `out` is left as it was on failure, which is why callers must look at `failed`
    // before using their numbers.
    bool decimal(const QString& text, int index, double& out) {
        if (failed)
            return false;
        const auto v = parseDecimal(text);
        if (!v) {
            failed = fail(kOnlyDigits, index);
            return false;
        }
        out = *v;
        return true;
    }
    bool integer(const QString& text, int index, int& out) {
        if (failed)
            return false;
        const auto v = parseInteger(text);
        if (!v) {
            failed = fail(kOnlyDigits, index);
            return false;
        }
        out = *v;
        return true;
    }
    // Meant to follow a successful read through `&&`, so a text that is no number reports that and
    // not a range.
    bool require(bool inDomain, const QString& rule, int index) {
        if (failed)
            return false;
        if (!inDomain)
            failed = outOfRange(rule, index);
        return inDomain;
    }
    std::optional<Outcome> failed;
};

} // namespace

std::optional<double> parseDecimal(const QString& text) {
    bool ok = false;
    const double v = userLocale().toDouble(text.trimmed(), &ok);
    // The finite check stops an infinity or NaN that the conversion itself may accept from
    // entering the arithmetic.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> parseInteger(const QString& text) {
    bool ok = false;
    const int v = userLocale().toInt(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<Outcome> tooWide(const QString& text, int digits, int focus) {
    if (digits <= 0) return std::nullopt;
    const auto v = parseDecimal(text);
    // The first value that no longer fits: two digits give 100, so "99.9" passes while "100" is
    // refused with "Range = 0 to 99". The sign is ignored here, so "-100" is refused but "-5" is
    // left to the calculator's own domain check.
    const double limit = std::pow(10.0, digits);
    if (!v || std::fabs(*v) < limit) return std::nullopt;
    return outOfRange(QStringLiteral("Range = 0 to %1").arg(qint64(limit) - 1), focus);
}

QString decimalText(double v, char format, int precision) { return userLocale().toString(v, format, precision); }

// The choice is made on the unrounded value: 9.5 gets two decimals, 51.06 gets one and 102.1 none.
// A value just under a step keeps the finer format, so 99.97 is shown as 100.0.
int precisionA(double r) {
    if (r >= 100)
        return 0;
    if (r >= 10)
        return 1;
    return 2;
}

int precisionB(double r) {
    if (r < 1)
        return 2;
    if (r >= 10)
        return 0;
    return 1;
}

// Scales, rounds and scales back: 12.25 with one decimal becomes 122.5, then 122, then 12.2.
double shownValue(const Reading& r) {
    const double scale = std::pow(10.0, r.decimals);
    return ctl::roundHalfEven(r.value * scale) / scale;
}

// Needs x above 1: at 1 the division is by zero, and below 1 the logarithm's argument is negative
// or zero. The callers refuse or return early for such currents first.
double curveLog(double x) {
    const double x2 = x * x;
    return std::log(x2 / (x2 - 1.0));
}

Outcome tripTime(const QString& current, const QString& curve, const QString& used) {
    Inputs in;
    double percent = 0;
    if (!in.decimal(current, 0, percent))
        return *in.failed;
    // This answer comes before the other two inputs are read, so a bad text in them is not
    // reported by this function while the current is below 101%.
    if (percent < 101)
        return noTrip();
    int cls = 0;
    if (!in.integer(curve, 1, cls))
        return *in.failed;
    // A class outside 1 to 40 counts as no trip and gives no message.
    if (cls <= 0 || cls > 40)
        return noTrip();
    int usedPercent = 0;
    if (!in.integer(used, 2, usedPercent) || !in.require(usedPercent >= 0 && usedPercent <= 100, kRange0to100, 2))
        return *in.failed;
    // At 200% load, class 10 and nothing used: ln(4/3) * 10 * 35.499 = 102.1, shown as 102. With
    // 50% used, half of it remains: 51.1.
    const double t = curveLog(percent / 100.0) * cls * kTripTimeK;
    const double r = t - t * usedPercent / 100.0;
    if (!std::isfinite(r))
        return noTrip();
    return shown(r, precisionA(r));
}

Outcome coolingTime(const QString& initial, const QString& required, const QString& constant, bool forced) {
    Inputs in;
    double a = 0, b = 0, c = 0;
    // The value of the whole expression is dropped on purpose, as `failed` records the fault. The
    // bounds also keep the logarithms below finite: a is never 0 and b never reaches 100.
    in.decimal(initial, 0, a) && in.require(a >= 1 && a <= 99, kRange1to99, 0);
    in.decimal(required, 1, b) && in.require(b >= 0 && b <= 99, kRange0to99, 1);
    in.decimal(constant, 2, c) && in.require(c >= 1, kOneOrAbove, 2);
    if (in.failed)
        return *in.failed;
    const double k = c * kCoolingK * kCurveK;
    // The two logarithms cancel when a + b = 100, and the result is negative below that sum. For
    // 80, 50 and a constant of 10, k is 826.9 and the forced time 337.6; without forced cooling it
    // is doubled to 675.2.
    double r = 2.0 * (k * std::log10(100.0 / (100.0 - b)) - k * std::log10(100.0 / a));
    if (!forced)
        r = 2.0 * r;
    if (!std::isfinite(r))
        return outOfRange(kTooLarge, 2);
    // Already below the required level: no waiting.
    if (r < 0)
        r = 0;
    return shown(r, precisionA(r));
}

Outcome loadCurrent(const QString& power, const QString& volts, const QString& pf, const QString& eff) {
    Inputs in;
    double p = 0;
    int v = 0, f = 0, e = 0;
    in.decimal(power, 0, p);
    in.integer(volts, 1, v) && in.require(v >= 1, kAbove0, 1);
    in.integer(pf, 2, f) && in.require(f >= 1, kAbove0, 2);
    in.integer(eff, 3, e) && in.require(e >= 1, kAbove0, 3);
    if (in.failed)
        return *in.failed;
    // 15 kW at 400 V with 85% and 90% gives 15000 / 530.0 = 28.3 A, and the text becomes "28". The
    // lower bounds of 1 on the three whole numbers keep the divisor above zero.
    const double i = p * 1000.0 / (v * kSqrt3 * (f / 100.0) * (e / 100.0));
    if (!std::isfinite(i))
        return outOfRange(kTooLarge, 0);
    Outcome o = shown(i, precisionA(i));
    o.text = QString::number(ctl::roundHalfEvenInt(i));
    return o;
}

Outcome fullLoadSetting(const QString& current, const QString& model, const QString& prim, const QString& sec) {
    Inputs in;
    double i = 0;
    int n = 0, pr = 0, se = 0;
    in.decimal(current, 0, i);
    in.integer(model, 1, n);
    in.integer(prim, 2, pr);
    in.integer(sec, 3, se);
    if (in.failed)
        return *in.failed;
    // A model or ratio of nothing gives no setting.
    if (n <= 0)
        return fail(kCheckModelCt, 1);
    if (pr <= 0)
        return fail(kCheckModelCt, 2);
    if (se <= 0)
        return fail(kCheckModelCt, 3);
    // The cast keeps the fraction of the ratio, so 5:2 counts as 2.5. For 28 A, model 50 and a
    // ratio of 1:1 the setting is 56.
    const double m = i / (n * (double(pr) / se)) * 100.0;
    // The limit applies after rounding, so 100.4 still passes as 100. No single input is to blame
    // here, hence the focus of -1.
    if (!std::isfinite(m) || ctl::roundHalfEven(m) > 100) {
        Outcome o = fail(kCheckModelCt, -1);
        o.clear = true;
        return o;
    }
    Outcome o;
    o.text = QString::number(ctl::roundHalfEvenInt(m));
    return o;
}

Outcome curveClass(const QString& level, const QString& time) {
    Inputs in;
    int l = 0, t = 0;
    in.integer(level, 0, l) && in.require(l >= 101, kAbove100, 0);
    in.integer(time, 1, t);
    if (in.failed)
        return *in.failed;
    // The motor model solved for the class: at 600% for 10 s, 10 / (0.02817 * 35.49) = 10.002,
    // written as "10".
    const double cls = t / (curveLog(l / 100.0) * kCurveK);
    if (!std::isfinite(cls))
        return outOfRange(kTooLarge, 0);
    Outcome o;
    o.text = QString::number(ctl::roundHalfEvenInt(cls));
    return o;
}

Outcome earthLeakageTripTime(const QString& actual, const QString& setting, const QString& multiplier) {
    Inputs in;
    double a = 0, s = 0, tm = 0;
    in.decimal(actual, 0, a);
    in.decimal(setting, 1, s) && in.require(s > 0, kAbove0, 1);
    in.decimal(multiplier, 2, tm) && in.require(tm > 0, kAbove0, 2);
    if (in.failed)
        return *in.failed;
    const double d = a / s;
    // A leak at or below the setting never trips. At twice the setting with a multiplier of 0.1
    // the time below is 0.014 / 0.01396, shown as 1.0.
    if (!(d > 1))
        return noTrip();
    const double t = tm * 0.14 / (std::pow(d, 0.02) - 1.0);
    // A ratio a hair above 1 can leave nothing to divide by: no trip then.
    if (!std::isfinite(t))
        return noTrip();
    return shown(t, precisionB(t));
}

Outcome rmsLoad(const std::array<QString, 4>& loads, const std::array<QString, 4>& times) {
    Inputs in;
    std::array<double, 4> l{}, t{};
    for (int k = 0; k < 4; ++k)
        in.decimal(loads[k], k, l[k]);
    // Times start at index 4 because the loads take 0 to 3. Negative times are refused so that
    // they cannot cancel others in the total that divides the sum.
    for (int k = 0; k < 4; ++k)
        in.decimal(times[k], 4 + k, t[k]) && in.require(t[k] >= 0, kZeroOrAbove, 4 + k);
    if (in.failed)
        return *in.failed;
    const double total = t[0] + t[1] + t[2] + t[3];
    if (total <= 0)
        return outOfRange(kSomeTime, 4);
    double sum = 0;
    for (int k = 0; k < 4; ++k)
        sum += l[k] * l[k] * t[k];
    // Each load's square is weighted by its time: 100% and 50% for 10 s each give sqrt(125000 /
    // 20) = 79.1.
    const double r = std::sqrt(sum / total);
    if (!std::isfinite(r))
        return outOfRange(kTooLarge, 0);
    return shown(r, precisionA(r));
}

Outcome pfCorrection(const QString& power, const QString& pfActual, const QString& pfTarget, const QString& volts,
                     const QString& freq) {
    Inputs in;
    double p = 0, pf1 = 0, pf2 = 0, v = 0, f = 0;
    in.decimal(power, 0, p) && in.require(p > 0, kAbove0, 0);
    in.decimal(pfActual, 1, pf1) && in.require(pf1 >= 1 && pf1 <= 99, kRange1to99, 1);
    in.decimal(pfTarget, 2, pf2) && in.require(pf2 >= 1 && pf2 <= 99, kRange1to99, 2);
    in.decimal(volts, 3, v) && in.require(v >= 1, kOneOrAbove, 3);
    in.decimal(freq, 4, f) && in.require(f >= 1, kOneOrAbove, 4);
    if (in.failed)
        return *in.failed;
    const double watts = p * 1000.0;
    // Reactive power at the actual and at the target factor; the capacitor has to supply the
    // difference. For 10 kW from 70% to 90% that is 10202 - 4843 = 5359, which at 230 V and 50 Hz
    // needs about 322 uF.
    const double q1 = std::tan(std::acos(pf1 / 100.0)) * watts;
    const double q2 = std::tan(std::acos(pf2 / 100.0)) * watts;
    // Equal factors are refused too, since the difference divides the next line.
    if (q2 >= q1)
        return fail(kTargetPf, 2);
    const double x = v * v / (q1 - q2);
    const double c = 1.0 / (f * kTwoPi * x) * 1000000.0;
    // Zero is refused as well: a voltage whose square overflows makes x infinite and c zero.
    if (!std::isfinite(c) || c <= 0)
        return outOfRange(kTooLarge, 0);
    Outcome o;
    o.text = decimalText(c, 'g', 15);
    return o;
}

// An index outside the table, such as -1 for no selection, gives 0, which panelFullLoad takes as a
// missing input. The order of the table is the order of the list.
double lineVolts(int index) {
    static constexpr std::array<double, 11> volts{110, 380, 400, 525, 550, 680, 950, 1100, 3300, 6600, 11000};
    return index >= 0 && index < int(volts.size()) ? volts[index] : 0.0;
}

double modelAmps(int index) {
    static constexpr std::array<double, 6> amps{1, 5, 25, 50, 100, 300};
    return index >= 0 && index < int(amps.size()) ? amps[index] : 0.0;
}

Outcome panelFullLoad(const QString& power, int voltIndex, int modelIndex, int pf, int eff, const QString& prim,
                      const QString& sec) {
    // Every input must be there and non-zero before anything is divided.
    const auto p = parseDecimal(power);
    if (!p || *p == 0)
        return fail(kFillAll, 0);
    const double volts = lineVolts(voltIndex);
    if (volts == 0)
        return fail(kFillAll, 1);
    const double amps = modelAmps(modelIndex);
    if (amps == 0)
        return fail(kFillAll, 2);
    if (pf == 0)
        return fail(kFillAll, 3);
    if (eff == 0)
        return fail(kFillAll, 4);
    const auto pr = parseInteger(prim);
    if (!pr || *pr == 0)
        return fail(kFillAll, 5);
    const auto se = parseInteger(sec);
    if (!se || *se == 0)
        return fail(kFillAll, 6);
    const double ratio = double(*pr) / *se;
    // 15 kW at 400 V on the 50 A model with 85%, 90% and a ratio of 1:1 gives 56.6, returned as
    // 57. Every factor of the divisor was checked to be non-zero above.
    const double m = *p * 1000.0 * 100.0 / ((pf * eff / 10000.0) * volts * kSqrt3 * amps * ratio);
    if (!std::isfinite(m))
        return fail(kMlcRange, -1);
    const double setting = ctl::roundHalfEven(m);
    // Checked on the rounded setting, so 9.6 is accepted as 10.
    if (setting > 100 || setting < 10)
        return fail(kMlcRange, -1);
    return shown(setting, 0);
}

// Same formula as curveClass, but the class is returned as a reading instead of a text, and a text
// that is no number gets the fill-in message.
Outcome panelCurveClass(const QString& level, const QString& time) {
    const auto l = parseInteger(level);
    if (!l)
        return fail(kFillAll, 0);
    if (*l <= 100)
        return outOfRange(kAbove100, 0);
    const auto t = parseInteger(time);
    if (!t)
        return fail(kFillAll, 1);
    const double cls = *t / (curveLog(*l / 100.0) * kCurveK);
    if (!std::isfinite(cls))
        return outOfRange(kTooLarge, 0);
    return shown(ctl::roundHalfEven(cls), 0);
}

} // namespace config::calc
