/*
 * Hooks the rows of the rule table onto the live controls: line edits get their upper-casing here,
 * spin editors call runExitRule when left.
 */
#include "config/Install.h"
#include "link/Shell.h"
#include "config/EditorRules.h"
#include "controls/SpinEdit.h"

#include <QLineEdit>

namespace config {

void installEditorRules(Shell& shell) {
    for (const EditorRule& row : editorRules()) {
        const QString name = QString::fromLatin1(row.editor);
        // A page still under construction simply has no editors yet.
        if (!shell.controls.has(name))
            continue;
        QObject* o = shell.controls.object(name);
        if (row.rule == ExitRule::UpperCase) {
            if (auto* e = qobject_cast<QLineEdit*>(o)) {
                QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
                    const QString upper = e->text().toUpper();
                    // Writing only on a real change spares the cursor and needless change signals.
                    if (upper != e->text())
                        e->setText(upper);
                });
                continue;
            }
        } else if (auto* se = qobject_cast<ctl::SpinEdit*>(o)) {
            // The row is copied into the hook; the shell is held by reference and must outlive the
            // editor.
            se->setExitRule([&shell, row](ctl::SpinEdit& editor) { runExitRule(shell, editor, row); });
            continue;
        }
        qWarning("editor rule for %s: the control is of another kind", row.editor);
    }
}

} // namespace config
