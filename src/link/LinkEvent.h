// What crosses the line, as the link monitor and the trace see it: one event
// per frame sent and per packet received, with the dispatcher's verdict.
// Observers are attached to the ComPort; with none attached the link does no
// work for them at all.
#pragma once

#include <QByteArray>
#include <QString>

namespace rlink {

enum class LinkDir : quint8 { Tx, Rx, Drop };
enum class DropReason : quint8 { None, Empty, UnknownLetter, DigitTest, TooLong, NotEcho };

struct LinkEvent {
    qint64 atMs = 0;           // monotonic clock of the process
    qint64 sinceConnectMs = 0; // since the port was last opened
    LinkDir dir = LinkDir::Tx;
    DropReason reason = DropReason::None;
    bool cut = false;  // received: the packet reached the size limit without its "#"
    QByteArray kind;   // record key ("S", "ba"); empty when the letter is unknown
    QByteArray bytes;  // sent: the frame with "*" and "#"; received: the payload
};

class LinkObserver {
public:
    virtual ~LinkObserver() = default;
    virtual void linkEvent(const LinkEvent& event) = 0;
};

// "tx", "rx" or "drop".
const char* dirText(LinkDir dir);
// "", "empty", "unknown letter", "digit test", "too long", "not the echo".
const char* reasonText(DropReason reason);
// Bytes with control characters, bytes above 126 and the backslash escaped
// ("\0", "\r", "\n", "\t", "\\", "\xHH"), so the text is plain printable ASCII
// and holds no tab or line break.
QByteArray escapeBytes(const QByteArray& bytes);
// The event's bytes as they were on the line: a received payload gets its "*"
// back, and its "#" unless it was cut.
QByteArray lineBytes(const LinkEvent& event);
// One tab-separated line (no line break): ms, direction, kind, reason, text.
QByteArray eventLine(const LinkEvent& event, qint64 ms);
// Record key of a sent frame: the letter after "*" and any "?" ("ba"/"bb" for
// the b blocks).
QByteArray frameKind(const QByteArray& frame);

} // namespace rlink
