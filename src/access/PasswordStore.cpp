/*
 * Checks typed entries against the user password and three access values, and stores new ones as
 * libsodium hashes in two files of one data folder. PasswordFile reads its first line afresh for
 * each check, sorts it into none, stored or unreadable, and lets checkUser compare it and turn a
 * plain-text line into a hash. The access values share one file of name=hash lines, which
 * accessMatches reads and runSetAccess rewrites from the console. Both go through hashPassword and
 * matchesStored, where cryptoReady starts libsodium before it is used.
 */
#include "access/PasswordStore.h"

#include "controls/FileKind.h"
#include "controls/SmallFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QTextStream>

#include <sodium.h>

namespace passwords {

namespace {

QString accessPath(const QString& dataDir) {
    return QDir(dataDir).filePath(kAccessFileName);
}

QString storedAccess(const QString& dataDir, AccessValue which) {
    const QString prefix = accessName(which) + QLatin1Char('=');
    for (const QString& line : ctl::readSmallFile(accessPath(dataDir)).lines())
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed();
    return {};
}

// Why a first line is neither a hash of ours nor a plain-text password an
// earlier version could have written (empty when it is one of them).
QString firstLineProblem(const QByteArray& line) {
    // A decoder of its own, because QString::fromUtf8 would quietly put replacement characters
    // where bytes are invalid; the error flag is only meaningful after the conversion on the next
    // line.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(line);
    if (utf8.hasError()) return QStringLiteral("Its first line is not text");
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return QStringLiteral("Its first line is not text");
    if (isHashed(text)) {
        const QByteArray h = text.toLatin1();
        // Only a negative result means a malformed string. A positive one is a well-formed hash
        // made with other limits, and it stays usable because verifying reads the limits from the
        // hash itself.
        if (!cryptoReady() || crypto_pwhash_str_needs_rehash(h.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                             crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
            return QStringLiteral("Its first line is a damaged password hash");
        return {};
    }
    // The password edits never took more than this.
    if (text.size() > kMaxUserEntry) return QStringLiteral("Its first line is not a stored password");
    return {};
}

} // namespace

bool cryptoReady() {
    // sodium_init gives 0 on the first start, 1 when already started and -1 on failure. The static
    // keeps the first answer for the whole run, so a failure is not tried again.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool isHashed(const QString& line) {
    return line.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

QString hashPassword(const QString& text) {
    if (!cryptoReady()) return {};
    const QByteArray pw = text.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Each call draws a new salt, so hashing the same text twice gives different strings; entries
    // must go through matchesStored, not a comparison of hashes.
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool matchesStored(const QString& stored, const QString& entry) {
    if (!isHashed(stored)) return stored == entry;
    if (!cryptoReady()) return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = entry.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

QString PasswordFile::path() const {
    return QDir(m_dir).filePath(kPasswordFileName);
}

bool PasswordFile::exists() const {
    return QFile::exists(path());
}

StoredPassword PasswordFile::read() const {
    StoredPassword p;
    const ctl::SmallFile f = ctl::readRegularSmallFile(path());
    if (f.missing()) return p;
    // Set ahead of the checks so that each early return below reports Unreadable; only a line that
    // passes them all becomes Stored.
    p.state = StoredPassword::State::Unreadable;
    if (!f.read()) {
        p.error = f.error;
        return p;
    }
    // A file without any line yields an empty array, which passes as an empty stored password.
    const QByteArray first = f.rawLines().value(0);
    p.error = firstLineProblem(first);
    if (!p.error.isEmpty()) return p;
    p.state = StoredPassword::State::Stored;
    p.line = QString::fromUtf8(first);
    return p;
}

QString PasswordFile::unreadableMessage(const StoredPassword& stored) const {
    return QStringLiteral("The password file %1 cannot be read: %2.\r"
                          "No user password is accepted until the file can be read.")
        .arg(ctl::quotedPath(path()), stored.error);
}

bool PasswordFile::checkUser(const QString& entry, QString* upgradeError) const {
    const StoredPassword p = read();
    // Must come before the comparison: an unreadable file leaves p.line empty, and an empty entry
    // would match it.
    if (p.unreadable()) return false;
    const QString stored = p.line;
    if (!matchesStored(stored, entry)) return false;
    // A plain-text password from an earlier version is hashed now rather than
    // at the next change. An empty one stays empty: it means "no password".
    if (!stored.isEmpty() && !isHashed(stored)) {
        // The comparison just succeeded on plain text, so entry equals the stored line. A failed
        // rewrite only fills upgradeError; the entry is still accepted and the next successful
        // check tries again.
        const QString why = store(entry);
        if (upgradeError) *upgradeError = why;
    }
    return true;
}

QString PasswordFile::store(const QString& password) const {
    QString line;
    if (!password.isEmpty()) {
        line = hashPassword(password);
        if (line.isEmpty()) return QStringLiteral("the password could not be hashed (out of memory)");
    }
    return ctl::writeFileAtomically(path(), line.toUtf8() + '\n', true);
}

QString accessName(AccessValue which) {
    switch (which) {
    case AccessValue::Factory:
        return QStringLiteral("factory");
    case AccessValue::Service:
        return QStringLiteral("service");
    case AccessValue::Calibration:
        return QStringLiteral("calibration");
    }
    return {};
}

bool accessMatches(const QString& dataDir, AccessValue which, const QString& entry) {
    if (entry.isEmpty()) return false;
    const QString stored = storedAccess(dataDir, which);
    // Only a hash counts: a plain value in the file is not a provisioned one.
    return isHashed(stored) && matchesStored(stored, entry);
}

// Nothing is written until the name, the value, the hash and the present file have all passed.
// Returns 2 for an unknown name and 1 for every later failure.
int runSetAccess(const QString& dataDir, const QString& which, QTextStream& in, QTextStream& out, QTextStream& err) {
    const AccessValue all[] = {AccessValue::Factory, AccessValue::Service, AccessValue::Calibration};
    const AccessValue* chosen = nullptr;
    for (const AccessValue& v : all)
        if (accessName(v) == which) chosen = &v;
    if (!chosen) {
        err << "Unknown access value \"" << which << "\": use factory, service or calibration.\n";
        err.flush();
        return 2;
    }
    out << "Enter the new " << which << " value on one line: ";
    out.flush();
    // End of input gives a null string, which the empty check below catches. readLine already
    // drops one line ending, so the loop takes only extra carriage returns: "abc\r\r\n" arrives as
    // "abc\r" and becomes "abc".
    QString value = in.readLine();
    while (value.endsWith(QLatin1Char('\r')))
        value.chop(1);
    // The typed line was not echoed: end the prompt's line.
    out << "\n";
    out.flush();
    if (value.isEmpty()) {
        err << "Nothing stored: the value is empty.\n";
        err.flush();
        return 1;
    }
    // The service password and the access code are typed into the user
    // password dialog, which takes at most 20 characters.
    if (*chosen != AccessValue::Factory && value.size() > kMaxUserEntry) {
        err << "Nothing stored: the " << which
            << " value is typed into the user password dialog, which takes at most " << kMaxUserEntry
            << " characters.\n";
        err.flush();
        return 1;
    }
    const QString hash = hashPassword(value);
    if (hash.isEmpty()) {
        err << "Nothing stored: the value could not be hashed.\n";
        err.flush();
        return 1;
    }
    const QString path = accessPath(dataDir);
    const ctl::SmallFile conf = ctl::readSmallFile(path);
    if (conf.state == ctl::SmallFile::State::Unreadable) {
        err << "Nothing stored: cannot read " << ctl::quotedPath(path) << ": " << conf.error << ".\n";
        err.flush();
        return 1;
    }
    // Every other line stays as it was, byte for byte; only the old line of
    // this value goes.
    const QByteArray prefix = (which + QLatin1Char('=')).toUtf8();
    QByteArray text;
    QList<QByteArray> lines = conf.bytes.split('\n');
    // A file ending in a newline splits into one extra empty piece: "a\nb\n" gives "a", "b" and
    // "". Left in, it would add a blank line at each rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (const QByteArray& line : lines)
        if (!line.startsWith(prefix)) text += line + '\n';
    // The new line goes last, so setting service in a file ordered factory, service, calibration
    // leaves factory, calibration, service. Repeated old lines of the name have all gone by now,
    // which matters because storedAccess takes the first.
    text += prefix + hash.toLatin1() + '\n';
    const QString why = ctl::writeFileAtomically(path, text, true);
    if (!why.isEmpty()) {
        err << "Nothing stored: cannot write " << ctl::quotedPath(path) << ": " << why << ".\n";
        err.flush();
        return 1;
    }
    out << "The " << which << " value is stored (hashed) in \"" << QDir::toNativeSeparators(path)
        << "\".\n";
    out.flush();
    return 0;
}

} // namespace passwords
