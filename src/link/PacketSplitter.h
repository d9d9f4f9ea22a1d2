// Cuts the received byte stream into packets between "*" and "#".
#pragma once

#include <QByteArray>
#include <functional>

namespace rlink {

class PacketSplitter {
public:
    using Sink = std::function<void(const QByteArray& payload)>;
    explicit PacketSplitter(Sink sink) : m_sink(std::move(sink)) {}

    // Feeds received bytes. Packets are handed to the sink without their
    // delimiters. Safe to call again from inside the sink (a decoder that opens
    // a modal dialog): the new bytes are queued and handled in order.
    void feed(const QByteArray& bytes);
    // Forgets a partly received packet and anything queued.
    void reset();
    bool inPacket() const { return m_inPacket; }
    // The packet last handed to the sink reached the size limit without its "#".
    bool lastCut() const { return m_lastCut; }

private:
    Sink m_sink;
    QByteArray m_pending; // bytes not yet looked at
    QByteArray m_packet;  // current packet, "*" included
    bool m_inPacket = false;
    bool m_busy = false;
    bool m_lastCut = false;
};

} // namespace rlink
