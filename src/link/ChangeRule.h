// The change rule every configuration editor runs: a value the user changes
// marks its block's group " - User Settings" and the settings unsaved; values
// arriving from the relay or a file do not mark the block.
#pragma once

#include <QString>

class QObject;
struct Shell;

namespace rlink {

// Runs the change rule for the block whose caption group is `group`.
void markChanged(Shell& shell, const QString& group);
// Runs the change rule whenever the editor's value changes (spin edits,
// drop-down lists, check boxes, edits, radio buttons, table cells).
void trackChanges(Shell& shell, QObject* editor, const QString& group);

} // namespace rlink
