// The whole-configuration write: "Settings To Write", its differences view
// and the step that writes the ticked blocks one after another through each
// page's own transmit command.
#pragma once

struct Shell;

namespace config {
void installWriteSet(Shell& sh); // after every writer exists
} // namespace config
