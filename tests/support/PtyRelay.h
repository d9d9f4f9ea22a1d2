// A relay on a pseudo-terminal served by the test itself (POSIX only), for
// runs of the front end as a process: every frame it sends goes to the test,
// which answers as it likes, out of turn or not at all.
#pragma once

#include <QtGlobal>

#if defined(VQ_FRONTEND) && defined(Q_OS_UNIX)

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

// The test keeps the device open between runs, as the simulator program
// does; vanish() closes it as a pulled adapter would.
class PtyRelay {
  public:
    PtyRelay() {
        // Not inherited: the front end must see the far end go when it goes.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
        device = QString::fromLocal8Bit(::ptsname(m_master));
        m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~PtyRelay() { vanish(); }
    bool ok() const { return m_master >= 0 && m_slave >= 0; }
    void vanish() {
        for (int* fd : {&m_master, &m_slave})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

    struct Run {
        int code = -1;
        QString out, err;
    };
    // Runs the front end with args against the relay: every frame it sends
    // goes to `answer`, whose bytes go back. `answer` may call vanish().
    Run frontend(const QStringList& args, const std::function<QByteArray(const QByteArray&)>& answer) {
        QProcess fe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        fe.setProcessEnvironment(env);
        fe.start(QStringLiteral(VQ_FRONTEND), args + QStringList{QStringLiteral("--port"), device});
        Run r;
        if (!fe.waitForStarted(5000)) return r;
        QByteArray input;
        QElapsedTimer clock;
        clock.start();
        while (fe.state() != QProcess::NotRunning && clock.elapsed() < 90000) {
            pollfd p{m_master, POLLIN, 0};
            if (m_master >= 0 && ::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
                char buf[1024];
                const ssize_t n = ::read(m_master, buf, sizeof buf);
                if (n > 0) input.append(buf, n);
            }
            for (qsizetype end; m_master >= 0 && (end = input.indexOf('#')) >= 0;) {
                const qsizetype from = input.lastIndexOf('*', end);
                const QByteArray frame = from < 0 ? QByteArray() : input.mid(from, end - from + 1);
                input.remove(0, end + 1);
                const QByteArray reply = answer(frame);
                if (m_master >= 0 && !reply.isEmpty() &&
                    ::write(m_master, reply.constData(), size_t(reply.size())) < 0)
                    break;
            }
            fe.waitForFinished(m_master >= 0 ? 0 : 50);
        }
        if (fe.state() != QProcess::NotRunning) {
            fe.kill();
            fe.waitForFinished(3000);
            return r;
        }
        // What it sent just before it ended, still waiting on the line.
        for (pollfd p{m_master, POLLIN, 0}; m_master >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);) {
            char buf[1024];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0) break;
            input.append(buf, n);
        }
        for (qsizetype end; (end = input.indexOf('#')) >= 0;) {
            const qsizetype from = input.lastIndexOf('*', end);
            if (from >= 0) answer(input.mid(from, end - from + 1));
            input.remove(0, end + 1);
        }
        r.code = fe.exitStatus() == QProcess::NormalExit ? fe.exitCode() : -1;
        r.out = QString::fromLocal8Bit(fe.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(fe.readAllStandardError());
        return r;
    }

    QString device;

  private:
    int m_master = -1;
    int m_slave = -1;
};

#endif
