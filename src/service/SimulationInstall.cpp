/*
 * Creates the two pages and ties the simulation page to the live values and the port, so that
 * losing either one halts a playing sequence.
 */
#include "link/Shell.h"
#include "live/ActualValues.h"
#include "service/Install.h"
#include "service/SimulationPage.h"
#include "service/SpectrumPage.h"

namespace service {

void installSimulation(Shell& sh) {
    auto* page = new SimulationPage(sh);
    QWidget* window = sh.window;
    page->actualValues = [window]() -> const live::ActualValues* { return live::actualValues(*window); };
    // Takes effect only if the live values exist already.
    if (live::ActualValues* av = live::actualValues(*window))
        av->simulationEnded = [page] { page->haltSequence(); };
    sh.portClosedHooks.push_back([page] { page->portClosed(); });
}

void installSpectrum(Shell& sh) { new SpectrumPage(sh); }

} // namespace service
