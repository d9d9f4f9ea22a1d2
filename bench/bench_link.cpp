// vq_bench: how fast the link layer handles records, how much CPU the front end
// burns while it polls an idle relay, and how long the connect upload takes on
// a line paced at 19200 baud. Prints a plain-text table; always exits 0 (it
// reports, it does not judge).
//
//   vq_bench [--idle-seconds N] [--idle-rounds N] [--idle-detail] [--runs N] [--iterations N] [--event-downloads N]

#include "BenchUtil.h"
#include "bench/BenchUtil.h"
#include "bench/RelayProcess.h"
#include "app/MainWindow.h"
#include "bench_events.h"
#include "controls/ScriptedDialogs.h"
#include "link/CommSetup.h"
#include "link/Dispatcher.h"
#include "link/PacketSplitter.h"
#include "link/Protocol.h"
#include <QSerialPort>
#include "sim/SimPort.h"
#include "sim/SimRelay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryFile>
#include <functional>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif
#include <ctime>
#include <time.h>
#include <memory>
#include <vector>


namespace {

using benchutil::threadNanos;
using benchutil::runUntil;
using benchutil::processCpuSeconds;
using benchutil::median;
using benchutil::fmt;

// ---- helpers ------------------------------------------------------------------





// One row of the report: what was measured, the figure, the goal and a mark.
struct Row {
    QString what;
    QString figure;
    QString goal;
    QString mark;
};
std::vector<Row> g_rows;

void addRow(const QString& what, const QString& figure, const QString& goal = {}, const QString& mark = {}) {
    g_rows.push_back({what, figure, goal, mark});
}

void section(const QString& title) { g_rows.push_back({title, {}, {}, QStringLiteral("#")}); }

void printTable() {
    int w0 = 0, w1 = 0, w2 = 0;
    for (const Row& r : g_rows) {
        if (r.mark == QLatin1String("#"))
            continue;
        w0 = std::max(w0, int(r.what.size()));
        w1 = std::max(w1, int(r.figure.size()));
        w2 = std::max(w2, int(r.goal.size()));
    }
    for (const Row& r : g_rows) {
        if (r.mark == QLatin1String("#")) {
            std::printf("\n%s\n", qPrintable(r.what));
            continue;
        }
        QString line = QStringLiteral("  ") + r.what.leftJustified(w0) + QStringLiteral("  ") +
                       r.figure.rightJustified(w1);
        if (!r.goal.isEmpty() || !r.mark.isEmpty())
            line += QStringLiteral("  ") + r.goal.leftJustified(w2) + QStringLiteral("  ") + r.mark;
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        std::printf("%s\n", qPrintable(line));
    }
    std::fflush(stdout);
}

void progressNote(const char* text) {
    std::fprintf(stderr, "vq_bench: %s\n", text);
    std::fflush(stderr);
}

// A data folder with the files the main window reads at start-up, so it does
// not complain about a missing audit file.
void prepareDataDir(const QString& dir) {
    QFile f(dir + QStringLiteral("/AuditDetails.dat"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Text))
        f.write("Bench\nSite\nReason\nSub\nMCC\nCubicle\n2024\n1\n1\n");
}

// The simulated relay behind the port, counting the connect bursts.
class CountingSimPort : public sim::SimPort {
public:
    CountingSimPort(sim::SimOptions options, int* bursts) : sim::SimPort(std::move(options)), m_bursts(bursts) {}
    bool write(const QByteArray& bytes) override {
        // Every connect burst starts with the calibration request.
        if (bytes.contains("*?C#"))
            ++*m_bursts;
        return sim::SimPort::write(bytes);
    }

private:
    int* m_bursts;
};

// Runs the event loop for the given time with nothing of its own to do.
void idleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until pred() holds or the time is up; returns whether pred() held.

// Keys the dispatch benchmark feeds: live records and configuration blocks.
const char* const kDispatchKeys[] = {"A", "a", "R", "I", "T", "C", "S", "W", "Q", "O", "M", "U", "D", "G", "j", "k", "ba", "bb"};
// Blocks the connect upload waits for at revision "5c".
const char* const kUploadKeys[] = {"S", "W", "Q", "O", "M", "U", "D", "G", "j", "k", "ba", "bb"};

// ---- 1. dispatch cost ----------------------------------------------------------

// Median over `repeats` of the time per record of `body`, which handles `records` records.
template <class Body> double nsPerRecord(int repeats, qint64 records, Body body) {
    std::vector<double> samples;
    for (int r = 0; r < repeats; ++r) {
        const qint64 t0 = threadNanos();
        body();
        samples.push_back(double(threadNanos() - t0) / double(records));
    }
    return median(samples);
}

void benchDispatch(const QString& dataDir, int iterations) {
    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dataDir, &dialogs, /*runTimers*/ false});
    rlink::Dispatcher& d = form.dispatcher();
    sim::SimRelay relay;
    constexpr int kRepeats = 5;

    struct Rec {
        QByteArray key;
        QByteArray payload;
    };
    std::vector<Rec> recs;
    for (const char* k : kDispatchKeys) {
        const QByteArray payload = relay.record(k);
        if (!payload.isEmpty())
            recs.push_back({k, payload});
    }

    section(QStringLiteral("Dispatch cost per record, CPU time (median of %1 runs of %2 records each)")
                .arg(kRepeats)
                .arg(iterations));
    // Per record kind, straight into the packet handler.
    QStringList perKind;
    for (const Rec& r : recs) {
        const qint64 acc0 = d.accepted;
        const double ns = nsPerRecord(kRepeats, iterations, [&] {
            for (int i = 0; i < iterations; ++i)
                d.ComDataPacket1Packet(r.payload);
        });
        const bool allAccepted = d.accepted - acc0 == qint64(kRepeats) * iterations;
        addRow(QStringLiteral("handler, %1 (%2 chars)").arg(QString::fromLatin1(r.key)).arg(r.payload.size()),
               fmt(ns, 0) + QStringLiteral(" ns"), {}, allAccepted ? QString() : QStringLiteral("NOTE: not all accepted"));
    }

    // A mixed stream through the splitter, as the port delivers it: 64-byte
    // chunks (a typical serial read) of "*payload#" frames.
    QByteArray stream;
    for (const Rec& r : recs)
        stream += '*' + r.payload + '#';
    const int streamRecords = int(recs.size());
    const int rounds = std::max(1, iterations / streamRecords);
    rlink::PacketSplitter splitter([&](const QByteArray& payload) { d.ComDataPacket1Packet(payload); });
    const qint64 acc0 = d.accepted;
    const double nsSplit = nsPerRecord(kRepeats, qint64(rounds) * streamRecords, [&] {
        for (int i = 0; i < rounds; ++i)
            for (qsizetype at = 0; at < stream.size(); at += 64)
                splitter.feed(stream.mid(at, 64));
    });
    const bool splitOk = d.accepted - acc0 == qint64(kRepeats) * rounds * streamRecords;
    const double bytesPerRecord = double(stream.size()) / streamRecords;
    addRow(QStringLiteral("splitter + handler, mixed (%1 chars avg)").arg(fmt(bytesPerRecord, 0)),
           fmt(nsSplit, 0) + QStringLiteral(" ns"), {}, splitOk ? QString() : QStringLiteral("NOTE: not all accepted"));
    // What the line itself needs for one such record, for scale.
    const double wireNs = double(rlink::wireMicros(qRound64(bytesPerRecord))) * 1000.0;
    addRow(QStringLiteral("  (same record on the wire at 19200 baud)"), fmt(wireNs / 1e6, 2) + QStringLiteral(" ms"),
           QStringLiteral("< 1 % of wire time"),
           nsSplit < wireNs / 100 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));

    // Records that fail their digit test: a letter in the second position.
    std::vector<QByteArray> bad;
    for (const Rec& r : recs) {
        const rlink::RecordKind* kind = rlink::recordKind(r.key);
        if (!kind || kind->digitFrom == 0)
            continue;
        QByteArray p = r.payload;
        const int pos = kind->digitTo; // last tested digit: the whole test runs before it fails
        if (pos - 1 < p.size())
            p[pos - 1] = 'x';
        bad.push_back(p);
    }
    const qint64 drop0 = d.dropped;
    const int badRounds = std::max(1, iterations / int(bad.size()));
    const double nsBad = nsPerRecord(kRepeats, qint64(badRounds) * qint64(bad.size()), [&] {
        for (int i = 0; i < badRounds; ++i)
            for (const QByteArray& p : bad)
                d.ComDataPacket1Packet(p);
    });
    const bool badOk = d.dropped - drop0 == qint64(kRepeats) * badRounds * qint64(bad.size());
    addRow(QStringLiteral("handler, failing digit test (dropped)"), fmt(nsBad, 0) + QStringLiteral(" ns"), {},
           badOk ? QString() : QStringLiteral("NOTE: not all dropped"));
}

