// Small settings of the front end's own ("frontend.ini": the last port, and
// what else the window remembers). Read with QSettings; written through the
// save helper, so a full disk leaves the old file whole and says why (a
// QSettings write reports nothing of the kind).
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace ctl {

// The value of key ("group/name" or "name"), or an invalid QVariant.
QVariant readIniValue(const QString& path, const QString& key);

// Sets the keys to the given texts, keeping every other key of the file;
// an empty string or the system's reason.
QString writeIniValues(const QString& path, const QList<QPair<QString, QString>>& values);

// The file's text for these keys and values, as QSettings reads it back.
QByteArray iniText(const QList<QPair<QString, QString>>& values);

} // namespace ctl
