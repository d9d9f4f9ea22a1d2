// The site visit's results file: five header lines, then one row per
// cubicle. Fields are CSV-quoted where they must be, so no text can shift a
// column.
#pragma once

#include "audit/AuditTypes.h"

#include <QString>
#include <QStringList>

namespace ctl {
class Controls;
}

namespace audit {

// A field as written: quoted (quotes doubled) when it holds a comma, a
// quote, CR or LF; unchanged otherwise.
QString csvField(const QString& text);

// The five header lines (without line ends). day and month are two digits.
QStringList resultsHeader(const QString& site, const QString& day, const QString& month, const QString& year,
                          const QString& reason);

// What one row reports. Texts are taken as they stand on the page.
struct ResultsRow {
    QString subStation, mcc, cubicle, description, comments;
    QString ledStatus, inService, tripLed, dxLed, addrLed;
    QString driveKw, ctmbModel;
    bool connected = false;
    QString serial; // first line of the serial number field
    QString revision, imax, unbalance, vmax, vsym;
    QString protocolItem;    // cbCommsProtocol's item text
    QString protocolSummary; // protocolSummary() below
    Outcomes outcomes;
    // An offline row ends after the outcome fields and leaves the revision
    // and the four live values empty.
    bool offline = false;
    QString settingsFile, faultsFile, eventsFile, recordingFile;
    QString currentRevision, upgradeRevision, ruleCode, ruleText;
};
// The row's text, without the line end.
QString resultsRowText(const ResultsRow& row);

// The communication summary of the row, from the internal communication
// editors (by cbCommsProtocol's item index).
QString protocolSummary(const ctl::Controls& controls);

// Appends one row to the results file: its earlier bytes are kept verbatim,
// the new file is written beside it and renamed over it. Empty on success,
// else the message to show (names the file and the reason):
// "Cannot write file \"PATH\". REASON." (or "Cannot read file ...").
// Lines end CR LF. The row is UTF-8 in a file that is (or has a byte order
// mark), else Latin-1 (a file of an earlier installation). A missing file is
// made again as createResultsFile() makes it, with the row after the header;
// *created (when given) tells so.
QString appendResultsRow(const QString& path, const QString& row, const QStringList& header,
                         bool* created = nullptr);
// Creates the results file with its header: UTF-8 with a byte order mark, so
// spreadsheets show every character. A file that already exists (an earlier
// cubicle of the visit) is left as it is.
QString createResultsFile(const QString& path, const QStringList& header);

} // namespace audit
