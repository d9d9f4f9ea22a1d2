// Installs the configuration pages into the main window's shared context.
#pragma once

struct Shell;

namespace config {
void installSettings(Shell& sh);     // parameter settings block, editor rules
void installLogicStarter(Shell& sh); // control logic, starter, output relays
void installModules(Shell& sh);      // external modules, fieldbus pickers
void installComms(Shell& sh);        // communication network, internal and external comms
void installCalculators(Shell& sh);  // calculator page and the Settings-page panels
void installEditorRules(Shell& sh);  // exit rules of every editor (after all pages exist)
void installWriteSet(Shell& sh);     // whole-configuration write (after every writer exists)
} // namespace config
