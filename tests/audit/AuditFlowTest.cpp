// Whole audits on the simulated relay, tick by tick: start, the steps in
// order, the files, the log, cancel, lost connection and relays that stop
// answering.
#include "AuditSupport.h"

#include "audit/AuditViews.h"
#include "audit/VersionCheck.h"
#include "config/ExtModules.h"
#include "controls/SpinEdit.h"
#include "link/LinkEvent.h"
#include "live/Recorder.h"
#include "records/Records.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The tests act as the operator would: they fill in the cubicle details, call the click handlers
// and then pump timer ticks with stepUntil until a flag such as faultsStep, eventsStep or
// auditRunning shows where the audit has got to. Outcomes are read back from the audit log, the
// button states, the files under the fixture's folder and the dialogs it records. Order matters:
// an online start needs a connected relay and the details ticked, and the answer to a question has
// to be queued before the step that asks it. Relay failures are switched on through the simulated
// relay's options, mostly once the settings are in, so that only the later transfers suffer.
class AuditFlowTest : public AuditFixture {};

TEST_F(AuditFlowTest, FullOnlineAuditThenASecondCubicleOnTheSameVisit) {
    connectRelay();
    const QString rev = form->shell().revision();
    // The template is the relay's own settings.
    audit().butCreateTempFileClick();
    const QString templ = dir.filePath(QStringLiteral("FG E.vqt"));
    ASSERT_TRUE(QFileInfo::exists(templ));
    controls().spin(QStringLiteral("SE_Audit_EventQty"))->setValue(10);
    // What the technician saw on this cubicle.
    controls().edit(QStringLiteral("eb_Audit_Comments"))->setText(QStringLiteral("door seal worn"));
    controls().edit(QStringLiteral("eb_Audit_LED_Trip"))->setText(QStringLiteral("Overcurrent"));
    controls().combo(QStringLiteral("cb_Audit_LED_Dx"))->setCurrentIndex(1);
    tickInfo();
    audit().BT_Audit_StartClick();
    EXPECT_TRUE(audit().auditRunning);
    EXPECT_EQ(form->shell().activePage(), QStringLiteral("tsStatistics"));
    for (const char* off : {"BT_Audit_Start", "butCreateTempFile", "BT_Audit_ChecksComplete", "BT_Audit_UploadSettings",
                            "BT_Audit_Bootloader", "BT_Audit_VerifySettings", "butAuditDirSetup"})
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_TRUE(enabled("BT_Audit_Cancel"));
    auto* recorder = form->findChild<live::Recorder*>();
    EXPECT_TRUE(recorder->isLogging());

    // Faults are asked for again on every tick until the first record comes.
    ASSERT_TRUE(stepUntil([&] { return audit().faultsStep; }));
    EXPECT_EQ(form->shell().activePage(), QStringLiteral("tsAudit"));
    ASSERT_TRUE(stepUntil([&] { return logHas(QStringLiteral("NOTE: Use this opportunity to modify any settings and download to the Vorquel.")); }));
    EXPECT_TRUE(enabled("BT_Audit_ChecksComplete"));
    EXPECT_EQ(controls().spin(QStringLiteral("seEventNumber"))->value(), 10);
    EXPECT_EQ(records::recordsOf(form->shell())->events->outcome, records::EventHistory::Outcome::Complete);
    EXPECT_TRUE(form->ComPort1().connected());
    audit().BT_Audit_ChecksCompleteClick();
    ASSERT_TRUE(stepUntil([&] { return !audit().auditRunning; }, 5));

    // Version check without rule files: its error, and the audit goes on.
    QStringList version = audit::checkVersion(audit().programFolder, rev).log;
    version << QStringLiteral("Version-Check Error: Ensure rule files can be located at \"%1\"")
                   .arg(QDir::toNativeSeparators(audit().programFolder));
    EXPECT_EQ(log(), onlineAuditLog(serial(), true, version));
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.shown.size(), 1); // an identical template asks nothing
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Version-Check Error: Ensure file can be located at \"%1\"")
                                         .arg(QDir::toNativeSeparators(audit().programFolder)));

    // The files, the recording stopped, the relay disconnected, idle again.
    for (const char* suffix : {"_Settings_Original.set", "_Settings_AfterAudit.set", "_Faults.xls", "_Events.xls", "_Rec.log"})
        EXPECT_TRUE(QFileInfo::exists(cubicleFolder() + perCubicle(QString::fromLatin1(suffix)))) << suffix;
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("AuditDetails.dat"))),
              "Site B\r\nSite B\r\nReason X\r\nSub C\r\nMCC D\r\nFG E\r\n2024\r\n7\r\n15\r\n");
    EXPECT_FALSE(recorder->isLogging());
    EXPECT_FALSE(form->ComPort1().connected());
    EXPECT_FALSE(controls().check(QStringLiteral("cb_Audit_InfoUpdated"))->isTicked());
    // The next cubicle starts with its own status fields, not this one's.
    EXPECT_EQ(controls().text(QStringLiteral("eb_Audit_Comments")), QString());
    EXPECT_EQ(controls().text(QStringLiteral("eb_Audit_LED_Trip")), QStringLiteral("NONE"));
    EXPECT_EQ(controls().text(QStringLiteral("cb_Audit_LED_Dx")), QStringLiteral("GREEN"));
    EXPECT_EQ(controls().text(QStringLiteral("cb_Audit_LED_Status")), QStringLiteral("OK"));
    EXPECT_FALSE(records::recordsOf(form->shell())->audit.running);
    for (const char* on : {"BT_Audit_Start", "butCreateTempFile", "BT_Audit_UploadSettings", "BT_Audit_Bootloader",
                           "BT_Audit_VerifySettings", "butAuditDirSetup"})
        EXPECT_TRUE(enabled(on)) << on;
    EXPECT_FALSE(enabled("BT_Audit_Cancel"));
    EXPECT_FALSE(enabled("BT_Audit_ChecksComplete"));
    const QString results = siteFolder() + QStringLiteral("20240715 Reason X.csv");
    if (resultsWriterBuilt()) {
        const QStringList lines = QString::fromUtf8(bytesOf(results)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.mid(0, 5), audit::resultsHeader(QStringLiteral("Site B"), QStringLiteral("15"), QStringLiteral("07"),
                                                         QStringLiteral("2024"), QStringLiteral("Reason X")));
        EXPECT_EQ(lines.size(), 7); // header, one row, the final line end
        EXPECT_TRUE(lines.value(5).startsWith(QStringLiteral(" ,Sub C,MCC D,FG E,"))) << qPrintable(lines.value(5));
        EXPECT_TRUE(lines.value(5).endsWith(
            QStringLiteral(",%1,%2,%3,%4,,").arg(perCubicle(QStringLiteral("_Settings_AfterAudit.set")),
                                                  perCubicle(QStringLiteral("_Faults.xls")),
                                                  perCubicle(QStringLiteral("_Events.xls")), perCubicle(QStringLiteral("_Rec.log")))
                + audit().upgradeRevision + audit().ruleCode + QStringLiteral(": ") + audit().ruleText + u','))
            << qPrintable(lines.value(5));
    }

    // A second cubicle: the results file is there, no second header.
    const QByteArray before = bytesOf(results);
    connectRelay();
    controls().edit(QStringLiteral("EB_Audit_CubicalName"))->setText(QStringLiteral("  FG F "));
    dialogs.answers.enqueue(ctl::No); // no template for it, and none made
    tickInfo();
    audit().BT_Audit_StartClick();
    EXPECT_EQ(controls().edit(QStringLiteral("EB_Audit_CubicalName"))->text(), QStringLiteral("FG F"));
    ASSERT_TRUE(stepUntil([&] { return audit().faultsStep; }));
    if (resultsWriterBuilt()) {
        EXPECT_FALSE(logHas(QStringLiteral("Created: 20240715 Reason X.csv")));
    }
    EXPECT_EQ(dialogs.shown.value(0).text,
              QStringLiteral("Template file does not exist. Create template file with current Vorquel settings?"));
    EXPECT_EQ(dialogs.shown.value(0).caption, QStringLiteral("Audit compare error"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("FG F.vqt"))));
    EXPECT_TRUE(QFileInfo::exists(cubicleFolder(QStringLiteral("FG F")) + perCubicle(QStringLiteral("_Settings_Original.set"), QStringLiteral("FG F"))));
    ASSERT_TRUE(stepUntil([&] { return enabled("BT_Audit_ChecksComplete"); }));
    audit().BT_Audit_ChecksCompleteClick();
    ASSERT_TRUE(stepUntil([&] { return !audit().auditRunning; }, 5));
    if (resultsWriterBuilt()) {
        const QByteArray after = bytesOf(results);
        EXPECT_TRUE(after.startsWith(before));
        EXPECT_EQ(after.count("\r\n"), before.count("\r\n") + 1);
    }
}

