// The serial port on a pseudo-terminal: an unfinished record, or the reply to
// a request, is read in steps, a finished record at once, and nothing waiting
// in the driver is lost.
#include "link/SerialPort.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The relay's end of a pseudo-terminal; the port opens the other end.
struct Line {
    Line() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            device = QString::fromLocal8Bit(ptsname(master));
    }
    ~Line() {
        if (master >= 0)
            close(master);
    }
    void send(const char* bytes) const { ASSERT_EQ(write(master, bytes, strlen(bytes)), ssize_t(strlen(bytes))); }
    int master = -1;
    QString device;
};

struct Received {
    explicit Received(rlink::SerialPort& port) {
        QObject::connect(&port, &rlink::Port::bytesReceived, &port, [this](const QByteArray& b) {
            bytes += b;
            ++deliveries;
        });
    }
    QByteArray bytes;
    int deliveries = 0;
};

} // namespace

TEST(SerialPortTest, UnfinishedRecordOrReplyIsReadInOneStepAndAFinishedRecordAtOnce) {
    Line line;
    ASSERT_FALSE(line.device.isEmpty());
    rlink::SerialPort port(line.device);
    port.setReadStep(600);
    ASSERT_TRUE(port.open()) << port.errorString().toStdString();
    Received rx(port);

    line.send("*A123");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx.deliveries == 1; }, 2000));
    EXPECT_EQ(rx.bytes, "*A123");
    EXPECT_TRUE(port.readPaused()); // the record is not finished

    // The rest trickles in while the port waits: nothing is read until the step ends.
    line.send("456");
    QTest::qWait(30);
    line.send("789#");
    QTest::qWait(100);
    EXPECT_EQ(rx.bytes, "*A123");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes == "*A123456789#"; }, 3000)) << rx.bytes.constData();
    EXPECT_EQ(rx.deliveries, 2); // all the rest in one reading
    EXPECT_FALSE(port.readPaused());

    // A record that arrives finished is handed on at once, well inside a step.
    line.send("*B1#");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.endsWith("*B1#"); }, 400));
    EXPECT_FALSE(port.readPaused());

    // After a request the reply comes in one reading when the step ends,
    // however it trickles in.
    ASSERT_TRUE(port.write("*?A#"));
    EXPECT_TRUE(port.readPaused());
    const int before = rx.deliveries;
    line.send("*R1#");
    QTest::qWait(100);
    line.send("*S2");
    QTest::qWait(100);
    line.send("#");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.endsWith("*R1#*S2#"); }, 3000)) << rx.bytes.constData();
    EXPECT_EQ(rx.deliveries, before + 1);
}

// A port on its own line, opened with a given step, that has read the first
// piece of a record ("*A1") and waits for its step.
class SerialPortMidRecord : public ::testing::Test {
protected:
    void openMidRecord(int stepMs) {
        ASSERT_FALSE(line.device.isEmpty());
        port = std::make_unique<rlink::SerialPort>(line.device);
        port->setReadStep(stepMs);
        ASSERT_TRUE(port->open()) << port->errorString().toStdString();
        received = std::make_unique<Received>(*port);
        line.send("*A1");
        ASSERT_TRUE(QTest::qWaitFor([&] { return received->deliveries == 1; }, 2000));
    }
    Line line;
    std::unique_ptr<rlink::SerialPort> port;
    std::unique_ptr<Received> received;
};

TEST_F(SerialPortMidRecord, RequestsSentFasterThanTheStepDoNotHoldUpReading) {
    ASSERT_NO_FATAL_FAILURE(openMidRecord(100));
    const Received& rx = *received;
    line.send("23#");
    // A request every 20 ms for 600 ms: each step still ends on time.
    bool readWhileSending = false;
    for (int i = 0; i < 30 && !readWhileSending; ++i) {
        ASSERT_TRUE(port->write("*?A#"));
        QTest::qWait(20);
        readWhileSending = rx.bytes == "*A123#";
    }
    EXPECT_TRUE(readWhileSending) << rx.bytes.constData();
}

TEST_F(SerialPortMidRecord, ClearingOrClosingBetweenStepsLosesNothingAndTheLineReopens) {
    ASSERT_NO_FATAL_FAILURE(openMidRecord(5000));
    const Received& rx = *received;
    ASSERT_TRUE(port->readPaused());
    line.send("23#");
    QTest::qWait(50); // in the driver, not yet read
    EXPECT_EQ(rx.bytes, "*A1");
    port->clearBuffers(); // hands on what had arrived
    EXPECT_EQ(rx.bytes, "*A123#");
    EXPECT_FALSE(port->readPaused());

    // Closed while waiting for a step: the step ends with the port, which opens again.
    line.send("*C");
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->readPaused(); }, 2000));
    port->close();
    EXPECT_FALSE(port->readPaused());
    ASSERT_TRUE(port->open());
    line.send("*D5#");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.endsWith("*D5#"); }, 2000)) << rx.bytes.constData();
}
// A connect burst clears the buffers while the relay may still be answering
// the one before: not a character on its way in may be lost, or that record is
// cut and its block waits for the next burst.
TEST(SerialPortTest, ClearingWhileTheRelaySendsLosesNothing) {
    Line line;
    ASSERT_FALSE(line.device.isEmpty());
    rlink::SerialPort port(line.device);
    ASSERT_TRUE(port.open()) << port.errorString().toStdString();
    Received rx(port);
    QByteArray expected;
    for (int i = 0; i < 400; ++i)
        expected += "*S" + QByteArray::number(100000 + i) + "#";
    std::thread relay([&] {
        for (qsizetype at = 0; at < expected.size(); at += 7) {
            const QByteArray piece = expected.mid(at, 7);
            if (write(line.master, piece.constData(), size_t(piece.size())) != ssize_t(piece.size()))
                return;
            usleep(200);
        }
    });
    while (rx.bytes.size() < expected.size() && !QTest::currentTestFailed()) {
        port.clearBuffers();
        QCoreApplication::processEvents();
        if (rx.bytes.size() < expected.size() && !expected.startsWith(rx.bytes))
            break; // something was lost
    }
    relay.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rx.bytes.size() >= expected.size(); }, 3000) ||
                !expected.startsWith(rx.bytes));
    EXPECT_EQ(rx.bytes, expected);
}
#endif
