// The Audit page's controls: the detail fields, the cubicle, the relay's
// visible status, the buttons, the upgrade group and the status log. Built
// from tables; every control is registered under its name.
#pragma once

struct Shell;

namespace audit {

// Builds the page's controls into tsAudit. The hidden compare button is
// adopted when another part of the window made it first.
void buildAuditPage(Shell& sh);

} // namespace audit
