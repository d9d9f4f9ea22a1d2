// vq_bench_monitor: what the link monitor costs. Dispatch cost per record with
// the monitor closed and open (rows collected and handed to a shown table view
// every 200 ms, as the dock does), and the front end's idle CPU while it polls
// the simulated relay with the monitor closed and open. Prints a plain-text
// table; always exits 0 (it reports, it does not judge).
//
//   vq_bench_monitor [--idle-seconds N] [--iterations N] [--runs N (ignored)]

#include "BenchUtil.h"
#include "bench/BenchUtil.h"
#include "app/LinkMonitorDock.h"
#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"
#include "link/CommSetup.h"
#include "link/Dispatcher.h"
#include "sim/SimRelay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <time.h>
#include <vector>


namespace {

using benchutil::threadNanos;
using benchutil::runUntil;
using benchutil::processCpuSeconds;
using benchutil::median;
using benchutil::fmt;





// Pads the label to 58 characters and right-aligns the figure in 16, so the figures line up down
// the table; a longer label isn't cut but pushes its figure to the right. An empty goal leaves out
// the mark as well. The trim drops trailing padding, and the two-space margin is then put back.
void row(const QString& what, const QString& figure, const QString& goal = {}, const QString& mark = {}) {
    QString line = QStringLiteral("  ") + what.leftJustified(58) + QStringLiteral("  ") + figure.rightJustified(16);
    if (!goal.isEmpty())
        line += QStringLiteral("  ") + goal.leftJustified(14) + QStringLiteral("  ") + mark;
    std::printf("%s\n", qPrintable(line.trimmed().prepend(QStringLiteral("  "))));
    // A later row can take many seconds to measure, so each one is pushed out at once, even into a
    // pipe.
    std::fflush(stdout);
}

// Waits by running a nested event loop, so the window's timers, polling and repaints go on
// meanwhile. A plain sleep would block them, and there would be no idle work to measure.
void idleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}


// CPU seconds used by the process per second of wall time, as a percentage: 0.05 s of CPU over a
// 10 s wait gives 0.5. It divides by the measured time, not by the ms asked for, because the event
// loop may return a little late.
double idlePercent(int ms) {
    QElapsedTimer wall;
    const double cpu0 = processCpuSeconds();
    wall.start();
    idleFor(ms);
    return 100.0 * (processCpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

// Must run before a form is built on the directory. If the file can't be opened it is left out
// without a message.
void prepareDataDir(const QString& dir) {
    QFile f(dir + QStringLiteral("/AuditDetails.dat"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Text))
        f.write("Bench\nSite\nReason\nSub\nMCC\nCubicle\n2024\n1\n1\n");
}

// The form owns the dock, so the pointer is good only as long as the form lives. Callers use it
// unchecked, so the dock must exist once the form is built.
app::LinkMonitorDock* dockOf(TForm1& form) { return form.findChild<app::LinkMonitorDock*>(); }

// ---- dispatch cost -------------------------------------------------------------

void benchDispatch(const QString& dataDir, int iterations) {
    // Declared before the form, which is given its address, so that it is destroyed after it.
    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dataDir, &dialogs, /*runTimers*/ false});
    form.show();
    app::LinkMonitorDock* dock = dockOf(form);
    rlink::Dispatcher& d = form.dispatcher();
    sim::SimRelay relay;

    std::printf("\nDispatch cost per record, CPU time (median of 7 alternating runs of %d records;\n"
                "open: rows collected and handed to the shown view, as every 200 ms)\n",
                iterations);
    struct Kind {
        const char* key;
        bool spoil; // fails its digit test
    };
    // The first two entries use the same kind of record, once spoilt and once whole, which sets
    // the cost of a dropped record beside that of a decoded one.
    const Kind kinds[] = {{"S", true}, {"S", false}, {"W", false}, {"O", false}, {"T", false}, {"A", false}};
    std::vector<double> added;
    for (const Kind& k : kinds) {
        QByteArray payload = relay.record(k.key);
        // Without a record there is nothing to time, and the last-byte index below would fall
        // outside the array. The kind then adds no entry to the medians.
        if (payload.isEmpty())
            continue;
        if (k.spoil)
            payload[payload.size() - 1] = 'x';
        // Times one run and returns nanoseconds per record. The loop's own overhead is in both the
        // closed and the open figure, so it cancels out in their difference.
        auto run = [&](bool open) {
            // Done before the clock starts, so that showing or hiding the dock isn't charged to
            // the records.
            if (open != dock->watching())
                dock->setVisible(open);
            const qint64 t0 = threadNanos();
            for (int i = 0; i < iterations; ++i) {
                d.ComDataPacket1Packet(payload);
                // The dock's timer hands rows over every 200 ms: about every 60th
                // record at the relay's pace. Handing over more often costs more.
                if (open && i % 64 == 63)
                    dock->model().flush();
            }
            // Hands over the last partial batch inside the timed span. With 20000 records the loop
            // flushes 312 times, covering 19968, and the remaining 32 would otherwise be paid for
            // by a later run.
            if (open)
                dock->model().flush();
            return double(threadNanos() - t0) / iterations;
        };
        std::vector<double> closed, open;
        // Closed and open take turns, so a change in clock speed or machine load falls on both
        // rather than on one.
        for (int r = 0; r < 7; ++r) {
            closed.push_back(run(false));
            open.push_back(run(true));
        }
        dock->setVisible(false);
        const double c = median(closed), o = median(open);
        // Nanoseconds per record: 3000 closed and 4500 open adds 1500, printed as 1.50 us. Noise
        // can make the difference negative.
        added.push_back(o - c);
        row(QStringLiteral("%1 record%2, closed / open").arg(QString::fromLatin1(k.key), k.spoil ? " (dropped)" : ""),
            fmt(c / 1000, 2) + QStringLiteral(" / ") + fmt(o / 1000, 2) + QStringLiteral(" us"));
    }
    // The monitor's work is the same for every kind; the spread between kinds
    // is the noise of their decoders, so the median across kinds is the figure.
    const double mid = median(added);
    // The limit is compared in nanoseconds, so 2000 here is the 2 us of the goal column.
    row(QStringLiteral("added by the open monitor, median across kinds"), fmt(mid / 1000, 2) + QStringLiteral(" us"),
        QStringLiteral("< 2 us"), mid < 2000 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));
    row(QStringLiteral("  smallest / largest across kinds"),
        fmt(*std::min_element(added.begin(), added.end()) / 1000, 2) + QStringLiteral(" / ") +
            fmt(*std::max_element(added.begin(), added.end()) / 1000, 2) + QStringLiteral(" us"));
}