// ---- 2. idle CPU -----------------------------------------------------------------

// Counts, for the whole application, the timer events (each one a wake-up of
// the event loop or part of one) and the paint events of every widget; with
// `detail`, also per receiver, to find what still ticks. It sees every event,
// so it counts beside the CPU figures, not during them, where it can.
class EventCounter : public QObject {
public:
    explicit EventCounter(bool detail) : m_detail(detail) {}
    ~EventCounter() override { stop(); }
    // Counts afresh from now on.
    void start() {
        timers = paints = 0;
        m_byReceiver.clear();
        m_clock.start();
        qApp->installEventFilter(this);
    }
    // Stops counting; returns the seconds counted.
    double stop() {
        qApp->removeEventFilter(this);
        return m_clock.isValid() ? double(m_clock.nsecsElapsed()) / 1e9 : 0;
    }
    qint64 timers = 0;
    qint64 paints = 0;
    // The busiest receivers, "name (class): count", most first.
    QStringList busiest(double seconds, int count = 30) const {
        std::vector<std::pair<qint64, QString>> all;
        for (auto it = m_byReceiver.cbegin(); it != m_byReceiver.cend(); ++it)
            all.push_back({it.value(), it.key()});
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList out;
        for (size_t i = 0; i < all.size() && int(i) < count; ++i)
            out << QStringLiteral("%1: %2/s").arg(all[i].second, fmt(double(all[i].first) / seconds, 1));
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::Timer && t != QEvent::Paint)
            return false;
        ++(t == QEvent::Timer ? timers : paints);
        if (m_detail) {
            QString name = watched->objectName();
            // An unnamed control by the nearest named one around it.
            for (QObject* up = watched->parent(); name.isEmpty() && up; up = up->parent())
                if (!up->objectName().isEmpty()) name = QStringLiteral("in ") + up->objectName();
            ++m_byReceiver[(t == QEvent::Timer ? QStringLiteral("timer ") : QStringLiteral("paint ")) +
                           (name.isEmpty() ? QString() : name + u' ') + u'(' +
                           QString::fromLatin1(watched->metaObject()->className()) + u')'];
        }
        return false;
    }

