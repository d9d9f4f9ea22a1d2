// Installs the live-data pages into the main window's shared context.
#pragma once

struct Shell;

namespace live {
void installActual(Shell& sh);          // actual values and status flags
void installClockStatistics(Shell& sh); // clock, statistics, user detail, resets, recorder
} // namespace live
