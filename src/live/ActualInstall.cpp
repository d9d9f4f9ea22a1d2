#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "live/ActualValues.h"
#include "live/Clock.h"
#include "live/Install.h"
#include "live/Statistics.h"

namespace live {

ActualValues::ActualValues(Shell& shell) : QObject(shell.window), sh(shell) {
    setObjectName(QStringLiteral("ActualValues"));
    buildActualPage(sh.page(QStringLiteral("tsActual")));
    buildCopies();
}

ActualValues* actualValues(QObject& window) { return window.findChild<ActualValues*>(QStringLiteral("ActualValues")); }

double ActualValues::ctRatio() const { return sh.st.CtRatio; }
void ActualValues::setCtRatio(double ratio) { sh.st.CtRatio = ratio; }

void setCtRatio(QObject& window, double ratio) {
    if (ActualValues* a = actualValues(window))
        a->setCtRatio(ratio);
}

void installActual(Shell& sh) {
    auto* a = new ActualValues(sh);
    // The clock's and the user detail's fields on the page, in their places
    // below its own, whether or not their pages are built yet.
    buildActualDateTime(sh);
    buildActualDrive(sh);
    // These replace the revision-only decoders the main window starts with;
    // the revision rules are part of them.
    rlink::Dispatcher& d = *sh.dispatcher;
    d.setDecoder("A", [a](const rlink::RecordReader& r) { a->decodeActual(r); });
    d.setDecoder("a", [a](const rlink::RecordReader& r) { a->decodeStatus(r); });
    d.setDecoder("I", [a](const rlink::RecordReader& r) { a->decodeIdentity(r); });
    sh.scheduler->pageIdleWork.insert(QStringLiteral("tsActual"), [a] { a->tsActualIdle(); });
}

} // namespace live
