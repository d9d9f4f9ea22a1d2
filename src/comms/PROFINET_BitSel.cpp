/*
 * Builds a small dialog around the selector that buildPicker supplies, and filters that selector's
 * key events so that Enter accepts the dialog.
 */
#include "comms/PROFINET_BitSel.h"

#include "comms/Fieldbus.h"
#include "controls/Widgets.h"

#include <QKeyEvent>

TFrmPROFINET_BitSel::TFrmPROFINET_BitSel(QWidget* parent) : QDialog(parent) {
    config::fieldbus::buildPicker(this, "Bit", QStringLiteral("Bit Selection"), config::fieldbus::bitList(),
                                  cbPROFINET_BitSel, btOk);
    // Needs the selector buildPicker has just set; the filter sees each key before the selector
    // does.
    cbPROFINET_BitSel->installEventFilter(this);
}

bool TFrmPROFINET_BitSel::cbPROFINET_BitSelKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    accept();
    return true;
}

bool TFrmPROFINET_BitSel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbPROFINET_BitSel && event->type() == QEvent::KeyPress &&
        cbPROFINET_BitSelKeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}
