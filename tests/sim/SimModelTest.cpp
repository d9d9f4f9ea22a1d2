// The relay's memory and the running motor as the front end sees them through
// records: event log, fault history, reset commands, simulation and clock.
#include "SimTestSupport.h"
#include "link/Protocol.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

using rlink::RecordReader;
using simtest::payloads;

namespace {

// The status is 0 for an empty slot and otherwise tells the kind of event; the tests below meet 4,
// 5 and 7.
int eventStatus(const QByteArray& e) {
    return RecordReader(e).num(7, 3);
}

TEST(SimEvents, TransferSendsTheLastNEventsOldestFirstNumberedUpTo1399) {
    sim::SimRelay relay;
    // The log has 1400 slots numbered from 0, so the last 200 start at 1400 - 200 = 1200 and end
    // at 1399.
    const QList<QByteArray> events = payloads(relay.receive("*?E00200#"));
    ASSERT_EQ(events.size(), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(RecordReader(events[i]).num(2, 5), 1200 + i);
    EXPECT_NE(eventStatus(events.last()), 0) << "the newest slot holds an event";
    EXPECT_EQ(eventStatus(events.first()), 0) << "a short log leaves the oldest faults empty";

    // Asking for one event gives the same record that ended the long transfer, so reading the log
    // neither consumes nor changes it.
    const QList<QByteArray> one = payloads(relay.receive("*?E00001#"));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0], events.last());
}

TEST(SimEvents, WritesAreLoggedAndEraseEmptiesTheLog) {
    sim::SimRelay relay;
    relay.receive("*R024002029010005#");
    EXPECT_EQ(eventStatus(payloads(relay.receive("*?E00001#")).value(0)), 7); // "RTC Adj"
    // Writes the block back with its own values; mid(1) drops the record's key letter because the
    // frame brings its own. The write is logged even though no value differs.
    relay.receive("*W" + relay.record("W").mid(1) + "#");
    const QByteArray settingsAdj = payloads(relay.receive("*?E00001#")).value(0);
    EXPECT_EQ(eventStatus(settingsAdj), 5);
    // These 15 characters are the five fields written to the clock above. The seconds are not
    // among them, so time passing during the test does not matter.
    EXPECT_EQ(settingsAdj.mid(9, 15), "024002029010005") << "stamped with the relay's clock";

    relay.receive("*?>#*?V#");
    // All 1400 slots are read. An erase that logged itself would leave a status in the newest one
    // and fail here.
    for (const QByteArray& e : payloads(relay.receive("*?E01400#")))
        ASSERT_EQ(eventStatus(e), 0);
}

TEST(SimEvents, HeldStreamIsTakenInPiecesAndStoppedByTheStopRequest) {
    sim::SimRelay relay;
    // With streams held, receive() returns nothing for a transfer and the records wait until
    // takeStreamed() fetches them.
    relay.setHoldStreams(true);
    EXPECT_TRUE(relay.receive("*?E01400#").isEmpty());
    EXPECT_TRUE(relay.hasStreamed());
    const QList<QByteArray> first = payloads(relay.takeStreamed(10));
    ASSERT_EQ(first.size(), 10);
    // A transfer of all 1400 events starts at number 0, so the first ten records are 0 to 9.
    EXPECT_EQ(RecordReader(first[0]).num(2, 5), 0);
    EXPECT_EQ(RecordReader(first[9]).num(2, 5), 9);
    // 1390 records are still waiting at this point, and the stop request drops them all.
    relay.receive("*?e#");
    EXPECT_FALSE(relay.hasStreamed());
    EXPECT_TRUE(relay.takeStreamed(10).isEmpty());
}

// Looks at five adjacent three-digit fields, positions 23 to 37; one that is not zero makes the
// record count as a trip.
bool anyTrip(const QByteArray& f) {
    RecordReader r(f);
    for (int pos : {23, 26, 29, 32, 35})
        if (r.num(pos, 3) != 0) return true;
    return false;
}

TEST(SimFaults, HistoryComesSlot35FirstAndClearsOnRequest) {
    sim::SimRelay relay;
    const QList<QByteArray> faults = payloads(relay.receive("*?>#*?F#"));
    ASSERT_EQ(faults.size(), 35);
    // Slot numbers run down from 35, so the latest fault, slot 1, is the last record of the list.
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(RecordReader(faults[i]).num(2, 3), 35 - i);
    EXPECT_TRUE(anyTrip(faults.last())) << "slot 1 holds the latest fault";

    const QList<QByteArray> cleared = payloads(relay.receive("*?>#*?X#*?F#"));
    ASSERT_EQ(cleared.size(), 35);
    for (const QByteArray& f : cleared)
        EXPECT_FALSE(anyTrip(f));
}

// "*Z" + the simulated values; the simulate-enable byte only from "3e" on.
QByteArray simulationFrame(int current, bool enableByte = true) {
    // The three phase currents come first, then the three voltages, five digits each. The frame is
    // 77 characters with the enable byte and 74 without it.
    QByteArray f = "*Z" + rlink::num5(current).repeated(3) + rlink::num5(231).repeated(3) + "050" + "085" +
                   rlink::num5(10) + "003" + "000" + "080" + "075" + "255" + "255" + "120" + "040" + "100" +
                   "040";
    if (enableByte) f += "000";
    return f + "#";
}

