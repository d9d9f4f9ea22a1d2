#include "app/Subsystems.h"

namespace passwords {

void install(TForm1&) {}

} // namespace passwords
