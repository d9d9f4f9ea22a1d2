// A whole audit on the paced simulated relay, "Start Audit" to
// "*** AUDIT COMPLETE ***", with the answers and "Checks Complete" scripted:
// its time as a ratio to the wire time at 19200 baud of what the line
// carried, for 10 and 1400 events, with and without block writes.
#include "bench/BenchUtil.h"
#include "app/MainWindow.h"
#include "audit/Audit.h"
#include "controls/ScriptedDialogs.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/CommSetup.h"
#include "link/Protocol.h"
#include "settings/SettingsFile.h"
#include "sim/SimPort.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

using benchutil::runUntil;


struct Run {
    bool ok = false;
    double seconds = 0, ratio = 0;
    qint64 bytes = 0;
    int written = 0; // groups the relay confirmed
};

Run auditOnce(int events, bool withWrites) {
    QTemporaryDir dir;
    {
        QFile details(dir.filePath(QStringLiteral("AuditDetails.dat")));
        details.open(QIODevice::WriteOnly);
        details.write("Site\nSite\nBench\nSub\nMCC\nFG 1\n2024\n7\n15\n");
    }
    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dir.path(), &dialogs, /*runTimers*/ true});
    sim::SimOptions opts;
    opts.paced = true;
    opts.fullHistory = true;
    opts.motorStopped = true; // the blocks may be written
    form.ComPort1().setFactory([&](const QString&) -> std::unique_ptr<rlink::Port> {
        return std::make_unique<sim::SimPort>(opts);
    });
    form.Form2().selectPort(rlink::kSimPortName);
    form.Connect1Click();
    Shell& sh = form.shell();
    Run r;
    if (!form.ComPort1().connected() || !runUntil([&] { return !sh.st.connectUploadActive; }, 30000))
        return r;
    // The relay's drive ID fills the cubicle on connecting: name ours again.
    sh.controls.edit(QStringLiteral("EB_Audit_CubicalName"))->setText(QStringLiteral("FG 1"));
    audit::Audit* a = audit::auditOf(sh);
    a->programFolder = dir.path();
    // The template: the relay's own settings, with one protection value
    // changed when the relay is to be written (answered Yes).
    QStringList lines = settingsfile::buildLines(settingsfile::editorsOf(&form, sh.controls, sh.st));
    if (withWrites && lines.size() > 11) {
        const int mlc = sh.controls.spin(QStringLiteral("seMLC"))->value();
        lines[11].replace(25, 3, QString::number(mlc == 100 ? 101 : 100));
    }
    QFile templ(dir.filePath(QStringLiteral("FG 1.vqt")));
    templ.open(QIODevice::WriteOnly);
    templ.write(settingsfile::joinLines(lines));
    templ.close();

    sh.controls.spin(QStringLiteral("SE_Audit_EventQty"))->setValue(events);
    sh.controls.check(QStringLiteral("cb_Audit_InfoUpdated"))->setChecked(true);
    auto* log = sh.controls.memo(QStringLiteral("Memo_Audit_Status"));
    const qint64 rx0 = form.ComPort1().bytesReceived;
    QElapsedTimer wall;
    wall.start();
    a->BT_Audit_StartClick();
    QTimer clicker;
    clicker.setInterval(20);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (a->auditRunning && sh.controls.isEnabled(QStringLiteral("BT_Audit_ChecksComplete")))
            a->BT_Audit_ChecksCompleteClick();
    });
    clicker.start();
    r.ok = runUntil([&] { return log->text().contains(QStringLiteral("*** AUDIT COMPLETE ***")); }, 300000);
    r.seconds = double(wall.nsecsElapsed()) / 1e9;
    r.bytes = form.ComPort1().bytesReceived - rx0;
    r.ratio = r.seconds * 1e6 / double(rlink::wireMicros(r.bytes));
    for (const audit::GroupOutcome& o : a->groupOutcome)
        r.written += o.relayUpdated ? 1 : 0;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    std::printf("Audit, Start Audit -> *** AUDIT COMPLETE ***, simulated relay paced at 19200 baud\n");
    for (const bool writes : {false, true})
        for (const int events : {10, 1400}) {
            const Run r = auditOnce(events, writes);
            const double goal = events == 10 ? 3.0 : 1.2;
            if (!r.ok) {
                std::printf("  %4d events, %s writes: did not complete (NOTE)\n", events, writes ? "with" : "no  ");
                continue;
            }
            std::printf("  %4d events, %s writes: %.2f s, %lld bytes received, %d block(s) written, ratio %.2f x "
                        "(goal < %.1f x) %s\n",
                        events, writes ? "with" : "no  ", r.seconds, static_cast<long long>(r.bytes), r.written, r.ratio,
                        goal, r.ratio < goal ? "PASS" : "NOTE");
        }
    return 0;
}
