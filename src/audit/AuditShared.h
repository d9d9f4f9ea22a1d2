// What the audit's page half (Audit.cpp: buttons, names, start-up files)
// and its step machine (AuditSteps.cpp) share inside the audit folder.
#pragma once

#include "audit/Audit.h"

#include <QString>
#include <QTimer>

namespace audit::detail {

inline const QString kUnderscores(40, u'_');
inline const QString kDashes(80, u'-');
inline const QString kCaption = QStringLiteral("Audit compare error");

inline QString s_(const char* text) { return QString::fromLatin1(text); }

// The five groups' block writers, in the order they are written.
const char* const kGroupNames[kGroups] = {"protection", "logic", "starter logic", "external modules",
                                          "internal communication"};

// Stops a running timer while a modal question is up and restores its
// earlier state on every way out, so no second tick starts meanwhile.
struct TimerPause {
    QTimer* timer;
    bool was;
    explicit TimerPause(QTimer* t) : timer(t), was(t && t->isActive()) {
        if (was)
            timer->stop();
    }
    ~TimerPause() {
        if (was)
            timer->start();
    }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;
};

} // namespace audit::detail
