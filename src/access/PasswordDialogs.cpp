/*
 * Builds two password prompts and a password editor that collect entries and leave every judgement
 * to functions set by their owner. In a prompt, OK or Enter takes the text out of the edit, passes
 * it to check and closes the dialog with ctl::Ok, ctl::Abort or, for the access code, ctl::Cancel.
 * The owner calls clearResult before showing a prompt and reads passwordResult after it closes.
 * The editor stays open after a save and shows the outcome in a label; FormShow must run before it
 * is shown, to choose between setting a first password and changing the stored one.
 */
#include "access/PasswordDialogs.h"

#include "access/PasswordStore.h"
#include "controls/Dialogs.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace passwords {

namespace {

// Only the two password hints differ; everything else goes to the proxied style, so the edits keep
// the look of the platform.
class HashMaskStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        // The hint is an int, so '#' travels as its character code, 35.
        if (hint == SH_LineEdit_PasswordCharacter) return '#';
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0; // never show the last typed character
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// Buttons that Enter must not press on its own: the dialogs decide what Enter does.
QPushButton* plainButton(const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise. Enter could then click one
    // besides emitting returnPressed, and that second confirmation would see an edit already
    // emptied.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLineEdit* passwordEdit(const QString& name, int maxLength) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    // A maxLength of 0 keeps QLineEdit's own limit, as the factory prompt does.
    if (maxLength > 0) e->setMaxLength(maxLength);
    maskWithHash(e);
    return e;
}

// The two password prompts: fixed size, title bar without a close box.
void promptWindow(QDialog* d, const QString& name, const QString& caption) {
    d->setObjectName(name);
    d->setWindowTitle(caption);
    // CustomizeWindowHint drops the default title bar buttons, leaving just the hints named here.
    // Esc still works and ends in reject().
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::MSWindowsFixedSizeDialogHint);
    d->setModal(true);
}

QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

