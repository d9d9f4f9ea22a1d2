// vq_bench_service: the service pages' timing. The spectrum transform per H
// record and the whole spectrum tick with its repaint (offscreen); the
// simulation sequence played in real time against the simulated relay while
// the Test page polls it: per-step deviation and the drift at the end.
// Prints a plain-text table; always exits 0.
//
//   vq_bench_service [--iterations N] [--states N] [--state-ms N]

#include "bench/BenchUtil.h"
#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"
#include "controls/SpectrumBars.h"
#include "link/Protocol.h"
#include "service/SimulationPage.h"
#include "service/SpectrumMath.h"
#include "sim/SimPort.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using benchutil::threadNanos;


// Nearest-rank percentile: an element of the list, never a value between two. Of 200 values, p =
// 0.5 gives ceil(100) - 1 = index 99, the lower of the middle two. For p = 0 nothing is
// subtracted, which would otherwise wrap the unsigned index. The vector comes by value, so sorting
// leaves the caller's order alone.
double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - (p > 0 ? 1 : 0));
    return v[i];
}

void benchTransform(int iterations) {
    service::SpectrumSamples s{};
    // One full sine cycle over the 20 samples, 0.3141593 being a twentieth of 2 pi, with a small
    // third harmonic so that the distortion is not just rounding.
    for (int n = 0; n < 20; ++n)
        s[size_t(n)] = 512 + int(300 * std::sin(0.3141593 * n) + 20 * std::sin(3 * 0.3141593 * n));
    double sink = 0;
    const qint64 start = threadNanos();
    for (int i = 0; i < iterations; ++i) {
        // Flips the lowest bit of one sample in turn, which changes it by 1. After 40 passes each
        // has flipped twice and the input is back where it began, so the signal does not drift.
        s[size_t(i % 20)] ^= 1; // keep the compiler from hoisting the work
        sink += service::computeSpectrum(s, true).thd;
    }
    const double us = double(threadNanos() - start) / 1000.0 / iterations;
    // The test on sink uses the summed results, so the compiler cannot drop the calls as dead
    // work.
    std::printf("%-58s %10.2f us   (goal < 50 us)%s\n", "Spectrum transform per H record (CPU)", us, sink < 0 ? " " : "");
}

void benchTick(const QString& dataDir, int iterations) {
    ctl::ScriptedDialogs dialogs;
    // The form's timers stay off, so a tick happens only when the loop below calls it.
    TForm1 form(TForm1::Options{dataDir, &dialogs, /*runTimers*/ false});
    // Has to be set before Connect1Click, which opens the port.
    form.ComPort1().setFactory([](const QString&) { return std::make_unique<sim::SimPort>(sim::SimOptions{}); });
    form.show();
    form.Connect1Click();
    Shell& sh = form.shell();
    // These three steps come after connecting, so that the work a connect starts does not end up
    // inside the measured ticks.
    sh.st.clearReadJobs();
    sh.st.connectUploadActive = false;
    form.Timer5.stop();
    sh.PageControl1->setCurrentWidget(sh.controls.widget(QStringLiteral("tsSpectrum")));
    // Lets the page switch, its layout and its first paint happen before the timing starts.
    QApplication::processEvents();
    auto* bars = sh.controls.get<ctl::SpectrumBars>(QStringLiteral("iSpecDisp"));
    QTableWidget* grid = sh.controls.grid(QStringLiteral("sgCurrentLevels"));
    auto* port = qobject_cast<sim::SimPort*>(form.ComPort1().port());
    std::vector<double> ticks;
    for (int i = 0; i < iterations; ++i) {
        // Set again for each tick, whatever the records pumped in the last pass left there.
        sh.st.MotorInService = true;
        const qint64 start = threadNanos();
        form.scheduler().tmrCommsTimer();
        // repaint() draws at once, inside the timed span. update() would only queue the drawing
        // for processEvents below, where it is not counted.
        bars->repaint();
        // An item view draws its cells on the viewport, so that is the widget to repaint.
        grid->viewport()->repaint();
        ticks.push_back(double(threadNanos() - start) / 1e6);
        if (port)
            port->pump(); // the records arrive between ticks, not counted
        QApplication::processEvents();
    }
    std::printf("%-58s %10.3f ms median, %.3f ms p95   (goal < 3 ms)\n", "Spectrum tick with repaint, offscreen (CPU)",
                percentile(ticks, 0.5), percentile(ticks, 0.95));
}

