// Installs the configuration blocks' pages into the main window's shared
// context: parameter settings, control logic, starter, output relays and the
// external modules, with the rules every editor follows. The communication
// blocks (comms/), the calculators (calc/) and the whole-configuration write
// (writeset/) have folders of their own.
#pragma once

struct Shell;

namespace config {
void installSettings(Shell& sh);     // parameter settings block, editor rules
void installLogicStarter(Shell& sh); // control logic, starter, output relays
void installModules(Shell& sh);      // external modules
void installEditorRules(Shell& sh);  // exit rules of every editor (after all pages exist)
} // namespace config
