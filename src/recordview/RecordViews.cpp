/*
 * Shows one read-back record file in a window with a table, charts and an export bar for CSV, PNG
 * and a printed report. RecordWindow picks the event or the fault view by the file's kind. Both
 * build on RecordView, which saves and prints what the derived view supplies through csvLines(),
 * charts() and reportText(). In the event view every filter or sort change runs refilter(), which
 * rebuilds m_shown and feeds the table, timeline and plots from it, so a row number means the same
 * event everywhere. m_shown points into m_file.events, so that vector must stay unchanged. The
 * fault view fills its widgets once, in its constructor.
 */
#include "recordview/RecordViews.h"

#include "compare/SettingsCompare.h"
#include "controls/Dialogs.h"
#include "controls/SmallFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace recordview {

namespace {

// The order is that of the cases in eventCell(). The same column numbers are used by the switch in
// applySort(), the width list and the loops to 9, so a new column has to be added in all of them.
const QStringList kEventHeaders = {"Rec Nr",         "Status",  "Date",     "Time", "Alarm Conditions",
                                   "Trip Condition", "Run Hrs", "Imax (%)", "Vmin"};
// Same order as the cases in faultCell(), and tied to the width list and the loops to 9 in
// FaultsView.
const QStringList kFaultHeaders = {"Slot",    "Status", "Date", "Time",    "Fault Description",
                                   "Run Hrs", "Imax %", "Vmin", "Brkr Clr"};

// A missing value becomes an empty cell, so it cannot be mistaken for a recorded 0.
QString opt(const std::optional<int>& v) {
    return v ? QString::number(*v) : QString();
}

// The one source of an event's text: the table, the filter, the timeline's row text, the CSV and
// the text sort all go through it, so a change here reaches each of them. A column outside 0 to 8
// gives an empty string.
QString eventCell(const EventRow& e, int col) {
    switch (col) {
    case 0:
        return QString::number(e.recordNumber);
    case 1:
        return e.status;
    case 2:
        return e.date;
    case 3:
        return e.time;
    case 4:
        return e.alarm;
    case 5:
        return e.trip;
    case 6:
        return QString::number(e.runHours);
    case 7:
        return QString::number(e.imax);
    case 8:
        return QString::number(e.vmin);
    }
    return {};
}

QString faultCell(const FaultRow& f, int col) {
    switch (col) {
    case 0:
        return QString::number(f.slot);
    case 1:
        return f.source;
    case 2:
        return f.date;
    case 3:
        return f.time;
    case 4:
        return f.description;
    case 5:
        return opt(f.runHours);
    case 6:
        return opt(f.imax);
    case 7:
        return opt(f.vmin);
    case 8:
        // The unit is part of the text, so 83 is shown and exported as "83ms"; without a clearing
        // time the cell stays empty.
        return f.clearingMs ? QStringLiteral("%1ms").arg(*f.clearingMs) : QString();
    }
    return {};
}

// The table comes back without a parent and is adopted by the splitter it is added to. It does not
// own the model, which needs an owner of its own. Setting the model here also creates the
// selection model that EventsView connects to later.
QTableView* makeTable(QAbstractItemModel* model, const QString& name) {
    auto* t = new QTableView;
    t->setModel(model);
    t->setAccessibleName(name);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setWordWrap(false);
    return t;
}

// Cause bars: the actual ones, then the simulated ones named so.
QList<QPair<QString, int>> causeBars(const Counts& actual, const Counts& simulated) {
    // The prefix keeps a cause that occurs both ways as two bars: Overload 3 actual and 1
    // simulated gives "Overload" 3 and "Sim: Overload" 1.
    QList<QPair<QString, int>> bars = actual;
    for (const auto& [cause, n] : simulated)
        bars.append({QStringLiteral("Sim: ") + cause, n});
    return bars;
}

// The report on a paged device: text lines, then each chart scaled to the width.
bool paintReport(QPagedPaintDevice& device, const QStringList& lines,
                 const QList<QPair<QString, QWidget*>>& charts) {
    QPainter p;
    if (!p.begin(&device)) return false;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9);
    p.setFont(font);
    const QRect page = p.viewport();
    // One twentieth of the page width on all four sides: a page 2400 units wide gets margins of
    // 120 and leaves 2160 for text and charts.
    const int margin = page.width() / 20;
    const QRect area = page.adjusted(margin, margin, -margin, -margin);
    // Measured for the device, not the screen: 9 points are many more units at print resolution,
    // and screen metrics would make the lines overlap.
    const QFontMetrics fm(font, &device);
    int y = area.top();
    for (const QString& line : lines) {
        // Tested before drawing, so a line that no longer fits moves whole to the next page.
        if (y + fm.height() > area.bottom()) {
            device.newPage();
            y = area.top();
        }
        p.drawText(area.left(), y + fm.ascent(), line);
        y += fm.height();
    }
    for (const auto& [name, chart] : charts) {
        // The chart is taken as it stands on screen, so its current widget size decides its
        // proportions and sharpness in the report.
        const QPixmap pix = chart->grab();
        if (pix.isNull()) continue;
        // One factor for both directions keeps the proportions: a 600 x 200 picture on a width of
        // 2160 is scaled by 3.6 and becomes 720 high.
        const double scale = double(area.width()) / pix.width();
        const int h = int(pix.height() * scale);
        // The caption's height is counted in, so that a caption does not stay behind at the foot
        // of a page while its chart moves to the next.
        if (y + fm.height() + h > area.bottom()) {
            device.newPage();
            y = area.top();
        }
        p.drawText(area.left(), y + fm.ascent(), name);
        y += fm.height();
        p.drawPixmap(QRect(area.left(), y, area.width(), h), pix);
        // Leaves one text line free below the chart before the next caption.
        y += h + fm.height();
    }
    return p.end();
}

} // namespace

