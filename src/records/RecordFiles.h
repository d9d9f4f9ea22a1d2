// The two record files on disk. The event file grows while records arrive:
// it is written into name + ".part", each line flushed so a pulled cable or a
// crash keeps what came, and renamed over the chosen name once the upload ends
// with whole lines. The fault file is written whole through a temporary file.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace records {

class EventFile {
public:
    ~EventFile();

    // Creates target + ".part" (replacing an old one) and writes the header.
    bool open(const QString& target, const QStringList& header);
    // Writes the header anew while no record line follows it yet.
    bool rewriteHeader(const QStringList& header);
    // Appends one record line and flushes it.
    bool writeLine(const QString& line);
    // Closes the file and renames it over the target.
    bool finish();
    // Closes the file and leaves it beside the target (after a write error).
    void abandon();
    // Removes the file (the upload never started).
    void discard();

    bool isOpen() const { return m_file != nullptr; }
    QString target() const { return m_target; }
    QString partName() const { return m_target + QStringLiteral(".part"); }
    // Record lines written since open().
    int records() const { return m_records; }
    // The system's reason for the last failure.
    QString errorString() const { return m_error; }

    // How bytes reach the file; tests replace it to fail a write.
    std::function<bool(QFile&, const QByteArray&)> writeBytes = [](QFile& f, const QByteArray& b) {
        return f.write(b) == b.size() && f.flush();
    };

private:
    bool put(const QByteArray& bytes);

    std::unique_ptr<QFile> m_file;
    QString m_target;
    QString m_error;
    int m_records = 0;
};

// Writes the lines (8-bit, CR LF) through a temporary file renamed over
// `path`; false with the system's reason in `error` when it fails.
bool writeRecordFile(const QString& path, const QStringList& lines, QString* error);

// Adds ".xls" when the name has no extension of that kind.
QString withXls(const QString& name);
// A drive ID as a file name: characters a file system refuses become "_".
QString safeFileName(const QString& text);

} // namespace records
