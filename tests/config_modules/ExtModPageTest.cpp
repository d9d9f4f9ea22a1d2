// The page's controls: every name the tables use, ranges, items, start state.
#include "ExtModFixture.h"

#include <QLabel>

using namespace config::extmod;

// The tables name their controls as plain strings, so a misspelled name compiles and shows up at
// run time. The lookup by kind is expected to throw for a name it cannot serve, and this walk
// turns that into a failure that prints the name.
TEST_F(ExtModTest, EveryTableNameIsAControlOfItsKind) {
    const ctl::Controls& c = controls();
    auto s = [](const char* t) { return QString::fromLatin1(t); };
    // A D field may have no control: the type byte is put together from the four sensor type
    // lists, so its entry holds a null name and is skipped.
    for (const DField& f : kDRecord)
        if (f.control) {
            EXPECT_NO_THROW(c.spin(s(f.control))) << f.control;
        }
    for (const GField& f : kGRecord) {
        if (f.kind == GKind::Spin)
            EXPECT_NO_THROW(c.spin(s(f.control))) << f.control;
        else
            EXPECT_NO_THROW(c.combo(s(f.control))) << f.control;
    }
    for (const GroupDef& g : kGroups)
        EXPECT_EQ(c.group(s(g.name))->baseCaption(), s(g.base));
    for (const OutputRow& row : kOutputRows)
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_NO_THROW(c.label(s(row.label[ch]))) << row.label[ch];
            if (row.list)
                EXPECT_NO_THROW(c.combo(s(row.control[ch]))) << row.control[ch];
            else
                EXPECT_NO_THROW(c.spin(s(row.control[ch]))) << row.control[ch];
        }
    for (const char* name : kRocMsLabels)
        EXPECT_NO_THROW(c.label(s(name))) << name;
    for (const char* name : kSimChecks)
        EXPECT_NO_THROW(c.check(s(name))) << name;
    for (const LoopChannel& ch : kLoopChannels)
        for (const char* name : ch.levels)
            EXPECT_NO_THROW(c.spin(s(name))) << name;
    // These names are assembled, and the parts change places: sensor 1 gives seRTD1Hi_TripLev with
    // the number first, but lbOhmHW1 with the number last.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NO_THROW(c.combo(QStringLiteral("cbRTD%1_type").arg(k)));
        for (const RtdLevelRow& row : kRtdLevels) {
            EXPECT_NO_THROW(c.spin(QStringLiteral("seRTD%1%2").arg(k).arg(s(row.suffix))));
            EXPECT_NO_THROW(c.label(QStringLiteral("lbOhm%1%2").arg(s(row.tag)).arg(k)));
            EXPECT_NO_THROW(c.label(QStringLiteral("lbDeg%1%2").arg(s(row.tag)).arg(k)));
        }
    }
    for (int i = kFirstDelayInput; i <= kLastDelayInput; ++i)
        EXPECT_NO_THROW(c.spin(QStringLiteral("seDF_DelTime_%1").arg(i)));
}

// Each record's fields follow one another without gap or overlap and fill it.
TEST_F(ExtModTest, RecordTablesCoverTheirRecordsExactly) {
    // Positions count from 1 and the record letter takes the first, so fields start at 2. For D,
    // 41 fields of three digits run from 2 to 124 and leave next at 125, one past the end.
    int next = 2;
    for (const DField& f : kDRecord) {
        EXPECT_EQ(f.pos, next) << (f.control ? f.control : "type byte");
        next = f.pos + f.width;
    }
    EXPECT_EQ(next - 1, kDRecordLength);
    next = 2;
    for (const GField& f : kGRecord) {
        EXPECT_EQ(f.pos, next) << f.control;
        next = f.pos + f.width;
    }
    EXPECT_EQ(next - 1, kGRecordLength);
}

