// The results file of a site visit: header, rows byte for byte, the
// communication summary from the editors, and replacing the file safely.
#include "audit/Results.h"
#include "comms/Fieldbus.h"
#include "settings/SettingsFileSupport.h"
#include "support/Permissions.h"

#include <QFile>

namespace {

// Opened without text mode, so carriage returns reach the comparison as they stand on disk. A file
// that cannot be opened gives the marker <missing>, which a failing test prints and which cannot
// be confused with an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The failed assertion leaves just this helper, not the calling test, and needs the void return
// type. The file closes when f goes out of scope, so the bytes are written out before the caller
// goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A comma, a quote, a carriage return or a line feed brings on the quoting, and inner quotes are
// doubled: say "hi" becomes "say ""hi""". Blanks at either end and the empty string go through
// unchanged.
TEST(Results, CsvFieldQuotesOnlyWhatMustBe) {
    const QPair<QString, QString> cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        {" lead and trail ", " lead and trail "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(audit::csvField(in), out) << in.toStdString();
}

TEST(Results, HeaderLines) {
    // The three date parts are joined with slashes in the order they are passed: 05, 03, 2024 give
    // 05/03/2024.
    const QStringList h = audit::resultsHeader("Mine, North", "05", "03", "2024", "Annual \"check\"");
    // A fatal check, because the indexing up to h[4] below would run past the end of a shorter
    // list.
    ASSERT_EQ(h.size(), 5);
    // Only the value is quoted; the label and the comma after it stay raw, so the value lands in
    // the second column.
    EXPECT_EQ(h[0], QStringLiteral("Site Name:,\"Mine, North\""));
    EXPECT_EQ(h[1], QStringLiteral("Audit Start Date:,05/03/2024"));
    EXPECT_EQ(h[2], QStringLiteral("Reason for Visit:,\"Annual \"\"check\"\"\""));
    EXPECT_EQ(
        h[3],
        QStringLiteral("Quantity,Identification, , , , , ,LED Status, , , , ,Cubical,Connect Front End, , , ,"
                       "Actual Tab, , ,Comms ,Settings altered, , , , ,Frontend Audit Results, , , , , ,"));
    EXPECT_EQ(h[4],
              QStringLiteral(
                  " ,Sub-Station Name, MCC Name, FG Name - Location, Cubical Description, Comments,"
                  "LED Status, In Service, Trip LED, Dx LED, Addr LED,Drive kW, CTMB Model,"
                  "Connection Established, Serial Number,Firmware Version, % Load, % Unbalance, Voltage, "
                  "% Voltage Symmetry,Settings,Protection, Logic, Starter logic, External modules, "
                  "Internal communication,Settings File, Faults File, Events File, Recording File, "
                  "Software Rev, Upgrade Rev"));
}

// One row that meets the formatting rules together: quotes in the MCC name, commas in the comments
// and the rule text, a serial of two lines, and outcomes of which just two are set. kOnlineRow is
// the text it must give, so a change here needs the same change there.
audit::ResultsRow sampleRow() {
    audit::ResultsRow r;
    r.subStation = "Sub 7";
    r.mcc = "MCC \"B\"";
    r.cubicle = "C12";
    r.description = "Feed pump";
    r.comments = "Checked, all fine";
    r.ledStatus = "Normal";
    r.inService = "Yes";
    r.tripLed = "Off";
    r.dxLed = "Off";
    r.addrLed = "On";
    r.driveKw = "55";
    r.ctmbModel = "VQ 25";
    r.connected = true;
    // The row takes the first line alone, 40012345; a line break in the cell would otherwise force
    // quoting.
    r.serial = "40012345\nsecond line";
    r.revision = "Rev 5c";
    r.imax = "87";
    r.unbalance = "2";
    r.vmax = "400";
    r.vsym = "99";
    r.protocolItem = " Modbus-RTU";
    // The summary brings its own closing comma, which serves as the column separator in the row.
    // The first outcome text follows it directly.
    r.protocolSummary = "Slave address = 7 + Baud rate = 9600 bps + Time out = 10 Sec, ";
    // All three flags are independent inputs to the text: the first gives "Relay updated from
    // template.", the second "Template updated from relay.", and both together give the two
    // sentences in one cell. The third gives the "differ but no action taken" text, and an outcome
    // with no flag set reads as a match.
    r.outcomes[audit::Protection] = {true, true, false};
    r.outcomes[audit::Logic] = {false, false, true};
    r.settingsFile = "C12_after.set";
    r.faultsFile = "C12_faults.xls";
    r.eventsFile = "C12_events.xls";
    r.recordingFile = "C12_Rec.log";
    r.currentRevision = "Rev 5c";
    r.upgradeRevision = "Rev 6a";
    // Upgrade revision, rule code and rule text share the last cell: Rev 6a, 02 and the text run
    // together as "Rev 6a02: Upgrade, then re-check", quoted for its comma.
    r.ruleCode = "02";
    r.ruleText = "Upgrade, then re-check";
    return r;
}

// The row ends with a comma and has no line end of its own; appendResultsRow adds that when it
// writes the row.
const QString kOnlineRow = QStringLiteral(
    " ,Sub 7,\"MCC \"\"B\"\"\",C12,Feed pump,\"Checked, all fine\",Normal,Yes,Off,Off,On,55,VQ "
    "25,YES,40012345,"
    "Rev 5c,87,2,400,99, Modbus-RTU : Slave address = 7 + Baud rate = 9600 bps + Time out = 10 Sec, "
    " Relay updated from template.  Template updated from relay. , Relay and template differ but no action "
    "taken.,"
    " Relay settings match template. , Relay settings match template. , Relay settings match template. ,"
    "C12_after.set,C12_faults.xls,C12_events.xls,C12_Rec.log,Rev 5c,\"Rev 6a02: Upgrade, then re-check\",");

TEST(Results, RowByteForByte) {
    EXPECT_EQ(audit::resultsRowText(sampleRow()), kOnlineRow);

    // Offline: not connected, no firmware or live values, nothing after the outcomes.
    audit::ResultsRow r = sampleRow();
    // The revision and the four live values are still set in r, yet must come out as five empty
    // cells between the serial and the protocol. The file names and revisions at the end are set
    // as well and must not appear.
    r.offline = true;
    r.connected = false;
    r.protocolItem = " None";
    r.protocolSummary = "NONE,";
    // Resets the outcomes to their defaults, so all five cells show the match text.
    r.outcomes = {};
    EXPECT_EQ(
        audit::resultsRowText(r),
        QStringLiteral(
            " ,Sub 7,\"MCC \"\"B\"\"\",C12,Feed pump,\"Checked, all fine\",Normal,Yes,Off,Off,On,55,VQ 25,"
            "NO,40012345,,,,,, None : NONE, Relay settings match template. , Relay settings match template. ,"
            " Relay settings match template. , Relay settings match template. ,"
            " Relay settings match template. ,"));

    // A summary with a comma of its own cannot shift the columns.
    r = sampleRow();
    // The last comma of the summary is taken as the column separator and stays outside the quotes,
    // while the one inside "a,b" makes the whole cell quoted. The cell opens with the leading
    // blank of the protocol name.
    r.protocolItem = " PROFINET";
    r.protocolSummary = "IP address = 001:002:003:004 + Mask = 255:255:255:000 + Gateway = 000:000:000:000 + "
                        "MAC address = a,b,";
    EXPECT_TRUE(audit::resultsRowText(r).contains(QStringLiteral(
        ",\" PROFINET : IP address = 001:002:003:004 + Mask = 255:255:255:000 + Gateway = 000:000:000:000 + "
        "MAC address = a,b\", Relay updated")));
}

class SummaryTest : public FormFixture {};

TEST_F(SummaryTest, ProtocolSummariesFromTheEditors) {
    const ctl::Controls& c = controls();
    settingsfile::Editors e = sftest::editorsOf(*form);
    if (auto h = e.handlers.value(QStringLiteral("commsProtocolList"))) h();
    auto spin = [&](const QString& n, int v) { c.spin(n)->setValue(v); };
    // Puts a to d into the fields numbered 1 to 4 by filling in the %1 of the name pattern. The
    // argument order is that of the field numbers, which is not the printed order for each
    // protocol.
    auto four = [&](const QString& pattern, int a, int b, int cc, int d) {
        spin(pattern.arg(1), a);
        spin(pattern.arg(2), b);
        spin(pattern.arg(3), cc);
        spin(pattern.arg(4), d);
    };
    struct Case {
        int protocol;
        std::function<void()> set;
        QString summary;
    };
    // The cases run in order on one form and build on each other: the second one for protocol 2
    // changes just the baud rate and expects address 7 and time out 10 from the case before it.
    // The last index has no summary of its own and gives UNKNOWN.
    const Case cases[] = {
        {0, [] {}, "NONE,"},
        {1,
         [&] {
             spin("seCommsAddr", 12);
             c.combo("cbGSD_Support")->setItemIndexQuiet(1);
         },
         "Slave address = 12 + GSD file = QARNF877,"},
        {2,
         [&] {
             spin("seCommsAddr", 7);
             c.combo("cbBaudRate")->setItemIndexQuiet(2);
             spin("seModTimeOut", 10);
         },
         "Slave address = 7 + Baud rate = 9600 bps + Time out = 10 Sec, "},
        {2, [&] { c.combo("cbBaudRate")->setItemIndexQuiet(0); },
         "Slave address = 7 + Baud rate = 2400 bps + Time out = 10 Sec, "},
        {3,
         [&] {
             spin("seCommsAddr", 3);
             // The baud rate text depends on the protocol as well as the index. Here index 3 gives
             // " 125 Ext", whose leading blank makes two blanks after the equals sign.
             c.combo("cbBaudRate")->setItemIndexQuiet(3);
             spin("seModTimeOut", 5);
             c.edit("edActualAddr")->setText("1A00");
             c.edit("edCommandAddr")->setText("1B00");
             c.edit("edSetAddr")->setText("1C00");
             c.check("cbRZComp")->setChecked(true);
         },
         "Slave address = 3 + Baud rate =  125 Ext + Time out = 5 Sec  + Actual address = 1A00 + Command "
         "address = 1B00 + "
         "Setting address = 1C00 + RZ compatiable = Yes,"},
        {4,
         [&] {
             // These fields are printed from number 4 down to 1, each padded to three digits: 4,
             // 3, 2, 192 becomes 192:002:003:004.
             four("seIntCommsMBTCP_IPv%1", 4, 3, 2, 192);
             four("seIntCommsMBTCP_Maskv%1", 0, 255, 255, 255);
             four("seIntCommsMBTCP_GWv%1", 1, 0, 168, 192);
             spin("seIntCommsMBTCP_TimeOut", 30);
         },
         "IP address = 192:002:003:004 + Mask = 255:255:255:000 + Gateway = 192:168:000:001 + Time out = 30 "
         "Sec,"},
        {5,
         [&] {
             // Here field 1 is printed first, the reverse of the protocol above: 10, 0, 0, 7
             // becomes 010:000:000:007.
             four("seIntCommsPROFINET_IP_AddrV%1", 10, 0, 0, 7);
             four("seIntCommsPROFINET_SubnetMaskV%1", 255, 255, 0, 0);
             four("seIntCommsPROFINET_GatewayV%1", 10, 0, 0, 1);
             // Just the first line of the memo may reach the summary, since a line break would
             // split the row.
             c.memo("memIntCommsPROFINET_MACAddr")->setText("00:1B:2C:3D:4E:5F\nsecond");
         },
         "IP address = 010:000:000:007 + Mask = 255:255:000:000 + Gateway = 010:000:000:001 + MAC address = "
         "00:1B:2C:3D:4E:5F,"},
        {6, [] {}, "UNKNOWN,"},
    };
    for (const Case& k : cases) {
        // A protocol already selected is not chosen again, so the second case for protocol 2
        // starts from the field values the first one left.
        if (c.combo("cbCommsProtocol")->itemIndex() != k.protocol)
            sftest::selectWithHandler(e, "cbCommsProtocol", k.protocol);
        k.set();
        EXPECT_EQ(audit::protocolSummary(c), k.summary) << k.protocol;
    }
}

// Each test gets a new fixture and with it an empty folder, which is removed with its contents
// when the test ends.
class ResultsFileTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
};

TEST_F(ResultsFileTest, CreateAppendAndKeepEarlierBytes) {
    const QString path = dir.filePath("Results.csv");
    const QStringList header = audit::resultsHeader("Site", "01", "02", "2025", "Survey");
    EXPECT_EQ(audit::createResultsFile(path, header), QString());
    const QByteArray created = readAll(path);
    // UTF-8 with a byte order mark: spreadsheets take it for UTF-8.
    EXPECT_EQ(created, "\xEF\xBB\xBF" + (header.join("\r\n") + "\r\n").toUtf8());
    // Starts as true so that the check below proves the call sets it to false for a file that
    // already exists.
    bool made = true;
    EXPECT_EQ(audit::appendResultsRow(path, "row 1", header, &made), QString());
    EXPECT_FALSE(made);
    // A second cubicle of the visit: no second header, earlier rows kept.
    EXPECT_EQ(audit::createResultsFile(path, header), QString());
    EXPECT_EQ(audit::appendResultsRow(path, "row 2", header), QString());
    EXPECT_EQ(readAll(path), created + "row 1\r\nrow 2\r\n");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).size() == 1) << "no temporary file left";
}

