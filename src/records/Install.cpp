/*
 * Creates the record pages, then routes E and F records and the closing of the port to them
 * through plain pointers, which must stay valid while those callbacks can run.
 */
#include "records/Install.h"

#include "link/Dispatcher.h"
#include "link/Shell.h"
#include "records/Records.h"

namespace records {

void install(Shell& sh) {
    auto* r = new Records(sh);
    EventHistory* events = r->events;
    FaultHistory* faults = r->faults;
    sh.dispatcher->setDecoder("E", [events](const rlink::RecordReader& rec) { events->decodeE(rec); });
    sh.dispatcher->setDecoder("F", [faults](const rlink::RecordReader& rec) { faults->decodeF(rec); });
    sh.portClosedHooks.push_back([events] { events->portClosed(); });
}

} // namespace records
