// Access control of the main window: the user and factory password prompts,
// the password editor, the front-end lock, site mode and the calibration lock.
#pragma once

#include <QObject>
#include <QPoint>
#include <optional>

class QAbstractButton;
class QFrame;
class QPushButton;
class QWidget;
struct Shell;

namespace passwords {

class PasswordFile;
class TfPassword;
class TfPasswordEdit;
class TfUserPassword;

class AccessControl : public QObject {
    Q_OBJECT
  public:
    explicit AccessControl(Shell& sh);

    // Shows the user password dialog modally; returns ctl::Ok, ctl::Abort or
    // ctl::Cancel and keeps it as the shell's lastUserPasswordResult.
    int UserPasswordPlacing();
    // Shows the factory password dialog modally, at topLeft or centred.
    int FactoryPasswordPlacing(std::optional<QPoint> topLeft = std::nullopt);

    // Menu items and the calibration page.
    void UserpasswordSetupClick();
    void UnlockFrontend1Click();
    void SiteMode1Click();
    void bCalbLockClick();
    void tsCalibrationExit();

    // Calibration writes are refused while set; set at start-up.
    bool calibrationLocked() const { return m_calibrationLocked; }
    // Sets the lock (leaving the page, closing or losing the port). Only the
    // factory password, through bCalbLockClick, clears it.
    void lockCalibration();

    TfUserPassword* fUserPassword = nullptr;
    TfPassword* fPassword = nullptr;
    TfPasswordEdit* fPasswordEdit = nullptr;
    QPushButton* bCalbLock = nullptr;
    QFrame* panelLockCalb = nullptr;

  private:
    void buildCalibrationLock();
    void showCalibrationPage();
    QString storePassword(const QString& password);
    // Tells which password file cannot be read and why; true when it cannot.
    bool reportUnreadable(const PasswordFile& file);
    void pageChanged();
    Shell& m_shell;
    bool m_calibrationLocked = true;
    bool m_upgradeReported = false;
    QWidget* m_lastPage = nullptr;
};

} // namespace passwords
