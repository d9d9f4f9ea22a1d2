#include "app/Subsystems.h"

namespace live {

void installActual(TForm1&) {}

} // namespace live
