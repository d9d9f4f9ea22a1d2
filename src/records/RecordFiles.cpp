/*
 * Writes event and fault records to disk so that a target file is replaced only by a fully written
 * one. An event upload runs open(), then writeLine() for each record, then finish(), which
 * flushes, closes and renames the ".part" file. Every write goes through put(), which records the
 * reason for a failure. The fault file takes a shorter path: writeRecordFile() joins its lines in
 * memory and saves them in one call.
 */
#include "records/RecordFiles.h"

#include "records/RecordTables.h"

#include "controls/SaveFile.h"

#include <filesystem>
#include <system_error>

namespace records {

EventFile::~EventFile() { abandon(); }

bool EventFile::open(const QString& target, const QStringList& header) {
    // A file still open from an earlier run is closed first, and its ".part" stays on disk unless
    // the new target has the same name.
    abandon();
    m_target = target;
    m_records = 0;
    m_error.clear();
    m_file = std::make_unique<QFile>(partName());
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = m_file->errorString();
        m_file.reset();
        return false;
    }
    for (const QString& line : header)
        if (!put(fileBytes(line))) {
            discard();
            return false;
        }
    return true;
}

bool EventFile::put(const QByteArray& bytes) {
    if (!m_file)
        return false;
    if (!writeBytes(*m_file, bytes)) {
        m_error = m_file->errorString();
        // A replaced writeBytes can fail without QFile noticing, so a fixed text stands in for the
        // missing reason.
        if (m_error.isEmpty() || m_file->error() == QFileDevice::NoError)
            m_error = QStringLiteral("write failed");
        return false;
    }
    return true;
}

bool EventFile::rewriteHeader(const QStringList& header) {
    // Emptying the file would also drop record lines, so this is refused once one is written.
    if (!m_file || m_records != 0)
        return false;
    if (!m_file->seek(0) || !m_file->resize(0)) {
        m_error = m_file->errorString();
        return false;
    }
    for (const QString& line : header)
        if (!put(fileBytes(line)))
            return false;
    return true;
}

bool EventFile::writeLine(const QString& line) {
    if (!put(fileBytes(line)))
        return false;
    ++m_records;
    return true;
}

bool EventFile::finish() {
    if (!m_file)
        return false;
    // On disk before it takes the target's name: a rename of a file the
    // system still holds in its cache can leave an empty target after a crash.
    QString why = ctl::flushToDisk(*m_file);
    m_file->close();
    if (why.isEmpty() && m_file->error() != QFileDevice::NoError)
        why = m_file->errorString();
    const bool closedWell = why.isEmpty();
    if (!closedWell)
        m_error = why;
    m_file.reset();
    if (!closedWell)
        return false;
    // Replaces the target in one step where the system allows it.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(partName().toStdU16String()),
                            std::filesystem::path(m_target.toStdU16String()), ec);
    // After a failed rename the records are still in the ".part" file.
    if (ec) {
        m_error = QString::fromStdString(ec.message());
        return false;
    }
    return true;
}

void EventFile::abandon() {
    if (m_file)
        m_file->close();
    m_file.reset();
}

void EventFile::discard() {
    abandon();
    // Without a target, partName() would be a bare ".part" in the working directory.
    if (!m_target.isEmpty())
        QFile::remove(partName());
}

bool writeRecordFile(const QString& path, const QStringList& lines, QString* error) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += fileBytes(line);
    const QString why = ctl::saveFile(path, bytes);
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty();
}

QString withXls(const QString& name) {
    if (name.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".xls");
}

QString safeFileName(const QString& text) {
    QString out = text.trimmed();
    // "A/B:1" becomes "A_B_1"; an empty text stays empty.
    for (QChar& c : out)
        if (c < u' ' || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'_';
    return out;
}

} // namespace records
