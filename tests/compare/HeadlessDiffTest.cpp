// vorquel-frontend --diff run as a process.
#include "compare/CompareSupport.h"
#include "support/Console.h"

#if defined(VQ_FRONTEND)

#include "controls/SmallFile.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Runs the frontend as a separate process with --diff and checks its exit code, its output and its
// error text. The code is 0 when no setting differs, 1 when some do and 2 when no comparison could
// be made; in the last case the output stays empty and the reason is in the error text. write()
// puts golden texts, patched or cut short, into a temporary folder, and run() leaves the results
// of the latest call in out and err.
class HeadlessDiffTest : public ::testing::Test {
  protected:
    int run(const QStringList& args) { return runFrontend(args, &out, &err); }
    QString write(const QString& name, const QStringList& lines) {
        const QString path = dir.filePath(name);
        EXPECT_EQ(settingsfile::saveAtomically(path, settingsfile::joinLines(lines)), QString());
        return path;
    }
    QTemporaryDir dir;
    QString err, out;
};

TEST_F(HeadlessDiffTest, ExitCodesAndLines) {
    const QStringList busy = cmptest::goldenLines(QStringLiteral("busy.set"));
    const QString a = write(QStringLiteral("a.set"), busy);
    // Just the padding of one number changes, " 178" to "0178", so this file must count as equal
    // and give exit code 0.
    const QString same =
        write(QStringLiteral("same.set"), cmptest::patched(busy, {{165, " 178 Sec", "0178 Sec"}}));
    const QString b =
        write(QStringLiteral("b.set"),
              cmptest::patched(busy, {{11, "085", "090"}, {272, "171:238:049:116", "171:238:049:117"}}));
    const QString bad = write(QStringLiteral("bad.set"), cmptest::patched(busy, {{11, "085", "12a"}}));
    const QString shortFile = write(QStringLiteral("short.set"), busy.mid(0, 100));
    // Counted by the parser, so the expected totals follow the golden file: with two settings
    // changed, total - 2 stay the same.
    const int total = int(compare::parseSettings(busy).entries.size());

    struct Case {
        const char* what;
        QStringList args;
        int code;
        QString out;
        QString err;
    };
    // The platform's own words for a file that is not there.
    QFile absent(dir.filePath(QStringLiteral("none.set")));
    // The open is meant to fail: it makes QFile record the system's reason, from which the
    // expected message is built.
    EXPECT_FALSE(absent.open(QIODevice::ReadOnly));
    const QString missingReason = ctl::reasonOf(absent);
    // The csv heading takes the bare file names as column titles, and the counts line is quoted
    // because it contains commas. The value "12a" ends the run with code 2 here, although
    // compareSides() itself would compare it as written.
    const Case cases[] = {
        {"same",
         {"--diff", a, same},
         0,
         QStringLiteral("0 settings differ, 0 only on one side, %1 the same\n").arg(total),
         ""},
        {"different",
         {"--diff", a, b},
         1,
         QStringLiteral("Settings\tMax. load setting 01\t85 %\t90 %\n"
                        "Communication Module Settings\tIP address\t171:238:049:116\t171:238:049:117\n"
                        "2 settings differ, 0 only on one side, %1 the same\n")
             .arg(total - 2),
         ""},
        {"csv",
         {"--diff", a, b, "--format", "csv"},
         1,
         QStringLiteral("Section,Setting,a.set,b.set,Unit\n"
                        "Settings,Max. load setting 01,85,90,%\n"
                        "Communication Module Settings,IP address,171:238:049:116,171:238:049:117,\n"
                        "\"2 settings differ, 0 only on one side, %1 the same\"\n")
             .arg(total - 2),
         ""},
        {"a file with problems",
         {"--diff", a, bad},
         2,
         "",
         "bad.set: MLC 01 value incorrect : 12a changed to 10 %.\n"},
        {"no settings file", {"--diff", shortFile, a}, 2, "", "short.set: Line count not matching\n"},
        {"a missing file",
         {"--diff", a, dir.filePath(QStringLiteral("none.set"))},
         2,
         "",
         QStringLiteral("Cannot open file \"%1\". %2.\n")
             .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("none.set"))), missingReason)},
        {"one side only",
         {"--diff", a},
         2,
         "",
         "vorquel-frontend: give --diff A.set B.set or --diff A.set --port PORT\n"},
        {"unknown format",
         {"--diff", a, b, "--format", "xml"},
         2,
         "",
         "vorquel-frontend: --format is \"tab\" or \"csv\"\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(run(k.args), k.code);
        EXPECT_EQ(out, k.out);
        EXPECT_EQ(err, k.err);
    }
}

// A file against the simulated relay, read through the connect upload.
TEST_F(HeadlessDiffTest, AgainstTheRelay) {
    const QStringList busy = cmptest::goldenLines(QStringLiteral("busy.set"));
    const QString a = write(QStringLiteral("a.set"), busy);
    EXPECT_EQ(run({"--diff", a, "--port", "sim"}), 1);
    EXPECT_EQ(err, QString());
    // Dropping empty parts removes the piece after the final line break, so that last() is the
    // counts line.
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // The leading line break requires this row to start a line and not be the first. The relay's
    // own value is left open after the last tab.
    EXPECT_TRUE(out.contains(QStringLiteral("\nSettings\tMax. load setting 01\t85 %\t")))
        << out.toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral(" settings differ, "))) << lines.last().toStdString();
    // A port that does not exist cannot be read.
    EXPECT_EQ(run({"--diff", a, "--port", dir.filePath(QStringLiteral("ttyNone"))}), 2);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(out, QString());
}

} // namespace

#endif
