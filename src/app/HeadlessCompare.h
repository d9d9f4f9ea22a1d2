// Comparing configurations without a window: `--diff A.set B.set` and
// `--diff A.set --port PORT` print one tab-separated line per differing
// setting (section, setting, A, B) and a last line with the counts; with
// `--format csv` the same as CSV. Exit 0 when they match, 1 when they differ,
// 2 when a side cannot be read or a file has problems (listed on standard
// error).
#pragma once

#include <QCommandLineOption>
#include <QList>

namespace app {

QList<QCommandLineOption> headlessCompareOptions();
bool wantsHeadlessCompare(int argc, char** argv);
int runHeadlessCompare(int argc, char** argv);

} // namespace app
