// What the subsystems share: the link state, the controls by name, the dialog
// seam, the port, the progress dialog and the timers the link uses. TForm1
// owns every member; subsystems keep a reference.
#pragma once

#include "controls/Controls.h"
#include "controls/Dialogs.h"
#include "link/ComPort.h"
#include "link/LinkState.h"

#include <QTimer>

class TfrmProgress;

struct Shell {
    rlink::LinkState st;
    ctl::Controls controls;
    ctl::Dialogs* dialogs = nullptr;
    rlink::ComPort* port = nullptr;
    TfrmProgress* progress = nullptr;
    QTimer* UpdateFailTmr = nullptr;
    QTimer* Timer5 = nullptr;
    class QTabWidget* PageControl1 = nullptr;

    // The firmware revision field ("Rev 5c" while no relay is connected).
    QString revision() const;
    void setRevision(const QString& text) const;
    // objectName of the active page ("tsActual", ...).
    QString activePage() const;
    bool connected() const { return port && port->connected(); }
    bool send(const QByteArray& frame) const { return port && port->write(frame); }
};