TEST_F(AuditFlowTest, MissingTemplateAnsweredYesBecomesTheAsFoundSettings) {
    connectRelay();
    tickInfo();
    dialogs.answers.enqueue(ctl::Yes);
    audit().BT_Audit_StartClick();
    ASSERT_TRUE(stepUntil([&] { return audit().faultsStep; }));
    const QByteArray asFound = bytesOf(cubicleFolder() + perCubicle(QStringLiteral("_Settings_Original.set")));
    // Without this check two empty results would compare equal on the next line.
    ASSERT_FALSE(asFound.isEmpty());
    // The new template is byte for byte the as-found file, not a second reading of the relay.
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("FG E.vqt"))), asFound);
    // The same settings are kept split into lines in currentText, which is what the compare view
    // shows.
    EXPECT_EQ(settingsfile::splitLines(asFound), audit().currentText);
    // The question was asked with the audit timer held.
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(AuditFlowTest, StartsThatAreRefusedChangeNothing) {
    // The first row has the details ticked but no relay; the second has a relay but no tick. The
    // third starts offline with neither, and is refused for the details alone, since an offline
    // audit needs no connection.
    struct Case {
        bool connected, info, offline;
        const char* text;
    } const cases[] = {
        {false, true, false, "Please connect first !"},
        {true, false, false, "Please verify cubical details first!"},
        {false, false, true, "Please verify cubical details first!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The connection is changed only where a row asks for it: the second row connects, and the
        // third drops the link again with Connect1Click, which disconnects when a connection is
        // open.
        if (c.connected != form->ComPort1().connected()) {
            if (c.connected)
                connectRelay();
            else
                form->Connect1Click();
        }
        // Cleared after the connection change, so that only dialogs raised by the start itself are
        // compared.
        dialogs.shown.clear();
        tickInfo(c.info);
        if (c.offline)
            audit().BT_Audit_LogOfflineClick();
        else
            audit().BT_Audit_StartClick();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromLatin1(c.text)});
        EXPECT_FALSE(audit().auditRunning);
        EXPECT_FALSE(audit().auditOffline);
        EXPECT_TRUE(log().isEmpty());
        EXPECT_TRUE(enabled("BT_Audit_Start"));
        // A refusal has to come before any folder is made on disk.
        EXPECT_FALSE(QFileInfo::exists(siteFolder()));
    }
}

