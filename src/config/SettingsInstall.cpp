#include "app/Subsystems.h"

#include "app/MainWindow.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"

#include "config/Settings.h"

namespace config {

void installSettings(TForm1& form) {
    new Settings(form);
    // System timer: the voltage selector follows the firmware (two-way gate:
    // the long list from "Rev 5c" on, the short one for anything else,
    // "Rev 00" included); swapped only when the wanted one is not yet shown.
    Shell& s = form.shell();
    form.revisionAdjusters.push_back([&s] {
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
