// The start-up splash: a borderless blue picture that closes itself after 4 s.
#pragma once

#include <QDialog>
#include <QTimer>

class TfFrontPage : public QDialog {
    Q_OBJECT
public:
    explicit TfFrontPage(QWidget* parent = nullptr);
    QTimer fFrontPageTmr;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* event) override;
};
