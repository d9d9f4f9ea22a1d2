/*
 * Turns form fields into the folder and file names of an audit. Text is first stripped of
 * characters Windows refuses, then guarded against empty and device names, and only then joined
 * into paths, so a slash typed in a field cannot add a folder level. The base folders are paths
 * already and only get their separators normalised.
 */
#include "audit/Names.h"

#include <QDir>
#include <QFileInfo>

namespace audit {

namespace {
bool isDeviceName(const QString& name) {
    // Windows refuses these as file names whatever the extension.
    const QString base = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList kFixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                       QStringLiteral("NUL")};
    if (kFixed.contains(base))
        return true;
    // Exactly four characters, so "COM1" and "com1.txt" match while "COM10" does not.
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return base.at(3) >= u'0' && base.at(3) <= u'9';
    return false;
}
} // namespace

namespace {
QString replaceReserved(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const bool bad = ch.unicode() < 0x20 || ch.unicode() == 0x7f || ch == u'/' || ch == u'\\' || ch == u':' ||
                         ch == u'*' || ch == u'?' || ch == u'"' || ch == u'<' || ch == u'>' || ch == u'|';
        out += bad ? QChar(u'_') : ch;
    }
    return out;
}

// Runs last, because the earlier replacing and trimming can change the text or leave nothing of
// it.
QString nonEmptyNoDevice(QString out) {
    if (out.isEmpty())
        return QStringLiteral("_");
    if (isDeviceName(out))
        out.prepend(u'_');
    return out;
}
} // namespace

QString safeComponent(const QString& text) {
    // "..." is trimmed to nothing here and comes back as "_".
    QString out = replaceReserved(text);
    // Windows drops trailing dots and blanks, so "A." and "A" would be one folder.
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' ')))
        out.chop(1);
    return nonEmptyNoDevice(out);
}

// Trailing dots and blanks stay, as callers put more text after the piece.
QString safeFilePiece(const QString& text) {
    return nonEmptyNoDevice(replaceReserved(text));
}

QString twoDigits(const QString& text) { return text.size() > 1 ? text : QStringLiteral("0") + text; }

// Underscores separate the time parts because a colon is not allowed in a Windows file name.
QString auditStamp(const QDateTime& when) { return when.toString(QStringLiteral("yyyy-MM-dd HH_mm_ss")); }

QString folderWithSlash(const QString& folder) {
    QString f = QDir::fromNativeSeparators(folder);
    // The size check keeps a lone "/" from being chopped away.
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f.endsWith(u'/') ? f : f + u'/';
}

QString AuditNames::perCubicle(const QString& suffix) const {
    return cubicle + u'_' + serial + QStringLiteral("_[") + stamp + u']' + suffix;
}

AuditNames formNames(const NameFields& f, const QDateTime& now) {
    AuditNames n;
    n.month = twoDigits(f.month);
    n.day = twoDigits(f.day);
    n.stamp = auditStamp(now);
    const QString reason = safeComponent(f.reason);
    // Year "2024", month "3" and day "7" give "20240307", which sorts by date.
    const QString date = safeComponent(f.year + n.month + n.day);
    n.resultsFileName = safeComponent(date + u' ' + reason + QStringLiteral(".csv"));
    n.siteVisitFolder = folderWithSlash(f.saveFolder) + safeComponent(f.site) + u'/' +
                        safeComponent(date + u' ' + reason) + u'/';
    n.cubicle = safeFilePiece(f.cubicle);
    n.serial = safeFilePiece(f.serial);
    n.cubicleFolder = n.siteVisitFolder + safeComponent(f.subStation) + u'/' + safeComponent(f.mcc) + u'/' +
                      safeComponent(f.cubicle) + u'/';
    return n;
}

QString templatePath(const QString& templateFolder, const QString& cubicle) {
    return folderWithSlash(templateFolder) + safeFilePiece(cubicle.trimmed()) + QStringLiteral(".vqt");
}

bool liesInside(const QString& path, const QString& folder) {
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The closing slash stops "/a/bc" from counting as inside "/a/b"; the folder itself does not
    // count as inside either.
    return p.startsWith(f.endsWith(u'/') ? f : f + u'/');
}

} // namespace audit