void benchSequence(const QString& dataDir, int states, int stateMs) {
    ctl::ScriptedDialogs dialogs;
    // The timers run here, since the sequence is measured in real time with the polling going on
    // beside it.
    TForm1 form(TForm1::Options{dataDir, &dialogs, /*runTimers*/ true});
    form.ComPort1().setFactory([](const QString&) { return std::make_unique<sim::SimPort>(sim::SimOptions{}); });
    form.show();
    Shell& sh = form.shell();
    form.Connect1Click();
    QEventLoop loop;
    QTimer::singleShot(6000, &loop, &QEventLoop::quit); // connect upload and the live polls settle
    loop.exec();
    sh.PageControl1->setCurrentWidget(sh.controls.widget(QStringLiteral("tsTest")));
    auto* page = form.findChild<service::SimulationPage*>(QStringLiteral("SimulationPage"));
    page->SimTestStartClick();
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    // Fills one grid row per state: column 1 holds its time in ms, column 5 a value that differs
    // from row to row (51, 52 and so on), and the others up to 18 hold 0.
    for (int r = 1; r <= states && r <= 99; ++r) {
        page->setCellText(r, 1, QString::number(stateMs));
        for (int c = 2; c <= 18; ++c)
            page->setCellText(r, c, QString::number(c == 5 ? 50 + r : 0));
    }
    // Marks the row after the last state as the end. With 99 states there is no such row, and the
    // wrap ends the measurement instead.
    if (states < 99)
        page->setCellText(states + 1, 1, QStringLiteral("end"));

    std::vector<qint64> at;
    QElapsedTimer clock;
    // Connected and started before the click, so the first timeout is recorded too. The slot
    // refers to locals of this function, so the timer is stopped before they go out of scope.
    QObject::connect(&form.Timer4, &QTimer::timeout, &form, [&] { at.push_back(clock.nsecsElapsed()); });
    clock.start();
    page->bSimQueClick();
    if (!form.Timer4.isActive()) {
        std::printf("%-58s %s\n", "Sequence", "did not start (simulation not running)");
        return;
    }
    // A 50 ms pass reads state 1; each later event reads the next state, the
    // last one "end" (or the wrap).
    while (form.Timer4.isActive() && int(at.size()) < states + 1)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    form.Timer4.stop();
    // Each step is compared with the timeout before it, not with the start. Timeouts at 50, 151
    // and 250 ms with 100 ms states deviate by 1 ms each, while the end drift below is 0 because
    // the two errors cancel.
    std::vector<double> deviation;
    for (size_t k = 1; k < at.size() && k <= size_t(states); ++k)
        deviation.push_back(std::abs(double(at[k] - at[k - 1]) / 1e6 - stateMs));
    const double nominal = double(states) * stateMs;
    // A sequence that stopped early leaves this at 0, which prints as a drift of -100 %.
    const double actual = at.size() > size_t(states) ? double(at[size_t(states)] - at[0]) / 1e6 : 0;
    std::printf("%-58s %10.2f ms median, %.2f ms p95, %.2f ms max   (goal p95 < 10 ms)\n",
                "Sequence step deviation", percentile(deviation, 0.5), percentile(deviation, 0.95),
                deviation.empty() ? 0 : *std::max_element(deviation.begin(), deviation.end()));
    std::printf("%-58s %10.3f %%   (%.0f ms for %.0f ms nominal; goal < 1 %%)\n", "Sequence end drift",
                nominal > 0 ? (actual - nominal) / nominal * 100 : 0, actual, nominal);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption iterOpt(QStringLiteral("iterations"), QStringLiteral("transform iterations"),
                                     QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption statesOpt(QStringLiteral("states"), QStringLiteral("sequence states (1..99)"),
                                       QStringLiteral("N"), QStringLiteral("99"));
    const QCommandLineOption msOpt(QStringLiteral("state-ms"), QStringLiteral("time of each state"),
                                   QStringLiteral("N"), QStringLiteral("100"));
    parser.addOptions({iterOpt, statesOpt, msOpt});
    parser.process(app);
    QTemporaryDir dir;
    benchTransform(parser.value(iterOpt).toInt());
    benchTick(dir.path(), 200);
    // At most 99 states, the number of rows the sequence fills. Text that is not a number reads as
    // 0 and is raised to 1.
    benchSequence(dir.path(), std::clamp(parser.value(statesOpt).toInt(), 1, 99), parser.value(msOpt).toInt());
    return 0;
}
