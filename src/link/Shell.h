// What the subsystems share: the link state, the controls by name, the dialog
// seam, the port, the progress dialog, the timers and the main window's hooks.
// The main window owns every member; subsystems keep a reference and never
// see the window's own class.
#pragma once

#include "controls/Controls.h"
#include "controls/Dialogs.h"
#include "link/ComPort.h"
#include "link/LinkState.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class TfrmProgress;
namespace ctl {
class Memo;
}
class QTabWidget;
namespace rlink {
class Scheduler;
class Dispatcher;
} // namespace rlink

struct Shell {
    rlink::LinkState st;
    ctl::Controls controls;
    ctl::Dialogs* dialogs = nullptr;
    rlink::ComPort* port = nullptr;
    TfrmProgress* progress = nullptr;
    rlink::Scheduler* scheduler = nullptr;
    rlink::Dispatcher* dispatcher = nullptr;
    // The main window: parent of the subsystems' objects and dialogs.
    QWidget* window = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // Where VQ.dat and the audit files live.
    QString dataDir;

    QTimer* UpdateFailTmr = nullptr;
    QTimer* Timer5 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* TmrAudit = nullptr;
    QTimer* TmrAuditEvents = nullptr;
    // False when tests drive the timers' handlers tick by tick.
    bool runTimers = true;

    // Access control, filled in by the password subsystem: each shows its
    // dialog modally and returns ctl::Ok, ctl::Abort or ctl::Cancel.
    std::function<int()> askUserPassword;
    std::function<int()> askFactoryPassword;
    // Result of the user password dialog's last use (the block writers read it).
    int lastUserPasswordResult = 2; // ctl::Cancel

    // Hooks the subsystems fill in.
    std::function<bool()> saveSettings;    // the settings-file save command; true when a file was written
    std::function<void()> uploadSettings;  // the whole-configuration write
    std::function<void()> massDownloadStep;                // system timer, step 3
    std::vector<std::function<void()>> revisionAdjusters;  // system timer, step 4
    std::vector<std::function<void()>> systemTimerSteps;   // steps 5, 6
    std::vector<std::function<void()>> portClosedHooks;    // after the port closed (by the user or lost)
    // The calibration write exactly as its button does it (checks, lock and
    // messages included); the whole-configuration write's calibration step.
    std::function<void()> writeCalibration;
    // "Upload setting from relay": the whole-configuration read, exactly as
    // its tool-bar button starts it.
    std::function<void()> readAllSettings;
    // A line in the status bar saying what a command did or why it failed
    // ("Saved to …"); set by the main window, empty in bare tests.
    std::function<void(const QString&)> showStatus;
    void status(const QString& text) const {
        if (showStatus)
            showStatus(text);
    }

    // Stops the connect upload where it is (a file the user opened wins over
    // the blocks the relay would still send): no read job left, no burst.
    void endConnectUpload();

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

private:
    // Read on every record and timer tick: looked up once.
    ctl::Memo* revisionField() const;
    mutable QPointer<ctl::Memo> m_revisionField;
};
