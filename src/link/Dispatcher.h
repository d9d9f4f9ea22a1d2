// Every packet the splitter delivers comes here: the digit test of its record
// kind, the link-alive restart, the block's decoder, then the bookkeeping the
// scheduler relies on (write confirmation, read completion, progress texts).
#pragma once

#include "link/Shell.h"
#include "link/Protocol.h"

#include <QHash>
#include <functional>

namespace rlink {

// One record kind: its key ("S", "ba"), the payload positions that must be
// digits and, for configuration blocks, the group whose caption tells where
// the values came from.
struct RecordKind {
    const char* key;
    int digitFrom; // 0: no digit test (U)
    int digitTo;
    bool block;           // sets DecodingBlock while decoding
    const char* group;    // caption group, or nullptr (set by the decoder itself)
    const char* title;    // caption base text
};

// The table of every record the front end understands.
const RecordKind* recordKind(const QByteArray& key);
// Key of a payload: its letter, or "ba"/"bb" for the b records; empty if unknown.
QByteArray recordKey(const QByteArray& payload);
// The digit test of a record; the M range depends on the revision.
bool recordAccepted(const RecordKind& kind, const QByteArray& payload, const QString& revision);

class Dispatcher {
public:
    using Decoder = std::function<void(const RecordReader&)>;
    explicit Dispatcher(Shell& shell) : s(shell) {}

    // The packet handler.
    void ComDataPacket1Packet(const QByteArray& payload);

    // Decoder slots, filled by the subsystem of each record.
    void setDecoder(const QByteArray& key, Decoder decoder) { m_decoders.insert(key, std::move(decoder)); }
    bool hasDecoder(const QByteArray& key) const { return m_decoders.contains(key); }

    // Repaints the link-activity panel after each packet.
    std::function<void()> repaintStatus;
    // Accepted and dropped packets, for the benchmark and the tests.
    qint64 accepted = 0;
    qint64 dropped = 0;

private:
    void confirmWrite(const QByteArray& key, const QByteArray& payload);
    void completeRead(const QByteArray& key);
    void completeSequential(const QByteArray& key);
    void completeIndependent(const QByteArray& key);
    void completeUpload(const QByteArray& key);
    void closeProgress(int bar, const char* text);

    Shell& s;
    QHash<QByteArray, Decoder> m_decoders;
};

} // namespace rlink
