// Folder and file names of an audit: the site visit folder, the cubicle
// folder, the results file and the per-cubicle files. Every piece that comes
// from a field the user typed (or from the relay) is made a safe single path
// component first, so no name can reach outside its folder.
#pragma once

#include <QDateTime>
#include <QString>

namespace audit {

// One path component from a user's or the relay's text: separators,
// : * ? " < > | and control characters become "_", trailing dots and blanks
// are dropped, ".", ".." and device names (CON, NUL, COM1, LPT1...) get a
// leading "_", and an empty result is "_". A valid name comes back unchanged.
QString safeComponent(const QString& text);
// The same for a piece of a file name that more text follows ("FG A." in
// "FG A..vqt"): trailing dots and blanks are kept, since only a name's end
// loses them.
QString safeFilePiece(const QString& text);

// A spin edit's text as two digits ("7" -> "07", "12" -> "12").
QString twoDigits(const QString& text);

// The stamp in the per-cubicle names: "yyyy-MM-dd HH_mm_ss", the same on
// every system whatever its date format.
QString auditStamp(const QDateTime& when);

// A folder with exactly one trailing "/" (Qt's notation).
QString folderWithSlash(const QString& folder);

struct NameFields {
    QString site, reason, subStation, mcc, cubicle, serial; // trimmed, serial "NONE" when empty
    QString year, month, day;                                // as the spin edits show them
    QString saveFolder;                                     // the audit save folder
};

struct AuditNames {
    QString month, day; // two digits
    QString stamp;
    QString resultsFileName;
    QString siteVisitFolder; // ends with "/"
    QString cubicleFolder;   // ends with "/"
    QString cubicle, serial; // as used in the file names (safe pieces)

    QString perCubicle(const QString& suffix) const; // C + "_" + S + "_[" + stamp + "]" + suffix
    QString originalName() const { return perCubicle(QStringLiteral("_Settings_Original.set")); }
    QString afterAuditName() const { return perCubicle(QStringLiteral("_Settings_AfterAudit.set")); }
    QString eventsName() const { return perCubicle(QStringLiteral("_Events.xls")); }
    QString faultsName() const { return perCubicle(QStringLiteral("_Faults.xls")); }
    QString recordingName() const { return perCubicle(QStringLiteral("_Rec.log")); }
    QString uploadedName() const { return cubicle + u'_' + serial + QStringLiteral("_Settings_Uploaded.set"); }
    // An earlier upload moved aside: C + "_" + S + "_[" + stamp + "]_Settings_Uploaded.set".
    QString uploadedBackupName(const QString& backupStamp) const {
        return cubicle + u'_' + serial + QStringLiteral("_[") + backupStamp +
               QStringLiteral("]_Settings_Uploaded.set");
    }
    QString verifyName() const { return cubicle + u'_' + serial + QStringLiteral("_Settings_Verify.set"); }
    QString resultsPath() const { return siteVisitFolder + resultsFileName; }
};

AuditNames formNames(const NameFields& fields, const QDateTime& now);

// The cubicle's template: template folder + cubicle + ".vqt" (a cubicle
// ending in "." keeps it: "FG A." has "FG A..vqt").
QString templatePath(const QString& templateFolder, const QString& cubicle);

// Whether path lies inside folder once both are made absolute and clean.
bool liesInside(const QString& path, const QString& folder);

} // namespace audit
