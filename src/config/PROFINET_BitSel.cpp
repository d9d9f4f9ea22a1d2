#include "config/PROFINET_BitSel.h"

#include "config/Fieldbus.h"
#include "controls/Widgets.h"

#include "controls/Dialogs.h"
#include <QKeyEvent>
#include <QPushButton>

#include <QVBoxLayout>

TFrmPROFINET_BitSel::TFrmPROFINET_BitSel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPROFINET_BitSel"));
    setWindowTitle(QStringLiteral("Bit Selection"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    cbPROFINET_BitSel = new ctl::ComboList(this);
    cbPROFINET_BitSel->setObjectName(QStringLiteral("cbPROFINET_BitSel"));
    cbPROFINET_BitSel->setItems(config::fieldbus::bitList());
    cbPROFINET_BitSel->setMaxVisibleItems(20);
    cbPROFINET_BitSel->installEventFilter(this);
    lay->addWidget(cbPROFINET_BitSel);
    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    lay->addWidget(btOk, 0, Qt::AlignRight);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    ctl::keepTitleWhole(this);
}

// Qt reports the main Return key and the keypad Enter as different codes, so both are tested.
bool TFrmPROFINET_BitSel::cbPROFINET_BitSelKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    accept();
    return true;
}

bool TFrmPROFINET_BitSel::eventFilter(QObject* watched, QEvent* event) {
    // The type test must come before the cast, because only a KeyPress event is a QKeyEvent.
    // Returning true stops Enter here; other keys continue to the selector.
    if (watched == cbPROFINET_BitSel && event->type() == QEvent::KeyPress &&
        cbPROFINET_BitSelKeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}
