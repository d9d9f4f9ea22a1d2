#include "live/ActualUi.h"

#include "link/Shell.h"
#include "controls/AnalogDisplay.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QVariant>

namespace live::ui {

QColor lime() { return QColor(0, 255, 0); }
QColor yellow() { return QColor(255, 255, 0); }
QColor red() { return QColor(255, 0, 0); }
QColor windowColor() { return QApplication::palette().color(QPalette::Base); }

void setFieldColor(QWidget* field, const QColor& background) {
    // Status records repeat the same colours: a palette set again would be
    // resolved and propagated anew for nothing.
    if (field->autoFillBackground() && fieldColor(field) == background)
        return;
    QPalette pal = field->palette();
    if (background == windowColor()) {
        pal = QApplication::palette(field);
        // The plain colour sets no colour of its own (the field takes its
        // parent's), so the test above cannot see it is already plain.
        if (field->autoFillBackground() && pal.resolveMask() == 0 &&
            !field->testAttribute(Qt::WA_SetPalette) && field->toolTip().isEmpty())
            return;
    } else {
        // Black on lime and yellow, white on red: readable under any desktop theme.
        const QColor ink = background.lightness() > 110 ? QColor(Qt::black) : QColor(Qt::white);
        pal.setColor(QPalette::Base, background);
        pal.setColor(QPalette::Window, background);
        pal.setColor(QPalette::Text, ink);
        pal.setColor(QPalette::WindowText, ink);
    }
    field->setPalette(pal);
    field->setAutoFillBackground(true);
    // Not by colour alone: the tool tip (and a screen reader) says it too.
    QString state;
    if (background == lime())
        state = QStringLiteral("Within limits");
    else if (background == yellow())
        state = QStringLiteral("Warning level");
    else if (background == red())
        state = QStringLiteral("Trip level");
    field->setToolTip(state);
}

QColor fieldColor(const QWidget* field) { return field->palette().color(QPalette::Base); }

QObject* optional(const Shell& sh, const QString& name) {
    return sh.controls.has(name) ? sh.controls.object(name) : nullptr;
}

bool ticked(const Shell& sh, const QString& name) { return ticked(optional(sh, name)); }

bool ticked(QObject* o) {
    if (auto* c = qobject_cast<ctl::TriCheck*>(o))
        return c->isTicked();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->isChecked();
    if (auto* s = qobject_cast<QAbstractSlider*>(o))
        return s->value() != 0;
    return false;
}

int itemIndex(const Shell& sh, const QString& name, int fallback) { return itemIndex(optional(sh, name), fallback); }

int itemIndex(QObject* o, int fallback) {
    if (!o)
        return fallback;
    if (auto* c = qobject_cast<ctl::ComboList*>(o))
        return c->itemIndex();
    if (auto* rg = qobject_cast<ctl::RadioGroup*>(o))
        return rg->itemIndex();
    if (auto* g = qobject_cast<QButtonGroup*>(o))
        return g->checkedId();
    const QVariant prop = o->property("itemIndex");
    if (prop.isValid())
        return prop.toInt();
    // A radio group: the position of its checked button.
    const QList<QRadioButton*> buttons = o->findChildren<QRadioButton*>();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return buttons.isEmpty() ? fallback : -1;
}

int spinValue(const Shell& sh, const QString& name, int fallback) { return spinValue(optional(sh, name), fallback); }

int spinValue(QObject* o, int fallback) {
    if (auto* s = qobject_cast<ctl::SpinEdit*>(o))
        return s->value();
    if (auto* s = qobject_cast<QSpinBox*>(o))
        return s->value();
    return fallback;
}

namespace {

// A live value for an edit nobody can see (its page is not up) waits here and
// is set when the edit is shown: setting an edit's text lays it out anew, which
// is most of what a record costs while the edit sits on a hidden page. Kept in
// a table rather than as a property of the edit: looking a property up by its
// name for every field of every record cost more than the rest of the field.
class PendingTexts : public QObject {
public:
    using QObject::QObject;
    QHash<const QLineEdit*, QString> texts;

    void wait(QLineEdit* e, const QString& text) {
        if (!m_watched.contains(e)) {
            m_watched.insert(e);
            e->installEventFilter(this);
            connect(e, &QObject::destroyed, this, [this, e] {
                m_watched.remove(e);
                texts.remove(e);
            });
        }
        texts.insert(e, text);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* e = qobject_cast<QLineEdit*>(watched)) {
                const auto it = texts.constFind(e);
                if (it != texts.cend()) {
                    const QString pending = *it;
                    texts.erase(it);
                    if (e->text() != pending)
                        e->setText(pending);
                }
            }
        return false;
    }

private:
    QSet<const QLineEdit*> m_watched;
};

PendingTexts& pendingTexts() {
    static QPointer<PendingTexts> table;
    if (!table)
        table = new PendingTexts(qApp);
    return *table;
}

void setEditText(QLineEdit* e, const QString& text) {
    PendingTexts& pending = pendingTexts();
    if (e->isReadOnly() && !e->isVisible()) {
        pending.wait(e, text);
        return;
    }
    pending.texts.remove(e);
    // Live values repeat: an edit given its own text again would lay it out
    // anew (and lose its cursor) for nothing.
    if (e->text() != text)
        e->setText(text);
}

} // namespace

void setText(QObject* control, const QString& text) {
    if (auto* m = qobject_cast<ctl::Memo*>(control))
        m->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        setEditText(e, text);
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        if (l->text() != text)
            l->setText(text);
    }
    else if (control)
        control->setProperty("text", text);
}

QString textOf(const QObject* control) {
    if (auto* m = qobject_cast<const ctl::Memo*>(control))
        return m->text();
    if (auto* e = qobject_cast<const QLineEdit*>(control)) {
        const QHash<const QLineEdit*, QString>& pending = pendingTexts().texts;
        const auto it = pending.constFind(e);
        return it != pending.cend() ? *it : e->text();
    }
    if (auto* l = qobject_cast<const QLabel*>(control))
        return l->text();
    return control ? control->property("text").toString() : QString();
}

void setOptionalText(const Shell& sh, const QString& name, const QString& text) {
    if (QObject* o = optional(sh, name))
        setText(o, text);
}

} // namespace live::ui
