// The service pages' part of the main window.
#pragma once

struct Shell;

namespace service {
// The Calibration page with its sensor and current-loop calibration, the C
// and c decoders, the calibration lock on closing the port and the
// calibration write of the whole-configuration transfer.
void installCalibration(Shell& sh);
} // namespace service