private:
    bool m_detail;
    QHash<QString, qint64> m_byReceiver;
    QElapsedTimer m_clock;
};

// Share of one core this process uses while the event loop runs idle for `ms`.
struct IdleFigure {
    double percent;
    double seconds;
};
IdleFigure idleCpu(int ms) {
    QElapsedTimer wall;
    const double cpu0 = processCpuSeconds();
    wall.start();
    idleFor(ms);
    const double cpu = processCpuSeconds() - cpu0;
    const double secs = double(wall.nsecsElapsed()) / 1e9;
    return {100.0 * cpu / secs, secs};
}

QString perSecond(qint64 count, double seconds) { return fmt(double(count) / seconds, 1); }

void printBusiest(const char* what, const EventCounter& events, double seconds) {
    std::fprintf(stderr, "vq_bench: %s, busiest receivers:\n", what);
    for (const QString& line : events.busiest(seconds))
        std::fprintf(stderr, "    %s\n", qPrintable(line));
}

using benchutil::RelayProcess;

// What the front end sends while a page is up, with the times, to be played
// back by the bare reader below.
class SentFrames : public rlink::LinkObserver {
public:
    void linkEvent(const rlink::LinkEvent& e) override {
        if (e.dir == rlink::LinkDir::Tx)
            frames.push_back({e.atMs, e.bytes});
    }
    std::vector<std::pair<qint64, QByteArray>> frames;
};

