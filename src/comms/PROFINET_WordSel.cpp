/*
 * Builds a small dialog around the selector that buildPicker supplies, and filters that selector's
 * key events so that Enter accepts the dialog.
 */
#include "comms/PROFINET_WordSel.h"

#include "comms/Fieldbus.h"
#include "controls/Widgets.h"

#include <QKeyEvent>

TFrmPROFINET_WordSel::TFrmPROFINET_WordSel(QWidget* parent) : QDialog(parent) {
    config::fieldbus::buildPicker(this, "Word", QStringLiteral("Word Selection"), config::fieldbus::wordList(),
                                  cbPROFINET_WordSel, btOk);
    // Needs the selector buildPicker has just set; the filter sees each key before the selector
    // does.
    cbPROFINET_WordSel->installEventFilter(this);
}

bool TFrmPROFINET_WordSel::cbPROFINET_WordSelKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    accept();
    return true;
}

bool TFrmPROFINET_WordSel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbPROFINET_WordSel && event->type() == QEvent::KeyPress &&
        cbPROFINET_WordSelKeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}