void maskWithHash(QLineEdit* edit) {
    auto* style = new HashMaskStyle;
    // setStyle does not take ownership, so the edit is made the parent and the style is deleted
    // with it.
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

void centreOnScreen(QDialog* dialog) {
    // A dialog not yet shown has no laid-out size, so it is fitted to its contents before its
    // width and height are used.
    dialog->adjustSize();
    // Follows the parent's screen, so with several monitors the prompt opens where the main window
    // is.
    QScreen* screen =
        dialog->parentWidget() ? dialog->parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    // For an available area of 1920 x 1040 at (0, 0) the centre is (959, 519), so a 300 x 120
    // dialog goes to (809, 459).
    dialog->move(avail.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

// --- User password --------------------------------------------------------

TfUserPassword::TfUserPassword(QWidget* parent) : QDialog(parent), m_result(ctl::Cancel) {
    promptWindow(this, QStringLiteral("fUserPassword"), QStringLiteral("User Password"));
    auto* label = new QLabel(QStringLiteral("Please enter password :"));
    label->setObjectName(QStringLiteral("Label1"));
    meUserPassword = passwordEdit(QStringLiteral("meUserPassword"), kMaxUserEntry);
    label->setBuddy(meUserPassword);
    bOK = plainButton(QStringLiteral("bOK"), QStringLiteral("OK"));
    bCancel = plainButton(QStringLiteral("bCancel"), QStringLiteral("Cancel"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label);
    lay->addWidget(meUserPassword);
    lay->addLayout(buttonRow(bOK, bCancel));
    lay->setSizeConstraint(QLayout::SetFixedSize);
    ctl::keepTitleWhole(this);

    connect(bOK, &QPushButton::clicked, this, &TfUserPassword::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &TfUserPassword::bCancelClick);
    // Enter has a slot of its own, since the owner is told which way the entry was confirmed.
    connect(meUserPassword, &QLineEdit::returnPressed, this, &TfUserPassword::meUserPasswordEnter);
}

// Puts the reused dialog back to its starting state, so no earlier entry or answer carries over,
// and returns the focus to the edit after a button had it.
void TfUserPassword::clearResult() {
    m_result = ctl::Cancel;
    meUserPassword->clear();
    meUserPassword->setFocus();
}

void TfUserPassword::bOKClick() {
    confirm(Via::OkButton);
}

void TfUserPassword::meUserPasswordEnter() {
    confirm(Via::Enter);
}

void TfUserPassword::bCancelClick() {
    reject();
}

// Esc and the Cancel button both end here, so either way the typed text is wiped and the result is
// ctl::Cancel.
void TfUserPassword::reject() {
    meUserPassword->clear();
    m_result = ctl::Cancel;
    QDialog::reject();
}

void TfUserPassword::confirm(Via via) {
    const QString entry = meUserPassword->text();
    // Emptied before the check runs, because the check may open a message box while this dialog is
    // still up.
    meUserPassword->clear();
    const Verdict v = check ? check(entry, via) : Verdict::Refused;
    switch (v) {
    case Verdict::Accepted:
        m_result = ctl::Ok;
        done(QDialog::Accepted);
        break;
    case Verdict::AccessCode:
        // Reported as a cancel, so the caller neither unlocks anything nor complains about a wrong
        // password.
        m_result = ctl::Cancel;
        done(QDialog::Rejected);
        break;
    case Verdict::Refused:
        m_result = ctl::Abort;
        // done() rather than reject(), which would overwrite ctl::Abort with ctl::Cancel. A wrong
        // entry closes the prompt; trying again means opening it anew.
        done(QDialog::Rejected);
        break;
    }
}

// --- Factory password -----------------------------------------------------

TfPassword::TfPassword(QWidget* parent) : QDialog(parent), m_result(ctl::Cancel) {
    promptWindow(this, QStringLiteral("fPassword"), QStringLiteral("Factory Password"));
    auto* label = new QLabel(QStringLiteral("Please enter password :"));
    label->setObjectName(QStringLiteral("Label1"));
    ePSW = passwordEdit(QStringLiteral("ePSW"), 0);
    label->setBuddy(ePSW);
    bOk = plainButton(QStringLiteral("bOk"), QStringLiteral("OK"));
    bCancel = plainButton(QStringLiteral("bCancel"), QStringLiteral("Cancel"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label);
    lay->addWidget(ePSW);
    lay->addLayout(buttonRow(bOk, bCancel));
    lay->setSizeConstraint(QLayout::SetFixedSize);
    ctl::keepTitleWhole(this);

    // OK and Enter share one slot here, as this check does not ask how the entry was confirmed.
    connect(bOk, &QPushButton::clicked, this, &TfPassword::bOkClick);
    connect(bCancel, &QPushButton::clicked, this, &TfPassword::bCancelClick);
    // Enter confirms, as in the user password dialog.
    connect(ePSW, &QLineEdit::returnPressed, this, &TfPassword::bOkClick);
}

void TfPassword::clearResult() {
    m_result = ctl::Cancel;
    ePSW->clear();
    ePSW->setFocus();
}

void TfPassword::bOkClick() {
    const QString entry = ePSW->text();
    ePSW->clear();
    // An empty entry or an unset check is refused without asking the owner, and gives ctl::Abort
    // just as a wrong password does.
    const bool ok = !entry.isEmpty() && check && check(entry);
    m_result = ok ? ctl::Ok : ctl::Abort;
    done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void TfPassword::bCancelClick() {
    reject();
}

void TfPassword::reject() {
    ePSW->clear();
    m_result = ctl::Cancel;
    QDialog::reject();
}

// --- Password editor ------------------------------------------------------

TfPasswordEdit::TfPasswordEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fPasswordEdit"));
    setWindowTitle(QStringLiteral("User password editor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto label = [](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text));
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", "Password :");
    Label2 = label("Label2", "New password :");
    Label4 = label("Label4", "Confirm password :");
    Label3 = label("Label3", "Password is changed.");
    Label3->hide();
    // All three at most 20 characters: a new password must fit the user
    // password dialog it will be typed into.
    ebClientPassword_1 = passwordEdit(QStringLiteral("ebClientPassword_1"), kMaxUserEntry);
    ebClientPassword_2 = passwordEdit(QStringLiteral("ebClientPassword_2"), kMaxUserEntry);
    ebClientPassword_3 = passwordEdit(QStringLiteral("ebClientPassword_3"), kMaxUserEntry);
    Label1->setBuddy(ebClientPassword_1);
    Label2->setBuddy(ebClientPassword_2);
    Label4->setBuddy(ebClientPassword_3);
    bSavePassword = new QPushButton(QStringLiteral("Save / change password"));
    bSavePassword->setObjectName(QStringLiteral("bSavePassword"));
    bSavePassword->setDefault(true); // Enter in an edit saves
    btClose = plainButton(QStringLiteral("btClose"), QStringLiteral("Close"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ebClientPassword_1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(ebClientPassword_2, 1, 1);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(ebClientPassword_3, 2, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(Label3);
    lay->addLayout(buttonRow(bSavePassword, btClose));
    // Also lets the editor grow and shrink as FormShow and status() show or hide rows.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    ctl::keepTitleWhole(this);

    connect(bSavePassword, &QPushButton::clicked, this, &TfPasswordEdit::bSavePasswordClick);
    connect(btClose, &QPushButton::clicked, this, &TfPasswordEdit::btCloseClick);
}

// Clears what an earlier showing left behind and picks the mode. With a password file all three
// edits appear: current, new and confirm.
void TfPasswordEdit::FormShow() {
    ebClientPassword_1->clear();
    ebClientPassword_2->clear();
    ebClientPassword_3->clear();
    Label3->hide();
    // With no password file only "Password :" is offered: it sets the first one.
    const bool exists = fileExists && fileExists();
    Label2->setVisible(exists);
    ebClientPassword_2->setVisible(exists);
    Label4->setVisible(exists);
    ebClientPassword_3->setVisible(exists);
    ebClientPassword_1->setFocus();
}

void TfPasswordEdit::status(const QString& text) {
    Label3->setText(text);
    Label3->show();
}

// Works in two modes. With no file the first edit holds the new password and is stored directly;
// with a file it holds the current password, and the second edit is stored once the third matches
// it and the current one is confirmed.
void TfPasswordEdit::bSavePasswordClick() {
    Label3->hide();
    // Asks again at each save instead of trusting which rows are visible, since the file may have
    // appeared or gone since FormShow.
    if (!(fileExists && fileExists())) {
        if (!storePassword || !storePassword(ebClientPassword_1->text()).isEmpty())
            return; // the owner reported why
        status(QStringLiteral("Password is changed."));
        ebClientPassword_1->clear();
        // The file exists now: a further change needs the new and confirm
        // entries, or a second save would store their empty text.
        const bool exists = fileExists && fileExists();
        Label2->setVisible(exists);
        ebClientPassword_2->setVisible(exists);
        Label4->setVisible(exists);
        ebClientPassword_3->setVisible(exists);
        return;
    }
    // Compared before the current password is checked, so a typing slip gets its own message. The
    // entries stay for correction.
    if (ebClientPassword_2->text() != ebClientPassword_3->text()) {
        status(QStringLiteral("New password does not match !"));
        return;
    }
    // An unreadable file also ends here, after the owner has shown its own message.
    if (!isUserPassword || !isUserPassword(ebClientPassword_1->text())) {
        status(QStringLiteral("Access denied !"));
        return;
    }
    // On failure the entries stay and no status appears, as the owner has already told the reason;
    // the user can save again.
    if (!storePassword || !storePassword(ebClientPassword_2->text()).isEmpty()) return;
    status(QStringLiteral("Password is changed."));
    // Passwords are not left in the edits once stored.
    ebClientPassword_1->clear();
    ebClientPassword_2->clear();
    ebClientPassword_3->clear();
}

void TfPasswordEdit::btCloseClick() {
    accept();
}

} // namespace passwords
