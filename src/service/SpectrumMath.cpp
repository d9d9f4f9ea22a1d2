#include "service/SpectrumMath.h"

#include "link/Protocol.h"
#include "controls/Rounding.h"

#include <cmath>

namespace service {

namespace {

// The relay's own angle step, kept to its seven decimals so the figures match
// the relay tool's (2*pi/20 to full precision differs in the last digits).
constexpr double kTheta = 0.3141593;
// The smallest fundamental magnitude that is a signal: half a count.
constexpr double kMinFundamental = 0.5;

const SpectrumSamples kSine = {0, 15, 29, 40, 47, 50, 47, 40, 29, 15, 0, -15, -29, -40, -47, -50, -47, -40, -29, -15};
const SpectrumSamples kSquare = {-40, -40, -40, -40, -40, -40, -40, -40, -40, -40,
                                 40,  40,  40,  40,  40,  40,  40,  40,  40,  40};

} // namespace

const SpectrumSamples& demoWaveform(int signalType) { return signalType == 0 ? kSine : kSquare; }

Spectrum computeSpectrum(const SpectrumSamples& samples, bool relaySamples) {
    const int offset = relaySamples ? kSampleZero : 0;
    std::array<double, kSpectrumBins> m{};
    for (int k = 0; k < kSpectrumBins; ++k) {
        double re = 0, im = 0;
        for (int n = 0; n < kSpectrumSamples; ++n) {
            const double x = double(samples[size_t(n)] - offset);
            const double a = kTheta * n * k;
            re += x * std::cos(a);
            im += -x * std::sin(a);
        }
        m[size_t(k)] = std::sqrt(re * re + im * im) / 5;
    }
    Spectrum s;
    // Twenty equal samples leave a fundamental of rounding noise only (the
    // angle step is not exactly 2*pi/20); scaled by it, the direct component
    // would read in the hundreds of millions. Below half a count there is no
    // fundamental to scale by.
    if (!(m[1] >= kMinFundamental))
        return s;
    const double scale = 100 / m[1];
    for (int k = 0; k < kSpectrumBins; ++k)
        s.percent[size_t(k)] = m[size_t(k)] * scale;
    const double fundamental = m[1] * scale;
    double d2 = 0;
    for (int k = 2; k < kSpectrumBins; ++k)
        d2 += s.percent[size_t(k)] * s.percent[size_t(k)];
    s.thd = std::sqrt(d2) / fundamental * 100;
    s.valid = std::isfinite(s.thd);
    if (!s.valid)
        s = Spectrum{};
    return s;
}

std::optional<SpectrumSamples> decodeHarmonics(const QByteArray& payload) {
    if (!rlink::digitsAt(payload, 2, 101))
        return std::nullopt;
    SpectrumSamples out{};
    for (int i = 0; i < kSpectrumSamples; ++i)
        out[size_t(i)] = payload.mid(1 + 5 * i, 5).toInt();
    return out;
}

QString amplitudeText(double percent) {
    const long long tenths = ctl::roundHalfEvenInt(percent * 10);
    // Magnitudes are never negative; QString::number keeps "." in any locale.
    const long long whole = tenths / 10;
    const long long frac = tenths % 10;
    QString text = QString::number(whole);
    if (frac != 0)
        text += QLatin1Char('.') + QString::number(frac);
    return text;
}

QString harmonicLabel(int k, int freqIndex) {
    const int base = freqIndex == 0 ? 50 : 60;
    const QString hz = QString::number(k * base) + QStringLiteral("Hz)");
    // " f0   (0Hz)", " f1  (50Hz)", " f2 (100Hz)": the number is right-aligned.
    return QStringLiteral(" f%1 ").arg(k) + QStringLiteral("(%1").arg(hz).rightJustified(7, QLatin1Char(' '));
}

} // namespace service