QString identityLine(const RecordFile& f) {
    QStringList parts;
    auto add = [&parts](const char* label, const QString& value) {
        // Blank fields are dropped together with their label, so the line names only what the file
        // holds.
        if (!value.trimmed().isEmpty())
            parts << QStringLiteral("%1 %2").arg(QLatin1String(label), value.trimmed());
    };
    add("Drive ID", f.driveId);
    add("Drive Name", f.driveName);
    add("Serial Number", f.serialNumber);
    // The outer trim matters when a part is missing: with date and time both blank only the
    // joining space is left, which must become empty for add() to drop it.
    add("Relay Date", (f.relayDate.trimmed() + u' ' + f.relayTime.trimmed()).trimmed());
    return parts.isEmpty() ? QStringLiteral("No drive identity in the file")
                           : parts.join(QStringLiteral(", "));
}

// ---- model ---------------------------------------------------------------------------------

RowsModel::RowsModel(QStringList headers, std::function<QString(int, int)> cell, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)), m_cell(std::move(cell)) {}

// A full reset even when the count stays the same, because the rows behind it may be different
// ones. The caller must have its rows ready first: the views read the cells again through m_cell,
// by row number.
void RowsModel::setRowCount(int rows) {
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    // The tooltip repeats the cell text, which makes entries cut off by a narrow column readable.
    // The index check comes first because the cell functions use the row without a range check of
    // their own.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return m_cell(index.row(), index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation o, int role) const {
    // Row headers and other roles fall through to Qt's defaults.
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
        return m_headers[section];
    return QAbstractTableModel::headerData(section, o, role);
}

// ---- shared ----------------------------------------------------------------------------------

