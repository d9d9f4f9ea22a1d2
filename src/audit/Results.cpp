#include "audit/Results.h"

namespace audit {

// Placeholders until the results file lands.
QString csvField(const QString& text) { return text; }
QStringList resultsHeader(const QString&, const QString&, const QString&, const QString&, const QString&) { return {}; }
QString resultsRowText(const ResultsRow&) { return {}; }
QString protocolSummary(const ctl::Controls&) { return {}; }
QString appendResultsRow(const QString&, const QString&) { return {}; }
QString createResultsFile(const QString&, const QStringList&) { return {}; }

} // namespace audit
