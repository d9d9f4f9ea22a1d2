#include "app/Subsystems.h"

void installSubsystems(TForm1& form) {
    // Passwords first: other subsystems guard their commands with them.
    passwords::install(form);
    live::installActual(form);
    live::installClockStatistics(form);
    config::installSettings(form);
    config::installLogicStarter(form);
    config::installModules(form);
    config::installComms(form);
    config::installEditorRules(form);
}
