// The progress dialog every block read and write shows while the poll
// scheduler works. Its position is kept here as a plain integer (the patience
// counter); the bar only shows it, clamped to its range.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;
class QProgressBar;

class TfrmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    // Text, position and maximum, "Busy" button disabled, shown modally. The
    // call returns at once: timers and packets keep running while it shows.
    void begin(const QString& text, int position, int maximum);

    QString text() const;
    void setText(const QString& text);
    int position() const { return m_position; }
    void setPosition(int position);
    int maximum() const { return m_maximum; }
    void setMaximum(int maximum);
    // Failure: text, button enabled and captioned "Ok".
    void fail(const QString& text);
    void enableOk();
    bool okEnabled() const;
    QString buttonCaption() const;

    // Closing other than through the button: the final text stays readable for
    // a short pause, then the dialog hides. Closing a hidden dialog does nothing.
    void closeDialog();
    bool isShowing() const { return isVisible(); }
    bool closePending() const { return m_pause.isActive(); }
    // Ends a pending closing pause now.
    void finishClose();

    // Handlers, public so tests can drive them tick by tick.
    void tmrProgressTimeOutTimer();
    void btOkClick();

    QTimer tmrProgressTimeOut;
    static constexpr int kClosePauseMs = 600;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Esc does what the button does once it says "Ok"; while busy, nothing.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* lbDescription;
    QLabel* Label1;
    QPushButton* btOk;
    QProgressBar* pbProgressBar;
    int m_position = 0;
    int m_maximum = 100;
    int m_startPosition = 0;
    int m_stallCount = 0;
    bool m_closedByButton = false;
    QTimer m_pause;
};
