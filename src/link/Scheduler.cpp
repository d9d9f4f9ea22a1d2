/*
 * Decides on each communication tick what goes out to the relay. tmrCommsTimer() serves pending
 * reads, then pending writes, and falls back to idle polling when neither claims the tick. Jobs
 * are flags in the shared LinkState: a read or verified write is repeated while its flag stays
 * set, and the progress bar's position doubles as the patience counter that ends it through
 * failJob(). Timer5Timer() stands apart and sends the connect burst once.
 */
#include "link/Scheduler.h"

#include "controls/Progress.h"
#include "link/Protocol.h"

namespace rlink {

namespace {

// Splits the failure texts of the D jobs: from this revision on they say "external modules 01"
// instead of "external modules".
const QString kRev3e = QStringLiteral("Rev 3e");
const QString kRev5c = QStringLiteral("Rev 5c");

// Read jobs served every tick in independent mode, in this order. The last
// four are served here too so that no read can leave its dialog waiting: the
// read buttons of the communication pages send their request only once.
struct IndependentRead {
    // A pointer to a LinkState member, applied as s.st.*job, so one loop can test and clear any of
    // the flags.
    JobFlag job;
    const char* request;
    // A progress position, not a number of tries. At 10 per send, a job alone on a bar starting at
    // 0 sends ten times for a limit of 100. Jobs pending together move the same bar, so two of
    // them use it up twice as fast.
    int limit;
    const char* failure; // nullptr: the D read's revision-dependent text
};
const IndependentRead kIndependentReads[] = {
    {&LinkState::readSettingsJob, "*?S#", 100, "Reading settings failed"},
    {&LinkState::readLogicJob, "*?W#", 100, "Reading logics failed"},
    {&LinkState::readStarterJob, "*?Q#", 100, "Reading starter failed"},
    {&LinkState::readRelaysJob, "*?O#", 200, "Reading relays failed"},
    {&LinkState::readCommsJob, "*?M#", 200, "Reading communication failed"},
    {&LinkState::readUserJob, "*?U#", 100, "Reading user detail failed"},
    {&LinkState::readExtMod1Job, "*?D#", 100, nullptr},
    {&LinkState::readExtMod2Job, "*?G#", 200, "Reading external modules 02 failed"},
    {&LinkState::readExtComms1Job, "*?j#", 100, "Reading external communication 01 failed"},
    {&LinkState::readExtComms2Job, "*?k#", 200, "Reading external communication 02 failed"},
    {&LinkState::readIntComms1Job, "*??ba#", 100, "Reading internal communication 01 failed"},
    {&LinkState::readIntComms2Job, "*??bb#", 200, "Reading internal communication 02 failed"},
};

// The one-block-after-another read: the first pending job is served.
struct SequentialStage {
    JobFlag job;
    const char* request;
    // A position on one bar shared by the whole chain, so the limits rise down the table. If the
    // logic stage starts at 30 and nothing else moves the bar, it sends at 30, 40 and so on up to
    // 190, 17 times, and fails at 200.
    int limit;
    const char* failure;
};
const SequentialStage kSequentialStages[] = {
    {&LinkState::readSettingsJob, "*?S#", 100, "Reading settings failed"},
    {&LinkState::readLogicJob, "*?W#", 200, "Reading logics failed"},
    {&LinkState::readStarterJob, "*?Q#", 300, "Reading starter failed"},
    {&LinkState::readCommsJob, "*?M#", 500, "Reading communication failed"},
    {&LinkState::readUserJob, "*?U#", 700, "Reading user detail failed"},
    {&LinkState::readExtMod1Job, "*?D#", 800, "Reading external modules 01 failed"},
    {&LinkState::readRelaysJob, "*?O#", 900, "Reading relays failed"},
    {&LinkState::readExtMod2Job, "*?G#", 1000, "Reading external modules 02 failed"},
    {&LinkState::readExtComms1Job, "*?j#", 1100, "Reading external communication 01 failed"},
    {&LinkState::readExtComms2Job, "*?k#", 1200, "Reading external communication 02 failed"},
    {&LinkState::readIntComms1Job, "*??ba#", 1300, "Reading internal communication 01 failed"},
    {&LinkState::readIntComms2Job, "*??bb#", 1400, "Reading internal communication 02 failed"},
};

// Transmit jobs in the order they are tested each tick.
enum class TxKind {
    Verified, // send the stored frame and the read-back, patience step, marks served
    OneShot,  // clear, send the frame and the read-back; not served
    Raw,      // clear, send the frame only; not served
};
struct TransmitJob {
    JobFlag job;
    FrameStore frame; // nullptr: txFrame
    const char* readBack;
    // Stays 0 for one-shot and raw jobs, which do not go through patienceFailed().
    int limit;
    const char* failure; // nullptr: the D write's revision-dependent text
    TxKind kind;
};
// The order is the sending order within one tick, as several jobs can be served in the same pass.
const TransmitJob kTransmitJobs[] = {
    {&LinkState::txRelaysJob, &LinkState::frameRelays, "*?O#", 200, "Transmitting relays failed", TxKind::Verified},
    {&LinkState::txLogicJob, &LinkState::frameLogic, "*?W#", 100, "Transmitting logic failed", TxKind::Verified},
    {&LinkState::txSettingsJob, &LinkState::frameSettings, "*?S#", 100, "Transmitting settings failed",
     TxKind::Verified},
    {&LinkState::txStarterJob, &LinkState::frameStarter, "*?Q#", 100, "Transmitting starter failed",
     TxKind::Verified},
    {&LinkState::txIntComms1Job, &LinkState::frameIntComms1, "*??ba#", 100,
     "Transmitting internal communication 01 failed", TxKind::Verified},
    {&LinkState::txIntComms2Job, &LinkState::frameIntComms2, "*??bb#", 200,
     "Transmitting internal communication 02 failed", TxKind::Verified},
    {&LinkState::txExtComms1Job, &LinkState::frameExtComms1, "*?j#", 100,
     "Transmitting external communication 01 failed", TxKind::Verified},
    {&LinkState::txExtComms2Job, &LinkState::frameExtComms2, "*?k#", 200,
     "Transmitting external communication 02 failed", TxKind::Verified},
    {&LinkState::txCommsJob, &LinkState::frameComms, "*?M#", 200, "Transmitting communication failed",
     TxKind::Verified},
    {&LinkState::txUserJob, &LinkState::frameUser, "*?U#", 200, "Transmitting user detail failed", TxKind::Verified},
    {&LinkState::txStatisticsJob, nullptr, "*?T#", 0, nullptr, TxKind::OneShot},
    {&LinkState::txCalibrationJob, &LinkState::frameCalibration, "*?C#", 0, nullptr, TxKind::OneShot},
    {&LinkState::txExtMod1Job, &LinkState::frameExtMod1, "*?D#", 200, nullptr, TxKind::Verified},
    {&LinkState::txExtMod2Job, &LinkState::frameExtMod2, "*?G#", 200, "Transmitting external modules 02 failed",
     TxKind::Verified},
    {&LinkState::txRawJob, &LinkState::frameRaw, nullptr, 0, nullptr, TxKind::Raw},
};

// A failed write of one of these drops the relay write queued behind it.
const JobFlag kRelaysFollow[] = {&LinkState::txLogicJob,     &LinkState::txSettingsJob,  &LinkState::txStarterJob,
                                 &LinkState::txIntComms1Job, &LinkState::txIntComms2Job, &LinkState::txExtComms1Job,
                                 &LinkState::txExtComms2Job};

// Requests of the page on show, on every idle tick.
struct PagePoll {
    // Compared with the text activePage() returns; a page without an entry gets no request from
    // this table.
    const char* page;
    const char* request;
    bool LinkState::*unlessEditing; // skip while this flag is set
};
const PagePoll kPagePolls[] = {
    {"tsActual", "*?R#", nullptr},
    {"tsIntCommsTab", "*?N#", nullptr},
    {"tsStatistics", "*?T#", &LinkState::statisticsEditing},
    {"tsExtCommsTab", "*?n#", nullptr},
    {"tsRealTimeClock", "*?R#", &LinkState::clockEditing},
};

// The connect burst, in this order; ba and bb only from "Rev 5c".
const char* const kBurst[] = {"*?C#", "*?S#", "*?I#", "*?U#", "*?T#", "*?W#", "*?Q#",
                              "*?O#", "*?M#", "*?D#", "*?G#", "*?j#", "*?k#"};

} // namespace

void Scheduler::tmrCommsTimer() {
    if (!s.connected())
        return;
    bool served = false;
    // While a connect upload is active and no sequential read runs, no read job is served, but
    // writes and idle polls still go out.
    if (s.st.sequentialReadActive)
        served = serveSequentialRead();
    else if (!s.st.connectUploadActive)
        served = serveIndependentReads();
    // The call stands on the left so that it runs even when a read was served; the other way
    // round, || would skip the writes.
    served = serveTransmitJobs() || served;
    if (!served)
        idleWork();
}

bool Scheduler::serveIndependentReads() {
    bool served = false;
    for (const auto& r : kIndependentReads) {
        if (!(s.st.*r.job))
            continue;
        // Set even if the job fails in this pass, so idle polling resumes on a later tick at the
        // earliest.
        served = true;
        if (!patienceFailed(r.job, r.limit, false))
            s.send(r.request);
    }
    return served;
}

bool Scheduler::serveSequentialRead() {
    for (const auto& stage : kSequentialStages) {
        if (!(s.st.*stage.job))
            continue;
        // The full position is compared here, because these limits go up to 1400 and would not fit
        // the single byte patienceFailed() uses.
        if (s.progress->position() >= stage.limit) {
            s.st.*stage.job = false;
            // Ends the chain: later ticks no longer come through this function until the flag is
            // set again.
            s.st.sequentialReadActive = false;
            s.progress->setPosition(s.progress->maximum() - 100);
            s.progress->fail(QString::fromLatin1(stage.failure));
            s.UpdateFailTmr->stop();
        } else {
            s.send(stage.request);
            s.progress->setPosition(s.progress->position() + 10);
        }
        // One stage per tick. The stages below wait until this one's flag is cleared, by its
        // failure here or elsewhere once it is answered.
        break;
    }
    return true; // the chain holds the line even between stages
}

bool Scheduler::serveTransmitJobs() {
    bool served = false;
    for (const auto& t : kTransmitJobs) {
        if (!(s.st.*t.job))
            continue;
        // The skip does not claim the tick, but the block write being waited for does so further
        // down the table. The communication writes do not hold the relay write back.
        if (t.job == &LinkState::txRelaysJob &&
            (s.st.txLogicJob || s.st.txSettingsJob || s.st.txStarterJob))
            continue; // the relay write waits for the block it follows
        const QByteArray& frame = t.frame ? s.st.*t.frame : s.st.txFrame;
        switch (t.kind) {
        case TxKind::Verified:
            served = true;
            // The patience step comes before the sends, so a job that has run out sends nothing
            // more. The write goes ahead of its read-back so that the answer can show the new
            // contents.
            if (!patienceFailed(t.job, t.limit, true)) {
                s.send(frame);
                s.send(t.readBack);
            }
            break;
        case TxKind::OneShot:
            // Cleared before sending, so the frame goes out once whatever comes back. As the tick
            // is not claimed, idle polls may follow in the same tick.
            s.st.*t.job = false;
            s.send(frame);
            s.send(t.readBack);
            break;
        case TxKind::Raw:
            s.st.*t.job = false;
            s.send(frame);
            break;
        }
    }
    return served;
}

// Counts one more try for a job or, at the limit, picks the failure text and ends the job. A true
// result means the caller must not send. Limits passed here must stay within 255, or the one-byte
// position could not reach them.
bool Scheduler::patienceFailed(JobFlag job, int limit, bool transmit) {
    // The position is read as one byte, as the relay tool always has; every
    // limit in use fits.
    const quint8 pos = quint8(s.progress->position());
    // With limit 100 the calls at positions 0 to 90 advance the bar and return false; the call
    // that finds 100 fails the job.
    if (pos < limit) {
        s.progress->setPosition(s.progress->position() + 10);
        return false;
    }
    QString text;
    if (job == &LinkState::readExtMod1Job || job == &LinkState::txExtMod1Job) {
        const QString rev = s.revision();
        if (job == &LinkState::txExtMod1Job) {
            // Holds for revisions below "Rev 3e" and for "Rev 00", which the strict gate turns
            // away.
            text = QStringLiteral("Transmitting external modules failed");
            if (gateStrict(rev, kRev3e))
                text = QStringLiteral("Transmitting external modules 01 failed");
        } else if (gateStrictBelow(rev, kRev3e)) {
            text = QStringLiteral("Reading external modules failed");
        } else if (gateStrict(rev, kRev3e)) {
            text = QStringLiteral("Reading external modules 01 failed");
        } else {
            text = s.progress->text(); // "Rev 00": the text stays
        }
    } else {
        // Read and write flags are different members, so at most one of the two loops finds a
        // text.
        for (const auto& r : kIndependentReads)
            if (r.job == job && r.failure)
                text = QString::fromLatin1(r.failure);
        for (const auto& t : kTransmitJobs)
            if (t.job == job && t.failure)
                text = QString::fromLatin1(t.failure);
    }
    failJob(job, text, transmit);
    return true;
}

// Ends a job and whatever depends on it. A failed read stops after the shared part; a failed write
// also abandons the whole-configuration write.
void Scheduler::failJob(JobFlag job, const QString& text, bool transmit) {
    s.st.*job = false;
    s.progress->fail(text);
    s.UpdateFailTmr->stop();
    // The G read follows the D read, so it is dropped with it instead of running into its own
    // failure.
    if (job == &LinkState::readExtMod1Job)
        s.st.readExtMod2Job = false;
    if (!transmit)
        return;
    s.st.massDownloadActive = false;
    if (job == &LinkState::txExtMod1Job) {
        // The second stage must not go out without the first, and a confirmation noted early for
        // it would be stale at the next write.
        s.st.txExtMod2Job = false;
        s.st.extMod2Confirmed = false;
    }
    if (job == &LinkState::txRelaysJob) {
        s.progress->setPosition(200);
        return;
    }
    // If the logic write fails while a relay write is queued, both flags end up cleared and the
    // bar stands at 200. Jobs missing from the list, such as the user detail write, leave a queued
    // relay write alone.
    for (JobFlag f : kRelaysFollow) {
        if (f == job && s.st.txRelaysJob) {
            s.progress->setPosition(200);
            s.st.txRelaysJob = false;
        }
    }
}

void Scheduler::idleWork() {
    s.send("*?A#");
    s.send("*?a#");
    // The counter climbs from 0 to 11 over eleven idle ticks and the twelfth sends the request, so
    // "*?I#" goes out on one idle tick in twelve.
    if (s.st.identityPollCount < 11) {
        ++s.st.identityPollCount;
    } else {
        s.send("*?I#");
        s.st.identityPollCount = 0;
    }
    if (s.st.simSendJob) {
        if (simulationFrame)
            s.send(simulationFrame());
        // Cleared even when no frame builder is set, so a request made without one does not
        // linger.
        s.st.simSendJob = false;
    }
    const QString page = s.activePage();
    for (const auto& p : kPagePolls) {
        if (page != QLatin1String(p.page))
            continue;
        if (!p.unlessEditing || !(s.st.*p.unlessEditing))
            s.send(p.request);
    }
    // The second test skips an entry whose function is empty, as calling that would throw.
    if (auto it = pageIdleWork.constFind(page); it != pageIdleWork.cend() && *it)
        (*it)();
    // The spectrum shows the last record first, then asks for the next one.
    if (page == QLatin1String("tsSpectrum")) {
        static const char* const kPhase[] = {"*Hr#", "*Hw#", "*Hb#"};
        // Without a phase source the first request is used. A phase of 1 sends "*Hw#", and a value
        // outside 0 to 2 sends nothing.
        const int phase = spectrumPhase ? spectrumPhase() : 0;
        if (phase >= 0 && phase <= 2)
            s.send(kPhase[phase]);
    }
    // The first idle tick after the flag was cleared just arms the recorder; sampling starts with
    // the next one.
    if (!s.st.recorderArmed) {
        s.st.recorderArmed = true;
    } else if (recorderSample) {
        recorderSample();
    }
}

void Scheduler::Timer5Timer() {
    if (s.connected()) {
        // Has to come before the sends, since clearing the transmit buffer afterwards would throw
        // the burst away.
        s.port->clearBuffers();
        for (const char* request : kBurst)
            s.send(request);
        // The strict gate leaves "Rev 00" out, so these two requests need a revision known to be
        // late enough.
        if (gateStrict(s.revision(), kRev5c)) {
            s.send("*??ba#");
            s.send("*??bb#");
        }
    }
    // Stopped even without a connection, so the burst is not retried until the timer is started
    // again.
    s.Timer5->stop();
}

} // namespace rlink
