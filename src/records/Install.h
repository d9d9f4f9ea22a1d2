// Installs the event and fault history pages into the main window's shared context.
#pragma once

struct Shell;

namespace records {
void install(Shell& sh);
} // namespace records