TEST_F(AuditFlowTest, OfflineUnitLogsFolderDetailsAndResultsOnly) {
    // An offline unit may have no readable serial number; the blank is replaced by NONE when the
    // audit starts.
    controls().memo(QStringLiteral("mbSerialNum"))->setText(QString());
    tickInfo();
    audit().BT_Audit_LogOfflineClick();
    EXPECT_EQ(controls().memo(QStringLiteral("mbSerialNum"))->text(), QStringLiteral("NONE"));
    audit().TmrAuditTimer(); // the prompt comes on the first tick
    EXPECT_TRUE(enabled("BT_Audit_ChecksComplete"));
    // The note is the last line but one, as one more line follows it in the log.
    EXPECT_EQ(log().value(log().size() - 2), QStringLiteral("NOTE: Use this opportunity to modify any settings and download to the Vorquel."));
    audit().BT_Audit_ChecksCompleteClick();
    // One tick ends the offline audit after the checks, where the online audits above are given up
    // to five.
    audit().TmrAuditTimer();
    EXPECT_FALSE(audit().auditRunning);
    EXPECT_TRUE(logHas(QStringLiteral("*** AUDIT COMPLETE ***")));
    EXPECT_FALSE(logHas(QStringLiteral("Recording started... ")));
    // Only the cubicle folder and, beside it, the results file.
    EXPECT_TRUE(QDir(cubicleFolder()).isEmpty());
    EXPECT_EQ(QDir(siteFolder()).entryList(QDir::Files), resultsWriterBuilt() ? QStringList{QStringLiteral("20240715 Reason X.csv")} : QStringList{});
    // "NONE" keeps the revision where the settings file reader looks for it.
    const QStringList lines = settingsfile::buildLines(settingsfile::editorsOf(form.get(), controls(), st()));
    // Counted from 0, columns 53 to 60 hold the serial number, so NONE is filled up with four
    // blanks and the revision still begins at column 83. Unpadded, it would begin at 79.
    EXPECT_EQ(lines.value(3).mid(53, 8), QStringLiteral("NONE    "));
    EXPECT_EQ(lines.value(3).mid(83, 6), controls().memo(QStringLiteral("mbSW_Rev"))->text());
    // An empty revision would let the comparison above pass on a line that is too short.
    EXPECT_FALSE(controls().memo(QStringLiteral("mbSW_Rev"))->text().isEmpty());
}

