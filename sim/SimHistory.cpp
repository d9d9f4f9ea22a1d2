// A full event log and fault history for the simulated relay, so that a
// download of all 1400 events and 35 faults shows every kind of record.
#include "sim/SimModel.h"

#include <iterator>

namespace sim {

namespace {

// Event status codes the relay logs.
enum Code {
    kRunning = 1, kStop = 2, kAlarm = 3, kTrip = 4, kSettingsAdj = 5, kCalibration = 6, kRtcAdj = 7,
    kStatsAdj = 8, kStart = 9, kPowerUp = 10, kSimRunning = 129, kSimStop = 130, kSimAlarm = 131,
    kSimTrip = 132, kSimStart = 133,
};

// Alarm bytes 1..5 seen before trips: single and combined conditions.
const std::array<int, 5> kAlarmMixes[] = {
    {4, 0, 0, 0, 0},     // overcurrent
    {6, 0, 0, 0, 0},     // earth leakage and overcurrent
    {0, 6, 0, 0, 0},     // over- and undervoltage
    {0x50, 0, 0, 0, 0},  // unbalance and minimum load
    {0, 0, 5, 0, 0},     // vectorial stall and vacuum
    {0, 0, 0, 0x11, 0},  // sensors 1 and 3 high
    {0, 0, 0, 0, 0x81},  // analogue input 1 high, output 2 low
    {0x84, 0x08, 0, 0, 0}, // short circuit, overcurrent, voltage symmetry
};
// Trip bytes 1..5: single trips, several bits, the frozen-contact bit alone
// and with trips.
const std::array<int, 5> kTripMixes[] = {
    {1, 0, 0, 0, 0},    {0, 2, 0, 0, 0},   {0, 0, 4, 0, 0}, {1, 0, 4, 0, 0},
    {0x20, 0, 0, 0, 0}, {0, 0, 0x80, 0, 0}, {0, 0, 0, 4, 0}, {0, 1, 4, 0, 0},
    {4, 0, 0, 0, 0},    {0, 0, 0x08, 0, 0}, {0, 0, 0, 0, 2}, {0x80, 0x40, 0, 0, 0},
};

} // namespace

void MotorModel::fillHistory() {
    m_events.clear();
    m_faults.clear();
    // Oldest first: one event about every seven hours, ending a day ago.
    const int count = 1400;
    const QDateTime end = QDateTime::currentDateTime().addDays(-1);
    QDateTime when = end.addSecs(-qint64(count) * 7 * 3600);
    int hours = 1200;
    int step = 0;
    std::uniform_int_distribution<int> jitter(0, 59);
    auto add = [&](int status, std::array<int, 5> alarms = {}, std::array<int, 5> trips = {}) {
        if (m_events.size() >= count)
            return;
        Event e;
        e.status = status;
        when = when.addSecs(7 * 3600 - 30 * 60 + jitter(m_rng) * 60);
        e.when = when;
        e.alarms = alarms;
        e.trips = trips;
        hours += 5;
        e.runHours = hours;
        e.imax4 = status == kTrip || status == kSimTrip ? 28 + (step % 10) : 22 + (step % 4);
        e.vmin = status == kPowerUp ? 0 : 224 + (step % 7);
        m_events.append(e);
    };
    add(kPowerUp);
    while (m_events.size() < count) {
        ++step;
        add(kStart);
        add(kRunning);
        if (step % 3 == 0)
            add(kAlarm, kAlarmMixes[size_t(step / 3) % std::size(kAlarmMixes)]);
        if (step % 5 == 0) {
            const auto& trips = kTripMixes[size_t(step / 5) % std::size(kTripMixes)];
            add(kTrip, {}, trips);
            Fault f;
            f.source = (step / 5) % 7 == 0 ? 2 : 0;
            f.when = when;
            f.trips = trips;
            f.runHours = hours;
            f.imax4 = 28 + (step % 10);
            f.vmin = 220 + (step % 9);
            f.breaker = 4 + (step % 6);
            m_faults.prepend(f);
        } else {
            add(kStop);
        }
        if (step % 11 == 0)
            add(kSettingsAdj);
        if (step % 17 == 0)
            add(step % 2 ? kRtcAdj : kStatsAdj);
        if (step % 23 == 0) {
            // A test session with simulated injection.
            add(kSimRunning);
            add(kSimStart);
            add(kSimAlarm, kAlarmMixes[size_t(step) % std::size(kAlarmMixes)]);
            const auto& trips = kTripMixes[size_t(step) % std::size(kTripMixes)];
            add(kSimTrip, {}, trips);
            Fault f;
            f.source = step % 2 ? 1 : 3;
            f.when = when;
            f.trips = trips;
            f.runHours = hours;
            f.imax4 = 40;
            f.vmin = 230;
            f.breaker = 3;
            m_faults.prepend(f);
            add(kSimStop);
        }
        if (step % 97 == 0) {
            add(kCalibration);
            add(kPowerUp);
        }
    }
    while (m_faults.size() > 35)
        m_faults.removeLast();
    m_running = true;
    m_tripped = false;
}

} // namespace sim
