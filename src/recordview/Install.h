// File > Open Records...: an event or fault file this program wrote, in its
// view. The Event History page gets "Show" beside its completion text (the
// file just downloaded) and the Fault History page "Show faults" (the grid as
// read, with its breaker clearing times).
#pragma once

#include <QString>

struct Shell;

namespace recordview {
class RecordWindow;

void install(Shell& sh);
// Opens a record file in a new window; nullptr (with the reason shown) when
// it is not one.
RecordWindow* openRecordFile(Shell& sh, const QString& path);
} // namespace recordview
