/*
 * Exercises the small-file helpers and the save dialog against real files, each test in its own
 * temporary directory that is removed when the test ends. Reading is checked at its size limit and
 * for how bytes become lines. Atomic writing is checked through a callback that sees the file
 * before its content, and through a write that has to fail. The last test checks how the chosen
 * name filter decides the extension of a typed name.
 */
#include "controls/SmallFile.h"
#include "controls/Dialogs.h"
#include "support/Permissions.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Truncates or creates the file, and closes it on return, so a following read sees all the bytes.
// A failed ASSERT leaves only this helper; the calling test carries on.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(SmallFile, ReadsUpToTheLimitAndNoFurther) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dat"));
    // Nothing has been written at this path yet, so the result must be both missing and carry an
    // error text.
    EXPECT_TRUE(ctl::readSmallFile(path).missing());
    EXPECT_FALSE(ctl::readSmallFile(path).error.isEmpty());

    write(path, QByteArray(ctl::kSmallFileLimit, 'a'));
    ctl::SmallFile at = ctl::readSmallFile(path);
    ASSERT_TRUE(at.read());
    EXPECT_EQ(at.bytes.size(), ctl::kSmallFileLimit);

    // One byte past the limit gives an error and no bytes at all, rather than a truncated
    // beginning.
    write(path, QByteArray(ctl::kSmallFileLimit + 1, 'a'));
    const ctl::SmallFile over = ctl::readSmallFile(path);
    EXPECT_EQ(over.state, ctl::SmallFile::State::Unreadable);
    EXPECT_EQ(over.error, QStringLiteral("It is larger than 64 KiB"));
    EXPECT_TRUE(over.bytes.isEmpty());
}

TEST(SmallFile, LinesAsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.dat"));
    // A line break ends a line rather than starting another: an empty file has no lines, "\n" has
    // one empty line, and "a\n\nb" keeps its blank middle one. CRLF and a leading UTF-8 byte order
    // mark are stripped.
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\xEF\xBB\xBF" "Site\n", {"Site"}},
        {"M\xC3\xBCnchen\n", {QStringLiteral("M\u00FCnchen")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        write(path, c.bytes);
        EXPECT_EQ(ctl::readSmallFile(path).lines(), c.lines);
    }
}

// Secret files are owner-only before a byte of the secret is in them: the
// temporary file already when it is opened, whether the file is new or an
// older one was readable by others.
TEST(SmallFile, OwnerOnlyWriteIsOwnerOnlyFromTheStart) {
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret.dat"));
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over a world-readable file" : "new file");
        if (existing) {
            write(path, "old\n");
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        QFileDevice::Permissions atOpen;
        // The callback gets the open file while its size is still 0, so the permissions recorded
        // here are those in force before the secret is written. An empty return string means
        // success.
        const QString why = ctl::writeFileAtomically(path, "secret\n", true, [&](QFileDevice& f) {
            atOpen = f.permissions();
            EXPECT_EQ(f.size(), 0);
        });
        ASSERT_EQ(why, QString());
        EXPECT_TRUE(atOpen & QFileDevice::ReadOwner);
        // Group and other bits are compared only where the platform has POSIX modes.
        if (vqtest::posixModes()) {
            EXPECT_EQ(atOpen & kOthers, QFileDevice::Permissions());
            EXPECT_EQ(QFile::permissions(path) & kOthers, QFileDevice::Permissions());
        }
        EXPECT_EQ(ctl::readSmallFile(path).bytes, QByteArray("secret\n"));
        QFile::remove(path);
    }
}

TEST(SmallFile, FailedWriteLeavesNothingBehind) {
    QTemporaryDir dir;
    // A "folder" that is a file: nothing can be created in it, even by root.
    write(dir.filePath(QStringLiteral("plain")), "x");
    const QString path = dir.filePath(QStringLiteral("plain/secret.dat"));
    QFile probe(path); // the platform's own words ("Not a directory", "Path not found.")
    EXPECT_FALSE(probe.open(QIODevice::WriteOnly));
    EXPECT_EQ(ctl::writeFileAtomically(path, "secret\n", true), ctl::reasonOf(probe));
    // Hidden files are listed too, so a leftover temporary file with a dot name would also show
    // up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"plain"}));
}

// A name typed without its extension gets it before the dialog's own
// overwrite question, from the filter in use.
TEST(SaveDialog, AddsTheFiltersExtensionToATypedName) {
    EXPECT_EQ(ctl::suffixOfFilter(QStringLiteral("Settings (*.set)")), QStringLiteral("set"));
    EXPECT_EQ(ctl::suffixOfFilter(QStringLiteral("Calibration (*.cal)")), QStringLiteral("cal"));
    EXPECT_EQ(ctl::suffixOfFilter(QStringLiteral("All files (*)")), QString());

    QTemporaryDir dir;
    const auto dialog = ctl::makeSaveDialog(nullptr, QStringLiteral("Save File"), dir.path(),
                                            QStringLiteral("Settings (*.set);;Faults or events (*.xls)"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("set"));
    dialog->selectNameFilter(QStringLiteral("Faults or events (*.xls)"));
    // Emitted by hand to stand for the user's choice of filter; the default suffix then moves from
    // "set" to "xls", and "pump4" comes back as "pump4.xls".
    emit dialog->filterSelected(QStringLiteral("Faults or events (*.xls)"));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("xls"));
    dialog->selectFile(QStringLiteral("pump4"));
    EXPECT_EQ(dialog->selectedFiles().value(0), QDir(dir.path()).filePath(QStringLiteral("pump4.xls")));
}
