// Event and fault records: the relay's E and F payloads turned into the texts
// of the quick viewer, the fault grid and the two record files. Pure functions
// over code tables; the pages in Events.cpp and Faults.cpp own the state.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace rlink {
class RecordReader;
}

namespace records {

inline constexpr int kEventSlots = 1400; // the relay's event log
inline constexpr int kQuickRows = 200;   // rows of the quick viewer
inline constexpr int kFaultSlots = 35;   // the relay's fault history
inline constexpr int kFaultFileRows = 60;

// ---- texts from the record fields ------------------------------------------------

// "20" + yy + "/" + mm + "/" + dd, each at least two digits, cut to 10.
QString recordDate(int yy, int mm, int dd);
// hh + "h" + mm, each at least two digits, cut to 5.
QString recordTime(int hh, int mm);

// Status text of an event code; 0 and unknown codes give `previous`.
QString eventStatusText(int code, const QString& previous);
// Alarm abbreviations for status 3 and 131: every set bit in table order,
// each with its trailing blank, cut at 45. Empty for other statuses.
QString eventAlarmText(int status, const std::array<int, 5>& alarms);
// Trip condition for status 4 and 132: the last set bit wins, the frozen-
// contact bit adds its suffix or stands alone as "Vacuum fail"; cut at 40.
QString eventTripText(int status, const std::array<int, 5>& trips);
// Fault description: trip bytes 1..3, sensor byte, analogue byte.
QString faultDescription(const std::array<int, 5>& trips);
// Source of a fault slot: 0/2 "Actual", 1/3 "Simulation", else empty.
QString faultSource(int code);

// ---- decoded records ---------------------------------------------------------------

// One E record. `cells` are the 8 texts after the record number, in the order
// of the file line and the quick viewer's columns 1..8; empty for status 0.
struct EventRecord {
    int number = 0; // the relay's event number (1399 is the newest)
    int status = 0;
    QStringList cells;
    bool empty() const { return status == 0; }
    int recordNumber() const { return kEventSlots - 1 - number; }
};
// Decodes a payload that passed the digit test. `lastStatus` carries the
// status text from record to record (an unknown code repeats it).
EventRecord decodeEvent(const rlink::RecordReader& r, QString& lastStatus);
// The file line: record number, tab, the 8 cells tab-joined.
QString eventFileLine(const EventRecord& e);

// One F record: the slot and the 9 grid cells of its row.
struct FaultRecord {
    int slot = 0;
    QStringList cells; // 9 columns
};
FaultRecord decodeFault(const rlink::RecordReader& r);

// ---- the files ------------------------------------------------------------------------

// Values of the header lines both files share.
struct FileHeader {
    QString driveId, driveName, serialNumber;
    QString pcDate, pcTime;
    QString relayDate, relayTime;
};
// Tab, CR and LF in a value would break the file's lines and columns.
QString fileValue(const QString& text);

QStringList eventFileHeader(const FileHeader& h);

// rows: the fault grid's rows 1..35 (9 cells each, missing cells are empty);
// summary: "label\tvalue" lines.
QStringList faultFileLines(const FileHeader& h, const QList<QStringList>& rows, const QStringList& summary);

// Text as it goes into a record file: 8-bit, CR LF after every line.
QByteArray fileBytes(const QString& line);

} // namespace records
