#include "live/Resets.h"

#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "live/ClockStatsSupport.h"

#include <QAbstractButton>

namespace live {

namespace {

constexpr const char* kTripReset = "*?+#";
constexpr const char* kThermalReset = "*?-#";

} // namespace

Resets::Resets(Shell& sh) : QObject(sh.window), s(sh) {
    setObjectName(QStringLiteral("Resets"));
    // The buttons stay on the pages that placed them; only the captions are ours.
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        void (Resets::*handler)();
    } buttons[] = {
        {"bRelayResetAct", "Trip Reset", nullptr, &Resets::bRelayResetActClick},
        {"bTC_ResetAct", "Zero", "Reset Thermal Capacity used to 0%", &Resets::bTC_ResetActClick},
        {"bResetRelay", "Reset Relay Trip State ", nullptr, &Resets::bResetRelayClick},
        {"bThermalCapReset", "Reset Thermal Capacity", nullptr, &Resets::bThermalCapResetClick},
    };
    for (const auto& b : buttons) {
        QAbstractButton* button = s.controls.button(QString::fromLatin1(b.name));
        button->setText(QString::fromLatin1(b.caption));
        if (b.hint)
            button->setToolTip(QString::fromLatin1(b.hint));
        connect(button, &QAbstractButton::clicked, this, b.handler);
    }
}

void Resets::sendReset(const char* frame) {
    if (!s.requireConnection())
        return;
    if (!s.send(frame))
        s.dialogs->error(kSendError);
}

// Zeroing the thermal memory lets a hot motor be restarted at once, so it
// takes the user password wherever it is offered; a refused or cancelled
// prompt sends nothing.
void Resets::sendThermalReset() {
    if (!s.requireConnection())
        return;
    if (askUserPassword(s) != ctl::Ok)
        return;
    if (!s.send(kThermalReset))
        s.dialogs->error(kSendError);
}

void Resets::bRelayResetActClick() { sendReset(kTripReset); }
void Resets::bTC_ResetActClick() { sendThermalReset(); }
void Resets::bResetRelayClick() { sendReset(kTripReset); }
void Resets::bThermalCapResetClick() { sendThermalReset(); }

} // namespace live
