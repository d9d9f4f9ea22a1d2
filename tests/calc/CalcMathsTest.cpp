// The calculators' arithmetic, straight from input texts to results and
// messages, with the locale pinned so the separators are known.
#include "calc/CalcMaths.h"

#include "support/Printers.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace config::calc;

namespace {

// Each test starts under the US English locale and leaves the C locale behind. A test may switch
// to German halfway without undoing it, because TearDown runs even when a fatal assertion ends the
// test early.
class CalcMaths : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

const QString kDigits = QStringLiteral("Please enter only digits !");

// ASSERT_TRUE ends only this helper: a failed outcome prints its message and skips the two value
// checks, but the calling test runs on. The tolerance is absolute, so expected values written with
// fewer digits pass a wider one, such as 1e-6.
void expectReading(const Outcome& o, double value, int decimals, double tolerance = 1e-9) {
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    EXPECT_NEAR(o.reading.value, value, tolerance);
    EXPECT_EQ(o.reading.decimals, decimals);
}

// The message must match in full, including the \r between its two lines. focus is the zero-based
// position of the offending input, or -1 when the outcome points at no single input.
void expectFailure(const Outcome& o, const QString& message, int focus) {
    EXPECT_EQ(o.message, message);
    EXPECT_EQ(o.focus, focus);
}

// Rounds with shownValue before formatting, so that function settles a tie, not the formatter.
// QString::number ignores the default locale, so this text has a dot under German too.
QString shownText(const Outcome& o) { return QString::number(shownValue(o.reading), 'f', o.reading.decimals); }

} // namespace

