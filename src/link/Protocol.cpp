#include "link/Protocol.h"

namespace rlink {

// For width 3, 7 gives "007", 1234 gives "999" and -5 gives "000". The width must stay at 18 or
// less, or the power of ten overflows.
QByteArray num(long long value, int width) {
    long long top = 1;
    for (int i = 0; i < width; ++i)
        top *= 10;
    if (value < 0)
        value = 0;
    if (value >= top)
        value = top - 1;
    QByteArray out = QByteArray::number(value);
    return QByteArray(width - out.size(), '0') + out;
}

QByteArray padText(const QString& text, int width) {
    QByteArray out = text.toLatin1().left(width);
    if (out.size() < width)
        out.append(QByteArray(width - out.size(), ' '));
    return out;
}

bool userTextAllowed(const QString& text) {
    for (QChar c : text)
        if (c == u'*' || c == u'#' || c == u'?' || c == u'!')
            return false;
    return true;
}

int RecordReader::num(int pos, int width) const {
    // Live records carry dozens of these fields a second: the usual field, a
    // few plain digits with blanks around them, is read in place.
    if (pos >= 1 && width > 0 && qsizetype(pos) - 1 + width <= m_payload.size()) {
        const char* b = m_payload.constData() + pos - 1;
        const char* e = b + width;
        auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (b < e && blank(*b))
            ++b;
        while (e > b && blank(e[-1]))
            --e;
        if (e > b && e - b <= 9) {
            int value = 0;
            const char* p = b;
            for (; p < e && *p >= '0' && *p <= '9'; ++p)
                value = value * 10 + (*p - '0');
            if (p == e) return value;
        }
    }
    const QByteArray field = raw(pos, width);
    if (field.size() != width)
        throw FieldError("field past the end of the record");
    bool ok = false;
    const int value = field.trimmed().toInt(&ok, 10);
    if (!ok)
        throw FieldError("field is not a number");
    return value;
}

QByteArray RecordReader::raw(int pos, int width) const {
    if (pos < 1 || width <= 0 || pos > m_payload.size())
        return {};
    return m_payload.mid(pos - 1, width);
}

QString RecordReader::text(int pos, int width) const {
    QByteArray field = raw(pos, width);
    int b = 0, e = int(field.size());
    auto blank = [](char c) { return c == ' ' || c == '\0'; };
    // Both loops stop when b meets e, so an all-blank field gives an empty text. Blanks inside the
    // text stay.
    while (b < e && blank(field[b]))
        ++b;
    while (e > b && blank(field[e - 1]))
        --e;
    return QString::fromLatin1(field.mid(b, e - b));
}

quint16 frameSum(const QByteArray& frame, int from, int to) {
    // The terminating "#" is the first one after the opening "*".
    int end = int(frame.indexOf('#', 1));
    if (end < 0)
        end = int(frame.size());
    // The 0-based index of "#" equals the 1-based position of the character before it. In "*S12#"
    // that is 4, so from = 2 sums "S12".
    int last = end; // 1-based position of the last summed character
    if (to >= 0 && to < last)
        last = to;
    quint16 sum = 0;
    // The cast to quint8 keeps codes above 127 positive where char is signed; the sum wraps at
    // 65536.
    for (int p = qMax(from, 1); p <= last; ++p)
        sum = quint16(sum + quint8(frame[p - 1]));
    return sum;
}

quint16 payloadSum(const QByteArray& payload, int a, int b) {
    quint16 sum = 0;
    const int last = qMin(b, int(payload.size()));
    for (int p = qMax(a, 1); p <= last; ++p)
        sum = quint16(sum + quint8(payload[p - 1]));
    return sum;
}

bool digitsAt(const QByteArray& payload, int from, int to) {
    if (to > payload.size() || from < 1)
        return false;
    for (int p = from; p <= to; ++p) {
        const char c = payload[p - 1];
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool revAtLeast(const QString& rev, const QString& gate) {
    return QString::compare(rev, gate, Qt::CaseSensitive) >= 0;
}

bool gateInclusive(const QString& rev, const QString& gate) {
    return rev == kRevLatest || revAtLeast(rev, gate);
}

bool gateStrict(const QString& rev, const QString& gate) {
    return rev != kRevLatest && revAtLeast(rev, gate);
}

bool gateStrictBelow(const QString& rev, const QString& gate) {
    return rev != kRevLatest && !revAtLeast(rev, gate);
}

Gate gateThreeWay(const QString& rev, const QString& gate) {
    // Tested first, since the comparison alone would call "Rev 00" older than a gate such as "Rev
    // 3e".
    if (rev == kRevLatest)
        return Gate::Unchanged;
    return revAtLeast(rev, gate) ? Gate::Later : Gate::Older;
}

} // namespace rlink
