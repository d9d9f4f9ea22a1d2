// --save-settings and --write-settings run as processes against the relay
// simulator on a pseudo-terminal.
#include <gtest/gtest.h>
#include "support/RelaySim.h"

#if defined(VQ_RELAY_SIM) && defined(VQ_FRONTEND) && __has_include("settings/SettingsFile.h")

#include "sim/SimRelay.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

class HeadlessSettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        stopRelaySim(sim);
    }
    QString startSim(const QStringList& args = {}) {
        return startRelaySim(sim, args);
    }
    struct Run {
        int code = -1;
        QString out, err;
    };
    Run frontend(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the command must not need a display of its own
        env.remove(QStringLiteral("DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VQ_FRONTEND), QStringList{QStringLiteral("--data-dir"), dir.path()} + args);
        Run r;
        if (!p.waitForFinished(100000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    QByteArrayList linesOf(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        QByteArrayList lines = f.readAll().split('\n');
        // Line 3 holds the time of saving.
        if (lines.size() > 3)
            lines[3].clear();
        return lines;
    }

    QTemporaryDir dir;
    QProcess sim;
};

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
    EXPECT_EQ(write.out, QStringLiteral("Setting: Transmitting settings complete\n"
                                        "Logic: Transmitting relays complete\n"
                                        "Starter logic: Transmitting starter complete\n"
                                        "Communication: Transmitting internal communication 02 complete\n"
                                        "Drive description: Transmitting user detail complete\n"
                                        "External modules: Transmitting external modules 02 complete\n"
                                        "External Comms: Transmitting external communication 02 complete\n"));

    const Run again = frontend({QStringLiteral("--port"), device, QStringLiteral("--save-settings"), second});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(linesOf(second), linesOf(first));
}

TEST_F(HeadlessSettingsTest, ExitCodesAndReasons) {
    const QString device = startSim({QStringLiteral("--no-pace")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    const QString damaged = dir.filePath(QStringLiteral("damaged.set"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a settings file\r\n");
    }
    const QString missingPort = dir.filePath(QStringLiteral("no-such-port"));
    struct Case {
        const char* what;
        QStringList args;
        int code;
        QString errorStart;
    };
    const Case cases[] = {
        {"no port", {QStringLiteral("--save-settings"), dir.filePath(QStringLiteral("x.set"))}, 2,
         QStringLiteral("--save-settings and --write-settings need --port PORT.")},
        {"port that cannot be opened",
         {QStringLiteral("--port"), missingPort, QStringLiteral("--save-settings"), dir.filePath(QStringLiteral("x.set"))},
         2, QString()},
        {"unreadable file",
         {QStringLiteral("--port"), device, QStringLiteral("--write-settings"), dir.filePath(QStringLiteral("none.set"))},
         2, QStringLiteral("Cannot open file \"")},
        {"file with errors", {QStringLiteral("--port"), device, QStringLiteral("--write-settings"), damaged}, 1, QString()},
        {"unknown block",
         {QStringLiteral("--port"), device, QStringLiteral("--write-settings"), damaged, QStringLiteral("--blocks"),
          QStringLiteral("settings,calibration")},
         2, QStringLiteral("Unknown block \"calibration\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Run r = frontend(c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_TRUE(r.err.contains(c.errorStart)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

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

TEST_F(HeadlessSettingsTest, NamedBlocksOnlyAndARelayThatDropsWrites) {
    const QString device = startSim({QStringLiteral("--no-pace"), QStringLiteral("--drop-writes")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    const QString file = dir.filePath(QStringLiteral("relay.set"));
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
    EXPECT_EQ(refused.out, QStringLiteral("Logic: Setting changes prohibited while motor is running !\n"));
}

// The relay answers the settings block, then its port goes away: nothing of
// the half upload may reach the file.
TEST_F(HeadlessSettingsTest, PortLostMidUploadLeavesTheTargetUntouched) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC); // not inherited: the front end must see the close
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    const QString target = dir.filePath(QStringLiteral("pump.set"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents\r\n");
    }

    QProcess fe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    fe.setProcessEnvironment(env);
    fe.start(QStringLiteral(VQ_FRONTEND), {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--port"), device,
                                           QStringLiteral("--save-settings"), target});
    ASSERT_TRUE(fe.waitForStarted(5000));
    sim::SimRelay relay;
    QByteArray input;
    bool answered = false;
    bool nextBurst = false;
    int fd = master;
    for (int round = 0; round < 3000 && fe.state() != QProcess::NotRunning; ++round) {
        if (fd >= 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
                char buf[512];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0)
                    input.append(buf, n);
            }
            for (qsizetype end; (end = input.indexOf('#')) >= 0;) {
                const QByteArray frame = input.left(end + 1).mid(input.indexOf('*'));
                input.remove(0, end + 1);
                if (!answered && frame == "*?S#") {
                    const QByteArray reply = relay.handleFrame(frame);
                    ASSERT_EQ(::write(fd, reply.constData(), size_t(reply.size())), reply.size());
                    answered = true;
                } else if (answered && frame == "*?S#") {
                    nextBurst = true;
                }
            }
            // The next burst comes half a second later, long after the reply
            // was read: now the port goes.
            if (nextBurst) {
                ::close(fd);
                fd = -1;
            }
        }
        fe.waitForFinished(fd >= 0 ? 0 : 50);
    }
    if (fd >= 0)
        ::close(fd);
    ASSERT_EQ(fe.state(), QProcess::NotRunning);
    const QString err = QString::fromLocal8Bit(fe.readAllStandardError());
    EXPECT_EQ(fe.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("The port ") + device +
                             QStringLiteral(" closed before every block arrived; missing: logic, starter, relays, "
                                            "comms, drive, ext-modules\n")))
        << err.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents\r\n"));
}

} // namespace

#endif