RecordView::RecordView(ctl::Dialogs& dialogs, RecordFile file, QString name, QWidget* parent)
    : QWidget(parent), d(dialogs), m_file(std::move(file)), m_name(std::move(name)) {
    // Created here without a parent, so that setStatus() works from the start; the layout in
    // exportBar() adopts it.
    m_status = new QLabel;
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

RecordView::~RecordView() = default;

QString RecordView::statusText() const {
    return m_status->text();
}
void RecordView::setStatus(const QString& text) {
    m_status->setText(text);
}

// Calls charts() to build the PNG menu, so a derived constructor may call it only after creating
// its chart widgets. The menu actions keep those widget pointers, so the charts must not be
// replaced later.
QWidget* RecordView::exportBar() {
    auto* bar = new QWidget;
    auto* lay = new QHBoxLayout(bar);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* csv = new QPushButton(QStringLiteral("Export &CSV..."));
    auto* png = new QToolButton;
    png->setText(QStringLiteral("Export &PNG"));
    png->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(png);
    for (const auto& [name, chart] : charts()) {
        // Plain copies for the lambda, because structured bindings cannot be captured before
        // C++20.
        QWidget* w = chart;
        const QString n = name;
        menu->addAction(n + QStringLiteral("..."), this, [this, w, n] { exportPng(w, n); });
    }
    png->setMenu(menu);
    auto* print = new QPushButton(QStringLiteral("P&rint / PDF..."));
    lay->addWidget(csv);
    lay->addWidget(png);
    lay->addWidget(print);
    lay->addWidget(m_status, 1);
    connect(csv, &QPushButton::clicked, this, &RecordView::exportCsv);
    connect(print, &QPushButton::clicked, this, &RecordView::printReport);
    return bar;
}

// Returns false both for a cancelled dialog and for a failed write; only the failure shows an
// error and changes the status line.
bool RecordView::exportCsv() {
    QString path = d.saveFileName(QStringLiteral("Export rows"),
                                  QFileInfo(m_name).completeBaseName() + QStringLiteral(".csv"),
                                  QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (path.isEmpty()) return false;
    // Only a name without any suffix is completed: "week12" becomes "week12.csv", while
    // "week12.txt" stays as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    const QStringList lines = csvLines();
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding; without it
    // accented letters may come out wrong.
    QByteArray bytes = "\xEF\xBB\xBF";
    for (const QString& l : lines)
        bytes += l.toUtf8() + "\r\n";
    if (const QString error = ctl::writeFileAtomically(path, bytes, false); !error.isEmpty()) {
        d.error(QStringLiteral("Cannot save file %1. %2.").arg(ctl::quotedPath(path), error));
        setStatus(QStringLiteral("Nothing exported."));
        return false;
    }
    // The first line is the header, so 41 lines are reported as 40 rows. This relies on csvLines()
    // putting out a header even when no row follows.
    setStatus(
        QStringLiteral("%1 rows exported to %2").arg(lines.size() - 1).arg(QDir::toNativeSeparators(path)));
    return true;
}

// The name is both the suggested file name and the subject of the status message. Cancelling and
// failing behave as in exportCsv().
bool RecordView::exportPng(QWidget* chart, const QString& name) {
    QString path = d.saveFileName(QStringLiteral("Export chart"), name + QStringLiteral(".png"),
                                  QStringLiteral("PNG images (*.png);;All files (*)"));
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    if (const QString error = ctl::writeFileAtomically(path, pngOf(chart), false); !error.isEmpty()) {
        d.error(QStringLiteral("Cannot save file %1. %2.").arg(ctl::quotedPath(path), error));
        setStatus(QStringLiteral("Nothing exported."));
        return false;
    }
    setStatus(QStringLiteral("%1 exported to %2").arg(name, QDir::toNativeSeparators(path)));
    return true;
}

// Made on first use and then kept, so what the user chose in the print dialog is still set at the
// next print.
QPrinter& RecordView::printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
        // The preset is a PDF in the documents folder named after the record file: "pump.txt"
        // suggests "pump report.pdf".
        m_printer->setOutputFileName(
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(QFileInfo(m_name).completeBaseName() + QStringLiteral(" report.pdf")));
    }
    return *m_printer;
}

void RecordView::printReport() {
    // The dialog writes the choices into the shared printer object, which is why the page layout
    // and file name are read from it afterwards.
    if (d.printDialog(&printer(), 1, 1) != QDialog::Accepted) return;
    const QStringList lines = reportText();
    const auto list = charts();
    QPrinter& pr = printer();
    QString error;
    // Only a PDF with a file name takes this path; otherwise the report is painted straight on the
    // printer further down.
    if (pr.outputFormat() == QPrinter::PdfFormat && !pr.outputFileName().isEmpty()) {
        // A PDF is written whole or not at all.
        QSaveFile file(pr.outputFileName());
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
        } else {
            {
                // The inner block ends the writer's life before commit() below, so nothing can
                // still write to the file once it is put in place.
                QPdfWriter pdf(&file);
                // The writer is a separate device and knows nothing of the dialog, so paper size,
                // orientation and margins have to be carried over.
                pdf.setPageLayout(pr.pageLayout());
                pdf.setResolution(300);
                pdf.setCreator(QStringLiteral("Vorquel Frontend"));
                if (!paintReport(pdf, lines, list)) error = QStringLiteral("The report could not be drawn");
            }
            // commit() moves the finished temporary file to its final name. After a drawing error
            // it is skipped and the temporary file dropped, so an earlier report at that path
            // stays as it was.
            if (error.isEmpty() && !file.commit()) error = file.errorString();
            if (!error.isEmpty()) file.cancelWriting();
        }
        if (!error.isEmpty()) {
            d.error(
                QStringLiteral("Cannot save file %1. %2.").arg(ctl::quotedPath(pr.outputFileName()), error));
            setStatus(QStringLiteral("Nothing printed."));
            return;
        }
        setStatus(QStringLiteral("Printed to %1").arg(QDir::toNativeSeparators(pr.outputFileName())));
        return;
    }
    if (!paintReport(pr, lines, list)) {
        d.error(QStringLiteral("Cannot print on \"%1\".").arg(pr.printerName()));
        setStatus(QStringLiteral("Nothing printed."));
        return;
    }
    setStatus(QStringLiteral("Printed on %1").arg(pr.printerName()));
}

