#include "app/MainWindow.h"
#include "app/Subsystems.h"
#include "config/ExtModules.h"

namespace config {

void installModules(TForm1& form) {
    // Parented to the form; tests find it with findChild<config::ExtModules*>().
    new ExtModules(form);
}

} // namespace config
