/*
 * Builds the event and fault history pages, asks the relay for its records and turns the answers
 * into grid rows and files. Event records all pass through decodeE(), which feeds either the quick
 * viewer or the file upload; the two share eventCounter and the last status text, so only one may
 * run at a time. Fault records go through decodeF() into the grid, and a later save writes out
 * what the grid shows together with the settings. Clicks only send requests and set up state; the
 * records arrive afterwards, one call each, and the last one closes the transfer.
 */
#include "records/Records.h"

#include "controls/Make.h"
#include "controls/Rounding.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Dispatcher.h"
#include "link/Protocol.h"
#include "link/Shell.h"
#include "live/Clock.h"
#include "records/RecordTables.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace records {

namespace {

const QString kConnectFirst = QStringLiteral("Please connect first !");
const QString kFileError = QStringLiteral("File I/O error.");
const QString kAccessDenied = QStringLiteral("Access denied !");
// The event and fault handlers spell this message differently.
const QString kEventSendError = QStringLiteral("An error has occured while sending data.");
const QString kFaultSendError = QStringLiteral("An error has occurred while sending data.");

// A control that is not registered reads as empty text, so a file header can be built even when a
// page that owns one of its values is absent.
QString textOf(const Shell& s, const char* name) {
    const QString n = QString::fromLatin1(name);
    return s.controls.has(n) ? ctl::shownText(s.controls.object(n)) : QString();
}

QString documentsFile(const QString& name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}

QTableWidget* makeGrid(const char* name, int rows, const QList<int>& widths) {
    auto* g = ctl::makeTable(rows, int(widths.size()));
    g->setObjectName(QString::fromLatin1(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The widths were drawn for a 13-pixel line; a larger font or scale
    // widens them alike, so "2026/12/31" keeps fitting its column.
    const double scale = qMax(1.0, g->fontMetrics().height() / 13.0);
    // With a font 26 pixels high the scale is 2.0 and a width of 50 becomes 100; with one of 13
    // pixels or less the widths stay as given.
    for (int c = 0; c < widths.size(); ++c)
        g->setColumnWidth(c, qRound(widths[c] * scale));
    g->setMinimumHeight(300);
    return g;
}

// An item is created only when there is text to show, and an existing one is touched only when its
// text differs. Cells that were never filled therefore have no item, which cellText() reads back
// as empty.
void setCell(QTableWidget* g, int row, int col, const QString& text) {
    if (QTableWidgetItem* it = g->item(row, col)) {
        if (it->text() != text)
            it->setText(text);
    } else if (!text.isEmpty()) {
        g->setItem(row, col, new QTableWidgetItem(text));
    }
}

QString cellText(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text() : QString();
}

QProgressBar* makeBar(const char* name, int max) {
    auto* b = new QProgressBar;
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(0, max);
    b->setValue(0);
    return b;
}

QLabel* makeLabel(const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text));
    l->setObjectName(QString::fromLatin1(name));
    // Its place is kept while hidden, so the group does not jump when it shows.
    QSizePolicy keep = l->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    l->setSizePolicy(keep);
    l->hide();
    return l;
}

// A button already registered under this name is reused with its own caption; the caption given
// here applies only to a new one. The caller still has to place the button in a layout.
QPushButton* findOrMakeButton(Shell& s, const char* name, const char* caption) {
    const QString n = QString::fromLatin1(name);
    if (s.controls.has(n))
        return s.controls.get<QPushButton>(n);
    auto* b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(n);
    b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    s.controls.add(b);
    return b;
}

} // namespace

QString AuditFiles::eventsPath() const { return QDir(folder).filePath(eventsName); }
QString AuditFiles::faultsPath() const { return QDir(folder).filePath(faultsName); }

// The drive and relay values are taken from what the controls show at this moment, so the relay's
// date and time are only as fresh as its last decoded clock answer. Callers that need the time of
// a particular read replace those two fields afterwards.
FileHeader fileHeader(const Shell& sh, const QDateTime& pcNow) {
    FileHeader h;
    h.driveId = textOf(sh, "mbDriveID");
    h.driveName = textOf(sh, "mbUserName");
    h.serialNumber = textOf(sh, "mbSerialNum");
    h.pcDate = live::shortDateText(pcNow.date());
    h.pcTime = live::longTimeText(pcNow.time());
    h.relayDate = textOf(sh, "mbDate");
    h.relayTime = textOf(sh, "mbTime");
    return h;
}

// ==== Event history =====================================================================

EventHistory::EventHistory(Shell& sh, AuditFiles& audit) : QObject(sh.window), s(sh), m_audit(audit) {
    setObjectName(QStringLiteral("EventHistory"));
    tmrQuickStall.setObjectName(QStringLiteral("tmrQuickStall"));
    // One shot per start: decodeE() starts it again after each quick viewer record except the
    // last, so it fires only when the stream falls silent for a whole interval.
    tmrQuickStall.setSingleShot(true);
    tmrQuickStall.setInterval(kQuickStallMs);
    connect(&tmrQuickStall, &QTimer::timeout, this, &EventHistory::tmrQuickStallTimer);
    tmrEventErase.setObjectName(QStringLiteral("tmrEventErase"));
    tmrEventErase.setInterval(kEraseStepMs);
    connect(&tmrEventErase, &QTimer::timeout, this, &EventHistory::tmrEventEraseTimer);
    buildPage();
    buildErase();
}

