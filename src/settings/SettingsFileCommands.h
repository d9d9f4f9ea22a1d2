// Saving the editors to a settings file and opening one into them: the two
// commands of the File menu, their questions, dialogs and flags.
#pragma once

#include "settings/SettingsFile.h"

#include <QObject>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;
namespace ctl {
class Dialogs;
}

namespace settingsfile {

class SettingsFileCommands : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QWidget* window = nullptr;
        const ctl::Controls* controls = nullptr;
        rlink::LinkState* st = nullptr;
        ctl::Dialogs* dialogs = nullptr;
        std::function<bool()> connected;
        std::function<void()> uploadSettings; // the whole-configuration write
        std::function<bool()> captionsMatch;  // the screen shows what the relay holds
        std::function<void()> endUpload;      // stops the connect upload where it is
        std::function<void(const QString&)> status; // the status bar's line for what a command did
        std::function<void()> adjustToRevision; // the pages follow the firmware revision now
    };
    explicit SettingsFileCommands(Deps deps);
    ~SettingsFileCommands() override;

    // Returns whether a file was written.
    bool ExportVQSettings1Click();
    void ImportMMIFile1Click();
    // The report to the printer chosen in the print dialog (a PDF file at
    // first); the printer setup dialog works on the same printer.
    void miPrintCalSetClick();
    void miPrintSetUpClick();
    QPrinter& printer();

    Editors editors() const;
    // The ten group captions that end " - From File" once a file is applied.
    static const char* const kFileCaptions[10][2];

    std::function<QDateTime()> clock; // tests fix the writer's clock

private:
    Deps d;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace settingsfile
