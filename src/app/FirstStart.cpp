/*
 * Gives an installed program its starting files. defaultFileFolders lists the places to look in
 * order of preference, and copyDefaultFile copies the first hit into the data folder.
 */
#include "app/FirstStart.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifndef VQ_DATA_REL
#define VQ_DATA_REL "../share/vorquel-frontend"
#endif

namespace app {

QStringList defaultFileFolders(const QString& exeDir) {
    QStringList folders{QDir::cleanPath(QDir(exeDir).filePath(QStringLiteral(VQ_DATA_REL)))};
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString f = QDir(d).filePath(QStringLiteral("vorquel-frontend"));
        // With the program in /usr/bin the first entry is cleaned to /usr/share/vorquel-frontend,
        // which the system folders may name again.
        if (!folders.contains(f))
            folders << f;
    }
    return folders;
}

bool copyDefaultFile(const QString& dataDir, const QString& name, const QStringList& folders) {
    const QString target = QDir(dataDir).filePath(name);
    // An existing file is left alone, so the user's changes survive later starts.
    if (QFile::exists(target))
        return false;
    for (const QString& folder : folders) {
        const QString source = QDir(folder).filePath(name);
        if (!QFile::exists(source))
            continue;
        if (!QFile::copy(source, target))
            return false; // the start-up's own file error tells the user
        // An installed file is read-only for the user; the copy must not be.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther);
        return true;
    }
    return false;
}

} // namespace app
