/*
 * Keeps a set of radio buttons whose ids in the button group equal their item indexes, so the
 * checked id is directly the value, with -1 for none. User clicks arrive through the group's
 * signal, while changes from code go through choose() and are announced or kept quiet by the
 * caller.
 */
#include "controls/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ctl {

RadioGroup::RadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    new QVBoxLayout(this);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int) { emit clicked(); });
}

// Deleting a button also takes it out of the layout. The new buttons start unchecked, so the index
// is -1 afterwards, and no clicked() is emitted for that.
void RadioGroup::setItems(const QStringList& items) {
    const QList<QAbstractButton*> old = m_group->buttons();
    for (QAbstractButton* b : old) {
        m_group->removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        layout()->addWidget(b);
    }
}

QStringList RadioGroup::items() const {
    QStringList out;
    for (int i = 0; i < m_group->buttons().size(); ++i)
        out << m_group->button(i)->text();
    return out;
}

int RadioGroup::itemIndex() const { return m_group->checkedId(); }

QRadioButton* RadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(m_group->button(index)); }

void RadioGroup::choose(int index) {
    if (QAbstractButton* b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item chosen: an exclusive group will not uncheck its last button.
    if (QAbstractButton* cur = m_group->checkedButton()) {
        m_group->setExclusive(false);
        cur->setChecked(false);
        m_group->setExclusive(true);
    }
}

// Checking a button from code does not raise idClicked, so the signal is emitted here after
// comparing indexes. With three items and 1 chosen, setting 1 again is silent, while setting 7
// clears the choice and emits.
void RadioGroup::setItemIndex(int index) {
    const int before = itemIndex();
    choose(index);
    if (itemIndex() != before)
        emit clicked();
}

void RadioGroup::setItemIndexQuiet(int index) {
    const QSignalBlocker block(this);
    const QSignalBlocker blockGroup(m_group);
    choose(index);
}

} // namespace ctl
