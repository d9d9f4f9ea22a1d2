// Record A: fields, colours, gauges and the derived quantities.
#include "ActualSupport.h"

#include "sim/SimRecords.h"

#include <QLineEdit>

using live::ui::lime;
using live::ui::red;
using live::ui::windowColor;
using live::ui::yellow;

class ActualRecordTest : public ActualFixture {};

// Compares the form's position tables with the record layouts of the simulated relay, so that a
// field moved or resized on one side alone is noticed here.
TEST(ActualLayout, TablesAgreeWithTheSimulatedRelay) {
    // A: every numeric field sits where the relay puts it; the revision follows.
    const auto& a = sim::records::liveRecord("A").fields;
    // The relay's list has one entry more than kARecord: the two-character revision, which is
    // checked separately after the loop.
    ASSERT_EQ(a.size(), std::size(live::kARecord) + 1);
    // The running sum of the widths, starting from 2. A wrong width shifts all later positions,
    // and after the last numeric field the sum must land on the revision.
    int pos = 2;
    for (size_t i = 0; i < std::size(live::kARecord); ++i) {
        SCOPED_TRACE(a[i].name.constData());
        EXPECT_EQ(live::kARecord[i].pos, pos);
        EXPECT_EQ(live::kARecord[i].width, a[i].width);
        pos += a[i].width;
    }
    EXPECT_EQ(pos, live::kARevisionPos);
    EXPECT_EQ(a.back().width, 2);
    // a: 23 bytes from position 2.
    const auto& s = sim::records::liveRecord("a").fields;
    ASSERT_EQ(int(s.size()), live::kStatusBytes);
    for (int i = 0; i < live::kStatusBytes; ++i) {
        // Status bytes are three characters wide, so byte 0 is at 2, byte 1 at 5 and byte 22 at
        // 68.
        EXPECT_EQ(live::kStatusRecord[i].pos, 2 + 3 * i);
        EXPECT_EQ(s[size_t(i)].width, 3);
    }
    // I: model, serial, spare digit, unused, revision.
    const auto& id = sim::records::liveRecord("I").fields;
    ASSERT_EQ(id.size(), 5u);
    EXPECT_EQ(id[0].width, 3);
    EXPECT_EQ(id[1].width, live::kISerialWidth);
    // The revision follows fields of 3, 8, 1 and 2 characters counted from position 2, so it
    // starts at 16.
    EXPECT_EQ(2 + 3 + 8 + 1 + 2, live::kIRevisionPos);
}

TEST_F(ActualRecordTest, PlainFieldsAndTheirCopies) {
    ARec a;
    a.tcap = 42, a.curve = 12, a.imax = 95, a.ir = 91, a.iw = 93, a.ib = 95, a.unbal = 4;
    a.vmax = 233, a.vr = 231, a.vw = 233, a.vb = 230, a.vsym = 98, a.pf = 86, a.freq = 50, a.el = 12, a.hours = 2210;
    put(a.payload());
    // The voltage selection, model and revision are not set above, so their texts rest on the
    // defaults of ARec. The line voltage is derived: 233 V per phase times the square root of 3 is
    // 403.6, shown as 404.
    const std::pair<const char*, const char*> fields[] = {
        {"mbThermalCap", "42"},  {"mbThermalCurve", "12"}, {"mbImaxLevel", "95"}, {"mbIR_Level", "91"},
        {"mbIW_Level", "93"},    {"mbIB_Level", "95"},     {"mbUnbalance", "4"},  {"mbVmaxLevel", "233"},
        {"mbVR_Level", "231"},   {"mbVW_Level", "233"},    {"mbVB_Level", "230"}, {"mbVSym", "98"},
        {"mbPowerFactor", "86"}, {"mbFrequency", "50"},    {"mbEarthLeakage", "12"}, {"mbMotorRunHrCntr", "2210"},
        {"mbVSelect", "400V"},   {"mbRelModel", "VQ 50"},  {"mbLineVoltMax", "404"}, {"mbSW_Rev", "Rev 5c"},
    };
    for (const auto& [name, value] : fields)
        EXPECT_EQ(text(name), QString::fromLatin1(value)) << name;
    EXPECT_EQ(actual().thermalCapacity, 42);
    EXPECT_EQ(get<ctl::AngularGauge>("iagThermalCap")->position(), 42);
    EXPECT_EQ(get<ctl::AngularGauge>("iAgPhaseVolt")->position(), 233);
    // The calibration page's live copies.
    for (const auto& [copy, value] : {std::pair{"ebIR_Level", "91"}, {"ebIW_Level", "93"}, {"ebIB_Level", "95"},
                                      {"ebActVr", "231"}, {"ebActVw", "233"}, {"ebActVb", "230"}, {"ebActEL", "12"}})
        EXPECT_EQ(live::ui::textOf(controls().object(QString::fromLatin1(copy))), QString::fromLatin1(value)) << copy;
    // One sample of the three phase currents.
    auto* plot = get<ctl::LivePlot>("iPlot2");
    // One record adds one sample, holding the three phase currents in the order red, white, blue.
    ASSERT_EQ(plot->sampleCount(), 1);
    EXPECT_EQ(plot->sample(0).values, (std::vector<double>{91, 93, 95}));
}

