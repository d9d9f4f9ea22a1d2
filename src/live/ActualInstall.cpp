#include "app/MainWindow.h"
#include "app/Subsystems.h"
#include "config/Settings.h"
#include "live/ActualValues.h"

namespace live {

ActualValues::ActualValues(TForm1& owner) : QObject(&owner), form(owner), sh(owner.shell()) {
    setObjectName(QStringLiteral("ActualValues"));
    buildActualPage(sh.page(QStringLiteral("tsActual")));
    buildCopies();
}

ActualValues* actualValues(TForm1& form) { return form.findChild<ActualValues*>(QStringLiteral("ActualValues")); }

double ActualValues::ctRatio() {
    // The settings block keeps the ratio of the last S record it applied.
    if (!settings)
        settings = form.findChild<config::Settings*>(QString(), Qt::FindDirectChildrenOnly);
    return settings ? settings->CtRatio : CtRatio;
}

void setCtRatio(TForm1& form, double ratio) {
    if (auto* s = form.findChild<config::Settings*>(QString(), Qt::FindDirectChildrenOnly))
        s->CtRatio = ratio;
    if (ActualValues* a = actualValues(form))
        a->CtRatio = ratio;
}

void installActual(TForm1& form) {
    auto* a = new ActualValues(form);
    // These replace the revision-only decoders the main window starts with;
    // the revision rules are part of them.
    rlink::Dispatcher& d = form.dispatcher();
    d.setDecoder("A", [a](const rlink::RecordReader& r) { a->decodeActual(r); });
    d.setDecoder("a", [a](const rlink::RecordReader& r) { a->decodeStatus(r); });
    d.setDecoder("I", [a](const rlink::RecordReader& r) { a->decodeIdentity(r); });
    form.scheduler().pageIdleWork.insert(QStringLiteral("tsActual"), [a] { a->tsActualIdle(); });
}

} // namespace live
