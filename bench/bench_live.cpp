// The live cost of a record: A records fed to the real main window, shown
// offscreen with its pages built and the Actual page up, each record followed
// by the event loop's own turn (the repaints it asked for), beside the
// dispatch micro-benchmark of the same records in the same run. CPU time of
// the window's thread.
//   vq_bench_live [--records N] [--rounds N]
#include "BenchUtil.h"
#include "bench/BenchUtil.h"

#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"
#include "link/ComPort.h"
#include "link/Port.h"
#include "sim/SimRelay.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using benchutil::median;
using benchutil::threadNanos;

// A port that takes every frame and hands on what the benchmark feeds it.
class FeedPort : public rlink::Port {
  public:
    QString name() const override { return QStringLiteral("feed"); }
    bool open() override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray&) override { return true; }
    void clearBuffers() override {}
    QString errorString() const override { return {}; }
    void feed(const QByteArray& bytes) { emit bytesReceived(bytes); }

  private:
    bool m_open = false;
};

// Lets the event loop do what the last record asked for: the repaints and
// whatever was posted.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    benchutil::offscreenByDefault();
    QApplication app(argc, argv);
    int count = 300, rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc)
            count = std::max(10, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
    }
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("AuditDetails.dat")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write("Bench\nSite\nReason\nSub\nMCC\nCubicle\n2024\n1\n1\n");
    }

    // The relay's A records a third of a second apart, as the idle poll gets
    // them: the motor model moves, so the values change from one to the next.
    sim::SimRelay relay;
    std::vector<QByteArray> records;
    for (int i = 0; i < count; ++i) {
        relay.advance(350);
        records.push_back(relay.record("A"));
    }

    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dir.path(), &dialogs, /*runTimers*/ false});
    FeedPort* port = nullptr;
    form.ComPort1().setFactory([&](const QString&) {
        auto p = std::make_unique<FeedPort>();
        port = p.get();
        return p;
    });
    form.ComPort1().setPortName(QStringLiteral("feed"));
    form.show();
    form.Connect1Click();
    Shell& sh = form.shell();
    sh.PageControl1->setCurrentWidget(sh.controls.widget(QStringLiteral("tsActual")));
    for (int i = 0; i < 20; ++i)
        settle();
    rlink::Dispatcher& d = form.dispatcher();

    // By turns, so that a busy machine weighs on both alike: the live window
    // (record through the port and splitter, then the event loop's turn), and
    // the micro-benchmark (the same records straight into the handler, no
    // event loop, so nothing is repainted).
    std::vector<double> live, decodeOnly, paintOnly, micro;
    for (int round = 0; round < rounds; ++round) {
        qint64 decodeNs = 0, paintNs = 0;
        for (const QByteArray& r : records) {
            const qint64 t0 = threadNanos();
            port->feed('*' + r + '#');
            const qint64 t1 = threadNanos();
            settle();
            const qint64 t2 = threadNanos();
            decodeNs += t1 - t0;
            paintNs += t2 - t1;
        }
        live.push_back(double(decodeNs + paintNs) / records.size() / 1000.0);
        decodeOnly.push_back(double(decodeNs) / records.size() / 1000.0);
        paintOnly.push_back(double(paintNs) / records.size() / 1000.0);

        const qint64 t0 = threadNanos();
        for (const QByteArray& r : records)
            d.ComDataPacket1Packet(r);
        micro.push_back(double(threadNanos() - t0) / records.size() / 1000.0);
        settle(); // what the hot loop left to repaint is not counted
    }
    const double ratio = median(live) / median(micro);
    std::printf("vq_bench_live %s (Qt %s)\n\n", VQ_VERSION, qVersion());
    std::printf("A records in the real main window, Actual page shown offscreen, CPU time of its thread "
                "(median of %d rounds of %d records)\n",
                rounds, count);
    std::printf("  per record, received and repainted          %7.1f us\n", median(live));
    std::printf("    of which port, splitter and decoders       %7.1f us\n", median(decodeOnly));
    std::printf("    of which the event loop's turn (repaints)  %7.1f us\n", median(paintOnly));
    std::printf("  micro-benchmark: the same records, handler  %7.1f us\n", median(micro));
    std::printf("  ratio                                        %7.2f x  goal <= 2 x  %s\n", ratio,
                ratio <= 2.0 ? "PASS" : "NOTE");
    form.Connect1Click();
    return 0;
}
