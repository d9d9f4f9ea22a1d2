// The small files the front end keeps in its folder ("VQ.dat", "access.conf",
// "AUDIT_SET.dat", "AuditDetails.dat"): read whole with a size limit, so a
// stray huge file cannot stall the start or fill the memory, and written
// through a temporary file so a failed write leaves the old file as it was.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>

namespace ctl {

// None of these files is anywhere near this size.
inline constexpr qint64 kSmallFileLimit = 64 * 1024;

struct SmallFile {
    enum class State { Missing, Read, Unreadable };
    State state = State::Missing;
    QByteArray bytes;
    // Why the file could not be read or is missing (the system's reason).
    QString error;

    bool read() const { return state == State::Read; }
    bool missing() const { return state == State::Missing; }
    // The lines as written: split at "\n", a trailing "\r" dropped, no
    // empty element after a final line break.
    QList<QByteArray> rawLines() const;
    // The same, as UTF-8 text (a byte order mark skipped).
    QStringList lines() const;
};

// Reads the whole file when it is at most `limit` bytes; a bigger one, a
// folder or a file that cannot be opened is Unreadable with the reason.
SmallFile readSmallFile(const QString& path, qint64 limit = kSmallFileLimit);

// Writes bytes to path through the save helper (SaveFile.h): a temporary
// file in the same folder, checked and synced, renamed over it, so readers
// see the old file or the new one, never a part.
// ownerOnly: the file (and its temporary file, before any byte is written)
// can be read and written by its owner only. `opened` is called once the
// temporary file is open and before anything is written to it. Returns an
// empty string or the system's reason.
QString writeFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly,
                            const std::function<void(QFileDevice&)>& opened = {});

// The system's reason as a clause for our own sentences: without the full
// stop some systems end it with ("Path not found." on Windows), so
// "Cannot open file \"x\". %2." never ends in two.
QString reasonText(QString reason);
QString reasonOf(const QFileDevice& file);

// "\"<path>\"" in the platform's notation, for messages.
QString quotedPath(const QString& path);

} // namespace ctl
