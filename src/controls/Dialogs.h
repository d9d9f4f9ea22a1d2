// Every message box, modal dialog and file dialog goes through this seam. The
// real one shows Qt dialogs; tests install a scripted one.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QDialog;
class QFileDialog;
class QWidget;
class QPrinter;

namespace ctl {

enum class MsgKind { Warning, Error, Information, Confirmation };

enum Button : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Yes = 4,
    No = 8,
    Abort = 16,
    Retry = 32,
    Ignore = 64,
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a message and returns the button chosen. Texts keep their "\r"
    // line breaks; the real dialogs turn them into new lines for display.
    // caption: empty means the kind's usual caption.
    virtual int message(MsgKind kind, const QString& text, int buttons, const QString& caption = {}) = 0;
    // Runs a modal dialog and returns its result code (QDialog::Accepted...).
    virtual int exec(QDialog* dialog) = 0;
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString existingDirectory(const QString& caption, const QString& dir) = 0;
    // The print dialog (page range offered minPage..maxPage, print to file
    // preselected) and the printer setup dialog, both on a printer the caller
    // keeps. Return QDialog::Accepted or Rejected; a seam without printers
    // rejects.
    virtual int printDialog(QPrinter* printer, int minPage, int maxPage);
    virtual int pageSetupDialog(QPrinter* printer);

    // Convenience forms used all over the program.
    void error(const QString& text) { message(MsgKind::Error, text, Ok); }
    void info(const QString& text) { message(MsgKind::Information, text, Ok); }
    void warning(const QString& text) { message(MsgKind::Warning, text, Ok); }
    bool confirm(const QString& text) { return message(MsgKind::Confirmation, text, Yes | No) == Yes; }
};

// The width a window needs to show its whole title in the title bar: the
// caption in the title font plus room for the window's icon and buttons.
// A window manager cuts a longer caption down ("User … sword").
int titleBarWidth(const QWidget* window);
// Makes a dialog at least that wide, through its layout when it has one (a
// layout may fix the dialog's size to its own). Call once the layout is set.
void keepTitleWhole(QWidget* window);

// "set" for "Settings (*.set)"; empty for a filter without one extension.
QString suffixOfFilter(const QString& filter);
// The save dialog every save command shows: the first filter's extension
// (then the chosen filter's) is added to a name typed without one, before
// the dialog's own question whether to replace an existing file.
std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent, const QString& caption, const QString& dir,
                                            const QString& filter);

// The dialogs a person sees. A notice (a message whose only button is OK) is
// shown from the event loop once the caller has returned, so a box raised
// while a record or a timer is handled never holds the link or the timers
// up. Anything that waits for an answer first shows the notices still
// queued, so the user sees every box in the order it was raised.
class QtDialogs : public Dialogs {
public:
    int message(MsgKind kind, const QString& text, int buttons, const QString& caption = {}) override;
    int exec(QDialog* dialog) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    int printDialog(QPrinter* printer, int minPage, int maxPage) override;
    int pageSetupDialog(QPrinter* printer) override;

    // Shows the queued notices now, one after another.
    void showPendingNotices();
    int pendingNotices() const { return int(m_pending.size()); }

private:
    struct Notice {
        MsgKind kind;
        QString text;
        QString caption;
    };
    int show(MsgKind kind, const QString& text, int buttons, const QString& caption);

    QList<Notice> m_pending;
    bool m_flushQueued = false;
    bool m_showing = false;
    QObject m_context; // queued calls die with this object
};

} // namespace ctl
