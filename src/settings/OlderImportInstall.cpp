#include "app/MainWindow.h"
#include "app/Subsystems.h"
#include "settings/OlderImport.h"

#include <QAction>

namespace settings {

void installOlderImport(TForm1& form) {
    Shell& s = form.shell();
    auto* importer = new older::OlderImport(s, &form);
    importer->saveSettings = [&form] {
        if (!form.saveSettings)
            return false;
        form.saveSettings();
        return form.shell().st.SettingsSaved;
    };
    importer->uploadSettings = [&form] {
        if (form.uploadSettings)
            form.uploadSettings();
    };
    importer->downloadedCaptionsMatch = [&s] { return TForm1::downloadedCaptionsMatch(s.controls); };
    QObject::connect(s.controls.action(QStringLiteral("Opendiscfileanddownloadtorelay1")), &QAction::triggered,
                     importer, [importer] { importer->Opendiscfileanddownloadtorelay1Click(); });
}

} // namespace settings
