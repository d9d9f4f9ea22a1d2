#include "app/MainWindow.h"
#include "app/Subsystems.h"
#include "live/Clock.h"
#include "live/Recorder.h"
#include "live/Resets.h"
#include "live/Statistics.h"

namespace live {

void installClockStatistics(TForm1& form) {
    // Each lives as long as the main window (its parent); tests find them with findChild.
    new RealTimeClock(form);
    new Statistics(form);
    new Resets(form);
    new Recorder(form);
}

} // namespace live
