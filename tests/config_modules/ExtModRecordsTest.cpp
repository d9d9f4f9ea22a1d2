// The D and G records and frames, and the read and write commands on a
// capture port.
#include "ExtModFixture.h"

#include <QLabel>

namespace {

// "*D" frame of the editors at start: PT100 levels of 0 (030), delays of
// 100 ms (002), analogue levels of 0, type byte 0.
QByteArray startFrameD() {
    // Sixteen sensor levels, eight delays, sixteen analogue levels and the type byte make 41
    // fields of three digits. With the two leading characters and the closing # that is 2 + 123 +
    // 1 = 126 bytes.
    return "*D" + QByteArray("030").repeated(16) + QByteArray("002").repeated(8) + QByteArray("000").repeated(16) +
           "000#";
}

} // namespace

// The builders read the editors as they stand, so the same calls are made before and after the
// edits. The expected pieces are cut out by offset: field n, counted from 0, starts at 2 + 3 * n
// in the D frame.
TEST_F(ExtModTest, FramesFromTheEditors) {
    EXPECT_EQ(mods().buildD(), startFrameD());
    EXPECT_EQ(mods().buildD().size(), 126);
    // The write frame has a small g where the record has a capital G. The first output's block
    // reads 10000 000 00255 00000 000 000: timer interval, source, high, low, type and step.
    EXPECT_EQ(mods().buildG(), QByteArray("*g100000000025500000000000000000000025500000000000#"));
    EXPECT_EQ(mods().buildG().size(), 51);

    spin(QStringLiteral("seRTD4Hi_TripLev"))->setValue(120); // PT100: degrees + 30
    spin(QStringLiteral("seRTD4Lo_TripLev"))->setValue(-30);
    spin(QStringLiteral("seDF_DelTime_15"))->setValue(2000);
    spin(QStringLiteral("seAnaOut2Lo_TripLev"))->setValue(255);
    combo(QStringLiteral("cbRTD4_type"))->setItemIndexQuiet(1);
    combo(QStringLiteral("cbRTD2_type"))->setItemIndexQuiet(3);
    const QByteArray d = mods().buildD();
    EXPECT_EQ(d.mid(38, 12), "150030030000");           // payload 38..49 -> frame 39..50
    // Input 15 is the last delay, field 16 + 7 = 23, hence offset 2 + 69 = 71; 2000 ms in steps of
    // 50 is 40.
    EXPECT_EQ(d.mid(71, 3), "040");                     // input 15 delay
    EXPECT_EQ(d.mid(119, 3), "255");                    // output 2 low trip
    // Sensor k takes two bits, starting at bit 2 * (k - 1): NTC on sensor 2 gives 12 and PT1000 on
    // sensor 4 gives 64, together 76.
    EXPECT_EQ(d.mid(122, 4), QByteArray("076#"));       // 3 << 2 | 1 << 6

    combo(QStringLiteral("CB_An2_Source"))->setItemIndexQuiet(27);
    combo(QStringLiteral("CB_An2_Type"))->setItemIndexQuiet(-1); // no selection goes as 0
    spin(QStringLiteral("SE_An2_HighVal"))->setValue(65535);
    spin(QStringLiteral("SE_An2_ROC_mA_Per_TmrInt"))->setValue(7);
    EXPECT_EQ(mods().buildG().mid(26, 25), QByteArray("000000276553500000000007#"));
}

