// Installs the password subsystem into the main window's shared context.
#pragma once

struct Shell;

namespace passwords {
void install(Shell& sh); // passwords and locks
}
