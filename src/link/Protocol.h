// Wire rules shared by every encoder and decoder: fields, sums, digit tests,
// firmware-revision gates and the byte-flag helpers.
#pragma once

#include <QByteArray>
#include <QString>
#include <Qt>
#include <stdexcept>

namespace rlink {

// ---- numeric and text fields ------------------------------------------------

// Zero-padded decimal field of the given width. Values that do not fit are
// clamped into 0 .. 10^width - 1 so a frame never grows or carries a sign.
QByteArray num(long long value, int width);
inline QByteArray num3(long long value) { return num(value, 3); }
inline QByteArray num5(long long value) { return num(value, 5); }

// Text padded with blanks (or cut) to exactly `width` characters, Latin-1.
QByteArray padText(const QString& text, int width);

// Free texts that travel in frames must not hold the frame delimiters or the
// request markers.
bool userTextAllowed(const QString& text);

// Raised by RecordReader when a field does not convert; the dispatcher drops
// the rest of that record.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads fields of one payload by 1-based position (the record letter is
// position 1). Holds its own copy of the payload, so the caller's buffer may be
// replaced while a decoder still runs.
class RecordReader {
public:
    explicit RecordReader(QByteArray payload) : m_payload(std::move(payload)) {}
    const QByteArray& payload() const { return m_payload; }
    int size() const { return int(m_payload.size()); }
    // Decimal integer at pos..pos+width-1; throws FieldError when the field is
    // past the end or is not a decimal number (surrounding blanks allowed).
    int num(int pos, int width) const;
    // Raw characters (cut at the payload's end).
    QByteArray raw(int pos, int width) const;
    // Text with leading and trailing blanks and NULs removed.
    QString text(int pos, int width) const;

private:
    QByteArray m_payload;
};

// ---- sums -------------------------------------------------------------------

// Sum of character codes of frame positions from..to (1-based, "*" is 1), stopping
// before the first "#" after position 1; to = -1 means up to that "#".
quint16 frameSum(const QByteArray& frame, int from, int to = -1);
// Sum of payload positions a..b inclusive (1-based, the letter is 1). Positions
// past the end add nothing.
quint16 payloadSum(const QByteArray& payload, int a, int b);
// Every payload position from..to holds "0".."9" (a short payload fails).
bool digitsAt(const QByteArray& payload, int from, int to);

// ---- firmware-revision gates --------------------------------------------------

inline const QString kRevLatest = QStringLiteral("Rev 00");
inline const QString kRevNoRelay = QStringLiteral("Rev 5c");

// Ordinal, case-sensitive comparison; a text that is a prefix of another is lower.
bool revAtLeast(const QString& rev, const QString& gate);
// Inclusive gate: later behaviour from `gate` on, and for "Rev 00".
bool gateInclusive(const QString& rev, const QString& gate);
// Strict gate: later behaviour from `gate` on; "Rev 00" never qualifies.
bool gateStrict(const QString& rev, const QString& gate);
// Strict "below": older behaviour below `gate`; "Rev 00" never qualifies.
bool gateStrictBelow(const QString& rev, const QString& gate);
// Three-way gate: "Rev 00" leaves the current state alone.
enum class Gate { Later, Older, Unchanged };
Gate gateThreeWay(const QString& rev, const QString& gate);

// ---- one-byte flag helpers ----------------------------------------------------

inline bool maskTest(quint8 byte, quint8 mask) { return (byte & mask) == mask; }
inline bool bitTest(quint8 byte, int bit) { return (byte >> bit) & 1u; }
inline QString bitText(quint8 byte, quint8 mask) { return maskTest(byte, mask) ? QStringLiteral("1") : QStringLiteral("0"); }
// Only a ticked box sets the bit; unticked and greyed both clear it.
inline void bitSet(Qt::CheckState state, quint8& byte, int bit) {
    if (state == Qt::Checked)
        byte = quint8(byte | (1u << bit));
    else
        byte = quint8(byte & ~(1u << bit));
}

// ---- line settings ------------------------------------------------------------

inline constexpr int kBaudRate = 19200;
inline constexpr int kMaxPacket = 255; // the opening "*" included
// Time on the wire of n characters at 19200 8N1 (10 bits each), in microseconds.
inline constexpr long long wireMicros(long long chars) { return chars * 10LL * 1000000LL / kBaudRate; }

} // namespace rlink
