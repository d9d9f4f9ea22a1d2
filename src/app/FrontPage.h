// The start-up splash: a borderless blue picture that closes itself after 4 s.
#pragma once

#include <QDialog>
#include <QTimer>

class TfFrontPage : public QDialog {
    Q_OBJECT
public:
    explicit TfFrontPage(QWidget* parent = nullptr);
    QTimer fFrontPageTmr;
    // Closes the splash, unless a message shown over it still waits for its
    // answer: then it looks again shortly.
    void fFrontPageTmrTimer();
    // Shows it modally and returns once it has closed.
    void showAndWait();
    static constexpr int kRecheckMs = 250;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;
};
