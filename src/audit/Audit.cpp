// The Audit page: its buttons, the names and start-up files of a visit, the
// start and cancel of an audit. Its step machine is in AuditSteps.cpp.
#include "audit/Audit.h"
#include "audit/AuditShared.h"

#include "audit/AuditPage.h"
#include "audit/AuditViews.h"
#include "audit/Compare.h"
#include "audit/Results.h"
#include "audit/Upgrade.h"
#include "audit/VersionCheck.h"
#include "config/ExtModules.h"
#include "comms/IntComms.h"
#include "config/LogicBlock.h"
#include "config/Settings.h"
#include "config/StarterBlock.h"
#include "controls/FileKind.h"
#include "controls/Progress.h"
#include "controls/SmallFile.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Shell.h"
#include "live/Recorder.h"
#include "records/Records.h"
#include "settings/SettingsFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace audit {

using namespace detail;

namespace {


// Buttons by moment: what an audit start disables, what its end enables.
const char* const kStartDisables[] = {"BT_Audit_Start",          "butCreateTempFile",   "BT_Audit_ChecksComplete",
                                      "BT_Audit_UploadSettings", "BT_Audit_Bootloader", "BT_Audit_VerifySettings",
                                      "butAuditDirSetup",        "BT_Audit_LogOffline"};
// Same list as kStartDisables without BT_Audit_ChecksComplete: the end of an audit must not offer
// that button, since it only has a meaning while one runs.
const char* const kEndEnables[] = {"BT_Audit_Start",      "butCreateTempFile",       "BT_Audit_UploadSettings",
                                   "BT_Audit_Bootloader", "BT_Audit_VerifySettings", "butAuditDirSetup",
                                   "BT_Audit_LogOffline"};
// The three upgrade buttons are left out on purpose of this list: idleButtons() does not touch
// them, so whatever state they have stays.
const char* const kIdleEnables[] = {"BT_Audit_Start", "butCreateTempFile", "butAuditDirSetup", "BT_Audit_LogOffline"};
// Shared by setButtons(false) and idleButtons(), so both leave Cancel and Checks Complete
// disabled.
const char* const kIdleDisables[] = {"BT_Audit_Cancel", "BT_Audit_ChecksComplete"};


// "AuditDetails.dat" lines 2 to 9 go to these, in order.
const char* const kDetailFields[] = {"EB_Audit_SiteName",    "EB_Audit_Reason",    "EB_Audit_SubName",
                                     "EB_Audit_MCCName",     "EB_Audit_CubicalName", "SE_Audit_Date_Year",
                                     "SE_Audit_Date_Month",  "SE_Audit_Date_Day"};

// A text file's lines: UTF-8, or Latin-1 when the bytes are not UTF-8 (as
// earlier installations wrote it, in the PC's 8-bit code page).
QStringList textLines(const ctl::SmallFile& file) {
    // The decoding is done only for its error flag. The conversion to QString is what runs the
    // decoder; without it hasError() would have nothing to report.
    QStringDecoder utf8(QStringDecoder::Utf8);
    static_cast<void>(QString(utf8(file.bytes)));
    if (!utf8.hasError()) return file.lines();
    QStringList lines;
    // Latin-1 gives a character for every byte, so this fallback cannot fail, whatever the file
    // holds.
    for (const QByteArray& line : file.rawLines())
        lines.append(QString::fromLatin1(line));
    return lines;
}

// Only forms the text; readStartFiles() shows it for a start-up file that cannot be used.
QString platformFileError(const QString& path, const QString& why) {
    return QStringLiteral("Cannot open file \"%1\". %2.").arg(QDir::toNativeSeparators(path), why);
}

} // namespace

