/*
 * Creates the older-import command as a child of the main window, gives it the shell's hooks and
 * connects it to its menu action.
 */
#include "link/Shell.h"
#include "settings/Install.h"
#include "settings/OlderImport.h"

#include <QAction>

namespace settings {

void installOlderImport(Shell& sh, std::function<bool(const ctl::Controls&)> downloadedCaptionsMatch) {
    auto* importer = new older::OlderImport(sh, sh.window);
    // With no save command installed this returns false, which the importer treats as "not saved"
    // and stops.
    importer->saveSettings = [&sh] { return sh.saveSettings && sh.saveSettings(); };
    importer->uploadSettings = [&sh] {
        if (sh.uploadSettings)
            sh.uploadSettings();
    };
    // A missing comparison counts as matching, so no download question is asked.
    importer->downloadedCaptionsMatch = [&sh, match = std::move(downloadedCaptionsMatch)] {
        return !match || match(sh.controls);
    };
    QObject::connect(sh.controls.action(QStringLiteral("Opendiscfileanddownloadtorelay1")), &QAction::triggered,
                     importer, [importer] { importer->Opendiscfileanddownloadtorelay1Click(); });
}

} // namespace settings
