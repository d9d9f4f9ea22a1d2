// Each subsystem adds its pages' contents, decoders and handlers to the shared
// context here, after the shell is built.
#pragma once

struct Shell;
namespace rlink {
class ComPort;
}

void installSubsystems(Shell& sh);
// Offers the simulated relay in the port list.
void registerSimulatedRelay(rlink::ComPort& port);
