// vorquel-frontend --check and --print run as processes.
#include "settings/SettingsFileSupport.h"
#include "support/Console.h"

#if defined(VQ_FRONTEND)

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Each test starts the program with run(), then judges it by exit code, the text in out and err,
// and the files left in the temporary folder.
class HeadlessFileTest : public ::testing::Test {
protected:
    // Runs the front end; returns its exit code (-1: did not finish).
    int run(const QStringList& args) { return runFrontend(args, &out, &err, 60000); }
    // A copy of the busy golden file with line `line` patched at `column` (from 0).
    QString damaged(const QString& name, int line, int column, const QString& text) {
        // The text overwrites as many characters as it has, so later columns keep their place:
        // "12a" at 25 replaces characters 25 to 27. SettingsFileTest::patch counts columns from 1
        // and calls the same place 26.
        QFile in(sftest::goldenPath(QStringLiteral("busy.set")));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QStringList lines = settingsfile::splitLines(in.readAll());
        lines[line].replace(column, text.size(), text);
        const QString path = dir.filePath(name);
        // An empty string from saveAtomically means success; otherwise it is the message.
        EXPECT_EQ(settingsfile::saveAtomically(path, settingsfile::joinLines(lines)), QString());
        return path;
    }
    // Reads the page total from the first page tree node in the raw PDF. The count must follow the
    // type inside the same dictionary, as the pattern stops at ">". Returns -1 when the file
    // cannot be opened or no such node is found.
    static int pdfPages(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpression count(QStringLiteral("/Type\\s*/Pages[^>]*/Count\\s+(\\d+)"));
        const auto m = count.match(QString::fromLatin1(f.readAll()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    QTemporaryDir dir;
    QString err, out;
};

TEST_F(HeadlessFileTest, Check) {
    const QString busy = sftest::goldenPath(QStringLiteral("busy.set"));
#ifdef Q_OS_UNIX
    // Opening a pipe would wait for a writer for ever.
    const QString fifo = dir.filePath(QStringLiteral("pipe.set"));
    // The owner may read and write the pipe, so the refusal expected below is about the kind of
    // file and not about permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
#endif
    struct Case {
        const char* what;
        QStringList args;
        int code;
        QString err; // exact; "*" at the end: starts with
    };
    // Exit codes: 0 for a file without problems, 1 for a file that was read but had a value
    // changed, 2 for one that cannot be opened or for wrong arguments.
    const QList<Case> cases = {
        {"good file", {QStringLiteral("--check"), busy}, 0, QString()},
        {"bad value", {QStringLiteral("--check"), damaged(QStringLiteral("bad.set"), 11, 25, QStringLiteral("12a"))},
         1, QStringLiteral("MLC 01 value incorrect : 12a changed to 10 %.\n")},
        {"missing file", {QStringLiteral("--check"), dir.filePath(QStringLiteral("none.set"))}, 2,
         QStringLiteral("Cannot open file \"%1\". *").arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("none.set"))))},
#ifdef Q_OS_UNIX
        {"named pipe", {QStringLiteral("--check"), fifo}, 2,
         QStringLiteral("Cannot open file \"%1\". It is not a regular file (a pipe, a socket or a device).\n")
             .arg(QDir::toNativeSeparators(fifo))},
        {"named pipe to print", {QStringLiteral("--print"), fifo, QStringLiteral("--pdf"), dir.filePath(QStringLiteral("p.pdf"))},
         2,
         QStringLiteral("Cannot open file \"%1\". It is not a regular file (a pipe, a socket or a device).\n")
             .arg(QDir::toNativeSeparators(fifo))},
#endif
        {"no file named", {QStringLiteral("--check")}, 2, QStringLiteral("vorquel-frontend: *")},
        {"both commands", {QStringLiteral("--check"), busy, QStringLiteral("--print"), busy}, 2,
         QStringLiteral("vorquel-frontend: give one of --check FILE and --print FILE --pdf OUT.pdf\n")},
        {"print without pdf", {QStringLiteral("--print"), busy}, 2,
         QStringLiteral("vorquel-frontend: --print needs --pdf OUT.pdf\n")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.what << ": " << err.toStdString();
        // The star itself is cut off and only the text in front of it compared.
        if (c.err.endsWith(u'*'))
            EXPECT_TRUE(err.startsWith(c.err.chopped(1))) << c.what << ": " << err.toStdString();
        else
            EXPECT_EQ(err, c.err) << c.what;
        // Problems go to the error stream alone, so standard output stays empty for failures and
        // for the good file.
        EXPECT_EQ(out, QString()) << c.what;
    }
}

// Files written for older firmware, with the protocol lists that firmware
// shows: --check takes them as the window does.
TEST_F(HeadlessFileTest, OlderFirmwareFilesKeepTheirProtocol) {
    struct Case {
        const char* revision;
        int protocol; // 1 Profibus-DP, 4 Modbus/TCP, 5 PROFINET
    };
    const Case cases[] = {{"Rev 5a", 1}, {"Rev 3e", 1}, {"Rev 00", 4}, {"Rev 00", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision);
        QString path;
        {
            // Declared ahead of the form, which keeps a pointer to it, and so destroyed after it.
            // The whole window is gone before the front end is started on the file.
            ctl::ScriptedDialogs dialogs;
            TForm1::Options o;
            o.dataDir = dir.path();
            o.dialogs = &dialogs;
            o.runTimers = false;
            TForm1 form(o);
            form.adjustToRevisionNow(); // as at start, "Rev 5c"
            Shell& sh = form.shell();
            sh.setRevision(QString::fromLatin1(c.revision));
            form.adjustToRevisionNow(); // as the relay's first record leaves it
            sh.controls.memo(QStringLiteral("mbSerialNum"))->setText(QStringLiteral("40012345"));
            // Must follow the second adjustment: makeBusy picks list entries by index, and the
            // lists have to be those of the older firmware by then.
            sftest::makeBusy(form, c.protocol, 0);
            settingsfile::Editors e = sftest::editorsOf(form);
            // The name carries only the protocol, so "Rev 3e" overwrites the file of "Rev 5a".
            // That works because each file is checked before the next is written.
            path = dir.filePath(QStringLiteral("older-%1.set").arg(c.protocol));
            ASSERT_EQ(settingsfile::saveAtomically(path, settingsfile::renderSettings(e)), QString());
        }
        EXPECT_EQ(run({QStringLiteral("--check"), path}), 0) << err.toStdString();
        EXPECT_EQ(err, QString());
    }
}

// Help and version are answered without a display.
TEST_F(HeadlessFileTest, HelpAndVersionNeedNoDisplay) {
    EXPECT_EQ(run({QStringLiteral("--help")}), 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: "))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("--write-settings <FILE>")));
    EXPECT_EQ(run({QStringLiteral("--version")}), 0) << err.toStdString();
    // The version line is the entire output, including its line end.
    EXPECT_EQ(out, QStringLiteral("Vorquel Frontend %1\n").arg(QStringLiteral(VQ_VERSION)));
}

TEST_F(HeadlessFileTest, PrintToPdf) {
    QFile report(sftest::goldenPath(QStringLiteral("busy-report.txt")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The expected page count comes from the golden report, so it follows when that report grows
    // or shrinks.
    const int lines = int(settingsfile::splitLines(report.readAll()).size());
    const QString pdf = dir.filePath(QStringLiteral("busy.pdf"));
    EXPECT_EQ(run({QStringLiteral("--print"), sftest::goldenPath(QStringLiteral("busy.set")), QStringLiteral("--pdf"), pdf}), 0)
        << err.toStdString();
    EXPECT_EQ(err, QString());
    // 65 lines fill a page and a remainder takes one more: 130 lines make 2 pages, 131 make 3.
    EXPECT_EQ(pdfPages(pdf), lines / 65 + (lines % 65 ? 1 : 0));

    // A file with problems: the list, no PDF.
    const QString bad = damaged(QStringLiteral("bad.set"), 1, 30, QStringLiteral("X"));
    const QString none = dir.filePath(QStringLiteral("bad.pdf"));
    EXPECT_EQ(run({QStringLiteral("--print"), bad, QStringLiteral("--pdf"), none}), 1);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(QFile::exists(none));
}

} // namespace

#endif
