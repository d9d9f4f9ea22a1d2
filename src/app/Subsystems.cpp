#include "app/Subsystems.h"

#include "access/Install.h"
#include "config/Install.h"
#include "live/Install.h"
#include "records/Install.h"
#include "app/MainWindow.h"
#include "settings/Install.h"

void installSubsystems(Shell& sh) {
    // Passwords first: other subsystems guard their commands with them.
    passwords::install(sh);
    live::installActual(sh);
    live::installClockStatistics(sh);
    config::installSettings(sh);
    config::installLogicStarter(sh);
    config::installModules(sh);
    config::installComms(sh);
    config::installCalculators(sh);
    config::installEditorRules(sh);
    records::install(sh);
    config::installWriteSet(sh);
    settingsfile::install(sh, &TForm1::downloadedCaptionsMatch);
    settings::installOlderImport(sh, &TForm1::downloadedCaptionsMatch);
}
