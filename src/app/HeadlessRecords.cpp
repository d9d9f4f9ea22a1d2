#include "app/HeadlessRecords.h"

#include "app/AppStart.h"
#include "app/HeadlessWindow.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/ComPort.h"
#include "records/Records.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressBar>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace app {

namespace {

const char* const kSaveEvents = "save-events";
const char* const kSaveFaults = "save-faults";
const char* const kEvents = "events";

// Patience of a download: no record for this long and it has stalled.
constexpr int kStallMs = 10000;
// The connect upload of every block, record by record at 19200 baud.
constexpr int kUploadMs = 60000;
// Between the last frame and closing the port.
constexpr int kCloseGraceMs = 200;

void say(const QString& text) {
    std::fprintf(stderr, "vorquel-frontend: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// What was written, on standard output.
void tell(const QString& text) {
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Runs the event loop until cond holds; false when `stalled` says so first.
bool waitFor(const std::function<bool()>& cond, const std::function<bool()>& stalled) {
    QEventLoop loop;
    bool ok = false;
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        // cond is asked before stalled, so a download that finishes just as the port closes still
        // counts as done.
        if (cond()) {
            ok = true;
            loop.quit();
        } else if (stalled()) {
            loop.quit();
        }
    });
    check.start();
    // Catches a condition that already holds, without starting the loop and waiting for the first
    // 20 ms tick.
    if (cond())
        return true;
    loop.exec();
    return ok;
}

// A stall watch: true once `progress` has not changed for `ms`.
std::function<bool()> stallWatch(std::function<qint64()> progress, int ms) {
    // std::function may copy the lambda. The shared pointers make all copies work on the same last
    // value and the same clock.
    auto last = std::make_shared<qint64>(progress());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [=] {
        const qint64 now = progress();
        // Each change buys the full time again: with 10000 ms, a record arriving after 9 s moves
        // the limit to 19 s from the start.
        if (now != *last) {
            *last = now;
            clock->restart();
        }
        return clock->elapsed() > ms;
    };
}

} // namespace

// Used by parseCommandLine and again by runHeadlessRecords, so both parsers know the same options.
// The default "1400" means that leaving out --events still gives a number that passes the range
// check.
QList<QCommandLineOption> headlessRecordOptions() {
    return {
        QCommandLineOption(QString::fromLatin1(kSaveEvents),
                           QStringLiteral("Downloads events from the relay on --port into OUT, then exits."),
                           QStringLiteral("OUT")),
        QCommandLineOption(QString::fromLatin1(kEvents),
                           QStringLiteral("Number of events for --save-events, 1 to 1400 (default 1400)."),
                           QStringLiteral("N"), QStringLiteral("1400")),
        QCommandLineOption(QString::fromLatin1(kSaveFaults),
                           QStringLiteral("Reads the fault history from the relay on --port into OUT, then exits."),
                           QStringLiteral("OUT")),
    };
}

bool wantsHeadlessRecords(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--save-events") || a.startsWith("--save-faults"))
            return true;
    }
    return false;
}

