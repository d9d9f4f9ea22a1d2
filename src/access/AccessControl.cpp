/*
 * Ties three password dialogs to their checks and lets the answers drive the main window's locks.
 * The constructor creates the dialogs, gives them lambdas that consult the access values and the
 * password file, and hands both prompts to the shell as callbacks. A prompt clears the dialog's
 * last result, runs it modally and returns ctl::Ok, ctl::Abort or ctl::Cancel. The calibration
 * lock starts set, opens through the factory prompt, and closes again when its button is clicked
 * or its page is left; the previous page is remembered for that.
 */
#include "access/AccessControl.h"

#include "access/PasswordDialogs.h"
#include "access/PasswordStore.h"
#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

namespace passwords {

namespace {

const QString kAccessDenied = QStringLiteral("Access denied !");
const QString kUnlockCaption = QStringLiteral("Unlock calibration facility");
const QString kLockCaption = QStringLiteral("Lock calibration facility !");

// Where the calibration lock places the factory password dialog, from the
// main window's top-left corner.
constexpr QPoint kFactoryDialogOffset(180, 280);

// Yellow, the unlocked colour, gets black text whatever the desktop theme; other colours take the
// theme's button text.
void setPanelColour(QFrame* panel, const QColor& colour) {
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, colour == QColor(Qt::yellow)
                                         ? QColor(Qt::black)
                                         : QApplication::palette().color(QPalette::ButtonText));
    panel->setPalette(p);
}

} // namespace

AccessControl::AccessControl(Shell& sh) : QObject(sh.window), m_shell(sh) {
    setObjectName(QStringLiteral("AccessControl"));
    cryptoReady();

    // The main window owns the dialogs, and the same three are shown again each time, so every
    // prompt has to clear the previous result first.
    fPassword = new TfPassword(sh.window);
    fPasswordEdit = new TfPasswordEdit(sh.window);
    fUserPassword = new TfUserPassword(sh.window);

    // Captured by value, because the lambdas run long after this constructor has returned.
    const QString dataDir = sh.dataDir;
    fUserPassword->check = [this, dataDir](const QString& entry, TfUserPassword::Via via) {
        // The access code first: it closes the dialog with Cancel even if it
        // also happens to be a password.
        if (accessMatches(dataDir, AccessValue::Calibration, entry)) {
            showCalibrationPage();
            // Only the OK button also reveals the compare button; Enter shows just the calibration
            // page.
            if (via == TfUserPassword::Via::OkButton)
                m_shell.controls.widget(QStringLiteral("ShowCompareFrm"))->setVisible(true);
            return TfUserPassword::Verdict::AccessCode;
        }
        if (accessMatches(dataDir, AccessValue::Service, entry)) return TfUserPassword::Verdict::Accepted;
        // The file is read only when neither access value matched, so an unreadable file does not
        // block those two.
        const PasswordFile file(dataDir);
        if (reportUnreadable(file)) return TfUserPassword::Verdict::Refused;
        QString upgradeError;
        if (!file.checkUser(entry, &upgradeError)) return TfUserPassword::Verdict::Refused;
        // The entry was right but rewriting the file failed: it still counts as accepted, and the
        // flag keeps the message from returning at every prompt.
        if (!upgradeError.isEmpty() && !m_upgradeReported) {
            m_upgradeReported = true;
            m_shell.dialogs->error(QStringLiteral("The password file \"%1\" could not be updated: %2.\r"
                                                  "The password is still stored in plain text.")
                                       .arg(QDir::toNativeSeparators(file.path()), upgradeError));
        }
        return TfUserPassword::Verdict::Accepted;
    };
    fPassword->check = [dataDir](const QString& entry) {
        return accessMatches(dataDir, AccessValue::Factory, entry);
    };
    // Looks at the disk on each call, so the editor notices a file that its own save has just
    // created.
    fPasswordEdit->fileExists = [dataDir] { return PasswordFile(dataDir).exists(); };
    // Only the stored user password opens the editor; the service password
    // and the access code do not.
    fPasswordEdit->isUserPassword = [this, dataDir](const QString& entry) {
        const PasswordFile file(dataDir);
        const StoredPassword stored = file.read();
        if (stored.unreadable()) {
            m_shell.dialogs->error(file.unreadableMessage(stored));
            return false;
        }
        return matchesStored(stored.line, entry);
    };
    fPasswordEdit->storePassword = [this](const QString& password) { return storePassword(password); };

    // Neither callback takes a position, so a factory prompt asked for through the shell is
    // centred.
    m_shell.askUserPassword = [this] { return UserPasswordPlacing(); };
    m_shell.askFactoryPassword = [this] { return FactoryPasswordPlacing(); };

    const ctl::Controls& c = m_shell.controls;
    connect(c.action(QStringLiteral("UserpasswordSetup")), &QAction::triggered, this,
            &AccessControl::UserpasswordSetupClick);
    connect(c.action(QStringLiteral("UnlockFrontend1")), &QAction::triggered, this,
            &AccessControl::UnlockFrontend1Click);
    connect(c.action(QStringLiteral("SiteMode1")), &QAction::triggered, this, &AccessControl::SiteMode1Click);

    // Has to precede the page-change connection below: leaving the calibration page relabels and
    // recolours the widgets made here.
    buildCalibrationLock();

    // The audit page's hidden compare button, unless the audit page made it.
    if (!c.has(QStringLiteral("ShowCompareFrm"))) {
        auto* b = new QPushButton(QStringLiteral("ShowCompareFrm"));
        b->setObjectName(QStringLiteral("ShowCompareFrm"));
        m_shell.page(QStringLiteral("tsAudit"))->layout()->addWidget(b);
        b->setVisible(false);
        // Registered by name because the user password check looks the button up there.
        m_shell.controls.add(b);
    }

    // Recorded before connecting, so the first page change already knows which page is being left.
    m_lastPage = m_shell.PageControl1->currentWidget();
    connect(m_shell.PageControl1, &QTabWidget::currentChanged, this, &AccessControl::pageChanged);
}

