// What a command without a window needs of the window it builds: the shared
// context, the port, opening and closing the named port, the progress dialog,
// the pages' firmware-revision step and the subsystems' objects. The headless
// modes see only this; the window's own class stays behind it.
#pragma once

#include "controls/Dialogs.h"
#include "link/Shell.h"

#include <QDialog>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTemporaryDir;
class TForm1;
class TfrmProgress;
namespace rlink {
class ComPort;
class TraceWriter;
} // namespace rlink

namespace app {

struct StartOptions;

// The dialogs of a window nobody sees: every question gets the cautious
// answer (No, else Cancel), every modal dialog Cancel, the save dialog the
// file named on the command line.
class HeadlessDialogs : public ctl::Dialogs {
public:
    int message(ctl::MsgKind kind, const QString& text, int buttons, const QString& caption = {}) override;
    int exec(QDialog*) override { return QDialog::Rejected; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return saveAs; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }

    // Each message as it comes, before it is answered.
    std::function<void(ctl::MsgKind kind, const QString& text)> onMessage;
    // The save dialog's answer.
    QString saveAs;
    // The last message and how many came.
    QString last;
    int count = 0;
};

// A message's line breaks ("\r", "\r\n") as blanks: one line per message on
// standard error.
QString oneLine(QString text);

class HeadlessWindow {
public:
    // For a command against a relay: the application folder and the trace
    // file prepared from the start options as every mode does it, the trace
    // watching the port; traceFailed hears a trace write that failed. Null,
    // with *error, when either cannot be used (the command exits with 2).
    static std::unique_ptr<HeadlessWindow> forRelay(const StartOptions& options,
                                                    std::function<void(const QString&)> traceFailed, QString* error);
    // With a throw-away application folder: nothing of the user's is read or
    // written.
    static std::unique_ptr<HeadlessWindow> scratch(bool runTimers);
    // Closes the port when it is still open.
    ~HeadlessWindow();
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    Shell& shell();
    rlink::ComPort& comPort();
    HeadlessDialogs& dialogs() { return m_dialogs; }
    TfrmProgress& progress();
    // The window as the parent of the subsystems' objects.
    QObject* root() const;
    // A subsystem's object, as the window holds it.
    template <class T> T* find() const { return root()->findChild<T*>(); }

    // Selects the port by name ("sim": the simulated relay) and opens it as
    // the Connect command does; whether it is open.
    bool connectTo(const QString& port);
    // Closes the port as the Disconnect command does, when it is open.
    void disconnectPort();
    // The pages as the window's first tick leaves them for this firmware
    // revision, for work that runs before (or without) the system timer.
    void adjustToRevisionNow();

private:
    HeadlessWindow(const QString& dataDir, bool runTimers, std::unique_ptr<QTemporaryDir> scratchDir,
                   std::unique_ptr<rlink::TraceWriter> trace);

    HeadlessDialogs m_dialogs;
    std::unique_ptr<rlink::TraceWriter> m_trace;
    std::unique_ptr<QTemporaryDir> m_scratchDir;
    std::unique_ptr<TForm1> m_form;
};

} // namespace app
