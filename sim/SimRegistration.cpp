// The simulated relay as one more entry of the port list; the application
// calls this when it builds its port.
#include "app/Subsystems.h"
#include "link/ComPort.h"
#include "sim/SimPort.h"

void registerSimulatedRelay(rlink::ComPort& port) {
    port.addNamedPort(rlink::kSimPortName, [](const QString&) -> std::unique_ptr<rlink::Port> {
        // Paced like a real relay on the line, so what a technician practises
        // on behaves as on site.
        sim::SimOptions options;
        options.paced = true;
        return std::make_unique<sim::SimPort>(options);
    });
}
