#include "app/MainWindow.h"
#include "app/Subsystems.h"
#include "config/ExtComms.h"
#include "config/IntComms.h"
#include "config/PROFINET_BitSel.h"
#include "config/PROFINET_WordSel.h"
#include "controls/Widgets.h"

namespace config {

void installComms(TForm1& form) {
    Shell& s = form.shell();
    // The two pickers live as long as the main window and serve all eight grids.
    fieldbus::Pickers pickers;
    pickers.words = new TFrmPROFINET_WordSel(&form);
    pickers.bits = new TFrmPROFINET_BitSel(&form);
    s.controls.add(pickers.words);
    s.controls.add(pickers.bits);
    s.controls.add(pickers.words->cbPROFINET_WordSel);
    s.controls.add(pickers.bits->cbPROFINET_BitSel);

    new IntComms(form, pickers); // the grids get their start contents as they are built
    auto* ext = new ExtComms(form, pickers);
    s.controls.combo(QStringLiteral("cbExtCommsTypeSel"))->setItemIndexQuiet(0);
    ext->cbExtCommsTypeSelChange();
}

} // namespace config
