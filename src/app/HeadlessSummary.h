// `--summary FILE`: an event or fault file at a glance, without a window:
// counts per status or cause, first and last date, trips per cause, and for
// a fault file the breaker clearing-time line. Exit 0, or 2 when FILE cannot
// be read or is no record file of this program (the reason on standard error).
#pragma once

#include <QCommandLineOption>
#include <QList>

namespace app {

QList<QCommandLineOption> headlessSummaryOptions();
bool wantsHeadlessSummary(int argc, char** argv);
int runHeadlessSummary(int argc, char** argv);

} // namespace app
