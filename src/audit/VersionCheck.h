// The firmware revision check against the two rule files shipped with the
// program ("Audit Rule Files" beside the executable).
#pragma once

#include <QString>
#include <QStringList>

namespace audit {

struct VersionResult {
    QString currentRevision; // two characters, empty when not reached
    QString upgradeRevision; // two characters, empty when not reached
    QString ruleCode;        // empty when an upgrade is possible
    QString ruleText = QStringLiteral("NA");
    QStringList log; // status log lines, in order (the heading lines excluded)
    // A rule file could not be read or a field is missing: the caller logs
    // and shows the version-check error.
    bool failed = false;
};

// revisionField: the firmware revision field ("Rev 5c"). programFolder: the
// folder that holds the rule file folder.
VersionResult checkVersion(const QString& programFolder, const QString& revisionField);

} // namespace audit