TEST(SimModel, SimulationOverloadTripsAndTheResetsRecover) {
    sim::SimRelay relay;
    // Guards the hand-built frame: one digit too few would shift the fields behind it.
    ASSERT_EQ(simulationFrame(200).size(), 77);
    EXPECT_TRUE(relay.receive(simulationFrame(200)).isEmpty());
    RecordReader status(relay.record("a"));
    EXPECT_TRUE(rlink::bitTest(quint8(status.num(20, 3)), 6)) << "simulation active";
    // The 3 is the "003" that simulationFrame() puts after its second five-digit group of other
    // values.
    EXPECT_EQ(status.num(26, 3), 3) << "simulated field inputs";
    EXPECT_EQ(RecordReader(relay.record("A")).num(13, 5), 200);

    // Half an hour of model time at 200 percent current, long enough for the thermal trip.
    relay.advance(30 * 60 * 1000);
    // The reader has to be built again, because the one above still holds the record from before
    // the trip.
    status = RecordReader(relay.record("a"));
    EXPECT_TRUE(rlink::bitTest(quint8(status.num(11, 3)), 0)) << "overcurrent trip";
    EXPECT_EQ(eventStatus(payloads(relay.receive("*?E00001#")).value(0)), 4); // "Trip"
    EXPECT_TRUE(anyTrip(payloads(relay.receive("*?F#")).last()));

    // The order matters: the simulated overload ends first, then "*?-#" brings the thermal
    // capacity to 0, and only then does "*?+#" clear the trip and let the motor start.
    relay.receive("*z#");
    EXPECT_FALSE(rlink::bitTest(quint8(RecordReader(relay.record("a")).num(20, 3)), 6));
    relay.receive("*?-#");
    EXPECT_EQ(RecordReader(relay.record("A")).num(2, 3), 0);
    // Read before the reset, because the restart that follows adds one to this counter.
    const int starts = RecordReader(relay.record("T")).num(2, 5);
    relay.receive("*?+#");
    status = RecordReader(relay.record("a"));
    EXPECT_EQ(status.num(11, 3), 0);
    EXPECT_TRUE(rlink::bitTest(quint8(status.num(2, 3)), 0)) << "back in service";
    EXPECT_EQ(RecordReader(relay.record("T")).num(2, 5), starts + 1);
}

TEST(SimModel, OlderSimulationFrameWithoutTheEnableByteIsTaken) {
    sim::SimRelay relay(sim::SimOptions{.revision = QStringLiteral("2e")});
    relay.receive(simulationFrame(150, false));
    EXPECT_EQ(RecordReader(relay.record("A")).num(18, 5), 150);
}

TEST(SimModel, ClockRunsFromTheTimeSet) {
    sim::SimRelay relay;
    relay.receive("*R009003007004005#");
    const QByteArray r = relay.record("R");
    EXPECT_EQ(r.mid(1, 15), "009003007004005");
    // The seconds follow the 15 characters of the time set. The margin of 5 allows for a slow test
    // run.
    EXPECT_LT(RecordReader(r).num(17, 3), 5);
}

TEST(SimModel, SettingsShapeTheLiveValues) {
    sim::SimRelay relay;
    QByteArray s = relay.record("S");
    // replace() counts from 0, so this is record position 8.
    s.replace(7, 3, "011"); // "11k/110V"
    // Puts the record into the frame's order: the thermal capacity goes out as 100 minus its
    // value, and positions 20 to 22 move behind position 67.
    relay.receive("*S" + rlink::num3(100 - s.mid(1, 3).toInt()) + s.mid(4, 15) + s.mid(22, 45) +
                  s.mid(19, 3) + s.mid(67) + "#");
    RecordReader a(relay.record("A"));
    EXPECT_EQ(a.num(31, 3), 11);
    EXPECT_NEAR(a.num(39, 5), 69, 2);

    relay.receive("*C10010010010010010010006004000001234001#");
    EXPECT_EQ(RecordReader(relay.record("A")).num(60, 3), 60) << "60 Hz selected";
}

} // namespace

// A cut limits what is sent but not where the numbering starts: 200 events cut to 5 still begin at
// 1200. A cut above the number asked for has no effect, as with 2 events from 1398; 0 sends
// nothing and -1 means no cut.
TEST(SimHistory, CutStreamEndsFaultAndEventTransfersAfterKRecords) {
    const struct {
        const char* request;
        bool held;
        int cut;
        int sent;
        int firstNumber; // the number of the first record (fault slot or event number)
        // Fault slots have three digits and event numbers five.
        int numberWidth;
    } cases[] = {
        {"*?F#", false, 3, 3, 35, 3},        {"*?F#", false, 0, 0, 0, 3},
        {"*?E00200#", false, 5, 5, 1200, 5}, {"*?E00200#", true, 5, 5, 1200, 5},
        {"*?E00002#", false, 5, 2, 1398, 5}, {"*?F#", false, -1, 35, 35, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " cut " + std::to_string(c.cut));
        sim::SimOptions o;
        o.cutStreamAfter = c.cut;
        sim::SimRelay relay(o);
        relay.setHoldStreams(c.held);
        QList<QByteArray> got = payloads(relay.receive(c.request));
        // A held stream comes through takeStreamed() instead. Asking for 1400 leaves the cut as
        // the only limit.
        if (c.held)
            got = payloads(relay.takeStreamed(1400));
        ASSERT_EQ(got.size(), c.sent);
        // With a cut of 0 the list is empty, and got[0] must not be touched.
        if (c.sent > 0) {
            EXPECT_EQ(RecordReader(got[0]).num(2, c.numberWidth), c.firstNumber);
        }
        // The records behind the cut are gone, not kept back for a later call.
        EXPECT_FALSE(relay.hasStreamed());
        // Other records are never cut.
        EXPECT_EQ(payloads(relay.receive("*?S#")).size(), 1);
    }
}