// ---- events ------------------------------------------------------------------------------------

EventsView::EventsView(ctl::Dialogs& dialogs, RecordFile file, QString name, QWidget* parent)
    : RecordView(dialogs, std::move(file), std::move(name), parent) {
    // Lanes: the statuses of the file, in the relay's order.
    QStringList present;
    // Collects each status once, in order of appearance. The next two loops put the known ones in
    // the relay's order and append those the relay's list lacks, so every event of the file has a
    // lane.
    for (const EventRow& e : m_file.events)
        if (!present.contains(e.status)) present << e.status;
    for (const QString& s : eventStatuses())
        if (present.contains(s)) m_lanes << s;
    for (const QString& s : present)
        if (!m_lanes.contains(s)) m_lanes << s;

    m_filter = new QLineEdit;
    m_filter->setPlaceholderText(QStringLiteral("Filter (any text)"));
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    m_filter->setClearButtonEnabled(true);
    m_statusBox = new QComboBox;
    m_statusBox->setAccessibleName(QStringLiteral("Status"));
    m_statusBox->addItems(
        {QStringLiteral("All statuses"), QStringLiteral("Actual only"), QStringLiteral("Simulated only")});
    // Three fixed entries come first, so lane k sits at index k + 3; keeps() counts on that
    // offset.
    m_statusBox->addItems(m_lanes);
    m_from = new QDateEdit;
    m_to = new QDateEdit;
    for (QDateEdit* e : {m_from, m_to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    m_from->setAccessibleName(QStringLiteral("From"));
    m_to->setAccessibleName(QStringLiteral("To"));
    QDate first, last;
    // Undated events do not take part in the span. If no event has a valid date, first stays
    // invalid and the date fields are disabled below.
    for (const EventRow& e : m_file.events)
        if (e.when.isValid()) {
            const QDate day = e.when.date();
            first = first.isValid() ? std::min(first, day) : day;
            last = last.isValid() ? std::max(last, day) : day;
        }
    // Limiting the fields to the file's first and last day lets keeps() tell an untouched range
    // from a narrowed one by comparing with the minimum and maximum.
    if (first.isValid()) {
        for (QDateEdit* e : {m_from, m_to})
            e->setDateRange(first, last);
        m_from->setDate(first);
        m_to->setDate(last);
    } else {
        m_from->setEnabled(false);
        m_to->setEnabled(false);
    }
    m_counts = new QLabel;
    m_counts->setWordWrap(true);
    m_counts->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The function looks into m_shown at the moment of the call, so the model's row count must
    // never exceed the size of m_shown while cells are read.
    m_model = new RowsModel(
        kEventHeaders, [this](int r, int c) { return eventCell(*m_shown[size_t(r)], c); }, this);
    m_table = makeTable(m_model, QStringLiteral("Events"));
    // The model is the shown rows: a header click orders them, with the
    // timeline and charts, instead of a proxy only the table would see.
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->horizontalHeader()->setSectionsClickable(true);
    // Section -1 shows no arrow, so nothing claims a sort before the first click. It is set before
    // the connect below because sortBy() runs refilter(), which needs charts that do not exist
    // yet.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { sortBy(column, order); });
    // Widths in multiples of the letter M, so they follow the font: with an M 10 pixels wide, the
    // 24 of the alarm column gives 240 pixels.
    const int widths[] = {6, 11, 10, 6, 24, 22, 8, 8, 6};
    const int em = m_table->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    for (int c = 0; c < 9; ++c)
        m_table->setColumnWidth(c, widths[c] * em);

    m_timeline = new TimelineStrip;
    m_timeline->setLanes(m_lanes);
    // Uses the row number stored in each mark, which refilter() renews together with m_shown.
    m_timeline->rowText = [this](int row) {
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << eventCell(*m_shown[size_t(row)], c);
        return cells.join(QStringLiteral("  "));
    };
    m_values = new SeriesPlot;
    m_values->setTitle(QStringLiteral("Maximum current and minimum voltage"));
    m_starts = new BarChart(BarChart::Orientation::Columns);
    m_starts->setTitle(QStringLiteral("Starts per day"));
    m_trips = new BarChart(BarChart::Orientation::Rows);
    m_trips->setTitle(QStringLiteral("Trips per cause"));

    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(identityLine(m_file)));
    auto* filters = new QHBoxLayout;
    auto* fl = new QLabel(QStringLiteral("&Filter:"));
    fl->setBuddy(m_filter);
    auto* sl = new QLabel(QStringLiteral("&Status:"));
    sl->setBuddy(m_statusBox);
    auto* dl = new QLabel(QStringLiteral("&Dates:"));
    dl->setBuddy(m_from);
    filters->addWidget(fl);
    filters->addWidget(m_filter, 1);
    filters->addWidget(sl);
    filters->addWidget(m_statusBox);
    filters->addWidget(dl);
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("to")));
    filters->addWidget(m_to);
    top->addLayout(filters);
    top->addWidget(m_counts);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(m_table);
    split->addWidget(m_timeline);
    auto* plots = new QSplitter(Qt::Horizontal);
    plots->addWidget(m_values);
    plots->addWidget(m_starts);
    plots->addWidget(m_trips);
    split->addWidget(plots);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 2);
    top->addWidget(split, 1);
    // Comes after the charts are created, since exportBar() asks charts() for them.
    top->addWidget(exportBar());

    // Connected only after the fields are filled, so setting them up does not trigger a rebuild
    // for each change; the call at the end does the first fill.
    connect(m_filter, &QLineEdit::textChanged, this, &EventsView::refilter);
    connect(m_statusBox, &QComboBox::currentIndexChanged, this, &EventsView::refilter);
    connect(m_from, &QDateEdit::dateChanged, this, &EventsView::refilter);
    connect(m_to, &QDateEdit::dateChanged, this, &EventsView::refilter);
    connect(m_timeline, &TimelineStrip::rowClicked, this, &EventsView::selectRow);
    // Keyboard and mouse moves in the table carry over to the timeline. Without a current row the
    // index is invalid and its row is -1, the value refilter() passes for no selection.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { m_timeline->setSelectedRow(i.row()); });
    refilter();
}