// Resistance sensors travel as Ohm / 10 from "Rev 2d" (and on "Rev 00"); older
// firmware takes every sensor as degrees + 30 within -30 to 220.
TEST_F(ExtModTest, SensorTypesSetRangesUnitsAndWireForm) {
    struct Case {
        const char* rev;
        int type;
        bool ohm;
        int min, max;
        bool highEnabled, lowEnabled;
        QByteArray wire; // RTD 1 fields after setting 1500, 1200, 300, 400
    };
    // The same four inputs lead to each wire form. As Ohm, 1500 is sent as 150; in degrees it is
    // clamped to 220 and sent as 220 + 30 = 250, as are the other three values.
    const Case cases[] = {
        {"Rev 2d", 2, true, 0, 2500, true, false, "150120000000"},   // PTC: lows forced to 0
        {"Rev 5c", 3, true, 200, 2500, false, true, "250250030040"}, // NTC: highs forced to 2500
        {"Rev 00", 2, true, 0, 2500, true, false, "150120000000"},
        {"Rev 2a", 3, false, -30, 220, true, true, "250250250250"}, // NTC before "Rev 2d": degrees, clamped
        {"Rev 5c", 1, false, -30, 220, true, true, "250250250250"}, // PT1000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rev) + " type " + std::to_string(c.type));
        makeForm(true);
        // The revision must be in place before the type is picked, because range, unit and enabled
        // levels follow from both.
        setRev(c.rev);
        pickType(1, c.type);
        const char* names[] = {"seRTD1Hi_TripLev", "seRTD1Hi_WarnLev", "seRTD1Lo_WarnLev", "seRTD1Lo_TripLev"};
        for (int i = 0; i < 4; ++i) {
            ctl::SpinEdit* se = spin(QString::fromLatin1(names[i]));
            EXPECT_EQ(se->minValue(), c.min);
            EXPECT_EQ(se->maxValue(), c.max);
            EXPECT_EQ(se->isEnabled(), i < 2 ? c.highEnabled : c.lowEnabled);
        }
        EXPECT_EQ(!controls().label(QStringLiteral("lbOhmHW1"))->isHidden(), c.ohm);
        EXPECT_EQ(controls().label(QStringLiteral("lbDegHW1"))->isHidden(), c.ohm);
        EXPECT_TRUE(controls().label(QStringLiteral("lbOhmHW2"))->isHidden());
        if (c.type == 2 && c.ohm) { // the disabled levels were set by the type
            EXPECT_EQ(spin(QStringLiteral("seRTD1Lo_WarnLev"))->value(), 0);
        }
        if (c.type == 3 && c.ohm) {
            EXPECT_EQ(spin(QStringLiteral("seRTD1Hi_TripLev"))->value(), 2500);
        }
        const int values[] = {1500, 1200, 300, 400};
        // The disabled editors are left out, so the values forced by the type are what arrives in
        // the frame.
        for (int i = 0; i < 4; ++i)
            if (spin(QString::fromLatin1(names[i]))->isEnabled())
                spin(QString::fromLatin1(names[i]))->setValue(values[i]);
        EXPECT_EQ(mods().buildD().mid(2, 12), c.wire);
    }
}