// Cancel and a pulled cable end the audit from any step, recording saved,
// every idle button back; the connection is left as it is on a cancel.
TEST_F(AuditFlowTest, CancelAndLostConnection) {
    // Cancel goes first because it leaves the relay connected: the first pass connects, the second
    // reuses that link and then pulls it.
    for (bool pulled : {false, true}) {
        SCOPED_TRACE(pulled ? "lost connection" : "cancel");
        if (!form->ComPort1().connected())
            connectRelay();
        tickInfo();
        // No template is ever made in this test, so the question comes up in both passes and each
        // needs its own answer.
        dialogs.answers.enqueue(ctl::No);
        audit().BT_Audit_StartClick();
        ASSERT_TRUE(stepUntil([&] { return audit().faultsStep; }));
        if (pulled) {
            // The audit does not react to the disconnect itself; it finds the link gone on its
            // next tick. Cancel needs no tick and acts within the click.
            form->Connect1Click();
            audit().TmrAuditTimer();
        } else {
            audit().BT_Audit_CancelClick();
        }
        // These five lines close a cancelled audit. A lost connection puts one more in front, so
        // the last five or six lines of the log are compared, whatever came before them.
        QStringList tail = {QStringLiteral("Recording stopped and saved to: ") + perCubicle(QStringLiteral("_Rec.log")),
                            kUnderscores, QString(), QStringLiteral("AUDIT CANCELLED"), kUnderscores};
        if (pulled)
            tail.prepend(QStringLiteral("Lost connection with relay - cancelling Audit..."));
        EXPECT_EQ(log().mid(log().size() - tail.size()), tail);
        EXPECT_FALSE(audit().auditRunning);
        EXPECT_FALSE(audit().faultsStep);
        EXPECT_FALSE(form->findChild<live::Recorder*>()->isLogging());
        EXPECT_EQ(form->ComPort1().connected(), !pulled);
        for (const char* on : {"BT_Audit_Start", "butCreateTempFile", "BT_Audit_UploadSettings", "BT_Audit_Bootloader",
                               "BT_Audit_VerifySettings", "butAuditDirSetup"})
            EXPECT_TRUE(enabled(on)) << on;
        EXPECT_FALSE(enabled("BT_Audit_Cancel"));
        EXPECT_FALSE(controls().check(QStringLiteral("cb_Audit_InfoUpdated"))->isTicked());
        // Later ticks do nothing more.
        const int lines = log().size();
        // A step flag left set by the cancel would show up here as a new log line.
        step();
        EXPECT_EQ(log().size(), lines);
    }
}

