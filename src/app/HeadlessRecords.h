// Record collection without a window: `--port PORT --save-events OUT.xls
// [--events N]` and `--port PORT --save-faults OUT.xls` download through the
// page handlers, write the files the pages write and exit (0 done, 1 stalled or
// interrupted, 2 port or file unusable).
#pragma once

#include <QCommandLineOption>
#include <QList>

namespace app {

// The options, so that --help lists them.
QList<QCommandLineOption> headlessRecordOptions();
// Whether the command line asks for a headless collection.
bool wantsHeadlessRecords(int argc, char** argv);
// Runs it; creates its own application object.
int runHeadlessRecords(int argc, char** argv);

} // namespace app
