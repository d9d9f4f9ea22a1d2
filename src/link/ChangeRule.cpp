/*
 * Hooks an editor's own change signal to a rule that retitles a caption group and clears the saved
 * flag, with the shell's state flags read afresh at every change.
 */
#include "link/ChangeRule.h"

#include "controls/Progress.h"
#include "link/Shell.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

namespace rlink {

void markChanged(Shell& shell, const QString& group) {
    if (shell.st.LoadingSettingsFile || shell.st.DecodingStatus)
        return;
    // With progress showing or a block being decoded, the caption keeps its ending, yet the
    // settings still become unsaved below.
    if (!shell.progress->isShowing() && !shell.st.DecodingBlock) {
        ctl::CaptionGroup* g = shell.controls.group(group);
        g->setEnding(ctl::CaptionGroup::UserSettings);
    }
    shell.st.SettingsSaved = false;
}

// The editor is also the context of its connection, which therefore ends with it; the shell is
// captured by reference and must outlive the editor. An editor of no listed type throws.
void trackChanges(Shell& shell, QObject* editor, const QString& group) {
    auto rule = [&shell, group] { markChanged(shell, group); };
    if (auto* se = qobject_cast<ctl::SpinEdit*>(editor))
        QObject::connect(se, &ctl::SpinEdit::changed, se, rule);
    else if (auto* cb = qobject_cast<QComboBox*>(editor))
        QObject::connect(cb, &QComboBox::currentIndexChanged, cb, rule);
    else if (auto* b = qobject_cast<QAbstractButton*>(editor))
        QObject::connect(b, &QAbstractButton::toggled, b, rule);
    else if (auto* e = qobject_cast<QLineEdit*>(editor))
        QObject::connect(e, &QLineEdit::textChanged, e, rule);
    else if (auto* t = qobject_cast<QTableWidget*>(editor))
        QObject::connect(t, &QTableWidget::cellChanged, t, rule);
    else
        throw ctl::MissingControl(("no change signal for " + editor->objectName()).toStdString());
}

} // namespace rlink
