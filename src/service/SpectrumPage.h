// The Spectrum Analyser page: the harmonics of one phase current from the
// relay's H records, or of a built-in waveform while the motor stands.
#pragma once

#include "service/SpectrumMath.h"

#include <QObject>

struct Shell;
namespace rlink {
class RecordReader;
}

namespace service {

class SpectrumPage : public QObject {
    Q_OBJECT
public:
    explicit SpectrumPage(Shell& shell);

    void tsSpectrumShow();
    void isLedSimSpectrumClick();
    // Idle work of the poll scheduler while the page shows: guard, compute
    // and show; the scheduler sends the request for the next record after it.
    void spectrumTick();
    // The phase the scheduler asks for: 0 red, 1 white, 2 blue, -1 none.
    int spectrumPhase() const;
    void decodeHarmonics(const rlink::RecordReader& r);

    SpectrumSamples spectrumSamples{};
    // The last figures shown (zeros while idle).
    Spectrum shown;

private:
    void build();
    void show(const Spectrum& sp);
    void setDemo(bool on);

    Shell& s;
};

} // namespace service
