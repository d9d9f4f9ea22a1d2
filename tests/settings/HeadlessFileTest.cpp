// vorquel-frontend --check and --print run as processes.
#include "settings/SettingsFileSupport.h"

#if defined(VQ_FRONTEND)

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

class HeadlessFileTest : public ::testing::Test {
protected:
    // Runs the front end; returns its exit code (-1: did not finish).
    int run(const QStringList& args) {
        QProcess fe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program chooses offscreen itself
        fe.setProcessEnvironment(env);
        fe.start(QStringLiteral(VQ_FRONTEND), args);
        if (!fe.waitForFinished(60000)) {
            fe.kill();
            fe.waitForFinished(3000);
            return -1;
        }
        err = consoleText(fe.readAllStandardError());
        out = consoleText(fe.readAllStandardOutput());
        return fe.exitStatus() == QProcess::NormalExit ? fe.exitCode() : -1;
    }
    // Console output has the platform's line ends: CR LF on Windows.
    static QString consoleText(const QByteArray& bytes) {
        QString text = QString::fromLocal8Bit(bytes);
#ifdef Q_OS_WIN
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
        return text;
    }
    // A copy of the busy golden file with line `line` patched at `column` (from 0).
    QString damaged(const QString& name, int line, int column, const QString& text) {
        QFile in(sftest::goldenPath(QStringLiteral("busy.set")));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QStringList lines = settingsfile::splitLines(in.readAll());
        lines[line].replace(column, text.size(), text);
        const QString path = dir.filePath(name);
        EXPECT_EQ(settingsfile::saveAtomically(path, settingsfile::joinLines(lines)), QString());
        return path;
    }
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
    struct Case {
        const char* what;
        QStringList args;
        int code;
        QString err; // exact; "*" at the end: starts with
    };
    const QList<Case> cases = {
        {"good file", {QStringLiteral("--check"), busy}, 0, QString()},
        {"bad value", {QStringLiteral("--check"), damaged(QStringLiteral("bad.set"), 11, 25, QStringLiteral("12a"))},
         1, QStringLiteral("MLC 01 value incorrect : 12a changed to 10 %.\n")},
        {"missing file", {QStringLiteral("--check"), dir.filePath(QStringLiteral("none.set"))}, 2,
         QStringLiteral("Cannot open file \"%1\". *").arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("none.set"))))},
        {"no file named", {QStringLiteral("--check")}, 2, QStringLiteral("vorquel-frontend: *")},
        {"both commands", {QStringLiteral("--check"), busy, QStringLiteral("--print"), busy}, 2,
         QStringLiteral("vorquel-frontend: give one of --check FILE and --print FILE --pdf OUT.pdf\n")},
        {"print without pdf", {QStringLiteral("--print"), busy}, 2,
         QStringLiteral("vorquel-frontend: --print needs --pdf OUT.pdf\n")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), c.code) << c.what << ": " << err.toStdString();
        if (c.err.endsWith(u'*'))
            EXPECT_TRUE(err.startsWith(c.err.chopped(1))) << c.what << ": " << err.toStdString();
        else
            EXPECT_EQ(err, c.err) << c.what;
        EXPECT_EQ(out, QString()) << c.what;
    }
}

TEST_F(HeadlessFileTest, PrintToPdf) {
    QFile report(sftest::goldenPath(QStringLiteral("busy-report.txt")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const int lines = int(settingsfile::splitLines(report.readAll()).size());
    const QString pdf = dir.filePath(QStringLiteral("busy.pdf"));
    EXPECT_EQ(run({QStringLiteral("--print"), sftest::goldenPath(QStringLiteral("busy.set")), QStringLiteral("--pdf"), pdf}), 0)
        << err.toStdString();
    EXPECT_EQ(err, QString());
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
