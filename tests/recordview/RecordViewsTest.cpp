// The record views on a main window: File > Open Records..., the events view
// with its filters and charts, the faults view with the clearing-time rule.
#include "recordview/RecordViewSupport.h"

#include "controls/SmallFile.h"
#include "recordview/Install.h"
#include "recordview/RecordViews.h"
#include "support/Fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <algorithm>

namespace {

using namespace rvtest;
using recordview::RecordWindow;

// Drives the record views through the main form as a user would, with each dialog's answer queued
// before the action that asks for it. A sample file is written to the fixture's folder, openVia
// opens it, and the events or faults view of the returned window is then filtered, sorted,
// clicked, exported or printed. Table, timeline, charts and texts are checked against the same
// sample records, so they must agree with each other. Two tests also start from the form's own
// buttons, one of them with the fault grid filled by hand.
class RecordViewsTest : public FormFixture {
  protected:
    // The answer is queued first because the dialog asks for it while trigger() runs. With no
    // record window the result is nullptr; a window opened earlier would be returned instead, so
    // nullptr shows a refusal only on a test's first open.
    RecordWindow* openVia(const QString& path) {
        dialogs.fileAnswers.enqueue(path);
        controls().action(QStringLiteral("OpenRecords1"))->trigger();
        const auto windows = form->findChildren<RecordWindow*>();
        return windows.isEmpty() ? nullptr : windows.last();
    }
    QString eventsPath() {
        const QString path = dir.filePath(QStringLiteral("M12_events.xls"));
        writeBytes(path, bytesOf(eventFile(someEvents())));
        return path;
    }
    QString faultsPath() {
        const QString path = dir.filePath(QStringLiteral("M12_faults.xls"));
        writeBytes(path, bytesOf(records::faultFileLines(header(), faultGrid(), kSummary)));
        return path;
    }
};

TEST_F(RecordViewsTest, EventsFilteredByTextStatusAndDate) {
    RecordWindow* w = openVia(eventsPath());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Event records - M12_events.xls"));
    recordview::EventsView* v = w->events();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(
        v->countsText(),
        QStringLiteral("10 of 10 events shown: Running 1, Alarm 1, Trip 3, Start 3, Power Up 1, Sim Trip 1"));
    EXPECT_EQ(v->table()->model()->rowCount(), 10);
    // Unsorted rows keep the file's order, oldest first, so row 4 is the fifth sample, the first
    // overcurrent trip. Column 5 is the trip condition.
    EXPECT_EQ(v->table()->model()->index(4, 5).data().toString(), QStringLiteral("Overcurrent"));

    struct Case {
        const char* text;
        const char* status;
        // An invalid date stands for no upper limit.
        QDate to;
        int rows;
    };
    // The text matches without regard to case and also finds the simulated trip, hence 3 for
    // "overcurrent", while the status "Trip" leaves that one out. Five samples fall on 1 March,
    // and only one of them is an overcurrent trip, which gives the 1 when all three filters are
    // combined.
    const Case cases[] = {
        {"overcurrent", "All statuses", {}, 3},
        {"", "Trip", {}, 3},
        {"", "Simulated only", {}, 1},
        {"", "Actual only", {}, 9},
        {"", "All statuses", QDate(2024, 3, 1), 5},
        {"overcurrent", "Trip", QDate(2024, 3, 1), 1},
    };
    // The view is reused, so each pass sets all three filters; otherwise the previous case's
    // choice would still apply.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text + std::string(" / ") + k.status);
        v->filterBox()->setText(QString::fromLatin1(k.text));
        v->statusBox()->setCurrentText(QString::fromLatin1(k.status));
        v->toDate()->setDate(k.to.isValid() ? k.to : v->toDate()->maximumDate());
        EXPECT_EQ(int(v->shown().size()), k.rows);
        EXPECT_EQ(v->table()->model()->rowCount(), k.rows);
        EXPECT_EQ(int(v->timeline()->marks().size()), k.rows);
        EXPECT_TRUE(v->countsText().startsWith(QStringLiteral("%1 of 10 events shown").arg(k.rows)));
    }
}

