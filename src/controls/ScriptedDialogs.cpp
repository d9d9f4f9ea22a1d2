/*
 * Stands in for real dialogs by recording each request and then taking the next scripted answer
 * from a queue, or a fixed default when the queue is empty. Nothing is shown and no call waits for
 * a user.
 */
#include "controls/ScriptedDialogs.h"

#include <QDialog>

namespace ctl {

int ScriptedDialogs::message(MsgKind kind, const QString& text, int buttons, const QString& caption) {
    shown.append({kind, text, buttons, caption});
    if (!answers.isEmpty())
        return answers.dequeue();
    if (buttons & Yes)
        return Yes;
    return Ok;
}

int ScriptedDialogs::exec(QDialog* dialog) {
    dialogsRun.append(dialog->objectName());
    if (dialogAnswers.isEmpty())
        return QDialog::Rejected;
    // The answer is a function that gets the dialog itself, so a script can fill in its fields
    // before returning the result code.
    return dialogAnswers.dequeue()(dialog);
}

int ScriptedDialogs::printDialog(QPrinter* printer, int minPage, int maxPage) {
    dialogsRun.append(QStringLiteral("PrintDialog"));
    printPagesOffered.append({minPage, maxPage});
    return printerAnswers.isEmpty() ? int(QDialog::Rejected) : printerAnswers.dequeue()(printer);
}

// Takes from the same queue as printDialog(), so scripted answers must follow the order in which
// both are called.
int ScriptedDialogs::pageSetupDialog(QPrinter* printer) {
    dialogsRun.append(QStringLiteral("PrinterSetupDialog"));
    return printerAnswers.isEmpty() ? int(QDialog::Rejected) : printerAnswers.dequeue()(printer);
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const auto& s : shown)
        out.append(s.text);
    return out;
}

} // namespace ctl
