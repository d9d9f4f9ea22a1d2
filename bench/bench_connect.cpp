// Connect -> "All settings uploaded" through the real serial port, against
// the simulated relay in a process of its own on a pseudo-terminal, paced at
// 19200 baud. Each run starts a fresh relay and window; the relay's reply
// delay and the moment of the connect (against the window's 100 ms system
// tick) vary from run to run, so that an unlucky timing shows up as the worst
// run. Prints the runs and the worst beside the floor: the 500 ms the first
// burst waits plus the wire time of the requests and of every answer up to the
// last block awaited.
//   vq_bench_connect [--runs N] [--detail]
#include "BenchUtil.h"
#include "bench/BenchUtil.h"
#include "bench/RelayProcess.h"

#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"
#include "link/ComPort.h"
#include "link/LinkEvent.h"
#include "link/Protocol.h"
#include "sim/SimRelay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using benchutil::fmt;
using benchutil::median;
using benchutil::runUntil;

// What crossed the line during one connect, with the times.
class Log : public rlink::LinkObserver {
  public:
    void linkEvent(const rlink::LinkEvent& e) override {
        if (e.dir == rlink::LinkDir::Tx && e.bytes == "*?C#") ++bursts;
        // What the relay sent from the first burst up to the last block awaited.
        if (e.dir != rlink::LinkDir::Tx && bursts > 0 && !lastBlockSeen) {
            answerChars += e.bytes.size() + 2;
            lastBlockSeen = e.dir == rlink::LinkDir::Rx && e.kind == "bb";
        }
        if (e.dir == rlink::LinkDir::Drop)
            drops << QStringLiteral("%1 ms %2 (%3, %4 chars)")
                         .arg(e.sinceConnectMs)
                         .arg(QString::fromLatin1(e.kind.isEmpty() ? QByteArray("?") : e.kind),
                              QString::fromLatin1(rlink::reasonText(e.reason)))
                         .arg(e.bytes.size());
        lines << QStringLiteral("%1 %2 %3")
                     .arg(e.sinceConnectMs, 5)
                     .arg(QString::fromLatin1(rlink::dirText(e.dir)), QString::fromLatin1(e.kind));
    }
    int bursts = 0;
    qint64 answerChars = 0;
    bool lastBlockSeen = false;
    QStringList drops;
    QStringList lines;
};

struct Run {
    bool finished = false;
    double ms = 0;
    qint64 received = 0;
    int bursts = 0;
    int delayMs = 0;
    int offsetMs = 0;
    double floorMs = 0; // 500 ms + the wire time of what the relay sent up to the last block awaited
    QStringList drops;
    QStringList lines;
};

