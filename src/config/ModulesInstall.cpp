#include "app/Subsystems.h"

namespace config {

void installModules(TForm1&) {}

} // namespace config
