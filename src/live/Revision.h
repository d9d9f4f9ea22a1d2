// The firmware revision carried by the actual-value and identity records: the
// revision gates of every other block read it from mbSW_Rev.
#pragma once

struct Shell;
namespace rlink {
class Dispatcher;
class RecordReader;
} // namespace rlink

namespace live {

// Takes the two revision characters at `pos` into mbSW_Rev and adjusts what
// depends on them at once.
void applyRevision(Shell& shell, const rlink::RecordReader& record, int pos);

} // namespace live
