// The reader's handlers, taken from the pages that own them.
#include "comms/ExtComms.h"
#include "config/ExtModules.h"
#include "comms/IntComms.h"
#include "config/LogicBlock.h"
#include "config/Settings.h"
#include "settings/SettingsFile.h"

#include <QPointer>

namespace settingsfile {

// Builds the bundle by looking up each page among the window's descendants and adding that page's
// callbacks under the names the reader asks for. A page that is not found adds no entries, so its
// keys are absent from the map. Only the addresses of `controls` and `st` are kept, so both must
// outlive the result. The clock and date separator keep their defaults.
Editors editorsOf(QObject* window, const ctl::Controls& controls, rlink::LinkState& st) {
    Editors e;
    e.controls = &controls;
    e.st = &st;
    Handlers& h = e.handlers;
    if (auto* p = window->findChild<config::Settings*>()) {
        // The guarded pointer turns null when the page is destroyed, so a handler called after
        // that does nothing instead of using a dangling pointer.
        QPointer<config::Settings> s(p);
        h.insert(QStringLiteral("cbEL_Selector"), [s] { if (s) s->cbEL_SelectorChange(); });
        h.insert(QStringLiteral("cbStarterType"), [s] { if (s) s->cbStarterTypeChange(); });
        h.insert(QStringLiteral("cbExpModConnect"), [s] { if (s) s->cbExpModConnectClick(); });
    }
    if (auto* p = window->findChild<config::ExtModules*>()) {
        QPointer<config::ExtModules> m(p);
        // `k` is captured by value, so "cbRTD3_type" still passes 3 when it runs after the loop
        // has ended.
        for (int k = 1; k <= 4; ++k)
            h.insert(QStringLiteral("cbRTD%1_type").arg(k), [m, k] { if (m) m->cbRTD_typeChange(k); });
    }
    if (auto* p = window->findChild<config::IntComms*>()) {
        QPointer<config::IntComms> i(p);
        h.insert(QStringLiteral("commsProtocolList"), [i] { if (i) i->adjustProtocolList(); });
        h.insert(QStringLiteral("cbCommsProtocol"), [i] { if (i) i->cbCommsProtocolChange(); });
    }
    if (auto* p = window->findChild<config::ExtComms*>()) {
        QPointer<config::ExtComms> x(p);
        h.insert(QStringLiteral("clearExtCommsBytes"), [x] { if (x) x->extCommsBytes.fill(0); });
        h.insert(QStringLiteral("cbExtCommsTypeSel"), [x] { if (x) x->cbExtCommsTypeSelChange(); });
    }
    if (auto* p = window->findChild<config::LogicBlock*>()) {
        QPointer<config::LogicBlock> l(p);
        h.insert(QStringLiteral("truthTableView"), [l] { if (l) l->refreshTruthTables(); });
    }
    return e;
}

} // namespace settingsfile
