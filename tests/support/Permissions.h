// Whether taking the write permission off a folder stops this process from
// writing into it: not for root, and not on Windows, where a folder's
// read-only attribute does not stop writes.
#pragma once

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vqtest {

inline bool permissionsStopWrites() {
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() != 0;
#endif
}

} // namespace vqtest
