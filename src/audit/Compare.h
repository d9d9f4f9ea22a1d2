// The setting-by-setting comparison of a cubicle's template with the
// settings text written from the editors. Both texts are settings-file
// lines; every compared setting is a fixed piece of text. Each difference is
// put to the user: Yes sets the editor from the template, No copies the
// relay's characters into the template, Cancel leaves both.
#pragma once

#include "audit/AuditTypes.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
struct Shell;

namespace ctl {
class Controls;
class Dialogs;
} // namespace ctl

namespace audit {

struct CompareContext {
    const ctl::Controls* controls = nullptr;
    ctl::Dialogs* dialogs = nullptr;
    // cbCommsProtocolChange, run after Yes on the protocol type.
    std::function<void()> commsProtocolChange;
    // cbRTD_typeChange(sensor 1..4), run after Yes on a sensor type: the
    // levels' ranges and units follow the type before they are loaded.
    std::function<void(int sensor)> rtdTypeChange;
    // A line for the audit's status log (a value an editor could not take...).
    std::function<void(const QString&)> log;
    // The firmware revision field ("Rev 5c"); some Yes rules depend on it.
    QString revision;
    // The change rule of an editor that took a template value (its block's
    // caption and the unsaved mark); changeRuleOf() gives the window's.
    // Editors are set with their signals blocked, so no other handler runs.
    std::function<void(QObject* editor)> changeRule;
};

struct CompareResult {
    // Groups whose editors took template values: the relay must be written.
    std::array<bool, kGroups> relayChanged{};
    // templateText was changed and must be saved back.
    bool templateChanged = false;
};

// Runs the whole comparison in its fixed order; templateText takes the No
// answers in place. outcomes gets the groups' answers (not cleared here).
CompareResult compareSettings(const CompareContext& context, QStringList& templateText,
                              const QStringList& currentText, Outcomes& outcomes);

// The change rule of the window's editors: the block's caption group around
// the editor gets " - User Settings" and the settings count as unsaved.
std::function<void(QObject*)> changeRuleOf(Shell& shell);

// The dialog caption of every comparison question.
inline const QString kCompareCaption = QStringLiteral("Audit compare error");

} // namespace audit
