#include "app/Subsystems.h"

namespace config {

void installSettings(TForm1&) {}

} // namespace config
