#include "app/Subsystems.h"

#include "access/Install.h"
#include "audit/Install.h"
#include "compare/Install.h"
#include "app/LinkMonitorDock.h"
#include "calc/Install.h"
#include "comms/Install.h"
#include "config/Install.h"
#include "writeset/Install.h"
#include "live/Install.h"
#include "records/Install.h"
#include "recordview/Install.h"
#include "app/MainWindow.h"
#include "service/Install.h"
#include "settings/Install.h"

void installFirstPage(Shell& sh) {
    // Passwords first: other subsystems guard their commands with them.
    passwords::install(sh);
    live::installActual(sh);
    service::installActualFields(sh);
}

void installOtherPages(Shell& sh) {
    live::installClockStatistics(sh);
    config::installSettings(sh);
    config::installLogicStarter(sh);
    // Before the modules page: the Test page makes the simulate-enable boxes.
    service::installSimulation(sh);
    service::installSpectrum(sh);
    // Before the modules page: its sensor-type handler shows the calibration
    // offsets of the chosen kind.
    service::installCalibration(sh);
    config::installModules(sh);
    config::installComms(sh);
    config::installCalculators(sh);
    config::installEditorRules(sh);
    records::install(sh);
    config::installWriteSet(sh);
    settingsfile::install(sh, &TForm1::downloadedCaptionsMatch);
    settings::installOlderImport(sh, &TForm1::downloadedCaptionsMatch);
    // After the records and the settings file: the audit drives both.
    audit::install(sh);
    compare::install(sh);
    recordview::install(sh);
    // Last: its menu item comes after every other Options item.
    app::installLinkMonitor(sh);
}
