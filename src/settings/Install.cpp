/*
 * Wires the settings-file commands to the shell: it registers a hidden text buffer, hands the
 * commands their dependencies as pointers and callbacks, and connects four menu actions to them.
 * The callbacks keep a reference to the shell, which must therefore outlive the commands object.
 * The actions must be registered before install() runs.
 */
#include "settings/Install.h"

#include "controls/Widgets.h"
#include "link/Shell.h"
#include "settings/SettingsFileCommands.h"

#include <QAction>

namespace settingsfile {

void install(Shell& s, std::function<bool(const ctl::Controls&)> downloadedCaptionsMatch) {
    // The line buffer: the text written or read last.
    auto* buffer = new ctl::Memo(s.window);
    buffer->setObjectName(QStringLiteral("meFileHandler"));
    buffer->hide();
    s.controls.add(buffer);

    SettingsFileCommands::Deps d;
    d.window = s.window;
    d.controls = &s.controls;
    d.st = &s.st;
    d.dialogs = s.dialogs;
    d.connected = [&s] { return s.connected(); };
    // The shell's hook is looked up at each call, not copied here, so it may be set after
    // install(); while it is empty, nothing happens.
    d.uploadSettings = [&s] {
        if (s.uploadSettings)
            s.uploadSettings();
    };
    // Without a caption check the screen counts as matching the relay.
    d.captionsMatch = [&s, match = std::move(downloadedCaptionsMatch)] { return !match || match(s.controls); };
    d.endUpload = [&s] { s.endConnectUpload(); };
    d.adjustToRevision = [&s] {
        for (const auto& adjust : s.revisionAdjusters)
            adjust();
    };
    // The next connection's upload fills the editors as usual.
    s.portClosedHooks.push_back([&s] {
        s.st.editorsHoldFile = false;
        s.st.fileVoltageNotOffered.clear();
    });
    d.status = [&s](const QString& text) { s.status(text); };
    auto* commands = new SettingsFileCommands(d);
    QObject::connect(s.controls.action(QStringLiteral("ImportMMIFile1")), &QAction::triggered, commands,
                     [commands] { commands->ImportMMIFile1Click(); });
    QObject::connect(s.controls.action(QStringLiteral("ExportVQSettings1")), &QAction::triggered, commands,
                     [commands] { commands->ExportVQSettings1Click(); });
    QObject::connect(s.controls.action(QStringLiteral("miPrintCalSet")), &QAction::triggered, commands,
                     [commands] { commands->miPrintCalSetClick(); });
    QObject::connect(s.controls.action(QStringLiteral("miPrinterSetup")), &QAction::triggered, commands,
                     [commands] { commands->miPrintSetUpClick(); });
    // Passes on the command's result, so code holding only the shell can save and learn the
    // outcome.
    s.saveSettings = [commands] { return commands->ExportVQSettings1Click(); };
}

} // namespace settingsfile
