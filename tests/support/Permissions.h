// Permission checks in tests that only mean something on POSIX systems.
//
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

// Whether files carry POSIX permission bits (group and others): not on
// Windows, where a file's access follows its folder's access list.
inline bool posixModes() {
#ifdef Q_OS_WIN
    return false;
#else
    return true;
#endif
}

} // namespace vqtest
