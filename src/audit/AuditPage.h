// The Audit page's controls: the detail fields, the cubicle, the relay's
// visible status, the buttons, the upgrade group and the status log. Built
// from tables; every control is registered under its name.
#pragma once

struct Shell;

namespace audit {

// Builds the page's controls into tsAudit. The hidden compare button is
// adopted when another part of the window made it first.
void buildAuditPage(Shell& sh);

// Puts the relay status fields the technician fills in for each cubicle (LED
// states, trip LED, comments) back to their start values, so the next
// cubicle does not start with the last one's answers.
void resetCubicleStatus(Shell& sh);

} // namespace audit
