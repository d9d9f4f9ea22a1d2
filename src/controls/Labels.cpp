#include "controls/Labels.h"

#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace ctl {

namespace {

// The label a layout puts in front of w (form row label, or the grid cell to its left).
QString layoutLabel(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return {};
    for (QFormLayout* form : parent->findChildren<QFormLayout*>()) {
        if (QWidget* l = form->labelForField(const_cast<QWidget*>(w)))
            if (auto* label = qobject_cast<QLabel*>(l))
                return label->text();
    }
    for (QGridLayout* grid : parent->findChildren<QGridLayout*>()) {
        const int index = grid->indexOf(w);
        if (index < 0)
            continue;
        int row = 0, col = 0, rowSpan = 0, colSpan = 0;
        grid->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
        for (int c = col - 1; c >= 0; --c)
            if (QLayoutItem* item = grid->itemAtPosition(row, c))
                if (auto* label = qobject_cast<QLabel*>(item->widget()); label && !label->text().trimmed().isEmpty())
                    return label->text();
    }
    return {};
}

} // namespace

QString cleanLabel(QString text) {
    text.remove(u'&');
    text = text.trimmed();
    while (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

QString labelOf(const QWidget* control) {
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text();
    if (text.trimmed().isEmpty())
        text = layoutLabel(control);
    if (text.trimmed().isEmpty()) {
        for (const QLabel* l : control->window()->findChildren<QLabel*>())
            if (l->buddy() == control) {
                text = l->text();
                break;
            }
    }
    // An editor sharing its row with another (hours and minutes) is labelled
    // through its container.
    if (text.trimmed().isEmpty() && control->parentWidget() && !qobject_cast<QGroupBox*>(control->parentWidget()))
        text = layoutLabel(control->parentWidget());
    text = cleanLabel(text);
    if (text.isEmpty())
        text = control->objectName();
    // The group it sits in names what the label is about ("Timer A", "Counter B").
    for (const QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        auto* group = qobject_cast<const QGroupBox*>(p);
        if (!group || qobject_cast<const ctl::CaptionGroup*>(group))
            continue;
        const QString title = cleanLabel(group->title());
        if (!title.isEmpty() && title != text)
            return title + QStringLiteral(": ") + text;
        break;
    }
    return text;
}

} // namespace ctl
