// Small helpers shared by the simulated-relay tests.
#pragma once

#include <QByteArray>
#include <QList>

namespace simtest {

// The payloads of a reply: the records between "*" and "#", delimiters removed.
inline QList<QByteArray> payloads(const QByteArray& reply) {
    QList<QByteArray> out;
    qsizetype start = -1;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        if (reply[i] == '*')
            start = i + 1;
        else if (reply[i] == '#' && start >= 0) {
            out.append(reply.mid(start, i - start));
            start = -1;
        }
    }
    return out;
}

// Replaces the characters at 1-based payload position pos.
inline QByteArray patched(QByteArray payload, int pos, const QByteArray& with) {
    payload.replace(pos - 1, with.size(), with);
    return payload;
}

} // namespace simtest
