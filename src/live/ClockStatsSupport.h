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

using ctl::setShownText;
using ctl::shownText;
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
    led->setFixedSize(led->roundSizeFor(QStringLiteral("Off Line"))); // the longer of its texts
    return led;
}
inline void showOnLine(ctl::Led* led, bool online) {
    led->setActiveColor(online ? QColor(0, 255, 0) : QColor(255, 255, 0));
    led->setCenterText(online ? QStringLiteral("On Line") : QStringLiteral("Off Line"));
    led->setActive(true);
}

} // namespace live
