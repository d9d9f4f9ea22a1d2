// The poll scheduler: every 350 ms it serves the pending read and transmit
// jobs with their patience steps, or polls the live records for the page on
// show; after connecting, Timer5 sends the read-everything burst.
#pragma once

#include "link/Shell.h"

#include <QHash>
#include <functional>

namespace rlink {

class Scheduler {
public:
    explicit Scheduler(Shell& shell) : s(shell) {}

    void tmrCommsTimer();
    void Timer5Timer();

    // Extra idle work per page, added by the subsystems that own the page
    // (panels on the Actual page, the PC clock, the test indicators...).
    QHash<QString, std::function<void()>> pageIdleWork;
    // Builds the simulation frame when simSendJob is set.
    std::function<QByteArray()> simulationFrame;
    // Selected phase of the spectrum page: 0 red, 1 white, 2 blue.
    std::function<int()> spectrumPhase;
    // One recorder sample, on every idle tick after the first.
    std::function<void()> recorderSample;

private:
    bool serveIndependentReads();
    bool serveSequentialRead();
    bool serveTransmitJobs();
    void idleWork();
    // Patience step of independent reads and transmit jobs. Returns true when
    // the job failed (nothing is sent then).
    bool patienceFailed(JobFlag job, int limit, bool transmit);
    void failJob(JobFlag job, const QString& text, bool transmit);

    Shell& s;
};

} // namespace rlink