// A row goes into an existing file in the encoding that file uses; bytes
// someone else wrote stay as they were, and a last line without its end gets
// one so the row starts a line of its own. A file deleted since the audit
// started is made again with its header.
TEST_F(ResultsFileTest, RowsFollowTheEncodingOfTheFile) {
    const QStringList header = audit::resultsHeader("Site", "01", "02", "2025", "Survey");
    // The u with two dots tells the encodings apart in the expected bytes: C3 BC in UTF-8, the
    // single byte FC in the older one.
    const QString row = QStringLiteral(" ,M\u00fcller,");
    const QByteArray headerBytes = "\xEF\xBB\xBF" + (header.join("\r\n") + "\r\n").toUtf8();
    // Plain ASCII counts as UTF-8. In the EarlierInstallation case the byte E9 is followed by a
    // comma, which is not valid UTF-8, so the row goes in with one byte per character; its
    // unfinished last line first gets a line end.
    const struct {
        const char* name;
        bool exists;
        QByteArray before, after;
    } cases[] = {
        {"MarkedUtf8", true, "\xEF\xBB\xBFhead\xC3\xA9\r\n",
         "\xEF\xBB\xBFhead\xC3\xA9\r\n ,M\xC3\xBCller,\r\n"},
        {"Utf8WithoutMark", true, "Caf\xC3\xA9\r\n", "Caf\xC3\xA9\r\n ,M\xC3\xBCller,\r\n"},
        {"Ascii", true, "plain\r\n", "plain\r\n ,M\xC3\xBCller,\r\n"},
        {"EarlierInstallation", true, "edited\nby hand\xE9,\"x\"",
         "edited\nby hand\xE9,\"x\"\r\n ,M\xFCller,\r\n"},
        {"Deleted", false, {}, headerBytes + " ,M\xC3\xBCller,\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".csv");
        if (c.exists) writeAll(path, c.before);
        // Starts as the opposite of the expected value, so a call that left it untouched would
        // fail.
        bool created = !c.exists;
        EXPECT_EQ(audit::appendResultsRow(path, row, header, &created), QString());
        EXPECT_EQ(created, !c.exists);
        EXPECT_EQ(readAll(path), c.after);
    }
}

TEST_F(ResultsFileTest, UnreplaceableFileKeepsItsBytes) {
    // No room for the temporary file's name beside it.
    const QString longName = dir.filePath(QString(255 - 4, QLatin1Char('r')) + ".csv");
    writeAll(longName, "old\r\n");
    QString err = audit::appendResultsRow(longName, "new", {});
    EXPECT_TRUE(
        err.startsWith(QStringLiteral("Cannot write file \"") + QDir::toNativeSeparators(longName) + "\". "))
        << err.toStdString();
    // The opening words with their quote take 19 characters and the closing quote, full stop and
    // blank take 3, hence 22; anything longer holds a reason.
    EXPECT_TRUE(err.endsWith('.') && err.size() > longName.size() + 22) << "names a reason";
    EXPECT_EQ(readAll(longName), QByteArray("old\r\n"));

    // A read-only folder (not for root, whom permissions do not stop).
    const QString locked = dir.filePath("locked");
    QDir().mkpath(locked);
    const QString path = locked + "/Results.csv";
    // Written while the folder still allows it; after the next line no new entry can be made
    // there.
    writeAll(path, "old\r\n");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    err = audit::appendResultsRow(path, "new", {});
    // Given back before any check, so the temporary folder can be removed even if a check fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (vqtest::permissionsStopWrites()) {
        EXPECT_TRUE(
            err.startsWith(QStringLiteral("Cannot write file \"") + QDir::toNativeSeparators(path) + "\". "))
            << err.toStdString();
    }
    // Whoever runs the test, a reported error must mean the old bytes are still there. Where
    // permissions do not stop the write, err is empty and there is nothing to compare.
    if (!err.isEmpty()) {
        EXPECT_EQ(readAll(path), QByteArray("old\r\n"));
    }

    // A results path that is a folder cannot be read.
    EXPECT_TRUE(audit::appendResultsRow(locked, "x", {}).startsWith(QStringLiteral("Cannot read file \"")));
}

} // namespace
