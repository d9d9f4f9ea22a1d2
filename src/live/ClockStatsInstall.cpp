#include "link/Shell.h"
#include "live/Install.h"
#include "live/Clock.h"
#include "live/Recorder.h"
#include "live/Resets.h"
#include "live/Statistics.h"

namespace live {

void installClockStatistics(Shell& sh) {
    // Each lives as long as the main window (its parent); tests find them with findChild.
    new RealTimeClock(sh);
    new Statistics(sh);
    new Resets(sh);
    new Recorder(sh);
}

} // namespace live
