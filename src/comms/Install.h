// The communication blocks: the communication network, the internal and
// external comms modules and the fieldbus bit and word pickers they share.
#pragma once

struct Shell;

namespace config {
void installComms(Shell& sh); // communication network, internal and external comms
} // namespace config