TEST_F(ActualRecordTest, CopiesOnAHiddenPageShowTheLatestValueWhenShown) {
    // A widget counts as visible only when its window is shown too, so without this the isVisible
    // check below would fail.
    form->show();
    auto* copy = controls().edit(QStringLiteral("ebIR_Level"));
    ARec a;
    // Two different values arrive while the page is hidden, so a copy that kept the first one, 57,
    // would be caught.
    for (int value : {57, 91}) {
        a.ir = value;
        put(a.payload());
    }
    // While the page is hidden the value is asked for through textOf; the widget's own text() is
    // checked only after the page has been shown.
    EXPECT_EQ(live::ui::textOf(copy), QStringLiteral("91"));
    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsCalibration")));
    ASSERT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->text(), QStringLiteral("91"));
    // On show, values go straight in.
    a.ir = 23;
    put(a.payload());
    EXPECT_EQ(copy->text(), QStringLiteral("23"));
}

// Lime holds up to 69, yellow from 70 to 89 and red from 90 to 100. The order of the steps
// matters: 101 comes once after 100 and stays red, and once after 50 and stays lime.
TEST_F(ActualRecordTest, ThermalCapacityColours) {
    // 101 and above keep the colour the field had.
    const std::pair<int, QColor> steps[] = {{69, lime()},  {70, yellow()}, {89, yellow()}, {90, red()},
                                            {100, red()},  {101, red()},   {50, lime()},   {101, lime()}};
    ARec a;
    for (const auto& [tcap, expected] : steps) {
        a.tcap = tcap;
        put(a.payload());
        EXPECT_EQ(colour("mbThermalCap"), expected) << tcap;
    }
}

// Up to 120 % the gauge ends at 120 with 13 ticks, one every 10; from 121 % it ends at 1000 with 6
// ticks, one every 200. The second half checks where the first section ends and how the current is
// coloured.
TEST_F(ActualRecordTest, LoadGaugeScaleSectionAndCurrentColour) {
    auto* load = get<ctl::AngularGauge>("iAgI_Load");
    ARec a;
    a.imax = 120;
    put(a.payload());
    EXPECT_EQ(load->positionMax(), 120);
    EXPECT_EQ(load->majorTickCount(), 13);
    a.imax = 121;
    put(a.payload());
    EXPECT_EQ(load->positionMax(), 1000);
    EXPECT_EQ(load->majorTickCount(), 6);
    EXPECT_EQ(load->position(), 121);

    struct Case {
        bool minLoad;
        int ucPf;
        int imax;
        double section;
        QColor colour;
    };
    // The section ends at the spin box value, 30, only when the minimum load box is ticked and the
    // selector is 0; otherwise it ends at 15. The colour follows the same limit: no current gives
    // the window colour, from the limit to 100 is lime, and below or above that is yellow. So 20
    // is lime with the limit at 15, while 29 is yellow with it at 30.
    const Case cases[] = {
        {false, 0, 0, 15, windowColor()}, {false, 0, 14, 15, yellow()}, {false, 0, 15, 15, lime()},
        {false, 0, 100, 15, lime()},      {false, 0, 101, 15, yellow()}, {true, 1, 20, 15, lime()},
        {true, 0, 29, 30, yellow()},      {true, 0, 30, 30, lime()},     {true, 0, 0, 30, windowColor()},
        {true, 0, 105, 30, yellow()},
    };
    spin(QStringLiteral("seML_CurrentTripLev"), 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minLoad << " " << c.ucPf << " " << c.imax);
        // The controls are set before the record goes in, so that the record is judged by the
        // settings of its own case.
        setTicked(QStringLiteral("cbMinLoad_Sel"), c.minLoad);
        choose(QStringLiteral("rgUC_PF_Select"), c.ucPf);
        a.imax = c.imax;
        put(a.payload());
        EXPECT_EQ(load->sectionEnd(0), c.section);
        EXPECT_EQ(colour("mbImaxLevel"), c.colour);
    }
}

