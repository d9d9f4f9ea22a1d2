// Reading back the event and fault files this program writes (tab-separated
// lines under a header of identity lines), and what a technician asks of
// them: counts per status or cause, first and last date, starts per day,
// trips per cause, and the breaker clearing-time rule.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QTableWidget;

namespace recordview {

struct EventRow {
    int line = 0; // 1-based line of the file
    int recordNumber = 0;
    QString status, date, time, alarm, trip;
    int runHours = 0, imax = 0, vmin = 0;
    QDateTime when; // invalid when the date or time is not a calendar one
    bool simulated() const { return status.startsWith(QLatin1String("Sim ")); }
};

struct FaultRow {
    int line = 0;
    int slot = 0;
    QString source; // "Actual", "Simulation" or empty
    QString date, time, description;
    std::optional<int> runHours, imax, vmin;
    std::optional<int> clearingMs; // the fault grid has it; the saved file does not
    QDateTime when;
    bool empty() const { return source.isEmpty() && description.isEmpty() && date.isEmpty(); }
    bool simulated() const { return source == QLatin1String("Simulation"); }
};

struct RecordFile {
    enum class Kind { Events, Faults };
    Kind kind = Kind::Events;
    QString driveId, driveName, serialNumber, pcDate, pcTime, relayDate, relayTime;
    std::vector<EventRow> events;
    std::vector<FaultRow> faults;                   // every slot of the file, empty ones included
    QList<QPair<QString, QString>> settingsSummary; // fault files: label, value
};

struct ReadResult {
    bool ok = false;
    QString error; // names the line: "Line 12: ..."
    RecordFile file;
};

// The file's text. Anything but an event or fault file of this program is
// refused with the line where it stops being one.
ReadResult readRecordFile(const QByteArray& bytes);
// The file on disk (at most 16 MiB): the system's reason when it cannot be read.
ReadResult readRecordFile(const QString& path);
inline constexpr qint64 kMaxRecordFileBytes = 16 * 1024 * 1024;

// The Fault History grid (rows 1..35) as the fault view reads it, with the
// breaker clearing times the file leaves out.
RecordFile faultsFromGrid(const QTableWidget* grid);

// "2016/03/14" and "09h05" as a time; invalid when they are not one.
QDateTime recordWhen(const QString& date, const QString& time);

// ---- what the views and --summary tell ---------------------------------------------

// Counts by a text, in the order of first appearance, or by count.
using Counts = QList<QPair<QString, int>>;

// The statuses in the relay's order, the simulated ones last.
const QStringList& eventStatuses();
Counts countByStatus(const std::vector<const EventRow*>& rows);
// Trips per cause: the trip condition of "Trip" events (simulated: of "Sim Trip").
Counts tripsPerCause(const std::vector<const EventRow*>& rows, bool simulated = false);
// "Start" events per calendar day, in date order.
QList<QPair<QDate, int>> startsPerDay(const std::vector<const EventRow*>& rows);
// Fault causes of the used slots, Actual or Simulation.
Counts faultsPerCause(const std::vector<FaultRow>& faults, bool simulated);

// The breaker clearing-time rule: rising from fault to fault means the
// breaker needs maintenance. `times` in fault order, oldest first.
struct ClearingVerdict {
    bool maintenance = false;
    QString line; // one line saying what the times show
};
ClearingVerdict clearingRule(const QList<int>& times);
// The Actual faults with a clearing time, oldest first.
std::vector<const FaultRow*> clearingFaults(const std::vector<FaultRow>& faults);

// The lines of --summary FILE.
QStringList summaryLines(const RecordFile& file, const QString& name);

} // namespace recordview
