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
