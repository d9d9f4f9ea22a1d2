// vorquel-frontend --save-events / --save-faults as processes against the
// relay simulator on a pseudo-terminal.
#include "RecordsSupport.h"
#include "support/RelaySim.h"
#include "sim/SimRelay.h"
#include "support/PtyRelay.h"

#if defined(VQ_RELAY_SIM) && defined(VQ_FRONTEND)

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the front end's save commands in a child process and judges them by exit code, console text
// and the file left on disk. A test starts a simulated relay, hands the returned device path to
// run(), then reads the result back through lines(). The temporary directory serves both as the
// program's data directory and as the place for output files. Standard error and standard output
// are kept in the fixture until the next finished run replaces them, so they must be checked
// before run() is called again. The stalled-download test answers frames inside the test process
// instead, so that it can count them.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // run() passes this same directory as --data-dir, so the file has to exist before the
        // front end starts.
        QFile f(dir.filePath(QStringLiteral("AuditDetails.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Site A\nSite B\nReason X\nSub C\nMCC D\nFG E\n2024\n7\n15\n");
    }
    void TearDown() override {
        // Also runs after a failed ASSERT, so a simulator started by the test does not outlive it.
        stopRelaySim(sim);
    }
    QString startSim(const QStringList& args) {
        return startRelaySim(sim, args);
    }
    // Runs the front end; returns its exit code (-1: did not finish).
    int run(const QStringList& args) {
        // -1 also covers a process that could not start or that crashed. After a timeout or failed
        // start, err and output still hold the text of the previous run.
        QProcess fe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without DISPLAY and with the offscreen platform, the run needs no X server.
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        fe.setProcessEnvironment(env);
        fe.start(QStringLiteral(VQ_FRONTEND), QStringList{QStringLiteral("--data-dir"), dir.path()} + args);
        if (!fe.waitForFinished(90000)) {
            fe.kill();
            // Reaps the killed process before fe goes out of scope, as destroying a running
            // QProcess is an error.
            fe.waitForFinished(3000);
            return -1;
        }
        err = QString::fromLocal8Bit(fe.readAllStandardError());
        output = QString::fromLocal8Bit(fe.readAllStandardOutput());
        return fe.exitStatus() == QProcess::NormalExit ? fe.exitCode() : -1;
    }
    QStringList lines(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        // Text ending in CRLF splits into one extra empty piece, dropped here: "a\r\nb\r\n" gives
        // a, b and an empty string. An unterminated last line would be lost, which then shows up
        // in the size checks.
        out.removeLast();
        return out;
    }

    QTemporaryDir dir;
    QProcess sim;
    QString err;
    QString output;
};

} // namespace

TEST_F(HeadlessTest, SaveEventsWritesTheFileThePageWrites) {
    const QString device = startSim({QStringLiteral("--full-history")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << device.toStdString();
    const QString out = dir.filePath(QStringLiteral("events.txt")); // written as named
    ASSERT_EQ(run({QStringLiteral("--port"), device, QStringLiteral("--save-events"), out, QStringLiteral("--events"),
                   QStringLiteral("50")}),
              0)
        << err.toStdString();
    const QStringList l = lines(out);
    // Nine heading lines, then the events at indexes 9 to 58, numbered downwards from 49 to 0.
    ASSERT_EQ(l.size(), 9 + 50);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("Drive ID .... : \t")));
    EXPECT_TRUE(l[5].startsWith(QStringLiteral("Relay Date : \t20"))) << l[5].toStdString(); // the clock was polled
    EXPECT_TRUE(l[9].startsWith(QStringLiteral("49\t")));
    EXPECT_TRUE(l[58].startsWith(QStringLiteral("0\t")));
    // Eight tabs make nine columns in each event row.
    for (int i = 9; i < l.size(); ++i)
        EXPECT_EQ(l[i].count(u'\t'), 8) << l[i].toStdString();
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".part")));
    EXPECT_EQ(output, QStringLiteral("50 events saved to %1\n").arg(out));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".xls")));
}

