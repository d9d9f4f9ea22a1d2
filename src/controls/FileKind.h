// Inputs that only look like files: opening a named pipe waits for a writer
// that may never come, and a device can deliver without end. The files the
// front end reads are always regular ones, so anything else is refused
// before it is opened.
#pragma once

#include "controls/SmallFile.h"

#include <QString>

namespace ctl {

// Why `path` is not read: it exists and is neither a regular file nor a
// folder (folders have messages of their own). Empty otherwise, also when it
// does not exist.
QString notRegularFileReason(const QString& path);

// readSmallFile, with such a path Unreadable for that reason instead of opened.
SmallFile readRegularSmallFile(const QString& path, qint64 limit = kSmallFileLimit);

} // namespace ctl
