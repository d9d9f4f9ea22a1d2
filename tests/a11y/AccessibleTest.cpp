// What a screen reader finds: every control and live value of every page has
// a name (group and label), units as descriptions, LEDs and gauges telling
// their state and value.
#include "A11ySupport.h"

#include "controls/Accessible.h"
#include "controls/Gauge.h"
#include "controls/Keyboard.h"
#include "controls/Widgets.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QTableWidget>

namespace {

bool wantsName(QAccessible::Role r) {
    switch (r) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::Table:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::Indicator:
    case QAccessible::StaticText:
    case QAccessible::Chart:
    case QAccessible::ProgressBar:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

// Walks the accessible tree under iface and lists what should have a name
// and has none.
void unnamed(QAccessibleInterface* iface, QStringList& out, int depth = 0) {
    if (!iface || depth > 40) return;
    const QAccessible::State st = iface->state();
    if (st.invisible) return;
    auto* w = qobject_cast<QWidget*>(iface->object());
    // Plain labels are read as they are; the value fields are ours.
    const bool plainLabel = iface->role() == QAccessible::StaticText && w && !ctl::isPaintedControl(w);
    // Lists, edits and the like: their own name, not their value (some
    // platforms read a list's current item as its name).
    const bool valued = iface->role() == QAccessible::ComboBox || iface->role() == QAccessible::SpinBox ||
                        iface->role() == QAccessible::EditableText || iface->role() == QAccessible::Slider;
    const bool named = valued ? w && !w->accessibleName().trimmed().isEmpty()
                              : !iface->text(QAccessible::Name).trimmed().isEmpty();
    if (wantsName(iface->role()) && !plainLabel && !named)
        out << QStringLiteral("%1 %2").arg(w ? QString::fromLatin1(w->metaObject()->className())
                                             : QStringLiteral("?"),
                                           w ? w->objectName() : QString());
    // A table's cells are its own business.
    if (iface->role() == QAccessible::Table || iface->role() == QAccessible::ComboBox ||
        iface->role() == QAccessible::SpinBox)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        unnamed(iface->child(i), out, depth + 1);
}

} // namespace

class AccessibleTest : public PagesFixture {};

TEST_F(AccessibleTest, EveryControlOfEveryPageHasAName) {
    for (int i = 0; i < pages()->count(); ++i) {
        SCOPED_TRACE(pageName(i).toStdString());
        showPage(i);
        QStringList missing;
        unnamed(QAccessible::queryAccessibleInterface(content(i)), missing);
        missing.sort();
        EXPECT_EQ(missing, QStringList());
    }
}

// Names come from the group and the label, units go to the description, and
// our painted controls tell their state and value.
TEST_F(AccessibleTest, NamesUnitsStatesAndValues) {
    auto iface = [&](const char* name) {
        return QAccessible::queryAccessibleInterface(controls().widget(QString::fromLatin1(name)));
    };
    struct Named {
        const char* control;
        const char* name;
        const char* unit;
    } named[] = {
        {"seV_LimHi", "Voltage, High Limit", "%"},
        {"mbIR_Level", "Motor Current, I red", "%"},
        {"mbEarthLeakage", "Power and Insulation, Earth leakage", "mA"},
        {"cbLF1_InputA", "Logic Function 1, Input A", ""},
        {"ebSupplyVoltLine", "Current Calculation (Delta connection), Line voltage", "Volt"},
        {"sgFaultHist", "Fault history", ""},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.control);
        QWidget* w = controls().widget(QString::fromLatin1(n.control));
        EXPECT_EQ(w->accessibleName(), QString::fromLatin1(n.name));
        EXPECT_EQ(w->accessibleDescription(), QString::fromLatin1(n.unit));
    }

    // An LED says its state in words, a numbered one its number.
    ctl::Led* led = controls().led(QStringLiteral("ledUnbal_af"));
    EXPECT_EQ(iface("ledUnbal_af")->text(QAccessible::Name),
              QStringLiteral("Alarms, Current Unbalance: off"));
    led->setActive(true);
    EXPECT_EQ(iface("ledUnbal_af")->text(QAccessible::Name), QStringLiteral("Alarms, Current Unbalance: on"));
    EXPECT_TRUE(iface("ledUnbal_af")->state().checked);
    EXPECT_EQ(iface("ledUnbal_af")->role(), QAccessible::StaticText);
    EXPECT_EQ(iface("iLedRel_4")->text(QAccessible::Name),
              QStringLiteral("Relays and Inputs, Output relays 4: off"));

    // A gauge gives its value and range.
    auto* gauge = controls().get<ctl::AngularGauge>(QStringLiteral("iAgI_Load"));
    gauge->setPosition(55);
    QAccessibleValueInterface* value = iface("iAgI_Load")->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toDouble(), 55.0);
    EXPECT_EQ(value->minimumValue().toDouble(), gauge->positionMin());
    EXPECT_EQ(value->maximumValue().toDouble(), gauge->positionMax());
    EXPECT_FALSE(iface("iAgI_Load")->text(QAccessible::Name).isEmpty());

    // A value field's value is its text.
    controls().memo(QStringLiteral("mbIR_Level"))->setText(QStringLiteral("87"));
    EXPECT_EQ(iface("mbIR_Level")->text(QAccessible::Value), QStringLiteral("87"));

    // A table tells its column headers, taken from its header row.
    QAccessibleTableInterface* table = iface("sgFaultHist")->tableInterface();
    ASSERT_NE(table, nullptr);
    QAccessibleInterface* dateHeader =
        table->cellAt(0, 2) ? table->cellAt(0, 2)->tableCellInterface()->columnHeaderCells().value(0)
                            : nullptr;
    ASSERT_NE(dateHeader, nullptr);
    EXPECT_EQ(dateHeader->text(QAccessible::Name), QStringLiteral("Date"));
}

// Live values change several times a second: only the focused control's
// changes are told, so a page of them does not flood the reader.
TEST_F(AccessibleTest, OnlyTheFocusedValueIsAnnounced) {
    showPage(0);
    QList<QObject*> valueChanges;
    ctl::announcedForTests = [&](QWidget* w) { valueChanges << w; };
    ctl::Memo* red = controls().memo(QStringLiteral("mbIR_Level"));
    ctl::Memo* white = controls().memo(QStringLiteral("mbIW_Level"));
    red->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(red->hasFocus());
    for (int v = 1; v <= 3; ++v) {
        red->setText(QString::number(v));
        white->setText(QString::number(v));
        controls().led(QStringLiteral("ledUnbal_af"))->setActive(v % 2);
    }
    ctl::announcedForTests = nullptr;
    EXPECT_EQ(valueChanges, (QList<QObject*>{red, red, red}));
}
