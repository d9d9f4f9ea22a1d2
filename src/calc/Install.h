// The motor calculators: their page and the panels they add to the Settings
// page. Their maths is plain functions in CalcMaths.h.
#pragma once

struct Shell;

namespace config {
void installCalculators(Shell& sh); // calculator page and the Settings-page panels
} // namespace config
