// Record a (status flags), record I (identity) and the page's idle work.
#include "ActualSupport.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QTableWidget>

using live::ui::red;
using live::ui::windowColor;
using live::ui::yellow;

class StatusRecordTest : public ActualFixture {};

// Each case sends a record with a single bit set and then counts the lit LEDs over all controls.
// The count finds an indicator that lights by mistake even if no case names it.
TEST_F(StatusRecordTest, EachBitLightsItsIndicatorAndItsCopies) {
    // LEDs lit whatever the record says (other pages' own indicators).
    const QStringList names = controls().names();
    auto litCount = [&] {
        return int(std::count_if(names.cbegin(), names.cend(), [&](const QString& n) {
            auto* l = qobject_cast<ctl::Led*>(controls().object(n));
            return l && l->isActive();
        }));
    };
    // The all-zero record comes first so that the baseline holds only LEDs that this record does
    // not switch off.
    put(StatusRec{}.payload());
    const int baseline = litCount();
    struct Case {
        int pos, bit;
        std::vector<const char*> leds;
    };
    // Positions go up in threes from 2, after the record's letter, so byte number (pos - 2) / 3
    // counted from 0 is meant: position 23 is byte 7. One bit may drive several indicators, and
    // all the spellings of their names matter because controls are looked up by name.
    const Case cases[] = {
        {2, 0, {"ledInService"}},
        {2, 7, {"ledSCirc_af"}},
        {5, 0, {"ledVoltPresent", "iLedVoltStatus"}},
        {8, 1, {"iLedFrozContact_af"}},
        {11, 6, {"ledPhaseRot_tf"}},
        {14, 7, {"iLedLimStartsPerHr_tf"}},
        {17, 7, {"iLedEmgStop_tf"}},
        {20, 7, {"iLedCntrB_Output"}},
        {23, 3, {"iLedRel_1", "iLedRelay1", "iLedRL1", "iLedRL_1"}},
        {23, 5, {"iLedRel_3", "iLedRelay3", "ILedRL3", "iLedRL_3"}},
        {23, 7, {"iLedCntrA_Output"}},
        {26, 6, {"iLedDF_Inp7", "iLedInp7"}},
        {29, 4, {"iLedStarterOP_5"}},
        {38, 3, {"iLedLatchA"}},
        {38, 7, {"iLedExtRel_8", "iLedExtRL8", "iLedRL_8", "iLedRL8"}},
        {41, 7, {"iLedTC_WarnLevel"}},
        {44, 7, {"iLedDF_Inp15", "iLedInp15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte at " << c.pos << " bit " << c.bit);
        StatusRec s;
        s.at(c.pos) = 1 << c.bit;
        put(s.payload());
        for (const char* led : c.leds)
            EXPECT_TRUE(lit(led)) << led;
        // Only those: a neighbour stays dark.
        EXPECT_EQ(litCount(), baseline + int(c.leds.size()));
        put(StatusRec{}.payload());
        for (const char* led : c.leds)
            EXPECT_FALSE(lit(led)) << led;
    }
}

TEST_F(StatusRecordTest, KeptStateOfTheRecord) {
    StatusRec s;
    // Every byte gets a value of its own, 10 to 32, so that a shifted or swapped byte shows in the
    // comparison below. The assignments after the loop then replace five of them.
    for (int i = 0; i < 23; ++i)
        s.bytes[size_t(i)] = 10 + i;
    s.at(2) = 1;         // in service
    // The location is the top two bits of its byte, so it ranges from 0 to 3; here the byte is
    // 192.
    s.at(29) = 3 << 6;   // location 3
    s.at(47) = 123;      // counter A
    s.at(50) = 7;        // counter B
    put(s.payload());
    EXPECT_TRUE(st().MotorInService);
    EXPECT_EQ(actual().starterLocation, 3);
    EXPECT_EQ(controls().get<QAbstractSlider>(QStringLiteral("issLocationSelect"))->value(), 3);
    EXPECT_EQ(text("mbActCntA"), QStringLiteral("123"));
    EXPECT_EQ(text("mbActCntB"), QStringLiteral("7"));
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(actual().statusBytes[size_t(i)], quint8(s.bytes[size_t(i)])) << i;
    // An all-zero record must take the state back: it follows the latest record and does not
    // latch.
    put(StatusRec{}.payload());
    EXPECT_FALSE(st().MotorInService);
    EXPECT_EQ(actual().starterLocation, 0);
}

TEST_F(StatusRecordTest, StarterFaultFromAnyOfThreeTripBits) {
    for (int b = 0; b < 8; ++b) {
        StatusRec s;
        s.at(17) = 1 << b;
        put(s.payload());
        // Only bits 3, 4 and 5 count, the byte values 8, 16 and 32. The other five must leave the
        // indicator dark, among them bit 7, which lights iLedEmgStop_tf.
        EXPECT_EQ(lit("iLedStarterFault"), b >= 3 && b <= 5) << b;
    }
}

TEST_F(StatusRecordTest, SensorAndLoopColoursFromTheirTripAndAlarmBits) {
    // Sensors 1 to 3 are ticked and sensor 4 is not. Its trip bit must then leave its box in the
    // window colour.
    for (int n = 1; n <= 4; ++n)
        setTicked(QStringLiteral("cbRTD%1_Sel").arg(n), n != 4);
    // The loops are expected to take their colours with this box unticked, so a tick here is not a
    // condition for them.
    setTicked(QStringLiteral("cbAnalogueMod"), false);
    for (const char* box : {"cbAnaIn1_sel", "cbAnaIn2_sel", "cbAnaOut1_sel"})
        setTicked(QString::fromLatin1(box), true);
    setTicked(QStringLiteral("cbAnaOut2_sel"), false);
    StatusRec s;
    // Sensor 1: trip bit 1; sensor 2: alarm bit 2; sensor 3: alarm and trip; sensor 4 unticked with a trip.
    s.at(53) = (1 << 2) | (1 << 5);
    s.at(59) = (1 << 1) | (1 << 4) | (1 << 7);
    // Loops: input 1 alarm, input 2 trip, output 1 nothing, output 2 (unselected) trip.
    s.at(62) = 1 << 0;
    s.at(68) = (1 << 3) | (1 << 6);
    put(s.payload());
    EXPECT_TRUE(lit("iLedRTD_tf"));
    EXPECT_TRUE(lit("iLedAnalog_tf"));
    // A trip shows red and an alarm yellow. Sensor 3 has both and must be red, so the trip wins.
    // Output 2 has a trip but is not selected, so it keeps the window colour.
    const std::pair<const char*, QColor> expected[] = {
        {"mbRTD1_lev", red()},      {"mbRTD2_Lev", yellow()},      {"mbRTD3_Lev", red()},
        {"mbRTD4_Lev", windowColor()}, {"mbAnaIn1_Lev", yellow()}, {"mbAnaIn2_Lev", red()},
        {"mbAnaOut1_Lev", windowColor()}, {"mbAnaOut2_Lev", windowColor()},
    };
    for (const auto& [name, c] : expected)
        EXPECT_EQ(colour(name), c) << name;
    put(StatusRec{}.payload());
    EXPECT_FALSE(lit("iLedRTD_tf"));
    EXPECT_FALSE(lit("iLedAnalog_tf"));
    EXPECT_EQ(colour("mbRTD1_lev"), windowColor());
}

TEST_F(StatusRecordTest, SimulationStateCaptionsTheTestPage) {
    StatusRec s;
    s.at(20) = 1 << 6;
    put(s.payload());
    EXPECT_TRUE(actual().simulationActive);
    EXPECT_TRUE(lit("iLedSimIndication"));
    EXPECT_EQ(controls().button(QStringLiteral("bSimTestStart"))->text(), QStringLiteral("Stop Simulation"));
    // The timer and the caption are set by hand to look like a queue in progress. The record that
    // reports the end of the simulation must then stop the timer and restore the caption, not just
    // change the start button.
    form->Timer4.start();
    controls().button(QStringLiteral("bSimQue"))->setText(QStringLiteral("Stop queing"));
    put(StatusRec{}.payload());
    EXPECT_FALSE(actual().simulationActive);
    EXPECT_FALSE(lit("iLedSimIndication"));
    EXPECT_EQ(controls().button(QStringLiteral("bSimTestStart"))->text(), QStringLiteral("Start Simulation"));
    EXPECT_EQ(controls().button(QStringLiteral("bSimQue"))->text(), QStringLiteral("Start queing"));
    EXPECT_FALSE(form->Timer4.isActive());
}

TEST_F(StatusRecordTest, PlcInputsFillTheirGrids) {
    StatusRec s;
    s.at(32) = 0b00000101; // inputs 1 and 3
    s.at(35) = 0b10000000; // input 16
    put(s.payload());
    QTableWidget* lsb = controls().grid(QStringLiteral("sgPLC_lsb"));
    QTableWidget* msb = controls().grid(QStringLiteral("sgPLC_msb"));
    QTableWidget* all = controls().grid(QStringLiteral("sgPLC_inputs"));
    QString lsbColumn, msbColumn, row;
    for (int k = 0; k < 8; ++k) {
        lsbColumn += lsb->item(k, 1)->text();
        msbColumn += msb->item(k, 1)->text();
    }
    for (int c = 0; c < 16; ++c)
        row += all->item(1, c)->text();
    // The two narrow grids list inputs from the lowest down, so 0b00000101 reads "10100000". The
    // wide grid runs from input 16 on the left to input 1 on the right, like a written binary
    // number.
    EXPECT_EQ(lsbColumn, QStringLiteral("10100000"));
    EXPECT_EQ(msbColumn, QStringLiteral("00000001"));
    // Column 15 - k is input k + 1 of the first byte; 7 - k of the second.
    EXPECT_EQ(row, QStringLiteral("1000000000000101"));
    EXPECT_EQ(all->item(0, 0)->text(), QStringLiteral("16"));
    EXPECT_EQ(all->item(0, 15)->text(), QStringLiteral("1"));

    // The same inputs again leave the grids as they are; a changed input shows.
    put(s.payload());
    // Clearing input 1 while inputs 3 and 16 stay on checks that a cell goes back to "0" and that
    // the unchanged cells keep their values.
    s.at(32) = 0b00000100; // input 3 only
    put(s.payload());
    row.clear();
    for (int c = 0; c < 16; ++c)
        row += all->item(1, c)->text();
    EXPECT_EQ(row, QStringLiteral("1000000000000100"));
    EXPECT_EQ(lsb->item(0, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(lsb->item(2, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(msb->item(7, 1)->text(), QStringLiteral("1"));
}

TEST_F(StatusRecordTest, FieldInputSwitchesFollowOnlyInSimulationMode) {
    if (!controls().has(QStringLiteral("isDF_InputMode")))
        GTEST_SKIP() << "the Test page's field-input switches are not built yet";
    auto* sw = controls().get<QAbstractButton>(QStringLiteral("islFieldInput15"));
    auto* mode = controls().get<QAbstractButton>(QStringLiteral("isDF_InputMode"));
    StatusRec s;
    // Bit 7 at position 44 is field input 15, the same bit that lights iLedDF_Inp15.
    s.at(44) = 1 << 7;
    mode->setChecked(false);
    put(s.payload());
    EXPECT_FALSE(sw->isChecked());
    mode->setChecked(true);
    // The same record is sent again and only the mode differs. The switches must therefore be set
    // from each record, even one whose bytes have not changed.
    put(s.payload());
    EXPECT_TRUE(sw->isChecked());
}

TEST_F(StatusRecordTest, IdentityRecord) {
    // The serial number is shown as text, so its leading zeros stay. The revision also picks the
    // caption of cbLowPassFilter_Sel: "2c" and "5c" give different ones.
    put(identity(4, "00012345", "2c"));
    EXPECT_EQ(text("mbRelModel"), QStringLiteral("VQ 100"));
    EXPECT_EQ(text("mbSerialNum"), QStringLiteral("00012345"));
    EXPECT_EQ(text("mbSW_Rev"), QStringLiteral("Rev 2c"));
    EXPECT_EQ(controls().check(QStringLiteral("cbLowPassFilter_Sel"))->text(),
              QStringLiteral("Moving Average Filter Select"));
    // An unknown model leaves the text.
    put(identity(6, "10472316", "5c"));
    EXPECT_EQ(text("mbRelModel"), QStringLiteral("VQ 100"));
    EXPECT_EQ(text("mbSerialNum"), QStringLiteral("10472316"));
    EXPECT_EQ(controls().check(QStringLiteral("cbLowPassFilter_Sel"))->text(), QStringLiteral("Vacuum fail"));
    // Position 13 must be a digit.
    QByteArray bad = identity(1, "11111111", "2a");
    // Index 12 is position 13, counted from 1. One bad character rejects the whole record, so the
    // serial number stays 10472316 and does not become 11111111.
    bad[12] = 'x';
    put(bad);
    EXPECT_EQ(text("mbSerialNum"), QStringLiteral("10472316"));
}

TEST_F(StatusRecordTest, ExpansionPanelsFollowTheDigitalModuleOnTheActualPage) {
    connectIdle();
    auto* inputs = controls().widget(QStringLiteral("pExpF_Inputs"));
    auto* relays = controls().widget(QStringLiteral("pExpRelays"));
    st().FeatureFlags3 = 1 << 5;
    tick();
    // isHidden tells whether the panel itself was hidden. isVisible would also be false whenever a
    // parent is not shown, as may be the case in a test.
    EXPECT_FALSE(inputs->isHidden());
    EXPECT_FALSE(relays->isHidden());
    // Every bit except bit 5 is set, the value 223, so the panels must hide because of that bit
    // alone.
    st().FeatureFlags3 = 0xFF & ~(1 << 5);
    QList<QByteArray> sent = tick();
    EXPECT_TRUE(inputs->isHidden());
    EXPECT_TRUE(relays->isHidden());
    EXPECT_TRUE(sent.contains("*?A#"));
    EXPECT_TRUE(sent.contains("*?a#"));
}

TEST_F(StatusRecordTest, AnalogueOutputReadings) {
    auto* level = memo("mbAnaOut1_Lev");
    struct Case {
        bool selected;
        int source, type, hi, lo;
        const char* level;
        const char* reading;
    };
    // The level counts tenths of a milliampere. For 4-20 mA the range 40 to 200 is 160 wide, so 41
    // gives 1 / 1.6 = 0.625 percent, rounded to 1. For 0-20 mA, 100 of 200 gives 50. Equal high
    // and low values leave no span, and the reading is then 0.
    const Case cases[] = {
        {true, 0, 0, 100, 0, "120", "50"},   // 4-20 mA over 0..100: (120 - 40) / 1.6
        {true, 0, 1, 100, 0, "100", "50"},   // 0-20 mA
        {true, 0, 0, 100, 0, "41", "1"},     // 0.625 -> 1
        {true, 0, 0, 50, 50, "120", "0"},    // no span
        {true, 0, 2, 100, 0, "137", "137"},  // other types show the level itself
        {false, 0, 0, 100, 0, "120", "0"},   // channel not selected
        {true, -1, 0, 100, 0, "120", "0"},   // no source chosen
    };
    setTicked(QStringLiteral("cbAnalogueMod"), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.level);
        setTicked(QStringLiteral("cbAnaOut1_sel"), c.selected);
        choose(QStringLiteral("CB_An1_Source"), c.source);
        choose(QStringLiteral("CB_An1_Type"), c.type);
        spin(QStringLiteral("SE_An1_HighVal"), c.hi);
        spin(QStringLiteral("SE_An1_LowVal"), c.lo);
        level->setText(QString::fromLatin1(c.level));
        // The timer handler works out the reading from what the controls hold at that moment, so
        // the selection, source, type, limits and level must all be set before it runs.
        form->tmrSystemTimer();
        EXPECT_EQ(text("mmCh1Out"), QString::fromLatin1(c.reading));
    }
}