void EventHistory::buildPage() {
    QWidget* page = s.page(QStringLiteral("tsEvents"));
    // The cast is unchecked, so the page must already have a QVBoxLayout when this object is
    // constructed.
    auto* box = static_cast<QVBoxLayout*>(page->layout());

    auto* fileGroup = new QGroupBox(QStringLiteral(" Upload event records to disc file "));
    auto* fileLay = new QVBoxLayout(fileGroup);
    auto* row = new QHBoxLayout;
    auto* number = new ctl::SpinEdit;
    number->setObjectName(QStringLiteral("seEventNumber"));
    number->setRange(1, kEventSlots);
    number->setValue(200);
    number->setExitRule([this](ctl::SpinEdit&) { seEventNumberExit(); });
    s.controls.add(number);
    row->addWidget(new QLabel(QStringLiteral("Number of events to upload:")));
    row->addWidget(number);
    auto* led = new ctl::Led;
    led->setObjectName(QStringLiteral("iLedEventMessage"));
    led->setActiveColor(Qt::blue);
    led->setInactiveColor(QColor()); // the window's own, light or dark
    led->setCenterText(QStringLiteral("Upload in progress"));
    led->setRectangular(true);
    s.controls.add(led);
    row->addWidget(led);
    row->addStretch();
    fileLay->addLayout(row);

    auto* buttons = new QHBoxLayout;
    for (auto [name, caption] : {std::pair{"bEventRecDownLoad", "Start uploading of records to disc file"},
                                 std::pair{"bStopEventDownLoad", "Stop uploading of records to disc file"}}) {
        QPushButton* b = findOrMakeButton(s, name, caption);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    fileLay->addLayout(buttons);
    QProgressBar* bar = makeBar("pbEventDownload", 100);
    s.controls.add(bar);
    fileLay->addWidget(bar);
    auto* memo = new ctl::Memo;
    memo->setObjectName(QStringLiteral("mb_Events_Progress"));
    memo->setMaximumHeight(60);
    s.controls.add(memo);
    fileLay->addWidget(memo);
    QLabel* done = makeLabel("labEventMess", "Upload successful completed");
    s.controls.add(done);
    fileLay->addWidget(done);
    box->addWidget(fileGroup);

    auto* quickGroup = new QGroupBox(QStringLiteral(" Quick viewer "));
    auto* quickLay = new QVBoxLayout(quickGroup);
    auto* qButtons = new QHBoxLayout;
    qButtons->addWidget(findOrMakeButton(s, "bQuickEventUpload", " Upload last 200 or less events"));
    qButtons->addWidget(findOrMakeButton(s, "bQuickEventClr", "Clear quick viewer"));
    qButtons->addStretch();
    quickLay->addLayout(qButtons);
    QProgressBar* qBar = makeBar("pbQuickEventView", 100);
    s.controls.add(qBar);
    quickLay->addWidget(qBar);
    // One row more than the viewer holds, because row 0 carries the column titles and the events
    // use rows 1 to 200.
    QTableWidget* grid = makeGrid("sgQuickEventView", kQuickRows + 1, {50, 90, 80, 50, 260, 220, 60, 50, 50});
    s.controls.add(grid);
    quickLay->addWidget(grid);
    box->addWidget(quickGroup);

    // Looks the button up by name, so the buttons must be registered before this is called. The
    // inner lambda drops the checked flag that clicked() passes, since the handlers take no
    // argument.
    auto click = [this](const char* name, void (EventHistory::*handler)()) {
        connect(s.controls.button(QString::fromLatin1(name)), &QAbstractButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    click("bEventRecDownLoad", &EventHistory::bEventRecDownLoadClick);
    click("bStopEventDownLoad", &EventHistory::bStopEventDownLoadClick);
    click("bQuickEventUpload", &EventHistory::bQuickEventUploadClick);
    click("bQuickEventClr", &EventHistory::bQuickEventClrClick);

    // The header row is written whenever the page is shown; once now so the
    // grid never shows without it.
    tsEventsShow();
    if (s.PageControl1)
        connect(s.PageControl1, &QTabWidget::currentChanged, this, [this] {
            if (s.activePage() == QLatin1String("tsEvents"))
                tsEventsShow();
        });
}

// Needs the Calibration page to be registered before this object is constructed; otherwise the
// erase controls are left out and the rest of the event history works without them.
void EventHistory::buildErase() {
    // The erase controls live on the Calibration page, in a group of their own.
    if (!s.controls.has(QStringLiteral("tsCalibration")))
        return;
    QWidget* page = s.page(QStringLiteral("tsCalibration"));
    auto* group = new QGroupBox(QStringLiteral(" Event records "));
    group->setObjectName(QStringLiteral("gbEventErase"));
    auto* lay = new QHBoxLayout(group);
    auto* erase = new QPushButton(QStringLiteral("Erase event records in relay"));
    erase->setObjectName(QStringLiteral("bClrEventRecs"));
    s.controls.add(erase);
    lay->addWidget(erase);
    QProgressBar* bar = makeBar("pbClrEventRecs", 100);
    s.controls.add(bar);
    lay->addWidget(bar);
    QLabel* done = makeLabel("labEventRecClr", "All event records are erased !");
    s.controls.add(done);
    lay->addWidget(done);
    if (auto* box = qobject_cast<QBoxLayout*>(page->layout()))
        box->addWidget(group);
    connect(erase, &QAbstractButton::clicked, this, &EventHistory::bClrEventRecsClick);
}

// The LED is itself the state of the file upload; no separate flag exists. Switching it on or off
// anywhere starts or ends the upload as far as decodeE() and the click handlers are concerned.
bool EventHistory::uploadRunning() const { return s.controls.led(QStringLiteral("iLedEventMessage"))->isActive(); }

// An empty field counts as 200 even if its exit rule has not run yet. Other values are held to
// 1..1400, which keeps the starting eventCounter between 0 and 1399.
int EventHistory::eventQuantity() const {
    ctl::SpinEdit* se = s.controls.spin(QStringLiteral("seEventNumber"));
    if (se->rawText().trimmed().isEmpty())
        return 200;
    return std::clamp(se->value(), 1, kEventSlots);
}

void EventHistory::seEventNumberExit() {
    ctl::SpinEdit* se = s.controls.spin(QStringLiteral("seEventNumber"));
    if (se->rawText().trimmed().isEmpty())
        se->setValue(200);
}

// The message is queued to the event loop and shown after the current handler has returned.
void EventHistory::showLater(const QString& text) {
    // Records keep arriving while a message box is up: never open one from here.
    QTimer::singleShot(0, this, [this, text] { s.dialogs->error(text); });
}

// The memo holds two lines: the percentage, which setFileBar() keeps up to date, and one note. A
// new note replaces the old one; when the memo is still empty the percentage is taken from the bar
// first, so the note always lands on the second line.
void EventHistory::progressNote(const QString& text) {
    ctl::Memo* memo = s.controls.memo(QStringLiteral("mb_Events_Progress"));
    QStringList lines = memo->lines();
    if (lines.isEmpty())
        lines << QString::number(s.controls.get<QProgressBar>(QStringLiteral("pbEventDownload"))->value());
    lines = lines.mid(0, 1) << text;
    memo->setLines(lines);
}

void EventHistory::setFileBar() {
    // The share of the events asked for, not of the relay's whole log.
    const int done = eventCounter - (kEventSlots - m_requested);
    const int pos = int(ctl::roundHalfEvenInt(double(done) * 100.0 / std::max(m_requested, 1)));
    const int bar = std::clamp(pos, 0, 100);
    auto* pb = s.controls.get<QProgressBar>(QStringLiteral("pbEventDownload"));
    if (pb->value() != bar || pb->value() == 0)
        pb->setValue(bar);
    ctl::Memo* memo = s.controls.memo(QStringLiteral("mb_Events_Progress"));
    QStringList lines = memo->lines();
    const QString first = QString::number(bar);
    // Only the first line is replaced, and only when the number changes, so a note below it
    // survives and the memo is not rewritten for each record.
    if (lines.isEmpty() || lines.first() != first) {
        if (lines.isEmpty())
            lines << first;
        else
            lines[0] = first;
        memo->setLines(lines);
    }
}

void EventHistory::setQuickBar() {
    // The quick viewer counts from 1200 to 1400: the 120000 is 1200 * 100 and the divisor is its
    // 200 rows. At a counter of 1300 the result is (130000 - 120000) / 200 = 50.
    const double pos = (double(eventCounter) * 100.0 - 120000.0) / 200.0;
    const int bar = std::clamp(int(ctl::roundHalfEvenInt(pos)), 0, 100);
    auto* pb = s.controls.get<QProgressBar>(QStringLiteral("pbQuickEventView"));
    if (pb->value() != bar)
        pb->setValue(bar);
}

void EventHistory::bEventRecDownLoadClick() {
    if (!s.connected()) {
        s.dialogs->error(kConnectFirst);
        return;
    }
    // Both transfers are fed by the same record type and share the counter, so a second one would
    // take records meant for the first.
    if (quickViewActive || uploadRunning())
        return;

    QString target;
    // A running audit dictates the path, then a preset givenFile, and only without either is the
    // user asked. The ".xls" ending is added only to a name from the dialog; the other two are
    // used exactly as given.
    if (m_audit.running) {
        target = m_audit.eventsPath();
    } else if (!givenFile.isEmpty()) {
        target = givenFile;
    } else {
        const QString id = safeFileName(textOf(s, "mbDriveID"));
        const QString name = id.isEmpty() ? QStringLiteral("VQ_EventRecs") : id;
        target = s.dialogs->saveFileName(QStringLiteral("Save event records to disk"),
                                         documentsFile(name + QStringLiteral(".xls")),
                                         QStringLiteral("Events (*.xls)"));
        if (target.isEmpty())
            return;
        target = withXls(target);
    }
    const int quantity = eventQuantity();

    // The file is ready before anything goes out, so a failure sends nothing.
    m_savedPath = target;
    // This header is provisional: the relay has not answered the clock request yet, so decodeE()
    // compares the relay's date and time again at the first record.
    m_header = fileHeader(s, now());
    m_headerFinal = false;
    // Opening creates only the ".part" file, so an existing file of the chosen name stays intact
    // until the upload is finished.
    if (!m_file.open(target, eventFileHeader(m_header))) {
        outcome = Outcome::NotStarted;
        eventCounter = kEventSlots;
        s.controls.led(QStringLiteral("iLedEventMessage"))->setActive(false);
        s.controls.label(QStringLiteral("labEventMess"))->hide();
        s.dialogs->error(kFileError);
        return;
    }
    // The relay's clock first: the header tells when the download started.
    if (!s.send("*?R#") || !s.send("*?>#") || !s.send("*?E" + rlink::num5(quantity) + "#")) {
        m_file.discard();
        outcome = Outcome::NotStarted;
        s.dialogs->error(kEventSendError);
        return;
    }
    // Counting starts so that the last requested record brings the counter to 1400: 200 events
    // start at 1200, all 1400 start at 0. Both the bar and the end test in decodeE() depend on
    // this.
    eventCounter = kEventSlots - quantity;
    m_requested = quantity;
    m_lastStatus.clear();
    outcome = Outcome::Running;
    // From here on decodeE() accepts records for the file, so the counter, the requested number
    // and the status text have to be set before it.
    s.controls.led(QStringLiteral("iLedEventMessage"))->setActive(true);
    s.controls.label(QStringLiteral("labEventMess"))->hide();
    s.controls.memo(QStringLiteral("mb_Events_Progress"))->setLines({});
    setFileBar();
}

// Common end for a complete, a stopped and a cut-off upload: each gives the target file the
// records received so far. Only the outcome, the note and the label differ.
void EventHistory::endUpload(Outcome how) {
    s.controls.led(QStringLiteral("iLedEventMessage"))->setActive(false);
    // A failure here overrides the reason passed in: the outcome becomes FileError and the note
    // names the ".part" file, because the target was not replaced. The record count and the names
    // remain readable after the file is closed.
    if (!m_file.finish()) {
        outcome = Outcome::FileError;
        s.controls.label(QStringLiteral("labEventMess"))->hide();
        progressNote(QStringLiteral("%1 events kept in %2").arg(m_file.records()).arg(QDir::toNativeSeparators(m_file.partName())));
        showLater(kFileError);
        return;
    }
    outcome = how;
    if (how == Outcome::Complete) {
        s.controls.label(QStringLiteral("labEventMess"))->show();
        progressNote(QStringLiteral("%1 events saved to %2")
                         .arg(m_file.records())
                         .arg(QDir::toNativeSeparators(m_file.target())));
        s.status(QStringLiteral("Saved to ") + QDir::toNativeSeparators(m_file.target()));
        return;
    }
    s.controls.label(QStringLiteral("labEventMess"))->hide();
    const QString why = how == Outcome::PortClosed ? QStringLiteral("Port closed") : QStringLiteral("Upload stopped");
    progressNote(QStringLiteral("%1: %2 events saved to %3")
                     .arg(why)
                     .arg(m_file.records())
                     .arg(QDir::toNativeSeparators(m_file.target())));
}

void EventHistory::writeFailed() {
    // Off first: showing the error runs an event loop in which more records
    // arrive, and they must find the upload ended.
    s.controls.led(QStringLiteral("iLedEventMessage"))->setActive(false);
    // Asks the relay to stop sending. The result is not needed, since the upload is already marked
    // as ended and later records are ignored.
    s.send("*?e#");
    // Closes without renaming, so the lines written before the error stay in the ".part" file and
    // an older target is left alone.
    m_file.abandon();
    outcome = Outcome::FileError;
    s.controls.label(QStringLiteral("labEventMess"))->hide();
    progressNote(QStringLiteral("File I/O error: %1 events kept in %2")
                     .arg(m_file.records())
                     .arg(QDir::toNativeSeparators(m_file.partName())));
    showLater(kFileError);
}

void EventHistory::bStopEventDownLoadClick() {
    if (quickViewActive || !uploadRunning())
        return;
    // The upload ends even when the stop request cannot be sent.
    const bool sent = s.connected() && s.send("*?e#");
    // The partial file is finished like a complete one, so a stopped upload still replaces the
    // target with the records that came.
    endUpload(Outcome::Stopped);
    // The error box comes last, once the file is closed. If the port is closed there is nobody to
    // tell to stop, so no error is shown.
    if (!sent && s.connected())
        s.dialogs->error(kEventSendError);
}

void EventHistory::bQuickEventUploadClick() {
    if (!s.connected()) {
        s.dialogs->error(kConnectFirst);
        return;
    }
    if (uploadRunning())
        return;
    if (!s.send("*?>#") || !s.send("*?E00200#")) {
        s.dialogs->error(kEventSendError);
        return;
    }
    // Set only after both requests went out; until then decodeE() discards incoming records and a
    // failed send leaves no transfer open.
    quickViewActive = true;
    eventCounter = kEventSlots - kQuickRows;
    m_lastStatus.clear();
    setQuickBar();
    tmrQuickStall.start();
}

void EventHistory::bQuickEventClrClick() {
    QTableWidget* g = s.controls.grid(QStringLiteral("sgQuickEventView"));
    // Starts at row 1 to keep the titles. Writing an empty text blanks existing items and creates
    // none for cells that were never filled.
    for (int r = 1; r <= kQuickRows; ++r)
        for (int c = 0; c < 9; ++c)
            setCell(g, r, c, QString());
}

void EventHistory::tsEventsShow() {
    static const char* const kHeader[] = {" Rec Nr",          " Status",         "  Date",    "  Time", "  Alarm Conditions",
                                          "  Trip Condition", "  Run Hrs",       "  Imax",    "  Vmin"};
    QTableWidget* g = s.controls.grid(QStringLiteral("sgQuickEventView"));
    for (int c = 0; c < 9; ++c)
        setCell(g, 0, c, QString::fromLatin1(kHeader[c]));
}

void EventHistory::decodeE(const rlink::RecordReader& r) {
    // A record after the transfer ended (a stop, a stall, the port closed)
    // belongs to nothing: it touches no file, grid or bar.
    if (!quickViewActive && !uploadRunning())
        return;
    // Decoding comes before the split because it also updates m_lastStatus, which a later record
    // with an unknown code repeats. Both starts clear that text, so nothing carries over from an
    // earlier transfer.
    const EventRecord e = decodeEvent(r, m_lastStatus);

    if (quickViewActive) {
        // The grid fills from the bottom up: the first record arrives at counter 1200 and goes to
        // row 200, the last at 1399 and goes to row 1.
        const int row = kEventSlots - eventCounter;
        if (!e.empty() && row >= 1 && row <= kQuickRows) {
            QTableWidget* g = s.controls.grid(QStringLiteral("sgQuickEventView"));
            setCell(g, row, 0, QString::number(row));
            for (int c = 0; c < 8; ++c)
                setCell(g, row, c + 1, e.cells[c]);
        }
        // Empty records count too, since the relay's answer is measured in slots; without this the
        // transfer would never reach 1400 and would end only by the stall timer.
        ++eventCounter;
        setQuickBar();
        if (eventCounter >= kEventSlots) {
            quickViewActive = false;
            tmrQuickStall.stop();
        } else {
            tmrQuickStall.start();
        }
        return;
    }

    // Runs once, at the first record. The clock was requested before the events, so its answer
    // should be on display by now, and the header can still be replaced because no record line has
    // been written. If date and time are unchanged the file is not touched.
    if (!m_headerFinal) {
        m_headerFinal = true;
        const QString date = textOf(s, "mbDate");
        const QString time = textOf(s, "mbTime");
        if (date != m_header.relayDate || time != m_header.relayTime) {
            m_header.relayDate = date;
            m_header.relayTime = time;
            if (!m_file.rewriteHeader(eventFileHeader(m_header))) {
                writeFailed();
                return;
            }
        }
    }
    // An empty slot gets no line but still advances the counter below. The number of saved events
    // in the final note can therefore be smaller than the number requested.
    if (!e.empty() && !m_file.writeLine(eventFileLine(e))) {
        writeFailed();
        return;
    }
    ++eventCounter;
    setFileBar();
    // The end is recognised by the count alone; no closing frame from the relay is expected here.
    if (eventCounter >= kEventSlots)
        endUpload(Outcome::Complete);
}

// Closes whichever transfer is open. An upload keeps its partial file under the target name, while
// the quick viewer keeps the rows it has and stops its timer, so records after a reconnect are not
// taken for the old transfer.
void EventHistory::portClosed() {
    if (uploadRunning())
        endUpload(Outcome::PortClosed);
    if (quickViewActive) {
        quickViewActive = false;
        tmrQuickStall.stop();
    }
}

void EventHistory::tmrQuickStallTimer() {
    tmrQuickStall.stop();
    // Clearing the flag also frees the file upload, which refuses to start while the quick viewer
    // is active.
    quickViewActive = false; // the rows received stay
}

void EventHistory::bClrEventRecsClick() {
    if (!s.connected()) {
        s.dialogs->error(QStringLiteral("Please connect first !!"));
        return;
    }
    auto* bar = s.controls.get<QProgressBar>(QStringLiteral("pbClrEventRecs"));
    bar->setValue(0);
    s.controls.label(QStringLiteral("labEventRecClr"))->hide();
    // Without a password callback the answer counts as Cancel, so nothing is erased. Cancel ends
    // silently; only Abort is reported as denied access.
    const int answer = s.askFactoryPassword ? s.askFactoryPassword() : ctl::Cancel;
    if (answer == ctl::Ok) {
        if (!s.send("*?V#")) {
            s.dialogs->error(kEventSendError);
            return;
        }
        // A visual delay while the relay erases; the window stays usable.
        m_eraseStep = 0;
        // The button stays off until the timer has run its 100 steps, so a second erase cannot be
        // started in the meantime.
        s.controls.setEnabled(QStringLiteral("bClrEventRecs"), false);
        tmrEventErase.start();
    } else if (answer == ctl::Abort) {
        s.dialogs->error(kAccessDenied);
    }
}

void EventHistory::tmrEventEraseTimer() {
    // The steps count timer ticks, not answers from the relay, so the whole run takes 100 times
    // kEraseStepMs.
    if (m_eraseStep < 100)
        ++m_eraseStep;
    s.controls.get<QProgressBar>(QStringLiteral("pbClrEventRecs"))->setValue(m_eraseStep);
    if (m_eraseStep >= 100) {
        tmrEventErase.stop();
        s.controls.label(QStringLiteral("labEventRecClr"))->show();
        s.controls.setEnabled(QStringLiteral("bClrEventRecs"), true);
    }
}

// ==== Fault history =====================================================================

FaultHistory::FaultHistory(Shell& sh, AuditFiles& audit) : QObject(sh.window), s(sh), m_audit(audit) {
    setObjectName(QStringLiteral("FaultHistory"));
    buildPage();
    writeHeaderRow();
}

void FaultHistory::buildPage() {
    QWidget* page = s.page(QStringLiteral("tsFaults"));
    auto* box = static_cast<QVBoxLayout*>(page->layout());
    // Row 0 holds the titles, so a fault slot's number is also its row number: slot 1 is row 1 and
    // slot 35 is row 35.
    QTableWidget* grid = makeGrid("sgFaultHist", kFaultSlots + 1, {40, 74, 73, 54, 454, 60, 57, 57, 53});
    grid->setMinimumHeight(420);
    s.controls.add(grid);
    box->addWidget(grid);
    QProgressBar* bar = makeBar("pbFaultUpdate", kFaultSlots);
    s.controls.add(bar);
    box->addWidget(bar);
    auto* row = new QHBoxLayout;
    row->addWidget(findOrMakeButton(s, "bFaultUpDate", "Update faults from relay"));
    QPushButton* clr = findOrMakeButton(s, "bFaultHistClr", "Clear fault history in relay");
    clr->setToolTip(QStringLiteral("Clear last fault records in relay"));
    row->addWidget(clr);
    row->addWidget(findOrMakeButton(s, "bSaveFaultRecs", "Save fault records on disk"));
    row->addStretch();
    box->addLayout(row);

    connect(s.controls.button(QStringLiteral("bFaultUpDate")), &QAbstractButton::clicked, this,
            &FaultHistory::FaultUpdateReq);
    connect(clr, &QAbstractButton::clicked, this, &FaultHistory::ClrFaultHistClick);
    connect(s.controls.button(QStringLiteral("bSaveFaultRecs")), &QAbstractButton::clicked, this,
            [this] { bSaveFaultRecsClick(); });
}

void FaultHistory::writeHeaderRow() {
    static const char* const kHeader[] = {" Grp",    " Status",  " Date", " Time",    " Fault Description",
                                          " Run Hrs", " Imax %", " Vmin", " Brkr Clr"};
    QTableWidget* g = s.controls.grid(QStringLiteral("sgFaultHist"));
    for (int c = 0; c < 9; ++c)
        setCell(g, 0, c, QString::fromLatin1(kHeader[c]));
}

// Sends the frames in order and stops at the first failure, leaving the slot bookkeeping as it
// was. With keepSlots the slots already received stay marked, so a repeated read can fill the
// gaps; without it the read starts from nothing.
bool FaultHistory::request(const QList<QByteArray>& frames, bool keepSlots) {
    for (const QByteArray& frame : frames)
        if (!s.send(frame)) {
            s.dialogs->error(kFaultSendError);
            return false;
        }
    if (!keepSlots) {
        slotsReceived = 0;
        m_taken.fill(false);
        // Lets the first record of the new read capture the relay's clock again.
        m_clockTaken = false;
    }
    streamEnded = false;
    auto* bar = s.controls.get<QProgressBar>(QStringLiteral("pbFaultUpdate"));
    // Removes a "Slots not received" text that showMissing() may have left from the previous read.
    bar->resetFormat();
    bar->setValue(0);
    return true;
}

void FaultHistory::FaultUpdateReq() {
    if (!s.connected()) {
        s.dialogs->error(kConnectFirst);
        return;
    }
    // The clock is requested first so that its answer is on display when decodeF() takes the date
    // and time at the first slot.
    request({"*?R#", "*?>#", "*?F#"}, false);
}

// Asks for the whole history again but not for the clock: the date and time taken by the first
// read stay valid for the file. When not connected it returns false without a message, unlike the
// button's handler.
bool FaultHistory::repeatRequest() { return s.connected() && request({"*?>#", "*?F#"}, true); }

QList<int> FaultHistory::missingSlots() const {
    QList<int> out;
    // The index into m_taken is the slot number itself, so element 0 is never looked at. The
    // result is in ascending order, as slotListText() needs to form ranges.
    for (int n = 1; n <= kFaultSlots; ++n)
        if (!m_taken[size_t(n)])
            out << n;
    return out;
}

void FaultHistory::showMissing() {
    // A full bar alone would claim the history complete.
    auto* bar = s.controls.get<QProgressBar>(QStringLiteral("pbFaultUpdate"));
    const QList<int> missing = missingSlots();
    if (missing.isEmpty())
        bar->resetFormat();
    else
        bar->setFormat(QStringLiteral("Slots not received: %1").arg(slotListText(missing)));
}

// Joins runs of consecutive numbers: 1, 2, 3, 7, 9, 10 gives "1-3, 7, 9-10". The numbers must be
// ascending; an empty list gives an empty text.
QString slotListText(const QList<int>& numbers) {
    QStringList parts;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        // j moves to the last number of the run that begins at i, and the next run starts right
        // after it, so each number is written once.
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        parts << (j > i ? QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]) : QString::number(numbers[i]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

void FaultHistory::ClrFaultHistClick() {
    if (!s.connected()) {
        s.dialogs->error(kConnectFirst);
        return;
    }
    // As with the event erase, a missing callback counts as Cancel and nothing is sent to the
    // relay.
    const int answer = s.askUserPassword ? s.askUserPassword() : ctl::Cancel;
    if (answer == ctl::Ok) {
        // One announcement, then the clear and the read-back of the cleared history.
        request({"*?R#", "*?>#", "*?X#", "*?F#"}, false);
    } else if (answer == ctl::Abort) {
        s.dialogs->error(kAccessDenied);
    }
}

void FaultHistory::decodeF(const rlink::RecordReader& r) {
    const FaultRecord f = decodeFault(r);
    // Counts every record, including repeated slots and those outside the grid. Which slots really
    // arrived is kept in m_taken.
    ++slotsReceived;
    // The clock's answer to the request came before the first slot.
    if (!m_clockTaken) {
        m_clockTaken = true;
        // Kept apart from the controls because the clock display may change between this read and
        // a later save; the file should carry the time of the read.
        m_relayDate = textOf(s, "mbDate");
        m_relayTime = textOf(s, "mbTime");
    }
    auto* bar = s.controls.get<QProgressBar>(QStringLiteral("pbFaultUpdate"));
    // Slots arrive in descending order, so slot 35 gives 1 and slot 1 gives the full 35. The clamp
    // holds slot numbers outside the range within the bar.
    const int pos = std::clamp(kFaultSlots + 1 - f.slot, 0, kFaultSlots);
    if (bar->value() != pos)
        bar->setValue(pos);
    // The relay sends its slots from the oldest down to 1, the newest.
    if (f.slot == 1) s.status(QStringLiteral("Fault history read from the relay"));
    // Slot 0 would overwrite the header row; the grid has no row past 35.
    if (f.slot < 1 || f.slot > kFaultSlots)
        return;
    // The range test above must come first, because the slot number is used directly as an index
    // here and as a grid row below.
    m_taken[size_t(f.slot)] = true;
    QTableWidget* g = s.controls.grid(QStringLiteral("sgFaultHist"));
    for (int c = 0; c < 9; ++c)
        setCell(g, f.slot, c, f.cells[c]);
    // The relay sends slot 35 first and slot 1 last.
    if (f.slot == 1) {
        // Slot 1 marks the end of the stream even when earlier slots were lost; the bar then lists
        // those instead of just looking full.
        streamEnded = true;
        showMissing();
    }
}

// Produces the "label, tab, value" lines of the fault file from the settings controls and the
// three feature flag bytes. It reads what this program currently holds and sends nothing to the
// relay, so the values are those on screen at the time of saving.
QStringList FaultHistory::settingsSummary() const {
    enum class V { Value, Text, Voltage, ElDelay, ElMode };
    struct Row {
        const char* label;
        const char* control;
        V how;
    };
    // The order of the rows is the order of the lines in the file. The voltage row names no
    // control because its combo box is picked by revision further down.
    static const Row kRows[] = {
        {"Thermal Cap Curve Class (Sec): ", "seThrmlCurveSel", V::Value},
        {"T Cap Reset Threshold (%): ", "seTC_ResetThreshold", V::Value},
        {"Voltage selection (V): ", nullptr, V::Voltage},
        {"Volt Symmetry Level (%): ", "seV_SymTripLev", V::Value},
        {"Current Unbal Trip Level (%): ", "seUnbalTripLev", V::Value},
        {"Current Unbal Trip Delay (Sec): ", "seUnbalTripDelay", V::Value},
        {"Min Load Current Trip Level (%): ", "seML_CurrentTripLev", V::Value},
        {"Min Load Startup Delay (Sec): ", "seML_SuTripDelay", V::Value},
        {"Min Load Trip Delay (Sec): ", "seML_TripDelay", V::Value},
        {"Earth Leak Trip Level (mA): ", "seEL_TripLev", V::Value},
        {"Earth Leak Trip Delay (mSec): ", "seEL_TripDelay", V::ElDelay},
        {"Earth Leak Mode Selector : ", "cbEL_Selector", V::ElMode},
        {"Starts / Hour Allowed : ", "seStartsPerHrLim", V::Value},
        {"Consec Starts Limit : ", "seConsecStartsLim", V::Text},
    };
    using Bits = const char* const[8];
    // Indexed by flag byte and bit number. A null entry yields no line, with the exception of byte
    // 1 bit 2, which is handled separately because it produces two.
    static const Bits kFlagBits[3] = {
        {"Minimum Load_disable", "Undervoltage_disable", "Overvoltage_disable", "Voltage Symmetry_disable",
         "Fail Safe_disable", "Current Unbal_disable", "Volt Phase Rotation _disable", "Short Circuit_disable"},
        {"Single Phase_disable", "Run-Stall_disable", nullptr, "Earth Leakage_disable", "Low Pass Filter_disable",
         "Isolation Lockout_disable", "Frequency Monitor_disable", "Thermal Cap Reset Thold_disable"},
        {"Starts per Hour_disable", "Reverse V Phase Rotation", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };

    // Read once before the loop because two rows depend on it: the delay line and the mode line
    // itself.
    const int elMode = s.controls.combo(QStringLiteral("cbEL_Selector"))->itemIndex();
    QStringList out;
    for (const Row& row : kRows) {
        const QString label = QString::fromLatin1(row.label);
        const QString name = row.control ? QString::fromLatin1(row.control) : QString();
        switch (row.how) {
        case V::Value:
            out << label + u'\t' + QString::number(s.controls.spin(name)->value());
            break;
        case V::Text:
            // Takes the text as it stands in the field, where the Value rows write the control's
            // number.
            out << label + u'\t' + s.controls.spin(name)->rawText();
            break;
        case V::Voltage: {
            // The revision decides which of the two voltage selectors applies, so the value must
            // be read from that one and not from the other.
            const bool wide = rlink::gateStrict(s.revision(), QStringLiteral("Rev 5c"));
            const QString selector = wide ? QStringLiteral("cbVSelector01") : QStringLiteral("cbVSelector");
            out << label + u'\t' + s.controls.combo(selector)->currentText().trimmed();
            break;
        }
        case V::ElDelay:
            // The delay line appears only in mode 0; in other modes it is left out entirely, which
            // makes the summary one line shorter.
            if (elMode == 0)
                out << label + u'\t' + s.controls.spin(name)->rawText();
            break;
        case V::ElMode:
            // A selector without a choice, or with an index other than 0 and 1, still gets its
            // line, with an empty value.
            out << label + u'\t' +
                       (elMode == 0   ? QStringLiteral("Inst.Def.Time")
                        : elMode == 1 ? QStringLiteral("Inv.Def.Min.Time")
                                      : QString());
            break;
        }
    }
    const quint8 flags[3] = {s.st.FeatureFlags1, s.st.FeatureFlags2, s.st.FeatureFlags3};
    auto tick = [](bool on) { return on ? QStringLiteral("[x]") : QStringLiteral("[ ]"); };
    for (int f = 0; f < 3; ++f)
        for (int b = 0; b < 8; ++b) {
            const bool set = rlink::bitTest(flags[f], b);
            // One bit chooses between two functions, so it is written as two opposite ticks: set
            // gives "[ ]" for Undercurrent and "[x]" for Power Factor, clear gives the reverse.
            if (f == 1 && b == 2) {
                out << QStringLiteral("Undercurrent select\t") + tick(!set);
                out << QStringLiteral("Power Factor select\t") + tick(set);
            } else if (kFlagBits[f][b]) {
                out << QString::fromLatin1(kFlagBits[f][b]) + u'\t' + tick(set);
            }
        }
    out << QStringLiteral("Vectorial Stall Disable \t[ ]");
    return out;
}

// Saves the grid as it stands, without reading from the relay. It returns false when not
// connected, when the dialog is cancelled and when writing fails; saveError can carry a reason
// only in the last case.
bool FaultHistory::bSaveFaultRecsClick() {
    saveError.clear();
    if (!s.connected()) {
        s.dialogs->error(kConnectFirst);
        return false;
    }
    QString target;
    if (m_audit.running) {
        target = m_audit.faultsPath();
    } else if (!givenFile.isEmpty()) {
        target = givenFile;
    } else {
        target = s.dialogs->saveFileName(QStringLiteral("Save fault records to disk"),
                                         documentsFile(QStringLiteral("VQ_FaultRecs.xls")),
                                         QStringLiteral("Faults (*.xls)"));
        if (target.isEmpty())
            return false;
        target = withXls(target);
    }
    QTableWidget* g = s.controls.grid(QStringLiteral("sgFaultHist"));
    QList<QStringList> rows;
    // Row 0 with the titles is skipped. Slots that never arrived still add a row of nine empty
    // cells, so each row keeps its position in the file.
    for (int r = 1; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << cellText(g, r, c);
        rows << cells;
    }
    savedPath = target;
    FileHeader header = fileHeader(s, now());
    // Prefers the clock captured with the fault records over the one shown now. If no fault record
    // has been received yet, the displayed values remain.
    if (m_clockTaken) {
        header.relayDate = m_relayDate;
        header.relayTime = m_relayTime;
    }
    if (!writeRecordFile(target, faultFileLines(header, rows, settingsSummary()), &saveError)) {
        s.dialogs->error(kFileError);
        return false;
    }
    s.status(QStringLiteral("Saved to ") + QDir::toNativeSeparators(target));
    return true;
}

// ==== the subsystem =========================================================================

Records::Records(Shell& sh) : QObject(sh.window) {
    // recordsOf() finds this object among the window's children by this name, so the two texts
    // must stay the same.
    setObjectName(QStringLiteral("Records"));
    // Both histories refer to the same audit object, so one change of its folder, names or running
    // flag redirects both files.
    events = new EventHistory(sh, audit);
    faults = new FaultHistory(sh, audit);
}

// Gives null when there is no window yet or no Records object has been created under it, so
// callers have to check.
Records* recordsOf(const Shell& sh) {
    return sh.window ? sh.window->findChild<Records*>(QStringLiteral("Records")) : nullptr;
}

} // namespace records
