#include "controls/Controls.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(SpinEdit, FreeTextRangeAndExit) {
    ctl::SpinEdit se;
    se.setRange(10, 500);
    se.setRawText(QStringLiteral("abc"));
    EXPECT_EQ(se.rawText(), QStringLiteral("abc")); // what was typed stays
    EXPECT_EQ(se.value(), 10);                       // and reads as the minimum
    se.setValue(900);
    EXPECT_EQ(se.value(), 500);
    se.setValue(3);
    EXPECT_EQ(se.value(), 10);
    se.setIncrement(50);
    se.stepBy(2);
    EXPECT_EQ(se.value(), 110);

    // Leaving: the exit rule first, then the clamp of a typed value.
    QStringList order;
    se.setExitRule([&](ctl::SpinEdit& e) { order << e.rawText(); });
    se.setRawText(QStringLiteral("7000"));
    se.runExit();
    EXPECT_EQ(order, QStringList{QStringLiteral("7000")});
    EXPECT_EQ(se.value(), 500);
    se.setRawText(QString());
    se.runExit();
    EXPECT_EQ(se.rawText(), QString()); // empty text is the exit rule's to repair

    ctl::SpinEdit fixed;
    fixed.setRange(0, 0);
    fixed.setValue(42); // no clamping when minimum = maximum
    EXPECT_EQ(fixed.value(), 42);
}

TEST(SpinEdit, EveryTextChangeIsAChange) {
    ctl::SpinEdit se;
    QSignalSpy spy(&se, &ctl::SpinEdit::changed);
    se.setValue(5);
    se.setRawText(QStringLiteral("x"));
    EXPECT_EQ(spy.count(), 2);
}

TEST(Controls, LookupsFailLoudly) {
    ctl::Controls c;
    auto* cb = new ctl::ComboList;
    cb->setObjectName(QStringLiteral("cbStarterType"));
    c.add(cb);
    EXPECT_EQ(c.combo(QStringLiteral("cbStarterType")), cb);
    EXPECT_THROW(c.spin(QStringLiteral("cbStarterType")), ctl::MissingControl);
    EXPECT_THROW(c.combo(QStringLiteral("cbStarterTyp")), ctl::MissingControl);
    auto* again = new ctl::ComboList;
    again->setObjectName(QStringLiteral("cbStarterType"));
    EXPECT_THROW(c.add(again), ctl::MissingControl);
    delete cb;
    delete again;
}

TEST(Controls, ComboTriCheckAndGroup) {
    ctl::ComboList cb;
    cb.setItems({" None", " DOL", " Star/Delta"});
    EXPECT_EQ(cb.itemIndex(), -1);
    QSignalSpy spy(&cb, &QComboBox::currentIndexChanged);
    cb.setItemIndexQuiet(2);
    EXPECT_EQ(cb.itemIndex(), 2);
    cb.setItemIndexQuiet(7); // past the end selects nothing
    EXPECT_EQ(cb.itemIndex(), -1);
    EXPECT_EQ(spy.count(), 0);

    ctl::TriCheck box;
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(box.isTicked());
    box.setCheckState(Qt::Checked);
    EXPECT_TRUE(box.isTicked());

    ctl::CaptionGroup g(QStringLiteral(" Control Logic Functions"));
    g.setEnding(ctl::CaptionGroup::UserSettings);
    EXPECT_EQ(g.caption(), QStringLiteral(" Control Logic Functions - User Settings"));
}
