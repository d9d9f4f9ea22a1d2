#include "calc/Install.h"
#include "link/Shell.h"

#include "calc/CalcPage.h"
#include "calc/CalcPanels.h"
#include "config/Settings.h"

namespace config {

void installCalculators(Shell& s) {
    new CalcPage(s, s.window);
    auto* panels = new CalcPanels(s, s.window);
    // The Settings page opens the panels on a double click of their editors.
    auto* settings = s.window->findChild<Settings*>(QStringLiteral("Settings"));
    Q_ASSERT(settings);
    settings->seMLCDblClick = [panels] { panels->seMLCDblClick(); };
    settings->seThrmlCurveSelDblClick = [panels] { panels->seThrmlCurveSelDblClick(); };
    settings->seMLC_secDblClick = [panels] { panels->seMLC_secDblClick(); };
    settings->seThrmlCurveSel_secDblClick = [panels] { panels->seThrmlCurveSel_secDblClick(); };
}

} // namespace config
