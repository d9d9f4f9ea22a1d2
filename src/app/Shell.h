// What the subsystems share: the link state, the controls by name, the dialog
// seam, the port, the progress dialog and the timers the link uses. TForm1
// owns every member; subsystems keep a reference.
#pragma once

#include "controls/Controls.h"
#include "controls/Dialogs.h"
#include "link/ComPort.h"
#include "link/LinkState.h"

#include <QTimer>
#include <functional>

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

    // Access control, filled in by the password subsystem: each shows its
    // dialog modally and returns ctl::Ok, ctl::Abort or ctl::Cancel.
    std::function<int()> askUserPassword;
    std::function<int()> askFactoryPassword;
    // Result of the user password dialog's last use (the block writers read it).
    int lastUserPasswordResult = 2; // ctl::Cancel

    // The content widget of a page ("tsActual"...), inside its scroll area.
    QWidget* page(const QString& name) const;
    // "Please connect first !" when the port is closed; true when connected.
    bool requireConnection() const;

    // The firmware revision field ("Rev 5c" while no relay is connected).
    QString revision() const;
    void setRevision(const QString& text) const;
    // objectName of the active page ("tsActual", ...).
    QString activePage() const;
    bool connected() const { return port && port->connected(); }
    bool send(const QByteArray& frame) const { return port && port->write(frame); }
};
