#include "app/Subsystems.h"

namespace live {

void installClockStatistics(TForm1&) {}

} // namespace live
