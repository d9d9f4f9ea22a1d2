// Recorder benchmark: the cost of appending one sample of 76 channels and of
// repainting the one-minute window with every channel shown, and the resident
// memory over a simulated 8-hour run at three samples a second (86,400
// samples, appended without waiting).
#include "BenchUtil.h"
#include "controls/Plot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#ifdef __linux__
#include <fstream>
#include <string>
#endif

namespace {

using benchutil::residentMb;

constexpr int kChannels = 76;
constexpr int kPerSecond = 3;
// Counted in samples: 10,800 to the hour, which makes the whole run 86,400.
constexpr int kHour = 3600 * kPerSecond;
constexpr int kRun = 8 * kHour;
// Integer division gives 333 ms, so the time stamps of the full run span 28,771.2 s, about 29 s
// less than eight hours.
constexpr qint64 kStepMs = 1000 / kPerSecond;

// Live-looking values: voltages, currents, thermal capacity, flags that toggle.
void fillSample(std::vector<float>& v, int n, std::mt19937& rng) {
    // Fills v for sample number n; v must already hold all 76 channels. Apart from the noise, each
    // value depends on n alone.
    std::uniform_real_distribution<float> noise(-2.0f, 2.0f);
    const float t = float(n) / kPerSecond;
    for (int c = 0; c < 3; ++c)
        v[size_t(c)] = 400 + 5 * std::sin(t / 7 + float(c)) + noise(rng);
    v[3] = 40 + 20 * std::sin(t / 300);
    v[4] = 86 + noise(rng);
    for (int c = 5; c < 8; ++c)
        v[size_t(c)] = 95 + 10 * std::sin(t / 11 + float(c)) + noise(rng);
    v[8] = 12 + noise(rng);
    // Channel c flips every 3 + c samples: channel 9 every 12 samples, or 4 s, and channel 67
    // every 70. The different periods keep the flags from all changing together.
    for (int c = 9; c < 68; ++c)
        v[size_t(c)] = ((n / (3 + c)) & 1) ? 1.0f : 0.0f;
    // Channels 48 and 50 lie inside the flag range and are overwritten with counters from 0 to
    // 255, so these two lines must follow the loop.
    v[48] = float(n % 256);
    v[50] = float((n / 7) % 256);
    for (int c = 68; c < 72; ++c)
        v[size_t(c)] = 60 + 0.5f * float(c - 68) + noise(rng);
    for (int c = 72; c < 76; ++c)
        v[size_t(c)] = 120 + 30 * std::sin(t / 60 + float(c));
}

} // namespace

int main(int argc, char** argv) {
    benchutil::offscreenByDefault();
    QApplication app(argc, argv);

    ctl::TimePlot plot(kChannels);
    plot.setTitle(QStringLiteral("Actual Data"));
    plot.setTimeAxisTitle(QStringLiteral("Time"));
    plot.setValueAxisTitle(QStringLiteral("Parameters"));
    // The plot is never shown, so its size is set by hand, and before the frame below is created
    // from it.
    plot.resize(1100, 520);
    for (int c = 0; c < kChannels; ++c) {
        plot.setChannelTitle(c, QStringLiteral("Channel %1").arg(c, 2, 10, QLatin1Char('0')));
        plot.setChannelVisible(c, true);
    }
    QImage frame(plot.size(), QImage::Format_ARGB32_Premultiplied);

    // A fixed seed and a fixed start time give each run of the program the same samples to draw.
    std::mt19937 rng(7);
    std::vector<float> values(kChannels);
    const qint64 start = 1'700'000'000'000LL;
    std::printf("recorder: %d channels, history %d samples (%.1f MB), %d samples = 8 h at %d per second\n",
                kChannels, plot.samples().capacity(), double(plot.samples().bytesAtCapacity()) / 1048576.0, kRun,
                kPerSecond);
    std::printf("RSS at start: %.1f MB\n", residentMb());

    // Repaint cost, sampled over a whole minute at two moments: the first minute,
    // and a minute after the store has wrapped.
    auto measureRepaint = [&](int& n, const char* when) {
        QElapsedTimer t;
        qint64 appendNs = 0, paintNs = 0, movingNs = 0;
        // 180 frames, one for each sample of a minute.
        const int frames = 60 * kPerSecond;
        // The caller's n moves on with k, so the sample numbers and their time stamps continue
        // without a gap after the measurement.
        for (int k = 0; k < frames; ++k, ++n) {
            fillSample(values, n, rng);
            // Started after the values are made, so that generating them isn't counted as
            // appending.
            t.start();
            plot.addSample(start + qint64(n) * kStepMs, values);
            appendNs += t.nsecsElapsed();
            t.start();
            plot.render(&frame);
            paintNs += t.nsecsElapsed();
            // What a sample that keeps the value range has repainted on screen.
            const QRect moving = plot.movingRect();
            // The rectangle is worked out before the clock starts. Passing its top left as the
            // target offset draws the part at its own place in the frame.
            t.start();
            plot.render(&frame, moving.topLeft(), QRegion(moving));
            movingNs += t.nsecsElapsed();
        }
        std::printf("%s: append %.2f us/sample, repaint %.2f ms/frame, of the moving part alone %.2f ms (%d frames, "
                    "all %d channels shown, %d samples in the window)\n",
                    when, double(appendNs) / frames / 1000.0, double(paintNs) / frames / 1e6,
                    double(movingNs) / frames / 1e6, frames, kChannels,
                    plot.windowRange().second - plot.windowRange().first);
    };

    int n = 0;
    measureRepaint(n, "first minute");

    QElapsedTimer appendTimer;
    qint64 appendNs = 0;
    int appended = 0;
    // The last mark stops 180 samples short, at 86,220; the final repaint measurement appends the
    // rest and brings the run to 86,400.
    const int marks[] = {1 * kHour, 4 * kHour, kRun - 60 * kPerSecond};
    const char* const names[] = {"1 h", "4 h", "8 h"};
    for (int m = 0; m < 3; ++m) {
        for (; n < marks[m]; ++n) {
            fillSample(values, n, rng);
            appendTimer.start();
            // Time stamps come from the sample number, not from a clock, so eight hours pass as
            // fast as the samples can be appended.
            plot.addSample(start + qint64(n) * kStepMs, values);
            appendNs += appendTimer.nsecsElapsed();
            ++appended;
        }
        // Comes before the memory line, so that the figure printed for 8 h covers the complete
        // run.
        if (m == 2)
            measureRepaint(n, "last minute (store full)");
        std::printf("RSS after %s (%d samples): %.1f MB, stored %d\n", names[m], n, residentMb(),
                    plot.samples().size());
    }
    // Leaves out the samples appended by the two repaint measurements: 86,220 less the first 180
    // makes 86,040.
    std::printf("append without repaint: %.2f us/sample over %d samples\n", double(appendNs) / appended / 1000.0,
                appended);
    return 0;
}
