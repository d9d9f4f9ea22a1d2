#include "config/Install.h"
#include "link/Shell.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"

#include "config/Settings.h"

namespace config {

void installSettings(Shell& s) {
    new Settings(s);
    // System timer: the voltage selector follows the firmware (two-way gate:
    // the long list from "Rev 5c" on, the short one for anything else,
    // "Rev 00" included); swapped only when the wanted one is not yet shown.
    s.revisionAdjusters.push_back([&s] {
        auto* shortList = s.controls.combo(QStringLiteral("cbVSelector"));
        auto* longList = s.controls.combo(QStringLiteral("cbVSelector01"));
        const bool useLong = rlink::gateStrict(s.revision(), QStringLiteral("Rev 5c"));
        ctl::ComboList* wanted = useLong ? longList : shortList;
        ctl::ComboList* other = useLong ? shortList : longList;
        if (wanted->isHidden()) {
            wanted->show();
            other->hide();
        }
    });
}

} // namespace config
