// Start-up benchmark: from the start of the process to the main window shown
// and the event loop first idle (the splash aside), split into its phases;
// then the same for further windows in the same process (warm), and, with
// --bare, for a bare main window with empty pages, for scale.
//   vq_bench_startup [--runs N] [--bare]
#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QElapsedTimer g_clock; // started first thing in main

double msSince(qint64 ns) { return double(g_clock.nsecsElapsed() - ns) / 1e6; }

// Runs the event loop until it has nothing left to do after the show (the
// first layout and paint included).
void untilIdle() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents();
}

struct Phases {
    double construct = 0, show = 0;
    double total() const { return construct + show; }
};

template <class Make> Phases openWindow(Make make) {
    Phases p;
    qint64 t = g_clock.nsecsElapsed();
    auto window = make();
    p.construct = msSince(t);
    t = g_clock.nsecsElapsed();
    window->show();
    untilIdle();
    p.show = msSince(t);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return p;
}

std::unique_ptr<QMainWindow> bareWindow() {
    auto w = std::make_unique<QMainWindow>();
    auto* tabs = new QTabWidget;
    for (int i = 0; i < 18; ++i)
        tabs->addTab(new QWidget, QStringLiteral("Page %1").arg(i + 1));
    w->setCentralWidget(tabs);
    w->resize(1126, 800);
    return w;
}

} // namespace

int main(int argc, char** argv) {
    g_clock.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double appMs = msSince(0);
    int runs = 5;
    bool bare = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--bare") == 0)
            bare = true;
    }

    QTemporaryDir dir;
    {
        // The files the window reads at start, so it has nothing to complain about.
        QFile f(dir.filePath(QStringLiteral("AuditDetails.dat")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write("Bench\nSite\nReason\nSub\nMCC\nCubicle\n2024\n1\n1\n");
    }
    ctl::ScriptedDialogs dialogs;
    auto mainWindow = [&] {
        return std::make_unique<TForm1>(TForm1::Options{dir.path(), &dialogs, /*runTimers*/ true});
    };

    const char* what = bare ? "bare main window, 18 empty pages" : "main window";
    const Phases first = bare ? openWindow(bareWindow) : openWindow(mainWindow);
    std::vector<double> warm;
    for (int i = 0; i < runs; ++i)
        warm.push_back((bare ? openWindow(bareWindow) : openWindow(mainWindow)).total());
    std::sort(warm.begin(), warm.end());

    std::printf("vq_bench_startup %s (Qt %s)\n\n", VQ_VERSION, qVersion());
    std::printf("Start to the %s shown and the event loop idle (offscreen, the splash aside)\n", what);
    const double startToIdle = appMs + first.total();
    std::printf("  process start to first idle event loop  %7.1f ms  goal < 200 ms  %s\n", startToIdle,
                bare || startToIdle < 200 ? "PASS" : "NOTE");
    std::printf("    application object                    %7.1f ms\n", appMs);
    std::printf("    window built                           %7.1f ms\n", first.construct);
    std::printf("    shown, laid out, painted               %7.1f ms\n", first.show);
    std::printf("  a further window (median of %d)         %7.1f ms\n", runs, warm[warm.size() / 2]);
    return 0;
}
