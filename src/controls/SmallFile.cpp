/*
 * Loads a whole file into a SmallFile and cuts it into lines, saves bytes through saveFileWith,
 * and words the reasons for failures. Callers look at the state before the bytes, which stay empty
 * unless the read succeeded. SaveFile.cpp in turn uses the reason helpers here.
 */
#include "controls/SmallFile.h"

#include "controls/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ctl {

QList<QByteArray> SmallFile::rawLines() const {
    QList<QByteArray> out = bytes.split('\n');
    // "a\r\nb\n" splits into "a\r", "b" and "", and the last goes. Empty bytes split into one
    // empty element, so they give no lines.
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    for (QByteArray& l : out)
        if (l.endsWith('\r')) l.chop(1);
    return out;
}

QStringList SmallFile::lines() const {
    QStringList out;
    const QList<QByteArray> raw = rawLines();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray l = raw[i];
        if (i == 0 && l.startsWith("\xEF\xBB\xBF")) l.remove(0, 3);
        out.append(QString::fromUtf8(l));
    }
    return out;
}

SmallFile readSmallFile(const QString& path, qint64 limit) {
    SmallFile f;
    const QFileInfo info(path);
    // exists() follows links, so a dangling link is let past here and ends as Unreadable, not
    // Missing.
    if (!info.exists() && !info.isSymLink()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) { // the system's own words for "not there"
            f.error = reasonOf(file);
            return f;
        }
    }
    // From here each early return leaves Unreadable; only the end sets Read.
    f.state = SmallFile::State::Unreadable;
    if (info.isDir()) {
        f.error = QStringLiteral("It is a folder, not a file");
        return f;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        f.error = reasonOf(file);
        return f;
    }
    // One byte more than the limit tells an oversized file from one just at
    // it, also where the size is not known beforehand (a pipe, a device).
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        f.error = reasonOf(file);
        return f;
    }
    // With a limit of 65536, up to 65537 bytes are read: 65536 pass, 65537 are refused.
    if (bytes.size() > limit) {
        f.error = QStringLiteral("It is larger than %1 KiB").arg(limit / 1024);
        return f;
    }
    f.bytes = bytes;
    f.state = SmallFile::State::Read;
    return f;
}

QString writeFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly,
                            const std::function<void(QFileDevice&)>& opened) {
    return saveFileWith(
        path,
        [&](QFileDevice& f) {
            // The hook returns nothing, so it cannot stop the save.
            if (opened)
                opened(f);
            return writeAll(f, bytes);
        },
        SaveOptions{ownerOnly});
}

QString reasonText(QString reason) {
    reason = reason.trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

QString reasonOf(const QFileDevice& file) { return reasonText(file.errorString()); }

QString quotedPath(const QString& path) {
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

} // namespace ctl