// ---- idle CPU -------------------------------------------------------------------

void benchIdle(const QString& dataDir, int seconds) {
    std::printf("\nCPU while idle-polling the simulated relay, monitor closed and open (%d s each, twice,\n"
                "alternating; window shown offscreen)\n",
                seconds);
    ctl::ScriptedDialogs dialogs;
    // Unlike the dispatch benchmark, this one needs the form's timers, since the polling they
    // drive is what is measured.
    TForm1 form(TForm1::Options{dataDir, &dialogs, /*runTimers*/ true});
    form.show();
    app::LinkMonitorDock* dock = dockOf(form);
    idleFor(500);
    form.Form2().selectPort(rlink::kSimPortName);
    form.Connect1Click();
    // A failed connection gets a row in the table and ends this part; the program's exit code
    // stays 0.
    if (!form.ComPort1().connected()) {
        row(QStringLiteral("connect to the simulated relay"), QStringLiteral("failed"));
        return;
    }
    // The upload that follows a connection is heavier than idle polling and would inflate the
    // first closed run, so it is waited out, up to the limit, before measuring starts.
    runUntil([&] { return !form.shell().st.connectUploadActive; }, 30000);
    idleFor(500);

    std::vector<double> closed, open;
    // Four waits in all: with the default of 10 seconds this loop takes about 40.
    for (int r = 0; r < 2; ++r) {
        dock->setVisible(false);
        closed.push_back(idlePercent(seconds * 1000));
        dock->setVisible(true);
        open.push_back(idlePercent(seconds * 1000));
    }
    // Read while the dock is still shown and the link is up, so that neither step below can affect
    // the count.
    const int rows = dock->model().rowCount();
    dock->setVisible(false);
    form.Connect1Click();
    const double c = median(closed), o = median(open);
    row(QStringLiteral("process CPU, monitor closed"), fmt(c, 2) + QStringLiteral(" % of one core"));
    row(QStringLiteral("process CPU, monitor open"), fmt(o, 2) + QStringLiteral(" % of one core"));
    // The difference is in percentage points of one core: 1.20 closed and 1.50 open gives 0.30,
    // which passes.
    row(QStringLiteral("added by the open monitor"), fmt(o - c, 2) + QStringLiteral(" %"), QStringLiteral("< 0.5 %"),
        o - c < 0.5 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));
    row(QStringLiteral("  rows the monitor collected"), QString::number(rows));
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform plugin when it is constructed.
    benchutil::offscreenByDefault();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vq_bench_monitor"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("What the link monitor costs."));
    parser.addHelpOption();
    const QCommandLineOption idleOpt(QStringLiteral("idle-seconds"), QStringLiteral("Length of each idle CPU run."),
                                     QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption iterOpt(QStringLiteral("iterations"), QStringLiteral("Records per dispatch run."),
                                     QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Accepted for bench/run.sh; unused."),
                                     QStringLiteral("N"));
    parser.addOptions({idleOpt, iterOpt, runsOpt});
    parser.process(app);
    // Text that isn't a number converts to 0, so it ends up as the minimum instead of as an empty
    // run.
    const int idleSeconds = std::max(1, parser.value(idleOpt).toInt());
    // The floor of 100 lets even the shortest open run reach one flush inside the loop, at the
    // 64th record.
    const int iterations = std::max(100, parser.value(iterOpt).toInt());

    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    prepareDataDir(dir.path());
    std::printf("vq_bench_monitor %s (Qt %s)\n", VQ_VERSION, qVersion());
    // Each benchmark builds its own form and destroys it on return, so the two windows never exist
    // together.
    benchDispatch(dir.path(), iterations);
    benchIdle(dir.path(), idleSeconds);
    return 0;
}
