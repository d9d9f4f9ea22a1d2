#include "settings/SettingsFileCommands.h"

#include "controls/Controls.h"
#include "controls/Dialogs.h"
#include "controls/Widgets.h"
#include "link/LinkState.h"
#include "settings/FileError.h"
#include "settings/SettingsPrint.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

namespace settingsfile {

namespace {
const QString kFilter = QStringLiteral("Settings (*.set);;Faults or events (*.xls)");

// Does nothing on a window without the memo, so both commands also work there.
void setLineBuffer(const ctl::Controls& c, const QStringList& lines) {
    if (c.has(QStringLiteral("meFileHandler")))
        c.memo(QStringLiteral("meFileHandler"))->setLines(lines);
}
} // namespace

// Pairs of group box name and the caption it gets once a file has been applied.
const char* const SettingsFileCommands::kFileCaptions[10][2] = {
    {"ParamSettings", " Parameter Settings and  Feature Selection - From File"},
    {"GroupBox18", " Control Logic Functions - From File"},
    {"GroupBox43", " Starter Configuration - From File"},
    {"GroupBox16", " User Defined Data - From File"},
    {"gbIntCommsOuterBorder", " Communication Network - From File"},
    {"GroupBox42", " Statistical Data - From File"},
    {"GroupBox76", " 4 - 20 mA Current Loops - From File"},
    {"GroupBox63", " Digital Field Input Delays - From File"},
    {"GroupBox91", " Temperature Sensor Types - From File"},
    {"GroupBox77", " Temperature Measurements - From File"},
};

// The base class is initialised before d, so deps.window is read before deps is moved from.
SettingsFileCommands::SettingsFileCommands(Deps deps) : QObject(deps.window), d(std::move(deps)) {
    setObjectName(QStringLiteral("settingsFileCommands"));
}

SettingsFileCommands::~SettingsFileCommands() = default;

Editors SettingsFileCommands::editors() const {
    Editors e = editorsOf(d.window, *d.controls, *d.st);
    if (clock)
        e.clock = clock;
    return e;
}

bool SettingsFileCommands::ExportVQSettings1Click() {
    rlink::LinkState& st = *d.st;
    // Half an upload is some blocks of the relay beside whatever the other
    // editors held: not a file anyone could trust.
    if (st.connectUploadActive && st.anyReadJob()) {
        d.dialogs->error(QStringLiteral("The relay's settings are still being read (not yet received: %1).\r"
                                        "Save once \"All settings uploaded\" is shown, or disconnect to save what "
                                        "the editors hold.")
                             .arg(st.pendingReadNames().join(QStringLiteral(", "))));
        return false;
    }
    const QStringList lines = buildLines(editors());
    setLineBuffer(*d.controls, lines);
    QString path;
    bool fromDialog = false;
    if (st.auditRunning && st.templateSaveRequest) {
        path = st.templatePath;
        st.templateSaveRequest = false;
    } else if (st.auditRunning || st.upgradeActive) {
        path = QDir(st.cubicleFolder).filePath(st.settingsFileName);
    } else if (st.templateSaveRequest) {
        path = st.templatePath;
        st.templateSaveRequest = false;
    } else {
        path = d.dialogs->saveFileName(QStringLiteral("Save File"), QString(), kFilter);
        if (path.isEmpty())
            return false; // Cancel: nothing saved, SettingsSaved as it was
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".set");
        fromDialog = true;
    }
    const QString error = saveAtomically(path, joinLines(lines));
    if (!error.isEmpty()) {
        d.dialogs->error(error);
        return false;
    }
    if (fromDialog)
        st.SettingsSaved = true;
    if (d.status) d.status(QStringLiteral("Saved to ") + QDir::toNativeSeparators(path));
    return true;
}

void SettingsFileCommands::ImportMMIFile1Click() {
    rlink::LinkState& st = *d.st;
    if (!st.SettingsSaved) {
        // Yes with no file written (Cancel, or a failed save) keeps the
        // unsaved settings and the window as they are.
        if (d.dialogs->confirm(QStringLiteral("Settings not saved\rSave settings ?")) && !ExportVQSettings1Click())
            return;
        if (d.connected && d.connected() && d.captionsMatch && !d.captionsMatch() &&
            d.dialogs->confirm(QStringLiteral("Settings not downloaded to relay\rDownload settings ?"))) {
            if (d.uploadSettings)
                d.uploadSettings();
            return;
        }
    }
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{st.LoadingSettingsFile};
    st.LoadingSettingsFile = true;
    const QString path = d.dialogs->openFileName(QStringLiteral("Open File"), QString(), kFilter);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    const QString error = readFile(path, &bytes);
    if (!error.isEmpty()) {
        d.dialogs->error(error);
        return;
    }
    // The upload's remaining blocks would arrive over the file's values: the
    // file the user chose wins, and what the relay sends late is left out.
    if (st.connectUploadActive && d.endUpload)
        d.endUpload();
    // The reader takes the file's firmware revision; a relay that answers
    // keeps its own, and gets the file's voltage selection in its own list.
    const bool relayAnswers = d.connected && d.connected() && st.linkAliveTicks != 0;
    ctl::Memo* revision = d.controls->memo(QStringLiteral("mbSW_Rev"));
    const QString relayRevision = revision->text();
    Editors e = editors();
    const ReadResult r = loadIntoEditors(e, bytes);
    st.LoadingSettingsFile = true; // the reader restores the flag it found; keep it to the end
    st.fileVoltageNotOffered.clear();
    if (r.applied && relayAnswers) {
        const QString fileRevision = revision->text();
        revision->setText(relayRevision);
        // The reader shaped the pages by the file's firmware (protocol list, voltage list).
        if (d.adjustToRevision)
            d.adjustToRevision();
        st.fileVoltageNotOffered = carryVoltage(*d.controls, fileRevision, relayRevision);
    }
    setLineBuffer(*d.controls, r.lines);
    if (r.hasErrors()) {
        TfrmFileError dialog(d.window);
        dialog.mErrorList->setLines(r.messages);
        d.dialogs->exec(&dialog);
    }
    if (r.applied)
        for (const auto& g : kFileCaptions)
            d.controls->group(QString::fromLatin1(g[0]))->setCaption(QString::fromLatin1(g[1]));
}

QPrinter& SettingsFileCommands::printer() {
    if (!m_printer) {
        // Printing to a PDF file is what is offered first.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
        m_printer->setOutputFileName(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                         .filePath(QStringLiteral("Settings report.pdf")));
    }
    return *m_printer;
}

void SettingsFileCommands::miPrintCalSetClick() {
    const QStringList lines = buildLines(editors(), Variant::Report);
    setLineBuffer(*d.controls, lines);
    // The page range offered is not used: the whole report always prints.
    if (d.dialogs->printDialog(&printer(), 1, 4) != QDialog::Accepted)
        return;
    const QString error = printReport(printer(), lines);
    if (!error.isEmpty()) {
        d.dialogs->error(error);
        return;
    }
    if (d.status) {
        const QString pdf = printer().outputFileName();
        d.status(pdf.isEmpty() ? QStringLiteral("Settings report sent to %1").arg(printer().printerName())
                               : QStringLiteral("Saved to ") + QDir::toNativeSeparators(pdf));
    }
}

void SettingsFileCommands::miPrintSetUpClick() { d.dialogs->pageSetupDialog(&printer()); }

} // namespace settingsfile