EventsView::~EventsView() = default;

// An event must pass the status, date and text tests together. The text test runs last because it
// builds the cell strings.
bool EventsView::keeps(const EventRow& e, const QString& needle, int statusChoice) const {
    if (statusChoice == 1 && e.simulated()) return false;
    if (statusChoice == 2 && !e.simulated()) return false;
    // Undoes the offset of the status box: choice 5 means m_lanes[2].
    if (statusChoice >= 3 && e.status != m_lanes[statusChoice - 3]) return false;
    if (m_from->isEnabled()) {
        // An undated event is kept while the whole span is selected, since no date limit is in
        // force then. Moving either field inward hides it, because it cannot be shown to lie
        // within the range.
        const bool narrowed = m_from->date() != m_from->minimumDate() || m_to->date() != m_to->maximumDate();
        if (!e.when.isValid()) {
            if (narrowed) return false;
        } else if (e.when.date() < m_from->date() || e.when.date() > m_to->date()) {
            return false;
        }
    }
    if (needle.isEmpty()) return true;
    // Each cell is searched on its own, so a filter that joins the date and the time as they stand
    // side by side finds no match across the two columns.
    for (int c = 0; c < 9; ++c)
        if (eventCell(e, c).contains(needle, Qt::CaseInsensitive)) return true;
    return false;
}

