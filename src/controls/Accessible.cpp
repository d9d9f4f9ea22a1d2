#include "controls/Accessible.h"

#include "controls/AnalogDisplay.h"
#include "controls/Gauge.h"
#include "controls/Keyboard.h"
#include "controls/LivePlot.h"
#include "controls/Plot.h"
#include "controls/SpectrumBars.h"
#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <utility>

namespace ctl {

namespace {

// A caption as it is heard: no mnemonic marks, no trailing colon, single blanks.
QString spoken(QString text) {
    text.remove(u'&');
    text = text.simplified();
    while (text.endsWith(u':') || text.endsWith(u' '))
        text.chop(1);
    return text;
}

QString labelText(const QWidget* w) {
    const auto* l = qobject_cast<const QLabel*>(w);
    // A label showing a picture or nothing names nothing.
    if (!l || l->text().trimmed().isEmpty()) return {};
    if (l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return spoken(QTextDocumentFragment::fromHtml(l->text()).toPlainText());
    return spoken(l->text());
}

// The label's text, noting the label in `used` when it names something.
QString take(QWidget* w, QLabel** used) {
    const QString t = labelText(w);
    if (!t.isEmpty() && used) *used = qobject_cast<QLabel*>(w);
    return t;
}

// Where a widget or layout sits: its layout and the index in it.
struct Place {
    QLayout* layout = nullptr;
    int index = -1;
    explicit operator bool() const { return layout; }
};

Place findIn(QLayout* lay, const QWidget* w, const QLayout* sub) {
    if (!lay) return {};
    for (int i = 0; i < lay->count(); ++i) {
        QLayoutItem* item = lay->itemAt(i);
        if ((w && item->widget() == w) || (sub && item->layout() == sub)) return {lay, i};
        if (item->layout())
            if (Place p = findIn(item->layout(), w, sub)) return p;
    }
    return {};
}

Place placeOf(const QWidget* w) {
    return w->parentWidget() ? findIn(w->parentWidget()->layout(), w, nullptr) : Place{};
}

Place placeOfLayout(QLayout* lay) {
    if (auto* parent = qobject_cast<QLayout*>(lay->parent())) return findIn(parent, nullptr, lay);
    return {};
}

QWidget* widgetAt(QLayout* lay, int index) {
    QLayoutItem* item = index >= 0 && index < lay->count() ? lay->itemAt(index) : nullptr;
    return item ? item->widget() : nullptr;
}

// The widget at a grid cell, or nullptr.
QWidget* gridCell(QGridLayout* grid, int row, int column) {
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

// The label beside (left of, or above) what sits at `place`; the column's
// header in a grid whose first row holds them.
QString labelAt(const Place& place, bool textless, QLabel** used) {
    if (auto* form = qobject_cast<QFormLayout*>(place.layout)) {
        int row = 0;
        QFormLayout::ItemRole role;
        form->getItemPosition(place.index, &row, &role);
        if (role == QFormLayout::FieldRole)
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole))
                return take(item->widget(), used);
        return {};
    }
    if (auto* grid = qobject_cast<QGridLayout*>(place.layout)) {
        int row = 0, column = 0, rs = 0, cs = 0;
        grid->getItemPosition(place.index, &row, &column, &rs, &cs);
        QString rowLabel;
        for (int c = column - 1; c >= 0 && rowLabel.isEmpty(); --c) {
            QWidget* cell = gridCell(grid, row, c);
            if (cell && !qobject_cast<QLabel*>(cell)) break; // another control stands between
            rowLabel = take(cell, used);
        }
        // An indicator or an empty check box: its caption may stand after it.
        if (rowLabel.isEmpty() && textless) rowLabel = take(gridCell(grid, row, column + cs), used);
        // The column's heading in the grid's first row (a slider's value
        // field under the slider still belongs to the slider's heading).
        const QString header = row > 0 ? labelText(gridCell(grid, 0, column)) : QString();
        if (!rowLabel.isEmpty() && !header.isEmpty() && rowLabel != header)
            return rowLabel + QStringLiteral(", ") + header;
        return rowLabel.isEmpty() ? header : rowLabel;
    }
    if (auto* box = qobject_cast<QBoxLayout*>(place.layout)) {
        // The nearest label before it; an indicator or an empty check box
        // may have its caption after it instead.
        for (int i = place.index - 1; i >= 0; --i) {
            QLayoutItem* item = box->itemAt(i);
            if (!item->widget()) continue;
            if (const QString t = take(item->widget(), used); !t.isEmpty()) return t;
            break;
        }
        const bool row =
            box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
        if (textless && row)
            for (int i = place.index + 1; i < box->count(); ++i) {
                QLayoutItem* item = box->itemAt(i);
                if (!item->widget()) continue;
                return take(item->widget(), used);
            }
    }
    return {};
}

// The short label after the control in its row: its unit.
QString unitAt(const Place& place) {
    QWidget* next = nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(place.layout)) {
        int row = 0, column = 0, rs = 0, cs = 0;
        grid->getItemPosition(place.index, &row, &column, &rs, &cs);
        next = gridCell(grid, row, column + cs);
    } else if (auto* box = qobject_cast<QBoxLayout*>(place.layout);
               box &&
               (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft)) {
        next = widgetAt(box, place.index + 1);
    }
    const QString t = labelText(next);
    return t.size() <= 16 ? t : QString();
}

QString groupCaption(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (const auto* g = qobject_cast<const QGroupBox*>(p)) {
            const auto* cg = qobject_cast<const CaptionGroup*>(g);
            const QString caption = spoken(cg ? cg->baseCaption() : g->title());
            if (!caption.isEmpty()) return caption;
        }
    return {};
}

// The widget whose place in the layouts counts for w: a scrolling memo's
// view sits in the memo.
const QWidget* placed(const QWidget* w) {
    if (qobject_cast<const QPlainTextEdit*>(w) && qobject_cast<const ScrollMemo*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

bool textless(const QWidget* w) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text().trimmed().isEmpty();
    return true;
}

// ---- our painted controls -----------------------------------------------------

class PaintedAccessible : public QAccessibleWidget {
  public:
    PaintedAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QString text(QAccessible::Text t) const override {
        QWidget* w = widget();
        switch (t) {
        case QAccessible::Name: {
            // "Overcurrent trip: on", "Output relays 4: off".
            if (auto* led = qobject_cast<Led*>(w)) return led->stateText();
            return w->accessibleName();
        }
        case QAccessible::Value:
            return value();
        case QAccessible::Description: {
            // The unit, and the state a colour shows ("Warning level").
            QStringList parts;
            for (const QString& p : {w->accessibleDescription(), w->toolTip()})
                if (!p.isEmpty() && !parts.contains(p)) parts << p;
            return parts.join(QStringLiteral("; "));
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        if (auto* led = qobject_cast<Led*>(widget())) {
            s.checkable = true;
            s.checked = led->isActive();
        }
        return s;
    }

  protected:
    QString value() const {
        QWidget* w = widget();
        if (auto* m = qobject_cast<Memo*>(w)) return m->text();
        if (auto* d = qobject_cast<AnalogDisplay*>(w)) return d->text();
        if (auto* led = qobject_cast<Led*>(w)) return ledStateText(led->isActive());
        if (auto* g = qobject_cast<AngularGauge*>(w))
            return (QString::number(g->position()) + u' ' + g->unit()).trimmed();
        if (auto* bars = qobject_cast<SpectrumBars*>(w)) {
            QStringList parts;
            for (int i = 0; i < bars->barCount(); ++i)
                parts << QString::number(bars->value(i), 'f', 0);
            return parts.join(QStringLiteral(", "));
        }
        return {};
    }
};

class GaugeAccessible : public PaintedAccessible, public QAccessibleValueInterface {
  public:
    explicit GaugeAccessible(QWidget* w) : PaintedAccessible(w, QAccessible::Dial) {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return PaintedAccessible::interface_cast(t);
    }
    QVariant currentValue() const override { return gauge()->position(); }
    void setCurrentValue(const QVariant&) override {} // it shows; nobody sets it
    QVariant maximumValue() const override { return gauge()->positionMax(); }
    QVariant minimumValue() const override { return gauge()->positionMin(); }
    QVariant minimumStepSize() const override { return 0; }

  private:
    AngularGauge* gauge() const { return static_cast<AngularGauge*>(widget()); }
};

QAccessibleInterface* paintedFactory(const QString& className, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return nullptr;
    if (className == QLatin1String("ctl::AngularGauge")) return new GaugeAccessible(w);
    if (className == QLatin1String("ctl::Memo") || className == QLatin1String("ctl::AnalogDisplay"))
        return new PaintedAccessible(w, QAccessible::StaticText);
    // Read as text ("Alarms, Overcurrent: on"): desktop readers skip the
    // indicator role, which the accessibility bus has no name for.
    if (className == QLatin1String("ctl::Led")) return new PaintedAccessible(w, QAccessible::StaticText);
    if (className == QLatin1String("ctl::TimePlot") || className == QLatin1String("ctl::LivePlot") ||
        className == QLatin1String("ctl::SpectrumBars"))
        return new PaintedAccessible(w, QAccessible::Chart);
    return nullptr;
}

// Tables whose first row is their header: the same texts as column headers
// (the header itself stays hidden), so a reader announces them.
void headersFromFirstRow(QTableWidget* t) {
    if (t->rowCount() < 2 || !t->horizontalHeader()->isHidden()) return;
    // One change for the whole header: a header that sizes its columns to
    // their contents would otherwise measure every row once per heading.
    int firstSet = -1, lastSet = -1;
    {
        const QSignalBlocker quiet(t->model());
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem* first = t->item(0, c);
            if (!first || first->text().trimmed().isEmpty() || t->horizontalHeaderItem(c)) continue;
            t->setHorizontalHeaderItem(c, new QTableWidgetItem(first->text().trimmed()));
            if (firstSet < 0) firstSet = c;
            lastSet = c;
        }
    }
    if (firstSet >= 0) emit t->model()->headerDataChanged(Qt::Horizontal, firstSet, lastSet);
}

} // namespace

std::function<void(QWidget*)> announcedForTests;

void installAccessibility() {
    static bool installed = false;
    if (!std::exchange(installed, true)) QAccessible::installFactory(paintedFactory);
}

QString ledStateText(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString nameFromSurroundings(const QWidget* w, QLabel** used);

QString nameFromSurroundings(const QWidget* w) {
    return nameFromSurroundings(w, nullptr);
}

QString nameFromSurroundings(const QWidget* w, QLabel** used) {
    const QWidget* at = placed(w);
    QString label;
    // A label that names it as its buddy comes first.
    if (at->parentWidget())
        for (const QLabel* l : at->parentWidget()->findChildren<QLabel*>())
            if (l->buddy() == w || l->buddy() == at) {
                label = labelText(l);
                break;
            }
    // Else the label beside it, climbing out of small row layouts and row widgets.
    const bool noText = textless(w);
    for (Place p = placeOf(at); label.isEmpty() && p;) {
        label = labelAt(p, noText, used);
        if (!label.isEmpty()) break;
        if (Place up = placeOfLayout(p.layout)) {
            p = up;
            continue;
        }
        // The layout is a widget's own: a plain row widget takes the place.
        QWidget* owner = p.layout->parentWidget();
        if (!owner || qobject_cast<QGroupBox*>(owner) || owner->focusPolicy() != Qt::NoFocus ||
            !owner->parentWidget())
            break;
        p = placeOf(owner);
    }
    if (label.isEmpty() && !w->toolTip().isEmpty()) label = spoken(w->toolTip());
    const QString group = groupCaption(at);
    if (label.isEmpty()) return group;
    if (group.isEmpty() || label.startsWith(group)) return label;
    return group + QStringLiteral(", ") + label;
}

QString unitFromSurroundings(const QWidget* w) {
    const Place p = placeOf(placed(w));
    return p ? unitAt(p) : QString();
}

void nameControls(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (auto* t = qobject_cast<QTableWidget*>(w)) headersFromFirstRow(t);
        const bool control = isPaintedControl(w) || (w->focusPolicy() & Qt::TabFocus) ||
                             qobject_cast<QAbstractItemView*>(w) || qobject_cast<QProgressBar*>(w) ||
                             qobject_cast<QAbstractSlider*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
        if (!control || (qobject_cast<QLabel*>(w) && !isPaintedControl(w))) continue;
        // Parts of a control (a spin box's line edit) are named by the control.
        if (w->parentWidget() && w->parentWidget() != root &&
            (w->parentWidget()->focusPolicy() & Qt::TabFocus) &&
            !qobject_cast<QGroupBox*>(w->parentWidget()) && !qobject_cast<ScrollMemo*>(w->parentWidget()))
            continue;
        if (w->accessibleName().isEmpty()) {
            const auto* b = qobject_cast<QAbstractButton*>(w);
            if (!b || b->text().trimmed().isEmpty()) {
                QLabel* label = nullptr;
                const QString name = nameFromSurroundings(w, &label);
                if (!name.isEmpty()) w->setAccessibleName(name);
                // Readers on some desktops take a list's or an edit's name
                // from its label: the label beside it becomes its buddy.
                if (label && !label->buddy() && !qobject_cast<QLabel*>(w)) label->setBuddy(w);
            }
        }
        if (w->accessibleDescription().isEmpty()) {
            const QString unit = unitFromSurroundings(w);
            if (!unit.isEmpty()) w->setAccessibleDescription(unit);
        }
    }
}

void announceValueChange(QWidget* w) {
    // Cheap for every other control: only the focused one goes further (and
    // without a reader Qt drops the event at once).
    if (!w->hasFocus()) return;
    if (announcedForTests) {
        announcedForTests(w);
        return;
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QAccessibleValueChangeEvent event(w, iface ? iface->text(QAccessible::Value) : QString());
    QAccessible::updateAccessibility(&event);
}

} // namespace ctl
