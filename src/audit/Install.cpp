/*
 * Builds the audit page, creates the one Audit object behind it and ties the shell's buttons, tab
 * control and timers to that object. Plain buttons go straight to Audit handlers, while the three
 * upgrade buttons go through the Upgrade object that Audit hands out and then wake Audit. The page
 * is built and the start files are read before anything is connected.
 */
#include "audit/Install.h"

#include "audit/Audit.h"
#include "audit/AuditPage.h"
#include "audit/Upgrade.h"
#include "config/ExtModules.h"
#include "link/Shell.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QTimer>

namespace audit {

// Meant to run once per Shell: a second call would create another Audit and append another timer
// step.
void install(Shell& sh) {
    buildAuditPage(sh);
    auto* a = new Audit(sh);
    a->readStartFiles();

    const struct {
        const char* button;
        void (Audit::*handler)();
    } clicks[] = {
        {"BT_Audit_Start", &Audit::BT_Audit_StartClick},
        {"BT_Audit_LogOffline", &Audit::BT_Audit_LogOfflineClick},
        {"BT_Audit_Cancel", &Audit::BT_Audit_CancelClick},
        {"BT_Audit_ChecksComplete", &Audit::BT_Audit_ChecksCompleteClick},
        {"butCreateTempFile", &Audit::butCreateTempFileClick},
        {"butAuditDirSetup", &Audit::butAuditDirSetupClick},
        {"ShowCompareFrm", &Audit::ShowCompareFrmClick},
    };
    // Buttons are found by name at run time, so the compiler does not catch a misspelt entry in
    // the table.
    for (const auto& c : clicks)
        QObject::connect(sh.controls.button(QString::fromLatin1(c.button)), &QAbstractButton::clicked, a, c.handler);
    // The lambdas below copy this pointer, so the Upgrade object must stay the same one for as
    // long as clicks can arrive.
    Upgrade* up = a->upgrade();
    QObject::connect(sh.controls.button(QStringLiteral("BT_Audit_UploadSettings")), &QAbstractButton::clicked, a,
                     [a, up] {
                         up->BT_Audit_UploadSettingsClick();
                         a->wake();
                     });
    QObject::connect(sh.controls.button(QStringLiteral("BT_Audit_Bootloader")), &QAbstractButton::clicked, a,
                     [a, up] {
                         up->BT_Audit_BootloaderClick();
                         a->wake();
                     });
    QObject::connect(sh.controls.button(QStringLiteral("BT_Audit_VerifySettings")), &QAbstractButton::clicked, a,
                     [a, up] {
                         up->BT_Audit_VerifySettingsClick();
                         a->wake();
                     });

    // The RTD types on screen are the template's during an audit, except
    // while the relay's own settings are read.
    if (auto* mods = sh.window->findChild<config::ExtModules*>())
        mods->auditRunning = [a] { return a->auditRunning && !a->readingAsFound(); };

    // Unlike the connections, which Qt drops with their context object, this stored callback keeps
    // a raw pointer, so the Audit must outlive the list.
    sh.systemTimerSteps.push_back([a] { a->templateStatusStep(); });
    // Without a tab control the status is still refreshed by the system timer step above.
    if (sh.PageControl1)
        QObject::connect(sh.PageControl1, &QTabWidget::currentChanged, a, [a] { a->templateStatusStep(); });
    QObject::connect(sh.TmrAudit, &QTimer::timeout, a, &Audit::TmrAuditTimer);
    QObject::connect(sh.TmrAuditEvents, &QTimer::timeout, a, &Audit::TmrAuditEventsTimer);
    // The idle buttons from the start; the timer runs once there is work.
    a->TmrAuditTimer();
}

} // namespace audit