void AccessControl::buildCalibrationLock() {
    panelLockCalb = new QFrame;
    panelLockCalb->setObjectName(QStringLiteral("panelLockCalb"));
    panelLockCalb->setFrameShape(QFrame::StyledPanel);
    // Without this the panel would not paint the background colour that shows the lock state.
    panelLockCalb->setAutoFillBackground(true);
    auto* lay = new QHBoxLayout(panelLockCalb);
    bCalbLock = new QPushButton(kUnlockCaption);
    bCalbLock->setObjectName(QStringLiteral("bCalbLock"));
    lay->addWidget(bCalbLock);
    lay->addStretch();
    setPanelColour(panelLockCalb, QApplication::palette().color(QPalette::Button));
    m_shell.page(QStringLiteral("tsCalibration"))->layout()->addWidget(panelLockCalb);
    m_shell.controls.add(panelLockCalb);
    m_shell.controls.add(bCalbLock);
    connect(bCalbLock, &QPushButton::clicked, this, &AccessControl::bCalbLockClick);
}

int AccessControl::UserPasswordPlacing() {
    fUserPassword->clearResult();
    centreOnScreen(fUserPassword);
    // The return value of exec is not used: a rejected dialog can mean ctl::Abort or ctl::Cancel,
    // and only passwordResult tells them apart.
    m_shell.dialogs->exec(fUserPassword);
    m_shell.lastUserPasswordResult = fUserPassword->passwordResult();
    return fUserPassword->passwordResult();
}

// Unlike the user prompt, this leaves the shell's lastUserPasswordResult alone.
int AccessControl::FactoryPasswordPlacing(std::optional<QPoint> topLeft) {
    fPassword->clearResult();
    if (topLeft)
        fPassword->move(*topLeft);
    else
        centreOnScreen(fPassword);
    m_shell.dialogs->exec(fPassword);
    return fPassword->passwordResult();
}