// One record is read under two firmware generations. The type byte comes last but decides how the
// sixteen levels at the front are read: RTD 1's 150 is 1500 Ohm for a PTC under "Rev 5c" and 150 -
// 30 = 120 degrees under "Rev 2a". Under "Rev 5c" the 5 and 3 sent as the PTC's low levels give
// way to 0, and the NTC's high levels of 10 and 20 to 2500.
TEST_F(ExtModTest, DRecordFillsEveryEditor) {
    // RTD 1 PTC, RTD 2 NTC, RTD 3 PT1000, RTD 4 PT100: 2 | 3 << 2 | 1 << 4 = 30.
    const QByteArray d = dRecord({150, 120, 5,  3,  10, 20, 30, 40, 0,   250, 60,  31, 150, 130, 30, 0,
                                  0,   1,   2,  3,  4,  38, 40, 41, 200, 190, 40,  35, 201, 191, 41, 36,
                                  202, 192, 42, 37, 203, 193, 43, 255, 30});
    ASSERT_EQ(d.size(), 124);
    const struct {
        const char* rev;
        QList<int> rtd; // the sixteen RTD levels as shown
    } cases[] = {
        {"Rev 5c", {1500, 1200, 0, 0, 2500, 2500, 300, 400, -30, 220, 30, 1, 120, 100, 0, -30}},
        {"Rev 2a", {120, 90, -25, -27, -20, -10, 0, 10, -30, 220, 30, 1, 120, 100, 0, -30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rev);
        makeForm(true);
        connectIdle();
        setRev(c.rev);
        feed(d);
        EXPECT_EQ(form->dispatcher().accepted, 1);
        // The index runs on across both loops, so sensors and suffixes must follow the order in
        // the record.
        int i = 0;
        for (int k = 1; k <= 4; ++k)
            for (const char* suffix : {"Hi_TripLev", "Hi_WarnLev", "Lo_WarnLev", "Lo_TripLev"})
                EXPECT_EQ(spin(QStringLiteral("seRTD%1%2").arg(k).arg(QString::fromLatin1(suffix)))->value(),
                          c.rtd.at(i++))
                    << k << suffix;
        // The types are taken over under both revisions, even where the levels stay in degrees.
        EXPECT_EQ(combo(QStringLiteral("cbRTD1_type"))->itemIndex(), 2);
        EXPECT_EQ(combo(QStringLiteral("cbRTD2_type"))->itemIndex(), 3);
        EXPECT_EQ(combo(QStringLiteral("cbRTD3_type"))->itemIndex(), 1);
        EXPECT_EQ(combo(QStringLiteral("cbRTD4_type"))->itemIndex(), 0);
        const int delays[] = {0, 50, 100, 150, 200, 1900, 2000, 2000}; // 41 * 50 clamps
        for (int n = 8; n <= 15; ++n)
            EXPECT_EQ(spin(QStringLiteral("seDF_DelTime_%1").arg(n))->value(), delays[n - 8]) << n;
        EXPECT_EQ(spin(QStringLiteral("seAnaIn1Hi_TripLev"))->value(), 200);
        EXPECT_EQ(spin(QStringLiteral("seAnaIn2Lo_TripLev"))->value(), 36);
        EXPECT_EQ(spin(QStringLiteral("seAnaOut1Hi_WarnLev"))->value(), 192);
        EXPECT_EQ(spin(QStringLiteral("seAnaOut2Lo_TripLev"))->value(), 255);
    }
}

// The type byte 255 would turn the four sensors into NTC and the 9s would overwrite their levels,
// so unchanged types and levels show that the sensor part is skipped. Delays and analogue levels
// are still taken: 9 * 50 = 450.
TEST_F(ExtModTest, DRecordDuringAnAuditKeepsTheSensors) {
    connectIdle();
    pickType(2, 1);
    spin(QStringLiteral("seRTD2Hi_TripLev"))->setValue(77);
    mods().auditRunning = [] { return true; };
    feed(dRecord(QList<int>(40, 9) << 255));
    EXPECT_EQ(spin(QStringLiteral("seDF_DelTime_9"))->value(), 450);
    EXPECT_EQ(spin(QStringLiteral("seAnaOut1Lo_WarnLev"))->value(), 9);
    EXPECT_EQ(combo(QStringLiteral("cbRTD2_type"))->itemIndex(), 1);
    EXPECT_EQ(combo(QStringLiteral("cbRTD4_type"))->itemIndex(), 0);
    EXPECT_EQ(spin(QStringLiteral("seRTD2Hi_TripLev"))->value(), 77);
    EXPECT_EQ(spin(QStringLiteral("seRTD1Lo_TripLev"))->value(), 0);
}

// Whatever digits a record carries, the decoders take what fits: spin editors
// clamp, a list index past the list's end selects nothing and is noted, and
// the next write sends 0 for it.
TEST_F(ExtModTest, RecordsWithValuesBeyondTheEditorsDoNotBreakAnything) {
    connectIdle();
    feed(QByteArray("D") + QByteArray(123, '9'));
    EXPECT_EQ(spin(QStringLiteral("seDF_DelTime_8"))->value(), 2000);
    EXPECT_EQ(spin(QStringLiteral("seAnaIn1Hi_TripLev"))->value(), 255);
    // 999 = 11 11 10 01 11 in bit pairs: NTC, PT1000, PTC, NTC.
    EXPECT_EQ(combo(QStringLiteral("cbRTD1_type"))->itemIndex(), 3);
    // The two top bits of 999 have no sensor and drop out, which leaves 231 = 3 + 1 * 4 + 2 * 16 +
    // 3 * 64, lowest pair first.
    EXPECT_EQ(combo(QStringLiteral("cbRTD2_type"))->itemIndex(), 1);
    EXPECT_EQ(combo(QStringLiteral("cbRTD3_type"))->itemIndex(), 2);
    EXPECT_EQ(combo(QStringLiteral("cbRTD4_type"))->itemIndex(), 3);
    EXPECT_EQ(spin(QStringLiteral("seRTD1Lo_WarnLev"))->value(), 2500);

    // roc 1, source 1, high 1, low 1, type 1, step 1, then the same for output 2
    feed(QByteArray("G999990456543299999007255005000280000100002003001"));
    EXPECT_EQ(form->dispatcher().dropped, 0);
    EXPECT_EQ(spin(QStringLiteral("SE_An1_ROC_Tmr_Int"))->value(), 10000);
    EXPECT_EQ(combo(QStringLiteral("CB_An1_Source"))->itemIndex(), -1);
    EXPECT_EQ(spin(QStringLiteral("SE_An1_HighVal"))->value(), 65432);
    EXPECT_EQ(spin(QStringLiteral("SE_An1_LowVal"))->value(), 65535);
    EXPECT_EQ(combo(QStringLiteral("CB_An1_Type"))->itemIndex(), -1);
    EXPECT_EQ(spin(QStringLiteral("SE_An1_ROC_mA_Per_TmrInt"))->value(), 255);
    EXPECT_EQ(spin(QStringLiteral("SE_An2_ROC_Tmr_Int"))->value(), 500);
    EXPECT_EQ(combo(QStringLiteral("CB_An2_Source"))->itemIndex(), -1); // 28 is one past "kWatt"
    EXPECT_EQ(combo(QStringLiteral("CB_An2_Type"))->itemIndex(), -1);
    // The notes are for source 45 and type 7 of output 1 and source 28 and type 3 of output 2. The
    // D record adds none, since two bits can name nothing but one of the four sensor types.
    EXPECT_EQ(mods().notes().size(), 4);
    EXPECT_EQ(mods().notes().first(), QStringLiteral("G record: CB_An1_Source item 45 is not in the list; nothing selected"));
    // The clamped values go back out, not the received ones, and the four empty selections are
    // sent as 000.
    EXPECT_EQ(mods().buildG(), QByteArray("*g100000006543265535000255005000000000100002000001#"));
}

// The click starts the job and sends the request for D straight away, without waiting for a tick.
// Under "Rev 3e" the progress text also numbers the stage.
TEST_F(ExtModTest, ReadCommand) {
    mods().bRxExtModSettingClick(); // not connected: nothing at all
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(st().readExtMod1Job);

    for (const auto& [rev, text] : {std::pair{"Rev 2d", "Reading external modules"},
                                    std::pair{"Rev 3e", "Reading external modules 01"}}) {
        SCOPED_TRACE(rev);
        makeForm(true);
        connectIdle();
        setRev(rev);
        // click() does nothing on a disabled Qt button, so it is enabled first; the handler then
        // runs through the button's own connection.
        controls().button(QStringLiteral("bRxExtModSetting"))->setEnabled(true);
        controls().button(QStringLiteral("bRxExtModSetting"))->click();
        EXPECT_EQ(capture->sent, QList<QByteArray>{"*?D#"});
        EXPECT_TRUE(st().readExtMod1Job);
        EXPECT_TRUE(st().manualReadActive);
        EXPECT_EQ(progress().text(), QString::fromLatin1(text));
        EXPECT_EQ(progress().maximum(), 200);
        EXPECT_EQ(progress().position(), 0);
        EXPECT_FALSE(progress().okEnabled());
    }
}

TEST_F(ExtModTest, WriteCommandRefusesWithoutAPortOrAFrame) {
    mods().bTxExtModSettingsClick();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Please connect first !")});
    EXPECT_FALSE(st().txExtMod1Job);

    connectIdle();
    spin(QStringLiteral("seRTD1Hi_TripLev"))->setRawText(QStringLiteral("5000")); // typed, not yet left
    // 5000 exceeds the PT100 limit of 220, so no frame can be built. The write gives up before
    // either stage is marked or a byte is sent.
    mods().bTxExtModSettingsClick();
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("An error has occurred while sending data."));
    EXPECT_FALSE(st().txExtMod1Job);
    EXPECT_FALSE(st().txExtMod2Job);
    EXPECT_TRUE(capture->sent.isEmpty());
}

