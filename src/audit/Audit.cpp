#include "audit/Audit.h"

#include "audit/AuditPage.h"
#include "audit/AuditViews.h"
#include "audit/Compare.h"
#include "audit/Results.h"
#include "audit/Upgrade.h"
#include "audit/VersionCheck.h"
#include "config/ExtModules.h"
#include "config/IntComms.h"
#include "config/LogicBlock.h"
#include "config/Settings.h"
#include "config/StarterBlock.h"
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
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

namespace audit {

namespace {

const QString kUnderscores(40, u'_');
const QString kDashes(80, u'-');
const QString kCaption = QStringLiteral("Audit compare error");

QString s_(const char* text) { return QString::fromLatin1(text); }

// Buttons by moment: what an audit start disables, what its end enables.
const char* const kStartDisables[] = {"BT_Audit_Start",          "butCreateTempFile",   "BT_Audit_ChecksComplete",
                                      "BT_Audit_UploadSettings", "BT_Audit_Bootloader", "BT_Audit_VerifySettings",
                                      "butAuditDirSetup",        "BT_Audit_LogOffline"};
const char* const kEndEnables[] = {"BT_Audit_Start",      "butCreateTempFile",       "BT_Audit_UploadSettings",
                                   "BT_Audit_Bootloader", "BT_Audit_VerifySettings", "butAuditDirSetup",
                                   "BT_Audit_LogOffline"};
const char* const kIdleEnables[] = {"BT_Audit_Start", "butCreateTempFile", "butAuditDirSetup", "BT_Audit_LogOffline"};
const char* const kIdleDisables[] = {"BT_Audit_Cancel", "BT_Audit_ChecksComplete"};

// The five groups' block writers, in the order they are written.
const char* const kGroupNames[kGroups] = {"protection", "logic", "starter logic", "external modules",
                                          "internal communication"};

// "AuditDetails.dat" lines 2 to 9 go to these, in order.
const char* const kDetailFields[] = {"EB_Audit_SiteName",    "EB_Audit_Reason",    "EB_Audit_SubName",
                                     "EB_Audit_MCCName",     "EB_Audit_CubicalName", "SE_Audit_Date_Year",
                                     "SE_Audit_Date_Month",  "SE_Audit_Date_Day"};

// Stops a running timer while a modal question is up and restores its
// earlier state on every way out, so no second tick starts meanwhile.
struct TimerPause {
    QTimer* timer;
    bool was;
    explicit TimerPause(QTimer* t) : timer(t), was(t && t->isActive()) {
        if (was)
            timer->stop();
    }
    ~TimerPause() {
        if (was)
            timer->start();
    }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;
};

QString platformFileError(const QString& path, const QString& why) {
    return QStringLiteral("Cannot open file \"%1\". %2.").arg(QDir::toNativeSeparators(path), why);
}

} // namespace

Audit::Audit(Shell& sh)
    : QObject(sh.window), s(sh), m_statusGroup(sh.controls, QStringLiteral("GroupBox93")),
      m_statusLabel(sh.controls, QStringLiteral("lblTemplateFileStatus")) {
    setObjectName(QStringLiteral("Audit"));
    programFolder = QCoreApplication::applicationDirPath();

    UpgradeHost h;
    h.connected = [this] { return s.connected(); };
    h.disconnect = [this] {
        if (s.connected())
            s.controls.action(QStringLiteral("Connect1"))->trigger();
    };
    h.error = [this](const QString& text) { notice(text); };
    h.log = [this](const QString& line) { log(line); };
    h.clearLog = [this] { s.controls.memo(QStringLiteral("Memo_Audit_Status"))->clear(); };
    h.formNames = [this] { return formNames(); };
    h.cubicleFolder = [this] { return names.cubicleFolder; };
    h.uploadedName = [this] { return names.uploadedName(); };
    h.verifyName = [this] { return names.verifyName(); };
    h.startWholeRead = [this] {
        s.st.auditReadComplete = false;
        if (s.readAllSettings)
            s.readAllSettings();
    };
    h.readInProgress = [this] { return s.st.sequentialReadActive || s.st.anyReadJob(); };
    h.readSucceeded = [this] { return s.st.auditReadComplete; };
    h.saveSettingsTo = [this](const QString& path) { return settingsfile::saveAtomically(path, settingsText()); };
    h.showAuditPage = [this] { showPage("tsAudit"); };
    h.programFolder = [this] { return programFolder; };
    h.bootloaderPath = [this] { return m_auditDir ? m_auditDir->bootloaderPath() : QString(); };
    m_upgrade = std::make_unique<Upgrade>(std::move(h));
}

Audit::~Audit() = default;

// ---- helpers ---------------------------------------------------------------------

QString Audit::fieldText(const char* name) const { return s.controls.text(s_(name)); }

void Audit::setFieldText(const char* name, const QString& text) { s.controls.setText(s_(name), text); }

void Audit::log(const QString& line) { s.controls.memo(QStringLiteral("Memo_Audit_Status"))->appendPlainText(line); }

void Audit::notice(const QString& text, const QString& caption) {
    // Never from inside a timer's handler: the box comes once the tick is over.
    QTimer::singleShot(0, this, [this, text, caption] { s.dialogs->message(ctl::MsgKind::Error, text, ctl::Ok, caption); });
}

void Audit::showPage(const char* name) {
    if (s.PageControl1)
        s.PageControl1->setCurrentWidget(s.controls.widget(s_(name)));
}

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

void Audit::idleButtons() {
    for (const char* n : kIdleEnables)
        if (!s.controls.isEnabled(s_(n)))
            s.controls.setEnabled(s_(n), true);
    for (const char* n : kIdleDisables)
        if (s.controls.isEnabled(s_(n)))
            s.controls.setEnabled(s_(n), false);
}

bool Audit::frontEndLocked() const { return s.controls.isEnabled(QStringLiteral("UnlockFrontend1")); }

bool Audit::writeBusy() const {
    const rlink::LinkState& st = s.st;
    return st.txRelaysJob || st.txLogicJob || st.txSettingsJob || st.txStarterJob || st.txIntComms1Job ||
           st.txIntComms2Job || st.txExtComms1Job || st.txExtComms2Job || st.txCommsJob || st.txUserJob ||
           st.txStatisticsJob || st.txCalibrationJob || st.txExtMod1Job || st.txExtMod2Job || st.txRawJob ||
           st.massDownloadActive;
}

bool Audit::linkIdle() const {
    const rlink::LinkState& st = s.st;
    if (st.anyReadJob() || st.sequentialReadActive || st.connectUploadActive || writeBusy())
        return false;
    // A progress dialog still up (not merely closing) belongs to someone's task.
    return !(s.progress && s.progress->isShowing() && !s.progress->closePending() && !s.progress->okEnabled());
}

QByteArray Audit::settingsText() const {
    return settingsfile::renderSettings(settingsfile::editorsOf(s.window, s.controls, s.st));
}

bool Audit::fileFailed(const QString& message) {
    log(message);
    notice(message);
    if (auditRunning)
        cancel();
    return false;
}

bool Audit::writeAuditFile(const QString& path, const QByteArray& bytes) {
    const QString error = settingsfile::saveAtomically(path, bytes);
    return error.isEmpty() || fileFailed(error);
}

// ---- names and start-up files --------------------------------------------------------

bool Audit::formNames() {
    const char* const trimmed[] = {"EB_Audit_SiteName", "EB_Audit_Reason", "EB_Audit_SubName", "EB_Audit_MCCName",
                                   "EB_Audit_CubicalName", "mbSerialNum"};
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
    f.serial = fieldText("mbSerialNum").section(u'\n', 0, 0);
    f.year = fieldText("SE_Audit_Date_Year");
    f.month = fieldText("SE_Audit_Date_Month");
    f.day = fieldText("SE_Audit_Date_Day");
    f.saveFolder = m_auditDir ? m_auditDir->saveFolder() : s.controls.label(QStringLiteral("Label766"))->text();
    names = audit::formNames(f, now());

    if (!liesInside(names.cubicleFolder, folderWithSlash(f.saveFolder)))
        return fileFailed(QStringLiteral("Cannot create folder \"%1\".").arg(QDir::toNativeSeparators(names.cubicleFolder)));
    if (!QFileInfo(names.cubicleFolder).isDir()) {
        if (!QDir().mkpath(names.cubicleFolder))
            return fileFailed(
                QStringLiteral("Cannot create folder \"%1\".").arg(QDir::toNativeSeparators(names.cubicleFolder)));
        log(QStringLiteral("Directories Created."));
    }
    return true;
}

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

void Audit::readStartFiles() {
    const QDir dir(s.dataDir);

    // Audit folders.
    const QString auditSet = dir.filePath(QStringLiteral("AUDIT_SET.dat"));
    const QString folder = QDir::toNativeSeparators(dir.absolutePath() + QLatin1Char('/'));
    const ctl::SmallFile setFile = ctl::readSmallFile(auditSet);
    const QStringList setLines = setFile.read() ? setFile.lines() : QStringList{folder, folder};
    s.controls.label(QStringLiteral("Label765"))->setText(setLines.value(0));
    s.controls.label(QStringLiteral("Label766"))->setText(setLines.value(1));
    if (setFile.missing()) {
        const QString why = ctl::writeFileAtomically(auditSet, (folder + u'\n' + folder + u'\n').toLocal8Bit(), false);
        if (!why.isEmpty())
            s.dialogs->error(QStringLiteral("Cannot create file \"%1\". %2.").arg(QDir::toNativeSeparators(auditSet), why));
    } else if (!setFile.read()) {
        // There but unusable: say so, and leave it as it is for the user to look at.
        s.dialogs->error(platformFileError(auditSet, setFile.error));
    }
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
    const ctl::SmallFile detailFile = ctl::readSmallFile(details);
    if (!detailFile.read()) {
        s.dialogs->error(platformFileError(details, detailFile.error));
        return;
    }
    const QStringList lines = detailFile.lines();
    memo->setLines(lines);
    for (int i = 0; i < 5; ++i)
        setFieldText(kDetailFields[i], lines.value(i + 1));
    // The last audit's date, when the file holds a real one; otherwise the
    // page's today stays (an empty line, or the 2000/1/1 placeholder that
    // earlier default files carried).
    const QDate last(lines.value(6).trimmed().toInt(), lines.value(7).trimmed().toInt(),
                     lines.value(8).trimmed().toInt());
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
    const bool found = QFileInfo(path).isFile();
    if (found && status->text() == QLatin1String("Template file not found"))
        status->setText(QStringLiteral("Template file found"));
    else if (!found && status->text() == QLatin1String("Template file found"))
        status->setText(QStringLiteral("Template file not found"));
    const QString caption = QStringLiteral(" Audit - ") + status->text();
    if (g->caption() != caption)
        g->setCaption(caption);
}

// ---- buttons -----------------------------------------------------------------------

void Audit::BT_Audit_StartClick() { start(); }

void Audit::BT_Audit_LogOfflineClick() {
    auditOffline = true;
    start();
}

void Audit::start() {
    if (auditRunning)
        return;
    groupOutcome = {};
    if (!s.connected() && !auditOffline) {
        s.dialogs->error(QStringLiteral("Please connect first !"));
        return;
    }
    if (!s.controls.check(QStringLiteral("cb_Audit_InfoUpdated"))->isTicked()) {
        s.dialogs->error(QStringLiteral("Please verify cubical details first!"));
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
    if (!formNames() || !writeDetailsFile())
        return;
    const QString results = names.resultsPath();
    if (!QFileInfo::exists(results)) {
        const QStringList header =
            resultsHeader(fieldText("EB_Audit_SiteName"), names.day, names.month, fieldText("SE_Audit_Date_Year"),
                          fieldText("EB_Audit_Reason"));
        const QString error = createResultsFile(results, header);
        if (!error.isEmpty()) {
            fileFailed(error);
            return;
        }
        log(QStringLiteral("Created: ") + names.resultsFileName);
    }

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
    if (!m_recording) {
        log(QStringLiteral("Recording failed to start!"));
        cancel();
        return;
    }
    log(QStringLiteral("Recording started... "));

    records::Records* rec = records::recordsOf(s);
    rec->audit.running = true;
    rec->audit.folder = names.cubicleFolder;
    rec->audit.eventsName = names.eventsName();
    rec->audit.faultsName = names.faultsName();
    m_phase = Phase::WaitIdle;
    m_waitTicks = 0;
    m_pendingWrites.clear();
    m_activeWrite = -1;
    compareStep = true;
}

void Audit::BT_Audit_CancelClick() {
    if (auditRunning)
        cancel();
}

void Audit::stopRecording() {
    live::Recorder* recorder = s.window->findChild<live::Recorder*>();
    const bool ours = m_recording;
    m_recording = false;
    if (ours && recorder && recorder->isLogging()) {
        recorder->stopLogging();
        log(QStringLiteral("Recording stopped and saved to: ") + names.recordingName());
    }
}

void Audit::cancel() {
    setButtons(false);
    compareStep = faultsStep = eventsStep = versionStep = promptStep = resultsStep = finishStep = false;
    auditRunning = auditOffline = false;
    m_phase = Phase::WaitIdle;
    m_pendingWrites.clear();
    m_activeWrite = -1;
    if (s.TmrAuditEvents)
        s.TmrAuditEvents->stop();
    if (records::Records* rec = records::recordsOf(s)) {
        // The audit's own event download ends with it.
        if (rec->audit.running && rec->events->uploadRunning() && s.connected())
            rec->events->bStopEventDownLoadClick();
        rec->audit.running = false;
    }
    s.controls.check(QStringLiteral("cb_Audit_InfoUpdated"))->setChecked(false);
    stopRecording();
    for (const QString& l : {kUnderscores, QString(), s_("AUDIT CANCELLED"), kUnderscores})
        log(l);
}

void Audit::BT_Audit_ChecksCompleteClick() {
    if (!auditRunning || resultsStep || finishStep)
        return;
    s.controls.setEnabled(QStringLiteral("BT_Audit_ChecksComplete"), false);
    if (!auditOffline) {
        settingsFileName = names.afterAuditName();
        if (!writeAuditFile(names.cubicleFolder + settingsFileName, settingsText()))
            return;
        log(QStringLiteral("Saved settings to: ") + settingsFileName);
    }
    resultsStep = true;
}

void Audit::butCreateTempFileClick() {
    if (!m_auditDir)
        return;
    const QString cubicle = fieldText("EB_Audit_CubicalName").trimmed();
    templatePath = audit::templatePath(m_auditDir->templateFolder(), cubicle);
    if (QFileInfo::exists(templatePath)) {
        TimerPause pause(s.TmrAudit);
        if (s.dialogs->message(ctl::MsgKind::Confirmation, QStringLiteral("Template file exist. Overwrite template file?"),
                               ctl::Yes | ctl::No, kCaption) != ctl::Yes)
            return;
    }
    const QString error = settingsfile::saveAtomically(templatePath, settingsText());
    if (!error.isEmpty())
        s.dialogs->error(error);
}

void Audit::butAuditDirSetupClick() {
    if (!m_auditDir)
        return;
    s.dialogs->exec(m_auditDir);
    s.controls.label(QStringLiteral("Label765"))->setText(m_auditDir->templateFolder());
    s.controls.label(QStringLiteral("Label766"))->setText(m_auditDir->saveFolder());
}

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
    m_compareView->raise();
}

// ---- the step machine --------------------------------------------------------------------

void Audit::TmrAuditTimer() {
    if (!auditRunning) {
        idleButtons();
    } else if (!s.connected() && !auditOffline) {
        log(QStringLiteral("Lost connection with relay - cancelling Audit..."));
        cancel();
    } else {
        if (compareStep)
            compareTick();
        if (faultsStep)
            faultsTick();
        if (eventsStep)
            eventsDone();
        if (versionStep)
            versionTick();
        if (promptStep)
            promptTick();
        if (resultsStep)
            resultsTick();
        if (finishStep)
            finishTick();
    }
    if (m_upgrade)
        m_upgrade->tick();
    // Nothing to step: the timer sleeps until an audit or an upgrade starts
    // (the idle buttons were set above and stay so).
    if (!auditRunning && !(m_upgrade && m_upgrade->upgradeActive))
        s.TmrAudit->stop();
}

void Audit::wake() {
    if (s.runTimers && !s.TmrAudit->isActive())
        s.TmrAudit->start();
}

void Audit::compareTick() {
    rlink::LinkState& st = s.st;
    switch (m_phase) {
    case Phase::WaitIdle:
        if (!linkIdle()) {
            if (++m_waitTicks >= kReadPatienceTicks) {
                log(QStringLiteral("The relay link stayed busy: settings could not be read."));
                cancel();
            }
            return;
        }
        // The as-found settings are what the relay holds now, not what the
        // editors were left with.
        st.auditReadComplete = false;
        m_phase = Phase::Reading;
        m_waitTicks = 0;
        if (s.readAllSettings)
            s.readAllSettings();
        return;
    case Phase::Reading:
        if (st.sequentialReadActive || st.anyReadJob()) {
            if (++m_waitTicks >= kReadPatienceTicks) {
                st.sequentialReadActive = false;
                st.clearReadJobs();
                if (s.progress)
                    s.progress->fail(QStringLiteral("Reading settings failed"));
                m_phase = Phase::WaitIdle;
                log(QStringLiteral("Settings read timed out."));
                cancel();
            }
            return;
        }
        m_phase = Phase::Writing;
        if (!st.auditReadComplete) {
            log(QStringLiteral("Unsuccessful - Settings failed to upload from relay."));
            cancel();
            return;
        }
        if (!compareAndSave())
            return;
        [[fallthrough]];
    case Phase::Writing:
        if (writesTick())
            endCompare();
        return;
    }
}

bool Audit::compareAndSave() {
    const QString cubicle = fieldText("EB_Audit_CubicalName");
    templatePath = audit::templatePath(m_auditDir ? m_auditDir->templateFolder() : QString(), cubicle);
    const bool comparing = QFileInfo(templatePath).isFile();
    const QByteArray asFound = settingsText();
    if (!comparing) {
        int answer;
        {
            TimerPause pause(s.TmrAudit);
            answer = s.dialogs->message(
                ctl::MsgKind::Confirmation,
                QStringLiteral("Template file does not exist. Create template file with current Vorquel settings?"),
                ctl::Yes | ctl::No, kCaption);
        }
        if (!auditRunning)
            return false;
        if (answer == ctl::Yes && !writeAuditFile(templatePath, asFound))
            return false;
        templateText.clear();
    } else {
        QByteArray bytes;
        const QString error = settingsfile::readFile(templatePath, &bytes);
        if (!error.isEmpty())
            return fileFailed(error);
        templateText = settingsfile::splitLines(bytes);
    }

    settingsFileName = names.originalName();
    if (!writeAuditFile(names.cubicleFolder + settingsFileName, asFound))
        return false;
    log(QStringLiteral("Saved settings to: ") + settingsFileName);
    currentText = settingsfile::splitLines(asFound);
    if (!comparing)
        return true;

    CompareResult result;
    {
        TimerPause pause(s.TmrAudit);
        CompareContext context;
        context.controls = &s.controls;
        context.dialogs = s.dialogs;
        context.revision = s.revision();
        context.log = [this](const QString& line) { log(line); };
        context.commsProtocolChange = [this] {
            if (auto* comms = s.window->findChild<config::IntComms*>())
                comms->cbCommsProtocolChange();
        };
        context.rtdTypeChange = [this](int sensor) {
            if (auto* modules = s.window->findChild<config::ExtModules*>())
                modules->cbRTD_typeChange(sensor);
        };
        context.changeRule = changeRuleOf(s);
        result = compare(context, templateText, currentText, groupOutcome);
    }
    if (!auditRunning)
        return false;
    if (m_compareView) {
        m_compareView->setTemplateLines(templateText);
        m_compareView->setCurrentLines(currentText);
    }
    if (result.templateChanged && !writeAuditFile(templatePath, settingsfile::joinLines(templateText)))
        return false;
    for (int g = 0; g < kGroups; ++g)
        if (result.relayChanged[size_t(g)])
            m_pendingWrites.push_back(g);
    return true;
}

void Audit::leftAsIs(int group) {
    GroupOutcome& o = groupOutcome[size_t(group)];
    o.relayUpdated = false;
    o.leftAsIs = true;
}

bool Audit::writesTick() {
    if (m_activeWrite >= 0) {
        if (writeBusy()) {
            if (++m_waitTicks < kWritePatienceTicks)
                return false;
            log(QStringLiteral("Relay not updated: the %1 settings write timed out.")
                    .arg(s_(kGroupNames[m_activeWrite])));
            leftAsIs(m_activeWrite);
        } else if (s.progress && s.progress->okEnabled()) {
            // The write ended with its failure text and the "Ok" button.
            log(QStringLiteral("Relay not updated: the %1 settings write failed.").arg(s_(kGroupNames[m_activeWrite])));
            leftAsIs(m_activeWrite);
        }
        m_activeWrite = -1;
    }
    while (!m_pendingWrites.empty()) {
        const int g = m_pendingWrites.front();
        m_pendingWrites.erase(m_pendingWrites.begin());
        if (frontEndLocked()) {
            log(QStringLiteral("Relay not updated: the front end is locked (%1 settings).").arg(s_(kGroupNames[g])));
            leftAsIs(g);
            continue;
        }
        QWidget* w = s.window;
        switch (g) {
        case Protection:
            w->findChild<config::Settings*>()->bTxSettingsClick();
            break;
        case Logic:
            w->findChild<config::LogicBlock*>()->bTxLogicControlClick();
            break;
        case StarterLogic:
            w->findChild<config::StarterBlock*>()->bTxStarterConfigToRLClick();
            break;
        case ExtModules:
            w->findChild<config::ExtModules*>()->bTxExtModSettingsClick();
            break;
        case IntComms:
            w->findChild<config::IntComms*>()->bCommSettingsClick();
            break;
        }
        if (!writeBusy()) {
            // The writer refused (and said why).
            log(QStringLiteral("Relay not updated: the %1 settings were not sent.").arg(s_(kGroupNames[g])));
            leftAsIs(g);
            continue;
        }
        m_activeWrite = g;
        m_waitTicks = 0;
        return false;
    }
    return true;
}

void Audit::endCompare() {
    compareStep = false;
    m_phase = Phase::WaitIdle;
    faultsStep = true;
    // A cut stream must not save the previous relay's slots.
    records::Records* rec = records::recordsOf(s);
    QTableWidget* grid = s.controls.grid(QStringLiteral("sgFaultHist"));
    for (int r = 1; r <= 35 && r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem* it = grid->item(r, c))
                it->setText(QString());
    m_faultTicks = 0;
    m_lastFaultSlots = 0;
    m_faultsRequested = true;
    rec->faults->FaultUpdateReq();
    showPage("tsAudit");
    log(kDashes);
    log(QStringLiteral("Updating faults... "));
    log(QString());
}

void Audit::faultsTick() {
    // The request of this very tick gets its answer first: asking again at
    // once would only start a second transfer.
    if (m_faultsRequested) {
        m_faultsRequested = false;
        return;
    }
    records::Records* rec = records::recordsOf(s);
    auto* bar = s.controls.get<QProgressBar>(QStringLiteral("pbFaultUpdate"));
    bool timedOut = false;
    if (rec->faults->slotsReceived != m_lastFaultSlots) {
        m_lastFaultSlots = rec->faults->slotsReceived;
        m_faultTicks = 0;
    } else if (++m_faultTicks >= kFaultPatienceTicks) {
        timedOut = true;
    }
    if (bar->value() == 0 && rec->faults->slotsReceived == 0 && !timedOut) {
        rec->faults->FaultUpdateReq();
        return;
    }
    if (bar->value() < bar->maximum() && !timedOut)
        return;
    if (timedOut)
        log(QStringLiteral("Faults download timed out."));
    if (!rec->faults->bSaveFaultRecsClick()) {
        fileFailed(QStringLiteral("Cannot save file \"%1\". %2.")
                       .arg(QDir::toNativeSeparators(rec->audit.faultsPath()), rec->faults->saveError));
        return;
    }
    bar->setValue(0);
    log(QStringLiteral("Faults saved to: ") + names.faultsName());
    faultsStep = false;
    eventsStep = true;
    s.controls.spin(QStringLiteral("seEventNumber"))->setValue(s.controls.spin(QStringLiteral("SE_Audit_EventQty"))->value());
    rec->events->bEventRecDownLoadClick();
    lastEventCount = rec->events->eventCounter;
    if (s.TmrAuditEvents)
        s.TmrAuditEvents->start();
    log(kDashes);
    log(QStringLiteral("Updating Events... "));
    log(QString());
}

void Audit::eventsDone() {
    records::EventHistory* ev = records::recordsOf(s)->events;
    if (ev->uploadRunning())
        return;
    using O = records::EventHistory::Outcome;
    if (s.TmrAuditEvents)
        s.TmrAuditEvents->stop();
    eventsStep = false;
    if (ev->outcome == O::FileError || (ev->outcome == O::NotStarted && !ev->fileError().isEmpty())) {
        fileFailed(QStringLiteral("Cannot save file \"%1\". %2.")
                       .arg(QDir::toNativeSeparators(ev->savedPath()), ev->fileError()));
        return;
    }
    if (ev->outcome == O::Complete || ev->outcome == O::Stopped)
        log(QStringLiteral("Events saved to: ") + names.eventsName());
    versionStep = true;
}

void Audit::TmrAuditEventsTimer() {
    records::EventHistory* ev = records::recordsOf(s)->events;
    if (auditRunning && eventsStep && ev->eventCounter == lastEventCount) {
        log(QStringLiteral("Events download timed out at: ") + QString::number(1400 - ev->eventCounter));
        ev->bStopEventDownLoadClick();
    }
    lastEventCount = ev->eventCounter;
}

void Audit::versionTick() {
    log(kDashes);
    log(QStringLiteral("Software Version Check..."));
    log(QString());
    // The rule files: a site's own copy in the data folder first, then the
    // ones beside the program, then the installed ones.
    // With none found, the error names the program's folder.
    QString rules = ruleFilesHome(QStringList{s.dataDir, programFolder} + installedRuleFilesHomes(programFolder));
    if (!QFileInfo(QDir(rules).filePath(kRuleFilesFolder + u'/' + kRevisionRulesFile)).isFile())
        rules = programFolder;
    const VersionResult r = checkVersion(rules, s.revision());
    for (const QString& line : r.log)
        log(line);
    currentRevision = r.currentRevision;
    upgradeRevision = r.upgradeRevision;
    ruleCode = r.ruleCode;
    ruleText = r.ruleText;
    s.controls.edit(QStringLiteral("mb_Audit_CurrentRev"))->setText(currentRevision);
    s.controls.edit(QStringLiteral("mb_Audit_UpgradeRev"))->setText(upgradeRevision);
    if (r.failed) {
        const QString where = u'"' + QDir::toNativeSeparators(rules) + u'"';
        log(QStringLiteral("Version-Check Error: Ensure rule files can be located at ") + where);
        notice(QStringLiteral("Version-Check Error: Ensure file can be located at ") + where, QStringLiteral("Error"));
    }
    s.controls.setEnabled(QStringLiteral("BT_Audit_ChecksComplete"), true);
    versionStep = false;
    promptStep = true;
}

void Audit::promptTick() {
    s.controls.setEnabled(QStringLiteral("BT_Audit_ChecksComplete"), true);
    log(kDashes);
    log(QStringLiteral("Click \"Checks Complete\" once you have filled in all the Current Relay Status fields below."));
    log(QString());
    log(QStringLiteral("NOTE: Use this opportunity to modify any settings and download to the Vorquel."));
    log(kDashes);
    promptStep = false;
}

void Audit::resultsTick() {
    log(kDashes);
    ResultsRow row;
    row.subStation = fieldText("EB_Audit_SubName");
    row.mcc = fieldText("EB_Audit_MCCName");
    row.cubicle = fieldText("EB_Audit_CubicalName");
    row.description = fieldText("EB_Audit_CubicalDesc");
    row.comments = fieldText("eb_Audit_Comments");
    row.ledStatus = fieldText("cb_Audit_LED_Status");
    row.inService = fieldText("cb_Audit_LED_InService");
    row.tripLed = fieldText("eb_Audit_LED_Trip");
    row.dxLed = fieldText("cb_Audit_LED_Dx");
    row.addrLed = fieldText("cb_Audit_LED_Addr");
    row.driveKw = fieldText("eb_Audit_Cubical_DriveKW");
    row.ctmbModel = fieldText("cb_Audit_Cubical_CTMB");
    row.connected = s.connected();
    row.serial = fieldText("mbSerialNum").section(u'\n', 0, 0);
    row.offline = auditOffline;
    if (!auditOffline) {
        // An offline row has no live values; the page keeps its fields (the
        // revision gates read mbSW_Rev).
        row.revision = fieldText("mbSW_Rev");
        row.imax = fieldText("mbImaxLevel");
        row.unbalance = fieldText("mbUnbalance");
        row.vmax = fieldText("mbVmaxLevel");
        row.vsym = fieldText("mbVSym");
    }
    row.protocolItem = fieldText("cbCommsProtocol");
    row.protocolSummary = protocolSummary(s.controls);
    row.outcomes = groupOutcome;
    row.settingsFile = settingsFileName;
    row.faultsFile = names.faultsName();
    row.eventsFile = names.eventsName();
    row.recordingFile = names.recordingName();
    row.currentRevision = currentRevision;
    row.upgradeRevision = upgradeRevision;
    row.ruleCode = ruleCode;
    row.ruleText = ruleText;
    const QString text = resultsRowText(row);
    const QString error = appendResultsRow(names.resultsPath(), text);
    if (!error.isEmpty()) {
        // The row is not lost: it stays in the log to be copied by hand.
        log(QStringLiteral("Results row not written: ") + text);
        fileFailed(error);
        return;
    }
    log(QStringLiteral("Updated: ") + names.resultsFileName);
    showPage("tsAudit");
    resultsStep = false;
    finishStep = true;
}

void Audit::finishTick() {
    stopRecording();
    compareStep = faultsStep = eventsStep = versionStep = promptStep = resultsStep = finishStep = false;
    auditRunning = auditOffline = false;
    if (records::Records* rec = records::recordsOf(s))
        rec->audit.running = false;
    s.controls.check(QStringLiteral("cb_Audit_InfoUpdated"))->setChecked(false);
    resetCubicleStatus(s);
    setButtons(false);
    for (const QString& l : {kUnderscores, QString(), s_("*** AUDIT COMPLETE ***"), kUnderscores, QString()})
        log(l);
    if (s.connected())
        s.controls.action(QStringLiteral("Connect1"))->trigger();
}

Audit* auditOf(const Shell& sh) { return sh.window ? sh.window->findChild<Audit*>(QStringLiteral("Audit")) : nullptr; }

} // namespace audit