Run connectOnce(const QString& dataDir, int delayMs, int offsetMs) {
    Run out;
    out.delayMs = delayMs;
    out.offsetMs = offsetMs;
    benchutil::RelayProcess relay;
    const QString device = relay.start({QStringLiteral("--delay"), QString::number(delayMs)});
    if (device.isEmpty()) return out;
    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dataDir, &dialogs, /*runTimers*/ true});
    form.show();
    benchutil::runUntil([] { return false; }, 300 + offsetMs); // settle, then connect at a varied moment
    Log log;
    form.ComPort1().addObserver(&log);
    form.ComPort1().setPortName(device);
    QElapsedTimer wall;
    wall.start();
    form.Connect1Click();
    if (form.ComPort1().connected()) {
        const bool done = runUntil([&] { return !form.shell().st.connectUploadActive; }, 30000);
        out.ms = double(wall.nsecsElapsed()) / 1e6;
        out.finished = done && dialogs.texts().contains(QStringLiteral("All settings uploaded"));
        out.received = form.ComPort1().bytesReceived;
        form.Connect1Click();
    }
    form.ComPort1().removeObserver(&log);
    out.bursts = log.bursts;
    if (log.lastBlockSeen) out.floorMs = 500.0 + double(rlink::wireMicros(4 + log.answerChars)) / 1000.0;
    out.drops = log.drops;
    out.lines = log.lines;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    benchutil::offscreenByDefault();
    QApplication app(argc, argv);
    int runs = 30;
    bool detail = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--detail") == 0)
            detail = true;
    }
    std::printf("vq_bench_connect %s (Qt %s)\n\n", VQ_VERSION, qVersion());
    if (!benchutil::RelayProcess::available()) {
        std::printf("no pseudo-terminal relay program in this build\n");
        return 0;
    }
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("AuditDetails.dat")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write("Bench\nSite\nReason\nSub\nMCC\nCubicle\n2024\n1\n1\n");
    }

    // The floor of one burst's answers alone: the first burst waits 500 ms,
    // then the relay answers the first request as soon as it has it and the
    // line carries every answer up to the last block awaited (revision 5c).
    // Each run's own floor adds the idle poll's answers that the relay sent
    // in between (the poll goes on during the upload).
    sim::SimRelay reference;
    const char* const burst[] = {"C", "S", "I", "U", "T", "W", "Q", "O", "M", "D", "G", "j", "k", "ba", "bb"};
    qint64 answerChars = 0;
    for (const char* k : burst)
        answerChars += reference.record(k).size() + 2;
    const double burstFloorMs = 500.0 + double(rlink::wireMicros(4 + answerChars)) / 1000.0;

    std::vector<Run> all;
    // Reply delays and connect moments spread over the runs: every 100 ms
    // system-tick phase in 7 ms steps, delays from none to 20 ms.
    const int delays[] = {0, 2, 5, 10, 20};
    for (int i = 0; i < runs; ++i) {
        const Run r = connectOnce(dir.path(), delays[i % std::size(delays)], (i * 37) % 400);
        all.push_back(r);
        std::fprintf(stderr,
                     "vq_bench_connect: run %2d  delay %2d ms  offset %3d ms  %s  %5.0f ms  floor %5.0f ms  "
                     "%5lld bytes  "
                     "%d bursts%s\n",
                     i + 1, r.delayMs, r.offsetMs, r.finished ? "done" : "NOT DONE", r.ms, r.floorMs,
                     static_cast<long long>(r.received), r.bursts,
                     r.drops.isEmpty()
                         ? ""
                         : qPrintable(QStringLiteral("  dropped: ") + r.drops.join(QStringLiteral("; "))));
        if (detail)
            for (const QString& l : r.lines)
                std::fprintf(stderr, "      %s\n", qPrintable(l));
    }
    std::vector<double> times, bytes, ratios, floors;
    int unfinished = 0, slow = 0;
    for (const Run& r : all) {
        if (!r.finished || r.floorMs <= 0) {
            ++unfinished;
            continue;
        }
        times.push_back(r.ms);
        bytes.push_back(double(r.received));
        floors.push_back(r.floorMs);
        ratios.push_back(r.ms / r.floorMs);
        if (r.ms > 1.15 * r.floorMs) ++slow;
    }
    auto minOf = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    auto maxOf = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("Connect -> \"All settings uploaded\" over a pseudo-terminal, relay in its own process, "
                "paced at 19200 baud (%d runs, reply delay 0-20 ms, connect moment varied)\n",
                runs);
    std::printf("  floor of the burst's answers alone: 500 ms + %lld chars          %5.0f ms\n",
                static_cast<long long>(answerChars), burstFloorMs);
    if (times.empty()) {
        std::printf("  no run finished  NOTE\n");
        return 0;
    }
    std::printf("  each run's floor (with the idle poll's answers), min / max  %5.0f / %5.0f ms\n",
                minOf(floors), maxOf(floors));
    std::printf("  connect -> uploaded, fastest / median / worst        %5.0f / %5.0f / %5.0f ms\n",
                minOf(times), median(times), maxOf(times));
    std::printf("  worst run / its floor                                %7.2f x  goal <= 1.15 x  %s\n",
                maxOf(ratios), maxOf(ratios) <= 1.15 && unfinished == 0 ? "PASS" : "NOTE");
    std::printf("  worst run / the burst's floor                        %7.2f x\n",
                maxOf(times) / burstFloorMs);
    std::printf("  bytes received, fewest / most                        %5.0f / %5.0f\n", minOf(bytes),
                maxOf(bytes));
    std::printf("  runs over 1.15 x their floor / not finished          %d / %d\n", slow, unfinished);
    return 0;
}
