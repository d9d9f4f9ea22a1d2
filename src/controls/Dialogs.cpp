/*
 * Shows message boxes and the file, print and page setup dialogs, and widens windows to fit their
 * titles. message() splits its traffic: a notice goes into m_pending and is answered at once,
 * while a question runs a modal box and returns the choice. Methods that open a dialog call
 * showPendingNotices() first to empty that queue in order. A modal box runs its own event loop, so
 * this code can be entered again while a box is up; m_showing and m_flushQueued carry the state
 * for that.
 */
#include "controls/Dialogs.h"

#include "controls/Accessible.h"
#include "controls/Keyboard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QRegularExpression>

namespace ctl {

namespace {
QString kindCaption(MsgKind kind) {
    switch (kind) {
    case MsgKind::Warning: return QStringLiteral("Warning");
    case MsgKind::Error: return QStringLiteral("Error");
    case MsgKind::Information: return QStringLiteral("Information");
    case MsgKind::Confirmation: return QStringLiteral("Confirm");
    }
    // Reached only by a value outside the enumerators; the box title is then empty.
    return {};
}

struct ButtonMap {
    int ours;
    QMessageBox::StandardButton theirs;
};
// Our flags are small bits of their own and differ in value from Qt's, so show() goes through this
// table in both directions.
constexpr ButtonMap kButtons[] = {
    {Ok, QMessageBox::Ok},       {Cancel, QMessageBox::Cancel}, {Yes, QMessageBox::Yes},
    {No, QMessageBox::No},       {Abort, QMessageBox::Abort},   {Retry, QMessageBox::Retry},
    {Ignore, QMessageBox::Ignore},
};
} // namespace

int titleBarWidth(const QWidget* window) {
    // Title bars mostly set the caption in a bold face of the desktop font.
    QFont font = QApplication::font(window);
    // Bold text usually runs wider, so measuring with it errs towards a window that is too wide. A
    // caption 200 wide in a font 16 high gives 200 + 5 * 16 = 280.
    font.setBold(true);
    const QFontMetrics fm(font);
    // The icon and up to three buttons, each about a line and a half wide.
    return fm.horizontalAdvance(window->windowTitle()) + 5 * fm.height();
}

void keepTitleWhole(QWidget* window) {
    const int width = titleBarWidth(window);
    if (auto* box = qobject_cast<QBoxLayout*>(window->layout());
        box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
        const QMargins m = box->contentsMargins();
        // A strut sets a least size across the box's direction, here the width. The layout adds
        // its margins on top, so they come off first: 280 with margins of 9 on both sides leaves
        // 262.
        box->addStrut(width - m.left() - m.right());
    } else if (auto* grid = qobject_cast<QGridLayout*>(window->layout())) {
        const QMargins m = grid->contentsMargins();
        // A grid has no strut, so a spacer of no height goes into a new row below the last one and
        // spans all columns. qMax keeps the span valid for an empty grid.
        grid->addItem(
            new QSpacerItem(width - m.left() - m.right(), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, qMax(1, grid->columnCount()));
    } else {
        // Also taken by a horizontal box layout. The minimum is only ever raised, so a larger one
        // set earlier stays.
        window->setMinimumWidth(qMax(window->minimumWidth(), width));
    }
}

int QtDialogs::message(MsgKind kind, const QString& text, int buttons, const QString& caption) {
    // The caller gets Ok before the user has seen the box, so the result of a notice says nothing
    // about its being read.
    if (buttons == Ok || buttons == None) {
        m_pending.append({kind, text, caption});
        // One queued call serves all notices added before it runs; three notices in a row post a
        // single flush.
        if (!m_flushQueued) {
            m_flushQueued = true;
            // m_context is the receiver, so destroying this object drops the queued call and the
            // captured `this` is not used afterwards.
            QMetaObject::invokeMethod(&m_context, [this] {
                m_flushQueued = false;
                showPendingNotices();
            }, Qt::QueuedConnection);
        }
        return Ok;
    }
    showPendingNotices();
    return show(kind, text, buttons, caption);
}

void QtDialogs::showPendingNotices() {
    // A notice raised while another is up waits behind it.
    if (m_showing)
        return;
    // show() runs a nested event loop in which more notices may be appended. Calls made from there
    // return at the check above, and this loop picks the new entries up because it tests the list
    // again after each box.
    m_showing = true;
    while (!m_pending.isEmpty()) {
        // Taken out by value before the box opens, since the list may grow while it is shown.
        const Notice n = m_pending.takeFirst();
        show(n.kind, n.text, Ok, n.caption);
    }
    m_showing = false;
}

int QtDialogs::show(MsgKind kind, const QString& text, int buttons, const QString& caption) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption.isEmpty() ? kindCaption(kind) : caption);
    QString shown = text;
    // The pair is replaced first; the other way round "\r\n" would become two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    box.setText(shown);
    switch (kind) {
    case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons std;
    for (const auto& b : kButtons)
        if (buttons & b.ours)
            std |= b.theirs;
    // No known flag was set, so OK is offered to leave the box with a button.
    if (!std)
        std = QMessageBox::Ok;
    box.setStandardButtons(std);
    const int result = box.exec();
    for (const auto& b : kButtons)
        if (result == b.theirs)
            return b.ours;
    // No table entry matched the result. The most cautious button on offer is reported: Cancel,
    // then No, then Ok; for Yes | No that is No.
    return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
}

int QtDialogs::exec(QDialog* dialog) {
    showPendingNotices();
    // Made by a page when needed: usable from the keyboard like the window.
    prepareKeyboard(dialog);
    assignMnemonics(dialog);
    nameControls(dialog);
    return dialog->exec();
}

QString QtDialogs::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    showPendingNotices();
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString suffixOfFilter(const QString& filter) {
    // The first "*.ext" wins: "Images (*.png *.jpg)" gives "png". "*.*" and "*" do not match, as a
    // star is not in the character class, and give an empty suffix.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget* parent, const QString& caption, const QString& dir,
                                            const QString& filter) {
    auto dialog = std::make_unique<QFileDialog>(parent, caption, dir, filter);
    dialog->setObjectName(QStringLiteral("SaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The extension is added before the dialog asks whether to replace a
    // file: "pump4" is checked as "pump4.set", not saved over it unasked.
    const QStringList filters = filter.split(QStringLiteral(";;"));
    dialog->setDefaultSuffix(suffixOfFilter(filters.value(0)));
    QFileDialog* d = dialog.get();
    // The lambda holds the plain pointer because the unique_ptr is moved out to the caller. With
    // the dialog as context too, the connection ends with it. Choosing "All files (*)" clears the
    // suffix.
    QObject::connect(d, &QFileDialog::filterSelected, d,
                     [d](const QString& chosen) { d->setDefaultSuffix(suffixOfFilter(chosen)); });
    return dialog;
}

QString QtDialogs::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    showPendingNotices();
    const auto dialog = makeSaveDialog(QApplication::activeWindow(), caption, dir, filter);
    // A cancelled dialog gives an empty string, which callers must take as no file chosen.
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}

QString QtDialogs::existingDirectory(const QString& caption, const QString& dir) {
    showPendingNotices();
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}

// The defaults report a cancel, so an implementation without printers need not override them.
int Dialogs::printDialog(QPrinter*, int, int) { return QDialog::Rejected; }

int Dialogs::pageSetupDialog(QPrinter*) { return QDialog::Rejected; }

int QtDialogs::printDialog(QPrinter* printer, int minPage, int maxPage) {
    showPendingNotices();
    QPrintDialog dialog(printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(minPage, maxPage);
    // The range starts out as the full span allowed by the limits set just before.
    dialog.setFromTo(minPage, maxPage);
    return dialog.exec();
}

int QtDialogs::pageSetupDialog(QPrinter* printer) {
    showPendingNotices();
    QPageSetupDialog dialog(printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    return dialog.exec();
}

} // namespace ctl
