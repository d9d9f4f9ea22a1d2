// Two settings texts compared setting by setting.
#include "compare/CompareSupport.h"

namespace {

using cmptest::Patch;
using compare::State;

// Checks the comparison itself, without window or process. parseSettings() turns the lines of a
// text into an identity and a list of entries, compareSides() joins two parsed sides into rows
// with counts in total and per section, and countsText(), tabLines() and csvLines() write the
// result out. Most second sides are the golden busy.set with a few patches, where line numbers
// count from 0 and the new text is fitted to the width of the old, so that later columns stay in
// place.
TEST(SettingsCompare, AFileMatchesItself) {
    const QStringList busy = cmptest::goldenLines(QStringLiteral("busy.set"));
    const compare::Parsed a = compare::parseSettings(busy);
    ASSERT_TRUE(a.readable);
    const compare::Comparison c = compare::compareSides(a, a);
    EXPECT_TRUE(c.matches());
    EXPECT_EQ(c.differ, 0);
    EXPECT_EQ(c.oneSided, 0);
    EXPECT_EQ(c.same, int(a.entries.size()));
    EXPECT_EQ(compare::countsText(c),
              QStringLiteral("0 settings differ, 0 only on one side, %1 the same").arg(c.same));
    // Every section of the file has its rows, in the file's order.
    QStringList sections;
    for (const compare::SectionCount& s : c.sections)
        sections << s.section;
    EXPECT_EQ(sections, (QStringList{"Drive",
                                     "Settings",
                                     "Features Selected",
                                     "Logic Tables",
                                     "Timers",
                                     "Counters",
                                     "Latches",
                                     "Pulse Generator",
                                     "Real Time Clock",
                                     "Other Logic Functions",
                                     "Location Selector And Feedback",
                                     "Starter Inputs",
                                     "Starter Timers",
                                     "Relays",
                                     "External Digital Field Input Delays",
                                     "RTD Module",
                                     "4 to 20 mA Current Loops",
                                     "4 to 20 mA Outputs",
                                     "Communication Module Settings",
                                     "External Communication Module Settings"}));
}

TEST(SettingsCompare, HeaderAndSettingsAsTheFileHoldsThem) {
    const compare::Parsed p = compare::parseSettings(cmptest::goldenLines(QStringLiteral("busy.set")));
    EXPECT_EQ(p.identity.fileRevision, QStringLiteral("03A"));
    // The two codes in these tests fit the number times 256 plus the letter counted from A as 0:
    // "03A" gives 3 * 256 + 0 = 768, and "01B" further down gives 1 * 256 + 1 = 257.
    EXPECT_EQ(p.identity.revisionCode, 768);
    // Date and time are kept as one text, with the file's own "Time :" between them; the window's
    // header line shows it in the same form.
    EXPECT_EQ(p.identity.date, QStringLiteral("2016/03/14 Time : 09h05"));
    EXPECT_EQ(p.identity.serialNumber, QStringLiteral("40012345"));
    EXPECT_EQ(p.identity.firmware, QStringLiteral("Rev 5c"));
    EXPECT_EQ(p.identity.model, QStringLiteral("VQ 25"));
    EXPECT_EQ(p.identity.driveId, QStringLiteral("PUMP-07"));
    EXPECT_EQ(p.identity.driveName, QStringLiteral("Cooling water pump"));

    struct Want {
        const char* key;
        const char* section;
        const char* label;
        const char* value;
        const char* unit;
    };
    // The keys are control names. An address spread over four controls is one entry whose key
    // joins the four names with colons, and a grid cell adds its indexes in brackets. Numbers lose
    // their leading zeros (085 becomes 85), while the address keeps them, as in 049.
    const Want wants[] = {
        {"seMLC", "Settings", "Max. load setting 01", "85", "%"},
        {"cbStarterType", "Settings", "Starter type", "Pole-Changing Rev.", ""},
        {"cbExpModConnect", "Features Selected", "IO expander connected", "Connected", ""},
        {"cbTmrA_Start", "Timers", "Timer A start input", "AnaIn2 Lo_wf", ""},
        {"sePG_Period", "Pulse Generator", "Pulse generator period", "55", ""},
        {"sePreWarnTime", "Starter Timers", "Pre start warning time", "178", "Sec"},
        {"ebDriveID", "Drive", "Drive ID", "PUMP-07", ""},
        {"cbCommsProtocol", "Communication Module Settings", "Communication Type", "Modbus/TCP", ""},
        {"seIntCommsMBTCP_IPv4:seIntCommsMBTCP_IPv3:seIntCommsMBTCP_IPv2:seIntCommsMBTCP_IPv1",
         "Communication Module Settings", "IP address", "171:238:049:116", ""},
        {"IntCommsModbusTCP_AssBits[1,1]", "Communication Module Settings", "Cyclic Word In A Bit 00",
         "EarthFault_af", ""},
        {"seIntCommsMBTCP_TimeOut", "Communication Module Settings", "Time out value", "46", "Seconds"},
        {"cbExtCommsTypeSel", "External Communication Module Settings", "External Communication Type",
         "PROFINET", ""},
        {"edExtCommsPROFINET_DeviceName", "External Communication Module Settings", "Device Name",
         "ext-dev-7", ""},
    };
    for (const Want& w : wants) {
        const auto it = std::find_if(p.entries.begin(), p.entries.end(),
                                     [&](const compare::Entry& e) { return e.key == QLatin1String(w.key); });
        // Must be an ASSERT: the lines below dereference the iterator, which a missing key would
        // leave at the end.
        ASSERT_NE(it, p.entries.end()) << w.key;
        EXPECT_EQ(it->section, QLatin1String(w.section)) << w.key;
        EXPECT_EQ(it->label, QLatin1String(w.label)) << w.key;
        EXPECT_EQ(it->value, QLatin1String(w.value)) << w.key;
        EXPECT_EQ(it->unit, QLatin1String(w.unit)) << w.key;
        EXPECT_TRUE(it->valid) << w.key;
    }
}

// One setting of each kind changed: exactly that row differs, with the values
// as the file holds them.
TEST(SettingsCompare, OneSettingOfEachKind) {
    const QStringList busy = cmptest::goldenLines(QStringLiteral("busy.set"));
    // A null left value marks a case whose full values are not spelled out; the loop then checks
    // them by another rule.
    struct Case {
        const char* kind;
        Patch patch;
        const char* section;
        const char* label;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"number", {11, "085", "090"}, "Settings", "Max. load setting 01", "85", "90"},
        {"list item",
         {75, "AnaIn2 Lo_wf", "InService"},
         "Timers",
         "Timer A start input",
         "AnaIn2 Lo_wf",
         "InService"},
        {"grid cell",
         {276, "EarthFault_af", "LoFreq_af"},
         "Communication Module Settings",
         "Cyclic Word In A Bit 00",
         "EarthFault_af",
         "LoFreq_af"},
        {"text",
         {334, "ext-dev-7", "ext-dev-8"},
         "External Communication Module Settings",
         "Device Name",
         "ext-dev-7",
         "ext-dev-8"},
        {"IP address",
         {272, "171:238:049:116", "171:238:049:117"},
         "Communication Module Settings",
         "IP address",
         "171:238:049:116",
         "171:238:049:117"},
        {"word",
         {11, "Connected   ", "Disconnected"},
         "Features Selected",
         "IO expander connected",
         "Connected",
         "Disconnected"},
        {"truth table",
         {52, " |0|0|0| |0 |", " |0|0|0| |1 |"},
         "Logic Tables",
         "Logic function 1 table (000 to 111)",
         nullptr,
         nullptr},
    };
    const compare::Parsed a = compare::parseSettings(busy);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        const QStringList changed = cmptest::patched(busy, {k.patch});
        const compare::Parsed b = compare::parseSettings(changed);
        const compare::Comparison c = compare::compareSides(a, b);
        const auto rows = cmptest::differing(c);
        // Exactly one row, which also makes the accesses to rows[0] below valid. A patch that
        // spilled into a neighbouring column would show up here as a second row.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(c.oneSided, 0);
        EXPECT_EQ(rows[0]->section, QLatin1String(k.section));
        EXPECT_EQ(rows[0]->label, QLatin1String(k.label));
        // The truth table is one setting whose value covers the rows 000 to 111. Changing the cell
        // of the first row must alter the first character and leave the rest alone.
        if (k.left) {
            EXPECT_EQ(rows[0]->left, QLatin1String(k.left));
            EXPECT_EQ(rows[0]->right, QLatin1String(k.right));
        } else {
            EXPECT_EQ(rows[0]->left.mid(1), rows[0]->right.mid(1)); // only the first row's cell changed
            EXPECT_NE(rows[0]->left.left(1), rows[0]->right.left(1));
        }
        // The section's count says it.
        for (const compare::SectionCount& s : c.sections)
            EXPECT_EQ(s.differ, s.section == QLatin1String(k.section) ? 1 : 0) << s.section.toStdString();
    }
}

