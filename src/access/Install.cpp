#include "access/AccessControl.h"
#include "access/Install.h"
#include "link/Shell.h"

namespace passwords {

void install(Shell& sh) {
    // Parented to the main window; tests find it with findChild<AccessControl*>().
    new AccessControl(sh);
}

} // namespace passwords
