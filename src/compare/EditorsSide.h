// The editors as one side of a comparison: what they would write to a
// settings file, what they hold kept and put back around a read of the relay
// (whose records land in the editors), and a compared value applied to an
// editor through its own setter, so the page's change handlers and rules run.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

struct Shell;

namespace compare {

struct Entry;

// The settings text the editors would write.
QStringList editorsText(Shell& sh);

// What the pages hold, as far as a settings file carries it, with the
// captions of their groups and the unsaved mark.
struct EditorsSnapshot {
    QStringList lines;
    QHash<QString, QString> captions; // group name -> caption
    bool settingsSaved = true;
};
EditorsSnapshot takeSnapshot(Shell& sh);
// Puts the snapshot back into the editors (through the settings file reader),
// then the captions and the unsaved mark as they were.
void restoreSnapshot(Shell& sh, const EditorsSnapshot& snapshot);

// Sets the editor(s) of a compared value. Empty when the editor took it,
// else why not ("the list has no item ...", "out of range ...").
QString applyToEditors(Shell& sh, const Entry& entry);

} // namespace compare
