// The one way the front end saves a file: settings, templates, record files,
// reports, calibration and sequence files, the audit's files and the files of
// its own folder. Everything goes to a temporary file beside the target; every
// write, the flush and the sync to disk are checked before the temporary file
// is renamed over the target. A buffered write that fails only when the buffer
// is flushed (a full disk) is then reported with the system's reason ("No
// space left on device") and the old file stays whole, where a bare
// QSaveFile::commit() can report success and leave the target empty.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>

namespace ctl {

// Writes the file's contents into the open temporary file. Returns an empty
// string or its own reason for giving up (the device's errors are checked
// by the caller).
using SaveWriter = std::function<QString(QFileDevice&)>;

struct SaveOptions {
    // The file (and its temporary file, before any byte is written) can be
    // read and written by its owner only.
    bool ownerOnly = false;
};

// Saves bytes to path; an empty string or the system's reason.
QString saveFile(const QString& path, const QByteArray& bytes, SaveOptions options = {});
// The same with contents written by `write` (a PDF painter, a stream).
QString saveFileWith(const QString& path, const SaveWriter& write, SaveOptions options = {});

// Writes all bytes; an empty string or the system's reason.
QString writeAll(QFileDevice& file, const QByteArray& bytes);

// Flushes a file written in place and asks the system to put it on disk; an
// empty string or the reason.
QString flushToDisk(QFileDevice& file);

// Tests: when set, every save asks it once its temporary file is written;
// a non-empty answer fails the save with that reason, as a full disk would.
extern std::function<QString(const QString& path)> saveFaultForTests;

} // namespace ctl
