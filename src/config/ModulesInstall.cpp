#include "config/Install.h"
#include "link/Shell.h"
#include "config/ExtModules.h"

namespace config {

void installModules(Shell& sh) {
    // Parented to the main window; tests find it with findChild<config::ExtModules*>().
    new ExtModules(sh);
}

} // namespace config
