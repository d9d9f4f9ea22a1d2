#include "comms/Install.h"
#include "link/Shell.h"
#include "comms/ExtComms.h"
#include "comms/IntComms.h"
#include "comms/PROFINET_BitSel.h"
#include "comms/PROFINET_WordSel.h"
#include "controls/Widgets.h"

namespace config {

void installComms(Shell& s) {
    // The two pickers live as long as the main window and serve all eight grids.
    fieldbus::Pickers pickers;
    pickers.words = new TFrmPROFINET_WordSel(s.window);
    pickers.bits = new TFrmPROFINET_BitSel(s.window);
    s.controls.add(pickers.words);
    s.controls.add(pickers.bits);
    s.controls.add(pickers.words->cbPROFINET_WordSel);
    s.controls.add(pickers.bits->cbPROFINET_BitSel);

    new IntComms(s, pickers); // the grids get their start contents as they are built
    auto* ext = new ExtComms(s, pickers);
    s.controls.combo(QStringLiteral("cbExtCommsTypeSel"))->setItemIndexQuiet(0);
    ext->cbExtCommsTypeSelChange();
}

} // namespace config
