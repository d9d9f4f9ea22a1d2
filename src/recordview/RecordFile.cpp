/*
 * Reads event and fault record files into a RecordFile and derives the counts, clearing time
 * verdict and summary text from it. A path is opened and its size checked, then the bytes go to
 * Reader, which picks the format from the first line and checks the layout in order, stopping at
 * the first mismatch with a numbered error. The expected fixed lines come from the writer's own
 * functions called with empty values, so reader and writer share one layout. faultsFromGrid fills
 * the same structure from a table instead. The counting functions keep no state between calls, and
 * summaryLines puts their results together.
 */
#include "recordview/RecordFile.h"

#include "controls/SmallFile.h"
#include "records/RecordTables.h"
#include "settings/SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTableWidget>
#include <algorithm>

namespace recordview {

namespace {

// The lines the writer puts first, with empty values: their texts up to the tab.
const QStringList& identityPrefixes() {
    // Built once, on first use. The order must stay that of the values array in Reader::identity,
    // which pairs the two by index.
    static const QStringList p = [] {
        QStringList out;
        const QStringList h = records::eventFileHeader(records::FileHeader{});
        for (int i = 0; i < 7; ++i)
            out << h[i];
        return out;
    }();
    return p;
}
const QString& eventHeading() {
    // The heading closes the writer's header; Reader::events expects it at index 8, after seven
    // identity lines and a blank one.
    static const QString h = records::eventFileHeader(records::FileHeader{}).last();
    return h;
}
const QStringList& faultHead() {
    // Eleven lines: two title lines, seven identity lines, a blank one and the table heading.
    // Reader::faults compares just the titles and the heading whole, because the identity lines
    // carry values.
    static const QStringList h = records::faultFileLines(records::FileHeader{}, {}, {}).mid(0, 11);
    return h;
}
const QStringList& faultTail() {
    // A blank line, the settings heading and its underline after the record lines.
    static const QStringList t =
        records::faultFileLines(records::FileHeader{}, {}, {}).mid(11 + records::kFaultFileRows);
    return t;
}

// `line` counts from 1, so callers add one to their index. The text is inserted last, so a percent
// sign quoted from the file is not taken for a placeholder.
QString lineError(int line, const QString& what) {
    return QStringLiteral("Line %1: %2").arg(line).arg(what);
}

// Holds a reference to the lines, not a copy, so the list must outlive the reader.
class Reader {
  public:
    explicit Reader(const QStringList& lines) : L(lines) {}
    ReadResult run();