TEST_F(ExtModTest, EditorsStartWithTheirRangesAndValues) {
    struct Row {
        const char* name;
        int min, max, step, value;
    };
    // The two outputs do not start alike: timer interval 1 begins at 10000, interval 2 at 0. The
    // temperature range of -30 to 220 is the one for PT100, the type selected at start.
    const Row rows[] = {
        {"seDF_DelTime_8", 0, 2000, 50, 100},      {"seDF_DelTime_15", 0, 2000, 50, 100},
        {"seAnaIn1Hi_TripLev", 0, 255, 1, 0},      {"seAnaOut2Lo_TripLev", 0, 255, 1, 0},
        {"SE_An1_HighVal", 0, 65535, 1, 255},      {"SE_An2_LowVal", 0, 65535, 1, 0},
        {"SE_An1_ROC_Tmr_Int", 0, 10000, 50, 10000}, {"SE_An2_ROC_Tmr_Int", 0, 10000, 50, 0},
        {"SE_An2_ROC_mA_Per_TmrInt", 0, 255, 1, 0}, {"seRTD3Lo_WarnLev", -30, 220, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ctl::SpinEdit* se = spin(QString::fromLatin1(r.name));
        EXPECT_EQ(se->minValue(), r.min);
        EXPECT_EQ(se->maxValue(), r.max);
        EXPECT_EQ(se->increment(), r.step);
        EXPECT_EQ(se->rawText(), QString::number(r.value));
    }
    const QStringList source = combo(QStringLiteral("CB_An2_Source"))->items();
    // The item index is the number sent in the G record, so order and count matter: with 28 items
    // the last valid number is 27.
    EXPECT_EQ(source.size(), 28);
    EXPECT_EQ(source.first(), QStringLiteral("PLC Byte 2"));
    EXPECT_EQ(source.at(21), QStringLiteral("4 - 20mA In 1"));
    EXPECT_EQ(source.last(), QStringLiteral("kWatt"));
    EXPECT_EQ(combo(QStringLiteral("CB_An1_Type"))->items(),
              (QStringList{"4 - 20mA", "0 - 20mA", "Bypass Curve"}));
    // The order fixes the two-bit code in the D record's type byte: PT100 is 0, PT1000 1, PTC 2
    // and NTC 3. The leading spaces belong to the item texts.
    EXPECT_EQ(combo(QStringLiteral("cbRTD4_type"))->items(), (QStringList{"PT100", "PT1000", "  PTC", "  NTC"}));
    for (const char* name : {"CB_An1_Source", "CB_An1_Type", "CB_An2_Source", "CB_An2_Type", "cbRTD1_type",
                             "cbRTD4_type"})
        EXPECT_EQ(combo(QString::fromLatin1(name))->itemIndex(), 0) << name;
    // A level has an Ohm and a degree label, and PT100 reads in degrees. isHidden() looks at the
    // label's own state, so the result does not depend on the window being on screen.
    EXPECT_TRUE(controls().label(QStringLiteral("lbOhmHT1"))->isHidden());
    EXPECT_TRUE(controls().label(QStringLiteral("lbOhmLT4"))->isHidden());
    EXPECT_FALSE(controls().label(QStringLiteral("lbDegLT4"))->isHidden());
    EXPECT_EQ(caption("GroupBox63"), QStringLiteral(" Digital Field Input Delays"));
    EXPECT_EQ(controls().button(QStringLiteral("bRxExtModSetting"))->text(),
              QStringLiteral("Receive settings from relay"));
    EXPECT_EQ(controls().button(QStringLiteral("bTxExtModSettings"))->text(),
              QStringLiteral("Transmit settings to relay"));
}

// A user's edit marks the block it belongs to; a record marks none and names
// the relay as the source of all four groups.
TEST_F(ExtModTest, ChangeRuleMarksTheEditedBlock) {
    struct Row {
        const char* group;
        const char* ending;
        std::function<void()> edit;
    };
    // The lambdas look their control up when they run, so they act on the form made just before
    // and not on one that has been replaced.
    const Row rows[] = {
        {"GroupBox63", " Digital Field Input Delays - User Settings",
         [&] { spin(QStringLiteral("seDF_DelTime_12"))->setValue(300); }},
        {"GroupBox77", " Temperature Measurements - User Settings",
         [&] { spin(QStringLiteral("seRTD2Lo_TripLev"))->setValue(12); }},
        {"GroupBox91", " Temperature Sensor Types - User Settings", [&] { pickType(3, 1); }},
        {"GroupBox76", " 4 - 20 mA Current Loops - User Settings",
         [&] { spin(QStringLiteral("seAnaIn2Hi_WarnLev"))->setValue(175); }},
        {"GroupBox76", " 4 - 20 mA Current Loops - User Settings",
         [&] { combo(QStringLiteral("CB_An2_Source"))->setCurrentIndex(5); }},
        {"GroupBox76", " 4 - 20 mA Current Loops - User Settings",
         [&] { spin(QStringLiteral("SE_An1_ROC_Tmr_Int"))->setValue(500); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ending);
        // Three rows share GroupBox76, so without a new form the second would find its caption
        // already changed and SettingsSaved already false.
        makeForm(true);
        EXPECT_TRUE(st().SettingsSaved);
        r.edit();
        EXPECT_EQ(caption(r.group), QString::fromLatin1(r.ending));
        EXPECT_FALSE(st().SettingsSaved);
    }

    makeForm(true);
    connectIdle();
    feed(digitsRecord("D", 124));
    EXPECT_EQ(caption("GroupBox63"), QStringLiteral(" Digital Field Input Delays - From Relay"));
    EXPECT_EQ(caption("GroupBox77"), QStringLiteral(" Temperature Measurements - From Relay"));
    EXPECT_EQ(caption("GroupBox91"), QStringLiteral(" Temperature Sensor Types - From Relay"));
    // The current loop group draws on both records: its trip and warning levels come with D, so
    // the caption changes before a G record arrives.
    EXPECT_EQ(caption("GroupBox76"), QStringLiteral(" 4 - 20 mA Current Loops - From Relay"));
    EXPECT_FALSE(st().SettingsSaved);
    feed(digitsRecord("G", 49, '1'));
    EXPECT_EQ(caption("GroupBox76"), QStringLiteral(" 4 - 20 mA Current Loops - From Relay"));
}

// From "Rev 3e" the analogue output settings and the simulation boxes show,
// below it they hide, and "Rev 00" leaves them as they are.
TEST_F(ExtModTest, AnalogueOutputControlsFollowTheRevision) {
    QStringList names;
    for (const OutputRow& row : kOutputRows)
        for (int ch = 0; ch < 2; ++ch)
            names << QString::fromLatin1(row.control[ch]) << QString::fromLatin1(row.label[ch]);
    for (const char* n : kRocMsLabels)
        names << QString::fromLatin1(n);
    for (const char* n : kSimChecks)
        names << QString::fromLatin1(n);
    // A table row adds four names, a control and a label for either output. The count stops the
    // test from quietly shrinking when a table loses an entry.
    ASSERT_EQ(names.size(), 34); // 13 per output, 8 simulation boxes

    // The steps build on one another and must keep their order. "Rev 00" comes once while the
    // controls are hidden and once while they show, since keeping a state has to be seen against
    // both; "Rev 3d" and "Rev 3e" sit on either side of the limit.
    const struct {
        const char* rev;
        bool shown;
    } steps[] = {{"Rev 5c", true}, {"Rev 2d", false}, {"Rev 00", false}, {"Rev 3d", false},
                 {"Rev 3e", true}, {"Rev 00", true},  {"Rev 5a", true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.rev);
        setRev(step.rev);
        form->tmrSystemTimer();
        for (const QString& n : names)
            EXPECT_EQ(!controls().widget(n)->isHidden(), step.shown) << n.toStdString();
    }
}