// A header click orders the rows by value (not as text) and the order holds
// while filtering; the timeline follows the table's rows.
TEST_F(RecordViewsTest, EventsSortedByAColumn) {
    RecordWindow* w = openVia(eventsPath());
    ASSERT_NE(w, nullptr);
    recordview::EventsView* v = w->events();
    auto column = [v](int c) {
        QStringList out;
        for (int r = 0; r < v->table()->model()->rowCount(); ++r)
            out << v->table()->model()->index(r, c).data().toString();
        return out;
    };
    // Gives the expected order from the column's own cells, so it checks the order but not the
    // contents. toInt() yields 0 for a cell that is not a number.
    auto sortedBy = [](QStringList cells, bool numeric, bool descending) {
        std::stable_sort(cells.begin(), cells.end(), [&](const QString& a, const QString& b) {
            return numeric ? a.toInt() < b.toInt() : a < b;
        });
        if (descending)
            std::reverse(cells.begin(), cells.end());
        return cells;
    };
    // Setting the indicator makes the header emit the same signal as a click that changes the
    // sorting.
    v->table()->horizontalHeader()->setSortIndicator(7, Qt::DescendingOrder); // Imax
    EXPECT_EQ(column(7), sortedBy(column(7), true, true));
    v->table()->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder); // record number
    EXPECT_EQ(column(0), sortedBy(column(0), true, false));
    v->statusBox()->setCurrentText(QStringLiteral("Trip"));
    // The trips have record numbers 5, 2, 0 in file order and must now read 0, 2, 5. A filter that
    // fell back to file order would fail here.
    EXPECT_EQ(column(0), sortedBy(column(0), true, false));
    // A mark's row is an index into shown(), that is, into the rows after filtering and sorting,
    // not into the file.
    for (const auto& m : v->timeline()->marks())
        EXPECT_EQ(v->shown()[size_t(m.row)]->status, QStringLiteral("Trip"));
}

TEST_F(RecordViewsTest, ChartsOfTheShownEvents) {
    recordview::EventsView* v = openVia(eventsPath())->events();
    // One bar a day: one start on 1 March, two on 2 March.
    EXPECT_EQ(v->startsChart()->bars(), (QList<QPair<QString, int>>{{"2024/03/01", 1}, {"2024/03/02", 2}}));
    // Simulated trips get bars of their own, so the simulated overcurrent does not raise the 2 of
    // the actual ones.
    EXPECT_EQ(v->tripsChart()->bars(),
              (QList<QPair<QString, int>>{{"Overcurrent", 2}, {"Undervoltage", 1}, {"Sim: Overcurrent", 1}}));
    ASSERT_EQ(v->valuesPlot()->series().size(), 2u);
    EXPECT_EQ(v->valuesPlot()->series()[0].points.size(), 10u);
    EXPECT_EQ(v->valuesPlot()->series()[0].points[4].y(), 600); // the overcurrent trip: 150 x 4 %
    // Series 1 holds Vmin; point 7 is the undervoltage trip.
    EXPECT_EQ(v->valuesPlot()->series()[1].points[7].y(), 180);
    EXPECT_EQ(v->tripsChart()->accessibleDescription(),
              QStringLiteral("Overcurrent: 2, Undervoltage: 1, Sim: Overcurrent: 1"));
}

