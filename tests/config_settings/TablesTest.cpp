// The settings tables and the editor-rule table against the controls the main
// window really has.
#include "config/EditorRules.h"
#include "config/Settings.h"
#include "config/SettingsTables.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "support/Fixture.h"

#include <QLineEdit>
#include <QTableWidget>

using namespace config::settings;

using TablesTest = FormFixture;

// The loops hold each table row against the live control of the same name. The rows written out
// after them catch a table and a window that are wrong in the same way.
TEST_F(TablesTest, EditorsAndSelectorsHaveTheirRangesItemsAndStartValues) {
    for (const SpinDef& d : spinEditors()) {
        SCOPED_TRACE(d.name);
        ctl::SpinEdit* se = controls().spin(QString::fromLatin1(d.name));
        EXPECT_EQ(se->minValue(), d.min);
        EXPECT_EQ(se->maxValue(), d.max);
        EXPECT_EQ(se->increment(), d.step);
        // Compares the text because value() reads text that is no number as the minimum, which
        // would hide a wrong start text.
        EXPECT_EQ(se->rawText(), QString::number(d.initial));
    }
    for (const SelectorDef& d : selectors()) {
        SCOPED_TRACE(d.name);
        const QString name = QString::fromLatin1(d.name);
        if (d.radio) {
            EXPECT_EQ(controls().get<ctl::RadioGroup>(name)->items(), d.items);
            EXPECT_EQ(controls().get<ctl::RadioGroup>(name)->title(), QString::fromLatin1(d.group));
        } else {
            EXPECT_EQ(controls().combo(name)->items(), d.items);
        }
    }
    // A few rows spelled out, leading blanks included.
    EXPECT_EQ(controls().combo(QStringLiteral("cbVSelector01"))->count(), 27);
    // Index 26 is the last of the 27 items, so the count and this text together pin down the end
    // of the list.
    EXPECT_EQ(controls().combo(QStringLiteral("cbVSelector01"))->itemText(26), QStringLiteral("2k2 / 110V"));
    EXPECT_EQ(controls().combo(QStringLiteral("cbVSelector"))->count(), 11);
    EXPECT_EQ(controls().combo(QStringLiteral("cbEL_Selector"))->itemText(0),
              QStringLiteral("   Instantanious Definite Time"));
    EXPECT_EQ(controls().combo(QStringLiteral("cbRelMod"))->itemText(2), QStringLiteral(" VQ 25"));
    EXPECT_EQ(controls().combo(QStringLiteral("cbStarterType"))->count(), 12);
    // isHidden() tells the control's own state, so the check holds even while the window around it
    // is not shown.
    EXPECT_TRUE(controls().combo(QStringLiteral("cbVSelector01"))->isHidden());
    EXPECT_FALSE(controls().combo(QStringLiteral("cbVSelector"))->isHidden());

    EXPECT_EQ(controls().group(QStringLiteral("ParamSettings"))->caption(),
              QStringLiteral(" Parameter Settings and  Feature Selection"));
    EXPECT_EQ(controls().button(QStringLiteral("bReadSetFromRelay"))->text(), QStringLiteral("Read settings from relay"));
    EXPECT_EQ(controls().button(QStringLiteral("bTxSettings"))->text(), QStringLiteral("Transmit settings to relay"));
    QTableWidget* levels = controls().grid(QStringLiteral("sgCurrentLevels"));
    EXPECT_EQ(levels->columnCount(), 2);
    EXPECT_EQ(levels->rowCount(), 11);
    EXPECT_EQ(levels->item(0, 0)->text(), QStringLiteral("      Fx"));
    EXPECT_EQ(levels->item(0, 1)->text(), QStringLiteral("    Ix %"));
}