// Rebuilds everything shown from the file's events. The order counts: pick the rows, sort them,
// tell the model, then make the marks, which store final row numbers.
void EventsView::refilter() {
    const QString needle = m_filter->text().trimmed();
    const int choice = m_statusBox->currentIndex();
    m_shown.clear();
    m_shown.reserve(m_file.events.size());
    for (const EventRow& e : m_file.events)
        if (keeps(e, needle, choice)) m_shown.push_back(&e);
    // Must come before the row count is set and the marks are built; sorting afterwards would
    // leave them pointing at the wrong events.
    applySort();
    m_model->setRowCount(int(m_shown.size()));

    std::vector<TimelineStrip::Mark> marks;
    marks.reserve(m_shown.size());
    SeriesPlot::Series imax{QStringLiteral("Imax"), QStringLiteral("%"), {}, false};
    SeriesPlot::Series vmin{QStringLiteral("Vmin"), QStringLiteral("V"), {}, false};
    for (int i = 0; i < int(m_shown.size()); ++i) {
        const EventRow& e = *m_shown[size_t(i)];
        // Without a time there is no place on the axis, so such events appear in the table and the
        // counts but not on the timeline or in the value plot.
        if (!e.when.isValid()) continue;
        const qint64 t = e.when.toMSecsSinceEpoch();
        // The third value is the row in m_shown, which comes back through rowClicked to
        // selectRow(). The lane is always found, because m_lanes holds every status of the file.
        marks.push_back({t, int(m_lanes.indexOf(e.status)), i});
        imax.points.emplace_back(double(t), e.imax);
        vmin.points.emplace_back(double(t), e.vmin);
    }
    m_timeline->setMarks(std::move(marks));
    // The model reset clears the table's selection without a signal, so the timeline has to be
    // told here.
    m_timeline->setSelectedRow(-1);
    // m_shown may be ordered by any column, but the plots need rising time: with the table sorted
    // by Imax the line would otherwise run back and forth.
    auto byTime = [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); };
    std::stable_sort(imax.points.begin(), imax.points.end(), byTime);
    std::stable_sort(vmin.points.begin(), vmin.points.end(), byTime);
    m_values->setSeries({std::move(imax), std::move(vmin)});
    QList<QPair<QString, int>> days;
    // Counted from the shown rows, so the bars follow the filters.
    for (const auto& [day, n] : startsPerDay(m_shown))
        days.append({day.toString(QStringLiteral("yyyy/MM/dd")), n});
    m_starts->setBars(days);
    m_trips->setBars(causeBars(tripsPerCause(m_shown, false), tripsPerCause(m_shown, true)));
    m_counts->setText(countsText());
}

QString EventsView::countsText() const {
    QStringList parts;
    // Gives for example "3 of 120 events shown: Start 2, Trip 1"; with no row shown the colon is
    // left out.
    for (const auto& [status, n] : countByStatus(m_shown))
        parts << QStringLiteral("%1 %2").arg(status).arg(n);
    return QStringLiteral("%1 of %2 events shown%3%4")
        .arg(m_shown.size())
        .arg(m_file.events.size())
        .arg(parts.isEmpty() ? QString() : QStringLiteral(": "))
        .arg(parts.join(QStringLiteral(", ")));
}

void EventsView::applySort() {
    // No column chosen: the rows keep the file's order, in which refilter() has just collected
    // them.
    if (m_sortColumn < 0)
        return;
    const int col = m_sortColumn;
    auto less = [col](const EventRow* a, const EventRow* b) {
        switch (col) {
        // Number columns compare the values, not their text, in which "10" would come before "9".
        case 0:
            return a->recordNumber < b->recordNumber;
        case 2:
        case 3:
            // Undated rows (no calendar date or time) after the dated ones.
            if (a->when.isValid() != b->when.isValid())
                return a->when.isValid();
            // The date column sorts by the full moment, the time column by time of day on whatever
            // date: 2016/03/13 17h00 comes before 2016/03/14 09h05 under Date, but after it under
            // Time. Equal moments and pairs of undated rows fall through to their text.
            if (a->when.isValid() && a->when != b->when)
                return col == 2 ? a->when < b->when : a->when.time() < b->when.time();
            return eventCell(*a, col) < eventCell(*b, col);
        case 6:
            return a->runHours < b->runHours;
        case 7:
            return a->imax < b->imax;
        case 8:
            return a->vmin < b->vmin;
        default:
            return QString::localeAwareCompare(eventCell(*a, col), eventCell(*b, col)) < 0;
        }
    };
    // A stable sort keeps equal rows in file order. Descending swaps the arguments instead of
    // reversing the result, so this holds in both directions.
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_shown.begin(), m_shown.end(), less);
    else
        std::stable_sort(m_shown.begin(), m_shown.end(),
                         [&less](const EventRow* a, const EventRow* b) { return less(b, a); });
}