TEST_F(AuditFlowTest, SettingsReadThatNeverEndsCancelsWithNothingSaved) {
    connectRelay();
    // Silenced after connecting, so the connection itself succeeds and it is the settings read
    // that gets no answer.
    link.port->relay().options().silent = true;
    tickInfo();
    audit().BT_Audit_StartClick();
    ASSERT_TRUE(stepUntil([&] { return !audit().auditRunning; }, 200));
    const QStringList l = log();
    // Sixth from the end, because the five closing lines of a cancel come after it.
    EXPECT_EQ(l.value(l.size() - 6), QStringLiteral("Unsuccessful - Settings failed to upload from relay."));
    EXPECT_FALSE(QFileInfo::exists(cubicleFolder() + perCubicle(QStringLiteral("_Settings_Original.set"))));
    // The pending read has to be ended along with the audit, not left active behind it.
    EXPECT_FALSE(st().sequentialReadActive);
    // The audit stops before the template question, which is why no answer is queued for it.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A relay that stops answering after the settings: faults time out after
// 10 s and what came is saved; the event download stalls and is stopped by
// the 10 s watch; the audit goes on to the version check.
TEST_F(AuditFlowTest, RelayThatStopsAnsweringDuringFaultsAndEvents) {
    connectRelay();
    tickInfo();
    dialogs.answers.enqueue(ctl::No);
    controls().spin(QStringLiteral("SE_Audit_EventQty"))->setValue(25);
    audit().BT_Audit_StartClick();
    // Silent from the moment the settings are in: the fault request is
    // made on the next audit tick.
    ASSERT_TRUE(stepUntil([&] { return audit().readingAsFound() && st().auditReadComplete; }));
    link.port->relay().options().silent = true;
    // Counts the link events whose bytes are exactly the fault request, so other traffic on the
    // port does not disturb the number.
    struct : rlink::LinkObserver {
        int faultRequests = 0;
        void linkEvent(const rlink::LinkEvent& e) override { faultRequests += e.bytes == "*?F#"; }
    } counter;
    form->ComPort1().addObserver(&counter);
    int ticks = 0;
    ASSERT_TRUE(stepUntil([&] { ++ticks; return audit().eventsStep; }, 40));
    form->ComPort1().removeObserver(&counter);
    // ticks counts how often the condition was tested, which need not match the audit's own ticks,
    // so only a lower bound is checked. The number of requests is exact.
    EXPECT_GE(ticks, audit::Audit::kFaultPatienceTicks);
    // Asked once, then again on every tick until the time-out.
    EXPECT_EQ(counter.faultRequests, audit::Audit::kFaultPatienceTicks);
    EXPECT_TRUE(logHas(QStringLiteral("Faults download timed out.")));
    EXPECT_TRUE(QFileInfo::exists(cubicleFolder() + perCubicle(QStringLiteral("_Faults.xls"))));
    EXPECT_TRUE(form->TmrAuditEvents.isActive());
    // The first watch tick only notes the count; the second finds it unchanged.
    audit().TmrAuditEventsTimer();
    EXPECT_TRUE(audit().eventsStep);
    audit().TmrAuditEventsTimer();
    // The number is what was still to come: 25 asked for and none received.
    EXPECT_TRUE(logHas(QStringLiteral("Events download timed out at: 25")));
    // The watch only stops the download; saving what came and moving on is left to the next audit
    // tick.
    step();
    EXPECT_TRUE(logHas(QStringLiteral("Events saved to: ") + perCubicle(QStringLiteral("_Events.xls"))));
    EXPECT_FALSE(form->TmrAuditEvents.isActive());
    EXPECT_TRUE(enabled("BT_Audit_ChecksComplete"));
}

// Fault and event transfers cut after five records: the faults time out and
// the five are saved (no slot of an earlier relay with them), the events
// stall and are stopped with what came.
TEST_F(AuditFlowTest, CutStreamsSaveWhatCame) {
    connectRelay();
    QTableWidget* grid = controls().grid(QStringLiteral("sgFaultHist"));
    // Old text is put in rows 1 to 35, so a save that took the whole grid, and not just the five
    // slots received, would carry it into the file.
    for (int r = 1; r <= 35; ++r)
        grid->setItem(r, 4, new QTableWidgetItem(QStringLiteral("OLD RELAY")));
    tickInfo();
    dialogs.answers.enqueue(ctl::No);
    controls().spin(QStringLiteral("SE_Audit_EventQty"))->setValue(25);
    audit().BT_Audit_StartClick();
    ASSERT_TRUE(stepUntil([&] { return audit().readingAsFound() && st().auditReadComplete; }));
    // The relay's own RTD settings are taken while its settings are read;
    // around that read the audit keeps the ones on screen.
    auto* mods = form->findChild<config::ExtModules*>();
    EXPECT_FALSE(mods->auditRunning());
    // Set once the settings are in, so their read is complete and the cut falls on the faults and
    // events.
    link.port->relay().options().cutStreamAfter = 5;
    ASSERT_TRUE(stepUntil([&] { return audit().eventsStep; }, 40));
    EXPECT_TRUE(mods->auditRunning());
    EXPECT_TRUE(logHas(QStringLiteral("Faults download timed out.")));
    EXPECT_EQ(records::recordsOf(form->shell())->faults->slotsReceived, 5);
    const QByteArray faults = bytesOf(cubicleFolder() + perCubicle(QStringLiteral("_Faults.xls")));
    // An empty file would pass the next check without proving anything.
    EXPECT_FALSE(faults.isEmpty());
    EXPECT_FALSE(faults.contains("OLD RELAY"));
    // Gives the event stream a turn to deliver its five records before the watch first looks, so
    // that both looks find the same count.
    step();
    audit().TmrAuditEventsTimer();
    audit().TmrAuditEventsTimer();
    // 25 asked for less the five that came leaves 20.
    EXPECT_TRUE(logHas(QStringLiteral("Events download timed out at: 20")));
    step();
    EXPECT_EQ(records::recordsOf(form->shell())->events->savedRecords(), 5);
    EXPECT_TRUE(logHas(QStringLiteral("Events saved to: ") + perCubicle(QStringLiteral("_Events.xls"))));
}

// An event download that never ran (the events page's quick view held the
// transfer) is not logged as saved, whatever an earlier download left.
TEST_F(AuditFlowTest, EventsNotDownloadedAreNotLoggedAsSaved) {
    connectRelay();
    records::EventHistory* ev = records::recordsOf(form->shell())->events;
    ev->outcome = records::EventHistory::Outcome::Complete; // as an earlier download ended
    tickInfo();
    dialogs.answers.enqueue(ctl::No);
    audit().BT_Audit_StartClick();
    ASSERT_TRUE(stepUntil([&] { return audit().faultsStep; }));
    ev->quickViewActive = true;
    ASSERT_TRUE(stepUntil([&] { return logHas(QStringLiteral("Software Version Check...")); }));
    ev->quickViewActive = false;
    EXPECT_TRUE(logHas(QStringLiteral("Events not saved: the event download did not run.")));
    const QStringList l = log();
    EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Events saved to: "));
    }));
    EXPECT_FALSE(QFileInfo::exists(cubicleFolder() + perCubicle(QStringLiteral("_Events.xls"))));
    EXPECT_TRUE(audit().auditRunning);
}

