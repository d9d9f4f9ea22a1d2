// The settings commands that run without a window: --save-settings and
// --write-settings against a relay on --port.
#pragma once

namespace app {

// Whether the command line asks for one of them.
bool wantsHeadlessSettings(int argc, char** argv);
// Runs it and returns the exit code: 0 done, 1 problems found (a block not
// answered, a write not confirmed, file errors), 2 could not run.
int runHeadlessSettings(int argc, char** argv);

} // namespace app
