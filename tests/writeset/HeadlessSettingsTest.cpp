// --save-settings and --write-settings run as processes against the relay
// simulator on a pseudo-terminal.
#include <gtest/gtest.h>
#include "support/RelaySim.h"

#if defined(VQ_RELAY_SIM) && defined(VQ_FRONTEND) && __has_include("settings/SettingsFile.h")

#include "sim/SimRelay.h"
#include "support/PtyRelay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Runs the front end's settings commands as real processes and judges them by exit code, printed
// text and the files they leave. A test either starts the simulator program through startSim() and
// passes its device path to frontend() as --port, or brings its own PtyRelay and answers each
// frame in a lambda, which lets it lose the port or slip in a record at a chosen moment. In both
// cases the temporary folder serves as data folder and holds the settings files.
class HeadlessSettingsTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a simulator does not outlive its test. Tests on a
    // PtyRelay never start sim; stopRelaySim() then returns at once.
    void TearDown() override {
        stopRelaySim(sim);
    }
    // Gives an empty string when the simulator did not start. Callers therefore assert that the
    // path begins with "/dev/" before using it, so a missing simulator fails there and not as a
    // puzzling front end error.
    QString startSim(const QStringList& args = {}) {
        return startRelaySim(sim, args);
    }
    // code stays -1 when the process did not finish in time or crashed, which no expected exit
    // code equals.
    struct Run {
        int code = -1;
        QString out, err;
    };
    // The fixture's --data-dir comes first and args follow. A caller may pass a second --data-dir,
    // as the last test does; that test looks for its files in the later folder, so it depends on
    // the later one counting.
    Run frontend(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the command must not need a display of its own
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VQ_FRONTEND), QStringList{QStringLiteral("--data-dir"), dir.path()} + args);
        Run r;
        // Also false when the program could not be started at all. The caller then gets code -1
        // and empty texts, without what was printed before the kill.
        if (!p.waitForFinished(100000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // exitCode() means nothing after a crash, so a crash is reported as -1.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    // Reads a saved file for comparison with another save. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value; an unreadable file is recorded as a
    // failure and the comparison still goes on. Splitting at LF leaves any CR on its line, so line
    // ends are compared as well.
    QByteArrayList linesOf(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        QByteArrayList lines = f.readAll().split('\n');
        // Line 3 holds the time of saving.
        if (lines.size() > 3)
            lines[3].clear();
        return lines;
    }

    // Removed with everything in it when the test ends, so file names need to be unique only
    // within one test.
    QTemporaryDir dir;
    QProcess sim;
};

// A full round trip: save, write the same file back, save again. --stopped matters because a
// running motor makes the relay refuse the logic block, and then the write could not end with exit
// code 0.
TEST_F(HeadlessSettingsTest, SavedSettingsWrittenBackLeaveTheRelayUnchanged) {
    const QString device = startSim({QStringLiteral("--no-pace"), QStringLiteral("--stopped")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << device.toStdString();
    const QString first = dir.filePath(QStringLiteral("first.set"));
    const QString second = dir.filePath(QStringLiteral("second.set"));

    const Run save = frontend({QStringLiteral("--port"), device, QStringLiteral("--save-settings"), first});
    ASSERT_EQ(save.code, 0) << save.err.toStdString();
    EXPECT_EQ(save.out, QString());

    const Run write = frontend({QStringLiteral("--port"), device, QStringLiteral("--write-settings"), first});
    EXPECT_EQ(write.code, 0) << write.err.toStdString() << write.out.toStdString();
    // Compared as a whole, so the order of the seven blocks and the absence of any further line
    // are checked too.
    EXPECT_EQ(write.out, QStringLiteral("Setting: Transmitting settings complete\n"
                                        "Logic: Transmitting relays complete\n"
                                        "Starter logic: Transmitting starter complete\n"
                                        "Communication: Transmitting internal communication 02 complete\n"
                                        "Drive description: Transmitting user detail complete\n"
                                        "External modules: Transmitting external modules 02 complete\n"
                                        "External Comms: Transmitting external communication 02 complete\n"));

    // Reads the relay afresh into another file. Equal lines show that the write changed nothing in
    // the relay, apart from the time of saving, which linesOf() blanks.
    const Run again = frontend({QStringLiteral("--port"), device, QStringLiteral("--save-settings"), second});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(linesOf(second), linesOf(first));
}

// Separates the two failure codes: 2 where the command cannot begin its work (no port, port or
// file that will not open, unknown block), 1 where the file was read but has errors.
TEST_F(HeadlessSettingsTest, ExitCodesAndReasons) {
    const QString device = startSim({QStringLiteral("--no-pace")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    // Serves twice: as a settings file with errors, and as an existing plain file given in place
    // of a port.
    const QString damaged = dir.filePath(QStringLiteral("damaged.set"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a settings file\r\n");
    }
    // Never created, so opening it fails with "No such file or directory".
    const QString missingPort = dir.filePath(QStringLiteral("no-such-port"));
    struct Case {
        const char* what;
        QStringList args;
        int code;
        // Looked for anywhere in the error output, not only at its start. A case that leaves it
        // empty is held only to the exit code and to some error text being printed.
        QString errorStart;
    };
    // The last case combines a bad block name with the damaged file. The file alone gives 1, as
    // the case before it shows, so getting 2 proves that the block name is reported ahead of the
    // file's errors.
    const Case cases[] = {
        {"no port", {QStringLiteral("--save-settings"), dir.filePath(QStringLiteral("x.set"))}, 2,
         QStringLiteral("--save-settings and --write-settings need --port PORT.")},
        {"port that cannot be opened",
         {QStringLiteral("--port"), missingPort, QStringLiteral("--save-settings"), dir.filePath(QStringLiteral("x.set"))},
         2, QStringLiteral("Cannot open port %1: No such file or directory\n").arg(missingPort)},
        {"a plain file as the port",
         {QStringLiteral("--port"), damaged, QStringLiteral("--save-settings"), dir.filePath(QStringLiteral("x.set"))}, 2,
         QStringLiteral("Cannot open port %1: It is a file, not a serial port\n").arg(damaged)},
        {"unreadable file",
         {QStringLiteral("--port"), device, QStringLiteral("--write-settings"), dir.filePath(QStringLiteral("none.set"))},
         2, QStringLiteral("Cannot open file \"")},
        {"file with errors", {QStringLiteral("--port"), device, QStringLiteral("--write-settings"), damaged}, 1, QString()},
        {"unknown block",
         {QStringLiteral("--port"), device, QStringLiteral("--write-settings"), damaged, QStringLiteral("--blocks"),
          QStringLiteral("settings,calibration")},
         2, QStringLiteral("Unknown block \"calibration\"")},
    };
    // All cases share one simulator, and each must leave standard output empty: reasons go to
    // standard error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Run r = frontend(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_TRUE(r.err.contains(c.errorStart)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

// The port opens but nothing answers, so the code is 1 and not the 2 of a port that cannot be
// opened. All seven blocks must be named, and an incomplete upload must not create the file.
TEST_F(HeadlessSettingsTest, SilentRelayNamesTheBlocksItLeftUnanswered) {
    const QString device = startSim({QStringLiteral("--silent")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    const QString file = dir.filePath(QStringLiteral("silent.set"));
    const Run r = frontend({QStringLiteral("--port"), device, QStringLiteral("--save-settings"), file});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral(
        "The relay did not answer every block: settings, logic, starter, relays, comms, drive, ext-modules")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// Starts without --stopped, so the motor runs. The drive and external module blocks still go
// through in that state, while logic does not.
TEST_F(HeadlessSettingsTest, NamedBlocksOnlyAndARelayThatDropsWrites) {
    const QString device = startSim({QStringLiteral("--no-pace"), QStringLiteral("--drop-writes")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    const QString file = dir.filePath(QStringLiteral("relay.set"));
    // The file has to come from this same relay: the next write passes only because the file
    // equals what the relay already holds.
    ASSERT_EQ(frontend({QStringLiteral("--port"), device, QStringLiteral("--save-settings"), file}).code, 0);
    const Run r = frontend({QStringLiteral("--port"), device, QStringLiteral("--write-settings"), file,
                            QStringLiteral("--blocks"), QStringLiteral("drive,ext-modules")});
    // The relay keeps its old blocks, which equal the file: a dropped write of
    // an unchanged block still reads back the same sums.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Drive description: Transmitting user detail complete\n"
                                    "External modules: Transmitting external modules 02 complete\n"));

    // The simulated motor runs: the logic block is refused, which is a write not confirmed.
    const Run refused = frontend({QStringLiteral("--port"), device, QStringLiteral("--write-settings"), file,
                                  QStringLiteral("--blocks"), QStringLiteral("logic")});
    EXPECT_EQ(refused.code, 1);
    // The refusal is part of the per-block report on standard output, in the place where
    // "complete" would stand.
    EXPECT_EQ(refused.out, QStringLiteral("Logic: Setting changes prohibited while motor is running !\n"));
}

// The relay answers the settings block, then its port goes away: nothing of
// the half upload may reach the file.
TEST_F(HeadlessSettingsTest, PortLostMidUploadLeavesTheTargetUntouched) {
    PtyRelay pty;
    ASSERT_TRUE(pty.ok());
    const QString target = dir.filePath(QStringLiteral("pump.set"));
    {
        // Known contents put there first, so that a target truncated or partly rewritten by the
        // failed save would show at the end.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents\r\n");
    }
    // Lives in the test and is asked directly, which lets the lambda decide for each frame whether
    // the relay answers.
    sim::SimRelay relay;
    bool answered = false;
    const PtyRelay::Run r = pty.frontend(
        {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--save-settings"), target},
        [&](const QByteArray& frame) -> QByteArray {
            // Only the settings request counts. Other frames, and the empty one PtyRelay passes
            // for a "#" without a "*", get no reply, so settings is the single block that arrives.
            if (frame != "*?S#")
                return {};
            if (!answered) {
                answered = true;
                return relay.handleFrame(frame);
            }
            // The next burst comes half a second later, long after the reply
            // was read: now the port goes.
            pty.vanish();
            return {};
        });
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    // Six names instead of the silent relay's seven: settings is absent because its reply had
    // arrived before the port went.
    EXPECT_TRUE(r.err.contains(QStringLiteral("The port ") + pty.device +
                               QStringLiteral(" closed before every block arrived; missing: logic, starter, relays, "
                                              "comms, drive, ext-modules\n")))
        << r.err.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents\r\n"));
}

// An answer to an earlier request that arrives after the file was applied
// (here: the relay's own drive block, just before the first write) must not
// be what the drive write then sends.
TEST_F(HeadlessSettingsTest, LateRelayRecordDoesNotReplaceTheFileBeingWritten) {
    PtyRelay pty;
    ASSERT_TRUE(pty.ok());
    sim::SimOptions options;
    // Keeps the relay from refusing changes because of a running motor.
    options.motorStopped = true;
    sim::SimRelay relay(options);
    const QString file = dir.filePath(QStringLiteral("pump.set"));
    auto plain = [&](const QByteArray& frame) { return relay.handleFrame(frame); };
    ASSERT_EQ(pty.frontend({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--save-settings"), file}, plain).code,
              0);
    // The drive record as it was before the write, without "*" and "#". It plays the late answer
    // below.
    const QByteArray relayUser = relay.record("U");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArrayList lines = f.readAll().split('\n');
        // Guards the index used next: lines[6] is the seventh line of the file.
        ASSERT_GT(lines.size(), 6);
        // Drive ID in columns 13-20, the description in 67-86.
        lines[6].replace(12, 8, "PUMP-07 ");
        lines[6].replace(66, 20, "Cooling water pump  ");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join('\n'));
    }

    bool late = false;
    const PtyRelay::Run r = pty.frontend(
        {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--write-settings"), file, QStringLiteral("--blocks"),
         QStringLiteral("settings,drive")},
        [&](const QByteArray& frame) {
            QByteArray reply;
            // A settings request begins "*?S", so "*S" matches only the write. The old drive
            // record goes out once, ahead of the answer to that frame: the file is already applied
            // by then and the drive block is still to be sent.
            if (!late && frame.startsWith("*S")) {
                late = true;
                reply = "*" + relayUser + "#";
            }
            return reply + relay.handleFrame(frame);
        });
    // Without this the test could pass although the late record was never sent.
    EXPECT_TRUE(late);
    EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Setting: Transmitting settings complete\n"
                                    "Drive description: Transmitting user detail complete\n"));
    // Asks the relay itself, because the messages alone would look the same if the old drive
    // record had been written back.
    const QByteArray user = relay.record("U");
    EXPECT_TRUE(user.contains("PUMP-07")) << user.constData();
    EXPECT_TRUE(user.contains("Cooling water pump")) << user.constData();
}

// A file of a "Rev 5c" relay written to a "Rev 5a" one: the voltage goes by
// its text, or the setting is named and the write is not a success.
TEST_F(HeadlessSettingsTest, VoltageSelectionCrossesTheRev5cBoundaryByItsText) {
    PtyRelay pty;
    ASSERT_TRUE(pty.ok());
    sim::SimOptions options;
    options.motorStopped = true;
    // Built with the default revision; only the relay below is set to "5a".
    sim::SimRelay newer(options);
    options.revision = QStringLiteral("5a");
    sim::SimRelay older(options);
    // The lambda holds a reference, so writes change the relay object itself and the following
    // save reads them back. Both relays must outlive the runs they serve.
    auto serve = [](sim::SimRelay& relay) { return [&relay](const QByteArray& frame) { return relay.handleFrame(frame); }; };
    const QString fromNewer = dir.filePath(QStringLiteral("newer.set"));
    const QString fromOlder = dir.filePath(QStringLiteral("older.set"));
    ASSERT_EQ(pty.frontend({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--save-settings"), fromNewer},
                           serve(newer))
                  .code,
              0);
    QFile in(fromNewer);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArrayList lines = in.readAll().split('\n');
    // value() yields an empty line when the file is too short, so a changed layout fails here
    // instead of crashing at patched[31]. The text before the voltage is 25 characters long, which
    // is where the offset 25 used below comes from.
    ASSERT_TRUE(lines.value(31).startsWith(" Voltage selection.... : 400V "));

    struct Case {
        const char* voltage;
        int code;
        QString out;
        const char* relayHolds;
    };
    // The order matters: both cases use the same older relay. The first writes 525V; the second is
    // refused 415V and must find that 525V still held. The remaining settings are sent all the
    // same, hence the "complete" line together with exit code 1.
    const Case cases[] = {
        {"525V", 0, QStringLiteral("Setting: Transmitting settings complete\n"), "525V"},
        {"415V", 1,
         QStringLiteral("Setting: Voltage selection 415V is not offered by this relay: not written\n"
                        "Setting: Transmitting settings complete\n"),
         "525V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voltage);
        QByteArrayList patched = lines;
        // Overwrites "400V" with another four-character voltage, so the line keeps its length.
        patched[31].replace(25, 4, c.voltage);
        const QString file = dir.filePath(QStringLiteral("patched.set"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(patched.join('\n'));
        }
        const PtyRelay::Run r = pty.frontend({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--write-settings"),
                                              file, QStringLiteral("--blocks"), QStringLiteral("settings")},
                                             serve(older));
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), c.out.toStdString());
        // Reads the older relay back through the front end, so the voltage is compared as text and
        // not by the number each revision gives it.
        ASSERT_EQ(pty.frontend({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--save-settings"), fromOlder},
                               serve(older))
                      .code,
                  0);
        QFile back(fromOlder);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll().split('\n').value(31).mid(25, 4), QByteArray(c.relayHolds));
    }
}

// What every mode does with --data-dir and --trace: a folder that is a file
// stops it (exit 2, nothing written beside the program); a fresh folder gets
// the default audit details; a trace records the line wherever there is one.
TEST_F(HeadlessSettingsTest, EveryModeTakesTheDataFolderAndTheTraceAlike) {
    const QString device = startSim({QStringLiteral("--no-pace")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    // An empty plain file, used as the data folder that cannot be created.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString set = dir.filePath(QStringLiteral("relay.set"));
    // In the second loop the order counts: the first mode saves relay.set, which the write, check
    // and print modes then read. --set-access stands last because that loop leaves it out.
    const QStringList modes[] = {
        {QStringLiteral("--port"), device, QStringLiteral("--save-settings"), set},
        {QStringLiteral("--port"), device, QStringLiteral("--save-faults"), dir.filePath(QStringLiteral("f.xls"))},
        {QStringLiteral("--port"), device, QStringLiteral("--save-events"), dir.filePath(QStringLiteral("e.xls")),
         QStringLiteral("--events"), QStringLiteral("3")},
        {QStringLiteral("--port"), device, QStringLiteral("--write-settings"), set, QStringLiteral("--blocks"),
         QStringLiteral("drive")},
        {QStringLiteral("--check"), set},
        {QStringLiteral("--print"), set, QStringLiteral("--pdf"), dir.filePath(QStringLiteral("r.pdf"))},
        {QStringLiteral("--set-access"), QStringLiteral("factory")},
    };
    const QDir programFolder = QFileInfo(QStringLiteral(VQ_FRONTEND)).dir();
    for (const QStringList& mode : modes) {
        SCOPED_TRACE(mode.join(u' ').toStdString());
        // Started directly, not through frontend(), which would put the fixture's usable data
        // folder on the command line as well.
        QProcess p;
        p.start(QStringLiteral(VQ_FRONTEND), QStringList{QStringLiteral("--data-dir"), plain} + mode);
        // A mode that reads standard input meets its end at once instead of waiting until the
        // timeout.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError())
                        .contains(QStringLiteral("Cannot create the data folder \"%1\": Not a directory.")
                                      .arg(QDir::toNativeSeparators(plain))));
    }
    // Looks beside the program for data files, in case a mode fell back to that folder when it
    // could not use the given one.
    for (const char* name : {"AUDIT_SET.dat", "frontend.ini", "VQ.dat", "access.conf"})
        EXPECT_FALSE(programFolder.exists(QString::fromLatin1(name))) << name;

    // Indexes 0 to 5, all but --set-access. Each mode gets a data folder that does not exist yet,
    // such as data0, so nothing from an earlier mode can be mistaken for its work.
    for (int k = 0; k < 6; ++k) {
        const QStringList& mode = modes[k];
        SCOPED_TRACE(mode.join(u' ').toStdString());
        const QString data = dir.filePath(QStringLiteral("data%1").arg(k));
        const QString trace = dir.filePath(QStringLiteral("trace%1.txt").arg(k));
        const Run r = frontend(QStringList{QStringLiteral("--data-dir"), data, QStringLiteral("--trace"), trace} + mode);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, QString()); // nor any of Qt's own notes
        QFile t(trace);
        // The trace file must exist for the file modes too, even though no sent frames are
        // expected in it.
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        const QByteArray lines = t.readAll();
        // The relay modes traced the line; the file modes have none.
        EXPECT_EQ(lines.contains("\ttx\t"), mode.first() == QLatin1String("--port")) << lines.left(200).constData();
        if (mode.first() == QLatin1String("--port")) {
            QFile details(QDir(data).filePath(QStringLiteral("AuditDetails.dat")));
            QFile shipped(programFolder.filePath(QStringLiteral("AuditDetails.dat")));
            ASSERT_TRUE(details.open(QIODevice::ReadOnly));
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            // Compared byte for byte with the copy beside the program, which is the source of the
            // defaults.
            EXPECT_EQ(details.readAll(), shipped.readAll());
        }
    }
}

} // namespace

#endif
