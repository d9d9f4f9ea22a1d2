// The service pages' part of the main window.
#pragma once

struct Shell;

namespace service {
// The Test page: simulated injection by hand or from a sequence table, the
// simulation frame, the test indications and the alarm-to-trip stopwatch.
// Installed before the external-modules page, which otherwise makes the
// simulate-enable boxes itself.
void installSimulation(Shell& sh);
// The Spectrum Analyser page, the H decoder and the spectrum tick.
void installSpectrum(Shell& sh);
// The Calibration page with its sensor and current-loop calibration, the C
// and c decoders, the calibration lock on closing the port and the
// calibration write of the whole-configuration transfer.
void installCalibration(Shell& sh);
// The calibration page's field on the Actual page (the supply selection),
// for a window that builds the Actual page before the others.
void installActualFields(Shell& sh);
} // namespace service