TEST_F(TablesTest, FeatureBitsCoverEveryBitOnceWithItsControl) {
    // One cell for each bit of the four flag bytes, set when a row claims it.
    bool seen[4][8] = {};
    for (const FeatureBit& b : featureBits()) {
        SCOPED_TRACE(b.control);
        // Bytes count from 1 and bits from 0. This has to be an ASSERT, since both values index
        // seen below and a bad row would write outside it.
        ASSERT_TRUE(b.byte >= 1 && b.byte <= 4 && b.bit >= 0 && b.bit <= 7);
        EXPECT_FALSE(seen[b.byte - 1][b.bit]);
        seen[b.byte - 1][b.bit] = true;
        const QString name = QString::fromLatin1(b.control);
        if (b.radio) {
            EXPECT_NO_THROW(controls().get<ctl::RadioGroup>(name));
        } else if (name != QLatin1String("cbLowPassFilter_Sel")) { // captioned by the firmware
            EXPECT_EQ(controls().check(name)->text(), QString::fromLatin1(b.caption));
        } else {
            EXPECT_NO_THROW(controls().check(name));
        }
    }
    // With no bit claimed twice, a full grid also means that the table has exactly 32 rows.
    for (auto& byte : seen)
        for (bool bit : byte)
            EXPECT_TRUE(bit);
}

TEST_F(TablesTest, RecordAndFrameRowsAreContiguousAndResolve) {
    // Names that flagsByte() accepts pass without a lookup. Any other name must belong to a combo
    // or a spin editor, and the row's conversion decides which.
    auto resolves = [&](const char* control, bool selector) {
        const QString name = QString::fromLatin1(control);
        if (flagsByte(control))
            return;
        if (selector)
            EXPECT_NO_THROW(controls().combo(name)) << control;
        else
            EXPECT_NO_THROW(controls().spin(name)) << control;
    };
    // Positions count from 1 and the record's letter takes the first, so the fields start at 2.
    int next = 2;
    for (const RecordField& f : recordFields()) {
        EXPECT_EQ(f.pos, next) << f.control;
        // Continues from the row's own position, not the expected one, so a single gap is reported
        // once and not again for each row after it.
        next = f.pos + f.width;
        resolves(f.control, f.conv == In::Item || f.conv == In::ItemChange || f.conv == In::Starter ||
                                f.conv == In::Voltage);
    }
    // next is one past the last field, so next - 1 is the last position the fields fill.
    EXPECT_EQ(next - 1, kRecordLength);
    // A frame opens with "*" and the letter, so its fields start one position later than in the
    // record.
    next = 3;
    for (const FrameField& f : frameFields()) {
        EXPECT_EQ(f.pos, next) << f.control;
        next = f.pos + f.width;
        resolves(f.control, f.conv == Out::Item || f.conv == Out::Voltage);
    }
    EXPECT_EQ(next, kFrameLength); // the "#"

    // Same fields with the same widths; only the under current level moves.
    std::vector<std::pair<QByteArray, int>> rec, frm;
    for (const RecordField& f : recordFields())
        rec.push_back({f.control, f.width});
    for (const FrameField& f : frameFields())
        frm.push_back({f.control, f.width});
    // Takes its list by value, so rec and frm stay whole for the index checks below. What is left
    // must agree in order as well as in name and width.
    auto moved = [](std::vector<std::pair<QByteArray, int>> v) {
        std::erase_if(v, [](const auto& p) { return p.first == "seML_CurrentTripLev"; });
        return v;
    };
    EXPECT_EQ(moved(rec), moved(frm));
    // The level is at index 6 in the record but 19 in the frame. The rows between slide by one:
    // cbML_TimeSelector, at 18 in the frame, is at 19 in the record.
    EXPECT_EQ(rec[6].first, "seML_CurrentTripLev");
    EXPECT_EQ(frm[18].first, "cbML_TimeSelector");
    EXPECT_EQ(frm[19].first, "seML_CurrentTripLev");
}

// Pages whose editors other parts of the program have not built yet. A page
// leaves this list as soon as its first editor exists.
const QStringList kPendingPages = {};

TEST_F(TablesTest, EveryEditorRuleResolvesOnBuiltPagesAndPendingPagesAreStillEmpty) {
    const QStringList pages = {"Settings", "Control Logic", "Starter Configuration", "External Modules", "Int. Comms"};
    for (const config::EditorRule& row : config::editorRules()) {
        SCOPED_TRACE(row.editor);
        const QString page = QString::fromLatin1(row.page);
        // A misspelt page name would match neither kPendingPages nor the "Settings" filter of the
        // next test, so it has to fail here.
        EXPECT_TRUE(pages.contains(page));
        const QString name = QString::fromLatin1(row.editor);
        // While the list is empty no row takes this branch, and each editor in the table must
        // exist.
        if (kPendingPages.contains(page)) {
            EXPECT_FALSE(controls().has(name)) << "page " << row.page << " is built now: drop it from kPendingPages";
            continue;
        }
        if (row.rule == config::ExitRule::UpperCase)
            EXPECT_NO_THROW(controls().edit(name));
        else
            EXPECT_NO_THROW(controls().spin(name));
    }
}

