// The simulated relay applies what is written to it: correction factors scale
// what it measures, sensor offsets shift the temperatures it reports.
#include "link/Protocol.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

namespace {

int field(const QByteArray& payload, int pos, int width) {
    return payload.mid(pos - 1, width).toInt();
}

// Two relays with the same seed and the same history, one written `frame`,
// the other its neutral twin: the noise they draw is the same.
struct Twins {
    sim::SimRelay calibrated, reference;
    void write(const QByteArray& frame, const QByteArray& neutral) {
        calibrated.handleFrame(frame);
        reference.handleFrame(neutral);
    }
    void advance(int ms) {
        calibrated.advance(ms);
        reference.advance(ms);
    }
};

TEST(SimCalibrationTest, CorrectionFactorsScaleTheMeasuredValues) {
    Twins t;
    // V red 110 %, I white 120 %, earth leakage 150 %.
    t.write("*C110100100100120100150060040""00000001""000#", "*C100100100100100100100060040""00000001""000#");
    EXPECT_EQ(field(t.calibrated.record("C"), 2, 3), 110);
    for (int step = 0; step < 5; ++step) {
        t.advance(1000);
        const QByteArray a = t.calibrated.record("A");
        const QByteArray r = t.reference.record("A");
        SCOPED_TRACE(step);
        EXPECT_NEAR(field(a, 39, 5), field(r, 39, 5) * 1.10, 1.0);  // V red
        EXPECT_NEAR(field(a, 44, 5), field(r, 44, 5), 1.0);         // V white unchanged
        EXPECT_NEAR(field(a, 18, 5), field(r, 18, 5) * 1.20, 1.0);  // I white
        EXPECT_NEAR(field(a, 13, 5), field(r, 13, 5), 1.0);         // I red unchanged
        EXPECT_NEAR(field(a, 63, 5), field(r, 63, 5) * 1.50, 1.0);  // earth leakage
    }
}

TEST(SimCalibrationTest, SensorOffsetsShiftTheReportedTemperatures) {
    Twins t;
    QByteArray offsets = "*c001", neutral = "*c001";
    // PT100 channel 1 +5, channel 2 -30; the other kinds' offsets do not apply
    // to PT100 sensors.
    const int values[16] = {105, 70, 100, 100, 130, 130, 130, 130, 70, 70, 70, 70, 130, 130, 130, 130};
    for (int v : values) {
        offsets += rlink::num(v, 3);
        neutral += "100";
    }
    t.write(offsets + '#', neutral + '#');
    t.advance(2000);
    const QByteArray a = t.calibrated.record("A");
    const QByteArray r = t.reference.record("A");
    EXPECT_EQ(field(a, 84, 3), field(r, 84, 3) + 5);
    EXPECT_EQ(field(a, 87, 3), field(r, 87, 3) - 30);
    // Channels 3 and 4 are not wired: their open-circuit code stays.
    EXPECT_EQ(field(a, 90, 3), 255);
    EXPECT_EQ(field(a, 93, 3), 255);
}

} // namespace
