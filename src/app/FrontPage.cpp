#include "app/FrontPage.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

TfFrontPage::TfFrontPage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fFrontPage"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(391, 479);
    fFrontPageTmr.setObjectName(QStringLiteral("fFrontPageTmr"));
    fFrontPageTmr.setSingleShot(true);
    fFrontPageTmr.setInterval(4000);
    connect(&fFrontPageTmr, &QTimer::timeout, this, &TfFrontPage::fFrontPageTmrTimer);
}

void TfFrontPage::fFrontPageTmrTimer() {
    // A start-up message is shown over the splash. Closing the splash under
    // it would hide the message with its own event loop still running: the
    // start would wait for an answer nobody can give, and the main window
    // would never come.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        fFrontPageTmr.start(kRecheckMs);
        return;
    }
    accept();
}

void TfFrontPage::showAndWait() {
    setModal(true);
    QEventLoop wait;
    connect(this, &QDialog::finished, &wait, &QEventLoop::quit);
    show();
    // Showing a window runs what was queued before it (the start-up's
    // messages): that may already have closed the splash, and a loop entered
    // now would never end.
    if (isVisible())
        wait.exec();
}

void TfFrontPage::showEvent(QShowEvent* event) {
    // move() sets the top left corner, so half the window is taken off. On a free area of 1920 by
    // 1080 that is 959 - 195 = 764 and 539 - 239 = 300.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Started here and not in the constructor, so the time counts from showing.
    fFrontPageTmr.start();
    QDialog::showEvent(event);
}

void TfFrontPage::paintEvent(QPaintEvent*) {
    // The picture: drawn rather than loaded, so it scales with the window.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0, 40, 140));
    g.setColorAt(1, QColor(0, 90, 200));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 200), 6));
    const QPointF c(width() / 2.0, 190);
    // Spokes at 0, 120 and 240 degrees; save and restore keep the turns from adding up.
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 120.0);
        p.drawLine(QPointF(0, 0), QPointF(0, -80));
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 100, 100);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 320, width(), 40), Qt::AlignCenter, QStringLiteral("Vorquel"));
    f.setPointSize(12);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 362, width(), 30), Qt::AlignCenter, QStringLiteral("Motor Protection Relay Frontend"));
}
