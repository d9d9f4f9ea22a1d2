// The harmonic analysis of one cycle of a phase current: twenty samples, a
// direct 20-point transform, magnitudes in percent of the fundamental and the
// total harmonic distortion. Pure, so the figures can be checked directly.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace service {

inline constexpr int kSpectrumSamples = 20;
inline constexpr int kSpectrumBins = 10; // f0 .. f9
// A relay sample of 512 stands for zero current.
inline constexpr int kSampleZero = 512;

using SpectrumSamples = std::array<qint32, kSpectrumSamples>;

struct Spectrum {
    std::array<double, kSpectrumBins> percent{}; // p(k), p(1) = 100
    double thd = 0;                              // D / F * 100
    bool valid = false; // false when there is no fundamental (below half a count): show zeros
};

// The built-in demonstration waveforms: 0 sine, anything else square.
const SpectrumSamples& demoWaveform(int signalType);

// The transform. relaySamples: subtract the 512 offset inside the sums (the
// stored samples keep their received values).
Spectrum computeSpectrum(const SpectrumSamples& samples, bool relaySamples);

// Samples of an H record (positions 2 + 5i .. 6 + 5i); nullopt unless
// positions 2 to 101 are all digits.
std::optional<SpectrumSamples> decodeHarmonics(const QByteArray& payload);

// An amplitude cell: tenths, halves to the even tenth, without trailing
// zeros and always with "." ("100", "34.5", "0").
QString amplitudeText(double percent);

// The ten frequency labels of the amplitude table; item 0 of the supply
// frequency list is 50 Hz, anything else (60 Hz, nothing chosen) 60 Hz.
QString harmonicLabel(int k, int freqIndex);

} // namespace service
