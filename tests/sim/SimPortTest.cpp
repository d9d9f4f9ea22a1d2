// The simulated relay behind the Port interface: replies arrive later, from
// pump(), never inside write().
#include "sim/SimPort.h"
#include "SimTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using simtest::payloads;

namespace {

// Joins the bytes of all signals, so the tests do not depend on how many pieces the port delivers
// a reply in.
QByteArray received(const QSignalSpy& spy) {
    QByteArray all;
    for (const QList<QVariant>& args : spy)
        all += args.at(0).toByteArray();
    return all;
}

TEST(SimPort, RepliesArriveFromPumpNotFromWrite) {
    sim::SimPort port;
    EXPECT_EQ(port.name(), "Simulated relay");
    EXPECT_FALSE(port.write("*?S#")) << "a closed port refuses bytes";
    ASSERT_TRUE(port.open());
    QSignalSpy spy(&port, &rlink::Port::bytesReceived);

    // Two requests in one write must come back as two replies in the same order.
    EXPECT_TRUE(port.write("*?S#*?W#"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_GT(port.pendingBytes(), 0);
    port.pump();
    const QList<QByteArray> got = payloads(received(spy));
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].startsWith('S'));
    EXPECT_TRUE(got[1].startsWith('W'));
    EXPECT_EQ(port.pendingBytes(), 0);
}

TEST(SimPort, ClearBuffersAndCloseDropQueuedReplies) {
    sim::SimPort port;
    port.open();
    QSignalSpy spy(&port, &rlink::Port::bytesReceived);
    port.write("*?S#");
    // The reply is already queued when the buffers are cleared, so the pump that follows has
    // nothing to deliver.
    port.clearBuffers();
    port.pump();
    EXPECT_EQ(spy.count(), 0);

    port.write("*?S#");
    // Closing drops the queued reply as well, and pumping a closed port emits nothing.
    port.close();
    EXPECT_FALSE(port.isOpen());
    port.pump();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(port.pendingBytes(), 0);
}

TEST(SimPort, ReplyDelayHoldsTheReplyBack) {
    sim::SimOptions o;
    // One hour, so the reply cannot fall due while the test runs.
    o.replyDelayMs = 60 * 60 * 1000;
    sim::SimPort port(o);
    port.open();
    QSignalSpy spy(&port, &rlink::Port::bytesReceived);
    port.write("*?I#");
    port.pump();
    EXPECT_EQ(spy.count(), 0);
    // The 17 characters of the "I" payload and two framing bytes, counted as pending while the
    // delay holds them.
    EXPECT_EQ(port.pendingBytes(), 19);
}

TEST(SimPort, EventTransferAndRelayOptionsGoThroughThePort) {
    sim::SimPort port;
    port.open();
    QSignalSpy spy(&port, &rlink::Port::bytesReceived);
    port.write("*?>#*?E00200#");
    port.pump();
    EXPECT_EQ(payloads(received(spy)).size(), 200);

    // Changed on the relay inside an open port; it applies from the next request on.
    port.relay().options().silent = true;
    // Without this the signals of the event transfer would still be counted below.
    spy.clear();
    port.write("*?S#");
    port.pump();
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