// The floor under the front end's figure: a bare Qt program with a window
// shown, in a process of its own on a relay of its own, that only keeps its
// line as busy as the front end keeps its one (the front end's frames played back on their own times,
// the replies read and counted) with a 100 ms timer ticking, as the system
// timer does. It is a plain serial port that reads every delivery as it comes.
// It runs in the same windows as the front end, so that whatever else the
// machine does weighs on both alike.
//
// The child: `vq_bench --floor-child DEVICE FRAMES SPAN_MS`. It prints "ready"
// once it plays the frames; "start" on its input starts its window, "stop"
// ends it and it prints its share of a core in % and the bytes it received
// per second, then exits.
int floorChild(const QString& device, const QString& framesPath, qint64 spanMs) {
#if !defined(Q_OS_UNIX)
    // Only pseudo-terminal relays have a floor, and they are POSIX only.
    Q_UNUSED(device);
    Q_UNUSED(framesPath);
    Q_UNUSED(spanMs);
    return 2;
#else
    std::vector<std::pair<qint64, QByteArray>> frames;
    QFile in(framesPath);
    if (!in.open(QIODevice::ReadOnly))
        return 2;
    while (!in.atEnd()) {
        const QList<QByteArray> parts = in.readLine().trimmed().split(' ');
        if (parts.size() == 2)
            frames.push_back({parts[0].toLongLong(), QByteArray::fromHex(parts[1])});
    }
    QSerialPort port(device);
    port.setBaudRate(rlink::kBaudRate);
    if (frames.empty() || spanMs <= 0 || !port.open(QIODevice::ReadWrite))
        return 2;
    qint64 received = 0;
    QObject::connect(&port, &QSerialPort::readyRead, &port, [&] { received += port.readAll().size(); });
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &port, [] {});
    tick.start();
    const qint64 t0 = frames.front().first;
    QElapsedTimer clock;
    clock.start();
    size_t next = 0;
    QTimer play;
    play.setSingleShot(true);
    play.setTimerType(Qt::PreciseTimer);
    std::function<void()> schedule = [&] {
        const qint64 cycle = qint64(next / frames.size()) * spanMs;
        const qint64 due = cycle + frames[next % frames.size()].first - t0;
        play.start(int(std::max<qint64>(0, due - clock.elapsed())));
    };
    QObject::connect(&play, &QTimer::timeout, &port, [&] {
        port.write(frames[next % frames.size()].second);
        ++next;
        schedule();
    });
    schedule();
    // Orders on standard input.
    QSocketNotifier orders(0, QSocketNotifier::Read);
    double cpu0 = 0;
    qint64 rx0 = 0;
    QElapsedTimer window;
    QByteArray pending;
    QObject::connect(&orders, &QSocketNotifier::activated, &port, [&] {
        char buf[64];
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n <= 0) {
            QCoreApplication::exit(0); // the benchmark has gone
            return;
        }
        pending.append(buf, int(n));
        while (pending.contains('\n')) {
            const qsizetype nl = pending.indexOf('\n');
            const QByteArray order = pending.left(nl).trimmed();
            pending.remove(0, nl + 1);
            if (order == "start") {
                cpu0 = processCpuSeconds();
                rx0 = received;
                window.start();
            } else if (order == "stop" && window.isValid()) {
                const double secs = double(window.nsecsElapsed()) / 1e9;
                std::printf("%.4f %.1f\n", 100.0 * (processCpuSeconds() - cpu0) / secs, double(received - rx0) / secs);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
#endif
}

// The benchmark's side of one floor run.
class FloorProcess {
public:
    ~FloorProcess() {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(1000);
        }
    }
    // Starts the child playing `sent` on `device`; false when it did not get ready.
    bool start(const QString& device, const SentFrames& sent, qint64 spanMs) {
        if (sent.frames.empty() || !m_frames.open())
            return false;
        for (const auto& [ms, bytes] : sent.frames)
            m_frames.write(QByteArray::number(ms) + ' ' + bytes.toHex() + '\n');
        m_frames.flush();
        m_proc.setProgram(QCoreApplication::applicationFilePath());
        m_proc.setArguments({QStringLiteral("--floor-child"), device, m_frames.fileName(), QString::number(spanMs)});
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start();
        return m_proc.waitForStarted(5000) && readLine(5000) == "ready";
    }
    void startWindow() { m_proc.write("start\n"); m_proc.waitForBytesWritten(1000); }
    // Ends the window: the child's share of a core in % (negative: no answer)
    // and the bytes it received per second.
    std::pair<double, double> stopWindow() {
        m_proc.write("stop\n");
        m_proc.waitForBytesWritten(1000);
        const QList<QByteArray> parts = readLine(5000).split(' ');
        m_proc.waitForFinished(2000);
        if (parts.size() != 2)
            return {-1, 0};
        return {parts[0].toDouble(), parts[1].toDouble()};
    }

private:
    QByteArray readLine(int ms) {
        QElapsedTimer t;
        t.start();
        while (!m_proc.canReadLine() && t.elapsed() < ms && m_proc.state() == QProcess::Running)
            m_proc.waitForReadyRead(100);
        return m_proc.readLine().trimmed();
    }
    QProcess m_proc;
    QTemporaryFile m_frames;
};

void benchIdle(const QString& dataDir, int seconds, int rounds, bool detail) {
    const int ms = seconds * 1000;

    // Preferably the relay runs in its own process; otherwise the simulated
    // relay of the port list, whose own delivery timer is measured alone first
    // and taken off (the spread of two measurements then adds up). The floor
    // gets a relay process of its own.
    RelayProcess relay, floorRelay;
    const QString device = relay.start();
    const QString floorDevice = device.isEmpty() ? QString() : floorRelay.start();
    section(QStringLiteral("CPU while idle, window shown offscreen (%1 s a figure)%2")
                .arg(seconds)
                .arg(device.isEmpty() ? QStringLiteral("; the front end's share is the process less the simulated "
                                                       "relay's own timer")
                                      : QStringLiteral("; the relay runs in a process of its own, and so does the "
                                                       "floor, on a relay of its own, in the same windows")));
    IdleFigure simOnly{};
    if (device.isEmpty()) {
        sim::SimOptions opts;
        opts.paced = true;
        sim::SimPort port(opts);
        port.open();
        simOnly = idleCpu(ms);
        port.close();
    }

    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dataDir, &dialogs, /*runTimers*/ true});
    form.show();
    idleFor(500); // let the first layout and paint settle
    EventCounter events(detail);

    // The window with its timers running and no port open (so few events that
    // counting them costs nothing).
    events.start();
    const IdleFigure unconnected = idleCpu(ms);
    events.stop();
    const qint64 unconnectedTimers = events.timers, unconnectedPaints = events.paints;
    if (detail)
        printBusiest("not connected", events, unconnected.seconds);

    if (device.isEmpty())
        form.Form2().selectPort(rlink::kSimPortName);
    else
        form.ComPort1().setPortName(device);
    form.Connect1Click();
    if (!form.ComPort1().connected()) {
        addRow(QStringLiteral("connect to the simulated relay"), QStringLiteral("failed"), {}, QStringLiteral("NOTE"));
        return;
    }
    if (!runUntil([&] { return !form.shell().st.connectUploadActive; }, 30000))
        addRow(QStringLiteral("connect upload"), QStringLiteral("not finished in 30 s"), {}, QStringLiteral("NOTE"));

    addRow(QStringLiteral("front end not connected (timers only)"), fmt(unconnected.percent, 2) + QStringLiteral(" %"),
           QStringLiteral("< 0.1 %"), unconnected.percent < 0.1 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));
    addRow(QStringLiteral("  timer events / repaints per second"),
           perSecond(unconnectedTimers, unconnected.seconds) + QStringLiteral(" / ") +
               perSecond(unconnectedPaints, unconnected.seconds));
    if (device.isEmpty())
        addRow(QStringLiteral("simulated relay's timer alone (paced)"), fmt(simOnly.percent, 2) + QStringLiteral(" %"));
    else
        addRow(QStringLiteral("relay"), QStringLiteral("simulated relay in its own process on ") + device);

    // The pages take turns, `rounds` times, so that a slow drift of the
    // machine weighs on all three alike; each page's figure is its median.
    const std::pair<const char*, const char*> pages[] = {
        {"tsActual", "Actual"}, {"tsSettings", "Settings"}, {"tsRecorder", "Recorder"}};
    struct PageFigures {
        std::vector<double> percent;
        std::vector<double> floor, ratio; // the floor in the same windows, and front end / floor
        double floorRx = 0;
        double seconds = 0;
        qint64 records = 0, sent = 0, received = 0;
        double countSeconds = 0; // the events are counted apart from the CPU figure
        qint64 timers = 0, paints = 0;
    };
    PageFigures figures[std::size(pages)];
    SentFrames sent[std::size(pages)];
    constexpr int kCaptureMs = 6000;
    Shell& sh = form.shell();
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < std::size(pages); ++k) {
            sh.PageControl1->setCurrentWidget(sh.controls.widget(QString::fromLatin1(pages[k].first)));
            idleFor(500); // the page's first show lays it out
            PageFigures& f = figures[k];
            // Events are counted while the page's frames are captured for the
            // floor; without a relay process, during the CPU figure.
            auto countEvents = [&](double seconds) {
                f.countSeconds += seconds;
                f.timers += events.timers;
                f.paints += events.paints;
                if (detail)
                    printBusiest(pages[k].second, events, seconds);
            };
            if (round == 0 && !device.isEmpty()) {
                // What this page has the front end send, for the floor.
                form.ComPort1().addObserver(&sent[k]);
                events.start();
                idleFor(kCaptureMs);
                countEvents(events.stop());
                form.ComPort1().removeObserver(&sent[k]);
            }
            FloorProcess floor;
            const bool withFloor = !floorDevice.isEmpty() && floor.start(floorDevice, sent[k], kCaptureMs);
            if (withFloor)
                idleFor(500); // the floor's port and playback settle
            const qint64 rx0 = form.ComPort1().bytesReceived;
            const qint64 tx0 = form.ComPort1().bytesSent;
            const qint64 acc0 = form.dispatcher().accepted;
            if (device.isEmpty())
                events.start();
            if (withFloor)
                floor.startWindow();
            const IdleFigure polling = idleCpu(ms);
            const auto [floorPercent, floorRx] = withFloor ? floor.stopWindow() : std::pair<double, double>{-1, 0};
            if (device.isEmpty())
                countEvents(events.stop());
            f.percent.push_back(polling.percent - simOnly.percent);
            if (floorPercent > 0) {
                f.floor.push_back(floorPercent);
                f.ratio.push_back(polling.percent / floorPercent);
                f.floorRx += floorRx / rounds;
            }
            f.seconds += polling.seconds;
            f.records += form.dispatcher().accepted - acc0;
            f.sent += form.ComPort1().bytesSent - tx0;
            f.received += form.ComPort1().bytesReceived - rx0;
        }
    }
    auto each = [](const std::vector<double>& v, int decimals) {
        QStringList out;
        for (double x : v)
            out << fmt(x, decimals);
        return out.join(QStringLiteral(", "));
    };
    for (size_t k = 0; k < std::size(pages); ++k) {
        const PageFigures& f = figures[k];
        const double frontEnd = median(f.percent);
        addRow(QStringLiteral("polling on the %1 page: front end (median; each round)")
                   .arg(QString::fromLatin1(pages[k].second)),
               fmt(frontEnd, 2) + QStringLiteral(" % of one core (") + each(f.percent, 2) + u')',
               QStringLiteral("front end < 1 %"), frontEnd < 1.0 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));
        if (!f.floor.empty()) {
            addRow(QStringLiteral("  floor in the same windows: bare program, own relay (median; each round)"),
                   fmt(median(f.floor), 2) + QStringLiteral(" % (") + each(f.floor, 2) + QStringLiteral("), ") +
                       fmt(f.floorRx, 1) + QStringLiteral(" bytes received per second"));
            const double ratio = median(f.ratio);
            addRow(QStringLiteral("  front end / floor, window by window (median; each)"),
                   fmt(ratio, 2) + QStringLiteral(" x (") + each(f.ratio, 2) + u')', QStringLiteral("<= 1.3 x"),
                   ratio <= 1.3 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));
        }
        addRow(QStringLiteral("  timer events / repaints / records per second"),
               perSecond(f.timers, f.countSeconds) + QStringLiteral(" / ") + perSecond(f.paints, f.countSeconds) +
                   QStringLiteral(" / ") + perSecond(f.records, f.seconds));
        addRow(QStringLiteral("  bytes sent / received per second"),
               perSecond(f.sent, f.seconds) + QStringLiteral(" / ") + perSecond(f.received, f.seconds));
    }
    if (form.ComPort1().connected()) {
        sh.PageControl1->setCurrentWidget(sh.controls.widget(QStringLiteral("tsActual")));
        form.Connect1Click();
    }
}

