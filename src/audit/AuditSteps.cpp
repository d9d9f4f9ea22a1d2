// The audit's step machine: one step per tick of the audit timer, from the
// template comparison through the faults, events, version check and prompt
// to the results row. The page half (buttons, names, start-up files) is in
// Audit.cpp.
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

// ---- the step machine --------------------------------------------------------------------

void Audit::TmrAuditTimer() {
    // With no audit running, the step flags are not looked at; a tick just keeps the buttons in
    // their idle state and, further down, serves the upgrade.
    if (!auditRunning) {
        idleButtons();
    } else if (!s.connected() && !auditOffline) {
        log(QStringLiteral("Lost connection with relay - cancelling Audit..."));
        cancel();
    } else {
        // The steps are separate ifs in running order, not an else chain. A step that ends sets
        // the flag of the next one, whose test comes later in this same tick, so the follow-on
        // step starts at once. When the event download has ended, for instance, eventsDone,
        // versionTick and promptTick all run in one tick.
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
    // The upgrade shares this timer and is ticked whether or not an audit is running, which is why
    // the stop test below has to ask about both.
    if (m_upgrade)
        m_upgrade->tick();
    // Nothing to step: the timer sleeps until an audit or an upgrade starts
    // (the idle buttons were set above and stay so).
    if (!auditRunning && !(m_upgrade && m_upgrade->upgradeActive))
        s.TmrAudit->stop();
}

void Audit::wake() {
    // A timer that is already active is left alone, because start() on a running QTimer begins its
    // interval again and would put off the tick that is due.
    if (s.runTimers && !s.TmrAudit->isActive())
        s.TmrAudit->start();
}

// Runs the phases WaitIdle, Reading and Writing, plus ReadingBack when a group was left as it is.
// A phase that waits on the link returns and is entered again on the next tick, so nothing here
// blocks the window.
void Audit::compareTick() {
    rlink::LinkState& st = s.st;
    switch (m_phase) {
    case Phase::WaitIdle:
        if (!linkIdle()) {
            // Patience is counted in ticks, not in seconds, so changing the timer's interval
            // changes how long the audit waits.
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
    case Phase::ReadingBack:
        // A job that has ended is not yet a success. This test waits for the link jobs to end, and
        // auditReadComplete, cleared before the request, then tells whether the settings really
        // arrived. If readAllSettings is not set, no read is started, the flag stays false and the
        // audit is cancelled on a later tick.
        if (st.sequentialReadActive || st.anyReadJob()) {
            if (++m_waitTicks >= kReadPatienceTicks) {
                // The abandoned read has to be taken out of the link state here, or its jobs would
                // go on counting as active after the audit has given up on them.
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
        if (!st.auditReadComplete) {
            log(QStringLiteral("Unsuccessful - Settings failed to upload from relay."));
            cancel();
            return;
        }
        // The read-back refreshes the editors after a failed write and leads straight to the end
        // of the step. It does not compare again, so there is at most one such round in an audit.
        if (m_phase == Phase::ReadingBack) {
            endCompare();
            return;
        }
        // False from compareAndSave means that the audit was ended meanwhile or that a file
        // failed, so nothing may be written to the relay. On success the case falls through, and
        // the first write goes out in this same tick. With no group queued, writesTick returns
        // true at once.
        m_phase = Phase::Writing;
        if (!compareAndSave())
            return;
        [[fallthrough]];
    case Phase::Writing:
        if (!writesTick()) return;
        if (m_readBack) {
            // A write the relay did not confirm (or that never went out) left
            // template values in its editors: what is saved from here on must
            // be what the relay holds.
            m_readBack = false;
            log(QStringLiteral("Reading the relay's settings back..."));
            st.auditReadComplete = false;
            m_phase = Phase::ReadingBack;
            m_waitTicks = 0;
            if (s.readAllSettings) s.readAllSettings();
            return;
        }
        endCompare();
        return;
    }
}

// Saves the as-found settings for the cubicle and, where a template exists, compares against it
// and queues the groups whose relay values changed. It sends nothing itself: writesTick works
// through m_pendingWrites afterwards.
bool Audit::compareAndSave() {
    const QString cubicle = fieldText("EB_Audit_CubicalName");
    templatePath = audit::templatePath(m_auditDir ? m_auditDir->templateFolder() : QString(), cubicle);
    const bool comparing = QFileInfo(templatePath).isFile();
    // Taken once, before the comparison can put template values into the editors. The same bytes
    // serve as the new template, the cubicle's file and the current side of the comparison.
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
        // The question runs its own event loop, so the audit may have been cancelled while it was
        // open. This is tested before the answer is used, so a cancelled audit creates no
        // template.
        if (!auditRunning)
            return false;
        // Any answer but Yes goes on without a template: the cubicle's settings are still saved
        // below, and the comparison is skipped.
        if (answer == ctl::Yes && !writeAuditFile(templatePath, asFound))
            return false;
        // Drops the lines of an earlier cubicle's template, which this member would otherwise
        // keep.
        templateText.clear();
    } else {
        QByteArray bytes;
        const QString error = settingsfile::readFile(templatePath, &bytes);
        if (!error.isEmpty())
            return fileFailed(error);
        templateText = settingsfile::splitLines(bytes);
    }

    // The name is kept in a member because resultsTick puts it into the results row many ticks
    // later. The file is written before the comparison, so it is there even if the user cancels
    // during the questions that follow.
    settingsFileName = names.originalName();
    if (!writeAuditFile(names.cubicleFolder + settingsFileName, asFound))
        return false;
    log(QStringLiteral("Saved settings to: ") + settingsFileName);
    currentText = settingsfile::splitLines(asFound);
    // True with an empty queue lets the caller carry on to the faults without a relay write.
    if (!comparing)
        return true;

    CompareResult result;
    {
        // The comparison gets the dialogs and may ask questions, so the timer rests until the
        // closing brace. The callbacks let it set off the pages' own reactions when it changes a
        // protocol or RTD field; a page that is not found is skipped.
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
    // Filled after the comparison, so the window shows the template text with the changes the user
    // has just accepted.
    if (m_compareView) {
        m_compareView->setTemplateLines(templateText);
        m_compareView->setCurrentLines(currentText);
    }
    // The template is written before any group is queued. If that write fails, the function
    // returns with no relay write waiting.
    if (result.templateChanged && !writeAuditFile(templatePath, settingsfile::joinLines(templateText)))
        return false;
    // Groups are queued in enum order. Changes in Logic and IntComms, for example, queue 1 and
    // then 4.
    for (int g = 0; g < kGroups; ++g)
        if (result.relayChanged[size_t(g)])
            m_pendingWrites.push_back(g);
    return true;
}

// Corrects the comparison's verdict when a group's write did not succeed, so the results row does
// not claim a relay update. A template update stays recorded, and m_readBack makes compareTick
// read the relay again once the queue is empty.
void Audit::leftAsIs(int group) {
    GroupOutcome& o = groupOutcome[size_t(group)];
    o.relayUpdated = false;
    o.leftAsIs = true;
    m_readBack = true;
}

// Sends the queued groups one at a time. False means a write is under way and the caller must come
// back next tick; true means nothing is active or waiting. A group that fails is marked and passed
// over, and it does not end the audit.
bool Audit::writesTick() {
    if (m_activeWrite >= 0) {
        if (writeBusy()) {
            // The count starts at 0 when a write is sent. With a limit of 10, nine busy ticks
            // would return here and the tenth would give up.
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
        // Taken off the queue before it is tried, so a locked or refused group is not tried again
        // on the next tick.
        m_pendingWrites.erase(m_pendingWrites.begin());
        if (frontEndLocked()) {
            log(QStringLiteral("Relay not updated: the front end is locked (%1 settings).").arg(s_(kGroupNames[g])));
            leftAsIs(g);
            continue;
        }
        // The writes go through the same handlers as the pages' own send buttons. The pages must
        // already exist under the window, since the found pointers are used directly.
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
        // This relies on a writer marking itself busy before its click handler returns. If it is
        // not busy by now, nothing was sent and the next group gets its turn in the same tick.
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

// Hands over from the comparison to the faults step and puts the phase back to its start for the
// next audit. It clears the old fault list before it asks for the new one.
void Audit::endCompare() {
    compareStep = false;
    m_phase = Phase::WaitIdle;
    faultsStep = true;
    // A cut stream must not save the previous relay's slots.
    records::Records* rec = records::recordsOf(s);
    QTableWidget* grid = s.controls.grid(QStringLiteral("sgFaultHist"));
    // Row 0 is left alone, and a shorter grid ends the loop early. Cells without an item have no
    // text to clear.
    for (int r = 1; r <= 35 && r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem* it = grid->item(r, c))
                it->setText(QString());
    m_faultTicks = 0;
    m_lastFaultSlots = 0;
    // Tells faultsTick, which runs later in this same tick, that a request has just gone out.
    m_faultsRequested = true;
    rec->faults->FaultUpdateReq();
    showPage("tsAudit");
    log(kDashes);
    log(QStringLiteral("Updating faults... "));
    log(QString());
}

// Waits for the fault list, saves it and starts the event download. A timeout does not end the
// audit: whatever arrived is saved, and the audit goes on to the events.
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
    // Patience measures silence, not total time. Going from 12 to 13 slots sets the count back to
    // 0, so a slow but steady download is never cut off.
    if (rec->faults->slotsReceived != m_lastFaultSlots) {
        m_lastFaultSlots = rec->faults->slotsReceived;
        m_faultTicks = 0;
    } else if (++m_faultTicks >= kFaultPatienceTicks) {
        timedOut = true;
    }
    // Nothing has arrived at all, so the request is repeated. The silent ticks are counted above
    // meanwhile, which keeps the repeating from going on for ever.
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
    // The quantity chosen on the audit page has to be in the event page's own field before that
    // page's download handler is called.
    s.controls.spin(QStringLiteral("seEventNumber"))->setValue(s.controls.spin(QStringLiteral("SE_Audit_EventQty"))->value());
    // A transfer already under way (the user's own) keeps the button from
    // starting the audit's download.
    const bool eventsBusy = rec->events->uploadRunning() || rec->events->quickViewActive;
    rec->events->bEventRecDownLoadClick();
    // True only when this click started the download: idle before it and running after it.
    // eventsDone needs this to tell the audit's own result from an older one.
    m_eventsRan = !eventsBusy && rec->events->uploadRunning();
    // The first reading for TmrAuditEventsTimer, which takes an unchanged counter as a stalled
    // download. It has to be set before that timer starts.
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
    // The stall check has its own timer, which must not outlive this step.
    if (s.TmrAuditEvents)
        s.TmrAuditEvents->stop();
    eventsStep = false;
    if (ev->outcome == O::FileError || (ev->outcome == O::NotStarted && !ev->fileError().isEmpty())) {
        fileFailed(QStringLiteral("Cannot save file \"%1\". %2.")
                       .arg(QDir::toNativeSeparators(ev->savedPath()), ev->fileError()));
        return;
    }
    // What an earlier download left in the outcome says nothing of this one.
    if (m_eventsRan && (ev->outcome == O::Complete || ev->outcome == O::Stopped))
        log(QStringLiteral("Events saved to: ") + names.eventsName());
    else
        log(QStringLiteral("Events not saved: the event download did not run."));
    m_eventsRan = false;
    versionStep = true;
}

// Ticks on a separate timer and compares the event counter with its last reading. If it has not
// moved during the events step, the download is stopped; eventsDone then finds no upload running
// and the audit goes on. A counter of 1100 is logged as 300.
void Audit::TmrAuditEventsTimer() {
    records::EventHistory* ev = records::recordsOf(s)->events;
    if (auditRunning && eventsStep && ev->eventCounter == lastEventCount) {
        log(QStringLiteral("Events download timed out at: ") + QString::number(1400 - ev->eventCounter));
        ev->bStopEventDownLoadClick();
    }
    lastEventCount = ev->eventCounter;
}

// Does the whole check in one tick. A failed check is logged and shown, but the audit goes on to
// the prompt.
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
    // Kept in members because the results row is built on a later tick, after the technician has
    // filled in the fields.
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

// Runs once and sets no following flag. auditRunning stays true, so the timer keeps ticking and a
// lost relay still cancels an online audit, but no step runs until resultsStep is set.
void Audit::promptTick() {
    s.controls.setEnabled(QStringLiteral("BT_Audit_ChecksComplete"), true);
    log(kDashes);
    log(QStringLiteral("Click \"Checks Complete\" once you have filled in all the Current Relay Status fields below."));
    log(QString());
    log(QStringLiteral("NOTE: Use this opportunity to modify any settings and download to the Vorquel."));
    log(kDashes);
    promptStep = false;
}

// Collects the page's fields and what the earlier steps left in members into one row and appends
// it to the results file. The fields are read now, so edits made during the prompt are included.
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
    // Takes the first line only: "A12\nB" gives "A12".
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
    bool created = false;
    const QString error = appendResultsRow(names.resultsPath(), text, m_resultsHeader, &created);
    if (!error.isEmpty()) {
        // Most often the file is open in a spreadsheet: the audit waits for
        // it, and the row stays in the log to be copied by hand meanwhile.
        const QString retry = QStringLiteral(
            "The results row was not written: close the results file and click Checks Complete again.");
        log(QStringLiteral("Results row not written: ") + text);
        log(error);
        log(retry);
        notice(error + u'\r' + retry);
        // The step goes off while auditRunning stays on, so nothing collected so far is lost. A
        // retry reads the fields afresh and builds the row again.
        resultsStep = false;
        s.controls.setEnabled(QStringLiteral("BT_Audit_ChecksComplete"), true);
        return;
    }
    if (created) log(QStringLiteral("Created: ") + names.resultsFileName);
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
    // The page is reset only now that the row has been written, because resultsTick reads these
    // fields and may have to read them again for a retry.
    s.controls.check(QStringLiteral("cb_Audit_InfoUpdated"))->setChecked(false);
    resetCubicleStatus(s);
    // Done here because auditRunning is already false: the timer may stop at the end of this very
    // tick, before idleButtons gets a turn.
    setButtons(false);
    for (const QString& l : {kUnderscores, QString(), s_("*** AUDIT COMPLETE ***"), kUnderscores, QString()})
        log(l);
    // Comes after auditRunning was cleared, so a link that goes down from here on is not reported
    // as a lost connection that cancels the audit.
    if (s.connected())
        s.controls.action(QStringLiteral("Connect1"))->trigger();
}

Audit* auditOf(const Shell& sh) { return sh.window ? sh.window->findChild<Audit*>(QStringLiteral("Audit")) : nullptr; }

} // namespace audit
