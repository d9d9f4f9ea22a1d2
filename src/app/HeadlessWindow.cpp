/*
 * Builds the main window for commands that never show it and drives it through the same click
 * handlers a user would reach. A factory prepares the data folder, and for a relay the trace, then
 * hands both to the constructor, which wires in dialogs that answer themselves. Port calls go
 * through the form, so its own connect and disconnect steps run.
 */
#include "app/HeadlessWindow.h"

#include "app/AppStart.h"
#include "app/MainWindow.h"
#include "link/CommSetup.h"
#include "link/Port.h"
#include "link/Trace.h"

#include <QTemporaryDir>

namespace app {

int HeadlessDialogs::message(ctl::MsgKind kind, const QString& text, int buttons, const QString&) {
    last = text;
    ++count;
    if (onMessage)
        onMessage(kind, text);
    // No is tested before Cancel, so a question offering both gets No; a message with neither gets
    // Ok.
    if (buttons & ctl::No)
        return ctl::No;
    return buttons & ctl::Cancel ? ctl::Cancel : ctl::Ok;
}

QString oneLine(QString text) {
    // The pair goes first: "a\r\nb" becomes "a b", where replacing single characters first would
    // leave two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

std::unique_ptr<HeadlessWindow> HeadlessWindow::forRelay(const StartOptions& options,
                                                         std::function<void(const QString&)> traceFailed,
                                                         QString* error) {
    auto trace = std::make_unique<rlink::TraceWriter>();
    QString folder;
    if (!prepareFolderAndTrace(options, &folder, *trace, error))
        return nullptr;
    // The constructor takes over the pointer, but the object stays in place on the heap, so this
    // reference remains valid after the move.
    rlink::TraceWriter& tw = *trace;
    std::unique_ptr<HeadlessWindow> w(new HeadlessWindow(folder, true, nullptr, std::move(trace)));
    if (tw.isTracing()) {
        w->comPort().addObserver(&tw);
        tw.onFailed = std::move(traceFailed);
    }
    return w;
}

std::unique_ptr<HeadlessWindow> HeadlessWindow::scratch(bool runTimers) {
    auto dir = std::make_unique<QTemporaryDir>();
    const QString folder = dir->path();
    return std::unique_ptr<HeadlessWindow>(new HeadlessWindow(folder, runTimers, std::move(dir), nullptr));
}

// The form is the last member and so is destroyed first, while the dialogs, trace and scratch
// folder still exist.
HeadlessWindow::HeadlessWindow(const QString& dataDir, bool runTimers, std::unique_ptr<QTemporaryDir> scratchDir,
                               std::unique_ptr<rlink::TraceWriter> trace)
    : m_trace(std::move(trace)), m_scratchDir(std::move(scratchDir)) {
    TForm1::Options o;
    o.dataDir = dataDir;
    o.dialogs = &m_dialogs;
    o.runTimers = runTimers;
    m_form = std::make_unique<TForm1>(o);
}

// Runs the form's close handling, hooks included, before any member is destroyed.
HeadlessWindow::~HeadlessWindow() { disconnectPort(); }

Shell& HeadlessWindow::shell() { return m_form->shell(); }

rlink::ComPort& HeadlessWindow::comPort() { return m_form->ComPort1(); }

TfrmProgress& HeadlessWindow::progress() { return m_form->frmProgress(); }

QObject* HeadlessWindow::root() const { return m_form.get(); }

bool HeadlessWindow::connectTo(const QString& port) {
    m_form->Form2().selectPort(port == QLatin1String("sim") ? rlink::kSimPortName : port);
    // Connect1Click toggles: called on an open port, it would close it.
    if (!m_form->ComPort1().connected())
        m_form->Connect1Click();
    return m_form->ComPort1().connected();
}

void HeadlessWindow::disconnectPort() {
    if (m_form->ComPort1().connected())
        m_form->Connect1Click();
}

void HeadlessWindow::adjustToRevisionNow() { m_form->adjustToRevisionNow(); }

} // namespace app