// Leading zeros, blanks and case of the hexadecimal digits are how a value is
// written, not what it is.
TEST(SettingsCompare, WrittenDifferentlyIsTheSameValue) {
    const QStringList busy = cmptest::goldenLines(QStringLiteral("busy.set"));
    // Each pair has equal width, so nothing after it moves: a zero takes the place of a blank in
    // the first two, and in the third the blank goes from behind the item to before it.
    const QStringList changed = cmptest::patched(busy, {
                                                           {165, " 178 Sec", "0178 Sec"},
                                                           {108, " 55 ", "055 "},
                                                           {75, "AnaIn2 Lo_wf ", " AnaIn2 Lo_wf"},
                                                       });
    const compare::Comparison c =
        compare::compareSides(compare::parseSettings(busy), compare::parseSettings(changed));
    EXPECT_TRUE(c.matches()) << compare::countsText(c).toStdString();
}

// A file one layout revision older carries no external module: its settings
// are counted apart, shown as absent, and are no difference.
TEST(SettingsCompare, OneRevisionApart) {
    const QStringList busy = cmptest::goldenLines(QStringLiteral("busy.set"));
    // Just the revision in the header changes. The lines of the external module are still in the
    // text, so it is the revision that makes the parser leave them out.
    const QStringList older = cmptest::patched(busy, {{2, "File Rev : 03A", "File Rev : 01B"}});
    const compare::Parsed a = compare::parseSettings(busy);
    const compare::Parsed b = compare::parseSettings(older);
    // See the revision code of busy.set above: 1 * 256 + 1 = 257.
    EXPECT_EQ(b.identity.revisionCode, 257);
    const compare::Comparison c = compare::compareSides(a, b);
    // One-sided rows do not stop two sides from matching, even with 57 of them.
    EXPECT_TRUE(c.matches());
    // The type line, the device name, three addresses, 32 bits and 20 words.
    EXPECT_EQ(c.oneSided, 57);
    for (const compare::Row& r : c.rows) {
        if (r.section == QLatin1String("External Communication Module Settings")) {
            EXPECT_EQ(r.state, State::LeftOnly) << r.label.toStdString();
            EXPECT_EQ(r.right, compare::kAbsent);
        } else {
            // Outside that section no row may be touched by the older revision, neither as a
            // difference nor as one-sided.
            EXPECT_EQ(r.state, State::Same) << r.label.toStdString();
        }
    }
    // The other way round the absent side is the left one.
    const compare::Comparison back = compare::compareSides(b, a);
    EXPECT_EQ(back.oneSided, 57);
    // The external module is the last section, so the last row belongs to it; the count above
    // covers the others.
    EXPECT_EQ(back.rows.back().state, State::RightOnly);
    EXPECT_EQ(back.rows.back().left, compare::kAbsent);
}

