// The simulated relay's event and fault streams, read back through the
// front end's own record texts.
#include "link/Protocol.h"
#include "records/RecordTables.h"
#include "sim/SimRelay.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace records;

namespace {

// Cuts the answer at its '#' marks and keeps the pieces that begin with '*', returned without
// either mark. "*E1#*E2#" gives "E1" and "E2"; the empty piece behind the last '#' has no '*' and
// is dropped, so the size of the list is the number of records.
QList<QByteArray> payloads(const QByteArray& bytes) {
    QList<QByteArray> out;
    for (const QByteArray& part : bytes.split('#'))
        if (part.startsWith('*'))
            out << part.mid(1);
    return out;
}

} // namespace

TEST(SimHistoryTest, EventStreamByQuantityOldestFirst) {
    sim::SimRelay relay;
    for (int quantity : {1, 200, 1400}) {
        const QList<QByteArray> records = payloads(relay.handleFrame("*?E" + rlink::num5(quantity) + "#"));
        ASSERT_EQ(records.size(), quantity);
        for (int i = 0; i < quantity; ++i) {
            ASSERT_TRUE(rlink::digitsAt(records[i], 2, 67)) << i;
            ASSERT_EQ(records[i].size(), 67);
            // The slot number is read as five digits from position 2. A request for n records
            // starts n slots before the end and runs upward: of 1400 slots, 200 records are slots
            // 1200 to 1399, and 1400 records start at slot 0.
            EXPECT_EQ(rlink::RecordReader(records[i]).num(2, 5), kEventSlots - quantity + i);
        }
    }
    // The short default history leaves the older slots empty.
    QString last;
    EXPECT_TRUE(decodeEvent(rlink::RecordReader(payloads(relay.handleFrame("*?E01400#")).first()), last).empty());
}

TEST(SimHistoryTest, FullHistoryFillsEveryEventAndFaultWithAPlausibleMix) {
    sim::SimOptions o;
    o.fullHistory = true;
    sim::SimRelay relay(o);

    const QList<QByteArray> events = payloads(relay.handleFrame("*?E01400#"));
    ASSERT_EQ(events.size(), kEventSlots);
    QSet<int> statuses;
    QSet<QString> alarms, trips;
    QString last;
    QString previousDate;
    for (const QByteArray& p : events) {
        ASSERT_TRUE(rlink::digitsAt(p, 2, 67));
        const EventRecord e = decodeEvent(rlink::RecordReader(p), last);
        ASSERT_FALSE(e.empty());
        statuses << e.status;
        if (!e.cells[3].isEmpty())
            alarms << e.cells[3];
        if (!e.cells[4].isEmpty())
            trips << e.cells[4];
        // The dates are compared as text, so their layout has to sort in time order. The empty
        // starting value lets the first record pass, and equal dates are allowed.
        EXPECT_GE(e.cells[1], previousDate); // oldest first
        previousDate = e.cells[1];
    }
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 129, 130, 131, 132, 133})
        EXPECT_TRUE(statuses.contains(code)) << code;
    // The texts are matched whole, including the trailing blank and the spelling in the table.
    EXPECT_TRUE(alarms.contains(QStringLiteral("EL OC ")));
    EXPECT_TRUE(alarms.contains(QStringLiteral("OC SCir VS ")));
    EXPECT_TRUE(trips.contains(QStringLiteral("Vacuum fail")));
    EXPECT_TRUE(trips.contains(QStringLiteral("Overcurrent + Frozen Cantact")));

    const QList<QByteArray> faults = payloads(relay.handleFrame("*?F#"));
    ASSERT_EQ(faults.size(), kFaultSlots);
    QSet<QString> sources, descriptions;
    for (int i = 0; i < kFaultSlots; ++i) {
        ASSERT_TRUE(rlink::digitsAt(faults[i], 2, 53));
        const FaultRecord f = decodeFault(rlink::RecordReader(faults[i]));
        // Fault slots are numbered from 1 and arrive counting down, so the last record is slot 1.
        // Event slots count up from 0.
        EXPECT_EQ(f.slot, kFaultSlots - i); // slot 35 first
        EXPECT_FALSE(f.cells[4].isEmpty()) << f.slot;
        sources << f.cells[1];
        descriptions << f.cells[4];
    }
    EXPECT_TRUE(sources.contains(QStringLiteral("Actual")));
    EXPECT_TRUE(sources.contains(QStringLiteral("Simulation")));
    EXPECT_TRUE(descriptions.contains(QStringLiteral("Vacuum Fail")));
    EXPECT_TRUE(descriptions.contains(QStringLiteral(" Overcurrent + Frozen Contacter")));
}
