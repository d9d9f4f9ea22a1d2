// Installs the settings-file commands (save, open, print, older import) into
// the main window's shared context.
#pragma once

#include <functional>

struct Shell;
namespace ctl {
class Controls;
}

namespace settingsfile {
// downloadedCaptionsMatch tells whether the group captions say the screen
// holds what the relay has.
void install(Shell& sh, std::function<bool(const ctl::Controls&)> downloadedCaptionsMatch);
} // namespace settingsfile
namespace settings {
// "Import Older Settings"; downloadedCaptionsMatch tells whether the group
// captions say the screen holds what the relay has.
void installOlderImport(Shell& sh, std::function<bool(const ctl::Controls&)> downloadedCaptionsMatch);
} // namespace settings