// The upgrade gets callbacks and no pointer to the audit. They capture this, which holds because
// m_upgrade is a member and goes with the Audit. They read names, the link state and m_auditDir
// when called, not now, so they follow later changes.
Audit::Audit(Shell& sh)
    : QObject(sh.window), s(sh), m_statusGroup(sh.controls, QStringLiteral("GroupBox93")),
      m_statusLabel(sh.controls, QStringLiteral("lblTemplateFileStatus")) {
    setObjectName(QStringLiteral("Audit"));
    programFolder = QCoreApplication::applicationDirPath();

    UpgradeHost h;
    h.connected = [this] { return s.connected(); };
    // Goes through the Connect1 action, and only while a link is up, so a call without a
    // connection does nothing.
    h.disconnect = [this] {
        if (s.connected())
            s.controls.action(QStringLiteral("Connect1"))->trigger();
    };
    h.error = [this](const QString& text) { notice(text); };
    h.log = [this](const QString& line) { log(line); };
    h.clearLog = [this] { s.controls.memo(QStringLiteral("Memo_Audit_Status"))->clear(); };
    h.formNames = [this] { return formNames(); };
    // The folder and the three file names below come from the last formNames() run; before the
    // first one they are still those of a default AuditNames.
    h.cubicleFolder = [this] { return names.cubicleFolder; };
    h.uploadedName = [this] { return names.uploadedName(); };
    h.verifyName = [this] { return names.verifyName(); };
    h.uploadedBackupName = [this](const QString& stamp) { return names.uploadedBackupName(stamp); };
    // The completion flag is cleared before the read starts, otherwise readSucceeded could answer
    // with the result of an earlier read.
    h.startWholeRead = [this] {
        s.st.auditReadComplete = false;
        if (s.readAllSettings)
            s.readAllSettings();
    };
    h.readInProgress = [this] { return s.st.sequentialReadActive || s.st.anyReadJob(); };
    h.readSucceeded = [this] { return s.st.auditReadComplete; };
    // Passes on the error text of the save; an empty string means that the file was written.
    h.saveSettingsTo = [this](const QString& path) { return settingsfile::saveAtomically(path, settingsText()); };
    h.showAuditPage = [this] { showPage("tsAudit"); };
    h.programFolder = [this] { return programFolder; };
    // The folder dialog exists only after readStartFiles(); until then the path is empty.
    h.bootloaderPath = [this] { return m_auditDir ? m_auditDir->bootloaderPath() : QString(); };
    m_upgrade = std::make_unique<Upgrade>(std::move(h));
}

// Defined here and not in the header, where Upgrade is only declared: the unique_ptr needs the
// complete type to delete it.
Audit::~Audit() = default;

// ---- helpers ---------------------------------------------------------------------

QString Audit::fieldText(const char* name) const { return s.controls.text(s_(name)); }

void Audit::setFieldText(const char* name, const QString& text) { s.controls.setText(s_(name), text); }

void Audit::log(const QString& line) { s.controls.memo(QStringLiteral("Memo_Audit_Status"))->appendPlainText(line); }

// The texts are captured by value because the caller's strings may be gone when the box opens.
// With this as the context object, a box still waiting is dropped if the Audit is destroyed first.
void Audit::notice(const QString& text, const QString& caption) {
    // Never from inside a timer's handler: the box comes once the tick is over.
    QTimer::singleShot(0, this, [this, text, caption] { s.dialogs->message(ctl::MsgKind::Error, text, ctl::Ok, caption); });
}

void Audit::showPage(const char* name) {
    if (s.PageControl1)
        s.PageControl1->setCurrentWidget(s.controls.widget(s_(name)));
}

// Checks Complete ends up disabled on both branches: a start enables Cancel alone, so the step
// that is ready for the checks has to enable the other button itself.
void Audit::setButtons(bool running) {
    if (running) {
        for (const char* n : kStartDisables)
            s.controls.setEnabled(s_(n), false);
        s.controls.setEnabled(QStringLiteral("BT_Audit_Cancel"), true);
    } else {
        for (const char* n : kEndEnables)
            s.controls.setEnabled(s_(n), true);
        for (const char* n : kIdleDisables)
            s.controls.setEnabled(s_(n), false);
    }
}