// The write in each firmware generation: the frames on the line, the texts of
// confirmation and of failure in each stage.
TEST_F(ExtModTest, WriteStagesAndTheirOutcomes) {
    enum Outcome { Confirmed, DFails, GFails };
    struct Case {
        const char* rev;
        Outcome outcome;
        const char* started;
        const char* finalText;
        int ticksToFail;
    };
    // The bar ends at 200 and moves by 10 a tick with one stage and by 20 with two, so it is full
    // after 20 or 10 ticks. The counts of 21 and 11 go one past that.
    const Case cases[] = {
        {"Rev 2d", Confirmed, "Transmitting external modules", "Transmitting external modules complete", 0},
        {"Rev 2d", DFails, "Transmitting external modules", "Transmitting external modules failed", 21},
        {"Rev 3e", Confirmed, "Transmitting external modules 01", "Transmitting external modules 02 complete", 0},
        {"Rev 5c", DFails, "Transmitting external modules 01", "Transmitting external modules 01 failed", 11},
        {"Rev 3e", GFails, "Transmitting external modules 01", "Transmitting external modules 02 failed", 11},
        {"Rev 00", GFails, "Transmitting external modules 01", "Transmitting external modules 02 failed", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rev) + " " + c.finalText);
        makeForm(true);
        connectIdle();
        setRev(c.rev);
        // In this table "Rev 2d" alone has no second stage; "Rev 00" is treated like the newer
        // firmware.
        const bool withG = QString::fromLatin1(c.rev) != QLatin1String("Rev 2d");
        mods().bTxExtModSettingsClick();
        // The editors have not changed since the click, so building again gives the frame that was
        // stored.
        const QByteArray d = mods().buildD();
        EXPECT_EQ(st().frameExtMod1, d);
        EXPECT_EQ(st().ExpectedEcho, rlink::frameSum(d, 2));
        EXPECT_FALSE(st().EchoConfirmed);
        EXPECT_TRUE(st().txExtMod1Job);
        EXPECT_EQ(st().txExtMod2Job, withG);
        EXPECT_EQ(progress().text(), QString::fromLatin1(c.started));
        EXPECT_EQ(progress().maximum(), 200);

        // Each frame is followed by a request to read the record back, and that answer is what
        // confirms the write. The G frame goes out in the same tick, without waiting for D to be
        // confirmed.
        QList<QByteArray> expected{d, "*?D#"};
        if (withG)
            expected << mods().buildG() << "*?G#";
        EXPECT_EQ(tick(), expected);
        EXPECT_EQ(progress().position(), withG ? 20 : 10);

        if (c.outcome != DFails) {
            feed(d.mid(1, 124)); // the relay's D record carries the written fields
            EXPECT_FALSE(st().txExtMod1Job);
            if (withG) {
                EXPECT_EQ(progress().text(), QStringLiteral("Transmitting external modules 02"));
                EXPECT_TRUE(progress().isShowing());
                // The box must stay open here, because the second stage is still outstanding.
                EXPECT_FALSE(progress().closePending());
            }
        }
        if (c.outcome == Confirmed && withG)
            feed(digitsRecord("G", 49)); // any G record confirms the second stage
        for (int i = 0; i < c.ticksToFail; ++i)
            tick();
        EXPECT_EQ(progress().text(), QString::fromLatin1(c.finalText));
        EXPECT_FALSE(st().txExtMod1Job);
        // A failure in the first stage also ends the second.
        EXPECT_FALSE(st().txExtMod2Job);
        // A failure leaves the box waiting for the user's OK, while a confirmed write leaves it
        // due to close.
        EXPECT_EQ(progress().okEnabled(), c.outcome != Confirmed);
        if (c.outcome == Confirmed) {
            EXPECT_TRUE(progress().closePending());
        }
    }
}