TEST_F(TablesTest, LeavingAnEmptySettingsEditorRestoresItsRowsDefault) {
    // The link must be up first: ExitRuleEdgeCases shows seThermalCap keeping its empty text while
    // not connected.
    connectIdle();
    for (const config::EditorRule& row : config::editorRules()) {
        if (qstrcmp(row.page, "Settings") != 0)
            continue;
        SCOPED_TRACE(row.editor);
        ctl::SpinEdit* se = controls().spin(QString::fromLatin1(row.editor));
        // Emptied for each row so that the message check below sees only what this editor showed.
        dialogs.shown.clear();
        se->setRawText(QString());
        se->runExit();
        // The default goes through clamp() too, so a default outside the editor's range is
        // expected as the nearest limit.
        EXPECT_EQ(se->rawText(), QString::number(se->clamp(row.defaultValue)));
        const bool message = row.rule == config::ExitRule::DigitsMessage;
        EXPECT_EQ(dialogs.texts(), message ? QStringList{QStringLiteral("Please enter only digits !")} : QStringList{});
    }
}

TEST_F(TablesTest, ExitRuleEdgeCases) {
    struct Case {
        const char* editor;
        const char* typed;
        const char* shown;
    };
    // shown is the text after the exit rule and the clamp have both run. A value halfway between
    // two steps of 50 goes down, so 75 gives 50 and 76 gives 100, while 1990 rounds up to 2000.
    const Case cases[] = {
        {"seSR_DelayTime", "1025", "1000"},  {"seSR_DelayTime", "1026", "1050"},
        {"seDF_DelTime_3", "1990", "2000"},  {"seDF_DelTime_3", "2100", "2000"},
        {"seDF_DelTime_3", "", "100"},       {"seDF_DelTime_3", "75", "50"},
        {"seDF_DelTime_3", "76", "100"},     {"seML_TripDelay", "120", "10"},
        {"seMLC", "", "10"},                 {"seMLC_sec", "", "50"},
        {"seRS_HoldOffDelay", "", "1"},      {"seEL_TripDelay", "1500", "1000"},
        {"seThermalCap", "", ""}, // not connected: left empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.editor) + " " + c.typed);
        ctl::SpinEdit* se = controls().spin(QString::fromLatin1(c.editor));
        se->setRawText(QString::fromLatin1(c.typed));
        se->runExit();
        EXPECT_EQ(se->rawText(), QString::fromLatin1(c.shown));
    }
    // Empty text already reads as 0, so value() cannot tell it from a typed 0. The check after
    // connecting therefore looks at the text.
    EXPECT_EQ(controls().spin(QStringLiteral("seThermalCap"))->value(), 0);
    connectIdle();
    // The editor is still empty from the last case. Only the connection has changed, and now
    // leaving it writes the 0.
    controls().spin(QStringLiteral("seThermalCap"))->runExit();
    EXPECT_EQ(controls().spin(QStringLiteral("seThermalCap"))->rawText(), QStringLiteral("0"));
    EXPECT_EQ(config::roundTo50(1025), 1000);
    EXPECT_EQ(config::roundTo50(1026), 1050);
}

TEST_F(TablesTest, AddressEditsTurnUpperCaseWhenLeft) {
    for (const config::EditorRule& row : config::editorRules()) {
        const QString name = QString::fromLatin1(row.editor);
        if (row.rule != config::ExitRule::UpperCase || !controls().has(name))
            continue; // the communication page may not be built yet
        QLineEdit* e = controls().edit(name);
        e->setText(QStringLiteral("a1b2"));
        // setText() does not send editingFinished, so the test sends it to stand for the user
        // leaving the field.
        emit e->editingFinished();
        EXPECT_EQ(e->text(), QStringLiteral("A1B2")) << row.editor;
    }
}
