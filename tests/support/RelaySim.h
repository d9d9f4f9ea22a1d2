// The relay simulator as a process of its own on a pseudo-terminal, for the
// tests that run the real serial port or the front end's command line.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef VQ_RELAY_SIM

// Starts vorquel-relay-sim with args and returns the device path it prints
// (empty when it did not start).
inline QString startRelaySim(QProcess& sim, const QStringList& args = {}) {
    sim.start(QStringLiteral(VQ_RELAY_SIM), args);
    if (!sim.waitForStarted(5000))
        return {};
    while (!sim.canReadLine() && sim.waitForReadyRead(5000)) {
    }
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

#endif

// Ends the simulator, politely first.
inline void stopRelaySim(QProcess& sim) {
    if (sim.state() == QProcess::NotRunning)
        return;
    sim.terminate();
    if (!sim.waitForFinished(3000))
        sim.kill();
}