void EventsView::sortBy(int column, Qt::SortOrder order) {
    m_sortColumn = column;
    m_sortOrder = order;
    // Sorting only the table's rows would not do: the timeline marks store row numbers and have to
    // be built again with the new order.
    refilter();
}

void EventsView::selectRow(int row) {
    // The row comes from a timeline click; one outside the shown rows is ignored.
    if (row < 0 || row >= int(m_shown.size())) return;
    m_table->selectRow(row);
    m_table->setCurrentIndex(m_model->index(row, 1));
    m_table->scrollTo(m_model->index(row, 1));
    // Normally the change of current row has set this already, but no signal comes when the
    // clicked row is the current one.
    m_timeline->setSelectedRow(row);
}

// Writes what the table shows, filtered and in its order, not the whole file.
QStringList EventsView::csvLines() const {
    QStringList out;
    QStringList head;
    for (const QString& h : kEventHeaders)
        head << compare::csvField(h);
    out << head.join(u',');
    for (const EventRow* e : m_shown) {
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << compare::csvField(eventCell(*e, c).trimmed());
        out << cells.join(u',');
    }
    return out;
}

// Each name serves as menu entry, suggested PNG file name and caption in the report.
QList<QPair<QString, QWidget*>> EventsView::charts() const {
    return {{QStringLiteral("Timeline"), m_timeline},
            {QStringLiteral("Maximum current and minimum voltage"), m_values},
            {QStringLiteral("Starts per day"), m_starts},
            {QStringLiteral("Trips per cause"), m_trips}};
}

QStringList EventsView::reportText() const {
    QStringList out = {QStringLiteral("Event records: ") + m_name, identityLine(m_file), countsText()};
    // Filter and status are named only when they restrict something; the date range is printed
    // whenever the file has dated events.
    if (!m_filter->text().trimmed().isEmpty()) out << QStringLiteral("Filter: ") + m_filter->text().trimmed();
    if (m_statusBox->currentIndex() > 0) out << QStringLiteral("Status: ") + m_statusBox->currentText();
    if (m_from->isEnabled())
        out << QStringLiteral("Dates: %1 to %2")
                   .arg(m_from->date().toString(QStringLiteral("yyyy/MM/dd")),
                        m_to->date().toString(QStringLiteral("yyyy/MM/dd")));
    out << QString();
    // The count is padded to four places, which lines up the causes in the report's fixed-width
    // font.
    for (const auto& [cause, n] : causeBars(tripsPerCause(m_shown, false), tripsPerCause(m_shown, true)))
        out << QStringLiteral("Trips: %1  %2").arg(n, 4).arg(cause);
    out << QString();
    return out;
}

// ---- faults ------------------------------------------------------------------------------------

