// File > Compare Settings... (Ctrl+D): the compare window, made when first
// opened and kept for the run.
#pragma once

struct Shell;

namespace compare {
class CompareWindow;

void install(Shell& sh);
// The window of a main window (nullptr until first opened).
CompareWindow* compareWindowOf(const Shell& sh);
} // namespace compare