// Another protocol: the settings of the one the other side does not use are
// one-sided; the type itself differs.
TEST(SettingsCompare, AnotherProtocol) {
    const compare::Parsed busy = compare::parseSettings(cmptest::goldenLines(QStringLiteral("busy.set")));
    const compare::Parsed canbus = compare::parseSettings(cmptest::goldenLines(QStringLiteral("canbus.set")));
    const compare::Comparison c = compare::compareSides(busy, canbus);
    // The protocol setting exists on both sides, so it is an ordinary difference with two values,
    // unlike the settings that depend on it.
    const auto type = std::find_if(c.rows.begin(), c.rows.end(), [](const compare::Row& r) {
        return r.key == QLatin1String("cbCommsProtocol");
    });
    ASSERT_NE(type, c.rows.end());
    EXPECT_EQ(type->left, QStringLiteral("Modbus/TCP"));
    EXPECT_EQ(type->right, QStringLiteral("CANbus"));
    const auto rz = std::find_if(c.rows.begin(), c.rows.end(),
                                 [](const compare::Row& r) { return r.key == QLatin1String("cbRZComp"); });
    ASSERT_NE(rz, c.rows.end());
    // This setting is found on the CANbus side alone, so the left column shows the absent mark in
    // place of a value.
    EXPECT_EQ(rz->state, State::RightOnly);
    EXPECT_EQ(rz->left, compare::kAbsent);
    // One-sided rows never count as differences.
    int counted = 0;
    for (const compare::Row& r : c.rows)
        counted += r.differs() ? 1 : 0;
    // Ties the two ways of counting together: the total kept by the comparison must equal the rows
    // that call themselves different.
    EXPECT_EQ(counted, c.differ);
}