// Each button is asked for its state first, so repeated calls change nothing once the buttons are
// right.
void Audit::idleButtons() {
    for (const char* n : kIdleEnables)
        if (!s.controls.isEnabled(s_(n)))
            s.controls.setEnabled(s_(n), true);
    for (const char* n : kIdleDisables)
        if (s.controls.isEnabled(s_(n)))
            s.controls.setEnabled(s_(n), false);
}

// Derived from the menu: the front end counts as locked exactly while the command that unlocks it
// is enabled.
bool Audit::frontEndLocked() const { return s.controls.isEnabled(QStringLiteral("UnlockFrontend1")); }

// One flag is enough to make the link busy. A new kind of write job has to be added here too, or
// linkIdle() would report an idle link while it runs.
bool Audit::writeBusy() const {
    const rlink::LinkState& st = s.st;
    return st.txRelaysJob || st.txLogicJob || st.txSettingsJob || st.txStarterJob || st.txIntComms1Job ||
           st.txIntComms2Job || st.txExtComms1Job || st.txExtComms2Job || st.txCommsJob || st.txUserJob ||
           st.txStatisticsJob || st.txCalibrationJob || st.txExtMod1Job || st.txExtMod2Job || st.txRawJob ||
           st.massDownloadActive;
}

// Idle means no read, no connect upload, no write and no working progress dialog. A dialog whose
// OK button is enabled only waits for the user and does not count as busy.
bool Audit::linkIdle() const {
    const rlink::LinkState& st = s.st;
    if (st.anyReadJob() || st.sequentialReadActive || st.connectUploadActive || writeBusy())
        return false;
    // A progress dialog still up (not merely closing) belongs to someone's task.
    return !(s.progress && s.progress->isShowing() && !s.progress->closePending() && !s.progress->okEnabled());
}

// Rendered from the editors of the window, so it holds what the pages show at the time of the
// call; no read from the relay is started for it.
QByteArray Audit::settingsText() const {
    return settingsfile::renderSettings(settingsfile::editorsOf(s.window, s.controls, s.st));
}

// The log line comes before the cancel, so the reason stands above "AUDIT CANCELLED" in the status
// log. The box is queued by notice() and opens later.
bool Audit::fileFailed(const QString& message) {
    log(message);
    notice(message);
    // The upgrade also gets here, through its formNames callback, possibly with no audit running;
    // then the buttons and the "Info Updated" tick stay as they are.
    if (auditRunning)
        cancel();
    return false;
}

// On false the failure is already reported and a running audit already cancelled, so a caller only
// has to return.
bool Audit::writeAuditFile(const QString& path, const QByteArray& bytes) {
    const QString error = settingsfile::saveAtomically(path, bytes);
    return error.isEmpty() || fileFailed(error);
}

// ---- names and start-up files --------------------------------------------------------

