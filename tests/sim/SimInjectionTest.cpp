// What a test sequence watches on the simulated relay: starter output 1 while
// the simulated motor is in service and the instantaneous over-current trip.
#include "link/Protocol.h"
#include "sim/SimModel.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

using rlink::RecordReader;

namespace {

// Gives all three phases the same current. The frame includes the simulate-enable byte and is 77
// characters long.
QByteArray frameWithCurrent(int percent) {
    return "*Z" + rlink::num5(percent).repeated(3) + rlink::num5(230).repeated(3) + "050086" + rlink::num5(0) +
           "000000" + QByteArray("030").repeated(4) + QByteArray("000").repeated(4) + "000#";
}
// Positions count from 1 and the key letter is position 1. Starter output 1 is bit 0 of the
// three-digit field at 29.
bool starter1(sim::SimRelay& relay) { return rlink::bitTest(quint8(RecordReader(relay.record("a")).num(29, 3)), 0); }
// Returns the whole trip byte, so 0 means that no trip bit is set.
int trips1(sim::SimRelay& relay) { return RecordReader(relay.record("a")).num(11, 3); }

TEST(SimInjection, StarterOutputOneFollowsTheSimulatedMotor) {
    sim::SimRelay relay;
    EXPECT_FALSE(starter1(relay)) << "only the simulation drives it";
    relay.receive(frameWithCurrent(0));
    EXPECT_FALSE(starter1(relay));
    relay.receive(frameWithCurrent(90));
    EXPECT_TRUE(starter1(relay));
    relay.receive(frameWithCurrent(9));
    EXPECT_FALSE(starter1(relay));
    // Brings the motor back into service, so that ending the simulation has an output to switch
    // off.
    relay.receive(frameWithCurrent(90));
    relay.receive("*z#");
    EXPECT_FALSE(starter1(relay));
}

TEST(SimInjection, OverCurrentTripsAtOnceOnModelTime) {
    // Taken from the model, so the test stays on the limit if the constant changes.
    const int level = int(sim::MotorModel::kInstantTripPercent);
    sim::SimRelay relay;
    relay.receive(frameWithCurrent(level));
    relay.advance(100);
    EXPECT_EQ(trips1(relay), 0) << "at the level: the thermal trip's business";
    relay.receive(frameWithCurrent(level + 1));
    EXPECT_EQ(trips1(relay), 0) << "nothing happens between model steps";
    // One millisecond of model time is enough for the trip to appear.
    relay.advance(1);
    EXPECT_EQ(trips1(relay), 1);
    EXPECT_FALSE(starter1(relay)) << "a tripped motor's starter drops out";
    relay.receive("*z#");
    relay.receive("*?+#");
    EXPECT_EQ(trips1(relay), 0);
}

} // namespace
