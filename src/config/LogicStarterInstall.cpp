#include "app/Subsystems.h"

namespace config {

void installLogicStarter(TForm1&) {}

} // namespace config
