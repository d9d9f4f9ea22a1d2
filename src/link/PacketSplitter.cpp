#include "link/PacketSplitter.h"

#include "link/Protocol.h"

namespace rlink {

void PacketSplitter::feed(const QByteArray& bytes) {
    m_pending.append(bytes);
    if (m_busy)
        return; // the outer call drains the queue
    m_busy = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_busy};
    while (!m_pending.isEmpty()) {
        const QByteArray chunk = std::exchange(m_pending, QByteArray());
        for (char c : chunk) {
            if (!m_inPacket) {
                if (c == '*') {
                    m_inPacket = true;
                    m_packet = QByteArray(1, '*');
                }
                continue; // anything outside a packet is discarded
            }
            if (c == '*') {
                // A new start inside a packet: the old one was cut short. Start
                // over so one lost "#" does not swallow the next record.
                m_packet = QByteArray(1, '*');
                continue;
            }
            if (c == '#') {
                const QByteArray payload = m_packet.mid(1);
                m_inPacket = false;
                m_packet.clear();
                m_lastCut = false;
                m_sink(payload);
                continue;
            }
            m_packet.append(c);
            if (m_packet.size() >= kMaxPacket) {
                const QByteArray payload = m_packet.mid(1);
                m_inPacket = false;
                m_packet.clear();
                m_lastCut = true;
                m_sink(payload);
            }
        }
    }
}

void PacketSplitter::reset() {
    m_pending.clear();
    m_packet.clear();
    m_inPacket = false;
}

} // namespace rlink
