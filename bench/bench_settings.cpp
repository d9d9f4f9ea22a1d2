// Settings file benchmark: opening the busy settings file (read, every value
// checked, applied to the editors with their handlers) and building and saving
// it again, each repeated; prints the median and the slowest run.
//   vq_bench_settings [FILE] [--runs N]
#include "BenchUtil.h"
#include "bench/BenchUtil.h"
#include "app/MainWindow.h"
#include "controls/ScriptedDialogs.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Both in milliseconds; -1 in both means that a run failed.
struct Figures {
    double median, slowest;
};

// Times each call of once separately and gives up at the first that returns false. Needs at least
// one run, since the results are read from the sorted list.
Figures measure(int runs, const std::function<bool()>& once) {
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        if (!once())
            return {-1, -1};
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // With an even number of runs this is the upper of the two middle values: for 50 runs, index
    // 25.
    return {ms[ms.size() / 2], ms.back()};
}

} // namespace

int main(int argc, char** argv) {
    benchutil::offscreenByDefault();
    QApplication app(argc, argv);
    const benchutil::FileRuns args = benchutil::fileAndRuns(argc, argv, QStringLiteral(VQ_BUSY_SETTINGS), 50);
    const QString path = args.path;
    const int runs = args.runs;

    QTemporaryDir dir;
    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dir.path(), &dialogs, /*runTimers*/ false});
    Shell& sh = form.shell();
    // Made once and used by both measurements, so what gets saved is what the last opening put
    // into the editors.
    settingsfile::Editors editors = settingsfile::editorsOf(&form, sh.controls, sh.st);

    const Figures open = measure(runs, [&] {
        QByteArray bytes;
        // An empty string means success here and in saveAtomically; other text is a failure.
        if (!settingsfile::readFile(path, &bytes).isEmpty())
            return false;
        const settingsfile::ReadResult r = settingsfile::loadIntoEditors(editors, bytes);
        // A file that was applied but reported errors also counts as failed, so the timing holds
        // only for a file that loads without them.
        return r.applied && !r.hasErrors();
    });
    // Elapsed time can't be negative, so a median below zero can only be the failure mark.
    if (open.median < 0) {
        std::fprintf(stderr, "vq_bench_settings: %s does not open without messages\n", qPrintable(path));
        return 1;
    }
    const QString out = dir.filePath(QStringLiteral("out.set"));
    const Figures save = measure(runs, [&] {
        // Rendering is timed together with the write. The runs share one path, so from the second
        // on an existing file is replaced.
        return settingsfile::saveAtomically(out, settingsfile::renderSettings(editors)).isEmpty();
    });
    if (save.median < 0) {
        std::fprintf(stderr, "vq_bench_settings: cannot save %s\n", qPrintable(out));
        return 1;
    }
    std::printf("settings file open + validate + apply: median %.2f ms, slowest %.2f ms (%d runs; goal < 20 ms)\n",
                open.median, open.slowest, runs);
    std::printf("settings file build + save:            median %.2f ms, slowest %.2f ms (%d runs; goal < 20 ms)\n",
                save.median, save.slowest, runs);
    return 0;
}
