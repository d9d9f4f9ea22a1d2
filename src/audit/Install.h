// Installs the Audit page into the main window's shared context.
#pragma once

struct Shell;

namespace audit {
void install(Shell& sh);
} // namespace audit