TEST_F(AuditFlowTest, RecorderThatCannotStartAbandonsTheStart) {
    connectRelay();
    // A folder where the recording file should go.
    ASSERT_TRUE(QDir().mkpath(cubicleFolder() + perCubicle(QStringLiteral("_Rec.log"))));
    tickInfo();
    audit().BT_Audit_StartClick();
    EXPECT_TRUE(logHas(QStringLiteral("Recording failed to start!")));
    EXPECT_FALSE(audit().auditRunning);
    // The start is given up before the compare step, so no later tick can carry on with an audit
    // that has no recording.
    EXPECT_FALSE(audit().compareStep);
    EXPECT_EQ(dialogs.shown.size(), 1); // the recorder's own error
    for (const char* on : {"BT_Audit_Start", "butCreateTempFile", "BT_Audit_UploadSettings", "BT_Audit_Bootloader",
                           "BT_Audit_VerifySettings", "butAuditDirSetup"})
        EXPECT_TRUE(enabled(on)) << on;
}

// Audit files that cannot be written: an error naming the file and the
// reason, the same line in the log, the audit cancelled.
TEST_F(AuditFlowTest, AuditFilesThatCannotBeWrittenCancel) {
    connectRelay();
    const QString details = dir.filePath(QStringLiteral("AuditDetails.dat"));
    QFile::remove(details);
    ASSERT_TRUE(QDir().mkpath(details));
    tickInfo();
    audit().BT_Audit_StartClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("Cannot save file \"%1\". ").arg(QDir::toNativeSeparators(details))));
    EXPECT_TRUE(logHas(dialogs.shown[0].text));
    EXPECT_FALSE(audit().auditRunning);
    EXPECT_TRUE(logHas(QStringLiteral("AUDIT CANCELLED")));
    ASSERT_TRUE(QDir(details).removeRecursively());
}

// A results row that cannot be written (the file open in a spreadsheet)
// cancels nothing: the step waits for "Checks Complete" again, and a results
// file deleted meanwhile is made again with its header.
TEST_F(AuditFlowTest, AResultsRowThatCannotBeWrittenWaitsForChecksCompleteAgain) {
    if (!resultsWriterBuilt()) return;
    tickInfo();
    audit().BT_Audit_LogOfflineClick();
    const QString results = siteFolder() + QStringLiteral("20240715 Reason X.csv");
    const QByteArray before = bytesOf(results);
    ASSERT_FALSE(before.isEmpty());
    QFile::setPermissions(siteFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permissions do not stop root: there the results file becomes a folder.
    QFile probe(siteFolder() + QStringLiteral("probe"));
    const bool locked = !probe.open(QIODevice::WriteOnly);
    if (!locked) {
        probe.remove();
        QFile::remove(results);
        ASSERT_TRUE(QDir().mkdir(results));
    }
    audit().TmrAuditTimer();
    audit().BT_Audit_ChecksCompleteClick();
    audit().TmrAuditTimer();
    QFile::setPermissions(siteFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCoreApplication::processEvents();
    const QString retry = QStringLiteral(
        "The results row was not written: close the results file and click Checks Complete again.");
    if (locked) {
        EXPECT_EQ(bytesOf(results), before);
    }
    EXPECT_TRUE(audit().auditRunning);
    EXPECT_FALSE(audit().resultsStep);
    EXPECT_FALSE(logHas(QStringLiteral("AUDIT CANCELLED")));
    EXPECT_TRUE(enabled("BT_Audit_ChecksComplete"));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QDir::toNativeSeparators(results)));
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(u'\r' + retry)) << qPrintable(dialogs.shown[0].text);
    const QStringList l = log();
    ASSERT_GE(l.size(), 3);
    EXPECT_TRUE(l[l.size() - 3].startsWith(QStringLiteral("Results row not written:  ,Sub C,MCC D,FG E,")))
        << qPrintable(l[l.size() - 3]);
    EXPECT_EQ(l.mid(l.size() - 2), (QStringList{dialogs.shown[0].text.section(u'\r', 0, 0), retry}));

    // The file is free again (or gone): the same click writes the row.
    if (!locked) {
        ASSERT_TRUE(QDir(results).removeRecursively());
    }
    audit().BT_Audit_ChecksCompleteClick();
    audit().TmrAuditTimer();
    EXPECT_FALSE(audit().auditRunning);
    EXPECT_TRUE(logHas(QStringLiteral("*** AUDIT COMPLETE ***")));
    EXPECT_TRUE(logHas(QStringLiteral("Updated: 20240715 Reason X.csv")));
    // At the start, and again for the file deleted meanwhile.
    const QStringList done = log();
    EXPECT_EQ(done.count(QStringLiteral("Created: 20240715 Reason X.csv")), locked ? 1 : 2);
    // The header as the start wrote it, then the row.
    const QByteArray after = bytesOf(results);
    ASSERT_TRUE(after.startsWith(before)) << after.constData();
    const QList<QByteArray> rows = after.mid(before.size()).split('\n');
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith(" ,Sub C,MCC D,FG E,")) << rows[0].constData();
}