// The section ends are the phase voltage lowered by lo per cent and raised by hi per cent. For 400
// V that is about 231 V, so 10 % each way gives 208 and 254.
TEST_F(ActualRecordTest, VoltageTableSetsTextScaleAndSections) {
    auto* gauge = get<ctl::AngularGauge>("iAgPhaseVolt");
    struct Case {
        int index, lo, hi;
        const char* text;
        int max, ticks, end0, end1;
    };
    // The order of the rows matters, since the last two expect what row 26 left behind. They also
    // set both limits to 0 while the ends stay at 1016 and 1588, so an index past the table must
    // not recompute the sections from the new limits.
    const Case cases[] = {
        {2, 10, 10, "400V", 300, 11, 208, 254},
        {8, 5, 15, "3k3/110V", 2500, 6, 1810, 2191},
        // Halves go to the even neighbour: 317.5 -> 318, 392.5 -> 392.
        {4, 0, 0, "550V", 400, 9, 318, 318},
        {5, 0, 0, "680V", 500, 6, 392, 392},
        {26, 20, 25, "2k2/110V", 1600, 9, 1016, 1588},
        // Past the table nothing changes.
        {27, 0, 0, "2k2/110V", 1600, 9, 1016, 1588},
        {999, 0, 0, "2k2/110V", 1600, 9, 1016, 1588},
    };
    ARec a;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        spin(QStringLiteral("seV_LimLo"), c.lo);
        spin(QStringLiteral("seV_LimHi"), c.hi);
        a.vsel = c.index;
        put(a.payload());
        EXPECT_EQ(text("mbVSelect"), QString::fromLatin1(c.text));
        EXPECT_EQ(gauge->positionMax(), c.max);
        EXPECT_EQ(gauge->majorTickCount(), c.ticks);
        EXPECT_EQ(gauge->sectionEnd(0), c.end0);
        EXPECT_EQ(gauge->sectionEnd(1), c.end1);
        // The simulation sliders are checked only where the form has them; their maximum has to
        // match the gauge's.
        for (const char* slider : {"isSimVred", "isSimVwhite", "isSimVblue"})
            if (controls().has(QString::fromLatin1(slider))) {
                EXPECT_EQ(controls().object(QString::fromLatin1(slider))->property("maximum").toInt(), c.max);
            }
    }
}

TEST_F(ActualRecordTest, VoltageColourFollowsServiceAndVoltageAlarms) {
    struct Case {
        int alarms1, alarms2, vmax;
        QColor colour;
    };
    // The second status value is a set of bits: 1 is voltage present, 2 over-voltage and 4
    // under-voltage. So 3 is voltage with the over-voltage alarm, and 5 is voltage with the
    // under-voltage alarm.
    const Case cases[] = {
        {0, 1, 230, windowColor()}, // not in service
        {1, 1, 0, windowColor()},   // no voltage
        {1, 1, 230, lime()},
        {1, 3, 260, yellow()},      // over-voltage alarm
        {1, 5, 190, yellow()},      // under-voltage alarm
    };
    // The status record goes in first, because the voltage colour is chosen from the alarm bits it
    // leaves behind when record A arrives.
    for (const Case& c : cases) {
        StatusRec s;
        s.at(2) = c.alarms1;
        s.at(5) = c.alarms2;
        put(s.payload());
        ARec a;
        a.vmax = c.vmax;
        put(a.payload());
        EXPECT_EQ(colour("mbVmaxLevel"), c.colour) << c.alarms1 << " " << c.alarms2 << " " << c.vmax;
    }
}

