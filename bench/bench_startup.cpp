// Start-up benchmark: from the start of the process to the main window shown
// and the event loop first idle (the splash aside), split into its phases;
// then the same for further windows in the same process (warm), and, with
// --bare, for a bare main window with empty pages, for scale.
//   vq_bench_startup [--runs N] [--bare]
// With --exec N, from exec to the event loop first idle of whole processes:
// the front end's own start (as `vorquel-frontend --no-splash`) and a bare
// program showing a window with 18 empty pages, each started N times by
// turns, so that a busy machine weighs on both alike; and, beside them, the
// front end started until every page is built (it builds the pages after
// Actual when they are first needed).
//   vq_bench_startup --exec N
#include "BenchUtil.h"
#include "app/AppStart.h"
#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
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

// A child started by --exec reports on its standard output when its event
// loop first has nothing left to do with a window shown, and ends there.
// With --child-frontend-built it first builds the pages the front end left
// for later and reports when the loop is idle again: the whole window.
bool g_reportIdle = false;
bool g_reportBuilt = false;

// Runs `then` once the event loop has handled everything already queued: the
// first zero timer runs as the loop starts (after the window was shown),
// everything the show posted is handled before the second.
void whenIdle(std::function<void()> then) {
    QTimer::singleShot(0, [then] {
        QTimer::singleShot(0, [then] {
            QCoreApplication::sendPostedEvents();
            then();
        });
    });
}

void reportIdle() {
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        shown = shown || (w->isVisible() && qobject_cast<QMainWindow*>(w));
    std::printf("%s\n", shown ? "idle" : "no window");
    std::fflush(stdout);
    std::_Exit(0);
}

void reportWhenIdle() {
    whenIdle([] {
        if (!g_reportBuilt) return reportIdle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TForm1*>(w)) form->ensurePagesBuilt();
        whenIdle(reportIdle);
    });
}
void startupHook() {
    if (g_reportIdle)
        reportWhenIdle();
}
Q_COREAPP_STARTUP_FUNCTION(startupHook)

int bareChild(int argc, char** argv) {
    QApplication app(argc, argv);
    auto w = bareWindow();
    w->show();
    return app.exec();
}

// Wall time from starting the program to its report, in ms; negative when it
// did not report.
double timeChild(const QStringList& arguments) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(arguments);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start();
    while (child.waitForReadyRead(10000))
        if (child.canReadLine())
            break;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const QByteArray line = child.readLine().trimmed();
    child.waitForFinished(5000);
    return line == "idle" ? ms : -1;
}

int execRuns(int runs) {
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("AuditDetails.dat")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write("Bench\nSite\nReason\nSub\nMCC\nCubicle\n2024\n1\n1\n");
    }
    const QStringList frontEnd = {QStringLiteral("--child-frontend"), QStringLiteral("--no-splash"),
                                  QStringLiteral("--data-dir"), dir.path()};
    QStringList whole = frontEnd;
    whole[0] = QStringLiteral("--child-frontend-built");
    const QStringList bare = {QStringLiteral("--child-bare")};
    std::vector<double> front, built, floor;
    timeChild(bare); // the first start of a program fills the file cache
    for (int i = 0; i < runs; ++i) {
        floor.push_back(timeChild(bare));
        front.push_back(timeChild(frontEnd));
        built.push_back(timeChild(whole));
    }
    std::sort(front.begin(), front.end());
    std::sort(built.begin(), built.end());
    std::sort(floor.begin(), floor.end());
    auto summary = [](const std::vector<double>& v) {
        if (v.front() < 0)
            return QStringLiteral("a start did not report");
        return QStringLiteral("%1 / %2 / %3 ms")
            .arg(v.front(), 0, 'f', 0)
            .arg(v[v.size() / 2], 0, 'f', 0)
            .arg(v.back(), 0, 'f', 0);
    };
    const double ratio = front[front.size() / 2] / floor[floor.size() / 2];
    std::printf("vq_bench_startup %s (Qt %s)\n\n", VQ_VERSION, qVersion());
    std::printf("Exec to the event loop first idle, whole processes, offscreen, %d starts each by turns "
                "(min / median / max)\n",
                runs);
    std::printf("  front end, --no-splash                   %s\n", qPrintable(summary(front)));
    std::printf("  floor: bare program, 18 empty pages      %s\n", qPrintable(summary(floor)));
    std::printf("  ratio of the medians                     %.2f x  goal <= 2.5 x  %s\n", ratio,
                ratio <= 2.5 ? "PASS" : "NOTE");
    // The pages after Actual are built when first needed (at the latest on the
    // system timer's first tick, 100 ms on): this is the start with them all.
    std::printf("  front end, every page built              %s  (%.2f x the floor)\n",
                qPrintable(summary(built)), built[built.size() / 2] / floor[floor.size() / 2]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    g_clock.start();
    if (argc > 1 &&
        (std::strcmp(argv[1], "--child-frontend") == 0 || std::strcmp(argv[1], "--child-bare") == 0 ||
         std::strcmp(argv[1], "--child-frontend-built") == 0)) {
        benchutil::offscreenByDefault();
        g_reportIdle = true;
        g_reportBuilt = std::strcmp(argv[1], "--child-frontend-built") == 0;
        const bool bare = std::strcmp(argv[1], "--child-bare") == 0;
        // The child's own arguments follow, as the program would get them.
        argv[1] = argv[0];
        return bare ? bareChild(argc - 1, argv + 1) : app::run(argc - 1, argv + 1);
    }
    benchutil::offscreenByDefault();
    QApplication app(argc, argv);
    const double appMs = msSince(0);
    int runs = 5;
    bool bare = false;
    int execs = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--bare") == 0)
            bare = true;
        else if (std::strcmp(argv[i], "--exec") == 0 && i + 1 < argc)
            execs = std::max(1, std::atoi(argv[++i]));
    }
    if (execs > 0)
        return execRuns(execs);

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
