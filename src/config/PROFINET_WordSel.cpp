#include "config/PROFINET_WordSel.h"

#include "config/Fieldbus.h"
#include "controls/Widgets.h"

#include "controls/Dialogs.h"
#include <QKeyEvent>
#include <QPushButton>

#include <QVBoxLayout>

TFrmPROFINET_WordSel::TFrmPROFINET_WordSel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPROFINET_WordSel"));
    setWindowTitle(QStringLiteral("Word Selection"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    cbPROFINET_WordSel = new ctl::ComboList(this);
    cbPROFINET_WordSel->setObjectName(QStringLiteral("cbPROFINET_WordSel"));
    cbPROFINET_WordSel->setItems(config::fieldbus::wordList());
    cbPROFINET_WordSel->setMaxVisibleItems(20);
    cbPROFINET_WordSel->installEventFilter(this);
    lay->addWidget(cbPROFINET_WordSel);
    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    lay->addWidget(btOk, 0, Qt::AlignRight);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    ctl::keepTitleWhole(this);
}

// False leaves the key to normal handling; true tells the filter to consume it after the dialog
// has been accepted.
bool TFrmPROFINET_WordSel::cbPROFINET_WordSelKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    accept();
    return true;
}

// The checks run left to right, so the key handler, which can close the dialog, is reached only
// for key presses on this selector.
bool TFrmPROFINET_WordSel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbPROFINET_WordSel && event->type() == QEvent::KeyPress &&
        cbPROFINET_WordSelKeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}