// The front end polling a relay process with `pageName` on show, for a
// profiler: `vq_bench --idle-profile PAGE --idle-seconds N` connects, waits
// for the upload, shows the page, settles, then runs idleProfileWindow() for
// N seconds (e.g. valgrind --tool=callgrind --toggle-collect='*idleProfileWindow*').
// With --idle-profile-frames FILE it writes the frames sent meanwhile, for
// a floor child played under the same profiler.
Q_NEVER_INLINE void idleProfileWindow(int ms) {
    idleFor(ms);
}

int idleProfile(const QString& dataDir, const QString& pageName, int seconds, const QString& framesPath,
                bool detail) {
    RelayProcess relay;
    const QString device = relay.start();
    if (device.isEmpty()) {
        std::fprintf(stderr, "vq_bench: no relay process\n");
        return 1;
    }
    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dataDir, &dialogs, /*runTimers*/ true});
    form.show();
    idleFor(500);
    form.ComPort1().setPortName(device);
    form.Connect1Click();
    if (!form.ComPort1().connected() ||
        !runUntil([&] { return !form.shell().st.connectUploadActive; }, 60000)) {
        std::fprintf(stderr, "vq_bench: connect failed\n");
        return 1;
    }
    Shell& sh = form.shell();
    sh.PageControl1->setCurrentWidget(sh.controls.widget(pageName));
    idleFor(2000);
    SentFrames sent;
    form.ComPort1().addObserver(&sent);
    const qint64 tx0 = form.ComPort1().bytesSent, rx0 = form.ComPort1().bytesReceived;
    const qint64 acc0 = form.dispatcher().accepted;
    // With --idle-detail the timer and paint events are counted by receiver
    // (the counting itself then weighs on the profile).
    EventCounter events(true);
    if (detail) events.start();
    progressNote("profile window starts");
    idleProfileWindow(seconds * 1000);
    progressNote("profile window ends");
    if (detail) printBusiest("profile window", events, events.stop());
    form.ComPort1().removeObserver(&sent);
    std::fprintf(stderr, "vq_bench: sent %lld received %lld bytes, %lld records\n",
                 form.ComPort1().bytesSent - tx0, form.ComPort1().bytesReceived - rx0,
                 form.dispatcher().accepted - acc0);
    if (!framesPath.isEmpty()) {
        QFile out(framesPath);
        if (out.open(QIODevice::WriteOnly))
            for (const auto& [ms, bytes] : sent.frames)
                out.write(QByteArray::number(ms) + ' ' + bytes.toHex() + '\n');
    }
    form.Connect1Click();
    return 0;
}

