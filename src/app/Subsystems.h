// Each subsystem adds its pages' contents, decoders and handlers to the main
// window here, after the shell is built.
#pragma once

class TForm1;

namespace live {
void installActual(TForm1& form);          // actual values and status flags
void installClockStatistics(TForm1& form); // clock, statistics, user detail, resets, recorder
} // namespace live
namespace passwords {
void install(TForm1& form); // passwords and locks
}
namespace config {
void installSettings(TForm1& form);      // parameter settings block, editor rules
void installLogicStarter(TForm1& form);  // control logic, starter, output relays
void installModules(TForm1& form);       // external modules, fieldbus pickers
void installComms(TForm1& form);         // communication network, internal and external comms
void installEditorRules(TForm1& form);   // exit rules of every editor (after all pages exist)
} // namespace config

void installSubsystems(TForm1& form);
