// Small helpers shared by the clock, statistics, reset and recorder pages.
#pragma once

#include "link/Shell.h"
#include "controls/Dialogs.h"
#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace live {

inline const QString kSendError = QStringLiteral("An error has occurred while sending data.");
inline const QString kAccessDenied = QStringLiteral("Access denied !");

// The user password prompt; until the password subsystem is installed there is
// no prompt and the command goes ahead.
inline int askUserPassword(Shell& s) { return s.askUserPassword ? s.askUserPassword() : ctl::Ok; }

// Text of a display field, whatever kind of control shows it.
inline QString shownText(QObject* o) {
    if (auto* m = qobject_cast<ctl::Memo*>(o))
        return m->text();
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    return {};
}
inline void setShownText(QObject* o, const QString& text) {
    if (auto* m = qobject_cast<ctl::Memo*>(o))
        m->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(o)) {
        if (e->text() != text) // the same text again would only lay it out anew
            e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setTextFormat(Qt::PlainText); // text from the relay, never markup
        if (l->text() != text)
            l->setText(text);
    }
}
inline void setShownText(const Shell& s, const QString& name, const QString& text) {
    if (s.controls.has(name))
        setShownText(s.controls.object(name), text);
}

// A one-line read-only display field.
inline ctl::Memo* oneLineMemo(const QString& name, int width) {
    auto* m = new ctl::Memo;
    m->setObjectName(name);
    m->setFixedSize(width, m->sizeHint().height());
    return m;
}

// The on line / off line status lamp of the clock and statistics pages.
inline ctl::Led* statusLamp(const QString& name) {
    auto* led = new ctl::Led;
    led->setObjectName(name);
    led->setFixedSize(60, 60); // room for "Off Line" inside the lamp
    return led;
}
inline void showOnLine(ctl::Led* led, bool online) {
    led->setActiveColor(online ? QColor(0, 255, 0) : QColor(255, 255, 0));
    led->setCenterText(online ? QStringLiteral("On Line") : QStringLiteral("Off Line"));
    led->setActive(true);
}

} // namespace live