TEST(SettingsCompare, ASideThatIsNoSettingsFile) {
    QStringList busy = cmptest::goldenLines(QStringLiteral("busy.set"));
    struct Case {
        QStringList lines;
        const char* problem;
    };
    QStringList untitled = busy;
    untitled[1] = QStringLiteral("   Some other report");
    const Case cases[] = {
        {busy.mid(0, 261), "Line count not matching"},
        {untitled, "Not a Vorquel settings file"},
        {{}, "Line count not matching"},
    };
    for (const Case& k : cases) {
        const compare::Parsed p = compare::parseSettings(k.lines);
        EXPECT_FALSE(p.readable);
        EXPECT_EQ(p.problem, QLatin1String(k.problem));
        // A refused text must leave no entries behind, or a caller that overlooked the readable
        // flag would compare half a file.
        EXPECT_TRUE(p.entries.empty());
    }
}

// A value the field cannot hold is compared as written and marked.
TEST(SettingsCompare, AValueOfTheWrongForm) {
    const QStringList busy = cmptest::goldenLines(QStringLiteral("busy.set"));
    const compare::Parsed a = compare::parseSettings(busy);
    // The text stays readable as a whole: one bad value marks its own entry and does not refuse
    // the file.
    const compare::Parsed b = compare::parseSettings(cmptest::patched(busy, {{11, "085", "12a"}}));
    const compare::Comparison c = compare::compareSides(a, b);
    const auto rows = cmptest::differing(c);
    ASSERT_EQ(rows.size(), 1u);
    // The value is kept as written, not cut to the 12 at its start, so it cannot pass for a number
    // that the file does not hold.
    EXPECT_EQ(rows[0]->right, QStringLiteral("12a"));
    // The row leads back to the entry of each side, so the mark can be seen for one side while the
    // other stays valid.
    EXPECT_FALSE(rows[0]->rightEntry->valid);
    EXPECT_TRUE(rows[0]->leftEntry->valid);
}

TEST(SettingsCompare, Lines) {
    const QStringList busy = cmptest::goldenLines(QStringLiteral("busy.set"));
    const compare::Parsed a = compare::parseSettings(busy);
    // The new device name holds a comma and two quotes to try the csv quoting. It has 8 characters
    // and is padded to the 9 of "ext-dev-7"; the added blank is gone again from the value.
    const compare::Parsed b = compare::parseSettings(
        cmptest::patched(busy, {{11, "085", "090"}, {334, "ext-dev-7", "dev, \"7\""}}));
    const compare::Comparison c = compare::compareSides(a, b);
    const auto rows = cmptest::differing(c);
    // Tab lines put the unit behind each value and leave it out when there is none. Commas and
    // quotes pass through unchanged, as the tab is the separator here.
    EXPECT_EQ(compare::tabLines(rows),
              (QStringList{"Settings\tMax. load setting 01\t85 %\t90 %",
                           "External Communication Module Settings\tDevice Name\text-dev-7\tdev, \"7\""}));
    // A field with a comma or a quote is put in quotes, and quotes inside it are doubled, so dev,
    // "7" becomes "dev, ""7""". File names in the heading follow the same rule. An empty unit
    // still leaves its final comma, so each line keeps five columns. The lines carry no line
    // ending of their own.
    EXPECT_EQ(
        compare::csvLines(rows, QStringLiteral("a.set"), QStringLiteral("b,2.set")),
        (QStringList{"Section,Setting,a.set,\"b,2.set\",Unit", "Settings,Max. load setting 01,85,90,%",
                     "External Communication Module Settings,Device Name,ext-dev-7,\"dev, \"\"7\"\"\","}));
    EXPECT_EQ(compare::countsText(c),
              QStringLiteral("2 settings differ, 0 only on one side, %1 the same").arg(c.same));
}

} // namespace
