/*
 * Turns fixed-width E and F records into text cells and lays out the lines of the saved files.
 * decodeEvent and decodeFault read digit fields by position, gather five condition bytes and look
 * up their bits in the text tables. The file functions put an identity block first and join cells
 * with tabs. Nothing is remembered here between records: the last status text belongs to the
 * caller and passes through decodeEvent by reference.
 */
#include "records/RecordTables.h"

#include "link/Protocol.h"

#include <iterator>

namespace records {

namespace {

struct StatusText {
    int code;
    const char* text;
};
// Codes 129 to 132 are 1 to 4 plus 128, but the simulated start is 133 and not 137, so the codes
// are listed one by one instead of masking a bit.
const StatusText kEventStatus[] = {
    {1, "Running"},      {2, "Stop"},       {3, "Alarm"},       {4, "Trip"},         {5, "Settings Adj"},
    {6, "Calibration"},  {7, "RTC Adj"},    {8, "Stats Adj"},   {9, "Start"},        {10, "Power Up"},
    {129, "Sim Running"}, {130, "Sim Stop"}, {131, "Sim Alarm"}, {132, "Sim Trip"}, {133, "Sim Start"},
};

using BitTexts = const char* const[8]; // bit 0 .. bit 7; nullptr: no text

// Alarm bytes 1..5 of the E record.
const BitTexts kEventAlarms[5] = {
    {nullptr, "EL ", "OC ", "RS ", "Unbal ", "SP ", "ML ", "SCir "},
    {nullptr, "OV ", "UV ", "VS ", "IF ", "LF ", "HF ", nullptr},
    {"VStal ", nullptr, "VacF ", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"RTD1Hi ", "RTD1Lo ", "RTD2Hi ", "RTD2Lo ", "RTD3Hi ", "RTD3Lo ", "RTD4Hi ", "RTD4Lo "},
    {"AnaIn1Hi ", "AnaIn1Lo ", "AnaIn2Hi ", "AnaIn2Lo ", "AnaOut1Hi ", "AnaOut1Lo ", "AnaOut2Hi ", "AnaOut2Lo "},
};

// Trip bytes 1..5 of the E record; trip byte 3 bit 2 is the frozen-contact flag.
const BitTexts kEventTrips[5] = {
    {"Overcurrent", "Run-Stall", "Unbal I Phase", "Single Phasing", "Minimum Load", "Short Circuit",
     "Phase Rotation", "Earth Leakage"},
    {"Overvoltage", "Undervoltage", "Voltage Symmetry", "Isolation Failure", "Low Frequency", "High Frequency",
     "Earth Fault", "Starts/Hr Limit"},
    {"System Failure", "Vectorial-Stall", nullptr, "Execution Fault", "Feedback Fault", "Unautherise Crnt Flt",
     nullptr, "Emrg Stop"},
    {"RTD 1 High Temp", "RTD 1 Low Temp", "RTD 2 High Temp", "RTD 2 Low Temp", "RTD 3 High Temp", "RTD 3 Low Temp",
     "RTD 4 High Temp", "RTD 4 Low Temp"},
    {"Analog In 1 Hi", "Analog In 1 Lo", "Analog In 2 Hi", "Analog In 2 Lo", "Analog Out 1 Hi", "Analog Out 1 Lo",
     "Analog Out 2 Hi", "Analog Out 2 Lo"},
};

// Trip bytes 1..3, sensor byte, analogue byte of the F record.
const BitTexts kFaultTrips[5] = {
    {" Overcurrent", " Run-Stall", " Unbalance Phase Currents", " Single Phasing", " Minimum Load", " Short Circuit",
     " Voltage Phase Rotation", " Earth Leakage"},
    {" Overvoltage", " Undervoltage", " Voltage Symmetry", " Insulation Failure", " Low Frequency",
     " High Frequency", " Earth Fault", " Starts per Hour Limit"},
    {" System Failure", " Vectorial-Stall", nullptr, " Starter Execution Fault", " Starter Feedback Fault",
     " Unautherised Current Fault", nullptr, " Emergency Stop"},
    {" RTD 1 High Temperature", " RTD 1 Low Temperature", " RTD 2 High Temperature", " RTD 2 Low Temperature",
     " RTD 3 High Temperature", " RTD 3 Low Temperature", " RTD 4 High Temperature", " RTD 4 Low Temperature"},
    {" Analog Input 1 High", " Analog Input 1 Low", " Analog Input 2 High", " Analog Input 2 Low",
     " Analog Output 1 High", " Analog Output 1 Low", " Analog Output 2 High", " Analog Output 2 Low"},
};

// Both trip tables have nullptr at this byte and bit, so lastSetBit passes over the flag and the
// callers add its text themselves.
constexpr int kFrozenByte = 2; // trip byte 3
constexpr int kFrozenBit = 2;

bool bit(int byte, int n) { return (byte >> n) & 1; }

// The text of the last set bit, in table order.
QString lastSetBit(const BitTexts (&table)[5], const std::array<int, 5>& bytes) {
    // Later bits overwrite earlier ones. With kEventTrips, bytes {1, 2, 0, 0, 0} set Overcurrent
    // and then Undervoltage, and the result is "Undervoltage". It stays empty when no bit with a
    // text is set.
    QString text;
    for (int b = 0; b < 5; ++b)
        for (int n = 0; n < 8; ++n)
            if (table[b][n] && bit(bytes[size_t(b)], n))
                text = QString::fromLatin1(table[b][n]);
    return text;
}

bool frozenContact(const std::array<int, 5>& trips) { return bit(trips[kFrozenByte], kFrozenBit); }

// Pads 7 to "07" but does not shorten a longer number, which is why the date and time functions
// cut their result.
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

// 24, 3, 7 gives "2024/03/07". The cut at 10 keeps the column width when a three-digit field holds
// more than 99.
QString recordDate(int yy, int mm, int dd) {
    return (QStringLiteral("20") + two(yy) + u'/' + two(mm) + u'/' + two(dd)).left(10);
}

QString recordTime(int hh, int mm) { return (two(hh) + u'h' + two(mm)).left(5); }

// An unknown code returns the previous text. As decodeEvent stores the result, that text carries
// on until a known code arrives.
QString eventStatusText(int code, const QString& previous) {
    for (const StatusText& s : kEventStatus)
        if (s.code == code)
            return QString::fromLatin1(s.text);
    return previous;
}

// The alarm bytes count only for the statuses Alarm and Sim Alarm. Unlike trips, the texts add up:
// a first byte of 6 has bits 1 and 2 set and gives "EL OC ". The result is cut at 45 characters.
QString eventAlarmText(int status, const std::array<int, 5>& alarms) {
    if (status != 3 && status != 131)
        return {};
    QString text;
    for (int b = 0; b < 5; ++b)
        for (int n = 0; n < 8; ++n)
            if (kEventAlarms[b][n] && bit(alarms[size_t(b)], n))
                text += QString::fromLatin1(kEventAlarms[b][n]);
    return text.left(45);
}

QString eventTripText(int status, const std::array<int, 5>& trips) {
    if (status != 4 && status != 132)
        return {};
    QString text = lastSetBit(kEventTrips, trips);
    if (frozenContact(trips)) {
        bool alone = true;
        // The flag is alone only if its byte is exactly 4 and the others are 0. So {0, 0, 4, 0, 0}
        // gives "Vacuum fail", while {1, 0, 4, 0, 0} gives the overcurrent text with the suffix.
        for (int b = 0; b < 5; ++b)
            if (trips[size_t(b)] != (b == kFrozenByte ? 1 << kFrozenBit : 0))
                alone = false;
        text = alone ? QStringLiteral("Vacuum fail") : text + QStringLiteral(" + Frozen Cantact");
    }
    return text.left(40);
}

QString faultDescription(const std::array<int, 5>& trips) {
    QString text = lastSetBit(kFaultTrips, trips);
    // Decides by the text and not by the bytes: a bit without a text next to the flag, as in a
    // third byte of 68, still gives "Vacuum Fail".
    if (frozenContact(trips))
        text = text.isEmpty() ? QStringLiteral("Vacuum Fail") : text + QStringLiteral(" + Frozen Contacter");
    return text;
}

QString faultSource(int code) {
    if (code == 0 || code == 2)
        return QStringLiteral("Actual");
    if (code == 1 || code == 3)
        return QStringLiteral("Simulation");
    return {};
}

EventRecord decodeEvent(const rlink::RecordReader& r, QString& lastStatus) {
    EventRecord e;
    e.number = r.num(2, 5);
    e.status = r.num(7, 3);
    // Returns before lastStatus is touched, so an empty slot does not disturb the status carried
    // to the next record. Only the number and status are filled in.
    if (e.status == 0)
        return e; // an empty slot of the log
    std::array<int, 5> alarms{}, trips{};
    // Two runs of five 3-digit bytes follow each other: alarms at 25 to 39, trips at 40 to 54.
    for (int k = 0; k < 5; ++k) {
        alarms[size_t(k)] = r.num(25 + 3 * k, 3);
        trips[size_t(k)] = r.num(40 + 3 * k, 3);
    }
    lastStatus = eventStatusText(e.status, lastStatus);
    // The order must match the columns of eventFileHeader after the record number. The 3-digit
    // field at 60 counts in steps of 4, so 30 is written as 120.
    e.cells = {lastStatus,
               recordDate(r.num(10, 3), r.num(13, 3), r.num(16, 3)),
               recordTime(r.num(19, 3), r.num(22, 3)),
               eventAlarmText(e.status, alarms),
               eventTripText(e.status, trips),
               QString::number(r.num(55, 5)),
               QString::number(r.num(60, 3) * 4),
               QString::number(r.num(63, 5))};
    return e;
}

QString eventFileLine(const EventRecord& e) {
    return QString::number(e.recordNumber()) + u'\t' + e.cells.join(u'\t');
}

FaultRecord decodeFault(const rlink::RecordReader& r) {
    FaultRecord f;
    f.slot = r.num(2, 3);
    std::array<int, 5> trips{};
    for (int k = 0; k < 5; ++k)
        trips[size_t(k)] = r.num(23 + 3 * k, 3);
    // Five zero trip bytes mean the slot holds no fault; its other fields are then ignored.
    const bool none = trips == std::array<int, 5>{};
    // A fixed nine cells lets an unused slot return a full row, blank apart from its number.
    f.cells = QStringList(9, QString());
    f.cells[0] = QStringLiteral("  ") + QString::number(f.slot);
    if (none)
        return f;
    f.cells[1] = faultSource(r.num(5, 3));
    f.cells[2] = recordDate(r.num(8, 3), r.num(11, 3), r.num(14, 3));
    f.cells[3] = recordTime(r.num(17, 3), r.num(20, 3));
    f.cells[4] = faultDescription(trips);
    f.cells[5] = QString::number(r.num(38, 5));
    f.cells[6] = QString::number(r.num(43, 3) * 4);
    f.cells[7] = QString::number(r.num(46, 5));
    // Counts tens of milliseconds: 12 becomes "120ms". faultFileLines writes cells 0 to 7, so this
    // one does not reach the file.
    f.cells[8] = QString::number(r.num(51, 3) * 10) + QStringLiteral("ms");
    return f;
}

// A tab or line break inside a value would shift the columns or split the line. Each is replaced
// by one space, so the length stays the same.
QString fileValue(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return out;
}

namespace {
QStringList identityLines(const FileHeader& h) {
    return {QStringLiteral("Drive ID .... : \t") + fileValue(h.driveId),
            QStringLiteral("Drive Name .. : \t") + fileValue(h.driveName),
            QStringLiteral("Serial Number : \t") + fileValue(h.serialNumber),
            QStringLiteral("PC Date : \t") + h.pcDate,
            QStringLiteral("PC Time : \t") + h.pcTime,
            QStringLiteral("Relay Date : \t") + fileValue(h.relayDate),
            QStringLiteral("Relay Time : \t") + fileValue(h.relayTime),
            QStringLiteral(" ")};
}
} // namespace

QStringList eventFileHeader(const FileHeader& h) {
    return identityLines(h) << QStringLiteral("  Rec Nr  \t     Status     \t    Date     \t Time \t  ALARM CONDITION   "
                                              "\t  TRIP CONDITION    \t RUN HRS \t Imax (%) \t Vmin  ");
}

QStringList faultFileLines(const FileHeader& h, const QList<QStringList>& rows, const QStringList& summary) {
    QStringList out = {QStringLiteral("FAULT RECORDS : \tQOB Vorquel"), QStringLiteral("===============")};
    out += identityLines(h);
    out << QStringLiteral(" Rec Nr \t Status \t Date       \t Time   \t Description of Fault \t Run Hours \t Imax  % "
                          "\t Vmin ");
    // Writes a fixed number of rows whatever the list holds. A missing row or cell reads as empty
    // through value(), leaving just the separators, and rows beyond kFaultFileRows are left out.
    for (int row = 1; row <= kFaultFileRows; ++row) {
        const QStringList c = rows.value(row - 1);
        auto cell = [&](int col) { return c.value(col); };
        out << cell(0) + u'\t' + u' ' + cell(1) + u'\t' + u' ' + cell(2) + QStringLiteral("  ") + u'\t' + u' ' +
                   cell(3) + u'\t' + u' ' + cell(4) + u'\t' + cell(5) + u'\t' + cell(6) + u'\t' + cell(7);
    }
    out << QStringLiteral(" ") << QStringLiteral("RELAY SETTINGS :") << QStringLiteral("================");
    out += summary;
    return out;
}

// Both record files get their bytes here, which keeps their encoding and line ends alike.
// Characters outside Latin-1 do not survive the conversion.
QByteArray fileBytes(const QString& line) { return line.toLatin1() + "\r\n"; }

} // namespace records