bool Audit::formNames() {
    const char* const trimmed[] = {"EB_Audit_SiteName", "EB_Audit_Reason", "EB_Audit_SubName", "EB_Audit_MCCName",
                                   "EB_Audit_CubicalName", "mbSerialNum"};
    // The trimmed text goes back to the page, so the fields show what the names are made of. A
    // field is written only when trimming changed it.
    for (const char* n : trimmed) {
        const QString t = fieldText(n).trimmed();
        if (t != fieldText(n))
            setFieldText(n, t);
    }
    // A relay that is not connected has no serial number here: the field may
    // still show the last relay's.
    if (fieldText("mbSerialNum").isEmpty() || (auditOffline && !s.connected()))
        setFieldText("mbSerialNum", QStringLiteral("NONE"));

    NameFields f;
    f.site = fieldText("EB_Audit_SiteName");
    f.reason = fieldText("EB_Audit_Reason");
    f.subStation = fieldText("EB_Audit_SubName");
    f.mcc = fieldText("EB_Audit_MCCName");
    f.cubicle = fieldText("EB_Audit_CubicalName");
    // Only the first line of the serial field is used: "123\nabc" gives "123". A line break must
    // not get into a name.
    f.serial = fieldText("mbSerialNum").section(u'\n', 0, 0);
    f.year = fieldText("SE_Audit_Date_Year");
    f.month = fieldText("SE_Audit_Date_Month");
    f.day = fieldText("SE_Audit_Date_Day");
    // Before readStartFiles() has made the folder dialog, the hidden label stands in for it.
    f.saveFolder = m_auditDir ? m_auditDir->saveFolder() : s.controls.label(QStringLiteral("Label766"))->text();
    // Replaces all names at once, even when the checks below then fail; a caller must look at the
    // result before using them.
    names = audit::formNames(f, now());

    // The folder path is made from typed text, so it must still lie below the save folder. This is
    // tested before anything is created on the disk.
    if (!liesInside(names.cubicleFolder, folderWithSlash(f.saveFolder)))
        return fileFailed(QStringLiteral("Cannot create folder \"%1\".").arg(QDir::toNativeSeparators(names.cubicleFolder)));
    // An existing folder is used again without a log line. mkpath() also makes the missing parent
    // folders.
    if (!QFileInfo(names.cubicleFolder).isDir()) {
        if (!QDir().mkpath(names.cubicleFolder))
            return fileFailed(
                QStringLiteral("Cannot create folder \"%1\".").arg(QDir::toNativeSeparators(names.cubicleFolder)));
        log(QStringLiteral("Directories Created."));
    }
    return true;
}

// Writes nine lines: the site name, then the eight detail fields, which begin with the site name
// again. readStartFiles() takes its fields from the second line on, so the first line must stay
// for the positions to fit.
bool Audit::writeDetailsFile() {
    QStringList lines;
    lines << fieldText("EB_Audit_SiteName");
    for (const char* n : kDetailFields)
        lines << fieldText(n);
    const QString path = QDir(s.dataDir).filePath(QStringLiteral("AuditDetails.dat"));
    const QString why = ctl::writeFileAtomically(path, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), false);
    if (why.isEmpty())
        return true;
    return fileFailed(QStringLiteral("Cannot save file \"%1\". %2.").arg(QDir::toNativeSeparators(path), why));
}

// Needs the finished page and the event download's controls. A problem with AUDIT_SET.dat does not
// stop the rest; one with AuditDetails.dat ends the function, which is why that file comes last.
void Audit::readStartFiles() {
    const QDir dir(s.dataDir);

    // Audit folders.
    const QString auditSet = dir.filePath(QStringLiteral("AUDIT_SET.dat"));
    const QString folder = QDir::toNativeSeparators(dir.absolutePath() + QLatin1Char('/'));
    const ctl::SmallFile setFile = ctl::readRegularSmallFile(auditSet);
    // A file that could not be read, missing or not, gives the application folder twice: as
    // template folder and as save folder.
    QStringList setLines = setFile.read() ? textLines(setFile) : QStringList{folder, folder};
    // No folder named is the default one, not the root of the drive.
    for (int i = 0; i < 2; ++i) {
        if (setLines.size() <= i) setLines.append(QString());
        if (setLines[i].trimmed().isEmpty()) setLines[i] = folder;
    }
    s.controls.label(QStringLiteral("Label765"))->setText(setLines.value(0));
    s.controls.label(QStringLiteral("Label766"))->setText(setLines.value(1));
    // Only a missing file is written anew, with the same defaults that are in use for this run.
    if (setFile.missing()) {
        const QString why =
            ctl::writeFileAtomically(auditSet, (folder + u'\n' + folder + u'\n').toUtf8(), false);
        if (!why.isEmpty())
            s.dialogs->error(QStringLiteral("Cannot create file \"%1\". %2.").arg(QDir::toNativeSeparators(auditSet), why));
    } else if (!setFile.read()) {
        // There but unusable: say so, and leave it as it is for the user to look at.
        s.dialogs->error(platformFileError(auditSet, setFile.error));
    }
    // From here on the handlers that return early without a folder dialog do their work.
    m_auditDir = new TFrmAuditDir(auditSet, setLines, programFolder, *s.dialogs, s.window);
    m_auditDir->setObjectName(QStringLiteral("FrmAuditDir"));

    // The event quantity follows the event download's limits.
    ctl::SpinEdit* events = s.controls.spin(QStringLiteral("seEventNumber"));
    ctl::SpinEdit* qty = s.controls.spin(QStringLiteral("SE_Audit_EventQty"));
    qty->setRange(events->minValue(), events->maxValue());

    // Audit details.
    auto* memo = s.controls.memo(QStringLiteral("ME_AuditFileHandler"));
    memo->clear();
    const QString details = dir.filePath(QStringLiteral("AuditDetails.dat"));
    const ctl::SmallFile detailFile = ctl::readRegularSmallFile(details);
    // Without a readable file the fields keep the texts the page was built with; the event limits
    // set above hold all the same.
    if (!detailFile.read()) {
        s.dialogs->error(platformFileError(details, detailFile.error));
        return;
    }
    const QStringList lines = detailFile.lines();
    memo->setLines(lines);
    // Field i comes from line index i + 1, so the site name is index 1 and the cubicle name index
    // 5. A file that is too short gives empty texts, not an error.
    for (int i = 0; i < 5; ++i)
        setFieldText(kDetailFields[i], lines.value(i + 1));
    // The last audit's date, when the file holds a real one; otherwise the
    // page's today stays (an empty line, or the 2000/1/1 placeholder that
    // earlier default files carried).
    const QDate last(lines.value(6).trimmed().toInt(), lines.value(7).trimmed().toInt(),
                     lines.value(8).trimmed().toInt());
    // The date is taken as a whole or not at all. A text that is no number becomes 0 and so gives
    // no valid date, and 2024, 2, 30 is refused because that day does not exist.
    if (last.isValid() && last != QDate(2000, 1, 1))
        for (int i = 5; i < 8; ++i)
            setFieldText(kDetailFields[i], lines.value(i + 1).trimmed());
}