FaultsView::FaultsView(ctl::Dialogs& dialogs, RecordFile file, QString name, QWidget* parent)
    : RecordView(dialogs, std::move(file), std::move(name), parent) {
    // Table row r is m_file.faults[r], empty slots included. The faults do not change after
    // construction, so one row count is enough.
    auto* model = new RowsModel(
        kFaultHeaders, [this](int r, int c) { return faultCell(m_file.faults[size_t(r)], c); }, this);
    model->setRowCount(int(m_file.faults.size()));
    m_table = makeTable(model, QStringLiteral("Faults"));
    const int widths[] = {4, 9, 10, 6, 34, 8, 7, 6, 7};
    const int em = m_table->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    for (int c = 0; c < 9; ++c)
        m_table->setColumnWidth(c, widths[c] * em);

    m_causes = new BarChart(BarChart::Orientation::Rows);
    m_causes->setTitle(QStringLiteral("Trips per cause"));
    m_causes->setBars(causeBars(faultsPerCause(m_file.faults, false), faultsPerCause(m_file.faults, true)));

    m_clearing = new SeriesPlot;
    m_clearing->setTitle(QStringLiteral("Breaker clearing time per fault (Actual faults)"));
    // Sorted oldest first, as clearingRule() and the median below need it. The loop reads
    // clearingMs unchecked, relying on clearingFaults() to return only faults that have one.
    const std::vector<const FaultRow*> timed = clearingFaults(m_file.faults);
    SeriesPlot::Series s{QStringLiteral("Clearing time"), QStringLiteral("ms"), {}, true};
    QList<int> times;
    for (const FaultRow* f : timed) {
        times << *f->clearingMs;
        // A fault without a valid date still counts for the verdict and the median; it only has no
        // point in the plot.
        if (f->when.isValid()) s.points.emplace_back(double(f->when.toMSecsSinceEpoch()), *f->clearingMs);
    }
    m_clearing->setSeries({std::move(s)});
    if (times.isEmpty()) {
        m_clearingText = QStringLiteral(
            "Breaker clearing time: not in this file (the fault grid read from the relay has it).");
    } else {
        const ClearingVerdict v = clearingRule(times);
        m_clearingText = v.line;
        m_maintenance = v.maintenance;
        // The three newest times are left out of the median, so at least four are needed for one
        // to remain.
        if (times.size() >= 4) {
            QList<int> rest = times.mid(0, times.size() - 3);
            std::sort(rest.begin(), rest.end());
            // With 50, 54, 60, 70, 75, 80 the rest is 50, 54, 60 and the median 54. With an even
            // rest such as 50, 53 the two middle values are averaged; dividing by 2.0 keeps the
            // half, 51.5.
            const double median = rest.size() % 2 ? rest[rest.size() / 2]
                                                  : (rest[rest.size() / 2 - 1] + rest[rest.size() / 2]) / 2.0;
            m_clearing->setReference(median, QStringLiteral("median of the others"));
        }
    }
    m_clearing->setNote(m_clearingText, m_maintenance);

    int actual = 0, simulated = 0;
    for (const FaultRow& f : m_file.faults) {
        // The conditional binds weaker than &&, so the whole test decides between 1 and 0. A slot
        // with an empty source adds to neither count.
        actual += !f.empty() && f.source == QLatin1String("Actual") ? 1 : 0;
        simulated += !f.empty() && f.simulated() ? 1 : 0;
    }
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(identityLine(m_file)));
    top->addWidget(
        new QLabel(QStringLiteral("%1 Actual and %2 Simulation faults").arg(actual).arg(simulated)));
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(m_table);
    auto* plots = new QSplitter(Qt::Horizontal);
    plots->addWidget(m_causes);
    plots->addWidget(m_clearing);
    split->addWidget(plots);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    top->addWidget(split, 1);
    top->addWidget(exportBar());
}

// Every slot gets a line, the empty ones too, whereas reportText() leaves those out.
QStringList FaultsView::csvLines() const {
    QStringList out;
    QStringList head;
    for (const QString& h : kFaultHeaders)
        head << compare::csvField(h);
    out << head.join(u',');
    for (const FaultRow& f : m_file.faults) {
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << compare::csvField(faultCell(f, c));
        out << cells.join(u',');
    }
    return out;
}

QList<QPair<QString, QWidget*>> FaultsView::charts() const {
    return {{QStringLiteral("Trips per cause"), m_causes},
            {QStringLiteral("Breaker clearing time"), m_clearing}};
}

QStringList FaultsView::reportText() const {
    QStringList out = {QStringLiteral("Fault records: ") + m_name, identityLine(m_file), QString()};
    // The source is padded to 10 characters, the length of "Simulation", so the dates line up
    // behind "Actual" as well.
    for (const FaultRow& f : m_file.faults)
        if (!f.empty())
            out << QStringLiteral("%1  %2  %3 %4  %5")
                       .arg(f.slot, 2)
                       .arg(f.source.leftJustified(10), f.date, f.time, f.description);
    // The same sentence as the note on the clearing plot: the verdict, or that the file has no
    // clearing times.
    out << QString() << m_clearingText << QString();
    return out;
}

// ---- window ------------------------------------------------------------------------------------

RecordWindow::RecordWindow(ctl::Dialogs& dialogs, RecordFile file, const QString& name, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmRecordView"));
    // The window deletes itself when closed, so it has to be created with new, and a pointer to it
    // is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Read before the file is moved into the view, since it is not to be relied on afterwards.
    const bool events = file.kind == RecordFile::Kind::Events;
    setWindowTitle(QStringLiteral("%1 - %2").arg(
        events ? QStringLiteral("Event records") : QStringLiteral("Fault records"), name));
    resize(1100, 760);
    if (events)
        m_view = new EventsView(dialogs, std::move(file), name, this);
    else
        m_view = new FaultsView(dialogs, std::move(file), name, this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_view);
}

// Null when the window shows a fault file; faults() is null in the opposite case.
EventsView* RecordWindow::events() const {
    return qobject_cast<EventsView*>(m_view);
}
FaultsView* RecordWindow::faults() const {
    return qobject_cast<FaultsView*>(m_view);
}

} // namespace recordview
