/*
 * Refuses paths that exist but are neither file nor folder, and passes the others on to
 * readSmallFile().
 */
#include "controls/FileKind.h"

#include <QFileInfo>

namespace ctl {

QString notRegularFileReason(const QString& path) {
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link is judged by its target.
    if (!info.exists() || info.isDir() || info.isFile()) return {};
    return QStringLiteral("It is not a regular file (a pipe, a socket or a device)");
}

SmallFile readRegularSmallFile(const QString& path, qint64 limit) {
    if (QString why = notRegularFileReason(path); !why.isEmpty()) {
        SmallFile f;
        f.state = SmallFile::State::Unreadable;
        f.error = std::move(why);
        return f;
    }
    return readSmallFile(path, limit);
}

} // namespace ctl