void Audit::templateStatusStep() {
    if (!m_auditDir)
        return;
    ctl::CaptionGroup* g = m_statusGroup.get();
    // While another page is up nobody sees the status: the file is looked for
    // again once the Audit page is shown (the page change runs this at once).
    if (s.window && s.window->isVisible() && !g->isVisibleTo(s.window))
        return;
    QLabel* status = m_statusLabel.get();
    const QString path =
        audit::templatePath(m_auditDir->templateFolder(), fieldText("EB_Audit_CubicalName"));
    // A folder with the template's name does not count as a template.
    const bool found = QFileInfo(path).isFile();
    // The label itself holds the state: it only changes between these two texts, and any other
    // text in it is left alone.
    if (found && status->text() == QLatin1String("Template file not found"))
        status->setText(QStringLiteral("Template file found"));
    else if (!found && status->text() == QLatin1String("Template file found"))
        status->setText(QStringLiteral("Template file not found"));
    // The label is hidden, so the group's caption is where the user sees the status. It is set
    // only when it differs, because this runs on every system tick.
    const QString caption = QStringLiteral(" Audit - ") + status->text();
    if (g->caption() != caption)
        g->setCaption(caption);
}

// ---- buttons -----------------------------------------------------------------------

void Audit::BT_Audit_StartClick() { start(); }

// The flag must be set before start(), which reads it to do without the connection, the recording
// and the comparison.
void Audit::BT_Audit_LogOfflineClick() {
    auditOffline = true;
    start();
}

