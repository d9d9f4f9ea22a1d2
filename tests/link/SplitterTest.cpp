/*
 * Feeds chunks of bytes to a PacketSplitter and compares the payloads its sink receives, stripped
 * of the leading "*" and the closing "#". A case keeps one splitter for its whole chunk list, so a
 * packet cut between chunks has to be carried over to the next feed. The second test calls feed
 * again from inside the sink and checks the order of delivery.
 */
#include "link/PacketSplitter.h"

#include <QList>
#include <gtest/gtest.h>

using rlink::PacketSplitter;

namespace {
QList<QByteArray> split(const QList<QByteArray>& chunks) {
    QList<QByteArray> out;
    PacketSplitter sp([&](const QByteArray& p) { out.append(p); });
    for (const QByteArray& c : chunks)
        sp.feed(c);
    return out;
}
} // namespace

TEST(Splitter, Cases) {
    struct Case {
        const char* what;
        QList<QByteArray> chunks;
        QList<QByteArray> packets;
    };
    const QByteArray longRun = "*" + QByteArray(299, '7');
    const Case cases[] = {
        {"one record", {"*A123#"}, {"A123"}},
        {"noise outside packets", {"xx#*A1#yy"}, {"A1"}},
        {"split over chunks", {"*A1", "23", "#*a", "9#"}, {"A123", "a9"}},
        {"several in one chunk", {"*A1##*B2#"}, {"A1", "B2"}},
        {"# flood", {QByteArray(500, '#')}, {}},
        {"empty packet", {"*#"}, {""}},
        {"a new start restarts a cut packet", {"*A12*S34#"}, {"S34"}},
        {"NUL bytes are kept", {QByteArray("*k\0\0x#", 6)}, {QByteArray("k\0\0x", 4)}},
        // 255 characters with the "*" make a packet; the rest lies outside any
        // packet until the next "*".
        {"300 characters without #", {longRun, "*B#"}, {QByteArray(254, '7'), "B"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.chunks), c.packets) << c.what;
}

TEST(Splitter, FeedingFromInsideTheSinkKeepsOrder) {
    QList<QByteArray> out;
    PacketSplitter* self = nullptr;
    PacketSplitter sp([&](const QByteArray& p) {
        out.append(p);
        if (p == "A1")
            self->feed("*C3#"); // arrives while A1 is being handled (a modal dialog)
    });
    // The sink captures self by reference, so it sees this assignment; it has to come before the
    // first feed, since the sink calls through the pointer.
    self = &sp;
    sp.feed("*A1#*B2#");
    // B2 was already in the chunk when C3 was fed, so C3 has to wait behind it.
    EXPECT_EQ(out, (QList<QByteArray>{"A1", "B2", "C3"}));
}
