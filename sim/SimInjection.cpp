// The relay's answers to simulated injection beyond the thermal model: what
// a test sequence on the Test page waits for and watches.
#include "sim/SimModel.h"

#include "link/Protocol.h"

#include <algorithm>

namespace sim {

void MotorModel::checkInstantTrip() {
    if (!m_simulation || m_tripped)
        return;
    const auto i = currents();
    if (std::max({i[0], i[1], i[2]}) > kInstantTripPercent)
        trip(1); // over-current, the same trip flag as the thermal one
}

void MotorModel::publishSimulatedStarter() {
    if (!m_simulation)
        return;
    const auto i = currents();
    const bool inService = std::max({i[0], i[1], i[2]}) >= 10;
    const int others = number("a.starterOut") & ~1;
    setNumber("a.starterOut", others | (inService && !m_tripped ? 1 : 0), 3);
}

} // namespace sim
