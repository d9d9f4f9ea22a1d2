// The comparison and the record views, against their speed goals:
//  - two busy settings files (about 860 lines each) compared end to end: both
//    read from disk, every setting taken, compared, the difference lines made
//    (goal < 30 ms);
//  - the compare window opened on two files with everything shown, until it
//    has been drawn (goal < 150 ms with 700 rows; the row count is printed);
//  - a 1400-event file opened in its view and drawn, then filtered and drawn
//    again (goal < 100 ms).
//   vq_bench_compare [--runs N]
#include "BenchUtil.h"
#include "app/MainWindow.h"
#include "compare/CompareWindow.h"
#include "compare/SettingsCompare.h"
#include "controls/ScriptedDialogs.h"
#include "records/RecordTables.h"
#include "recordview/RecordViews.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figures {
    double median, slowest;
};

Figures measure(int runs, const std::function<void()>& once) {
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        once();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

QStringList readLines(const QString& path) {
    QByteArray bytes;
    settingsfile::readFile(path, &bytes);
    return settingsfile::splitLines(bytes);
}

// The busy file with every number of the fixed part changed by one digit and
// the other protocols: a second busy file that differs almost everywhere.
QStringList otherBusy(QStringList lines) {
    for (int i = 11; i < 267 && i < lines.size(); ++i)
        for (int c = 25; c < lines[i].size(); ++c)
            if (lines[i][c].isDigit()) {
                lines[i][c] = lines[i][c] == u'0' ? u'1' : u'0';
                break;
            }
    return lines;
}

// 1400 events over about two months, every status, as the download writes them.
QByteArray eventFile() {
    records::FileHeader h;
    h.driveId = QStringLiteral("PUMP-07");
    QStringList lines = records::eventFileHeader(h);
    const int statuses[] = {9, 1, 2, 3, 1, 4, 10, 9, 1, 2, 132, 5, 133, 129, 130};
    QString last;
    for (int n = 0; n < 1400; ++n) {
        const int status = statuses[n % int(std::size(statuses))];
        const int day = 1 + n / 25, hour = (n * 7) % 24, minute = (n * 13) % 60;
        QByteArray p = "E" + rlink::num(n, 5) + rlink::num(status, 3) + rlink::num(24, 3) +
                       rlink::num(1 + (day - 1) / 28, 3) + rlink::num(1 + (day - 1) % 28, 3) +
                       rlink::num(hour, 3) + rlink::num(minute, 3);
        for (int k = 0; k < 5; ++k)
            p += rlink::num(k == 0 ? (n % 7) * 2 : 0, 3);
        for (int k = 0; k < 5; ++k)
            p += rlink::num(k == (n % 3) ? 1 << (n % 8) : 0, 3);
        p += rlink::num(1000 + n, 5) + rlink::num(20 + n % 80, 3) + rlink::num(200 + n % 40, 5);
        const records::EventRecord e = records::decodeEvent(rlink::RecordReader(p), last);
        if (!e.empty()) lines << records::eventFileLine(e);
    }
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += records::fileBytes(l);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    benchutil::offscreenByDefault();
    QApplication app(argc, argv);
    int runs = 30;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--runs") == 0) runs = std::max(1, atoi(argv[i + 1]));

    QTemporaryDir dir;
    const QString a = QStringLiteral(VQ_BUSY_SETTINGS);
    const QString b = dir.filePath(QStringLiteral("other.set"));
    const QString canbus = QStringLiteral(VQ_CANBUS_SETTINGS);
    settingsfile::saveAtomically(b, settingsfile::joinLines(otherBusy(readLines(a))));

    int differ = 0;
    const Figures diff = measure(runs, [&] {
        const compare::Parsed left = compare::parseSettings(readLines(a));
        const compare::Parsed right = compare::parseSettings(readLines(b));
        const compare::Comparison c = compare::compareSides(left, right);
        std::vector<const compare::Row*> rows;
        for (const compare::Row& r : c.rows)
            if (r.differs()) rows.push_back(&r);
        differ = int(compare::tabLines(rows).size());
    });
    std::printf("compare two busy files end to end (%d differences): median %.2f ms, slowest %.2f ms "
                "(%d runs; goal < 30 ms)\n",
                differ, diff.median, diff.slowest, runs);

    ctl::ScriptedDialogs dialogs;
    TForm1 form(TForm1::Options{dir.path(), &dialogs, /*runTimers*/ false});
    int shownRows = 0;
    const Figures window = measure(std::max(3, runs / 3), [&] {
        compare::CompareWindow w(form.shell(), &form);
        w.onlyDifferencesBox()->setChecked(false);
        w.setSide(0, compare::Source::File, a);
        w.setSide(1, compare::Source::File, canbus);
        w.show();
        QCoreApplication::processEvents();
        w.grab();
        shownRows = w.model()->rowCount();
    });
    std::printf("compare window opened and drawn with %d rows: median %.2f ms, slowest %.2f ms "
                "(%d runs; goal < 150 ms with 700 rows)\n",
                shownRows, window.median, window.slowest, std::max(3, runs / 3));

    // Two files carry at most about 350 settings between them: the table is
    // also drawn with 700 rows (every row twice) to see what the row count costs.
    {
        compare::CompareWindow w(form.shell(), &form);
        w.onlyDifferencesBox()->setChecked(false);
        w.setSide(0, compare::Source::File, a);
        w.setSide(1, compare::Source::File, canbus);
        w.show();
        QCoreApplication::processEvents();
        std::vector<const compare::Row*> twice;
        for (int k = 0; k < 2; ++k)
            for (const compare::Row& r : w.comparison().rows)
                twice.push_back(&r);
        const Figures doubled = measure(std::max(3, runs / 3), [&] {
            w.model()->setRows(twice, w.sideName(0), w.sideName(1));
            w.grab();
        });
        std::printf("compare table filled and drawn with %d rows: median %.2f ms, slowest %.2f ms\n",
                    w.model()->rowCount(), doubled.median, doubled.slowest);
    }

    const QString events = qEnvironmentVariableIsSet("VQ_KEEP_EVENTS")
                               ? QString::fromLocal8Bit(qgetenv("VQ_KEEP_EVENTS"))
                               : dir.filePath(QStringLiteral("events.xls"));
    {
        QFile f(events);
        f.open(QIODevice::WriteOnly);
        f.write(eventFile());
    }
    int count = 0;
    const Figures open = measure(std::max(3, runs / 3), [&] {
        const recordview::ReadResult r = recordview::readRecordFile(events);
        recordview::RecordWindow w(dialogs, r.file, QStringLiteral("events.xls"));
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCoreApplication::processEvents();
        w.grab();
        count = int(r.file.events.size());
    });
    std::printf("%d-event file read, its view built and drawn: median %.2f ms, slowest %.2f ms "
                "(%d runs; goal < 100 ms)\n",
                count, open.median, open.slowest, std::max(3, runs / 3));

    const recordview::ReadResult r = recordview::readRecordFile(events);
    recordview::RecordWindow w(dialogs, r.file, QStringLiteral("events.xls"));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QCoreApplication::processEvents();
    const char* const needles[] = {"trip", "Overcurrent", "2024/02", ""};
    int k = 0;
    const Figures filter = measure(runs, [&] {
        w.events()->filterBox()->setText(QString::fromLatin1(needles[k++ % 4]));
        w.grab();
    });
    std::printf(
        "1400 events filtered and drawn again: median %.2f ms, slowest %.2f ms (%d runs; goal < 100 ms)\n",
        filter.median, filter.slowest, runs);
    return 0;
}
