// The harmonic analysis and the spectrum bar control.
#include "controls/SpectrumBars.h"
#include "service/SpectrumMath.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace service;

namespace {

// Checks the harmonic analysis on bare samples and the bar control without showing it. Twenty
// samples go through computeSpectrum, which gives ten percentages of the fundamental and the
// distortion; amplitudeText turns these into the cell texts compared here. Relay records first
// pass decodeHarmonics, which gives either all samples or nothing. The bar test calls the decay
// step by hand, so it depends on no clock or event loop.
QStringList cells(const Spectrum& s) {
    QStringList out;
    for (double p : s.percent)
        out << amplitudeText(p);
    return out;
}

// One letter and twenty numbers of five digits, padded with zeros: 101 characters.
QByteArray hRecord(const SpectrumSamples& samples) {
    QByteArray p = "H";
    for (qint32 v : samples)
        p += QByteArray::number(v).rightJustified(5, '0');
    return p;
}

// A true square wave would have a third harmonic of 33.3. With twenty samples a period the ratio
// is sin(9°) / sin(27°) = 0.345, and the higher odd harmonics are raised in the same way.
const QStringList kSquareCells = {"0", "100", "0", "34.5", "0", "22.1", "0", "17.6", "0", "15.8"};

TEST(SpectrumMath, DemonstrationWaveforms) {
    // The second argument is false for the built-in waveforms and true for relay samples, which
    // are centred on 512. The sine is not quite pure: 0.4, 0.4 and 0.2 together give 0.6.
    const Spectrum sine = computeSpectrum(demoWaveform(0), false);
    EXPECT_EQ(cells(sine), QStringList({"0", "100", "0", "0.4", "0", "0", "0", "0.4", "0", "0.2"}));
    EXPECT_EQ(amplitudeText(sine.thd), QStringLiteral("0.6"));
    const Spectrum square = computeSpectrum(demoWaveform(1), false);
    EXPECT_EQ(cells(square), kSquareCells);
    EXPECT_EQ(amplitudeText(square.thd), QStringLiteral("47.3"));
}

TEST(SpectrumMath, RelayRecords) {
    SpectrumSamples s{};
    for (int n = 0; n < 20; ++n)
        s[size_t(n)] = n < 10 ? 412 : 612;
    const auto decoded = decodeHarmonics(hRecord(s));
    // Stops the test here when nothing was decoded, as the lines below dereference the result.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, s);
    const Spectrum square = computeSpectrum(*decoded, true);
    EXPECT_EQ(cells(square), kSquareCells);
    EXPECT_EQ(amplitudeText(square.thd), QStringLiteral("47.3"));

    // The same constant on every sample moves only the direct component.
    for (auto& v : s)
        v += 10;
    // Twenty samples moved by 10 add up to 200, against about 1278 for the fundamental of a wave
    // of ±100: 15.6 percent.
    const Spectrum shifted = computeSpectrum(s, true);
    QStringList expected = kSquareCells;
    expected[0] = QStringLiteral("15.6");
    EXPECT_EQ(cells(shifted), expected);
    EXPECT_EQ(amplitudeText(shifted.thd), QStringLiteral("47.3"));

    // No current at all: zeros, never NaN.
    SpectrumSamples flat{};
    // 512 is the zero level, so the fundamental is zero and there is nothing to take percentages
    // of. The result is marked invalid, with its numbers at zero.
    flat.fill(512);
    const Spectrum none = computeSpectrum(flat, true);
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(cells(none), QStringList(10, QStringLiteral("0")));
    EXPECT_EQ(none.thd, 0);
}

// Twenty equal samples other than 512 (an in-service tick before any H
// record holds zeros) leave only rounding noise in the fundamental: no
// fundamental, zeros shown, never a direct component scaled by that noise.
// Half a count is the least fundamental that is one.
TEST(SpectrumMath, FundamentalBelowHalfACountIsNone) {
    for (const qint32 level : {0, 99999, 511, 700}) {
        SCOPED_TRACE(level);
        SpectrumSamples flat{};
        flat.fill(level);
        const Spectrum none = computeSpectrum(flat, true);
        EXPECT_FALSE(none.valid);
        EXPECT_EQ(cells(none), QStringList(10, QStringLiteral("0")));
        EXPECT_EQ(none.thd, 0);
    }
    // A one-count square wave is a signal.
    SpectrumSamples small{};
    for (int n = 0; n < 20; ++n)
        small[size_t(n)] = n < 10 ? 511 : 513;
    const Spectrum one = computeSpectrum(small, true);
    EXPECT_TRUE(one.valid);
    EXPECT_EQ(cells(one), kSquareCells);
}

// Each of the hundred characters after the letter must be a digit. The cases hit both ends: index
// 100 is the last digit, index 1 the first, where a blank is not taken as padding.
TEST(SpectrumMath, RecordAcceptance) {
    SpectrumSamples s{};
    s.fill(512);
    QByteArray good = hRecord(s);
    EXPECT_TRUE(decodeHarmonics(good));
    EXPECT_FALSE(decodeHarmonics(good.left(100))); // one digit short
    QByteArray letter = good;
    letter[100] = 'x';
    EXPECT_FALSE(decodeHarmonics(letter));
    QByteArray blank = good;
    blank[1] = ' ';
    EXPECT_FALSE(decodeHarmonics(blank));
    EXPECT_TRUE(decodeHarmonics(good + "99")); // extra characters are not looked at
}

TEST(SpectrumMath, CellTextsIgnoreTheLocale) {
    const QLocale saved;
    // German writes a decimal comma and groups thousands, so a text made with the default locale
    // would differ. The default belongs to the whole process and is put back at the end for the
    // tests that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        double v;
        const char* text;
    };
    // Ties go to the even digit: 2.5 tenths become 0.2 and 3.5 tenths 0.4. A decimal of zero is
    // dropped, so 99.96 reads "100" and 0.04 reads "0".
    const Case cases[] = {{100, "100"}, {34.46, "34.5"}, {0.25, "0.2"}, {0.35, "0.4"},
                          {0.04, "0"},  {99.96, "100"},  {1234.5, "1234.5"}};
    for (const Case& c : cases)
        EXPECT_EQ(amplitudeText(c.v), QString::fromLatin1(c.text)) << c.v;
    QLocale::setDefault(saved);
}

