#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "live/Install.h"
#include "config/Settings.h"
#include "live/ActualValues.h"

namespace live {

ActualValues::ActualValues(Shell& shell) : QObject(shell.window), sh(shell) {
    setObjectName(QStringLiteral("ActualValues"));
    buildActualPage(sh.page(QStringLiteral("tsActual")));
    buildCopies();
}

ActualValues* actualValues(QObject& window) { return window.findChild<ActualValues*>(QStringLiteral("ActualValues")); }

double ActualValues::ctRatio() {
    // The settings block keeps the ratio of the last S record it applied.
    if (!settings)
        settings = sh.window->findChild<config::Settings*>(QString(), Qt::FindDirectChildrenOnly);
    return settings ? settings->CtRatio : CtRatio;
}

void setCtRatio(QObject& window, double ratio) {
    if (auto* s = window.findChild<config::Settings*>(QString(), Qt::FindDirectChildrenOnly))
        s->CtRatio = ratio;
    if (ActualValues* a = actualValues(window))
        a->CtRatio = ratio;
}

void installActual(Shell& sh) {
    auto* a = new ActualValues(sh);
    // These replace the revision-only decoders the main window starts with;
    // the revision rules are part of them.
    rlink::Dispatcher& d = *sh.dispatcher;
    d.setDecoder("A", [a](const rlink::RecordReader& r) { a->decodeActual(r); });
    d.setDecoder("a", [a](const rlink::RecordReader& r) { a->decodeStatus(r); });
    d.setDecoder("I", [a](const rlink::RecordReader& r) { a->decodeIdentity(r); });
    sh.scheduler->pageIdleWork.insert(QStringLiteral("tsActual"), [a] { a->tsActualIdle(); });
}

} // namespace live
