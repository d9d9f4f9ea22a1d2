// The password file "VQ.dat" and the access values beside it.
//
// "VQ.dat": its first line is the user password as an Argon2id hash string.
// A first line in any other form was written by an earlier version in plain
// text; it is compared directly and replaced by its hash at the first
// successful check. An empty first line (or no file) is an empty password.
// A file that is there but cannot be read, or whose first line is neither
// form, is no password at all: nothing matches it until it is readable.
//
// "access.conf": the factory password, the service password and the
// calibration access code, one "name=<Argon2id hash>" line each, set with
// `vorquel-frontend --set-access NAME` (runSetAccess). A value that is not
// there accepts nothing.
#pragma once

#include <QString>

class QTextStream;

namespace passwords {

inline const QString kPasswordFileName = QStringLiteral("VQ.dat");
inline const QString kAccessFileName = QStringLiteral("access.conf");
// The user password dialog takes at most this many characters.
inline constexpr int kMaxUserEntry = 20;

enum class AccessValue { Factory, Service, Calibration };

// True when libsodium is usable (initialised once).
bool cryptoReady();
// "$argon2id$..." as libsodium writes it.
bool isHashed(const QString& line);
// Argon2id hash string of text with the interactive limits; empty when the
// hash could not be made (out of memory).
QString hashPassword(const QString& text);
// Whether entry matches the stored line: a hash is verified, anything else is
// a plain-text password from an earlier version and compared directly.
bool matchesStored(const QString& stored, const QString& entry);

// What the password file holds.
struct StoredPassword {
    enum class State { None, Stored, Unreadable };
    State state = State::None;
    QString line;  // the stored first line (Stored)
    QString error; // why the file could not be used (Unreadable)

    bool unreadable() const { return state == State::Unreadable; }
    // The front end starts locked: a password is stored, or the file that
    // should hold one cannot be read.
    bool locks() const { return unreadable() || !line.isEmpty(); }
};

class PasswordFile {
  public:
    explicit PasswordFile(QString dataDir) : m_dir(std::move(dataDir)) {}

    QString path() const;
    bool exists() const;
    StoredPassword read() const;
    // The message for a file that cannot be used: which file and why.
    QString unreadableMessage(const StoredPassword& stored) const;
    // Whether entry is the stored user password (an empty entry matches when
    // there is none; nothing matches an unreadable file). A plain-text line
    // that matches is replaced by its hash; *upgradeError gets the reason
    // when that rewrite failed.
    bool checkUser(const QString& entry, QString* upgradeError = nullptr) const;
    // Stores password (hashed; an empty password as an empty line so the front
    // end still starts unlocked). Returns an empty string or the error text;
    // on error the old file is left as it was.
    QString store(const QString& password) const;

  private:
    QString m_dir;
};

// Whether entry matches the provisioned value; an unprovisioned value and an
// empty entry match nothing.
bool accessMatches(const QString& dataDir, AccessValue which, const QString& entry);
// The names used in "access.conf" and on the command line.
QString accessName(AccessValue which);

// `--set-access factory|service|calibration`: reads the value as one line from
// `in`, stores its hash in "access.conf" in dataDir (every other line kept
// as it was); the prompt and the outcome go to `out`, why nothing was stored
// to `err`. Returns the process exit code (0 on success).
int runSetAccess(const QString& dataDir, const QString& which, QTextStream& in, QTextStream& out, QTextStream& err);

} // namespace passwords