  private:
    bool identity(int first, RecordFile& f, QString* error);
    bool events(RecordFile& f, QString* error);
    bool faults(RecordFile& f, QString* error);
    const QStringList& L;
};

// Reads seven identity lines from index `first` (0 in an event file, 2 in a fault file) and the
// blank line after them. What follows each prefix is stored untrimmed.
bool Reader::identity(int first, RecordFile& f, QString* error) {
    QString* values[7] = {&f.driveId, &f.driveName, &f.serialNumber, &f.pcDate,
                          &f.pcTime,  &f.relayDate, &f.relayTime};
    for (int i = 0; i < 7; ++i) {
        const int at = first + i;
        const QString& prefix = identityPrefixes()[i];
        if (at >= L.size() || !L[at].startsWith(prefix)) {
            *error = lineError(at + 1, QStringLiteral("expected \"%1\"").arg(prefix.trimmed()));
            return false;
        }
        *values[i] = L[at].mid(prefix.size());
    }
    // The blank line holds exactly one space; an empty line is refused.
    if (first + 7 >= L.size() || L[first + 7] != QLatin1String(" ")) {
        *error = lineError(first + 8, QStringLiteral("expected the blank line after the header"));
        return false;
    }
    return true;
}

// Tells a blank field from a bad one: "" gives no value with ok true, " 12 " gives 12 with ok
// true, and "12x" gives no value with ok false. A caller that must refuse bad text has to test ok,
// not the result.
std::optional<int> number(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *ok = true;
        return std::nullopt;
    }
    bool good = false;
    const int v = t.toInt(&good);
    *ok = good;
    return good ? std::optional<int>(v) : std::nullopt;
}

bool Reader::events(RecordFile& f, QString* error) {
    if (!identity(0, f, error)) return false;
    if (L.size() <= 8 || L[8] != eventHeading()) {
        *error = lineError(9, QStringLiteral("expected the event table's heading"));
        return false;
    }
    // Line ends at the end of the file are no records.
    int last = int(L.size()) - 1;
    // Only trailing empty lines are dropped; one between records splits into a single field and
    // fails the count below. Stopping at index 9 lets a file without events pass: `last` ends at 8
    // and the loop does not run.
    while (last >= 9 && L[last].isEmpty())
        --last;
    // Records start at index 9, so with `last` at 11 there are 11 - 8 = 3 of them.
    f.events.reserve(size_t(qMax(0, last - 8)));
    static const char* const kNumbers[] = {"run hours", "maximum current", "minimum voltage"};
    for (int i = 9; i <= last; ++i) {
        // split keeps empty parts, so a blank field still counts and the others hold their
        // positions.
        const QStringList c = L[i].split(u'\t');
        if (c.size() != 9) {
            *error = lineError(i + 1, QStringLiteral("%1 fields, an event line has 9").arg(c.size()));
            return false;
        }
        EventRow e;
        e.line = i + 1;
        bool ok = false;
        // Numbers in an event line are required: toInt fails on blank text, unlike number(), which
        // the fault lines use.
        e.recordNumber = c[0].trimmed().toInt(&ok);
        if (!ok) {
            *error = lineError(i + 1, QStringLiteral("the record number \"%1\" is not a number").arg(c[0]));
            return false;
        }
        e.status = c[1];
        e.date = c[2];
        e.time = c[3];
        e.alarm = c[4];
        e.trip = c[5];
        // The order matches fields 6 to 8 and the names in kNumbers, so an error names the right
        // field.
        int* nums[3] = {&e.runHours, &e.imax, &e.vmin};
        for (int k = 0; k < 3; ++k) {
            const int v = c[6 + k].trimmed().toInt(&ok);
            if (!ok) {
                *error = lineError(
                    i + 1, QStringLiteral("the %1 field \"%2\" is not a number").arg(kNumbers[k], c[6 + k]));
                return false;
            }
            *nums[k] = v;
        }
        // A date or time that cannot be parsed does not fail the file: `when` is left invalid, and
        // the texts are kept for display.
        e.when = recordWhen(e.date, e.time);
        f.events.push_back(std::move(e));
    }
    return true;
}

// The layout is fixed up to the end of the tail: head lines at 0 to 10, kFaultFileRows record
// lines from 11, then the writer's tail. Only the settings lines after that are free in number and
// form.
bool Reader::faults(RecordFile& f, QString* error) {
    const QStringList& head = faultHead();
    for (int i = 0; i < 2; ++i)
        if (i >= L.size() || L[i] != head[i]) {
            *error = lineError(i + 1, QStringLiteral("expected \"%1\"").arg(head[i]));
            return false;
        }
    if (!identity(2, f, error)) return false;
    if (L.size() <= 10 || L[10] != head[10]) {
        *error = lineError(11, QStringLiteral("expected the fault table's heading"));
        return false;
    }
    static const char* const kNumbers[] = {"run hours", "maximum current", "minimum voltage"};
    for (int r = 0; r < records::kFaultFileRows; ++r) {
        const int i = 11 + r;
        if (i >= L.size()) {
            *error = lineError(
                i + 1,
                QStringLiteral("the file ends before the %1 fault lines").arg(records::kFaultFileRows));
            return false;
        }
        const QStringList c = L[i].split(u'\t');
        // The ninth field, the clearing time, is optional, so lines with and without it are both
        // read.
        if (c.size() != 8 && c.size() != 9) {
            *error = lineError(i + 1, QStringLiteral("%1 fields, a fault line has 8").arg(c.size()));
            return false;
        }
        FaultRow row;
        row.line = i + 1;
        bool ok = false;
        // A blank slot takes its position, so the third line becomes slot 3. `ok` is still false
        // in that case, which is why the check below looks at the text again.
        row.slot = c[0].trimmed().isEmpty() ? r + 1 : c[0].trimmed().toInt(&ok);
        if (!c[0].trimmed().isEmpty() && !ok) {
            *error = lineError(i + 1, QStringLiteral("the slot \"%1\" is not a number").arg(c[0]));
            return false;
        }
        // Trimmed because the counts later compare the source with "Actual" exactly.
        row.source = c[1].trimmed();
        row.date = c[2].trimmed();
        row.time = c[3].trimmed();
        row.description = c[4].trimmed();
        std::optional<int>* nums[3] = {&row.runHours, &row.imax, &row.vmin};
        for (int k = 0; k < 3; ++k) {
            *nums[k] = number(c[5 + k], &ok);
            if (!ok) {
                *error = lineError(
                    i + 1, QStringLiteral("the %1 field \"%2\" is not a number").arg(kNumbers[k], c[5 + k]));
                return false;
            }
        }
        if (c.size() == 9) {
            QString t = c[8].trimmed();
            // "83 ms" becomes "83 " here, and number() trims the space left over.
            if (t.endsWith(QLatin1String("ms"))) t.chop(2);
            row.clearingMs = number(t, &ok);
            if (!ok) {
                *error =
                    lineError(i + 1, QStringLiteral("the clearing time \"%1\" is not a number").arg(c[8]));
                return false;
            }
        }
        row.when = recordWhen(row.date, row.time);
        // Rows past kFaultSlots must still be well formed, but they are not stored.
        if (r < records::kFaultSlots) f.faults.push_back(std::move(row));
    }
    const QStringList& tail = faultTail();
    const int first = 11 + records::kFaultFileRows;
    for (int k = 0; k < tail.size(); ++k)
        if (first + k >= L.size() || L[first + k] != tail[k]) {
            *error = lineError(first + k + 1, QStringLiteral("expected \"%1\"").arg(tail[k]));
            return false;
        }
    for (int i = first + int(tail.size()); i < L.size(); ++i) {
        if (L[i].isEmpty()) continue;
        // Only the first tab separates name from value: "A", tab, "B", tab, "C" gives "A" and a
        // value that still contains the second tab. A line without a tab becomes a name with an
        // empty value.
        const qsizetype tab = L[i].indexOf(u'\t');
        f.settingsSummary.append({tab < 0 ? L[i] : L[i].left(tab), tab < 0 ? QString() : L[i].mid(tab + 1)});
    }
    return true;
}

ReadResult Reader::run() {
    ReadResult r;
    if (L.isEmpty()) {
        r.error = lineError(1, QStringLiteral("the file is empty"));
        return r;
    }
    if (L[0].startsWith(faultHead()[0].left(16))) {
        r.file.kind = RecordFile::Kind::Faults;
        r.ok = faults(r.file, &r.error);
    } else if (L[0].startsWith(identityPrefixes()[0])) {
        r.file.kind = RecordFile::Kind::Events;
        r.ok = events(r.file, &r.error);
    } else {
        r.error = lineError(1, QStringLiteral("not an event or fault file of this program"));
    }
    // Drops the rows read before an error, so a failed result does not carry half a file.
    if (!r.ok) r.file = RecordFile{};
    return r;
}

QString two(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Gives the form recordWhen reads, such as 2024/03/05 07h09; two() supplies the leading zeros.
QString whenText(const QDateTime& t) {
    return t.date().toString(QStringLiteral("yyyy/MM/dd")) + u' ' + two(t.time().hour()) + u'h' +
           two(t.time().minute());
}

// Counts equal texts and puts the most frequent first. The hash maps each text to its index in
// `out`, which holds only until the sort. The sort is stable, so ties stay in order of first
// appearance: B, A, A, B, C gives B 2, A 2, C 1.
Counts byText(const QStringList& texts) {
    Counts out;
    QHash<QString, int> at;
    for (const QString& t : texts) {
        const auto it = at.constFind(t);
        if (it == at.constEnd()) {
            at.insert(t, int(out.size()));
            out.append({t, 1});
        } else {
            ++out[*it].second;
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

// The list must not be empty. It is a copy, so sorting leaves the caller's order alone. An even
// count averages the middle two and shows a decimal only when needed: 10 and 13 give "11.5", 10
// and 14 give "12".
QString median(QList<int> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    if (n % 2) return QString::number(v[n / 2]);
    const int sum = v[n / 2 - 1] + v[n / 2];
    return sum % 2 ? QString::number(sum / 2.0, 'f', 1) : QString::number(sum / 2);
}

// The same median as a number, for comparing; it also needs at least one value.
double medianValue(QList<int> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

} // namespace

// Both texts must parse, for example "2024/03/05" and "07h09"; otherwise the result is invalid,
// and callers test isValid() before they sort or count by it.
QDateTime recordWhen(const QString& date, const QString& time) {
    const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("yyyy/MM/dd"));
    const QTime t = QTime::fromString(time.trimmed(), QStringLiteral("hh'h'mm"));
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t);
}

ReadResult readRecordFile(const QByteArray& bytes) {
    // The split lines are a temporary that lives until the end of this statement, long enough for
    // run(). Storing the Reader in a variable first would leave its reference dangling.
    return Reader(settingsfile::splitLines(bytes)).run();
}

ReadResult readRecordFile(const QString& path) {
    QFile f(path);
    ReadResult r;
    if (!f.open(QIODevice::ReadOnly)) {
        r.error =
            QStringLiteral("Cannot open file \"%1\". %2.").arg(QFileInfo(path).filePath(), ctl::reasonOf(f));
        return r;
    }
    // Tested before readAll, so an oversized file is not loaded into memory.
    if (f.size() > kMaxRecordFileBytes) {
        r.error =
            QStringLiteral("\"%1\" is far larger than any record file.").arg(QFileInfo(path).filePath());
        return r;
    }
    return readRecordFile(f.readAll());
}

// Unlike the file reader this cannot fail: a missing cell reads as empty text, and a number that
// does not parse is left without a value. The identity fields are left for the caller to fill.
RecordFile faultsFromGrid(const QTableWidget* grid) {
    RecordFile f;
    f.kind = RecordFile::Kind::Faults;
    auto cell = [grid](int r, int c) {
        const QTableWidgetItem* item = grid->item(r, c);
        return item ? item->text() : QString();
    };
    // The grid row is the slot number, so row 0 is passed over. A grid with fewer rows gives fewer
    // faults.
    for (int r = 1; r <= records::kFaultSlots && r < grid->rowCount(); ++r) {
        FaultRow row;
        row.slot = r;
        row.source = cell(r, 1).trimmed();
        row.date = cell(r, 2).trimmed();
        row.time = cell(r, 3).trimmed();
        row.description = cell(r, 4).trimmed();
        bool ok = false;
        row.runHours = number(cell(r, 5), &ok);
        row.imax = number(cell(r, 6), &ok);
        row.vmin = number(cell(r, 7), &ok);
        QString clearing = cell(r, 8).trimmed();
        if (clearing.endsWith(QLatin1String("ms"))) clearing.chop(2);
        row.clearingMs = number(clearing, &ok);
        row.when = recordWhen(row.date, row.time);
        f.faults.push_back(std::move(row));
    }
    return f;
}

// The order here is the order in which countByStatus lists its results, and the spelling must
// match the status text in the file.
const QStringList& eventStatuses() {
    static const QStringList s = {"Running",     "Stop",     "Alarm",     "Trip",     "Settings Adj",
                                  "Calibration", "RTC Adj",  "Stats Adj", "Start",    "Power Up",
                                  "Sim Running", "Sim Stop", "Sim Alarm", "Sim Trip", "Sim Start"};
    return s;
}

// Statuses without events are left out. take() removes each listed status from the hash, so
// whatever remains afterwards is a status missing from the list.
Counts countByStatus(const std::vector<const EventRow*>& rows) {
    QHash<QString, int> n;
    for (const EventRow* e : rows)
        ++n[e->status];
    Counts out;
    for (const QString& s : eventStatuses())
        if (n.value(s)) out.append({s, n.take(s)});
    // A status the relay table does not name (an unknown code keeps the one before).
    QStringList others = n.keys();
    // A hash has no fixed key order; sorting gives the same output each time.
    others.sort();
    for (const QString& s : others)
        out.append({s, n.value(s)});
    return out;
}

// Counts real or simulated trips, not both together. Blank causes are counted under one shared
// label, so the counts add up to the number of matching trips.
Counts tripsPerCause(const std::vector<const EventRow*>& rows, bool simulated) {
    QStringList causes;
    const QLatin1String status = simulated ? QLatin1String("Sim Trip") : QLatin1String("Trip");
    for (const EventRow* e : rows)
        if (e->status == status)
            causes << (e->trip.trimmed().isEmpty() ? QStringLiteral("(no cause)") : e->trip.trimmed());
    return byText(causes);
}

// The map keeps its keys sorted, so the days come out in date order. Days without a start are
// absent, and starts without a valid date are not counted.
QList<QPair<QDate, int>> startsPerDay(const std::vector<const EventRow*>& rows) {
    QMap<QDate, int> days;
    for (const EventRow* e : rows)
        if (e->status == QLatin1String("Start") && e->when.isValid()) ++days[e->when.date()];
    QList<QPair<QDate, int>> out;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

// A fault whose source is neither simulated nor exactly "Actual" is in neither count.
Counts faultsPerCause(const std::vector<FaultRow>& faults, bool simulated) {
    QStringList causes;
    for (const FaultRow& f : faults)
        if (!f.empty() && f.simulated() == simulated && (simulated || f.source == QLatin1String("Actual")))
            causes << (f.description.isEmpty() ? QStringLiteral("(no cause)") : f.description);
    return byText(causes);
}

// The result points into `faults`, so it is valid only while that vector lives unchanged. A
// clearing time of 0 is included, since the test asks whether a value is present.
std::vector<const FaultRow*> clearingFaults(const std::vector<FaultRow>& faults) {
    std::vector<const FaultRow*> out;
    for (const FaultRow& f : faults)
        if (!f.empty() && f.source == QLatin1String("Actual") && f.clearingMs) out.push_back(&f);
    // Oldest first; a slot without a calendar date keeps its place among the others.
    std::stable_sort(out.begin(), out.end(), [](const FaultRow* a, const FaultRow* b) {
        if (a->when.isValid() && b->when.isValid()) return a->when < b->when;
        return false;
    });
    return out;
}

// Expects the times oldest first. Maintenance needs two things: the last three rise strictly, and
// the newest exceeds the median of the earlier ones. With 50, 52, 54, 58, 61 the earlier pair has
// median 51, 54 < 58 < 61 holds and 61 > 51, so the verdict is set. With 58, 58 at the end it is
// not.
ClearingVerdict clearingRule(const QList<int>& times) {
    ClearingVerdict v;
    if (times.isEmpty()) {
        v.line = QStringLiteral("Breaker clearing time: none recorded.");
        return v;
    }
    const qsizetype n = times.size();
    if (n < 4) {
        v.line = QStringLiteral("Breaker clearing time: %1 fault(s), too few to judge a trend (last %2 ms).")
                     .arg(n)
                     .arg(times.last());
        return v;
    }
    // At least four times are left at this point, so `rest` has one or more entries, as both
    // median functions need.
    const QList<int> rest = times.mid(0, n - 3);
    const int a = times[n - 3], b = times[n - 2], c = times[n - 1];
    const bool rising = a < b && b < c;
    const bool above = c > medianValue(rest);
    v.maintenance = rising && above;
    if (v.maintenance)
        v.line = QStringLiteral("Breaker needs maintenance: clearing time rose over the last three faults "
                                "(%1, %2, %3 ms), above the median of the others (%4 ms).")
                     .arg(a)
                     .arg(b)
                     .arg(c)
                     .arg(median(rest));
    else
        v.line = QStringLiteral("Breaker clearing time: no rising trend (last three %1, %2, %3 ms; median of "
                                "the others %4 ms).")
                     .arg(a)
                     .arg(b)
                     .arg(c)
                     .arg(median(rest));
    return v;
}

// Builds the summary line by line, with tabs between columns. Events and faults share the identity
// lines and the two helpers below, then go separate ways.
QStringList summaryLines(const RecordFile& file, const QString& name) {
    QStringList out;
    const bool events = file.kind == RecordFile::Kind::Events;
    out << QStringLiteral("File: %1 (%2)")
               .arg(name, events ? QStringLiteral("events") : QStringLiteral("faults"));
    out << QStringLiteral("Drive ID: %1\tDrive Name: %2\tSerial Number: %3")
               .arg(file.driveId.trimmed(), file.driveName.trimmed(), file.serialNumber.trimmed());
    // Takes its own copy so it can drop the invalid times. When none are left, both lines show a
    // dash.
    auto range = [&out](QList<QDateTime> times) {
        times.removeIf([](const QDateTime& t) { return !t.isValid(); });
        if (times.isEmpty()) {
            out << QStringLiteral("First: -") << QStringLiteral("Last: -");
            return;
        }
        // Searches for both ends instead of taking the first and last row, so the result does not
        // depend on row order.
        const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
        out << QStringLiteral("First: ") + whenText(*lo) << QStringLiteral("Last: ") + whenText(*hi);
    };
    auto counts = [&out](const QString& title, const Counts& c) {
        // A group without entries leaves out its title too.
        if (c.isEmpty()) return;
        out << title;
        for (const auto& [text, n] : c)
            out << QStringLiteral("\t%1\t%2").arg(text).arg(n);
    };
    if (events) {
        std::vector<const EventRow*> rows;
        QList<QDateTime> times;
        for (const EventRow& e : file.events) {
            rows.push_back(&e);
            times << e.when;
        }
        out << QStringLiteral("Events: %1").arg(file.events.size());
        range(times);
        counts(QStringLiteral("Per status:"), countByStatus(rows));
        counts(QStringLiteral("Trips per cause:"), tripsPerCause(rows, false));
        counts(QStringLiteral("Simulated trips per cause:"), tripsPerCause(rows, true));
        const auto starts = startsPerDay(rows);
        if (!starts.isEmpty()) {
            int total = 0;
            QPair<QDate, int> most = starts.first();
            for (const auto& d : starts) {
                total += d.second;
                // Strictly greater, so on a tie the earliest day is named.
                if (d.second > most.second) most = d;
            }
            // The average runs over days that had a start, not over the calendar span: 3 starts on
            // one day and 2 on another a week later give 2.5 over 2 days.
            out << QStringLiteral("Starts per day: %1 on average over %2 days with starts, at most %3 on %4")
                       .arg(QString::number(double(total) / starts.size(), 'f', 1))
                       .arg(starts.size())
                       .arg(most.second)
                       .arg(most.first.toString(QStringLiteral("yyyy/MM/dd")));
        }
        return out;
    }
    int used = 0, actual = 0, simulated = 0;
    QList<QDateTime> times;
    for (const FaultRow& f : file.faults) {
        // Empty slots count neither as faults nor toward the date range.
        if (f.empty()) continue;
        ++used;
        actual += f.source == QLatin1String("Actual") ? 1 : 0;
        simulated += f.simulated() ? 1 : 0;
        times << f.when;
    }
    // The first number can exceed the sum of the other two, because a used slot with some other
    // source is counted there alone.
    out << QStringLiteral("Faults: %1 (%2 Actual, %3 Simulation)").arg(used).arg(actual).arg(simulated);
    range(times);
    counts(QStringLiteral("Trips per cause:"), faultsPerCause(file.faults, false));
    counts(QStringLiteral("Simulated trips per cause:"), faultsPerCause(file.faults, true));
    QList<int> clearing;
    for (const FaultRow* f : clearingFaults(file.faults))
        clearing << *f->clearingMs;
    // The empty case is answered here, since an event-free list means the records carry no
    // clearing times; clearingRule is called only with at least one value.
    out << (clearing.isEmpty()
                ? QStringLiteral(
                      "Breaker clearing time: not in this file (the fault grid read from the relay has it).")
                : clearingRule(clearing).line);
    return out;
}

} // namespace recordview