TEST_F(ActualRecordTest, InsulationResistance) {
    struct Case {
        int raw;
        const char* shown;
        QColor colour; // after a status record with the motor stopped
    };
    // The resistance is 199.48 - raw x 0.4092, rounded for display: 364 gives 50.53, shown as 51,
    // and 365 gives 50.12, shown as 50. A raw 0 reads as infinite, with a trailing space in the
    // text. At 500 the formula gives -5.12, which is held at 0. The value 50 is still lime, 36 and
    // 20 are yellow, and 19 is red.
    const Case cases[] = {
        {0, "Infinite ", lime()}, {300, "77", lime()}, {364, "51", lime()}, {365, "50", lime()},
        {400, "36", yellow()}, {438, "20", yellow()}, {440, "19", red()},     {500, "0", red()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        ARec a;
        a.insul = c.raw;
        put(a.payload());
        EXPECT_EQ(text("mbIsolationResistance"), QString::fromLatin1(c.shown));
        // The colour is checked after a status record with the motor stopped, which follows the A
        // record that brought the value.
        put(StatusRec{}.payload());
        EXPECT_EQ(colour("mbIsolationResistance"), c.colour);
    }
    // The last case was raw 500, so the stored value is the one held at 0. The rule itself, called
    // directly, returns the unrounded figure.
    EXPECT_DOUBLE_EQ(actual().insulationResistance, 0.0);
    EXPECT_DOUBLE_EQ(live::rules::insulationResistance(300), 199.48 - 300 * 0.4092);
    // Hidden with its labels while the motor runs.
    StatusRec running;
    // The same bit that means in service in the voltage tests; here it hides the reading and its
    // two labels until a stopped status arrives.
    running.at(2) = 1;
    put(running.payload());
    for (const char* name : {"mbIsolationResistance", "Label170", "Label188"})
        EXPECT_TRUE(controls().widget(QString::fromLatin1(name))->isHidden()) << name;
    put(StatusRec{}.payload());
    for (const char* name : {"mbIsolationResistance", "Label170", "Label188"})
        EXPECT_FALSE(controls().widget(QString::fromLatin1(name))->isHidden()) << name;
}

TEST_F(ActualRecordTest, TemperatureSensors) {
    setTicked(QStringLiteral("cbRTD1_Sel"), true);
    struct Case {
        const char* rev;
        int type;
        int value;
        const char* shown;
        bool degrees; // unit labels after the record
    };
    // Sensor type and revision together decide the unit. Most temperature rows show the value less
    // 30, so 250 gives 220 and 0 gives -30; in the "Rev 00" row 140 gives 90, which is 50 less.
    // Resistance rows show ten times the value, so 120 gives 1200. Values 251 to 255 are fault
    // codes: 253 shows OR!, 254 shows SC! and the others OC!.
    const Case cases[] = {
        {"Rev 5c", 0, 250, "220", true}, {"Rev 5c", 1, 0, "-30", true},  {"Rev 5c", 0, 253, "OR!", true},
        {"Rev 5c", 0, 254, "SC!", true}, {"Rev 5c", 0, 255, "OC!", true}, {"Rev 5c", 0, 251, "OC!", true},
        {"Rev 5c", 0, 252, "OC!", true}, {"Rev 2d", 2, 120, "1200", false}, {"Rev 2d", 0, 80, "50", true},
        {"Rev 2c", 3, 120, "90", true},  {"Rev 00", 2, 140, "90", true},  {"Rev 5c", 3, 12, "120", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rev << " type " << c.type << " value " << c.value);
        // The revision is set on the shell and also put in the record, so the two agree while the
        // sensor value is worked out.
        form->shell().setRevision(QString::fromLatin1(c.rev));
        choose(QStringLiteral("cbRTD1_type"), c.type);
        ARec a;
        a.rev = QByteArray(c.rev).right(2);
        a.rtd[0] = c.value;
        put(a.payload());
        EXPECT_EQ(text("mbRTD1_lev"), QString::fromLatin1(c.shown));
        EXPECT_TRUE(memo("mbRTD1_lev")->isEnabled());
        EXPECT_EQ(!controls().label(QStringLiteral("lbDeg1"))->isHidden(), c.degrees);
        EXPECT_EQ(!controls().label(QStringLiteral("lbC1"))->isHidden(), c.degrees);
        EXPECT_EQ(!controls().label(QStringLiteral("lbOhm1"))->isHidden(), !c.degrees);
        // The sensor type picks the calibration edit by its place in the list, so type 2 checks
        // ebPTC_1; the check is skipped where the form lacks that edit.
        const QString edit = QStringList{"ebPT100_1", "ebPT1000_1", "ebPTC_1", "ebNTC_1"}[c.type];
        if (controls().has(edit)) {
            EXPECT_EQ(live::ui::textOf(controls().object(edit)), QString::fromLatin1(c.shown));
        }
    }
    // A sensor not selected is disabled and reads 0, whatever the relay says.
    setTicked(QStringLiteral("cbRTD2_Sel"), false);
    ARec a;
    a.rtd[1] = 100;
    put(a.payload());
    EXPECT_EQ(text("mbRTD2_Lev"), QStringLiteral("0"));
    EXPECT_FALSE(memo("mbRTD2_Lev")->isEnabled());
}

// A channel is live when its own box or the module box is ticked; otherwise it reads 0 and is
// disabled. The outputs have a second field each, mmCh1Out and mmCh2Out, which follows the same
// rule.
TEST_F(ActualRecordTest, CurrentLoopsFollowTheirSelectBoxes) {
    setTicked(QStringLiteral("cbAnalogueMod"), false);
    setTicked(QStringLiteral("cbAnaIn1_sel"), true);
    setTicked(QStringLiteral("cbAnaIn2_sel"), false);
    setTicked(QStringLiteral("cbAnaOut1_sel"), false);
    setTicked(QStringLiteral("cbAnaOut2_sel"), true);
    ARec a;
    // In the order input 1, input 2, output 1, output 2; four different values, so a swapped
    // channel would show.
    a.ana = {120, 130, 140, 150};
    put(a.payload());
    EXPECT_EQ(text("mbAnaIn1_Lev"), QStringLiteral("120"));
    EXPECT_EQ(text("mbAnaIn2_Lev"), QStringLiteral("0"));
    EXPECT_FALSE(memo("mbAnaIn2_Lev")->isEnabled());
    EXPECT_EQ(text("mbAnaOut1_Lev"), QStringLiteral("0"));
    EXPECT_EQ(text("mmCh1Out"), QStringLiteral("0"));
    EXPECT_FALSE(memo("mmCh1Out")->isEnabled());
    EXPECT_EQ(text("mbAnaOut2_Lev"), QStringLiteral("150"));
    EXPECT_TRUE(memo("mmCh2Out")->isEnabled());
    // The module box alone enables every channel.
    setTicked(QStringLiteral("cbAnalogueMod"), true);
    // The same record goes in again, so that its unchanged values are read with the module box
    // ticked.
    put(a.payload());
    EXPECT_EQ(text("mbAnaIn2_Lev"), QStringLiteral("130"));
    EXPECT_EQ(text("mbAnaOut1_Lev"), QStringLiteral("140"));
    EXPECT_TRUE(memo("mmCh1Out")->isEnabled());
    EXPECT_EQ(live::ui::textOf(controls().object(QStringLiteral("edCalValOut1"))), QStringLiteral("140"));
}

// Follows one chain of results: rating, load and CT ratio give the true current, the current with
// the voltage gives the apparent power, and the power factor gives the real power. Time to trip
// comes from the load, the curve and the thermal capacity already used.
TEST_F(ActualRecordTest, ModelTrueCurrentTimeToTripAndPowers) {
    // Needed before the first record, since the true current stays at 0 without a ratio.
    live::setCtRatio(*form, 2.0);
    StatusRec s;
    s.at(2) = 1; // in service
    s.at(5) = 1; // voltage present
    put(s.payload());
    struct Case {
        int model, imax, fullLoad, tcap, curve, vmax, pf;
        const char* modelText;
        const char* amps;
        const char* ttt;
        QColor tttColour;
        const char* apparent;
        const char* real;
    };
    const Case cases[] = {
        // 100 % x 50 A x 2 x 80 % = 80 A; 231 V x 3 x 80 A = 55.44 kVA; x 0.86 = 47.68 kW.
        {3, 100, 80, 0, 10, 231, 86, "VQ 50", "80.00", "Infinite", lime(), "55.4", "47.7"},
        // 200 %: ln(4/3) x 10 x 35.499 = 102.1 s.
        {3, 200, 80, 0, 10, 231, 86, "VQ 50", "160", "102", yellow(), "110.9", "95.4"},
        {3, 200, 80, 50, 10, 231, 86, "VQ 50", "160", "51", yellow(), "110.9", "95.4"},
        // 0 kVA exactly: no decimal.
        {0, 50, 100, 0, 10, 100, 100, "VQ 1", "1.00", "Infinite", lime(), "0.3", "0.3"},
        {5, 110, 100, 0, 10, 1000, 100, "VQ 300", "660", "622", yellow(), "1980", "1980"},
        // An unknown model keeps the text and the last rating.
        {9, 110, 100, 0, 10, 1000, 100, "VQ 300", "660", "622", yellow(), "1980", "1980"},
        {0, 0, 80, 0, 10, 0, 0, "VQ 1", "0.00", "Infinite", lime(), "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " imax " << c.imax << " tc " << c.tcap);
        ARec a;
        a.model = c.model, a.imax = c.imax, a.fullLoad = c.fullLoad, a.tcap = c.tcap, a.curve = c.curve;
        a.vmax = c.vmax, a.pf = c.pf;
        put(a.payload());
        EXPECT_EQ(text("mbRelModel"), QString::fromLatin1(c.modelText));
        EXPECT_EQ(get<ctl::AnalogDisplay>("iadTrueCurrent")->text(), QString::fromLatin1(c.amps));
        EXPECT_EQ(text("mbTimeToTrip"), QString::fromLatin1(c.ttt));
        EXPECT_EQ(colour("mbTimeToTrip"), c.tttColour);
        EXPECT_EQ(text("mbApPower"), QString::fromLatin1(c.apparent));
        EXPECT_EQ(text("mbRealPower"), QString::fromLatin1(c.real));
    }
    // Without voltage both powers read 0.
    s.at(5) = 0;
    put(s.payload());
    ARec a;
    a.imax = 100, a.vmax = 231, a.pf = 86;
    put(a.payload());
    EXPECT_EQ(text("mbApPower"), QStringLiteral("0"));
    EXPECT_EQ(text("mbRealPower"), QStringLiteral("0"));
}

// No ratio is set here, so even a load of 100 % gives no current.
TEST_F(ActualRecordTest, TrueCurrentIsZeroUntilTheCtRatioIsKnown) {
    ARec a;
    a.imax = 100;
    put(a.payload());
    EXPECT_EQ(get<ctl::AnalogDisplay>("iadTrueCurrent")->text(), QStringLiteral("0.00"));
}

TEST_F(ActualRecordTest, RevisionAndItsGates) {
    auto* panel = ensure<QWidget>(QStringLiteral("gbRTDCalPanel"));
    struct Case {
        const char* chars;
        const char* caption;
        bool panelHidden;
    };
    // The two gates switch at different revisions: the panel is hidden at 2c and shown from 2d,
    // while the caption changes between 2d and 2e. The second 2c hides the panel again, and "00"
    // then has to find it hidden; placed after 2d, that row would leave it visible.
    const Case cases[] = {
        {"2c", "Moving Average Filter Select", true},
        {"2e", "Vacuum fail", false},
        {"2d", "Moving Average Filter Select", false},
        {"2c", "Moving Average Filter Select", true},
        {"00", "Vacuum fail", true}, // "Rev 00" leaves the panel alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        ARec a;
        a.rev = c.chars;
        put(a.payload());
        EXPECT_EQ(text("mbSW_Rev"), QStringLiteral("Rev ") + QString::fromLatin1(c.chars));
        EXPECT_EQ(controls().check(QStringLiteral("cbLowPassFilter_Sel"))->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(panel->isHidden(), c.panelHidden);
    }
}

TEST_F(ActualRecordTest, RecordsThatFailTheDigitTestChangeNothing) {
    ARec a;
    a.tcap = 42;
    put(a.payload());
    // Right length, but with a letter among the digits; the other bad record has digits but stops
    // after 100 characters.
    QByteArray bad = ARec{}.payload();
    bad[50] = 'x';
    put(bad);
    put(ARec{}.payload().left(100)); // cut short
    EXPECT_EQ(text("mbThermalCap"), QStringLiteral("42"));
    // The plot still has the single sample of the good record, so the rejected ones did not reach
    // it either.
    EXPECT_EQ(get<ctl::LivePlot>("iPlot2")->sampleCount(), 1);
}

TEST(ActualRules, PowersShowAtMostOneDecimal) {
    // The input is a whole number of tenths. A zero tenth is dropped with its point, so 1230 gives
    // "123" while 1234 gives "123.4", and the sign is kept.
    const std::pair<long long, const char*> cases[] = {{0, "0"}, {7, "0.7"}, {1230, "123"}, {1234, "123.4"},
                                                       {-15, "-1.5"}};
    for (const auto& [tenths, shown] : cases)
        EXPECT_EQ(live::rules::tenthsText(tenths), QString::fromLatin1(shown));
}