TEST_F(CalcMaths, ParsingFollowsTheLocaleWithoutGroupSeparators) {
    EXPECT_EQ(parseDecimal(QStringLiteral("0.1")), 0.1);
    EXPECT_EQ(parseDecimal(QStringLiteral(" 12.5 ")), 12.5);
    // "1e999" is well formed but overflows a double, "inf" and "nan" are not finite, and the group
    // separator in "1,000" is refused, not skipped.
    for (const char* bad : {"", "1,000", "abc", "inf", "nan", "1e999", "1..2"})
        EXPECT_FALSE(parseDecimal(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(parseInteger(QStringLiteral(" 15 ")), 15);
    EXPECT_EQ(parseInteger(QStringLiteral("-3")), -3);
    for (const char* bad : {"", "1.5", "1e3", "1,000", "x"})
        EXPECT_FALSE(parseInteger(QString::fromLatin1(bad))) << bad;

    // From here the comma is the decimal separator and the dot the group separator, so the "0.1"
    // accepted above must now fail. Skipping the dot instead would silently turn "1.000" into
    // 1000.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(parseDecimal(QStringLiteral("0,1")), 0.1);
    EXPECT_FALSE(parseDecimal(QStringLiteral("0.1")));
    EXPECT_FALSE(parseInteger(QStringLiteral("1.000")));
    EXPECT_EQ(decimalText(0.1, 'g', 15), QStringLiteral("0,1"));
}

// Both functions give fewer decimals as the value grows, but at different steps: precisionA goes
// to 1 at 10 and to 0 at 100, precisionB to 1 at 1 and to 0 at 10. The sign counts: -5 lies below
// the first step and gets 2 from both.
TEST_F(CalcMaths, PrecisionRules) {
    struct Case {
        double r;
        int a, b;
    } cases[] = {{0.5, 2, 2}, {1, 2, 1}, {9.99, 2, 1}, {10, 1, 0}, {99.9, 1, 0}, {100, 0, 0}, {-5, 2, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(precisionA(c.r), c.a) << c.r;
        EXPECT_EQ(precisionB(c.r), c.b) << c.r;
    }
    // Halves go to the even neighbour.
    EXPECT_EQ(shownValue({2.5, 0}), 2.0);
    // 2.5 alone would also pass with truncation, and 3.5 alone with halves rounded up; only the
    // pair shows rounding to even.
    EXPECT_EQ(shownValue({3.5, 0}), 4.0);
}

// In the no-trip rows, a current of 0 with the class "x" still gives 99999, not the digits
// message: a current too low to trip settles the answer before the class text matters.
TEST_F(CalcMaths, TripTime) {
    expectReading(tripTime("600", "10", "0"), 10.000379614, 1, 1e-6);
    // Half the thermal capacity used leaves half the time: 10.00038 becomes 5.00019. Falling below
    // 10 also moves the reading from one decimal to two.
    expectReading(tripTime("600", "10", "50"), 5.0001898, 2, 1e-6);
    EXPECT_EQ(shownText(tripTime("600", "10", "0")), QStringLiteral("10.0"));
    // No trip: at or below 100 % (the threshold is 101 %) or a class outside 1 to 40.
    for (auto [current, curve] : {std::pair{"100.5", "10"}, {"0", "x"}, {"600", "0"}, {"600", "41"}})
        expectReading(tripTime(current, curve, "0"), 99999, 0);
    // Thermal capacity fully used: nothing left before the trip.
    expectReading(tripTime("600", "10", "100"), 0, 2);

    expectFailure(tripTime("6x", "10", "0"), kDigits, 0);
    expectFailure(tripTime("600", "1.5", "0"), kDigits, 1);
    expectFailure(tripTime("600", "10", ""), kDigits, 2);
    expectFailure(tripTime("600", "10", "101"), QStringLiteral("Value is out of range !\rRange = 0 to 100"), 2);
    expectFailure(tripTime("600", "10", "-1"), QStringLiteral("Value is out of range !\rRange = 0 to 100"), 2);
}

TEST_F(CalcMaths, CoolingTime) {
    const Outcome forced = coolingTime("80", "60", "10", true);
    expectReading(forced, 497.853641849, 0, 1e-6);
    EXPECT_EQ(shownText(forced), QStringLiteral("498"));
    // Without forced cooling the time doubles: 2 x 497.853641849 = 995.707283698.
    expectReading(coolingTime("80", "60", "10", false), 995.707283698, 0, 1e-6);
    // Already below the required level: no waiting, never a negative time.
    expectReading(coolingTime("30", "20", "10", true), 0, 2);

    const QString range199 = QStringLiteral("Value is out of range !\rRange = 1 to 99");
    const QString range099 = QStringLiteral("Value is out of range !\rRange = 0 to 99");
    const QString oneOrAbove = QStringLiteral("Value is out of range !\rMust be 1 or above");
    // Each row spoils one input and keeps the other two valid, so message and focus can only come
    // from that one. The lower limits differ: 0 is refused as the first level but belongs to the
    // second level's range.
    struct Case {
        const char *a, *b, *c;
        QString message;
        int focus;
    } cases[] = {
        {"0", "60", "10", range199, 0},     // log10(100 / 0)
        {"100", "60", "10", range199, 0},   {"80", "100", "10", range099, 1}, // 100 / 0
        {"80", "-1", "10", range099, 1},    {"80", "60", "0", oneOrAbove, 2},
        {"8o", "60", "10", kDigits, 0},     {"80", "", "10", kDigits, 1},
        {"80", "60", "ten", kDigits, 2},
    };
    for (const Case& c : cases)
        expectFailure(coolingTime(c.a, c.b, c.c, true), c.message, c.focus);
}

TEST_F(CalcMaths, LoadCurrentAndFullLoadSetting) {
    // 75 kW is 75000 / (1.7321 x 400 x 0.85 x 0.90) = 141.5034. An unrounded square root of three
    // would give about 141.507 and miss the tolerance.
    const Outcome i = loadCurrent("75", "400", "85", "90");
    expectReading(i, 141.503400044, 0, 1e-6);
    EXPECT_EQ(i.text, QStringLiteral("142"));
    const QString above0 = QStringLiteral("Value is out of range !\rMust be above 0");
    expectFailure(loadCurrent("75", "0", "85", "90"), above0, 1);
    expectFailure(loadCurrent("75", "400", "0", "90"), above0, 2);
    expectFailure(loadCurrent("75", "400", "85", "0"), above0, 3);
    expectFailure(loadCurrent("75", "400", "85.5", "90"), kDigits, 2);
    expectFailure(loadCurrent("", "400", "85", "90"), kDigits, 0);

    // Real division of the ratio: 1:5 is a fifth, not nothing.
    Outcome m = fullLoadSetting("0.9", "5", "1", "5");
    // 0.9 / 5 = 0.18, and dividing by the ratio 1/5 gives 0.9, so 90 %.
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.text, QStringLiteral("90"));
    // Halves to even: 12.5 % gives 12, 13.5 % gives 14; below 10 % is accepted.
    EXPECT_EQ(fullLoadSetting("0.125", "1", "1", "1").text, QStringLiteral("12"));
    EXPECT_EQ(fullLoadSetting("0.135", "1", "1", "1").text, QStringLiteral("14"));
    EXPECT_EQ(fullLoadSetting("0.05", "1", "1", "1").text, QStringLiteral("5"));
    // 142 / 5 = 28.4 against a ratio of 30 is 94.67 %, rounded to 95.
    EXPECT_EQ(fullLoadSetting("142", "5", "150", "5").text, QStringLiteral("95"));
    // Over 100 % clears the result.
    m = fullLoadSetting("142", "5", "10", "1");
    // 142 / 5 / 10 is 284 %. Model and ratio could each be the cause, so no input gets the focus.
    expectFailure(m, QStringLiteral("Please check Model / CT Ratio !"), -1);
    EXPECT_TRUE(m.clear);
    // Nothing to divide by: the same message, result kept, focus on the zero.
    for (auto [model, prim, sec, focus] : {std::tuple{"0", "1", "1", 1}, {"5", "0", "1", 2}, {"5", "1", "0", 3}}) {
        m = fullLoadSetting("142", model, prim, sec);
        expectFailure(m, QStringLiteral("Please check Model / CT Ratio !"), focus);
        EXPECT_FALSE(m.clear);
    }
    expectFailure(fullLoadSetting("142", "5", "1", "x"), kDigits, 3);
}

TEST_F(CalcMaths, CurveClass) {
    struct Case {
        const char *level, *time, *page;
        double panel;
    } cases[] = {
        {"600", "10", "10", 10}, {"700", "20", "27", 27}, {"600", "45", "45", 45}, {"101", "1", "0", 0},
    };
    for (const Case& c : cases) {
        const Outcome page = curveClass(c.level, c.time);
        ASSERT_TRUE(page.ok()) << c.level;
        EXPECT_EQ(page.text, QString::fromLatin1(c.page)) << c.level << "/" << c.time;
        // The panel's variant must agree with the page's for the same inputs, but returns a number
        // for an editor where the page gets text. The two differ in how they refuse missing or
        // malformed input, checked below.
        expectReading(panelCurveClass(c.level, c.time), c.panel, 0);
    }
    const QString above100 = QStringLiteral("Value is out of range !\rMust be above 100");
    expectFailure(curveClass("100", "10"), above100, 0);
    expectFailure(curveClass("60o", "10"), kDigits, 0);
    expectFailure(curveClass("600", ""), kDigits, 1);
    const QString fill = QStringLiteral("Please fill in all data fields (only digits) !");
    expectFailure(panelCurveClass("100", "10"), above100, 0);
    expectFailure(panelCurveClass("", "10"), fill, 0);
    expectFailure(panelCurveClass("600", ""), fill, 1);
    expectFailure(panelCurveClass("600", "1.5"), fill, 1);
}

TEST_F(CalcMaths, EarthLeakage) {
    // The standard inverse curve: 500 / 250 = 2, and 0.1 x 0.14 / (2^0.02 - 1) = 1.0029. With
    // 250.0000000000001 the ratio is so near 1 that its 0.02 power rounds to 1 and the divisor
    // becomes 0.
    const Outcome t = earthLeakageTripTime("500", "250", "0.1");
    expectReading(t, 1.0029027, 1, 1e-6);
    EXPECT_EQ(shownText(t), QStringLiteral("1.0"));
    expectReading(earthLeakageTripTime("250", "250", "0.1"), 99999, 0);
    expectReading(earthLeakageTripTime("-500", "250", "0.1"), 99999, 0);
    // So close to the setting that the curve has nothing left to divide by.
    expectReading(earthLeakageTripTime("250.0000000000001", "250", "0.1"), 99999, 0);
    const QString above0 = QStringLiteral("Value is out of range !\rMust be above 0");
    expectFailure(earthLeakageTripTime("500", "0", "0.1"), above0, 1);
    expectFailure(earthLeakageTripTime("500", "250", "0"), above0, 2);
    expectFailure(earthLeakageTripTime("500", "250", "0,1"), kDigits, 2);
}

TEST_F(CalcMaths, RmsLoad) {
    // (100² x 10 + 50² x 20) / 30 = 5000, whose root is 70.71. Intervals with zero time add
    // nothing.
    expectReading(rmsLoad({"100", "50", "0", "0"}, {"10", "20", "0", "0"}), 70.710678, 1, 1e-5);
    const Outcome over = rmsLoad({"100.4", "0", "0", "0"}, {"1", "0", "0", "0"});
    expectReading(over, 100.4, 0, 1e-9);
    EXPECT_EQ(shownValue(over.reading), 100.0); // shown as 100, so not over
    expectFailure(rmsLoad({"100", "0", "0", "0"}, {"0", "0", "0", "0"}),
                  QStringLiteral("Value is out of range !\rAt least one time must be above 0"), 4);
    // Focus counts the four loads as 0 to 3 and the four times as 4 to 7, so the third time is 6.
    expectFailure(rmsLoad({"100", "0", "0", "0"}, {"10", "0", "-1", "0"}),
                  QStringLiteral("Value is out of range !\rMust be 0 or above"), 6);
    expectFailure(rmsLoad({"100", "", "0", "0"}, {"10", "0", "0", "0"}), kDigits, 1);
    // Squares beyond what a double holds.
    expectFailure(rmsLoad({"1e200", "0", "0", "0"}, {"1", "0", "0", "0"}),
                  QStringLiteral("Value is out of range !\rNumber too large"), 0);
}

TEST_F(CalcMaths, PowerFactorCorrection) {
    // The text carries 15 significant digits, so ten times the power moves the decimal point and
    // drops one decimal.
    EXPECT_EQ(pfCorrection("100", "80", "95", "400", "50").text, QStringLiteral("838.072674294113"));
    // No group separator in large values.
    EXPECT_EQ(pfCorrection("1000", "80", "95", "400", "50").text, QStringLiteral("8380.72674294113"));
    // An equal target is refused like a lower one, since there would be nothing to correct. Both
    // values are within 1 to 99, so this is a separate check from the range.
    expectFailure(pfCorrection("100", "80", "80", "400", "50"), QStringLiteral("Target power factor must be bigger."),
                  2);
    expectFailure(pfCorrection("100", "95", "80", "400", "50"), QStringLiteral("Target power factor must be bigger."),
                  2);
    const QString range = QStringLiteral("Value is out of range !\rRange = 1 to 99");
    const QString oneOrAbove = QStringLiteral("Value is out of range !\rMust be 1 or above");
    expectFailure(pfCorrection("100", "0", "95", "400", "50"), range, 1);
    expectFailure(pfCorrection("100", "80", "100", "400", "50"), range, 2);
    expectFailure(pfCorrection("100", "80", "95", "0", "50"), oneOrAbove, 3);
    expectFailure(pfCorrection("100", "80", "95", "400", "0"), oneOrAbove, 4);
    expectFailure(pfCorrection("0", "80", "95", "400", "50"), QStringLiteral("Value is out of range !\rMust be above 0"),
                  0);
    expectFailure(pfCorrection("100", "80", "95", "4OO", "50"), kDigits, 3);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(pfCorrection("100", "80", "95", "400", "50").text, QStringLiteral("838,072674294113"));
}

TEST_F(CalcMaths, PanelFullLoad) {
    // 75 kW, "400V", " 5", 85 %, 90 %, 150:5.
    expectReading(panelFullLoad("75", 2, 1, 85, 90, "150", "5"), 94, 0);
    const QString range = QStringLiteral("MLC value is out of range, recalculate !");
    // 30 kW at 400 V draws 56.6 A; against 5 A x 10 that is 113 %. A negative power is also
    // reported as out of range, while a power of 0 counts as a missing input below.
    expectFailure(panelFullLoad("30", 2, 1, 85, 90, "10", "1"), range, -1); // 113
    expectFailure(panelFullLoad("1", 2, 1, 85, 90, "150", "5"), range, -1); // 1
    expectFailure(panelFullLoad("-75", 2, 1, 85, 90, "150", "5"), range, -1);
    // Real division of the ratio: 1:5 is a fifth.
    expectReading(panelFullLoad("0.5", 2, 1, 85, 90, "1", "5"), 94, 0);

    const QString fill = QStringLiteral("Please fill in all data fields (only digits) !");
    // Voltage and model are list positions, so -1 means nothing chosen and 6 lies just past the
    // last model. Each row spoils one input, and focus is its place in the argument list.
    struct Case {
        const char* power;
        int volt, model, pf, eff;
        const char *prim, *sec;
        int focus;
    } cases[] = {
        {"", 2, 1, 85, 90, "150", "5", 0},   {"0", 2, 1, 85, 90, "150", "5", 0}, {"7x", 2, 1, 85, 90, "150", "5", 0},
        {"75", -1, 1, 85, 90, "150", "5", 1}, {"75", 2, -1, 85, 90, "150", "5", 2}, {"75", 2, 6, 85, 90, "150", "5", 2},
        {"75", 2, 1, 0, 90, "150", "5", 3},  {"75", 2, 1, 85, 0, "150", "5", 4},  {"75", 2, 1, 85, 90, "0", "5", 5},
        {"75", 2, 1, 85, 90, "150", "", 6},
    };
    for (const Case& c : cases)
        expectFailure(panelFullLoad(c.power, c.volt, c.model, c.pf, c.eff, c.prim, c.sec), fill, c.focus);
}

TEST_F(CalcMaths, PanelLists) {
    // The order is part of the contract: callers pass a combo box position, so item 2 has to mean
    // 400 V. Inserting an entry here means inserting it in the lists on the form too.
    const double volts[] = {110, 380, 400, 525, 550, 680, 950, 1100, 3300, 6600, 11000};
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(lineVolts(k), volts[k]);
    const double amps[] = {1, 5, 25, 50, 100, 300};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(modelAmps(k), amps[k]);
    // Positions outside the list give 0, which the full-load calculation reports as a missing
    // choice instead of dividing by it.
    EXPECT_EQ(lineVolts(-1), 0);
    EXPECT_EQ(lineVolts(11), 0);
    EXPECT_EQ(modelAmps(6), 0);
}
