/*
 * Builds the text of the audit results file and puts it on disk. resultsHeader() and
 * resultsRowText() turn the gathered values into CSV lines without line ends, and
 * protocolSummary() condenses the communication editors into one string that a row carries.
 * createResultsFile() and appendResultsRow() add the CR LF and hand the complete file content to
 * saveWhole(), so both report a failure as a message and success as an empty string. Free text
 * goes through csvField(), while the fixed labels and outcome sentences bring their own commas and
 * are written directly.
 */
#include "audit/Results.h"

#include "controls/SmallFile.h"
#include "controls/Controls.h"
#include "controls/SaveFile.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringDecoder>

namespace audit {

// The first character that needs quoting decides for the whole field, so the loop returns from
// inside. The text a"b,c becomes "a""b,c" with its outer quotes, and plain text passes through
// untouched.
QString csvField(const QString& text) {
    for (QChar ch : text)
        if (ch == QLatin1Char(',') || ch == QLatin1Char('"') || ch == QLatin1Char('\r') ||
            ch == QLatin1Char('\n')) {
            QString quoted = text;
            // Inner quotes are doubled before the outer pair is added; the other way round the
            // outer pair would be doubled too.
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    return text;
}

QStringList resultsHeader(const QString& site, const QString& day, const QString& month, const QString& year,
                          const QString& reason) {
    // The last entry names the columns in the order in which resultsRowText() writes its fields.
    // Nothing checks this, so a column added, removed or moved here needs the same change there.
    return {
        QStringLiteral("Site Name:,") + csvField(site),
        QStringLiteral("Audit Start Date:,") + day + QLatin1Char('/') + month + QLatin1Char('/') + year,
        QStringLiteral("Reason for Visit:,") + csvField(reason),
        QStringLiteral("Quantity,") + QStringLiteral("Identification,") + QStringLiteral(" , , , , ,") +
            QStringLiteral("LED Status,") + QStringLiteral(" , , , ,") + QStringLiteral("Cubical,") +
            QStringLiteral("Connect Front End,") + QStringLiteral(" , , ,") + QStringLiteral("Actual Tab,") +
            QStringLiteral(" , ,") + QStringLiteral("Comms ,") + QStringLiteral("Settings altered,") +
            QStringLiteral(" , , , ,") + QStringLiteral("Frontend Audit Results,") +
            QStringLiteral(" , , , , ,"),
        QStringLiteral(" ,") +
            QStringLiteral("Sub-Station Name, MCC Name, FG Name - Location, Cubical Description, Comments,") +
            QStringLiteral("LED Status, In Service, Trip LED, Dx LED, Addr LED,") +
            QStringLiteral("Drive kW, CTMB Model,") +
            QStringLiteral("Connection Established, Serial Number,") +
            QStringLiteral("Firmware Version, % Load, % Unbalance, Voltage, % Voltage Symmetry,") +
            QStringLiteral("Settings,") +
            QStringLiteral("Protection, Logic, Starter logic, External modules, Internal communication,") +
            QStringLiteral(
                "Settings File, Faults File, Events File, Recording File, Software Rev, Upgrade Rev"),
    };
}

namespace {

// More than one flag may be set, and the sentences then follow one another in the same field. None
// of them holds a comma or a quote, which is why the caller adds them without csvField().
QString outcomeText(const GroupOutcome& o) {
    if (!o.any()) return QStringLiteral(" Relay settings match template. ");
    QString s;
    if (o.relayUpdated) s += QStringLiteral(" Relay updated from template. ");
    if (o.templateUpdated) s += QStringLiteral(" Template updated from relay. ");
    if (o.leftAsIs) s += QStringLiteral(" Relay and template differ but no action taken.");
    return s;
}

// The communication field: item and summary quoted together when they must
// be; the summary's own end (",", or ", " after Modbus-RTU) stays outside.
QString commsField(const QString& item, const QString& summary) {
    // The last comma is the field separator, while earlier ones belong to the text. Item A with
    // summary "b,c," gives "A : b,c" in quotes, then the bare comma. A summary without any comma
    // would leave the field unterminated, and the next one would run into it.
    qsizetype end = summary.lastIndexOf(QLatin1Char(','));
    if (end < 0) end = summary.size();
    return csvField(item + QStringLiteral(" : ") + summary.left(end)) + summary.mid(end);
}

// Three is a minimum width: 7 becomes "007", 192 stays "192".
QString part3(int v) {
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

// "AAA:BBB:CCC:DDD + " from four byte editors in the given order.
QString groups(const ctl::Controls& c, const QStringList& names) {
    // The closing " + " lets the caller put the next label straight after the last group.
    QStringList parts;
    for (const QString& n : names)
        parts << part3(c.spin(n)->value());
    return parts.join(QLatin1Char(':')) + QStringLiteral(" + ");
}

// Editor names numbered 4 down to 1, or 1 up to 4. protocolSummary() needs both, as the Modbus TCP
// editors are read from v4 to v1 and the PROFINET ones from V1 to V4.
QStringList four(const QString& pattern, bool descending) {
    QStringList names;
    for (int i = 0; i < 4; ++i)
        names << pattern.arg(descending ? 4 - i : i + 1);
    return names;
}

// Spreadsheets take a file with this mark for UTF-8 (without it, for the
// PC's 8-bit code page).
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool validUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder converts only when its result is turned into a string, so this discarded QString
    // is what makes hasError() meaningful. Plain ASCII passes as valid UTF-8.
    static_cast<void>(QString(utf8(bytes)));
    return !utf8.hasError();
}

// The mark comes once, at the very start, and the last header line has its CR LF too, so a row can
// be added directly behind it.
QByteArray headerBytes(const QStringList& header) {
    QByteArray bytes = kUtf8Bom;
    for (const QString& l : header)
        bytes += l.toUtf8() + "\r\n";
    return bytes;
}

QString writeError(const QString& path, const QString& reason) {
    // Both values go into one arg() call, so a "%2" within the path is not taken for a
    // placeholder.
    return QStringLiteral("Cannot write file \"%1\". %2.").arg(QDir::toNativeSeparators(path), reason);
}

QString saveWhole(const QString& path, const QByteArray& bytes) {
    if (const QString reason = ctl::saveFile(path, bytes); !reason.isEmpty())
        return writeError(path, reason);
    return {};
}

} // namespace

QString resultsRowText(const ResultsRow& row) {
    // This blank field stands under the Quantity column.
    QString s = QStringLiteral(" ,");
    auto field = [&s](const QString& text) { s += csvField(text) + QLatin1Char(','); };
    for (const QString* t :
         {&row.subStation, &row.mcc, &row.cubicle, &row.description, &row.comments, &row.ledStatus,
          &row.inService, &row.tripLed, &row.dxLed, &row.addrLed, &row.driveKw, &row.ctmbModel})
        field(*t);
    s += row.connected ? QStringLiteral("YES,") : QStringLiteral("NO,");
    // Cutting at LF and then at CR covers every kind of line end: "123", CR, LF, "x" first leaves
    // "123" with its CR, then "123".
    field(row.serial.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0));
    // An offline cubicle has no firmware or live values to report.
    for (const QString* t : {&row.revision, &row.imax, &row.unbalance, &row.vmax, &row.vsym})
        field(row.offline ? QString() : *t);
    // No comma is added here because the summary brings its own.
    s += commsField(row.protocolItem, row.protocolSummary);
    for (const GroupOutcome& o : row.outcomes)
        s += outcomeText(o) + QLatin1Char(',');
    if (row.offline) return s;
    for (const QString* t :
         {&row.settingsFile, &row.faultsFile, &row.eventsFile, &row.recordingFile, &row.currentRevision})
        field(*t);
    // Revision, code and text share the last column and are quoted as one field. "5d" with an
    // empty code gives "5d: " and the text.
    field(row.upgradeRevision + row.ruleCode + QStringLiteral(": ") + row.ruleText);
    return s;
}

// Each branch must end with a comma, which commsField() takes as the end of the field.
QString protocolSummary(const ctl::Controls& c) {
    auto item = [&c](const char* name) { return c.combo(QString::fromLatin1(name))->currentText(); };
    auto text = [&c](const char* name) { return c.text(QString::fromLatin1(name)); };
    auto value = [&c](const char* name) {
        return QString::number(c.spin(QString::fromLatin1(name))->value());
    };
    switch (c.combo(QStringLiteral("cbCommsProtocol"))->itemIndex()) {
    case 0:
        return QStringLiteral("NONE,");
    case 1:
        return QStringLiteral("Slave address = ") + text("seCommsAddr") + QStringLiteral(" + ") +
               QStringLiteral("GSD file = ") + item("cbGSD_Support") + QStringLiteral(",");
    case 2: {
        static const char* const kBaud[] = {"2400 bps + ",  "4800 bps + ",  "9600 bps + ",
                                            "19200 bps + ", "38400 bps + ", "57600 bps + "};
        // The range test keeps the index within the table; anything outside 1 to 5 takes the first
        // entry.
        const int b = c.combo(QStringLiteral("cbBaudRate"))->itemIndex();
        return QStringLiteral("Slave address = ") + text("seCommsAddr") + QStringLiteral(" + ") +
               QStringLiteral("Baud rate = ") + QString::fromLatin1(kBaud[b >= 1 && b <= 5 ? b : 0]) +
               QStringLiteral("Time out = ") + value("seModTimeOut") + QStringLiteral(" Sec, ");
    }
    case 3:
        return QStringLiteral("Slave address = ") + text("seCommsAddr") + QStringLiteral(" + ") +
               QStringLiteral("Baud rate = ") + item("cbBaudRate") + QStringLiteral(" + ") +
               QStringLiteral("Time out = ") + value("seModTimeOut") + QStringLiteral(" Sec ") +
               QStringLiteral(" + ") + QStringLiteral("Actual address = ") + text("edActualAddr") +
               QStringLiteral(" + ") + QStringLiteral("Command address = ") + text("edCommandAddr") +
               QStringLiteral(" + ") + QStringLiteral("Setting address = ") + text("edSetAddr") +
               QStringLiteral(" + ") + QStringLiteral("RZ compatiable = ") +
               (c.check(QStringLiteral("cbRZComp"))->isTicked() ? QStringLiteral("Yes")
                                                                : QStringLiteral("No")) +
               QStringLiteral(",");
    case 4:
        return QStringLiteral("IP address = ") +
               groups(c, four(QStringLiteral("seIntCommsMBTCP_IPv%1"), true)) + QStringLiteral("Mask = ") +
               groups(c, four(QStringLiteral("seIntCommsMBTCP_Maskv%1"), true)) +
               QStringLiteral("Gateway = ") + groups(c, four(QStringLiteral("seIntCommsMBTCP_GWv%1"), true)) +
               QStringLiteral("Time out = ") + value("seIntCommsMBTCP_TimeOut") + QStringLiteral(" Sec,");
    case 5:
        return QStringLiteral("IP address = ") +
               groups(c, four(QStringLiteral("seIntCommsPROFINET_IP_AddrV%1"), false)) +
               QStringLiteral("Mask = ") +
               groups(c, four(QStringLiteral("seIntCommsPROFINET_SubnetMaskV%1"), false)) +
               QStringLiteral("Gateway = ") +
               groups(c, four(QStringLiteral("seIntCommsPROFINET_GatewayV%1"), false)) +
               QStringLiteral("MAC address = ") +
               c.memo(QStringLiteral("memIntCommsPROFINET_MACAddr"))->line(0) + QStringLiteral(",");
    default:
        return QStringLiteral("UNKNOWN,");
    }
}

QString appendResultsRow(const QString& path, const QString& row, const QStringList& header, bool* created) {
    QByteArray bytes;
    QFile f(path);
    // Cleared first, so the early returns below leave it false.
    if (created) *created = false;
    // Kept in a variable because the file exists again after saving, when *created still has to
    // tell whether it was missing.
    const bool exists = f.exists();
    if (exists) {
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("Cannot read file \"%1\". %2.")
                .arg(QDir::toNativeSeparators(path), ctl::reasonOf(f));
        bytes = f.readAll();
        // readAll() can return part of the content when it fails. Going on would write the file
        // back without its remaining rows.
        if (f.error() != QFileDevice::NoError)
            return QStringLiteral("Cannot read file \"%1\". %2.")
                .arg(QDir::toNativeSeparators(path), ctl::reasonOf(f));
        // Closed before saving, since the save replaces this same path.
        f.close();
    }
    // Gone since the audit started (moved or deleted): it starts again with
    // its header, as at the start.
    if (!exists) bytes = headerBytes(header);
    // A last line without its end must not run into the new row.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r')) bytes += "\r\n";
    // The row in the file's own encoding: a file of an earlier installation
    // in the PC's 8-bit code page stays readable as one.
    const bool utf8 = bytes.startsWith(kUtf8Bom) || validUtf8(bytes);
    bytes += (utf8 ? row.toUtf8() : row.toLatin1()) + "\r\n";
    const QString error = saveWhole(path, bytes);
    // Reported only once the save has succeeded.
    if (error.isEmpty() && created) *created = !exists;
    return error;
}

QString createResultsFile(const QString& path, const QStringList& header) {
    // The file of an earlier cubicle of this visit keeps its rows.
    if (QFileInfo::exists(path)) return {};
    return saveWhole(path, headerBytes(header));
}

} // namespace audit
