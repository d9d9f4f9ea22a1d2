#include "controls/SaveFile.h"

#include "controls/SmallFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ctl {

std::function<QString(const QString& path)> saveFaultForTests;

namespace {

// The system's reason for a failed write or flush. Qt 6.4 reports a failed
// flush as "Unknown error", so the error number the call left is asked first.
QString failure(const QFileDevice& f, int err, const char* fallback) {
    if (err != 0)
        return reasonText(QString::fromLocal8Bit(std::strerror(err)));
    if (f.error() != QFileDevice::NoError && !f.errorString().isEmpty() &&
        f.errorString() != QLatin1String("Unknown error"))
        return reasonOf(f);
    return QString::fromLatin1(fallback);
}

QString deviceReason(const QFileDevice& f, const char* fallback) { return failure(f, 0, fallback); }

QString syncReason(int fd) {
    if (fd < 0)
        return {};
#ifdef Q_OS_WIN
    if (::_commit(fd) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
#else
#ifdef Q_OS_LINUX
    // The data is what must survive; its times can follow later.
    const int synced = ::fdatasync(fd);
#else
    const int synced = ::fsync(fd);
#endif
    if (synced != 0 && errno != EINVAL && errno != EROFS) // not every file can be synced
        return QString::fromLocal8Bit(std::strerror(errno));
#endif
    return {};
}

} // namespace

QString writeAll(QFileDevice& file, const QByteArray& bytes) {
    errno = 0;
    if (file.write(bytes) != bytes.size())
        return failure(file, errno, "Write failed");
    return {};
}

QString flushToDisk(QFileDevice& file) {
    // What is still buffered goes out first: an earlier failed write leaves
    // it there, and this flush then fails again with the system's reason.
    errno = 0;
    const bool flushed = file.flush();
    const int err = errno;
    if (!flushed || file.error() != QFileDevice::NoError)
        return failure(file, flushed ? 0 : err, "Write failed");
    return syncReason(file.handle());
}

QString saveFileWith(const QString& path, const SaveWriter& write, SaveOptions options) {
    constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    bool placeholder = false;
    if (options.ownerOnly) {
        // The temporary file takes the permissions of the file it replaces
        // and is made owner-only when there is none. Make sure there is one,
        // owner-only from its creation, so no other user can open the
        // temporary file before the secret is in it.
        if (QFileInfo::exists(path)) {
            QFile::setPermissions(path, kOwnerOnly);
        } else {
            QFile create(path);
            placeholder = create.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
        }
    }
    QSaveFile f(path);
    // Never write the target in place: a failed save must leave it whole.
    f.setDirectWriteFallback(false);
    QString why;
    if (!f.open(QIODevice::WriteOnly)) {
        why = deviceReason(f, "Cannot create the file");
    } else {
        if (options.ownerOnly && !f.setPermissions(kOwnerOnly))
            why = deviceReason(f, "Cannot set the file's permissions");
        if (why.isEmpty() && write)
            why = write(f);
        if (why.isEmpty())
            why = flushToDisk(f);
        if (why.isEmpty() && saveFaultForTests)
            why = saveFaultForTests(path);
        if (!why.isEmpty())
            f.cancelWriting();
        else if (!f.commit())
            why = deviceReason(f, "Cannot replace the file");
    }
    if (!why.isEmpty() && placeholder)
        QFile::remove(path);
    return why;
}

QString saveFile(const QString& path, const QByteArray& bytes, SaveOptions options) {
    return saveFileWith(
        path,
        [&bytes](QFileDevice& f) { return writeAll(f, bytes); },
        options);
}

} // namespace ctl