TEST_F(AuditFlowTest, TemplateStatusFollowsTheCubicle) {
    auto caption = [&] { return controls().group(QStringLiteral("GroupBox93"))->caption(); };
    form->tmrSystemTimer();
    EXPECT_EQ(caption(), QStringLiteral(" Audit - Template file not found"));
    // The content does not matter here, as the status tells only whether the file exists.
    writeFile(QStringLiteral("FG E.vqt"), "x");
    form->tmrSystemTimer();
    EXPECT_EQ(caption(), QStringLiteral(" Audit - Template file found"));
    // FG E.vqt is still on disk, so the status has to change because of the name alone.
    controls().edit(QStringLiteral("EB_Audit_CubicalName"))->setText(QStringLiteral("FG Z"));
    form->tmrSystemTimer();
    EXPECT_EQ(caption(), QStringLiteral(" Audit - Template file not found"));
}

TEST_F(AuditFlowTest, TemplateStatusOnAShownWindowFollowsWhenItsPageIsShown) {
    auto caption = [&] { return controls().group(QStringLiteral("GroupBox93"))->caption(); };
    form->show();
    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsAudit")));
    form->tmrSystemTimer();
    EXPECT_EQ(caption(), QStringLiteral(" Audit - Template file not found"));
    // The page is left before the template is written, so the file appears while another page is
    // in front.
    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsActual")));
    writeFile(QStringLiteral("FG E.vqt"), "x");
    form->tmrSystemTimer();
    // Showing the page brings its status up to date without waiting for a tick.
    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsAudit")));
    EXPECT_EQ(caption(), QStringLiteral(" Audit - Template file found"));
}

// "AUDIT_SET.dat" is UTF-8; one from an earlier installation, in the PC's
// 8-bit code page, is read as Latin-1. A folder line that is empty (or not
// there) is the default folder, not the root of the drive.
TEST_F(AuditFlowTest, AuditFoldersFileEncodingsAndEmptyLines) {
    const QString folder = QDir::toNativeSeparators(dir.path() + u'/');
    const QString t = QStringLiteral("/t/M\u00fcller/"), sv = QStringLiteral("/s/\u00f6/");
    const struct {
        const char* name;
        QByteArray bytes;
        QString templates, saves;
    } cases[] = {
        {"Utf8", "/t/M\xC3\xBCller/\n/s/\xC3\xB6/\n", t, sv},
        {"Utf8WithMark", "\xEF\xBB\xBF/t/M\xC3\xBCller/\r\n/s/\xC3\xB6/\r\n", t, sv},
        {"EarlierInstallation", "/t/M\xFCller/\r\n/s/\xF6/\r\n", t, sv},
        {"EmptyLines", "\r\n\r\n", folder, folder},
        {"BlankSaveFolder", "/t/M\xC3\xBCller/\n  \n", t, folder},
        {"TemplateOnly", "/t/M\xC3\xBCller/\n", t, folder},
        {"EmptyFile", "", folder, folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QStringLiteral("AUDIT_SET.dat"), c.bytes);
        makeForm(true);
        EXPECT_TRUE(dialogs.shown.isEmpty());
        EXPECT_EQ(controls().label(QStringLiteral("Label765"))->text(), c.templates);
        EXPECT_EQ(controls().label(QStringLiteral("Label766"))->text(), c.saves);
        ASSERT_NE(audit().auditDir(), nullptr);
        EXPECT_EQ(audit().auditDir()->templateFolder(), c.templates);
        EXPECT_EQ(audit().auditDir()->saveFolder(), c.saves);
        EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("AUDIT_SET.dat"))), c.bytes); // read, not rewritten
    }
    // The default template folder is where the template is looked for.
    writeFile(QStringLiteral("FG E.vqt"), "x");
    form->tmrSystemTimer();
    EXPECT_EQ(controls().group(QStringLiteral("GroupBox93"))->caption(),
              QStringLiteral(" Audit - Template file found"));

    // Made on a first start: UTF-8 whatever the PC's code page.
    const QString fresh = dir.filePath(QStringLiteral("J\u00f6rg"));
    ASSERT_TRUE(QDir().mkpath(fresh));
    QFile::copy(dir.filePath(QStringLiteral("AuditDetails.dat")),
                fresh + QStringLiteral("/AuditDetails.dat"));
    TForm1::Options o;
    o.dataDir = fresh;
    o.dialogs = &dialogs;
    o.runTimers = false;
    form = std::make_unique<TForm1>(o);
    const QString line = QDir::toNativeSeparators(fresh + u'/') + u'\n';
    EXPECT_EQ(bytesOf(fresh + QStringLiteral("/AUDIT_SET.dat")), (line + line).toUtf8());
    EXPECT_EQ(controls().label(QStringLiteral("Label765"))->text(), QDir::toNativeSeparators(fresh + u'/'));
}

