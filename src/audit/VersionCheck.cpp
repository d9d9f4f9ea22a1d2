/*
 * Looks up a relay's firmware revision in the revision rules and, when no upgrade is possible,
 * finds the reason in the rule codes. checkVersion fills its result step by step, finding rows
 * through rowFor and csvFields, so an early return leaves later members at their defaults. Some
 * problems set failed, for which versionCheckError words the message; others only add a log line.
 * ruleFilesHome picks the folder to pass in, from candidates such as those installedRuleFilesHomes
 * lists.
 */
#include "audit/VersionCheck.h"

#include "controls/SmallFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

#ifndef VQ_DATA_REL
// Used when the build sets no path of its own. It must be a string literal, since QStringLiteral
// takes it below.
#define VQ_DATA_REL "../share/vorquel-frontend"
#endif

namespace audit {

namespace {

// The two limits are compared differently: 26 rule lines pass, while 100 code lines still fail and
// 101 pass.
constexpr int kMinRevisionRuleLines = 26;
constexpr int kMaxBadRuleCodeLines = 100; // this many or fewer: not our file

QString rulePath(const QString& programFolder, const QString& name) {
    return QDir(programFolder).filePath(kRuleFilesFolder + u'/' + name);
}

// The fields of the first row whose first field is `key`; nothing when no
// row has it.
std::optional<QStringList> rowFor(const QStringList& lines, const QString& key) {
    for (const QString& line : lines) {
        const QStringList fields = csvFields(line);
        // The comparison is case-sensitive. An empty line yields one empty field and would match
        // an empty key, so callers make sure their key is not empty.
        if (fields.value(0) == key) return fields;
    }
    return std::nullopt;
}

} // namespace

// Walks the line once, character by character. The input 5c, "a, ""b""" ,x gives three fields: 5c,
// then a, "b", then x.
QStringList csvFields(const QString& line) {
    QStringList out;
    QString field;
    bool quoted = false;    // inside a quoted part
    bool wasQuoted = false; // the field had a quoted part: keep its blanks
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    field += u'"';
                    // Skips the second quote of the pair, which would otherwise be taken for the
                    // closing one.
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"') {
            // A quote opens a quoted part only at the start of a field.
            if (field.trimmed().isEmpty() && !wasQuoted) {
                // Drops the blanks between the comma and the opening quote.
                field.clear();
                quoted = wasQuoted = true;
            } else {
                // A quote in mid-field is plain text, so 5" pipe keeps it.
                field += c;
            }
        } else if (c == u',') {
            out << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else if (!(wasQuoted && !quoted && c.isSpace())) {
            // Blanks after a closing quote are skipped but other characters are still added: "ab"c
            // gives abc.
            field += c;
        }
    }
    // The last field has no comma to end it. "a," therefore gives a and an empty field.
    out << (wasQuoted ? field : field.trimmed());
    return out;
}

VersionResult checkVersion(const QString& programFolder, const QString& revisionField) {
    VersionResult r;
    // Returns the result as filled so far, so log lines and revisions already found reach the
    // caller.
    auto fail = [&r] {
        r.failed = true;
        return r;
    };

    const ctl::SmallFile rulesFile = ctl::readSmallFile(rulePath(programFolder, kRevisionRulesFile));
    if (!rulesFile.read()) return fail();
    const QStringList rules = rulesFile.lines();
    if (rules.size() < kMinRevisionRuleLines) {
        // failed stays false here, so the log line is the only sign of the problem.
        r.log << QStringLiteral("Revision rule file line-count not matching!");
        return r;
    }
    if (!rules.first().contains(QStringLiteral("Vorquel Revision Rules"))) {
        r.log << QStringLiteral("Not a Vorquel revision rules file!");
        return r;
    }

    // "Rev 5c": the two characters after "Rev ".
    const QString current = revisionField.mid(4, 2);
    // A field that is too short, or has a blank among the two characters, ends here: "Rev 5"
    // leaves just one.
    if (current.trimmed().size() != 2) return fail();
    r.currentRevision = current;
    r.log << QStringLiteral("Current Software Revision: ") + current;

    const std::optional<QStringList> row = rowFor(rules, current);
    if (!row) {
        // The files were found and are ours; the relay's revision is simply
        // not in them. Leave the upgrade unknown rather than claim one.
        r.log << QStringLiteral("Revision ") + current + QStringLiteral(" not found in revision rule file!");
        return r;
    }
    // value() gives an empty string for a missing column, so a short row and an empty cell are
    // treated alike.
    const QString upgrade = row->value(1);
    if (upgrade.isEmpty()) return fail();
    r.upgradeRevision = upgrade;
    r.log << QStringLiteral("Upgrade Software Revision: ") + upgrade;
    // A row "5c,6a" ends here with an empty code and the text still NA; "5c,XX,12" goes on to look
    // up code 12.
    if (upgrade != QStringLiteral("XX")) { // an upgrade is possible
        r.ruleCode.clear();
        return r;
    }

    const QString code = row->value(2);
    if (code.isEmpty()) return fail();
    // Set before the codes file is read, so the code is reported even when its text cannot be
    // found.
    r.ruleCode = code;
    r.log << QStringLiteral("Software cannot be upgraded at this time!");

    const ctl::SmallFile codesFile = ctl::readSmallFile(rulePath(programFolder, kRuleCodesFile));
    if (!codesFile.read()) return fail();
    const QStringList codes = codesFile.lines();
    if (codes.size() <= kMaxBadRuleCodeLines) {
        r.log << QStringLiteral("Rule code file line-count not matching!");
        return r;
    }
    const std::optional<QStringList> codeRow = rowFor(codes, code);
    // The size check protects at(1), which must not be called past the end; an empty text is
    // accepted.
    if (!codeRow || codeRow->size() < 2) return fail();
    r.ruleText = codeRow->at(1);
    r.log << QStringLiteral("Code ") + code + QStringLiteral(": ") + r.ruleText;
    return r;
}

VersionCheckError versionCheckError(const QString& programFolder) {
    const QString quoted = ctl::quotedPath(programFolder);
    VersionCheckError e;
    e.logLine = QStringLiteral("Version-Check Error: Ensure rule files can be located at ") + quoted;
    e.boxText = QStringLiteral("Version-Check Error: Ensure file can be located at ") + quoted;
    return e;
}

QString ruleFilesHome(const QStringList& candidates) {
    // Only the revision rules are looked for, so a folder without the rule codes can still be
    // chosen.
    for (const QString& folder : candidates)
        if (QFileInfo(rulePath(folder, kRevisionRulesFile)).isFile()) return folder;
    // An empty candidate list gives an empty string.
    return candidates.value(0);
}

QStringList installedRuleFilesHomes(const QString& exeDir) {
    // cleanPath resolves the "..", so /opt/vq/bin leads to /opt/vq/share/vorquel-frontend, a form
    // that contains() below can compare.
    QStringList out{QDir::cleanPath(exeDir),
                    QDir::cleanPath(QDir(exeDir).filePath(QStringLiteral(VQ_DATA_REL)))};
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString f = QDir(d).filePath(QStringLiteral("vorquel-frontend"));
        // Under /usr/bin the relative path and a standard location can both give
        // /usr/share/vorquel-frontend; it is listed once, at its earlier place, since order
        // decides in ruleFilesHome.
        if (!out.contains(f)) out << f;
    }
    return out;
}

} // namespace audit
