// Settings files without a window: `--check FILE` lists a file's problems and
// `--print FILE --pdf OUT.pdf` writes its report. Reasons go to standard
// error; exit 0 done, 1 problems found in the file, 2 could not run
// (unreadable file, unwritable output, bad arguments).
#pragma once

#include <QCommandLineOption>
#include <QList>

namespace app {

// The options, so that --help lists them.
QList<QCommandLineOption> headlessSettingsFileOptions();
// Whether the command line asks for --check or --print.
bool wantsHeadlessSettingsFile(int argc, char** argv);
// Runs it; creates its own application object.
int runHeadlessSettingsFile(int argc, char** argv);

} // namespace app