// Checks the preconditions, resets what the last audit left, makes the names and files, then sets
// one step flag and returns. Offline that is promptStep, online compareStep; the ticks of TmrAudit
// do the rest.
void Audit::start() {
    if (auditRunning)
        return;
    groupOutcome = {};
    if (!s.connected() && !auditOffline) {
        s.dialogs->error(QStringLiteral("Please connect first !"));
        return;
    }
    // cancel() removes this tick, so the details have to be confirmed again before the next start.
    if (!s.controls.check(QStringLiteral("cb_Audit_InfoUpdated"))->isTicked()) {
        s.dialogs->error(QStringLiteral("Please verify cubical details first!"));
        // Without this, a later press on Start Audit would run as an offline audit.
        auditOffline = false;
        return;
    }
    if (!auditOffline)
        showPage("tsStatistics");
    setButtons(true);
    s.controls.edit(QStringLiteral("mb_Audit_CurrentRev"))->clear();
    s.controls.edit(QStringLiteral("mb_Audit_UpgradeRev"))->clear();
    currentRevision.clear();
    upgradeRevision.clear();
    ruleCode = ruleText = QStringLiteral("NA");
    settingsFileName.clear();

    s.controls.memo(QStringLiteral("Memo_Audit_Status"))->clear();
    for (const QString& l : {kUnderscores, QString(), s_("AUDIT STARTED"), kUnderscores, QString()})
        log(l);

    // From here on a failure ends the start the way a cancel does.
    auditRunning = true;
    wake();
    // The order matters: the names come first and create the folder. Both functions report a
    // failure and, because auditRunning is already set, cancel the audit themselves, so nothing is
    // left to undo here.
    if (!formNames() || !writeDetailsFile())
        return;
    const QString results = names.resultsPath();
    // Kept for a results file that is gone by the time the row is written.
    m_resultsHeader = resultsHeader(fieldText("EB_Audit_SiteName"), names.day, names.month,
                                    fieldText("SE_Audit_Date_Year"), fieldText("EB_Audit_Reason"));
    // An existing results file is kept as it is; the header is written only when the file is
    // created.
    if (!QFileInfo::exists(results)) {
        const QString error = createResultsFile(results, m_resultsHeader);
        if (!error.isEmpty()) {
            fileFailed(error);
            return;
        }
        log(QStringLiteral("Created: ") + names.resultsFileName);
    }

    // An offline unit has nothing to record, read or compare, so the audit goes straight to the
    // prompt step.
    if (auditOffline) {
        promptStep = true;
        return;
    }
    // A recording the user already runs is not the audit's to take over or stop.
    live::Recorder* recorder = s.window->findChild<live::Recorder*>();
    if (recorder && !recorder->isLogging()) {
        recorder->setLogFileName(names.cubicleFolder + names.recordingName());
        m_recording = recorder->startLogging() && recorder->isLogging();
    } else if (recorder) {
        s.dialogs->error(QStringLiteral("Recording failed to start!\rThe recorder is already logging to a file."));
    }
    // No recorder, a recorder already in use and a failed start all end here: an online audit does
    // not go on without its own recording.
    if (!m_recording) {
        log(QStringLiteral("Recording failed to start!"));
        cancel();
        return;
    }
    log(QStringLiteral("Recording started... "));

    // Hands the folder and file names of this audit to the records side. cancel() takes back only
    // the running flag, so the names are meant to be used only while it is set.
    records::Records* rec = records::recordsOf(s);
    rec->audit.running = true;
    rec->audit.folder = names.cubicleFolder;
    rec->audit.eventsName = names.eventsName();
    rec->audit.faultsName = names.faultsName();
    // The wait count and the write queue start fresh, so that no group or time-out of an earlier
    // audit carries over into this one.
    m_phase = Phase::WaitIdle;
    m_waitTicks = 0;
    m_pendingWrites.clear();
    m_activeWrite = -1;
    m_readBack = false;
    compareStep = true;
}

void Audit::BT_Audit_CancelClick() {
    if (auditRunning)
        cancel();
}

// Stops only a recording that start() began; one the user started goes on. If the recorder has
// stopped in the meantime, nothing is logged.
void Audit::stopRecording() {
    live::Recorder* recorder = s.window->findChild<live::Recorder*>();
    const bool ours = m_recording;
    m_recording = false;
    if (ours && recorder && recorder->isLogging()) {
        recorder->stopLogging();
        log(QStringLiteral("Recording stopped and saved to: ") + names.recordingName());
    }
}

