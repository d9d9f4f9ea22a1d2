// First start of an installed front end: the per-user application folder gets
// the installed default files it needs (the audit details) so the first start
// shows no file error.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

// Folders that may hold the installed defaults, most specific first: the
// package's data folder beside the executable's, then the system data folders.
QStringList defaultFileFolders(const QString& exeDir);
// Copies `name` from the first of `folders` holding it into `dataDir` when
// `dataDir` lacks it. The copy is the user's to change. True when copied.
bool copyDefaultFile(const QString& dataDir, const QString& name, const QStringList& folders);

} // namespace app
