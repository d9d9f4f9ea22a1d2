// --trace: the lines written for a short exchange with the simulated relay, an
// unopenable file, and a disk that fills up while tracing.
#include "link/Trace.h"
#include "support/Fixture.h"
#include "support/SimLink.h"

#include <QDir>
#include <QFile>

using rlink::TraceWriter;

namespace {
// The file is read without text mode, so a stray carriage return would show up in a comparison.
// Latin-1 turns each byte into one character, which keeps odd record bytes comparable.
QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
}
} // namespace

class TraceTest : public FormFixture {
protected:
    // The trace is a member of this class and is destroyed before the base fixture's members, so
    // the port must let go of it here. One test never adds it, so removing an observer that was
    // not added has to be harmless.
    void TearDown() override { form->ComPort1().removeObserver(&trace); }
    TraceWriter trace;
    qint64 now = 0;
};

TEST_F(TraceTest, ShortExchangeWithTheSimulatedRelay) {
    SimLink link;
    link.options.corruptShare = 0.0;
    link.attach(*form);
    // The trace writes this clock's value as it stands: the write at 1250 is listed as 1250, not
    // as 50 after the connect at 1200.
    form->ComPort1().clock = [this] { return now; };
    const QString path = dir.filePath(QStringLiteral("link.trace"));
    QString error;
    ASSERT_TRUE(trace.open(path, &error)) << error.toStdString();
    form->ComPort1().addObserver(&trace);

    now = 1200;
    form->Connect1Click();
    ASSERT_TRUE(form->ComPort1().connected());
    // Dropping the pending read jobs and stopping Timer5 keeps other requests out of the trace, so
    // the expected list can be exact.
    st().clearReadJobs();
    st().connectUploadActive = false;
    form->Timer5.stop();
    now = 1250;
    form->ComPort1().write("*?S#");
    now = 1300;
    link.port->pump();
    now = 1310;
    form->ComPort1().write("*?O#");
    now = 1400;
    link.port->pump();

    // The records are fetched after the exchange, so the comparison relies on the relay's S and O
    // contents not having changed since they were sent.
    const QByteArray s = link.port->relay().record("S");
    const QByteArray o = link.port->relay().record("O");
    const QStringList expected = {
        "1250\ttx\tS\t\t*?S#",
        "1300\trx\tS\t\t*" + QString::fromLatin1(s) + "#",
        "1310\ttx\tO\t\t*?O#",
        "1400\trx\tO\t\t*" + QString::fromLatin1(o) + "#",
        "", // the last line ends with its line break
    };
    // The trace is still open at this point, so its lines must reach the file without waiting for
    // a close.
    EXPECT_EQ(fileLines(path), expected);
    EXPECT_TRUE(trace.isTracing());
}

TEST_F(TraceTest, UnopenableFileGivesThePlatformsReason) {
    QString error;
    const QString path = dir.filePath(QStringLiteral("no-such-folder/link.trace"));
    EXPECT_FALSE(trace.open(path, &error));
    const QString start =
        QStringLiteral("Cannot open trace file \"%1\": ").arg(QDir::toNativeSeparators(path));
#ifdef Q_OS_WIN
    // The reason's wording depends on the Windows language, so only the fixed start and the
    // presence of more text are checked.
    EXPECT_TRUE(error.startsWith(start) && error.size() > start.size())
        << error.toStdString(); // the system's words
#else
    EXPECT_EQ(error, start + QStringLiteral("No such file or directory"));
#endif
    EXPECT_FALSE(trace.isTracing());
}

TEST_F(TraceTest, FullDiskStopsTracingWithOneMessageAndTheLinkCarriesOn) {
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "needs /dev/full";
#endif
    QStringList messages;
    trace.onFailed = [&](const QString& m) { messages << m; };
    QString error;
    // /dev/full opens normally but refuses every write for lack of space, so the failure comes
    // with the first line written. Three frames follow, yet only one message may appear.
    ASSERT_TRUE(trace.open(QStringLiteral("/dev/full"), &error)) << error.toStdString();
    form->ComPort1().addObserver(&trace);
    connectIdle();
    EXPECT_TRUE(form->ComPort1().write("*?S#"));
    feed(digitsRecord("S", 129));
    feed(digitsRecord("S", 129));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Tracing to \"/dev/full\" stopped: No space left on device\r"
                                                   "The connection carries on without the trace.")});
    EXPECT_FALSE(trace.isTracing());
    EXPECT_TRUE(form->ComPort1().connected());
    EXPECT_EQ(capture->sent, QList<QByteArray>{"*?S#"});
    EXPECT_EQ(st().linkAliveTicks, 60);
    EXPECT_EQ(form->dispatcher().accepted, 2);
}
