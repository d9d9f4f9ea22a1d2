/*
 * Models a motor and the relay that watches it, and turns the result into the fields and records
 * the relay reports. advance() moves the thermal state, load and hour counters on and may trip;
 * publish() then writes the values for one record key as fixed-width numbers into the field store
 * given to attach(), from which settings, calibration and injected values are also read. Events
 * and faults are kept in lists outside that store, events oldest first and faults newest first,
 * and eventRecords() and faultRecords() depend on that order when they number them.
 */
#include "sim/SimModel.h"

#include "link/Protocol.h"
#include "sim/SimRecords.h"

#include <algorithm>
#include <cmath>

namespace sim {

using namespace sim::records;

namespace {

constexpr int kEventSlots = 1400;
constexpr int kFaultSlots = 35;
constexpr double kPi = 3.14159265358979323846;

// Event status codes.
enum EventStatus {
    Running = 1,
    Stop = 2,
    Alarm = 3,
    Trip = 4,
    SettingsAdj = 5,
    Calibration = 6,
    RtcAdj = 7,
    StatsAdj = 8,
    Start = 9,
    PowerUp = 10,
    // The codes for simulated operation are the ordinary ones plus 128: 1 becomes 129 and 2
    // becomes 130.
    SimRunning = 129,
    SimStop = 130
};

// Writes the key and then the fields in layout order. A name missing from values goes out as 0, so
// an empty log slot still yields a record with all its fields.
QByteArray buildFrom(const Record& r, const QHash<QByteArray, long long>& values) {
    QByteArray out = r.key;
    for (const Field& f : r.fields)
        out += rlink::num(values.value(f.name, 0), f.width);
    return out;
}

} // namespace

// The same seed gives the same noise sequence, since the multiplication wraps as unsigned
// arithmetic. The dates of the history still follow the host clock.
MotorModel::MotorModel(quint32 seed) : m_rng(seed * 7919u + 1u) {
    // A plausible history: the relay was powered up some weeks ago and the motor
    // has been started and stopped since, with one alarm and one trip.
    const QDateTime now = QDateTime::currentDateTime();
    struct Past {
        int daysAgo;
        int minutesAgo;
        int status;
        int alarm1;
        int trip1;
    };
    // The rows must run from oldest to newest, as eventRecords() counts ages from the end of the
    // list. A negative minutesAgo lies later in the day: -5 is five minutes after the row with 0.
    const Past past[] = {
        {40, 0, PowerUp, 0, 0}, {40, -5, Start, 0, 0},    {40, -6, Running, 0, 0},
        {33, 0, Stop, 0, 0},    {33, -30, Start, 0, 0},   {33, -31, Running, 0, 0},
        {21, 0, Alarm, 4, 0},   {21, -2, Trip, 0, 1},     {21, -40, SettingsAdj, 0, 0},
        {21, -45, Start, 0, 0}, {21, -46, Running, 0, 0}, {9, 0, Stop, 0, 0},
        {9, -20, RtcAdj, 0, 0}, {9, -25, Start, 0, 0},    {9, -26, Running, 0, 0},
    };
    int hours = 2100;
    for (const Past& p : past) {
        Event e;
        e.status = p.status;
        e.when = now.addDays(-p.daysAgo).addSecs(-60LL * 60 * 3 - 60LL * p.minutesAgo);
        e.alarms[0] = p.alarm1;
        e.trips[0] = p.trip1;
        // Increased before it is stored, so the first event has 2107 hours and the trip in the
        // eighth row 2156, the same as the fault record below.
        e.runHours = hours += 7;
        // Currents are logged in steps of four percent, so 30 stands for 120 percent.
        e.imax4 = p.status == Trip ? 30 : 23;
        e.vmin = p.status == PowerUp ? 0 : 226;
        m_events.append(e);
    }
    Fault f;
    f.when = now.addDays(-21).addSecs(-60LL * 60 * 3 + 120);
    f.trips[0] = 1; // overcurrent
    f.runHours = 2156;
    f.imax4 = 30;
    f.vmin = 224;
    f.breaker = 6;
    m_faults.append(f);
    // The older fault is appended after the newer one because this list is kept newest first.
    Fault g = f;
    g.when = now.addDays(-52);
    g.trips = {0, 2, 0, 0, 0}; // undervoltage
    g.imax4 = 22;
    g.vmin = 180;
    g.runHours = 2050;
    m_faults.append(g);
}

void MotorModel::attach(QHash<QByteArray, QByteArray>* store) {
    m_store = store;
}

// A missing field, text that is no number and a missing store all read as 0, so callers cannot
// tell them from a stored zero and guard where that matters.
int MotorModel::number(const QByteArray& name) const {
    bool ok = false;
    const int v = m_store ? m_store->value(name).toInt(&ok) : 0;
    return ok ? v : 0;
}

void MotorModel::setNumber(const QByteArray& name, long long value, int width) {
    if (m_store) m_store->insert(name, rlink::num(value, width));
}

// Only the offset from the host clock is kept, so the relay's clock goes on running after it has
// been set.
QDateTime MotorModel::relayTime() const {
    return QDateTime::currentDateTime().addMSecs(m_clockOffsetMs);
}

double MotorModel::noise(double span) {
    std::uniform_real_distribution<double> d(-span, span);
    return d(m_rng);
}

// While the motor runs, each call draws new noise. Callers therefore take one copy and derive
// maximum, minimum and mean from it, or the figures would not agree. Injected values take
// precedence over the motor's state.
std::array<double, 3> MotorModel::currents() {
    if (m_simulation) return {double(number("Z.ir")), double(number("Z.iw")), double(number("Z.ib"))};
    if (!m_running) return {0, 0, 0};
    return calibrated({m_load + noise(1.5), m_load - 0.8 + noise(1.5), m_load + 0.6 + noise(1.5)},
                      {"C.ir", "C.iw", "C.ib"});
}

// ---- calibration ------------------------------------------------------------------
// What the relay measures passes through the correction factors written with
// "*C"; simulated values are taken as they are.

double MotorModel::correction(const QByteArray& factor) const {
    const int percent = number(factor);
    // A factor of 0, which is also what a missing field gives, counts as 100 percent; otherwise it
    // would wipe out the measurement. 105 gives 1.05.
    return percent > 0 ? percent / 100.0 : 1.0;
}

std::array<double, 3> MotorModel::calibrated(std::array<double, 3> values,
                                             const std::array<const char*, 3>& factors) const {
    for (size_t k = 0; k < 3; ++k)
        values[k] *= correction(factors[k]);
    return values;
}

// The sensor offsets written with "*c001" shift the temperatures reported:
// each channel by the offset of the sensor kind it is set to (degrees for the
// platinum sensors, ohms, reported in tens, for the thermistors). Fault codes
// (above 250) stay.
void MotorModel::applySensorOffsets() {
    // The order matches the two-bit sensor kind in D.rtdTypes, and the names are part of the field
    // names built below.
    static const char* const kinds[4] = {"pt100", "pt1000", "ptc", "ntc"};
    const int types = number("D.rtdTypes");
    for (int n = 1; n <= 4; ++n) {
        const QByteArray field = "A.rtd" + QByteArray::number(n);
        const int raw = number(field);
        if (raw > 250) continue;
        // Two bits per channel, channel 1 lowest: a value of 9 (binary 1001) makes channel 1 kind
        // 1 (pt1000) and channel 2 kind 2 (ptc).
        const int kind = (types >> (2 * (n - 1))) & 3;
        // Offsets are stored with 100 added so that they stay positive: 103 means +3 and 95 means
        // -5.
        const int offset = number(QByteArray("c1.") + kinds[kind] + '_' + QByteArray::number(n)) - 100;
        // For a thermistor a stored 125 is 25 ohms, which rounds to a shift of 3.
        const int shift = kind < 2 ? offset : int(std::lround(offset / 10.0));
        // The upper limit of 250 keeps a shifted reading from turning into a fault code.
        setNumber(field, std::clamp(raw + shift, 0, 250), 3);
    }
}

void MotorModel::advance(int ms) {
    // Thermal capacity follows the square of the load with the motor's thermal
    // time constant (the curve class times 35.5 s); a stopped motor cools slowly.
    const auto i = currents();
    const double imax = std::max({i[0], i[1], i[2]});
    // The lower limit keeps the time constant above zero even when the curve field is missing and
    // reads as 0.
    const double curve = std::max(3, number("S.curve"));
    // Curve 10 gives about 355 s while running or simulating and about 1420 s while cooling.
    const double tau = (m_running || m_simulation ? 1.0 : 4.0) * curve * 35.499;
    // The capacity the present current would settle at: 110 percent gives 100, 90 percent about
    // 67.
    const double target = 100.0 * (imax / 110.0) * (imax / 110.0);
    // The exponential step cannot overshoot the target, and at constant current two short steps
    // give the same result as one long one.
    m_thermal += (target - m_thermal) * (1.0 - std::exp(-ms / 1000.0 / tau));
    m_thermal = std::clamp(m_thermal, 0.0, 100.0);
    // The threshold lies below 100 because a current of exactly 110 percent only approaches 100
    // and would never reach it. From 99.5 on, the published value also rounds to 100.
    if (m_thermal >= 99.5 && !m_tripped) trip(1); // overcurrent
    // Runs after the thermal check and does nothing once tripped, so one step cannot log two
    // trips.
    checkInstantTrip();

    // The load wanders slowly, by at most 0.02 per 100 ms. Its ceiling of 97 corresponds to a
    // capacity of about 78, so with neutral correction factors the motor does not trip by itself.
    m_load = std::clamp(m_load + noise(0.02 * ms / 100.0), 85.0, 97.0);
    if (m_running) {
        m_hourMs += ms;
        // The remainder carries over, and one long step may complete several hours: 7300000 ms
        // counts two and leaves 100000.
        while (m_hourMs >= 3600000) {
            m_hourMs -= 3600000;
            setNumber("T.motorHours", number("T.motorHours") + 1, 5);
            setNumber("T.availHours", number("T.availHours") + 1, 5);
            setNumber("T.loadHours", number("T.loadHours") + 1, 5);
        }
    }
}

void MotorModel::trip(int tripByte1) {
    // Must be read before m_running is cleared, since without simulation a stopped motor has no
    // current and the fault record would show 0.
    const auto i = currents();
    m_tripped = true;
    m_running = false;
    m_trip1 = tripByte1;
    logEvent(Trip, {}, {tripByte1, 0, 0, 0, 0});
    Fault f;
    f.source = m_simulation ? 1 : 0;
    f.when = relayTime();
    f.trips[0] = tripByte1;
    f.runHours = number("T.motorHours");
    // Stored in steps of four percent with the fraction dropped: 230 percent becomes 57.
    f.imax4 = int(std::max({i[0], i[1], i[2]}) / 4);
    f.vmin = 228;
    f.breaker = 5;
    m_faults.prepend(f);
    while (m_faults.size() > kFaultSlots)
        m_faults.removeLast();
    setNumber("T.trips", number("T.trips") + 1, 5);
}

// A reset restarts the motor at once and therefore counts as a start. Without a trip it does
// nothing, so repeated resets leave the counters and the log alone.
void MotorModel::resetTrip() {
    if (!m_tripped) return;
    m_tripped = false;
    m_trip1 = 0;
    m_running = true;
    setNumber("T.starts", number("T.starts") + 1, 5);
    logEvent(Start);
    logEvent(Running);
}

void MotorModel::startSimulation() {
    // Only the change into simulation is logged, not a repeated call. The event is logged before
    // the flag changes, so its current is still the motor's own.
    if (!m_simulation) logEvent(SimRunning);
    m_simulation = true;
}

void MotorModel::stopSimulation() {
    // Logged while the flag is still set, so the event records the injected current.
    if (m_simulation) logEvent(SimStop);
    m_simulation = false;
}

void MotorModel::setThermal(int percent) {
    m_thermal = std::clamp(percent, 0, 100);
}

void MotorModel::setClock(int year, int month, int day, int hour, int minute) {
    const QDateTime set(QDate(2000 + year, month, day), QTime(hour, minute));
    // An impossible date such as 31 February leaves the clock as it was.
    if (set.isValid()) m_clockOffsetMs = QDateTime::currentDateTime().msecsTo(set);
}

// Chooses the log entry from the head of a written record. Clock, statistics and calibration
// writes have their own codes and must be tested first, because the last branch takes all other
// heads as settings changes. U and Z leave no entry.
void MotorModel::noteWrite(const QByteArray& head) {
    if (head == "R")
        logEvent(RtcAdj);
    else if (head == "T")
        logEvent(StatsAdj);
    else if (head == "C" || head.startsWith('c'))
        logEvent(Calibration);
    else if (head != "U" && head != "Z")
        logEvent(SettingsAdj);
}

// Current, hours and time are taken at the moment of the call, so callers must log before or after
// changing state depending on which values the entry should show. When the log is full the oldest
// entry drops out.
void MotorModel::logEvent(int status, std::array<int, 5> alarms, std::array<int, 5> trips) {
    const auto i = currents();
    Event e;
    e.status = status;
    e.when = relayTime();
    e.alarms = alarms;
    e.trips = trips;
    e.runHours = number("T.motorHours");
    e.imax4 = int(std::max({i[0], i[1], i[2]}) / 4);
    e.vmin = int(referenceVolts(number("S.vsel")) - 3);
    m_events.append(e);
    while (m_events.size() > kEventSlots)
        m_events.removeFirst();
}

void MotorModel::publishThermal() {
    setNumber("S.tcap", std::lround(m_thermal), 3);
}

// Refreshes the stored fields of one record key. A key without a branch here leaves the store
// unchanged.
void MotorModel::publish(const QByteArray& key) {
    if (key == "A") {
        const auto i = currents();
        const double imax = std::max({i[0], i[1], i[2]});
        const double imin = std::min({i[0], i[1], i[2]});
        const double avg = (i[0] + i[1] + i[2]) / 3;
        setNumber("A.tcap", std::lround(m_thermal), 3);
        setNumber("A.imax", std::lround(imax), 5);
        setNumber("A.ir", std::lround(i[0]), 5);
        setNumber("A.iw", std::lround(i[1]), 5);
        setNumber("A.ib", std::lround(i[2]), 5);
        // The spread as a percentage of the mean: 102, 99 and 96 give 6 * 100 / 99, rounded to 6.
        // The test on the mean avoids dividing by zero when the motor stands.
        setNumber("A.unbal", avg > 1 ? std::lround((imax - imin) * 100 / avg) : 0, 3);

        std::array<double, 3> v;
        if (m_simulation) {
            v = {double(number("Z.vr")), double(number("Z.vw")), double(number("Z.vb"))};
        } else {
            const double ref = referenceVolts(number("S.vsel"));
            v = calibrated({ref * (1 + noise(0.006)), ref * (0.995 + noise(0.006)), ref * (1.003 + noise(0.006))},
                           {"C.vr", "C.vw", "C.vb"});
        }
        const double vmax = std::max({v[0], v[1], v[2]});
        const double vmin = std::min({v[0], v[1], v[2]});
        setNumber("A.vmax", std::lround(vmax), 5);
        setNumber("A.vr", std::lround(v[0]), 5);
        setNumber("A.vw", std::lround(v[1]), 5);
        setNumber("A.vb", std::lround(v[2]), 5);
        // Lowest voltage as a percentage of the highest: 220 against 230 gives 96.
        setNumber("A.vsym", vmax > 0 ? std::lround(vmin * 100 / vmax) : 0, 3);

        const bool sixty = number("C.freqSel") == 1;
        if (m_simulation) {
            setNumber("A.pf", number("Z.pf"), 3);
            setNumber("A.freq", number("Z.freq"), 3);
            setNumber("A.el", number("Z.el"), 5);
            // The injected fields carry the same names as the measured ones, so only the prefix
            // changes.
            for (const char* n : {"rtd1", "rtd2", "rtd3", "rtd4", "ain1", "ain2", "aout1", "aout2"})
                setNumber(QByteArray("A.") + n, number(QByteArray("Z.") + n), 3);
        } else {
            setNumber("A.pf", m_running ? std::lround(86 + noise(1)) : 0, 3);
            setNumber("A.freq", sixty ? 60 : 50, 3);
            setNumber("A.el", m_running ? std::lround((12 + noise(2)) * correction("C.el")) : 0, 5);
            // RTD 1 and 2 on the windings (degrees C + 30), 3 and 4 not wired.
            setNumber("A.rtd1", std::lround(30 + 25 + m_thermal * 0.4 + noise(0.5)), 3);
            // At a thermal capacity of 50 this is 69.5 before noise, or 39.5 degrees.
            setNumber("A.rtd2", std::lround(30 + 22 + m_thermal * 0.35 + noise(0.5)), 3);
            // 255 lies above the 250 limit, so applySensorOffsets() leaves these channels alone.
            setNumber("A.rtd3", 255, 3);
            setNumber("A.rtd4", 255, 3);
            // Current loops in 0.1 mA.
            setNumber("A.ain1", std::lround(120 + noise(2)), 3);
            setNumber("A.ain2", 40, 3);
            // A 4 to 20 mA loop over currents of 0 to 255 percent: 0 gives 40 (4.0 mA) and 255
            // gives 200 (20.0 mA).
            setNumber("A.aout1", std::lround(4 * 10 + imax * 16 * 10 / 255), 3);
            setNumber("A.aout2", 40, 3);
            // Changes the stored temperatures in place, so it has to follow the fresh values
            // above; a second pass over the same values would shift them twice.
            applySensorOffsets();
        }
        // The insulation is measured while the motor stands; raw 0 reads infinite.
        setNumber("A.insul", 0, 5);
        return;
    }
    if (key == "a") {
        const auto i = currents();
        const double imax = std::max({i[0], i[1], i[2]});
        // Under simulation the injected current decides, from 10 percent up, because m_running
        // describes only the modelled motor.
        const bool inService = m_simulation ? imax >= 10 : m_running;
        int alarm1 = inService ? 1 : 0;
        if (imax > 105) alarm1 |= 4; // overcurrent alarm
        setNumber("a.alarm1", alarm1, 3);
        setNumber("a.alarm2", 1, 3); // voltage present
        setNumber("a.alarm3", 0, 3);
        setNumber("a.trip1", m_tripped ? m_trip1 : 0, 3);
        setNumber("a.trip2", 0, 3);
        setNumber("a.trip3", 0, 3);
        setNumber("a.logicOut", m_simulation ? 64 : 0, 3);
        // Relay 1 (main trip) and relay 2 (in service) follow the motor.
        setNumber("a.out1", (m_tripped ? 8 : 0) | (inService ? 16 : 0), 3);
        const int inputs1 = m_simulation ? number("Z.inputs1") & 0x7F : (m_running ? 0x05 : 0x04);
        setNumber("a.fieldIn1", inputs1, 3);
        setNumber("a.fieldIn2", m_simulation ? number("Z.inputs2") : 0, 3);
        // Cleared first so that no bit survives from an earlier call; the two steps below then set
        // their own bits in starterOut2 and starterOut.
        for (const char* n :
             {"a.starterOut", "a.plc1", "a.plc2", "a.out2", "a.starterOut2", "a.cntA", "a.cntB", "a.rtdAlarm",
              "a.alarmX1", "a.rtdTrip", "a.anaAlarm", "a.alarmX2", "a.anaTrip"})
            setNumber(n, 0, 3);
        if (m_thermal >= number("W.tcWarn"))
            setNumber("a.starterOut2", 128, 3); // thermal capacity above the warning level
        // Has to come after the clearing loop, which would otherwise erase the bit it puts into
        // a.starterOut.
        publishSimulatedStarter();
        return;
    }
    if (key == "R") {
        // One reading serves all six fields, so they agree even when a minute or a day turns over
        // in between.
        const QDateTime t = relayTime();
        setNumber("R.year", t.date().year() % 100, 3);
        setNumber("R.month", t.date().month(), 3);
        setNumber("R.day", t.date().day(), 3);
        setNumber("R.hour", t.time().hour(), 3);
        setNumber("R.minute", t.time().minute(), 3);
        setNumber("R.second", t.time().second(), 3);
        return;
    }
    if (key == "N" || key == "n") {
        const char* module = key == "N" ? "ic" : "ec";
        // The low five bits of the module's first byte select the protocol: 37 gives 5.
        const QList<int> bytes = statusBytes(number(commsByteName(module, 0)) & 31, module);
        for (int k = 0; k < 11; ++k)
            setNumber(key + '.' + QByteArray::number(k + 1), bytes.value(k), 3);
    }
}

// The module status record: eleven bytes whose meaning depends on the protocol.
QList<int> MotorModel::statusBytes(int protocol, const QByteArray& module) {
    // Both modules share this counter and every query raises it, so the message counts grow and
    // the PROFINET selector moves on from one query to the next.
    ++m_statusCounter;
    const int messages = m_statusCounter * 7;
    switch (protocol) {
    case 1: // Profibus-DP: cyclic time and deviations, 1,5 Mbit/s with VPC "Rev B", data exchange
        return {10, 2, 3, 3 | (11 << 4), (2 << 4) | (2 << 6), 0, 0, 0, 0, 0x12, 0x21};
    case 2: // Modbus-RTU
        // The message count is split into high and low byte: at counter 50 it is 350, sent as 1
        // and 94.
        return {5, 12, 1, (messages >> 8) & 255, messages & 255, 0, 0, 2, 1, 0, 0};
    case 3: // CANbus: TX and RX
        return {5, 9, 17, 4, 0, 0, 0, 0, 0, 0, 0};
    case 4: // Modbus/TCP: port running
        return {3, 8, 7, (messages >> 8) & 255, messages & 255, 0, 0, 2, 1, 0, 0};
    case 5: { // PROFINET: the selector byte walks through MAC, IP and the five name parts
        const int part = m_statusCounter % 7;
        // The part number sits in the upper four bits: part 3 gives 52.
        const int s = (part << 4) | 4; // state "Data Exchange"
        QList<int> d(6, 0);
        if (part == 0) {
            d = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
        } else if (part == 1) {
            for (int k = 0; k < 4; ++k)
                d[k] = number(commsByteName(module.constData(), 54 + k));
        } else {
            // The padding makes index 24 exist for short names too. publish() reads the protocol
            // from the store and gets 0 without one, so it comes here only with a store attached.
            const QByteArray name =
                m_store->value(commsNameField(module.constData())).leftJustified(25, '\0'); // part 6 reads one past 24
            // Parts 2 to 5 carry six characters each, from 0, 6, 12 and 18; part 6 starts at 24
            // and carries one.
            const int from = (part - 2) * 6;
            for (int k = 0; k < (part == 6 ? 1 : 6); ++k)
                d[k] = quint8(name[from + k]);
        }
        // The sixth data byte is separated from the first five by two zero bytes.
        return {d[0], d[1], d[2], d[3], d[4], 0, 0, d[5], s, 0x12, 0x21};
    }
    default:
        return QList<int>(11, 0);
    }
}

QList<QByteArray> MotorModel::eventRecords(int count) const {
    // The log is numbered so that 1399 is the newest event; a transfer of N
    // events sends numbers 1400 - N up to 1399, oldest first.
    count = std::clamp(count, 0, kEventSlots);
    const Record& layout = liveRecord("E");
    QList<QByteArray> out;
    for (int number = kEventSlots - count; number < kEventSlots; ++number) {
        // Number 1399 has age 0, the last entry of the list.
        const int age = kEventSlots - 1 - number;
        QHash<QByteArray, long long> v{{"number", number}};
        // When the log is shorter than the transfer, the older numbers go out with zeros: 20
        // requested from 15 events leaves 1380 to 1384 blank.
        if (age < m_events.size()) {
            const Event& e = m_events[m_events.size() - 1 - age];
            v.insert("status", e.status);
            v.insert("year", e.when.date().year() % 100);
            v.insert("month", e.when.date().month());
            v.insert("day", e.when.date().day());
            v.insert("hour", e.when.time().hour());
            v.insert("minute", e.when.time().minute());
            for (int k = 0; k < 5; ++k) {
                v.insert("alarm" + QByteArray::number(k + 1), e.alarms[size_t(k)]);
                v.insert("trip" + QByteArray::number(k + 1), e.trips[size_t(k)]);
            }
            v.insert("runHours", e.runHours);
            v.insert("imax4", e.imax4);
            v.insert("vmin", e.vmin);
        }
        out.append(buildFrom(layout, v));
    }
    return out;
}

QList<QByteArray> MotorModel::faultRecords() const {
    // Slot 35 first, slot 1 (the newest fault) last.
    const Record& layout = liveRecord("F");
    QList<QByteArray> out;
    for (int slot = kFaultSlots; slot >= 1; --slot) {
        QHash<QByteArray, long long> v{{"slot", slot}};
        // Slot 1 is the front of the list. Slots beyond the stored faults keep their number and
        // send zeros for the rest.
        if (slot <= m_faults.size()) {
            const Fault& f = m_faults[slot - 1];
            v.insert("source", f.source);
            v.insert("year", f.when.date().year() % 100);
            v.insert("month", f.when.date().month());
            v.insert("day", f.when.date().day());
            v.insert("hour", f.when.time().hour());
            v.insert("minute", f.when.time().minute());
            v.insert("trip1", f.trips[0]);
            v.insert("trip2", f.trips[1]);
            v.insert("trip3", f.trips[2]);
            v.insert("rtdTrip", f.trips[3]);
            v.insert("anaTrip", f.trips[4]);
            v.insert("runHours", f.runHours);
            v.insert("imax4", f.imax4);
            v.insert("vmin", f.vmin);
            v.insert("breaker", f.breaker);
        }
        out.append(buildFrom(layout, v));
    }
    return out;
}

QByteArray MotorModel::harmonicRecord(char phase) {
    // One cycle of the chosen phase current in twenty samples around 512, with a
    // little third and fifth harmonic.
    const auto i = currents();
    // Any letter other than w or b selects the first phase.
    const double current = phase == 'w' ? i[1] : phase == 'b' ? i[2] : i[0];
    // The cap at 300 percent limits the amplitude to 450. With the harmonics the swing is at most
    // 490.5, so samples stay between 0 and 1023.
    const double amplitude = std::min(current, 300.0) * 1.5;
    QHash<QByteArray, long long> v;
    for (int n = 0; n < 20; ++n) {
        const double x = 2 * kPi * n / 20;
        // At n = 5 the three terms are 1, -0.06 and 0.03, together 0.97; a current of 100 percent
        // then gives 657.5 before noise.
        const double s = std::sin(x) + 0.06 * std::sin(3 * x) + 0.03 * std::sin(5 * x);
        v.insert("H." + QByteArray::number(n), std::lround(512 + amplitude * s + noise(1)));
    }
    return buildFrom(liveRecord("H"), v);
}

} // namespace sim
