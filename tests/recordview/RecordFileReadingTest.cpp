// Event and fault files read back, the figures drawn from them, and --summary.
#include "recordview/RecordViewSupport.h"
#include "support/Console.h"

#include "records/RecordTables.h"
#include "recordview/RecordFile.h"
#include "settings/SettingsFile.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace records_test;

namespace {

using namespace rvtest;

TEST(RecordFileReading, AnEventFileReadBackEqualsTheRecordsItCameFrom) {
    const auto events = someEvents();
    const recordview::ReadResult r = recordview::readRecordFile(bytesOf(eventFile(events)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.file.kind, recordview::RecordFile::Kind::Events);
    EXPECT_EQ(r.file.driveId, QStringLiteral("PUMP-07"));
    EXPECT_EQ(r.file.driveName, QStringLiteral("Cooling water pump"));
    EXPECT_EQ(r.file.serialNumber, QStringLiteral("40012345"));
    EXPECT_EQ(r.file.relayTime, QStringLiteral("09:04"));
    ASSERT_EQ(r.file.events.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        const recordview::EventRow& e = r.file.events[i];
        EXPECT_EQ(e.line, int(10 + i));
        EXPECT_EQ(e.recordNumber, events[i].recordNumber());
        const QStringList cells = {e.status,
                                   e.date,
                                   e.time,
                                   e.alarm,
                                   e.trip,
                                   QString::number(e.runHours),
                                   QString::number(e.imax),
                                   QString::number(e.vmin)};
        EXPECT_EQ(cells, events[i].cells) << i;
    }
    EXPECT_EQ(r.file.events[4].when, QDateTime(QDate(2024, 3, 1), QTime(9, 1)));
    EXPECT_TRUE(r.file.events[8].simulated());
}

TEST(RecordFileReading, AFaultFileReadBackEqualsTheGridItCameFrom) {
    const QList<QStringList> grid = faultGrid();
    const recordview::ReadResult r =
        recordview::readRecordFile(bytesOf(records::faultFileLines(header(), grid, kSummary)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.file.kind, recordview::RecordFile::Kind::Faults);
    ASSERT_EQ(int(r.file.faults.size()), records::kFaultSlots);
    for (int i = 0; i < records::kFaultSlots; ++i) {
        const recordview::FaultRow& f = r.file.faults[size_t(i)];
        const QStringList& g = grid[i];
        auto opt = [](const std::optional<int>& v) { return v ? QString::number(*v) : QString(); };
        EXPECT_EQ(QStringLiteral("  ") + QString::number(f.slot), g[0]);
        EXPECT_EQ(
            (QStringList{f.source, f.date, f.time, f.description, opt(f.runHours), opt(f.imax), opt(f.vmin)}),
            (QStringList{g[1], g[2], g[3], g[4].trimmed(), g[5], g[6], g[7]}))
            << i;
        // The file leaves the clearing time out.
        EXPECT_FALSE(f.clearingMs.has_value());
    }
    EXPECT_EQ(r.file.settingsSummary.size(), 2);
    EXPECT_EQ(r.file.settingsSummary[1], (QPair<QString, QString>{"Minimum Load_disable", "[x]"}));

    // The grid itself has the clearing times.
    QTableWidget table(36, 9);
    for (int row = 0; row < grid.size(); ++row)
        for (int c = 0; c < 9; ++c)
            table.setItem(row + 1, c, new QTableWidgetItem(grid[row][c]));
    const recordview::RecordFile fromGrid = recordview::faultsFromGrid(&table);
    ASSERT_EQ(int(fromGrid.faults.size()), records::kFaultSlots);
    EXPECT_EQ(fromGrid.faults[0].clearingMs, 150);
    EXPECT_EQ(fromGrid.faults[0].description, QStringLiteral("Overcurrent"));
    EXPECT_TRUE(fromGrid.faults[10].empty());
}

TEST(RecordFileReading, ADamagedFileNamesItsLine) {
    const QStringList events = eventFile(someEvents());
    const QStringList faults = records::faultFileLines(header(), faultGrid(), kSummary);
    auto with = [](QStringList l, int index, const QString& text) {
        l[index] = text;
        return l;
    };
    struct Case {
        const char* what;
        QStringList lines;
        const char* error;
    };
    const Case cases[] = {
        {"empty", {}, "Line 1: the file is empty"},
        {"another file", {"Vorquel Relay Settings"}, "Line 1: not an event or fault file of this program"},
        {"a field missing", with(events, 10, "1\tStart\t2024/03/01\t08h05\t\t\t12339\t180"),
         "Line 11: 8 fields, an event line has 9"},
        {"a value not a number", with(events, 12, "7\tAlarm\t2024/03/01\t09h00\tEL OC \t\t12339\t1x0\t228"),
         "Line 13: the maximum current field \"1x0\" is not a number"},
        {"no table heading", with(events, 8, "Rec Nr"), "Line 9: expected the event table's heading"},
        {"an identity line lost", events.mid(0, 3) + events.mid(4), "Line 4: expected \"PC Date :\""},
        {"the fault file cut short", faults.mid(0, 40), "Line 41: the file ends before the 60 fault lines"},
        {"the settings heading lost", with(faults, 72, "RELAY"), "Line 73: expected \"RELAY SETTINGS :\""},
        {"a fault slot that is not a number", with(faults, 11, "x1\t \t \t \t \t\t\t"),
         "Line 12: the slot \"x1\" is not a number"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const recordview::ReadResult r = recordview::readRecordFile(bytesOf(k.lines));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString::fromUtf8(k.error));
        EXPECT_TRUE(r.file.events.empty());
        EXPECT_TRUE(r.file.faults.empty());
    }
}

TEST(RecordFileReading, ClearingTimeRule) {
    struct Case {
        QList<int> times;
        bool maintenance;
        const char* line;
    };
    const Case cases[] = {
        {{}, false, "Breaker clearing time: none recorded."},
        {{60, 70, 80}, false, "Breaker clearing time: 3 fault(s), too few to judge a trend (last 80 ms)."},
        {{50, 60, 70, 80},
         true,
         "Breaker needs maintenance: clearing time rose over the last three faults (60, 70, 80 ms), above "
         "the median "
         "of the others (50 ms)."},
        {{90, 100, 40, 60, 96},
         true,
         "Breaker needs maintenance: clearing time rose over the last three faults (40, 60, 96 ms), above "
         "the median "
         "of the others (95 ms)."},
        {{90, 100, 40, 60, 95},
         false,
         "Breaker clearing time: no rising trend (last three 40, 60, 95 ms; median of the others 95 ms)."},
        {{50, 60, 70, 70},
         false,
         "Breaker clearing time: no rising trend (last three 60, 70, 70 ms; median of the others 50 ms)."},
        {{50, 80, 70, 90},
         false,
         "Breaker clearing time: no rising trend (last three 80, 70, 90 ms; median of the others 50 ms)."},
        {{50, 51, 60, 70, 80},
         true,
         "Breaker needs maintenance: clearing time rose over the last three faults (60, 70, 80 ms), above "
         "the median "
         "of the others (50.5 ms)."},
    };
    for (const Case& k : cases) {
        const recordview::ClearingVerdict v = recordview::clearingRule(k.times);
        EXPECT_EQ(v.maintenance, k.maintenance) << k.line;
        EXPECT_EQ(v.line, QString::fromUtf8(k.line));
    }
}

TEST(RecordFileReading, Summaries) {
    const recordview::ReadResult ev = recordview::readRecordFile(bytesOf(eventFile(someEvents())));
    ASSERT_TRUE(ev.ok);
    EXPECT_EQ(
        recordview::summaryLines(ev.file, QStringLiteral("M12_events.xls")),
        (QStringList{"File: M12_events.xls (events)",
                     "Drive ID: PUMP-07\tDrive Name: Cooling water pump\tSerial Number: 40012345",
                     "Events: 10", "First: 2024/03/01 08h00", "Last: 2024/03/02 12h00",
                     "Per status:", "\tRunning\t1", "\tAlarm\t1", "\tTrip\t3", "\tStart\t3", "\tPower Up\t1",
                     "\tSim Trip\t1", "Trips per cause:", "\tOvercurrent\t2", "\tUndervoltage\t1",
                     "Simulated trips per cause:", "\tOvercurrent\t1",
                     "Starts per day: 1.5 on average over 2 days with starts, at most 2 on 2024/03/02"}));

    const recordview::ReadResult fl =
        recordview::readRecordFile(bytesOf(records::faultFileLines(header(), faultGrid(), kSummary)));
    ASSERT_TRUE(fl.ok);
    EXPECT_EQ(recordview::summaryLines(fl.file, QStringLiteral("M12_faults.xls")),
              (QStringList{
                  "File: M12_faults.xls (faults)",
                  "Drive ID: PUMP-07\tDrive Name: Cooling water pump\tSerial Number: 40012345",
                  "Faults: 4 (3 Actual, 1 Simulation)", "First: 2024/03/06 10h00", "Last: 2024/03/09 10h00",
                  "Trips per cause:", "\tOvercurrent\t2", "\tRTD 1 High Temperature\t1",
                  "Simulated trips per cause:", "\tUndervoltage\t1",
                  "Breaker clearing time: not in this file (the fault grid read from the relay has it)."}));
}

#if defined(VQ_FRONTEND)
TEST(RecordFileReading, SummaryOnTheCommandLine) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("ev.xls"));
    const QString bad = dir.filePath(QStringLiteral("bad.xls"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytesOf(eventFile(someEvents())));
        QFile g(bad);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("hello\r\n");
    }
    auto run = [](const QStringList& args, QString* out, QString* err) { return runFrontend(args, out, err, 30000); };
    QString out, err;
    EXPECT_EQ(run({"--summary", good}, &out, &err), 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("File: ev.xls (events)\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("\n\tOvercurrent\t2\n")));
    EXPECT_EQ(err, QString());
    EXPECT_EQ(run({"--summary", bad}, &out, &err), 2);
    EXPECT_EQ(out, QString());
    EXPECT_EQ(err, QStringLiteral("bad.xls: Line 1: not an event or fault file of this program\n"));
    EXPECT_EQ(run({"--summary", dir.filePath(QStringLiteral("none.xls"))}, &out, &err), 2);
    EXPECT_TRUE(err.startsWith(QStringLiteral("none.xls: Cannot open file "))) << err.toStdString();
}
#endif

} // namespace