// ---- 3. connect upload on a paced line -------------------------------------------

struct ConnectRun {
    bool finished = false;
    double ms = 0;
    qint64 received = 0;
    int bursts = 0;
    QString pending; // blocks still awaited when it did not finish
};

ConnectRun connectOnce(const QString& dataDir, quint32 seed, int timeoutMs) {
    ConnectRun out;
    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dataDir, &dialogs, /*runTimers*/ true});
    sim::SimOptions opts;
    opts.paced = true;
    opts.seed = seed;
    form.ComPort1().setFactory([&](const QString&) -> std::unique_ptr<rlink::Port> {
        return std::make_unique<CountingSimPort>(opts, &out.bursts);
    });
    form.Form2().selectPort(rlink::kSimPortName);

    QElapsedTimer wall;
    wall.start();
    form.Connect1Click();
    const bool done = runUntil([&] { return !form.shell().st.connectUploadActive; }, timeoutMs);
    out.ms = double(wall.nsecsElapsed()) / 1e6;
    out.received = form.ComPort1().bytesReceived;
    out.finished = done && dialogs.texts().contains(QStringLiteral("All settings uploaded"));
    if (!out.finished) {
        const rlink::LinkState& st = form.shell().st;
        const std::pair<const char*, bool> jobs[] = {
            {"S", st.readSettingsJob},  {"W", st.readLogicJob},      {"Q", st.readStarterJob},
            {"O", st.readRelaysJob},    {"M", st.readCommsJob},      {"U", st.readUserJob},
            {"D", st.readExtMod1Job},   {"G", st.readExtMod2Job},    {"j", st.readExtComms1Job},
            {"k", st.readExtComms2Job}, {"ba", st.readIntComms1Job}, {"bb", st.readIntComms2Job}};
        QStringList pending;
        for (const auto& [key, job] : jobs)
            if (job)
                pending << QString::fromLatin1(key);
        out.pending = pending.join(QLatin1Char(' '));
    }
    form.Connect1Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out;
}