TEST_F(HeadlessTest, SaveFaultsWritesSixtyRowsAndTheSummary) {
    const QString device = startSim({QStringLiteral("--full-history")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    const QString out = dir.filePath(QStringLiteral("faults")); // written as named
    ASSERT_EQ(run({QStringLiteral("--port"), device, QStringLiteral("--save-faults"), out}), 0) << err.toStdString();
    EXPECT_EQ(output, QStringLiteral("35 fault slots saved to %1\n").arg(out));
    EXPECT_FALSE(QFile::exists(out + QStringLiteral(".xls")));
    const QStringList l = lines(out);
    ASSERT_GE(l.size(), 11 + 60 + 3);
    EXPECT_EQ(l[0], QStringLiteral("FAULT RECORDS : \tQOB Vorquel"));
    // Index 11 holds slot 1 and index 45 holds slot 35.
    for (int i = 11; i < 11 + 35; ++i)
        EXPECT_TRUE(l[i].startsWith(QStringLiteral("  %1\t ").arg(i - 10))) << l[i].toStdString();
    // Index 46 is the first of the 25 rows left blank to fill the table up to 60.
    EXPECT_EQ(l[11 + 35], QStringLiteral("\t \t   \t \t \t\t\t"));
    EXPECT_EQ(l.last(), QStringLiteral("Vectorial Stall Disable \t[ ]"));
}

// A stream that breaks off leaves slots missing: the request is repeated once,
// then the run fails naming them and writes nothing.
TEST_F(HeadlessTest, SaveFaultsWithMissingSlotsExitsOneNamingThem) {
    const QString device = startSim({QStringLiteral("--full-history"), QStringLiteral("--cut-stream"),
                                     QStringLiteral("30")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    const QString out = dir.filePath(QStringLiteral("faults.xls"));
    // A complete download has 35 slots, so missing slots 1-5 leave 30, the number given to
    // --cut-stream.
    EXPECT_EQ(run({QStringLiteral("--port"), device, QStringLiteral("--save-faults"), out}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("fault download stalled: slots 1-5 not received after a repeated "
                                            "request; 0 records saved, nothing written to ") +
                             out))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(HeadlessTest, UnusablePortOrFileExitsTwoWithTheReason) {
    EXPECT_EQ(run({QStringLiteral("--port"), dir.filePath(QStringLiteral("no-such-device")),
                   QStringLiteral("--save-faults"), dir.filePath(QStringLiteral("f.xls"))}),
              2);
    EXPECT_FALSE(err.trimmed().isEmpty());

    // The port works this time, so the missing folder is what makes the run fail.
    const QString device = startSim({});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    const QString out = dir.filePath(QStringLiteral("missing/folder/e.xls"));
    EXPECT_EQ(run({QStringLiteral("--port"), device, QStringLiteral("--save-events"), out, QStringLiteral("--events"),
                   QStringLiteral("5")}),
              2);
    EXPECT_TRUE(err.contains(QStringLiteral("cannot write"))) << err.toStdString();
    EXPECT_EQ(run({QStringLiteral("--port"), device, QStringLiteral("--save-events"), out, QStringLiteral("--events"),
                   QStringLiteral("0")}),
              2);
}

#ifdef Q_OS_UNIX
// A download that stalls is stopped with "*?e#", and that frame reaches the
// relay before the port closes (closing clears what still waits to be sent).
TEST_F(HeadlessTest, StalledEventDownloadStillSendsItsStopBeforeClosing) {
    PtyRelay pty;
    ASSERT_TRUE(pty.ok());
    sim::SimOptions options;
    options.fullHistory = true;
    options.cutStreamAfter = 5;
    sim::SimRelay relay(options);
    int stops = 0;
    const PtyRelay::Run r = pty.frontend(
        {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--save-events"), dir.filePath(QStringLiteral("e.xls")),
         QStringLiteral("--events"), QStringLiteral("50")},
        [&](const QByteArray& frame) {
            // Counts the stop frame and still passes every frame on, so the simulated relay
            // answers as usual.
            stops += frame == "*?e#" ? 1 : 0;
            return relay.handleFrame(frame);
        });
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("stalled"))) << r.err.toStdString();
    // Exactly one: 0 would mean the stop was lost on closing, 2 that it was sent again.
    EXPECT_EQ(stops, 1);
}
#endif

#endif
