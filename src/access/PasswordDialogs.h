// The three password dialogs. Each keeps its result (ctl::Ok, ctl::Abort,
// ctl::Cancel) for the caller to read after it closes; the checks themselves
// are given by the owner so the dialogs only collect the entry.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace passwords {

// Shows every character of a password edit as "#".
void maskWithHash(QLineEdit* edit);
// Centres a dialog on the screen it will show on.
void centreOnScreen(QDialog* dialog);

// The user password dialog.
class TfUserPassword : public QDialog {
    Q_OBJECT
  public:
    enum class Via { OkButton, Enter };
    enum class Verdict { Refused, Accepted, AccessCode };
    // Judges an entry; the access code's side effects (showing pages) belong
    // to the owner, which is told how the entry was confirmed.
    std::function<Verdict(const QString& entry, Via via)> check;

    explicit TfUserPassword(QWidget* parent = nullptr);
    int passwordResult() const { return m_result; }
    void clearResult();

    void bOKClick();
    void bCancelClick();
    void meUserPasswordEnter();
    void reject() override; // Esc and the close box cancel

    QLineEdit* meUserPassword = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

  private:
    void confirm(Via via);
    int m_result;
};

// The factory password dialog.
class TfPassword : public QDialog {
    Q_OBJECT
  public:
    std::function<bool(const QString& entry)> check;

    explicit TfPassword(QWidget* parent = nullptr);
    int passwordResult() const { return m_result; }
    void clearResult();

    void bOkClick();
    void bCancelClick();
    void reject() override;

    QLineEdit* ePSW = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

  private:
    int m_result;
};

// The user password editor.
class TfPasswordEdit : public QDialog {
    Q_OBJECT
  public:
    // Whether a password file exists, whether an entry is the stored user
    // password, and storing a new one (empty string or the error text).
    std::function<bool()> fileExists;
    std::function<bool(const QString& entry)> isUserPassword;
    std::function<QString(const QString& password)> storePassword;

    explicit TfPasswordEdit(QWidget* parent = nullptr);
    // What the editor does each time it is shown (called before it shows).
    void FormShow();
    void bSavePasswordClick();
    void btCloseClick();

    QLabel* Label1 = nullptr;
    QLineEdit* ebClientPassword_1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* ebClientPassword_2 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* ebClientPassword_3 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* bSavePassword = nullptr;
    QPushButton* btClose = nullptr;

  private:
    void status(const QString& text);
};

} // namespace passwords
