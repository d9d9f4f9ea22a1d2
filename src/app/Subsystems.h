// Each subsystem adds its pages' contents, decoders and handlers to the shared
// context here, after the shell is built.
#pragma once

struct Shell;
namespace rlink {
class ComPort;
}

// In two parts: what the page shown at start needs (the passwords and the
// Actual page), and every other page, which a window may build later.
void installFirstPage(Shell& sh);
void installOtherPages(Shell& sh);
// Offers the simulated relay in the port list.
void registerSimulatedRelay(rlink::ComPort& port);
