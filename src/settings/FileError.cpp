/*
 * Builds a fixed-size dialog around a scrolling list that the caller fills through the public
 * mErrorList pointer; the one button accepts and closes it.
 */
#include "settings/FileError.h"

#include "controls/Widgets.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

TfrmFileError::TfrmFileError(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmFileError"));
    setWindowTitle(QStringLiteral("File error"));
    setFixedSize(622, 273);
    mErrorList = new ctl::ScrollMemo(this);
    mErrorList->setObjectName(QStringLiteral("mErrorList"));
    mErrorList->setGeometry(16, 16, 585, 169);
    mErrorList->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mErrorList->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setGeometry(280, 200, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // rect() is relative to the dialog, so subtracting its centre turns the middle of the free
    // screen area into a top-left position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
