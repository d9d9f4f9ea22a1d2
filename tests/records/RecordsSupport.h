// E and F payloads built field by field, as the relay sends them.
#pragma once

#include "link/Protocol.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <ostream>
#include <array>

// Readable failure output for lists of file lines.
inline void PrintTo(const QList<QString>& l, std::ostream* os) {
    *os << "{\n";
    // Tabs are printed as a visible \t, since they separate the columns and would look like spaces
    // in a failure message.
    for (const QString& s : l)
        *os << "  \"" << QString(s).replace(u'\t', QStringLiteral("\\t")).toStdString() << "\"\n";
    *os << "}";
}

namespace records_test {

// An aggregate with slot and status first, so Ev{1386, 0} sets these two and keeps the other
// defaults. Status 0 marks an empty slot.
struct Ev {
    int number = 1399;
    int status = 1;
    int yy = 24, mm = 3, dd = 7, hh = 14, mi = 7;
    std::array<int, 5> alarms{};
    std::array<int, 5> trips{};
    // imax4 is a quarter of the value shown: 45 appears as 180.
    int hours = 12339, imax4 = 45, vmin = 228;
};

// The slot, hours and vmin take five digits, the other fields three: 67 characters with the
// letter, the layout of kWorked.
inline QByteArray ePayload(const Ev& e) {
    using rlink::num;
    QByteArray p = "E" + num(e.number, 5) + num(e.status, 3) + num(e.yy, 3) + num(e.mm, 3) + num(e.dd, 3) +
                   num(e.hh, 3) + num(e.mi, 3);
    for (int a : e.alarms)
        p += num(a, 3);
    for (int t : e.trips)
        p += num(t, 3);
    return p + num(e.hours, 5) + num(e.imax4, 3) + num(e.vmin, 5);
}

// The defaults have no trip bytes, so such a record fills in just the slot number.
struct Fl {
    int slot = 1;
    int source = 0;
    int yy = 24, mm = 3, dd = 7, hh = 14, mi = 7;
    std::array<int, 5> trips{}; // trip bytes 1-3, sensor, analogue
    int hours = 12339, imax4 = 45, vmin = 228, breaker = 12;
};

// Unlike an E record, the slot takes three digits and a breaker field closes the payload.
inline QByteArray fPayload(const Fl& f) {
    using rlink::num;
    QByteArray p = "F" + num(f.slot, 3) + num(f.source, 3) + num(f.yy, 3) + num(f.mm, 3) + num(f.dd, 3) +
                   num(f.hh, 3) + num(f.mi, 3);
    for (int t : f.trips)
        p += num(t, 3);
    return p + num(f.hours, 5) + num(f.imax4, 3) + num(f.vmin, 5) + num(f.breaker, 3);
}

} // namespace records_test
