// The running motor and the relay's memory behind the live records: measured
// values, status flags, thermal capacity, clock, event log and fault history.
// It reads the settings it needs from the relay's store and publishes the live
// fields into it before a live record is built.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <array>
#include <random>

namespace sim {

class MotorModel {
  public:
    explicit MotorModel(quint32 seed);
    void attach(QHash<QByteArray, QByteArray>* store);

    void advance(int ms);

    // Fills the store's fields of a live record ("A", "a", "R", "N", "n", "I").
    void publish(const QByteArray& key);
    void publishThermal();

    QList<QByteArray> eventRecords(int count) const;
    QList<QByteArray> faultRecords() const;
    QByteArray harmonicRecord(char phase);

    // Commands.
    void clearFaults() { m_faults.clear(); }
    void clearEvents() { m_events.clear(); }
    void resetThermal() { m_thermal = 0; }
    void resetTrip();
    // The motor stops without a trip (a relay on a bench).
    void stop() { m_running = false; }
    void startSimulation();
    void stopSimulation();
    void setThermal(int percent);
    void setClock(int year, int month, int day, int hour, int minute);
    // A block was written: the relay logs it.
    void noteWrite(const QByteArray& head);
    // Replaces the history with a full one: 1400 events and 35 fault slots of
    // a motor that has run for a long time (every status, several alarm bits,
    // the frozen-contact flag alone and with trips, simulated counterparts).
    void fillHistory();

    // Simulated injection: an instantaneous over-current trip above this
    // share of full load, besides the thermal one.
    static constexpr double kInstantTripPercent = 600;
    void checkInstantTrip();
    // Starter output 1 follows the simulated motor in service.
    void publishSimulatedStarter();

    bool running() const { return m_running; }
    bool tripped() const { return m_tripped; }
    double thermal() const { return m_thermal; }

  private:
    struct Event {
        int status = 0;
        QDateTime when;
        std::array<int, 5> alarms{};
        std::array<int, 5> trips{};
        int runHours = 0;
        int imax4 = 0;
        int vmin = 0;
    };
    struct Fault {
        int source = 0; // 0 actual, 1 simulation
        QDateTime when;
        std::array<int, 5> trips{}; // trip bytes 1-3, sensor trips, analogue trips
        int runHours = 0;
        int imax4 = 0;
        int vmin = 0;
        int breaker = 0; // 10 ms units
    };

    int number(const QByteArray& name) const;
    void setNumber(const QByteArray& name, long long value, int width);
    QDateTime relayTime() const;
    double noise(double span);
    // Phase currents in % of full load now (simulated or measured).
    std::array<double, 3> currents();
    // Calibration written to the relay, applied to what it measures.
    double correction(const QByteArray& factor) const;
    std::array<double, 3> calibrated(std::array<double, 3> values, const std::array<const char*, 3>& factors) const;
    void applySensorOffsets();
    void logEvent(int status, std::array<int, 5> alarms = {}, std::array<int, 5> trips = {});
    void trip(int tripByte1);
    QList<int> statusBytes(int protocol, const QByteArray& module);

    QHash<QByteArray, QByteArray>* m_store = nullptr;
    std::mt19937 m_rng;
    bool m_running = true;
    bool m_tripped = false;
    bool m_simulation = false;
    double m_thermal = 18;
    double m_load = 91; // % of full load
    qint64 m_hourMs = 0;
    qint64 m_clockOffsetMs = 0;
    int m_statusCounter = 0;
    int m_trip1 = 0;
    QList<Event> m_events; // oldest first, at most 1400
    QList<Fault> m_faults; // newest first, at most 35
};

} // namespace sim
