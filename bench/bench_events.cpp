// The event download against the paced simulated relay with a full log:
// bEventRecDownLoadClick to labEventMess, as a ratio to the wire time of what
// the line carried meanwhile; resident memory over several downloads; how
// late a 10 ms timer fires while records stream in (the main thread's worst
// delay), the window shown, first with the user watching the Event History
// page, then switching through every page meanwhile.
#include "BenchUtil.h"
#include "bench/BenchUtil.h"
#include "bench_events.h"

#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"
#include "controls/SpinEdit.h"
#include "link/CommSetup.h"
#include "link/Protocol.h"
#include "records/Records.h"
#include "sim/SimPort.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <string>

namespace {

using benchutil::residentMb;
using benchutil::runUntil;


QString fmt(double v, int decimals) { return QString::number(v, 'f', decimals); }

} // namespace

// Connects once and makes all the downloads over that one connection, so memory growth can be
// followed from one to the next. Results come back as rows for the caller to show; after a failed
// connect these are just the title and a NOTE row.
std::vector<EventBenchRow> benchEventDownload(const QString& dataDir, int downloads) {
    std::vector<EventBenchRow> rows;
    auto add = [&](const QString& what, const QString& figure, const QString& goal = {}, const QString& mark = {}) {
        rows.push_back({what, figure, goal, mark, false});
    };
    rows.push_back({QStringLiteral("Event download, 1400 events, simulated relay paced at 19200 baud with a full log"),
                    {}, {}, {}, true});

    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dataDir, &dialogs, /*runTimers*/ true});
    sim::SimOptions opts;
    opts.paced = true;
    opts.fullHistory = true;
    // The factory must be set before Connect1Click asks for a port. It holds a reference to opts,
    // not a copy, so opts has to stay alive for as long as a port may be made.
    form.ComPort1().setFactory([&](const QString&) -> std::unique_ptr<rlink::Port> {
        return std::make_unique<sim::SimPort>(opts);
    });
    form.Form2().selectPort(rlink::kSimPortName);
    form.Connect1Click();
    Shell& sh = form.shell();
    // The upload that follows a connect must be over before the first download, or its traffic
    // would be counted in that download's bytes and time.
    if (!form.ComPort1().connected() || !runUntil([&] { return !sh.st.connectUploadActive; }, 30000)) {
        add(QStringLiteral("connect to the simulated relay"), QStringLiteral("failed"), {}, QStringLiteral("NOTE"));
        return rows;
    }
    form.show();
    sh.PageControl1->setCurrentWidget(sh.controls.widget(QStringLiteral("tsEvents")));
    records::EventHistory* events = records::recordsOf(sh)->events;
    sh.controls.spin(QStringLiteral("seEventNumber"))->setValue(1400);
    QLabel* done = sh.controls.label(QStringLiteral("labEventMess"));

    // One E record on the wire: "*" + 67 characters + "#".
    const double eWireMs = double(rlink::wireMicros(1400LL * 69)) / 1000.0;
    QTemporaryDir out;
    // The four lists grow together and only for downloads that finished, so an index into them is
    // not always the run number.
    std::vector<double> ratios, eRatios, rss, late;
    // The user's page switches: one every 1.5 s through every page on show,
    // from the second download on (the first shows of the pages included).
    constexpr int kSwitchMs = 1500;
    // Read once the window is connected and shown, so that neither step counts as growth. It is -1
    // where memory cannot be read, which drops the memory row at the end.
    const double rssStart = residentMb();
    for (int run = 0; run < downloads; ++run) {
        // Queued before the click, so that the answer is ready when the download asks for a file;
        // each run gets a name of its own.
        dialogs.fileAnswers.enqueue(out.filePath(QStringLiteral("events_%1.xls").arg(run)));
        // A 10 ms timer beside the download: how late does it get?
        QElapsedTimer tickClock;
        // -1 marks that no tick has come yet: the first one has no predecessor to measure from and
        // only sets lastTick.
        qint64 lastTick = -1, worst = 0;
        QTimer ten;
        // Qt's default timer type may shift the firing time a little, which would be counted here
        // as lateness of the main thread.
        ten.setTimerType(Qt::PreciseTimer);
        ten.setInterval(10);
        QString lastSwitch = QStringLiteral("no page switch");
        QString where;
        QObject::connect(&ten, &QTimer::timeout, [&] {
            const qint64 now = tickClock.elapsed();
            // Lateness is the gap between two ticks less the 10 ms due: ticks at 100 and 147 ms
            // give 37. Only a larger value replaces the worst, so the page named is the one where
            // that delay first occurred.
            if (lastTick >= 0 && now - lastTick - 10 > worst) {
                worst = now - lastTick - 10;
                where = lastSwitch;
            }
            lastTick = now;
        });
        QTimer switcher;
        switcher.setInterval(kSwitchMs);
        int page = 0;
        // Steps past hidden tabs and wraps at the end; the loop ends because at least the events
        // tab is on show. A tick held up by the switch fires after this handler returns, so its
        // delay is put down to the page just opened.
        QObject::connect(&switcher, &QTimer::timeout, [&] {
            QTabWidget* tabs = sh.PageControl1;
            do
                page = (page + 1) % tabs->count();
            while (!tabs->isTabVisible(page));
            lastSwitch = QStringLiteral("after switching to ") + tabs->tabText(page);
            tabs->setCurrentIndex(page);
        });
        const bool switching = run > 0;
        // The previous run may have ended on another page. Going back happens before the clocks
        // start, so it is not part of the measured time.
        sh.PageControl1->setCurrentWidget(sh.controls.widget(QStringLiteral("tsEvents")));

        // bytesReceived keeps counting over the whole connection, so each download is measured as
        // a difference.
        const qint64 rx0 = form.ComPort1().bytesReceived;
        QElapsedTimer wall;
        wall.start();
        // Must run before the 10 ms timer starts, because the tick handler reads this clock.
        tickClock.start();
        ten.start();
        if (switching)
            switcher.start();
        events->bEventRecDownLoadClick();
        // isHidden tells whether the label itself was hidden, whichever page is in front;
        // isVisible alone would stay false while the switcher shows another page. runUntil asks
        // once before it runs the loop, so the click must already have hidden a label left from
        // the previous download.
        const bool finished = runUntil([&] { return done->isVisible() || !done->isHidden(); }, 120000);
        const double ms = double(wall.nsecsElapsed()) / 1e6;
        ten.stop();
        switcher.stop();
        const qint64 rx = form.ComPort1().bytesReceived - rx0;
        if (!finished) {
            add(QStringLiteral("download %1").arg(run + 1), QStringLiteral("not finished in 120 s"), {},
                QStringLiteral("NOTE"));
            // Ends the unfinished download before the next run starts on the same connection. The
            // run adds nothing to the lists, so the ratios cover finished downloads only.
            events->bStopEventDownLoadClick();
            continue;
        }
        // Both sides are in milliseconds: 80000 ms for bytes that need 72000 ms on the wire gives
        // 1.11, within the 1.15 goal below.
        ratios.push_back(ms / (double(rlink::wireMicros(rx)) / 1000.0));
        eRatios.push_back(ms / eWireMs);
        late.push_back(double(worst));
        rss.push_back(residentMb());
        add(QStringLiteral("download %1: click -> \"Upload successful completed\"").arg(run + 1),
            fmt(ms / 1000.0, 2) + QStringLiteral(" s, ") + QString::number(rx) + QStringLiteral(" bytes received"));
        add(QStringLiteral("  main thread's worst delay (10 ms timer), %1")
                .arg(switching ? QStringLiteral("pages switched every %1 ms").arg(kSwitchMs)
                               : QStringLiteral("Event History page shown")),
            QString::number(worst) + QStringLiteral(" ms, ") + where, QStringLiteral("< 50 ms"),
            worst < 50 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));
    }
    form.Connect1Click();
    // One test covers all four lists, since they fill together; max_element and back() below need
    // at least one entry.
    if (ratios.empty())
        return rows;
    const double ratio = *std::max_element(ratios.begin(), ratios.end());
    add(QStringLiteral("  ratio to the wire time of everything received (worst)"), fmt(ratio, 3) + QStringLiteral(" x"),
        QStringLiteral("< 1.15 x"), ratio < 1.15 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));
    add(QStringLiteral("  ratio to the wire time of the 1400 E records alone (worst)"),
        fmt(*std::max_element(eRatios.begin(), eRatios.end()), 3) + QStringLiteral(" x"));
    const double worstLate = *std::max_element(late.begin(), late.end());
    add(QStringLiteral("  10 ms timer, worst lateness over all downloads"), fmt(worstLate, 0) + QStringLiteral(" ms"),
        QStringLiteral("< 50 ms"), worstLate < 50 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));
    if (rssStart >= 0) {
        QStringList mbs;
        for (double m : rss)
            mbs << fmt(m, 1);
        // Every page is first shown (laid out, its glyphs cached) during the
        // second download: flat means from there on.
        const double growth = rss.back() - rss[std::min<size_t>(1, rss.size() - 1)];
        // Judged from the second finished download to the last: 80, 95 and 95.8 MB is a growth of
        // 0.8 and passes, despite the first step of 15. With one or two entries the growth is 0.
        add(QStringLiteral("  resident memory before / after each download"),
            fmt(rssStart, 1) + QStringLiteral(" / ") + mbs.join(QStringLiteral(", ")) + QStringLiteral(" MB"),
            QStringLiteral("flat"), std::abs(growth) < 2.0 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));
    }
    return rows;
}
