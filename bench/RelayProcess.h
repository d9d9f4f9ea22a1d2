// The simulated relay in a process of its own on a pseudo-terminal, so that
// the benchmark's CPU time is the front end's alone (serial port included) and
// the front end reads the relay through its real serial port.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace benchutil {

class RelayProcess {
  public:
    ~RelayProcess() { stop(); }
    // The device to open, or empty when the relay program is missing or did not start.
    QString start(const QStringList& arguments = {}) {
#if defined(VQ_RELAY_SIM)
        stop();
        m_proc.setProgram(QStringLiteral(VQ_RELAY_SIM));
        m_proc.setArguments(arguments);
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start();
        if (!m_proc.waitForStarted(5000)) return {};
        for (int i = 0; i < 50 && !m_proc.canReadLine(); ++i)
            m_proc.waitForReadyRead(100);
        return QString::fromLocal8Bit(m_proc.readLine()).trimmed();
#else
        Q_UNUSED(arguments);
        return {};
#endif
    }
    void stop() {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(3000)) m_proc.kill();
            m_proc.waitForFinished(1000);
        }
    }
    static bool available() {
#if defined(VQ_RELAY_SIM)
        return true;
#else
        return false;
#endif
    }

  private:
    QProcess m_proc;
};

} // namespace benchutil
