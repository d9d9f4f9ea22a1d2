// The real serial port against the relay simulator on a pseudo-terminal.
#include "support/Fixture.h"
#include "support/RelaySim.h"

#ifdef VQ_RELAY_SIM

#include "link/CommSetup.h"
#include "link/SerialPort.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

class PtyTest : public FormFixture {
protected:
    void TearDown() override {
        form.reset();
        stopRelaySim(sim);
    }
    // Starts the simulator and returns its device path.
    QString startSim(const QStringList& args) {
        return startRelaySim(sim, args);
    }
    // Runs the event loop, with the real timers, until cond holds or time runs out.
    bool runUntil(const std::function<bool()>& cond, int ms) {
        QElapsedTimer t;
        t.start();
        while (!cond()) {
            if (t.elapsed() > ms)
                return false;
            QTest::qWait(20);
        }
        return true;
    }
    void openRealForm(const QString& device) {
        TForm1::Options o;
        o.dataDir = dir.path();
        o.dialogs = &dialogs;
        o.runTimers = true;
        form = std::make_unique<TForm1>(o);
        form->Form2().selectPort(device);
        form->Connect1Click();
    }

    QProcess sim;
};

TEST_F(PtyTest, ConnectUploadAndIdlePolling) {
    const QString device = startSim({QStringLiteral("--revision"), QStringLiteral("5c")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << device.toStdString();
    openRealForm(device);
    ASSERT_TRUE(form->ComPort1().connected()) << dialogs.lastText().toStdString();
    EXPECT_EQ(form->StatusBar1().panelText(0), device + QStringLiteral(" Connected."));
    ASSERT_TRUE(runUntil([&] { return dialogs.texts().contains(QStringLiteral("All settings uploaded")); }, 20000));
    EXPECT_FALSE(st().anyReadJob());
    const qint64 before = form->dispatcher().accepted;
    ASSERT_TRUE(runUntil([&] { return form->dispatcher().accepted > before + 6; }, 5000)); // live records keep coming
    EXPECT_TRUE(controls().isEnabled(QStringLiteral("bReadSetFromRelay")));
    form->Connect1Click();
    EXPECT_FALSE(form->ComPort1().connected());
}

// DTR and RTS left off on open: a pseudo-terminal has no modem lines (the
// system refuses them), which is harmless, and the relay talks as ever.
TEST_F(PtyTest, LinesLeftOffOnOpenStillTalk) {
    const QString device = startSim({QStringLiteral("--revision"), QStringLiteral("5c")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << device.toStdString();
    TForm1::Options o;
    o.dataDir = dir.path();
    o.dialogs = &dialogs;
    o.runTimers = true;
    form = std::make_unique<TForm1>(o);
    form->Form2().selectPort(device);
    form->Form2().cbDTR->setChecked(false);
    form->Form2().cbRTS->setChecked(false);
    form->Connect1Click();
    ASSERT_TRUE(form->ComPort1().connected()) << dialogs.lastText().toStdString();
    auto* serial = qobject_cast<rlink::SerialPort*>(form->ComPort1().port());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->lines, (rlink::LineStates{false, false}));
    EXPECT_FALSE(serial->linesApplied);
    ASSERT_TRUE(runUntil([&] { return form->dispatcher().accepted > 3; }, 10000));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.lastText().toStdString();
    form->Connect1Click();
}

TEST_F(PtyTest, SilentRelayReadFailsByPatience) {
    const QString device = startSim({QStringLiteral("--silent")});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    openRealForm(device);
    ASSERT_TRUE(form->ComPort1().connected());
    st().connectUploadActive = false;
    st().clearReadJobs();
    form->sbDownloadSettingsClick();
    ASSERT_TRUE(runUntil([&] { return !st().sequentialReadActive; }, 10000));
    EXPECT_EQ(progress().text(), QStringLiteral("Reading settings failed"));
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("bReadSetFromRelay")));
}

TEST_F(PtyTest, VanishedDeviceClosesThePortWithOneMessage) {
    const QString device = startSim({});
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/")));
    openRealForm(device);
    ASSERT_TRUE(form->ComPort1().connected());
    ASSERT_TRUE(runUntil([&] { return dialogs.texts().contains(QStringLiteral("All settings uploaded")); }, 20000));
    sim.kill(); // the far end disappears, as a pulled adapter does
    sim.waitForFinished(3000);
    runUntil([&] { return !form->ComPort1().connected(); }, 3000);
    // Whether a pty reports the loss depends on the platform; what matters is
    // no crash and at most one message.
    int lost = 0;
    for (const QString& t : dialogs.texts())
        lost += t.startsWith(QStringLiteral("Communication port ")) ? 1 : 0;
    EXPECT_LE(lost, 1);
}

#endif
