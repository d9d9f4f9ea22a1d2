// What a front end started as a process printed, with the line ends as this
// program writes them in its messages: console output has the platform's
// (CR LF on Windows).
#pragma once

#include <QByteArray>
#include <QString>

inline QString consoleText(const QByteArray& bytes) {
    QString text = QString::fromLocal8Bit(bytes);
#ifdef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

#ifdef VQ_FRONTEND
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// Runs the front end as a process without a display (it chooses the
// offscreen platform itself) and returns its exit code, -1 when it did not
// finish in time or crashed; its output goes to out and err.
inline int runFrontend(const QStringList& args, QString* out, QString* err, int timeoutMs = 90000) {
    QProcess fe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    fe.setProcessEnvironment(env);
    fe.start(QStringLiteral(VQ_FRONTEND), args);
    if (!fe.waitForFinished(timeoutMs)) {
        fe.kill();
        fe.waitForFinished(3000);
        return -1;
    }
    *err = consoleText(fe.readAllStandardError());
    *out = consoleText(fe.readAllStandardOutput());
    return fe.exitStatus() == QProcess::NormalExit ? fe.exitCode() : -1;
}
#endif
