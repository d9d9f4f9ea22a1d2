/*
 * Turns link events into single lines of text. eventLine puts a line together from the direction
 * and reason names, the escaped key and the escaped bytes as they were on the line, while
 * frameKind finds the key of a sent frame. The functions keep no state and work only on their
 * arguments.
 */
#include "link/LinkEvent.h"

namespace rlink {

const char* dirText(LinkDir dir) {
    switch (dir) {
    case LinkDir::Tx:
        return "tx";
    case LinkDir::Rx:
        return "rx";
    case LinkDir::Drop:
        return "drop";
    }
    return "";
}

const char* reasonText(DropReason reason) {
    switch (reason) {
    case DropReason::None:
        return "";
    case DropReason::Empty:
        return "empty";
    case DropReason::UnknownLetter:
        return "unknown letter";
    case DropReason::DigitTest:
        return "digit test";
    case DropReason::TooLong:
        return "too long";
    case DropReason::NotEcho:
        return "not the echo";
    }
    return "";
}

QByteArray escapeBytes(const QByteArray& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (char ch : bytes) {
        // Plain char may be signed; as unsigned, byte 0xE9 gives the table indexes 14 and 9 and
        // becomes \xE9, not a negative index.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\0':
            out += "\\0";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        default:
            break;
        }
        if (c < 0x20 || c > 0x7E) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += char(c);
        }
    }
    return out;
}

QByteArray lineBytes(const LinkEvent& event) {
    // A sent frame already holds its "*" and "#", so adding them again would double them.
    if (event.dir == LinkDir::Tx)
        return event.bytes;
    QByteArray out;
    out.reserve(event.bytes.size() + 2);
    out += '*';
    out += event.bytes;
    if (!event.cut)
        out += '#';
    return out;
}

QByteArray eventLine(const LinkEvent& event, qint64 ms) {
    QByteArray line = QByteArray::number(ms);
    line += '\t';
    line += dirText(event.dir);
    line += '\t';
    // The key is escaped too, because a tab in it would shift the columns.
    line += escapeBytes(event.kind);
    line += '\t';
    line += reasonText(event.reason);
    line += '\t';
    line += escapeBytes(lineBytes(event));
    return line;
}

QByteArray frameKind(const QByteArray& frame) {
    qsizetype i = frame.startsWith('*') ? 1 : 0;
    // "*?S#" gives "S", while "*?#" has no letter and gives an empty key.
    while (i < frame.size() && frame[i] == '?')
        ++i;
    if (i >= frame.size() || frame[i] == '#')
        return {};
    if (frame[i] == 'b' && i + 1 < frame.size() && (frame[i + 1] == 'a' || frame[i + 1] == 'b'))
        return frame.mid(i, 2);
    return frame.mid(i, 1);
}

} // namespace rlink
