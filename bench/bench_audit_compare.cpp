// Audit comparison benchmark: the comparison pass alone, the busy settings
// file as the relay's text against a template that differs in most rows
// (factory settings, and the busy file's network section with its digits
// changed), every question answered in turn Yes, No, Cancel. Prints the
// median and the slowest run.
//   vq_bench_audit_compare [FILE] [--runs N]
#include "BenchUtil.h"
#include "bench/BenchUtil.h"
#include "app/MainWindow.h"
#include "audit/Compare.h"
#include "config/ExtModules.h"
#include "comms/IntComms.h"
#include "controls/ScriptedDialogs.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Answers Yes, No, Cancel in turn (serial and revision: Yes, No).
class TurnDialogs : public ctl::ScriptedDialogs {
  public:
    // Picks the next answer by its remainder; main sets it back to 0 before each run, so the
    // answers start from the same point each time.
    int asked = 0;
    int message(ctl::MsgKind, const QString&, int buttons, const QString&) override {
        const int n = asked++;
        // Both kinds of question advance the same counter: the fourth one asked (n = 3) gets No if
        // it has no Cancel button, but Yes if it has one.
        if (!(buttons & ctl::Cancel)) return n % 2 ? ctl::No : ctl::Yes;
        static const int kTurn[3] = {ctl::Yes, ctl::No, ctl::Cancel};
        return kTurn[n % 3];
    }
};

// Moves each digit up by one and wraps 9 to 0, so "1905" becomes "2016". The length and columns
// stay as they were, which keeps the line's layout intact.
QString changedDigits(QString line) {
    for (QChar& ch : line)
        if (ch.isDigit()) ch = QChar('0' + (ch.unicode() - '0' + 1) % 10);
    return line;
}

} // namespace

int main(int argc, char** argv) {
    benchutil::offscreenByDefault();
    QApplication app(argc, argv);
    const benchutil::FileRuns args = benchutil::fileAndRuns(argc, argv, QStringLiteral(VQ_BUSY_SETTINGS), 50);
    const QString path = args.path;
    const int runs = args.runs;

    QTemporaryDir dir;
    TurnDialogs dialogs;
    TForm1 form(TForm1::Options{dir.path(), &dialogs, /*runTimers*/ false});
    Shell& sh = form.shell();
    settingsfile::Editors editors = settingsfile::editorsOf(&form, sh.controls, sh.st);
    // Has to be taken before the file is loaded below, while the editors still hold the values the
    // window starts with.
    const QStringList factory = settingsfile::buildLines(editors);

    QByteArray bytes;
    // A non-empty result from readFile means failure, and then nothing is loaded.
    if (!settingsfile::readFile(path, &bytes).isEmpty() ||
        !settingsfile::loadIntoEditors(editors, bytes).applied) {
        std::fprintf(stderr, "vq_bench_audit_compare: cannot open %s\n", qPrintable(path));
        return 1;
    }
    // Rebuilt from the editors instead of using the file's own lines, so both texts come from
    // buildLines.
    const QStringList current = settingsfile::buildLines(editors);
    // indexOf on a string list compares whole lines, so the heading needs its padding to 64
    // characters to be found.
    const QString heading = QStringLiteral(" Communication Module Settings").leftJustified(64);
    const int h = int(current.indexOf(heading)), hf = int(factory.indexOf(heading));
    if (h < 0 || hf < 0) {
        std::fprintf(stderr, "vq_bench_audit_compare: no communication section\n");
        return 1;
    }
    // Factory lines up to their heading, then the busy file's from its own; the two positions are
    // looked up separately and need not agree. The heading and the two lines after it stay
    // unchanged, the next 57 get new digits.
    QStringList templ = factory.mid(0, hf);
    for (int i = h; i < current.size(); ++i)
        templ << (i >= h + 3 && i < h + 60 ? changedDigits(current[i]) : current[i]);

    audit::CompareContext cx;
    cx.controls = &sh.controls;
    cx.dialogs = &dialogs;
    auto* comms = form.findChild<config::IntComms*>();
    auto* modules = form.findChild<config::ExtModules*>();
    cx.commsProtocolChange = [comms] { comms->cbCommsProtocolChange(); };
    cx.rtdTypeChange = [modules](int sensor) { modules->cbRTD_typeChange(sensor); };
    int logged = 0;
    cx.log = [&logged](const QString&) { ++logged; };
    cx.revision = sh.revision();
    cx.changeRule = audit::changeRuleOf(sh);

    std::vector<double> ms;
    int questions = 0;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        // A fresh copy and fresh outcomes keep one pass's changes to them out of the next; both
        // are made before the clock starts.
        QStringList copy = templ;
        audit::Outcomes outcomes{};
        dialogs.asked = 0;
        logged = 0;
        t.start();
        audit::compareSettings(cx, copy, current, outcomes);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        questions = dialogs.asked;
    }
    // With 50 runs this prints ms[25], the 26th fastest. fileAndRuns gives at least one run, so
    // the list is not empty.
    std::sort(ms.begin(), ms.end());
    std::printf("audit comparison pass (%d questions, %d logged): median %.2f ms, slowest %.2f ms (%d runs; "
                "goal < 20 ms)\n",
                questions, logged, ms[ms.size() / 2], ms.back(), runs);
    return 0;
}
