#include "app/Subsystems.h"

namespace config {

void installComms(TForm1&) {}

} // namespace config