int runHeadlessRecords(int argc, char** argv) {
    // No display is needed: the window is built but never shown.
    const std::unique_ptr<QApplication> app = headlessApplication(argc, argv);
    const StartOptions options = parseCommandLine(QApplication::arguments());

    // The same parser again for our own values (parseCommandLine knows them
    // so that --help lists them).
    QCommandLineParser parser;
    const QList<QCommandLineOption> own = headlessRecordOptions();
    parser.addOptions(own);
    parser.addOption(QCommandLineOption(QStringLiteral("port"), {}, QStringLiteral("NAME")));
    parser.addOption(QCommandLineOption(QStringLiteral("data-dir"), {}, QStringLiteral("DIR")));
    parser.addOption(QCommandLineOption(QStringLiteral("connect")));
    parser.addOption(QCommandLineOption(QStringLiteral("no-splash")));
    parser.addOption(QCommandLineOption(QStringLiteral("trace"), {}, QStringLiteral("FILE")));
    parser.parse(QApplication::arguments());
    const bool events = parser.isSet(QString::fromLatin1(kSaveEvents));
    const bool faults = parser.isSet(QString::fromLatin1(kSaveFaults));
    if (events == faults) {
        say(QStringLiteral("give one of --save-events and --save-faults"));
        return 2;
    }
    if (options.port.isEmpty()) {
        say(QStringLiteral("--port is needed"));
        return 2;
    }
    const QString out = parser.value(QString::fromLatin1(events ? kSaveEvents : kSaveFaults));
    bool ok = false;
    const QString countText = parser.value(QString::fromLatin1(kEvents)).trimmed();
    const int count = countText.toInt(&ok);
    if (!ok || count < 1 || count > 1400) {
        say(QStringLiteral("--events needs a number from 1 to 1400"));
        return 2;
    }

    // The file is written under exactly the name given, extension or not.
    const QString target = QFileInfo(out).absoluteFilePath();
    // No message box: errors and warnings are kept and printed only when the
    // collection fails; the save dialog answers with the file named on the
    // command line.
    QStringList messages;
    QString error;
    const std::unique_ptr<HeadlessWindow> window =
        HeadlessWindow::forRelay(options, [](const QString& message) { say(message); }, &error);
    if (!window) {
        say(error);
        return 2;
    }
    window->dialogs().saveAs = target;
    // From here on: start-up notes about the application folder do not concern us.
    window->dialogs().onMessage = [&messages](ctl::MsgKind kind, const QString& text) {
        if (kind == ctl::MsgKind::Error || kind == ctl::MsgKind::Warning)
            messages << QString(text).replace(u'\r', u' ');
    };
    Shell& sh = window->shell();
    records::Records* rec = records::recordsOf(sh);
    rec->events->givenFile = rec->faults->givenFile = target;

    if (!window->connectTo(options.port)) {
        say(messages.isEmpty() ? QStringLiteral("cannot open port %1").arg(options.port)
                               : QStringLiteral("cannot open port %1: %2")
                                     .arg(options.port, messages.join(QStringLiteral("; "))));
        return 2;
    }
    auto finish = [&](int code, const QString& text) {
        if (!text.isEmpty())
            say(text);
        if (window->comPort().connected()) {
            // A last request (the stop of a stalled download) goes out
            // before closing clears the buffers, and the far end gets a
            // moment to take it in (a pseudo-terminal drops what its reader
            // has not yet read).
            window->comPort().flush(1000);
            QEventLoop grace;
            QTimer::singleShot(kCloseGraceMs, &grace, &QEventLoop::quit);
            grace.exec();
            window->disconnectPort();
        }
        return code;
    };
    auto lost = [&] { return !window->comPort().connected(); };

    // The connect upload brings the identity and the settings the files show;
    // the idle poll then brings the relay's clock.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    if (!waitFor([&] { return !sh.st.connectUploadActive; },
                 [&] { return lost() || QDateTime::currentMSecsSinceEpoch() - start > kUploadMs; }))
        return finish(1, QStringLiteral("the relay did not answer; 0 records saved, nothing written to %1").arg(target));
    const qint64 polled = QDateTime::currentMSecsSinceEpoch();
    waitFor([&] { return !sh.controls.memo(QStringLiteral("mbDate"))->text().isEmpty(); },
            [&] { return lost() || QDateTime::currentMSecsSinceEpoch() - polled > 3000; });
    if (lost())
        return finish(1, QStringLiteral("port %1 closed; 0 records saved, nothing written to %2").arg(options.port, target));

    if (faults) {
        records::FaultHistory* f = rec->faults;
        // One pass of the stream: until its last slot, a stall or the port's loss.
        auto pass = [&] {
            return waitFor([&] { return f->streamEnded; },
                           stallWatch([&] { return lost() ? -1 : f->slotsReceived; }, kStallMs));
        };
        f->FaultUpdateReq();
        bool ended = pass();
        // Slots dropped as corrupt, or a stream that broke off: ask once more,
        // keeping what came.
        const bool repeated = !lost() && !f->missingSlots().isEmpty();
        if (repeated && f->repeatRequest())
            ended = pass();
        const QList<int> missing = f->missingSlots();
        if (lost())
            return finish(1, QStringLiteral("fault download interrupted after %1 of 35 slots; 0 records saved, "
                                            "nothing written to %2")
                                 .arg(records::kFaultSlots - missing.size())
                                 .arg(target));
        if (!missing.isEmpty())
            return finish(1, QStringLiteral("fault download %1: slots %2 not received%3; 0 records saved, "
                                            "nothing written to %4")
                                 .arg(ended ? QStringLiteral("incomplete") : QStringLiteral("stalled"),
                                      records::slotListText(missing),
                                      repeated ? QStringLiteral(" after a repeated request") : QString(), target));
        if (!f->bSaveFaultRecsClick())
            return finish(2, QStringLiteral("cannot write %1: %2").arg(f->savedPath, f->saveError));
        tell(QStringLiteral("35 fault slots saved to %1").arg(f->savedPath));
        return finish(0, {});
    }

    records::EventHistory* e = rec->events;
    sh.controls.spin(QStringLiteral("seEventNumber"))->setValue(count);
    e->bEventRecDownLoadClick();
    if (e->outcome != records::EventHistory::Outcome::Running)
        return finish(2, QStringLiteral("cannot write %1: %2").arg(target, e->fileError()));
    const bool done = waitFor([&] { return !e->uploadRunning(); },
                              stallWatch([&] { return e->eventCounter; }, kStallMs));
    if (!done)
        e->bStopEventDownLoadClick(); // keeps the whole lines that came
    using O = records::EventHistory::Outcome;
    switch (e->outcome) {
    case O::Complete:
        tell(QStringLiteral("%1 events saved to %2").arg(e->savedRecords()).arg(e->savedPath()));
        return finish(0, {});
    case O::FileError:
        return finish(2, QStringLiteral("cannot write %1: %2; %3 records kept in %1.part")
                             .arg(target, e->fileError())
                             .arg(e->savedRecords()));
    default:
        return finish(1, QStringLiteral("event download %1; %2 of %3 records saved to %4")
                             .arg(e->outcome == O::PortClosed ? QStringLiteral("interrupted")
                                                              : QStringLiteral("stalled"))
                             .arg(e->savedRecords())
                             .arg(count)
                             .arg(target));
    }
}

} // namespace app