TEST_F(RecordViewsTest, TimelineHoverClickAndZoom) {
    RecordWindow* w = openVia(eventsPath());
    recordview::EventsView* v = w->events();
    // Mark positions depend on the strip's size, so the window is sized and shown before any are
    // asked for.
    w->resize(1000, 700);
    w->show();
    recordview::TimelineStrip* t = v->timeline();
    ASSERT_EQ(t->marks().size(), 10u);
    // Each mark is found where it is drawn, and a click there selects its row in the table.
    const recordview::TimelineStrip::Mark m = t->marks()[7];
    const QPoint at = t->markPosition(m);
    EXPECT_EQ(t->rowAt(at), m.row);
    EXPECT_EQ(t->rowText(m.row).left(16), QStringLiteral("2  Trip  2024/03"));
    QTest::mouseClick(t, Qt::LeftButton, {}, at);
    EXPECT_EQ(t->selectedRow(), 7);
    EXPECT_EQ(v->table()->currentIndex().row(), 7);
    // The other way: a row chosen in the table is marked on the timeline.
    v->table()->setCurrentIndex(v->table()->model()->index(3, 1));
    EXPECT_EQ(t->selectedRow(), 3);
    // The wheel zooms around the pointer; a double click shows everything again.
    const qint64 span = t->viewEnd() - t->viewStart();
    // A factor of 0.5 halves the visible span. The tolerance of 2 below leaves room for rounding
    // at both ends.
    t->zoomAt(at.x(), 0.5);
    EXPECT_NEAR(double(t->viewEnd() - t->viewStart()), span * 0.5, 2.0);
    // The position is asked for again because zooming moves the marks; the old point may no longer
    // hit this one.
    EXPECT_EQ(t->rowAt(t->markPosition(m)), m.row);
    t->resetZoom();
    EXPECT_EQ(t->viewEnd() - t->viewStart(), span);
}