TEST_F(AuditFlowTest, CompareViewAndDirectoriesDialog) {
    // Before any audit: the two placeholder lines.
    controls().button(QStringLiteral("ShowCompareFrm"))->click();
    // The first click creates the view, even with no audit run yet.
    ASSERT_NE(audit().compareView(), nullptr);
    EXPECT_EQ(audit().compareView()->templateLines(), QStringList{QStringLiteral("memTemplateFile")});
    EXPECT_EQ(audit().compareView()->currentLines(), QStringList{QStringLiteral("Memo1")});
    audit().compareView()->hide();

    // The texts are set directly in place of an audit run; the second click has to take them over
    // into the view.
    audit().templateText = QStringList{QStringLiteral("template line")};
    audit().currentText = QStringList{QStringLiteral("relay line")};
    controls().button(QStringLiteral("ShowCompareFrm"))->click();
    ASSERT_NE(audit().compareView(), nullptr);
    EXPECT_TRUE(audit().compareView()->isVisible()); // shown, not run modally
    EXPECT_FALSE(audit().compareView()->isModal());
    EXPECT_EQ(audit().compareView()->templateLines(), audit().templateText);
    EXPECT_EQ(audit().compareView()->currentLines(), audit().currentText);

    // The directories dialog runs modally; the hidden labels follow it.
    dialogs.dialogAnswers.enqueue([](QDialog* d) {
        // The cast relies on the directories dialog being the next one to run modally, which the
        // name check below confirms. The returned value stands in for the operator pressing OK.
        static_cast<audit::TFrmAuditDir*>(d)->Edit1->setText(QStringLiteral("/templates/"));
        return int(QDialog::Accepted);
    });
    controls().button(QStringLiteral("butAuditDirSetup"))->click();
    EXPECT_EQ(dialogs.dialogsRun, QStringList{QStringLiteral("FrmAuditDir")});
    // The label is read after the click has returned, by which time the modal dialog has closed
    // and its path has been passed on.
    EXPECT_EQ(controls().label(QStringLiteral("Label765"))->text(), QStringLiteral("/templates/"));
}

TEST_F(AuditFlowTest, CreateTemplateAsksBeforeOverwriting) {
    const QString templ = dir.filePath(QStringLiteral("FG E.vqt"));
    writeFile(QStringLiteral("FG E.vqt"), "old template");
    // No has to come first: it leaves the old template for the second pass to ask about, while Yes
    // replaces it.
    for (int answer : {int(ctl::No), int(ctl::Yes)}) {
        dialogs.answers.enqueue(answer);
        controls().button(QStringLiteral("butCreateTempFile"))->click();
        EXPECT_EQ(dialogs.lastText(), QStringLiteral("Template file exist. Overwrite template file?"));
        EXPECT_EQ(dialogs.shown.last().caption, QStringLiteral("Audit compare error"));
        EXPECT_EQ(dialogs.shown.last().buttons, ctl::Yes | ctl::No);
        // Two truth values are compared: after No the old bytes must still be there, after Yes
        // they must not.
        EXPECT_EQ(bytesOf(templ) == "old template", answer == ctl::No);
    }
    // The second line carries the title of a settings file, so the old text was replaced by real
    // settings, here without connecting a relay.
    EXPECT_EQ(settingsfile::splitLines(bytesOf(templ)).value(1).trimmed(), QStringLiteral("Vorquel Relay Settings"));
}

TEST_F(AuditFlowTest, EventQuantityTakesTheDownloadLimits) {
    const auto* events = controls().spin(QStringLiteral("seEventNumber"));
    const auto* qty = controls().spin(QStringLiteral("SE_Audit_EventQty"));
    // Compared with the other spin edit and not with fixed numbers, so the test holds when the
    // download limits change.
    EXPECT_EQ(qty->minValue(), events->minValue());
    EXPECT_EQ(qty->maxValue(), events->maxValue());
    EXPECT_EQ(qty->value(), 10);
}

} // namespace
