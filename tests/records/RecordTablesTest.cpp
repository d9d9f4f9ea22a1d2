// E and F payloads to file lines and grid cells, and the two record files.
#include "RecordsSupport.h"

#include "records/RecordFiles.h"
#include "records/RecordTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace records;
using namespace records_test;

namespace {

// Decodes one payload and formats it as a file line. Pass last to carry the status text from one
// record to the next; without it the record starts from an empty text.
QString line(const QByteArray& payload, QString* last = nullptr) {
    QString own;
    QString& status = last ? *last : own;
    const EventRecord e = decodeEvent(rlink::RecordReader(payload), status);
    return e.empty() ? QStringLiteral("<empty>") : eventFileLine(e);
}

// A missing file gives a marker text, so a comparison fails visibly instead of matching an empty
// file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// 01399 becomes record 0, and 004 is the status Trip. The trip bytes are 1, 1 and 4: the first
// would give Overcurrent, the second replaces it with Overvoltage, and the 4 in the third adds the
// suffix. The digits 045 after the run hours come out as 180, so that value is scaled and not
// copied.
TEST(EventRecordTest, WorkedRecordGivesItsFileLine) {
    EXPECT_EQ(line("E013990040240030070140070000000000000000010010040000001233904500228"),
              QStringLiteral("0\tTrip\t2024/03/07\t14h07\t\tOvervoltage + Frozen Cantact\t12339\t180\t228"));
}

// Alarm texts are collected in table order, each followed by a blank, and cut at 45 characters. Of
// the trip texts the last set bit wins, with the third byte's value 4 treated apart as the
// frozen-contact suffix. The status decides which of the two columns is filled: bits that belong
// to the other one are ignored.
TEST(EventRecordTest, StatusAlarmAndTripTexts) {
    struct Case {
        const char* what;
        Ev e;
        const char* expected;
    };
    // The shown number is 1399 minus the record's index, so 1000 gives 399. Fields left out of a
    // case keep the defaults of Ev, hence the same date and values in many lines. The simulated
    // statuses 131 and 132 are Alarm (3) and Trip (4) plus 128. In the frozen-contact cases 68 is
    // 64 + 4, where 64 has no text and leaves just the suffix.
    const Case cases[] = {
        {"newest event is record 0, running has no condition texts",
         {1399, 1, 24, 3, 7, 14, 7, {6, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
         "0\tRunning\t2024/03/07\t14h07\t\t\t12339\t180\t228"},
        {"oldest event is record 1399", {0, 2}, "1399\tStop\t2024/03/07\t14h07\t\t\t12339\t180\t228"},
        {"status 0 is an empty slot", {5, 0}, "<empty>"},
        {"alarm byte 1 = 6: EL then OC, each with its blank",
         {1000, 3, 24, 3, 7, 14, 7, {6, 0, 0, 0, 0}},
         "399\tAlarm\t2024/03/07\t14h07\tEL OC \t\t12339\t180\t228"},
        {"simulated alarm across bytes, table order",
         {1000, 131, 24, 3, 7, 14, 7, {0x80, 2, 5, 0, 0x10}},
         "399\tSim Alarm\t2024/03/07\t14h07\tSCir OV VStal VacF AnaOut1Hi \t\t12339\t180\t228"},
        {"every alarm bit: cut at 45",
         {1000, 3, 24, 3, 7, 14, 7, {255, 255, 255, 255, 255}},
         "399\tAlarm\t2024/03/07\t14h07\tEL OC RS Unbal SP ML SCir OV UV VS IF LF HF V\t\t12339\t180\t228"},
        {"last set trip bit wins: byte 2 after byte 1",
         {1000, 4, 24, 3, 7, 14, 7, {}, {1, 1, 0, 0, 0}},
         "399\tTrip\t2024/03/07\t14h07\t\tOvervoltage\t12339\t180\t228"},
        {"trip in the analogue byte wins over the others",
         {1000, 132, 24, 3, 7, 14, 7, {}, {0x80, 0, 0x80, 1, 0x40}},
         "399\tSim Trip\t2024/03/07\t14h07\t\tAnalog Out 2 Hi\t12339\t180\t228"},
        {"frozen-contact bit alone: vacuum fail",
         {1000, 4, 24, 3, 7, 14, 7, {}, {0, 0, 4, 0, 0}},
         "399\tTrip\t2024/03/07\t14h07\t\tVacuum fail\t12339\t180\t228"},
        {"frozen-contact bit with an untexted bit: suffix only",
         {1000, 4, 24, 3, 7, 14, 7, {}, {0, 0, 68, 0, 0}},
         "399\tTrip\t2024/03/07\t14h07\t\t + Frozen Cantact\t12339\t180\t228"},
        {"frozen-contact suffix after the longest trip text",
         {1000, 4, 24, 3, 7, 14, 7, {}, {0, 0, 4 | 32, 0, 0}},
         "399\tTrip\t2024/03/07\t14h07\t\tUnautherise Crnt Flt + Frozen Cantact\t12339\t180\t228"},
        {"alarm bits on a trip record are not shown",
         {1000, 4, 24, 3, 7, 14, 7, {6, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
         "399\tTrip\t2024/03/07\t14h07\t\tOvercurrent\t12339\t180\t228"},
        {"date and time fields keep two digits",
         {1399, 10, 5, 1, 2, 3, 4, {}, {}, 0, 0, 0},
         "0\tPower Up\t2005/01/02\t03h04\t\t\t0\t0\t0"},
        {"a date field past two digits is cut at 10 characters",
         {1399, 9, 123, 12, 31, 23, 59},
         "0\tStart\t20123/12/3\t23h59\t\t\t12339\t180\t228"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line(ePayload(c.e)), QString::fromLatin1(c.expected)) << c.what;
    // The value 4 reads as a vacuum fail when it is the sole trip bit. Here the second byte has a
    // bit as well, so it turns into the suffix.
    EXPECT_EQ(eventTripText(132, {0, 0x80, 4, 0, 0}), QStringLiteral("Starts/Hr Limit + Frozen Cantact"));
}

// A status without a text of its own shows the text of the record before it, so decodeEvent takes
// the status by reference and the records must be decoded in order. 77 comes first and finds
// nothing to repeat.
TEST(EventRecordTest, UnknownStatusRepeatsThePreviousText) {
    QString last; // empty at the start of each transfer
    EXPECT_EQ(line(ePayload({1399, 77}), &last), QStringLiteral("0\t\t2024/03/07\t14h07\t\t\t12339\t180\t228"));
    EXPECT_EQ(line(ePayload({1399, 133}), &last), QStringLiteral("0\tSim Start\t2024/03/07\t14h07\t\t\t12339\t180\t228"));
    // An empty slot leaves the carried text alone: the unknown 200 after it still repeats Sim
    // Start.
    EXPECT_EQ(line(ePayload({1399, 0}), &last), QStringLiteral("<empty>"));
    EXPECT_EQ(line(ePayload({1399, 200}), &last), QStringLiteral("0\tSim Start\t2024/03/07\t14h07\t\t\t12339\t180\t228"));
}

// Sources 0 and 2 read Actual, 1 and 3 Simulation, and 5 has no text. The last set bit wins here
// too, but the fault texts are a separate set: they start with a blank, spell the suffix
// differently, and give Vacuum Fail for 68, where an event shows the suffix alone. With no trip
// bytes set the slot counts as unused and keeps just its number, even if it carries a date.
TEST(FaultRecordTest, GridCells) {
    struct Case {
        const char* what;
        Fl f;
        QStringList cells;
    };
    const QStringList blankSlot = {QStringLiteral("  7"), {}, {}, {}, {}, {}, {}, {}, {}};
    const Case cases[] = {
        {"overcurrent with the frozen-contact suffix",
         {1, 0, 24, 3, 7, 14, 7, {1, 0, 4, 0, 0}},
         {"  1", "Actual", "2024/03/07", "14h07", " Overcurrent + Frozen Contacter", "12339", "180", "228", "120ms"}},
        {"frozen-contact bit alone",
         {2, 1, 24, 3, 7, 14, 7, {0, 0, 4, 0, 0}},
         {"  2", "Simulation", "2024/03/07", "14h07", "Vacuum Fail", "12339", "180", "228", "120ms"}},
        {"frozen-contact bit with an untexted bit",
         {3, 2, 24, 3, 7, 14, 7, {0, 0, 68, 0, 0}},
         {"  3", "Actual", "2024/03/07", "14h07", "Vacuum Fail", "12339", "180", "228", "120ms"}},
        {"last set bit wins, sensors after trip bytes, unknown source",
         {35, 5, 24, 3, 7, 14, 7, {0x80, 0x80, 0x80, 0x40, 0}, 1, 0, 0, 0},
         {"  35", "", "2024/03/07", "14h07", " RTD 4 High Temperature", "1", "0", "0", "0ms"}},
        {"analogue byte, simulation source 3",
         {10, 3, 24, 3, 7, 14, 7, {0, 2, 0, 0, 0x80}},
         {"  10", "Simulation", "2024/03/07", "14h07", " Analog Output 2 Low", "12339", "180", "228", "120ms"}},
        {"no trip bytes: only the slot number", {7, 0, 24, 3, 7, 14, 7, {}}, blankSlot},
    };
    for (const Case& c : cases) {
        const FaultRecord f = decodeFault(rlink::RecordReader(fPayload(c.f)));
        EXPECT_EQ(f.slot, c.f.slot) << c.what;
        EXPECT_EQ(f.cells, c.cells) << c.what;
    }
}

// A tab in a name would start a new column and a line break a new line, so each such character
// becomes a blank: the CR and LF in the name leave two.
TEST(RecordFileTest, EventHeaderLines) {
    const FileHeader h{QStringLiteral("M12\tA"), QStringLiteral("Pump\r\nhouse"), QStringLiteral("123456789"),
                       QStringLiteral("07-03-2024"), QStringLiteral("14:07:09"), QStringLiteral("2024/03/07"),
                       QStringLiteral("14:06")};
    const QStringList expected = {
        "Drive ID .... : \tM12 A",
        "Drive Name .. : \tPump  house",
        "Serial Number : \t123456789",
        "PC Date : \t07-03-2024",
        "PC Time : \t14:07:09",
        "Relay Date : \t2024/03/07",
        "Relay Time : \t14:06",
        " ",
        "  Rec Nr  \t     Status     \t    Date     \t Time \t  ALARM CONDITION   \t  TRIP CONDITION    \t RUN HRS \t "
        "Imax (%) \t Vmin  ",
    };
    EXPECT_EQ(eventFileHeader(h), expected);
}

// The record block has 60 lines whatever the number of rows, so the summary starts at a fixed
// place: 11 header lines + 60 = index 71.
TEST(RecordFileTest, FaultFileHasSixtyRecordLinesAndTheSummary) {
    const FileHeader h{QStringLiteral("M12"), QStringLiteral("Pump"), QStringLiteral("123456789"),
                       QStringLiteral("07-03-2024"), QStringLiteral("14:07:09"), QStringLiteral("2024/03/07"),
                       QStringLiteral("14:06")};
    QList<QStringList> rows;
    rows << QStringList{"  1", "Actual", "2024/03/07", "14h07", " Overcurrent + Frozen Contacter", "12339", "180",
                        "228", "120ms"};
    for (int r = 2; r <= 35; ++r)
        rows << QStringList{QStringLiteral("  %1").arg(r), {}, {}, {}, {}, {}, {}, {}, {}};
    const QStringList lines =
        faultFileLines(h, rows, {QStringLiteral("Starts / Hour Allowed : \t4"), QStringLiteral("Vectorial Stall Disable \t[ ]")});
    ASSERT_EQ(lines.size(), 11 + 60 + 3 + 2);
    EXPECT_EQ(lines.mid(0, 11), (QStringList{"FAULT RECORDS : \tQOB Vorquel", "===============", "Drive ID .... : \tM12",
                                            "Drive Name .. : \tPump", "Serial Number : \t123456789",
                                            "PC Date : \t07-03-2024", "PC Time : \t14:07:09",
                                            "Relay Date : \t2024/03/07", "Relay Time : \t14:06", " ",
                                            " Rec Nr \t Status \t Date       \t Time   \t Description of Fault \t Run "
                                            "Hours \t Imax  % \t Vmin "}));
    // The grid row has nine cells but the file line eight columns: the last cell, 120ms, is not
    // written. The separators contain blanks of their own, so the text, which starts with a blank,
    // ends up with two.
    EXPECT_EQ(lines[11], QStringLiteral("  1\t Actual\t 2024/03/07  \t 14h07\t  Overcurrent + Frozen Contacter\t12339\t180\t228"));
    // An empty cell still keeps the blanks around it: the three between the tabs are those placed
    // before and after the date.
    EXPECT_EQ(lines[12], QStringLiteral("  2\t \t   \t \t \t\t\t"));
    EXPECT_EQ(lines[45], QStringLiteral("  35\t \t   \t \t \t\t\t"));
    // Lines past the 35 given rows do not even have a slot number.
    for (int i = 46; i < 71; ++i)
        EXPECT_EQ(lines[i], QStringLiteral("\t \t   \t \t \t\t\t")) << i;
    EXPECT_EQ(lines.mid(71), (QStringList{" ", "RELAY SETTINGS :", "================", "Starts / Hour Allowed : \t4",
                                         "Vectorial Stall Disable \t[ ]"}));
}

// Lines are collected in a .part file beside the target, and finish puts it in the target's place.
// An interrupted transfer therefore leaves the earlier file as it was.
TEST(RecordFileTest, EventFileStreamsIntoPartAndReplacesTheTargetWhenDone) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("ev.xls"));
    {
        // The block closes the old file, so its text is on disk before EventFile starts.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old file\r\n");
    }
    EventFile f;
    ASSERT_TRUE(f.open(target, {QStringLiteral("head é")}));
    ASSERT_TRUE(f.writeLine(QStringLiteral("0\tRunning")));
    // Each line is on disk as it comes; the target is untouched meanwhile.
    EXPECT_EQ(readAll(f.partName()), QByteArray("head \xe9\r\n0\tRunning\r\n"));
    // Still the old text, as finish has not run yet.
    EXPECT_EQ(readAll(target), QByteArray("old file\r\n"));
    ASSERT_TRUE(f.finish());
    // The header line is not counted, so two lines in the file make one record. The é is stored as
    // the single Latin-1 byte E9.
    EXPECT_EQ(f.records(), 1);
    EXPECT_EQ(readAll(target), QByteArray("head \xe9\r\n0\tRunning\r\n"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

TEST(RecordFileTest, WriteErrorKeepsThePartBesideTheUntouchedTarget) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("ev.xls"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("good\r\n");
    }
    EventFile f;
    ASSERT_TRUE(f.open(target, {QStringLiteral("head")}));
    ASSERT_TRUE(f.writeLine(QStringLiteral("line 1")));
    // Replaces the actual write from here on, so the failure hits the second record after the
    // header and the first are on disk.
    f.writeBytes = [](QFile&, const QByteArray&) { return false; };
    EXPECT_FALSE(f.writeLine(QStringLiteral("line 2")));
    EXPECT_FALSE(f.errorString().isEmpty());
    f.abandon();
    EXPECT_EQ(readAll(target), QByteArray("good\r\n"));
    EXPECT_EQ(readAll(target + QStringLiteral(".part")), QByteArray("head\r\nline 1\r\n"));
}

// Both ways of writing, line by line and in one go, report a missing folder through their error
// text instead of creating it.
TEST(RecordFileTest, UnwritableFolderFailsWithTheSystemsReason) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("no/such/folder/ev.xls"));
    EventFile f;
    EXPECT_FALSE(f.open(target, {QStringLiteral("head")}));
    EXPECT_FALSE(f.errorString().isEmpty());
    EXPECT_FALSE(f.isOpen());
    QString error;
    EXPECT_FALSE(writeRecordFile(target, {QStringLiteral("x")}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The same call works in an existing folder and ends each line with CR and LF, the blank one
    // included.
    ASSERT_TRUE(writeRecordFile(dir.filePath(QStringLiteral("f.xls")), {QStringLiteral("a\tb"), QStringLiteral(" ")},
                                &error));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("f.xls"))), QByteArray("a\tb\r\n \r\n"));
}

// The ending is compared without regard to case, and a different one is kept, with .xls added
// behind it. safeFileName trims the outer blanks and turns the characters / : * ? into one
// underscore each.
TEST(RecordFileTest, FileNames) {
    EXPECT_EQ(withXls(QStringLiteral("/tmp/a")), QStringLiteral("/tmp/a.xls"));
    EXPECT_EQ(withXls(QStringLiteral("/tmp/a.XLS")), QStringLiteral("/tmp/a.XLS"));
    EXPECT_EQ(withXls(QStringLiteral("/tmp/a.txt")), QStringLiteral("/tmp/a.txt.xls"));
    EXPECT_EQ(safeFileName(QStringLiteral(" M1/2:B*? ")), QStringLiteral("M1_2_B__"));
}
