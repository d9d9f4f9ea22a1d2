// The firmware revision check against the two rule files shipped with the
// program ("Audit Rule Files" beside the executable).
//
// KR_VQ-Audit-RevisionRules.csv: at least 26 lines, the first holding
// "Vorquel Revision Rules"; rows "current,upgrade,code" where current is the
// two revision characters after "Rev ", upgrade the revision the relay can
// take or "XX" when it cannot be upgraded, code the rule code that says why.
// KR_VQ-Audit-RuleCodes.csv: more than 100 lines; rows "code,text".
// Rows are found by their first field, compared whole, never by a part.
#pragma once

#include <QString>
#include <QStringList>

namespace audit {

struct VersionResult {
    QString currentRevision; // two characters, empty when not reached
    QString upgradeRevision; // two characters, empty when not reached
    // "NA" until a rule is found; empty when an upgrade is possible.
    QString ruleCode = QStringLiteral("NA");
    QString ruleText = QStringLiteral("NA");
    QStringList log; // status log lines, in order (the heading lines excluded)
    // A rule file could not be read or a field is missing: the caller logs
    // and shows the version-check error.
    bool failed = false;
};

// revisionField: the firmware revision field ("Rev 5c"). programFolder: the
// folder that holds the rule file folder.
VersionResult checkVersion(const QString& programFolder, const QString& revisionField);

// What the caller adds to the status log and shows in the "Error" box when
// the check failed.
struct VersionCheckError {
    QString logLine;
    QString boxText;
    QString caption = QStringLiteral("Error");
};
VersionCheckError versionCheckError(const QString& programFolder);

inline const QString kRuleFilesFolder = QStringLiteral("Audit Rule Files");
inline const QString kRevisionRulesFile = QStringLiteral("KR_VQ-Audit-RevisionRules.csv");
inline const QString kRuleCodesFile = QStringLiteral("KR_VQ-Audit-RuleCodes.csv");

// The folder to pass as programFolder: the first of `candidates` whose
// "Audit Rule Files" holds the revision rules (the site's own copy in the
// data folder comes before the installed one), else the first candidate.
QString ruleFilesHome(const QStringList& candidates);
// Where an installed program keeps its shipped files, relative to the
// executable's folder (share/vorquel-frontend), and the executable's folder
// itself: the candidates after the data folder.
QStringList installedRuleFilesHomes(const QString& exeDir);

// The fields of one CSV line: separated by commas, a field in double quotes
// may hold commas and doubled quotes; blanks around a field are dropped.
QStringList csvFields(const QString& line);

} // namespace audit