// Ends an online or offline audit from any step, for the Cancel button as well as for a failure.
// It also works before a recording or download has begun, since each of these is tested first.
void Audit::cancel() {
    setButtons(false);
    // With all seven step flags down, no step is left for a later tick to carry on.
    compareStep = faultsStep = eventsStep = versionStep = promptStep = resultsStep = finishStep = false;
    auditRunning = auditOffline = false;
    m_phase = Phase::WaitIdle;
    m_pendingWrites.clear();
    m_activeWrite = -1;
    m_readBack = false;
    if (s.TmrAuditEvents)
        s.TmrAuditEvents->stop();
    if (records::Records* rec = records::recordsOf(s)) {
        // The audit's own event download ends with it.
        if (rec->audit.running && rec->events->uploadRunning() && s.connected())
            rec->events->bStopEventDownLoadClick();
        // Cleared only after the test above, which needs it to know that the event download
        // belongs to the audit.
        rec->audit.running = false;
    }
    s.controls.check(QStringLiteral("cb_Audit_InfoUpdated"))->setChecked(false);
    stopRecording();
    for (const QString& l : {kUnderscores, QString(), s_("AUDIT CANCELLED"), kUnderscores})
        log(l);
}

void Audit::BT_Audit_ChecksCompleteClick() {
    // Once the results or finish step is pending the checks are already closed, so a further click
    // is ignored.
    if (!auditRunning || resultsStep || finishStep)
        return;
    s.controls.setEnabled(QStringLiteral("BT_Audit_ChecksComplete"), false);
    // An offline unit has no relay settings to save; settingsFileName then stays empty, as start()
    // left it.
    if (!auditOffline) {
        settingsFileName = names.afterAuditName();
        if (!writeAuditFile(names.cubicleFolder + settingsFileName, settingsText()))
            return;
        log(QStringLiteral("Saved settings to: ") + settingsFileName);
    }
    // The click only sets the flag; the results are written from a tick of the audit timer.
    resultsStep = true;
}

void Audit::butCreateTempFileClick() {
    if (!m_auditDir)
        return;
    const QString cubicle = fieldText("EB_Audit_CubicalName").trimmed();
    templatePath = audit::templatePath(m_auditDir->templateFolder(), cubicle);
    if (QFileInfo::exists(templatePath)) {
        // The question box runs its own event loop, in which the audit timer would go on ticking.
        // The pause lasts until the end of this block, whatever the answer.
        TimerPause pause(s.TmrAudit);
        if (s.dialogs->message(ctl::MsgKind::Confirmation, QStringLiteral("Template file exist. Overwrite template file?"),
                               ctl::Yes | ctl::No, kCaption) != ctl::Yes)
            return;
    }
    // Does not go through fileFailed(): a template that cannot be saved is no reason to cancel an
    // audit.
    const QString error = settingsfile::saveAtomically(templatePath, settingsText());
    if (!error.isEmpty())
        s.dialogs->error(error);
}

void Audit::butAuditDirSetupClick() {
    if (!m_auditDir)
        return;
    // The labels are set again however the dialog was closed, from the folders it then holds, so
    // they stay in step with it.
    s.dialogs->exec(m_auditDir);
    s.controls.label(QStringLiteral("Label765"))->setText(m_auditDir->templateFolder());
    s.controls.label(QStringLiteral("Label766"))->setText(m_auditDir->saveFolder());
}

// The view is made on first use and then kept, so closing it loses nothing.
void Audit::ShowCompareFrmClick() {
    if (!m_compareView) {
        m_compareView = new TfrmCompareSet(s.window);
        m_compareView->setObjectName(QStringLiteral("frmCompareSet"));
    }
    // The view keeps what it shows until a compare step gives it new texts:
    // its placeholders before the first audit, the last template after an
    // audit without one.
    if (!templateText.isEmpty())
        m_compareView->setTemplateLines(templateText);
    if (!currentText.isEmpty())
        m_compareView->setCurrentLines(currentText);
    m_compareView->show();
    // show() does nothing for a window that is already open, so raise() is needed to bring it up
    // from behind others.
    m_compareView->raise();
}

} // namespace audit
