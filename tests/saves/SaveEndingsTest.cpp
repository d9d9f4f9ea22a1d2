// Every save of the front end has three endings: done (the file holds what
// was saved), refused (nothing written) and failed (the system's reason, the
// old file whole). A full disk is made without a special mount: a child
// process with a small file size limit, or the save helper's fault seam.
#include "audit/Results.h"
#include "controls/IniFile.h"
#include "controls/SaveFile.h"
#include "controls/SmallFile.h"
#include "records/RecordFiles.h"
#include "service/Sequencer.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsPrint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Only the target remains in the folder: no temporary file left behind.
QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

#ifdef Q_OS_UNIX
// Runs `save` in a child process whose files may not grow past `limit`
// bytes (a full disk as the save sees it) and returns its answer.
QString saveInChildWithLimit(rlim_t limit, const std::function<QString()>& save) {
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        const QByteArray answer = save().toUtf8();
        [[maybe_unused]] const ssize_t n = ::write(fds[1], answer.constData(), size_t(answer.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray answer;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        answer.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return QString::fromUtf8(answer);
}
#endif

} // namespace

TEST(SaveFile, DoneReplacesTheFileAndLeavesNothingElse) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pump4.set"));
    put(path, "old");
    EXPECT_EQ(ctl::saveFile(path, "new contents\r\n"), QString());
    EXPECT_EQ(bytesOf(path), QByteArray("new contents\r\n"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("pump4.set")});
}

TEST(SaveFile, WriterThatGivesUpLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    put(path, "old");
    const QString why = ctl::saveFileWith(path, [](QFileDevice& f) {
        f.write("half");
        return QStringLiteral("The report could not be drawn");
    });
    EXPECT_EQ(why, QStringLiteral("The report could not be drawn"));
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("report.pdf")});
}

#ifdef Q_OS_UNIX
// A small file is buffered whole and only fails when the buffer is flushed:
// the case where a bare commit() said "saved" and left the target empty.
TEST(SaveFile, FullDiskGivesTheSystemsReasonAndKeepsTheOldFile) {
    for (const qsizetype size : {qsizetype(100), qsizetype(40000)}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VQ.dat"));
        put(path, "old-hash");
        const QString why = saveInChildWithLimit(64, [&] { return ctl::saveFile(path, QByteArray(size, 'x')); });
        EXPECT_EQ(why, QStringLiteral("File too large"));
        EXPECT_EQ(bytesOf(path), QByteArray("old-hash"));
        EXPECT_EQ(entries(dir), QStringList{QStringLiteral("VQ.dat")});
    }
}

// The front end itself, provisioning a secret on a full disk: the old
// access file stays, the reason is told, the exit is not 0.
TEST(SaveFile, FrontendProvisioningOnAFullDiskKeepsTheOldAccessFile) {
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("access.conf"));
    QProcess first;
    first.start(QStringLiteral(VQ_FRONTEND),
                {QStringLiteral("--set-access"), QStringLiteral("factory"), QStringLiteral("--data-dir"), dir.path()});
    first.write("first secret\n");
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    const QByteArray before = bytesOf(conf);
    ASSERT_FALSE(before.isEmpty());

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &r);
    });
    p.start(QStringLiteral(VQ_FRONTEND),
            {QStringLiteral("--set-access"), QStringLiteral("service"), QStringLiteral("--data-dir"), dir.path()});
    p.write("second secret\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAll()).contains(QStringLiteral("File too large")));
    EXPECT_EQ(bytesOf(conf), before);
}

// Headless saves on a full disk: the system's reason on standard error (not
// "Writing canceled by application" or "Unknown error"), a non-zero exit,
// the old file whole.
TEST(SaveFile, HeadlessReportOnAFullDiskKeepsTheOldPdf) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    put(pdf, "old pdf");
    // __FILE__ is relative to the build folder when the build is.
    const QString here = QStringLiteral(__FILE__);
    const QString source = QFileInfo(here).isAbsolute()
                               ? here
                               : QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(here);
    const QString settings = QFileInfo(source).absoluteDir().filePath(QStringLiteral("../settings/golden/busy.set"));
    ASSERT_TRUE(QFileInfo::exists(settings));
    QProcess p;
    p.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &r);
    });
    p.start(QStringLiteral(VQ_FRONTEND), {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--print"), settings,
                                          QStringLiteral("--pdf"), pdf});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("File too large"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Unknown error")) || err.contains(QStringLiteral("canceled")));
    EXPECT_EQ(bytesOf(pdf), QByteArray("old pdf"));
}
#endif

// Every kind of file the front end saves fails the same way when the disk
// is full: the reason reaches the caller and the old file stays whole.
TEST(SaveFile, EverySaveReportsAFullDiskAndKeepsTheOldFile) {
    const QString reason = QStringLiteral("No space left on device");
    ctl::saveFaultForTests = [&](const QString&) { return reason; };
    struct Case {
        const char* name;
        std::function<QString(const QString& path)> save;
    } cases[] = {
        {"settings.set", [](const QString& p) { return settingsfile::saveAtomically(p, "line\r\n"); }},
        {"report.pdf", [](const QString& p) { return settingsfile::saveReportPdf(p, {QStringLiteral("line")}); }},
        {"faults.xls",
         [](const QString& p) {
             QString error;
             records::writeRecordFile(p, {QStringLiteral("row")}, &error);
             return error;
         }},
        {"seq.sim", [](const QString& p) { return service::writeSimFile(p, {QStringLiteral("ON")}); }},
        {"VQ.dat", [](const QString& p) { return ctl::writeFileAtomically(p, "hash\n", true); }},
        {"frontend.ini",
         [](const QString& p) { return ctl::writeIniValues(p, {{QStringLiteral("link/lastPort"), QStringLiteral("COM5")}}); }},
        {"results.csv", [](const QString& p) { return audit::appendResultsRow(p, QStringLiteral("row"), {QStringLiteral("h")}); }},
        {"results2.csv", [](const QString& p) { return audit::createResultsFile(p + QStringLiteral(".new"), {QStringLiteral("h")}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        put(path, "old");
        EXPECT_TRUE(c.save(path).contains(reason));
        EXPECT_EQ(bytesOf(path), QByteArray("old"));
    }
    ctl::saveFaultForTests = nullptr;
}

TEST(IniFile, KeepsOtherKeysAndReadsBackEveryCharacter) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frontend.ini"));
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("window/theme"), QStringLiteral("Dark"));
    }
    const QString odd = QStringLiteral("@a, b; \"c\"=d\\e \u00FC");
    ASSERT_EQ(ctl::writeIniValues(path, {{QStringLiteral("link/lastPort"), odd}}), QString());
    EXPECT_EQ(ctl::readIniValue(path, QStringLiteral("link/lastPort")).toString(), odd);
    EXPECT_EQ(ctl::readIniValue(path, QStringLiteral("window/theme")).toString(), QStringLiteral("Dark"));
}
