// Test double of the dialog seam: answers from a script and records what was
// shown. Lives in the library so tests and benchmarks can share it.
#pragma once

#include "controls/Dialogs.h"

#include <QList>
#include <QQueue>
#include <functional>

namespace ctl {

class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        MsgKind kind;
        QString text;
        int buttons;
        QString caption;
    };
    QList<Shown> shown;           // every message, in order
    QQueue<int> answers;          // next message answers; empty: first offered of Yes/Ok
    QQueue<std::function<int(QDialog*)>> dialogAnswers; // for exec(); empty: Rejected
    QStringList dialogsRun;       // objectName of each dialog run
    QQueue<QString> fileAnswers;  // for the file and folder dialogs; empty: ""
    QList<QStringList> fileAsked; // caption, folder or proposed name, filter of each file dialog
    // For the print and printer setup dialogs (their names go to dialogsRun
    // as "PrintDialog" and "PrinterSetupDialog"); empty: Rejected.
    QQueue<std::function<int(QPrinter*)>> printerAnswers;
    QList<QPair<int, int>> printPagesOffered; // minPage, maxPage of each print dialog

    int message(MsgKind kind, const QString& text, int buttons, const QString& caption = {}) override;
    int exec(QDialog* dialog) override;
    QString openFileName(const QString& c, const QString& d, const QString& f) override {
        fileAsked.append({c, d, f});
        return nextFile();
    }
    QString saveFileName(const QString& c, const QString& d, const QString& f) override {
        fileAsked.append({c, d, f});
        return nextFile();
    }
    QString existingDirectory(const QString&, const QString&) override { return nextFile(); }
    int printDialog(QPrinter* printer, int minPage, int maxPage) override;
    int pageSetupDialog(QPrinter* printer) override;

    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }

private:
    QString nextFile() { return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue(); }
};

} // namespace ctl