// The second argument is the index of the supply frequency: 0 is 50 Hz, while 1 and -1 give 60 Hz.
// The gap shrinks as the number grows, so each label is 11 characters wide.
TEST(SpectrumMath, FrequencyLabels) {
    EXPECT_EQ(harmonicLabel(0, 0), QStringLiteral(" f0   (0Hz)"));
    EXPECT_EQ(harmonicLabel(1, 0), QStringLiteral(" f1  (50Hz)"));
    EXPECT_EQ(harmonicLabel(2, 0), QStringLiteral(" f2 (100Hz)"));
    EXPECT_EQ(harmonicLabel(9, 0), QStringLiteral(" f9 (450Hz)"));
    EXPECT_EQ(harmonicLabel(0, 1), QStringLiteral(" f0   (0Hz)"));
    EXPECT_EQ(harmonicLabel(1, 1), QStringLiteral(" f1  (60Hz)"));
    EXPECT_EQ(harmonicLabel(9, -1), QStringLiteral(" f9 (540Hz)")); // nothing chosen yet
}

TEST(SpectrumBars, PeaksHoldThenFall) {
    ctl::SpectrumBars bars;
    EXPECT_EQ(bars.barCount(), 10);
    EXPECT_FALSE(bars.decaying());
    bars.setValue(3, 150); // drawn clipped
    EXPECT_EQ(bars.value(3), 100);
    EXPECT_EQ(bars.peak(3), 100);
    EXPECT_FALSE(bars.decaying()); // the peak sits on its bar

    bars.setValue(3, 40);
    EXPECT_TRUE(bars.decaying());
    EXPECT_EQ(bars.decayTimer().interval(), 40);
    // Held for 750 ms: nineteen 40 ms steps pass before the first fall.
    for (int i = 0; i < 19; ++i)
        bars.decayTick();
    EXPECT_EQ(bars.peak(3), 100);
    // Nineteen steps are 760 ms, just past the hold; the twentieth is the first to lower the peak.
    // How far it falls is left open.
    bars.decayTick();
    EXPECT_LT(bars.peak(3), 100);
    // A new higher value raises the peak and starts the hold again.
    bars.setValue(3, 99.5);
    // The peak has to be at 99.5 or lower after that one fall, otherwise it would still stand
    // above the new bar and go on decaying.
    EXPECT_FALSE(bars.decaying());
    bars.setValue(3, 20);
    for (int i = 0; i < 19; ++i)
        bars.decayTick();
    EXPECT_EQ(bars.peak(3), 99.5);
    // It falls to its bar and the timer stops there.
    for (int i = 0; i < 200 && bars.decaying(); ++i)
        bars.decayTick();
    // The loop is limited to 200 steps, so a peak that never arrived would fail here instead of
    // hanging the test.
    EXPECT_FALSE(bars.decaying());
    EXPECT_EQ(bars.peak(3), 20);
    bars.setValue(3, -5);
    EXPECT_EQ(bars.value(3), 0);
}

} // namespace