void benchConnect(const QString& dataDir, int runs) {
    sim::SimRelay reference; // default revision "5c", as the front end assumes with no relay
    qint64 neededChars = 0;
    for (const char* k : kUploadKeys)
        neededChars += reference.record(k).size() + 2;
    const double neededWireMs = double(rlink::wireMicros(neededChars)) / 1000.0;

    section(QStringLiteral("Connect to \"All settings uploaded\", simulated relay paced at 19200 baud (median of %1)")
                .arg(runs));
    addRow(QStringLiteral("blocks waited for"),
           QStringLiteral("%1 records, %2 chars").arg(std::size(kUploadKeys)).arg(neededChars));
    addRow(QStringLiteral("  their wire time"), fmt(neededWireMs, 0) + QStringLiteral(" ms"));

    std::vector<double> times, rxBytes, bursts;
    ConnectRun lastStuck;
    for (int run = 0; run < runs; ++run) {
        const ConnectRun r = connectOnce(dataDir, quint32(run + 1), 30000);
        if (r.finished) {
            times.push_back(r.ms);
            rxBytes.push_back(double(r.received));
            bursts.push_back(r.bursts);
        } else {
            lastStuck = r;
        }
    }
    if (times.empty()) {
        addRow(QStringLiteral("Connect -> \"All settings uploaded\""), QStringLiteral("never (30 s limit)"),
               QStringLiteral("< 2.0 x"), QStringLiteral("NOTE"));
    } else {
        const double ms = median(times);
        const double ratio = ms / neededWireMs;
        const qint64 rx = qRound64(median(rxBytes));
        addRow(QStringLiteral("Connect -> \"All settings uploaded\""), fmt(ms, 0) + QStringLiteral(" ms"));
        addRow(QStringLiteral("  ratio to the blocks' wire time"), fmt(ratio, 2) + QStringLiteral(" x"),
               QStringLiteral("< 2.0 x"), ratio < 2.0 ? QStringLiteral("PASS") : QStringLiteral("NOTE"));
        addRow(QStringLiteral("  bytes actually received"),
               QStringLiteral("%1 (%2 ms on the wire)").arg(rx).arg(fmt(double(rlink::wireMicros(rx)) / 1000.0, 0)));
        addRow(QStringLiteral("  connect bursts sent"), fmt(median(bursts), 0));
        addRow(QStringLiteral("  fastest / slowest run"), fmt(*std::min_element(times.begin(), times.end()), 0) +
                                                              QStringLiteral(" / ") +
                                                              fmt(*std::max_element(times.begin(), times.end()), 0) +
                                                              QStringLiteral(" ms"));
    }
    if (times.size() < size_t(runs))
        addRow(QStringLiteral("  runs that did not finish"),
               QStringLiteral("%1, last still waiting for %2 after %3 bursts")
                   .arg(runs - int(times.size()))
                   .arg(lastStuck.pending)
                   .arg(lastStuck.bursts),
               {}, QStringLiteral("NOTE"));

}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--floor-child") == 0) {
        // A program of the same kind as the front end: a GUI event loop with a
        // window shown (offscreen, as the front end), which nothing repaints.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        QWidget window;
        window.resize(1126, 800);
        window.show();
        return floorChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoll(argv[4]));
    }
    benchutil::offscreenByDefault();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vq_bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Link-layer benchmarks of the relay front end."));
    parser.addHelpOption();
    const QCommandLineOption idleOpt(QStringLiteral("idle-seconds"), QStringLiteral("Length of the idle CPU run."),
                                     QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Connect uploads to time."),
                                     QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption downloadsOpt(QStringLiteral("event-downloads"),
                                          QStringLiteral("1400-event downloads to time (0: none)."), QStringLiteral("N"),
                                          QStringLiteral("3"));
    const QCommandLineOption iterOpt(QStringLiteral("iterations"), QStringLiteral("Records per dispatch run."),
                                     QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption roundsOpt(QStringLiteral("idle-rounds"),
                                       QStringLiteral("Turns of the three pages while polling (median)."),
                                       QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption detailOpt(QStringLiteral("idle-detail"),
                                       QStringLiteral("Print the busiest timer and paint receivers while idle."));
    const QCommandLineOption profileOpt(QStringLiteral("idle-profile"),
                                        QStringLiteral("Only poll a relay process, PAGE shown (profiling)."),
                                        QStringLiteral("PAGE"));
    const QCommandLineOption profileFramesOpt(QStringLiteral("idle-profile-frames"),
                                              QStringLiteral("With --idle-profile: frames sent to FILE."),
                                              QStringLiteral("FILE"));
    parser.addOptions(
        {idleOpt, roundsOpt, runsOpt, iterOpt, downloadsOpt, detailOpt, profileOpt, profileFramesOpt});
    parser.process(app);
    const int idleSeconds = std::max(1, parser.value(idleOpt).toInt());
    const int runs = std::max(1, parser.value(runsOpt).toInt());
    const int iterations = std::max(100, parser.value(iterOpt).toInt());

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "vq_bench: cannot create a temporary folder\n");
        return 0;
    }
    prepareDataDir(dir.path());
    if (parser.isSet(profileOpt))
        return idleProfile(dir.path(), parser.value(profileOpt), idleSeconds, parser.value(profileFramesOpt),
                           parser.isSet(detailOpt));

    progressNote("dispatch cost...");
    benchDispatch(dir.path(), iterations);
    progressNote("idle CPU...");
    benchIdle(dir.path(), idleSeconds, std::max(1, parser.value(roundsOpt).toInt()), parser.isSet(detailOpt));
    progressNote("connect upload...");
    benchConnect(dir.path(), runs);
    if (const int downloads = parser.value(downloadsOpt).toInt(); downloads > 0) {
        progressNote("event download...");
        for (const EventBenchRow& r : benchEventDownload(dir.path(), downloads))
            r.section ? section(r.what) : addRow(r.what, r.figure, r.goal, r.mark);
    }

    std::printf("vq_bench %s (Qt %s)\n", VQ_VERSION, qVersion());
    printTable();
    return 0;
}