QString AccessControl::storePassword(const QString& password) {
    const PasswordFile file(m_shell.dataDir);
    const QString why = file.store(password);
    if (!why.isEmpty())
        m_shell.dialogs->error(QStringLiteral("The password file \"%1\" could not be saved: %2.\r"
                                              "The password was not changed.")
                                   .arg(QDir::toNativeSeparators(file.path()), why));
    // Empty means stored. The editor takes any other text as a failure already reported here and
    // adds no message of its own.
    return why;
}

bool AccessControl::reportUnreadable(const PasswordFile& file) {
    const StoredPassword stored = file.read();
    if (!stored.unreadable()) return false;
    m_shell.dialogs->error(file.unreadableMessage(stored));
    return true;
}

void AccessControl::UserpasswordSetupClick() {
    // FormShow comes before centring because it shows or hides rows, which changes the size that
    // centring measures.
    fPasswordEdit->FormShow();
    centreOnScreen(fPasswordEdit);
    m_shell.dialogs->exec(fPasswordEdit);
}

void AccessControl::UnlockFrontend1Click() {
    // Once unlocked the system timer enables the write commands while the
    // relay answers, until the front end closes.
    if (UserPasswordPlacing() == ctl::Ok)
        m_shell.controls.action(QStringLiteral("UnlockFrontend1"))->setEnabled(false);
}

// The access code comes back as ctl::Cancel, so typing it correctly gives no message here.
void AccessControl::SiteMode1Click() {
    // The result is not used: this is where the access code is typed. A
    // wrong entry is still said, quietly.
    if (UserPasswordPlacing() == ctl::Abort)
        m_shell.status(QStringLiteral("Site Mode: password not accepted"));
}

void AccessControl::showCalibrationPage() {
    QTabWidget* pages = m_shell.PageControl1;
    pages->setTabVisible(pages->indexOf(m_shell.controls.widget(QStringLiteral("tsCalibration"))), true);
}

// Flag, caption and colour change together so the button always matches the real state. Calling it
// while already locked changes nothing.
void AccessControl::lockCalibration() {
    m_calibrationLocked = true;
    bCalbLock->setText(kUnlockCaption);
    setPanelColour(panelLockCalb, QApplication::palette().color(QPalette::Button));
}

void AccessControl::bCalbLockClick() {
    if (!m_shell.connected()) {
        m_shell.dialogs->error(QStringLiteral("Please connect first !"));
        return;
    }
    // Locking again needs no password; only the way out of the lock asks for one.
    if (!m_calibrationLocked) {
        lockCalibration();
        return;
    }
    // With the window frame at (100, 50) the dialog opens at (280, 330).
    const QPoint corner = m_shell.window->frameGeometry().topLeft() + kFactoryDialogOffset;
    switch (FactoryPasswordPlacing(corner)) {
    case ctl::Ok:
        m_calibrationLocked = false;
        bCalbLock->setText(kLockCaption);
        setPanelColour(panelLockCalb, Qt::yellow);
        break;
    // A wrong or empty entry lands here. Cancelling falls to the default case: no message, and the
    // lock stays set.
    case ctl::Abort:
        m_shell.dialogs->error(kAccessDenied);
        break;
    default:
        break;
    }
}

void AccessControl::tsCalibrationExit() {
    lockCalibration();
}

// The signal tells only the new page, so the old one is kept in m_lastPage. Going from calibration
// to audit locks; going from audit to calibration does not. m_lastPage is updated last because the
// test needs its old value.
void AccessControl::pageChanged() {
    QWidget* calibration = m_shell.controls.widget(QStringLiteral("tsCalibration"));
    QWidget* now = m_shell.PageControl1->currentWidget();
    if (m_lastPage == calibration && now != calibration) tsCalibrationExit();
    m_lastPage = now;
}

} // namespace passwords
