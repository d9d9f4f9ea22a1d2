/*
 * Keeps a hash from object name to control and answers lookups from it, with helpers that read or
 * write a control's text and enabled state by trying casts in turn. By-name calls go through
 * object(), which may run the deferred page builder before it gives up; the typed getters then add
 * a cast check. In these calls an unknown name or an unsuitable kind ends in MissingControl. The
 * hash stores plain pointers and takes no ownership, so a registered control must outlive its use
 * here.
 */
#include "controls/Controls.h"

#include "controls/SpinEdit.h"
#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace ctl {

void Controls::addObject(QObject* obj) {
    const QString name = obj->objectName();
    if (name.isEmpty())
        throw MissingControl("control registered without a name");
    // Checked before the insert because QHash::insert would silently replace the earlier entry and
    // leave the first control unreachable.
    if (m_byName.contains(name))
        throw MissingControl(("control " + name + " registered twice").toStdString());
    // The key is the name at this moment; a later setObjectName() does not move the entry.
    m_byName.insert(name, obj);
}

QObject* Controls::object(const QString& name) const {
    QObject* o = m_byName.value(name);
    // buildRest() gives up its callback before running it, so lookups made while the pages are
    // being built cannot start a second build. The hash is read again because the builder may have
    // registered the name.
    if (!o && buildRest()) o = m_byName.value(name);
    if (!o)
        throw MissingControl(("no control named " + name).toStdString());
    return o;
}

// These getters are defined here because the qobject_cast in get() needs complete types, which the
// header only forward-declares.
SpinEdit* Controls::spin(const QString& name) const { return get<SpinEdit>(name); }
ComboList* Controls::combo(const QString& name) const { return get<ComboList>(name); }
TriCheck* Controls::check(const QString& name) const { return get<TriCheck>(name); }
CaptionGroup* Controls::group(const QString& name) const { return get<CaptionGroup>(name); }
Memo* Controls::memo(const QString& name) const { return get<Memo>(name); }
Led* Controls::led(const QString& name) const { return get<Led>(name); }
QLineEdit* Controls::edit(const QString& name) const { return get<QLineEdit>(name); }
QLabel* Controls::label(const QString& name) const { return get<QLabel>(name); }
QAbstractButton* Controls::button(const QString& name) const { return get<QAbstractButton>(name); }
QAction* Controls::action(const QString& name) const { return get<QAction>(name); }
QTableWidget* Controls::grid(const QString& name) const { return get<QTableWidget>(name); }
QWidget* Controls::widget(const QString& name) const { return get<QWidget>(name); }

// Only the first menu found among the objects that show `after` gets the action; without a menu
// nothing happens.
void insertActionAfter(QAction* after, QAction* action) {
    for (QObject* o : after->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            const QList<QAction*> items = menu->actions();
            const qsizetype at = items.indexOf(after);
            // Insertion is always before an item, so the one following `after` is the anchor. When
            // `after` is last, the null anchor appends instead.
            menu->insertAction(at + 1 < items.size() ? items[at + 1] : nullptr, action);
            return;
        }
}

QString shownText(const QObject* o) {
    if (auto* m = qobject_cast<const Memo*>(o))
        return m->text();
    if (auto* e = qobject_cast<const QLineEdit*>(o))
        return e->text();
    if (auto* l = qobject_cast<const QLabel*>(o))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(o))
        return b->text();
    return {};
}

void setShownText(QObject* o, const QString& text) {
    if (shownText(o) == text)
        return;
    if (auto* m = qobject_cast<Memo*>(o))
        m->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(o))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o)) {
        // Set before the text, so that a string such as "<b>1</b>" shows its tags literally
        // instead of being detected as rich text.
        l->setTextFormat(Qt::PlainText);
        l->setText(text);
    }
}

QString Controls::text(const QString& name) const {
    QObject* o = object(name);
    // The first cast that fits wins; SpinEdit leads so that its raw text is returned.
    if (auto* s = qobject_cast<SpinEdit*>(o))
        return s->rawText();
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->text();
    if (auto* m = qobject_cast<Memo*>(o))
        return m->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* b = qobject_cast<ComboList*>(o))
        return b->currentText();
    throw MissingControl(("control " + name + " has no text").toStdString());
}

void Controls::setText(const QString& name, const QString& text) const {
    QObject* o = object(name);
    if (auto* s = qobject_cast<SpinEdit*>(o))
        s->setRawText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(o))
        e->setText(text);
    else if (auto* m = qobject_cast<Memo*>(o))
        m->setText(text);
    else
        throw MissingControl(("control " + name + " takes no text").toStdString());
}

void Controls::setEnabled(const QString& name, bool on) const {
    QObject* o = object(name);
    // A QAction is no QWidget, so each needs its own cast.
    if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(on);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(on);
    else
        throw MissingControl(("control " + name + " cannot be enabled").toStdString());
}

bool Controls::isEnabled(const QString& name) const {
    QObject* o = object(name);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isEnabled();
    // A widget also reports false while a parent is disabled, so this can differ from the last
    // value given to setEnabled().
    if (auto* w = qobject_cast<QWidget*>(o))
        return w->isEnabled();
    throw MissingControl(("control " + name + " has no enabled state").toStdString());
}

} // namespace ctl