TEST_F(RecordViewsTest, ExportsDoneCancelledFailed) {
    recordview::EventsView* v = openVia(eventsPath())->events();
    v->statusBox()->setCurrentText(QStringLiteral("Trip"));

    // An empty file name is what a cancelled file dialog returns.
    dialogs.fileAnswers.enqueue(QString());
    EXPECT_FALSE(v->exportCsv());

    // Given without an extension: the export has to add .csv itself, as the QFile below expects.
    const QString csv = dir.filePath(QStringLiteral("trips"));
    dialogs.fileAnswers.enqueue(csv);
    EXPECT_TRUE(v->exportCsv());
    QFile f(csv + QStringLiteral(".csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the shown rows are exported. Rec Nr counts back from the newest event: 1399 is 0, so
    // 1394 is 5. Imax is the raw value times 4, so 60 becomes 240. The first heading may not begin
    // with a hex digit, or the \xBF escape would swallow it.
    EXPECT_EQ(
        f.readAll(),
        QByteArray(
            "\xEF\xBB\xBFRec Nr,Status,Date,Time,Alarm Conditions,Trip Condition,Run Hrs,Imax (%),Vmin\r\n"
            "5,Trip,2024/03/01,09h01,,Overcurrent,120,600,230\r\n"
            "2,Trip,2024/03/02,10h00,,Undervoltage,125,240,180\r\n"
            "0,Trip,2024/03/02,12h00,,Overcurrent,126,680,231\r\n"));
    EXPECT_EQ(v->statusText(),
              QStringLiteral("3 rows exported to %1").arg(QDir::toNativeSeparators(csv + ".csv")));

    const QString png = dir.filePath(QStringLiteral("timeline.png"));
    dialogs.fileAnswers.enqueue(png);
    EXPECT_TRUE(v->exportPng(v->timeline(), QStringLiteral("Timeline")));
    QFile p(png);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_EQ(p.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));

    // The folder "none" does not exist, so the file cannot be created.
    const QString bad = dir.filePath(QStringLiteral("none/x.png"));
    dialogs.fileAnswers.enqueue(bad);
    EXPECT_FALSE(v->exportPng(v->timeline(), QStringLiteral("Timeline")));
    EXPECT_TRUE(
        dialogs.lastText().startsWith(QStringLiteral("Cannot save file %1. ").arg(ctl::quotedPath(bad))));
    EXPECT_EQ(v->statusText(), QStringLiteral("Nothing exported."));

    const QString pdf = dir.filePath(QStringLiteral("events.pdf"));
    dialogs.printerAnswers.enqueue([&](QPrinter* pr) {
        // Checked before the name is set, since a .pdf output name alone switches QPrinter to PDF.
        EXPECT_EQ(pr->outputFormat(), QPrinter::PdfFormat);
        pr->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    v->printReport();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(v->statusText(), QStringLiteral("Printed to %1").arg(QDir::toNativeSeparators(pdf)));
}

TEST_F(RecordViewsTest, ANonRecordFileIsRefusedWithItsLine) {
    const QString path = dir.filePath(QStringLiteral("other.xls"));
    writeBytes(path, "Drive ID .... : \tX\r\nsomething else\r\n");
    EXPECT_EQ(openVia(path), nullptr);
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("%1 cannot be shown.\rLine 2: expected \"Drive Name .. :\"")
                                      .arg(ctl::quotedPath(path)));
    EXPECT_EQ(dialogs.fileAsked.last()[2], QStringLiteral("Record files (*.xls *.part);;All files (*)"));
}

TEST_F(RecordViewsTest, FaultsFromAFileAndFromTheGrid) {
    RecordWindow* w = openVia(faultsPath());
    ASSERT_NE(w, nullptr);
    recordview::FaultsView* v = w->faults();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->table()->model()->rowCount(), 35);
    EXPECT_EQ(v->table()->model()->index(0, 4).data().toString(), QStringLiteral("Overcurrent"));
    // Slots 1 and 3 are the overcurrents, slot 4 the RTD trip and slot 2 the simulated one. The 31
    // empty slots are rows in the table but add no bar.
    EXPECT_EQ(v->causesChart()->bars(),
              (QList<QPair<QString, int>>{
                  {"Overcurrent", 2}, {"RTD 1 High Temperature", 1}, {"Sim: Undervoltage", 1}}));
    EXPECT_EQ(v->clearingText(),
              QStringLiteral(
                  "Breaker clearing time: not in this file (the fault grid read from the relay has it)."));
    EXPECT_FALSE(v->needsMaintenance());

    // The grid read from the relay: slot 1 is the newest; clearing times rise 110, 120, 150 ms
    // over three actual faults after one of 60 ms.
    QTableWidget* grid = controls().grid(QStringLiteral("sgFaultHist"));
    const QList<QStringList> rows = faultGrid();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 9; ++c)
            grid->setItem(r + 1, c, new QTableWidgetItem(rows[r][c]));
    // Slot 5 was empty; it becomes the oldest actual fault, the one of 60 ms that the last three
    // are compared with.
    grid->item(5, 0)->setText(QStringLiteral("  5"));
    for (auto [c, text] :
         {std::pair{1, "Actual"}, {2, "2024/03/05"}, {3, "10h00"}, {4, " Overcurrent"}, {8, "60ms"}})
        grid->item(5, c)->setText(QString::fromLatin1(text));
    grid->item(4, 8)->setText(QStringLiteral("110ms"));
    grid->item(3, 8)->setText(QStringLiteral("120ms"));
    grid->item(1, 8)->setText(QStringLiteral("150ms"));
    auto* button = form->findChild<QPushButton*>(QStringLiteral("bShowFaultRecs"));
    ASSERT_NE(button, nullptr);
    button->click();
    // The window from the file is still open, so the grid's window is the last one found.
    recordview::FaultsView* g = form->findChildren<RecordWindow*>().last()->faults();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->needsMaintenance());
    EXPECT_EQ(
        g->clearingText(),
        QStringLiteral(
            "Breaker needs maintenance: clearing time rose over the last three faults (110, 120, 150 ms), "
            "above the median of the others (60 ms)."));
    EXPECT_EQ(g->clearingPlot()->note(), g->clearingText());
    // Only actual faults count: the simulated one (slot 2) is not on the plot.
    EXPECT_EQ(g->clearingPlot()->series()[0].points.size(), 4u);
}

TEST_F(RecordViewsTest, ShowBesideTheCompletedDownload) {
    auto* button = form->findChild<QPushButton*>(QStringLiteral("bShowEventRecs"));
    ASSERT_NE(button, nullptr);
    QLabel* done = controls().label(QStringLiteral("labEventMess"));
    // isHidden() tells the widget's own state, which holds even while the form itself is not
    // shown.
    EXPECT_EQ(button->isHidden(), done->isHidden());
    done->show();
    EXPECT_FALSE(button->isHidden());
    done->hide();
    EXPECT_TRUE(button->isHidden());
    // click() works on a hidden button too, so the handler must cope with there being no saved
    // file.
    button->click();
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("No event file has been saved yet."));
    EXPECT_TRUE(form->findChildren<RecordWindow*>().isEmpty());
}

} // namespace
