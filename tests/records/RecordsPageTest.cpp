// The Event History and Fault History pages on a capture port: exact frames,
// bars, grid rows and file lines.
#include "RecordsSupport.h"
#include "support/Fixture.h"

#include "controls/SpinEdit.h"
#include "live/Clock.h"
#include "records/Records.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTableWidget>

using namespace records_test;
using Outcome = records::EventHistory::Outcome;

namespace {

// The now hooks of both pages return this fixed time, so the PC Date and PC Time lines of a file
// can be compared exactly.
const QDateTime kPcNow(QDate(2024, 3, 7), QTime(14, 7, 9));
// One E record: the letter, slot 01399, then three digits each for status 004, date 024 003 007
// and time 014 007, five alarm bytes of 000, trip bytes 001 001 004 000 000, and at the end 12339,
// 045 and 00228.
const QByteArray kWorked = "E013990040240030070140070000000000000000010010040000001233904500228";
// What kWorked becomes in the file. The first column is 1399 minus the slot, here 0; status 4
// reads Trip; the empty column is the alarm text; Imax is 45 * 4 = 180.
const QString kWorkedLine = QStringLiteral("0\tTrip\t2024/03/07\t14h07\t\tOvervoltage + Frozen Cantact\t12339\t180\t228");

// A file that cannot be opened gives "<missing>", so a failed comparison tells it apart from a
// file that exists but is empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The closing CRLF leaves an empty last piece after the split, which is dropped. For a file
// without that ending the first check fails, and the dropped piece is then real text. The loop
// catches a lone CR or LF left inside a line.
QStringList fileLines(const QString& path) {
    const QByteArray all = readAll(path);
    EXPECT_TRUE(all.endsWith("\r\n")) << path.toStdString();
    QStringList out = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
    out.removeLast();
    for (const QString& l : out)
        EXPECT_FALSE(l.contains(u'\n') || l.contains(u'\r')) << l.toStdString();
    return out;
}

} // namespace

// The tests call the click and timer handlers directly. Frames the form sends collect in
// capture->sent, relay records go in through feed(), and dialogs records messages and answers file
// dialogs, so no test waits for a user or a real port.
class RecordsPageTest : public FormFixture {
protected:
    // The base set-up runs first, before ev(), fl() and setShown() reach into the form.
    void SetUp() override {
        FormFixture::SetUp();
        ev().now = [] { return kPcNow; };
        fl().now = [] { return kPcNow; };
        setShown("mbDriveID", QStringLiteral("M12"));
        setShown("mbUserName", QStringLiteral("Pump 3"));
        setShown("mbSerialNum", QStringLiteral("123456789"));
        setShown("mbDate", QStringLiteral("2024/03/07"));
        // One minute behind kPcNow on purpose of comparison: a file header that mixed up relay
        // time and PC time would not match.
        setShown("mbTime", QStringLiteral("14:06"));
    }
    records::EventHistory& ev() { return *records::recordsOf(form->shell())->events; }
    records::FaultHistory& fl() { return *records::recordsOf(form->shell())->faults; }
    // The name must belong to a memo, a line edit or a label. The first two are tried by cast, and
    // whatever is left is taken as a label.
    void setShown(const char* name, const QString& text) {
        QObject* o = controls().object(QString::fromLatin1(name));
        if (auto* m = qobject_cast<ctl::Memo*>(o))
            m->setText(text);
        else if (auto* e = qobject_cast<QLineEdit*>(o))
            e->setText(text);
        else
            qobject_cast<QLabel*>(o)->setText(text);
    }
    int bar(const char* name) { return controls().get<QProgressBar>(QString::fromLatin1(name))->value(); }
    bool ledOn() { return controls().led(QStringLiteral("iLedEventMessage"))->isActive(); }
    // isHidden() reports the widget's own show or hide state, so the result does not depend on
    // whether the form around it is on screen.
    bool shown(const char* name) { return !controls().widget(QString::fromLatin1(name))->isHidden(); }
    // A cell that has no item reads as an empty string, just like a cell with empty text; the
    // tests treat the two as equal.
    QString cell(const char* grid, int row, int col) {
        const QTableWidgetItem* it = controls().grid(QString::fromLatin1(grid))->item(row, col);
        return it ? it->text() : QString();
    }
    QStringList row(const char* grid, int r) {
        QStringList out;
        for (int c = 0; c < 9; ++c)
            out << cell(grid, r, c);
        return out;
    }
    // The nine lines before the first record. The eighth holds a single space, so it is not an
    // empty line. Relay values repeat what SetUp() put in the controls, PC values come from
    // kPcNow.
    QStringList eventHeader() {
        return {"Drive ID .... : \tM12", "Drive Name .. : \tPump 3", "Serial Number : \t123456789",
                "PC Date : \t" + live::shortDateText(kPcNow.date()), "PC Time : \t" + live::longTimeText(kPcNow.time()),
                "Relay Date : \t2024/03/07", "Relay Time : \t14:06", " ",
                "  Rec Nr  \t     Status     \t    Date     \t Time \t  ALARM CONDITION   \t  TRIP CONDITION    \t RUN "
                "HRS \t Imax (%) \t Vmin  "};
    }
    // Starts a file upload of `quantity` into `name` inside the test folder.
    QString startUpload(int quantity, const QString& name = QStringLiteral("ev")) {
        // Needs an open port and no transfer running, or the click is refused. The answer is
        // queued without an extension; the page adds ".xls", which is why the returned path has
        // it.
        controls().spin(QStringLiteral("seEventNumber"))->setValue(quantity);
        dialogs.fileAnswers.enqueue(dir.filePath(name));
        // Drops earlier frames, so a test that checks capture->sent next sees just those of this
        // start.
        capture->sent.clear();
        ev().bEventRecDownLoadClick();
        return dir.filePath(name + QStringLiteral(".xls"));
    }
    // The write error message is queued, not shown at once. A test has to run the pending events
    // before it can find it in dialogs.
    void deliverQueued() { QCoreApplication::processEvents(); }
};

TEST_F(RecordsPageTest, OneEventUploadWritesHeaderAndLineThenCompletes) {
    connectIdle();
    const QString path = startUpload(1);
    EXPECT_EQ(capture->sent, (QList<QByteArray>{"*?R#", "*?>#", "*?E00001#"}));
    EXPECT_EQ(ev().eventCounter, 1399);
    EXPECT_TRUE(ledOn());
    EXPECT_EQ(controls().led(QStringLiteral("iLedEventMessage"))->centerText(), QStringLiteral("Upload in progress"));
    // The save dialog proposes the drive ID in the documents folder.
    ASSERT_EQ(dialogs.fileAsked.size(), 1);
    EXPECT_EQ(dialogs.fileAsked[0],
              (QStringList{"Save event records to disk",
                           QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("M12.xls"),
                           "Events (*.xls)"}));
    // Header lines are on disk in the ".part" file before any record.
    EXPECT_EQ(fileLines(path + QStringLiteral(".part")), eventHeader());
    EXPECT_FALSE(QFile::exists(path));

    feed(kWorked);
    EXPECT_EQ(ev().eventCounter, 1400);
    EXPECT_FALSE(ledOn());
    EXPECT_TRUE(shown("labEventMess"));
    EXPECT_EQ(bar("pbEventDownload"), 100);
    EXPECT_EQ(controls().memo(QStringLiteral("mb_Events_Progress"))->line(0), QStringLiteral("100"));
    EXPECT_EQ(ev().outcome, Outcome::Complete);
    EXPECT_EQ(fileLines(path), eventHeader() << kWorkedLine);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The completion names the file, on the page and in the status bar.
    EXPECT_EQ(controls().memo(QStringLiteral("mb_Events_Progress"))->line(1),
              QStringLiteral("1 events saved to ") + QDir::toNativeSeparators(path));
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("Saved to ") + QDir::toNativeSeparators(path));
}

// The relay's clock is asked for with the download, and its answer, which
// comes before the records, is the "Relay Time" of the file: the event file's
// header is written anew before its first line, the fault file keeps the time
// of the download even when a later poll moves the clock on.
TEST_F(RecordsPageTest, RecordFilesCarryTheRelayClockOfTheDownloadStart) {
    connectIdle();
    const QString path = startUpload(1);
    EXPECT_EQ(fileLines(path + QStringLiteral(".part")), eventHeader()); // what was at hand
    feed("R024003007014012005");
    feed(kWorked);
    QStringList header = eventHeader();
    header[6] = QStringLiteral("Relay Time : \t14h12m05s");
    EXPECT_EQ(fileLines(path), header << kWorkedLine);

    fl().FaultUpdateReq();
    feed("R024003008009030000");
    Fl f1{1};
    feed(fPayload(f1));
    feed("R024003008009041000");
    EXPECT_EQ(controls().memo(QStringLiteral("mbTime"))->text(), QStringLiteral("09h41m00s"));
    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("f.xls")));
    ASSERT_TRUE(fl().bSaveFaultRecsClick());
    const QStringList lines = fileLines(dir.filePath(QStringLiteral("f.xls")));
    EXPECT_EQ(lines.mid(7, 2), (QStringList{"Relay Date : \t2024/03/08", "Relay Time : \t09h30m00s"}));
}

TEST_F(RecordsPageTest, QuantityCounterAndBar) {
    struct Case {
        QString text;
        QByteArray frame;
        int counter, bar;
    };
    // 200 events start at place 1200 of the 1400-slot log; the bar counts
    // the events asked for, so it starts at 0 whatever the quantity.
    const Case cases[] = {{QString(), "*?E00200#", 1200, 0},
                          {QStringLiteral("200"), "*?E00200#", 1200, 0},
                          {QStringLiteral("1400"), "*?E01400#", 0, 0},
                          {QStringLiteral("7"), "*?E00007#", 1393, 0}};
    connectIdle();
    int n = 0;
    for (const Case& c : cases) {
        ctl::SpinEdit* se = controls().spin(QStringLiteral("seEventNumber"));
        se->setRawText(c.text);
        dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("q%1.xls").arg(n++)));
        capture->sent.clear();
        ev().bEventRecDownLoadClick();
        EXPECT_EQ(capture->sent, (QList<QByteArray>{"*?R#", "*?>#", c.frame})) << c.text.toStdString();
        EXPECT_EQ(ev().eventCounter, c.counter);
        EXPECT_EQ(bar("pbEventDownload"), c.bar);
        ev().bStopEventDownLoadClick();
    }
    // Leaving the editor empty puts 200 back.
    controls().spin(QStringLiteral("seEventNumber"))->setRawText(QString());
    ev().seEventNumberExit();
    EXPECT_EQ(controls().spin(QStringLiteral("seEventNumber"))->rawText(), QStringLiteral("200"));
}

TEST_F(RecordsPageTest, EmptySlotsAdvanceAndStopKeepsWholeLinesWhileLateRecordsTouchNothing) {
    connectIdle();
    {
        QFile old(dir.filePath(QStringLiteral("ev.xls")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous\r\n");
    }
    const QString path = startUpload(14);
    EXPECT_EQ(bar("pbEventDownload"), 0);
    feed(ePayload({1386, 0}));            // empty slot: no line
    EXPECT_EQ(bar("pbEventDownload"), 7); // 1 of 14
    Ev e{1387, 2};
    feed(ePayload(e));
    EXPECT_EQ(ev().eventCounter, 1388);
    EXPECT_EQ(bar("pbEventDownload"), 14); // 2 of 14
    EXPECT_EQ(controls().memo(QStringLiteral("mb_Events_Progress"))->line(0), QStringLiteral("14"));
    EXPECT_EQ(ev().savedRecords(), 1);
    capture->sent.clear();
    ev().bStopEventDownLoadClick();
    EXPECT_EQ(capture->sent, (QList<QByteArray>{"*?e#"}));
    EXPECT_FALSE(ledOn());
    EXPECT_FALSE(shown("labEventMess"));
    EXPECT_EQ(ev().outcome, Outcome::Stopped);
    const QStringList expected = eventHeader() << "12\tStop\t2024/03/07\t14h07\t\t\t12339\t180\t228";
    EXPECT_EQ(fileLines(path), expected);
    EXPECT_EQ(controls().memo(QStringLiteral("mb_Events_Progress"))->line(1),
              QStringLiteral("Upload stopped: 1 events saved to ") + QDir::toNativeSeparators(path));

    // Records still on the line after the stop.
    const int barBefore = bar("pbEventDownload");
    feed(ePayload({1388, 1}));
    feed(ePayload({1399, 1}));
    EXPECT_EQ(fileLines(path), expected);
    EXPECT_EQ(bar("pbEventDownload"), barBefore);
    EXPECT_FALSE(shown("labEventMess"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Stop with nothing running does nothing.
    capture->sent.clear();
    ev().bStopEventDownLoadClick();
    EXPECT_TRUE(capture->sent.isEmpty());
}

TEST_F(RecordsPageTest, UploadGuards) {
    // Port closed.
    ev().bEventRecDownLoadClick();
    ev().bQuickEventUploadClick();
    EXPECT_EQ(dialogs.texts(), (QStringList{"Please connect first !", "Please connect first !"}));
    EXPECT_TRUE(dialogs.fileAsked.isEmpty());

    connectIdle();
    dialogs.shown.clear();
    // Cancelled dialog: nothing sent, nothing written.
    capture->sent.clear();
    // No answer is queued, which counts as a cancelled dialog. The request is still recorded in
    // dialogs.fileAsked.
    ev().bEventRecDownLoadClick();
    EXPECT_TRUE(capture->sent.isEmpty());
    EXPECT_FALSE(ledOn());
    // A running upload is tested before the dialog: no second dialog.
    startUpload(5);
    // Taken after startUpload(), so it already includes the cancelled dialog and the one of the
    // running upload.
    const int asked = int(dialogs.fileAsked.size());
    capture->sent.clear();
    ev().bEventRecDownLoadClick();
    ev().bQuickEventUploadClick();
    EXPECT_EQ(dialogs.fileAsked.size(), asked);
    EXPECT_TRUE(capture->sent.isEmpty());
    ev().bStopEventDownLoadClick();
    // A quick transfer keeps the file upload out.
    ev().bQuickEventUploadClick();
    capture->sent.clear();
    ev().bEventRecDownLoadClick();
    EXPECT_TRUE(capture->sent.isEmpty());
    EXPECT_EQ(dialogs.fileAsked.size(), asked);
}

TEST_F(RecordsPageTest, UnwritableFolderSendsNothing) {
    connectIdle();
    // The folder does not exist, so the ".part" file cannot be created. This is found out before a
    // frame is sent, and the relay never starts a transfer that would need stopping.
    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("missing/folder/ev.xls")));
    ev().bEventRecDownLoadClick();
    EXPECT_TRUE(capture->sent.isEmpty());
    EXPECT_EQ(dialogs.texts(), QStringList{"File I/O error."});
    EXPECT_FALSE(ledOn());
    // 1400 is the idle value; a started upload would have set the counter to 1400 minus the
    // quantity.
    EXPECT_EQ(ev().eventCounter, 1400);
    EXPECT_EQ(ev().outcome, Outcome::NotStarted);
    EXPECT_FALSE(ev().fileError().isEmpty());
}

TEST_F(RecordsPageTest, WriteErrorStopsTheRelayAndKeepsThePart) {
    connectIdle();
    {
        QFile old(dir.filePath(QStringLiteral("ev.xls")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous\r\n");
    }
    // Three records are expected, slots 1397 to 1399.
    const QString path = startUpload(3);
    feed(ePayload({1397, 1}));
    // From here each write fails. The header and slot 1397 are already on disk by then, so there
    // is content whose survival can be checked.
    ev().file().writeBytes = [](QFile&, const QByteArray&) { return false; };
    capture->sent.clear();
    feed(ePayload({1398, 2}));
    EXPECT_EQ(capture->sent, (QList<QByteArray>{"*?e#"}));
    EXPECT_FALSE(ledOn());
    EXPECT_EQ(ev().outcome, Outcome::FileError);
    feed(ePayload({1399, 2})); // late: no second message, no write
    EXPECT_TRUE(dialogs.shown.isEmpty()); // never from inside the decoder
    deliverQueued();
    EXPECT_EQ(dialogs.texts(), QStringList{"File I/O error."});
    // After a write error the ".part" file is not renamed, so the older file keeps its content and
    // the partial one stays beside it.
    EXPECT_EQ(readAll(path), QByteArray("previous\r\n"));
    EXPECT_EQ(fileLines(path + QStringLiteral(".part")),
              eventHeader() << "2\tRunning\t2024/03/07\t14h07\t\t\t12339\t180\t228");
    EXPECT_FALSE(shown("labEventMess"));
}

TEST_F(RecordsPageTest, PortClosedFinishesTheUploadWithWhatCame) {
    connectIdle();
    const QString path = startUpload(200);
    // Slot 1200 gives 1399 - 1200 = 199 in the first column; status 9 reads Start.
    feed(ePayload({1200, 9}));
    // A closed port ends the upload like a stop does: the file gets its final name with the single
    // line received. A write error, by contrast, leaves the ".part" file.
    form->Connect1Click(); // closes
    EXPECT_FALSE(ledOn());
    EXPECT_EQ(ev().outcome, Outcome::PortClosed);
    EXPECT_EQ(fileLines(path), eventHeader() << "199\tStart\t2024/03/07\t14h07\t\t\t12339\t180\t228");
    EXPECT_EQ(controls().memo(QStringLiteral("mb_Events_Progress"))->line(1),
              QStringLiteral("Port closed: 1 events saved to ") + QDir::toNativeSeparators(path));
}

TEST_F(RecordsPageTest, AuditNamesTheFileWithoutADialog) {
    connectIdle();
    records::AuditFiles& audit = records::recordsOf(form->shell())->audit;
    // While this flag is set, both pages build the path from the audit folder and name. The names
    // are used as they stand, brackets and extension included.
    audit.running = true;
    audit.folder = dir.path();
    audit.eventsName = QStringLiteral("C_S_[x]_Events.xls");
    audit.faultsName = QStringLiteral("C_S_[x]_Faults.xls");
    controls().spin(QStringLiteral("seEventNumber"))->setValue(1);
    // No file answer is queued, so an upload that asked for a name would count as cancelled and
    // write nothing.
    ev().bEventRecDownLoadClick();
    feed(kWorked);
    EXPECT_EQ(fileLines(dir.filePath(audit.eventsName)), eventHeader() << kWorkedLine);
    EXPECT_TRUE(fl().bSaveFaultRecsClick());
    EXPECT_TRUE(QFile::exists(dir.filePath(audit.faultsName)));
    EXPECT_TRUE(dialogs.fileAsked.isEmpty());
}

TEST_F(RecordsPageTest, QuickViewerFillsRowsFromTheBottom) {
    connectIdle();
    // Showing the tab writes the column titles into row 0, which the later clear must keep.
    ev().tsEventsShow();
    EXPECT_EQ(row("sgQuickEventView", 0), (QStringList{" Rec Nr", " Status", "  Date", "  Time", "  Alarm Conditions",
                                                       "  Trip Condition", "  Run Hrs", "  Imax", "  Vmin"}));
    // The quick transfer asks for 200 records, one for each row below the titles, so the counter
    // starts at 1400 - 200 = 1200.
    ev().bQuickEventUploadClick();
    EXPECT_EQ(capture->sent, (QList<QByteArray>{"*?>#", "*?E00200#"}));
    EXPECT_TRUE(ev().quickViewActive);
    EXPECT_EQ(ev().eventCounter, 1200);
    // The grid row is 1400 - slot: slot 1200 lands in row 200 and slot 1399 in row 1, so the
    // newest place is on top.
    Ev alarm{1200, 3};
    // 6 is binary 110, two bits set, and the cell gets two short names, each followed by a space.
    alarm.alarms = {6, 0, 0, 0, 0};
    feed(ePayload(alarm));
    EXPECT_EQ(row("sgQuickEventView", 200),
              (QStringList{"200", "Alarm", "2024/03/07", "14h07", "EL OC ", "", "12339", "180", "228"}));
    feed(ePayload({1201, 0})); // empty slot: row 199 stays empty, the bar moves
    EXPECT_EQ(row("sgQuickEventView", 199), QStringList(9, QString()));
    // Two of 200 records are in, which is 1 percent.
    EXPECT_EQ(bar("pbQuickEventView"), 1);
    // Slots 1202 to 1399 fill rows 198 to 1, and the last of them ends the transfer.
    for (int n = 1202; n < 1400; ++n)
        feed(ePayload({n, 1}));
    EXPECT_EQ(row("sgQuickEventView", 1).first(), QStringLiteral("1"));
    EXPECT_EQ(bar("pbQuickEventView"), 100);
    EXPECT_FALSE(ev().quickViewActive);
    // A record after the end lands nowhere.
    feed(ePayload({1399, 2}));
    EXPECT_EQ(row("sgQuickEventView", 1)[1], QStringLiteral("Running"));
    EXPECT_EQ(bar("pbQuickEventView"), 100);

    ev().bQuickEventClrClick();
    for (int r : {1, 100, 200})
        EXPECT_EQ(row("sgQuickEventView", r), QStringList(9, QString()));
    EXPECT_EQ(cell("sgQuickEventView", 0, 1), QStringLiteral(" Status"));
}

TEST_F(RecordsPageTest, StalledOrDisconnectedQuickTransferEnds) {
    connectIdle();
    ev().bQuickEventUploadClick();
    feed(ePayload({1200, 1}));
    EXPECT_TRUE(ev().tmrQuickStall.isActive());
    EXPECT_EQ(ev().tmrQuickStall.interval(), 5000);
    ev().tmrQuickStallTimer();
    EXPECT_FALSE(ev().quickViewActive);
    EXPECT_EQ(cell("sgQuickEventView", 200, 1), QStringLiteral("Running")); // rows received stay
    // File uploads work again.
    startUpload(1);
    EXPECT_EQ(capture->sent, (QList<QByteArray>{"*?R#", "*?>#", "*?E00001#"}));
    ev().bStopEventDownLoadClick();

    ev().bQuickEventUploadClick();
    EXPECT_TRUE(ev().quickViewActive);
    form->Connect1Click();
    EXPECT_FALSE(ev().quickViewActive);
}

TEST_F(RecordsPageTest, EraseBehindTheFactoryPassword) {
    ev().bClrEventRecsClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Please connect first !!"});
    connectIdle();
    dialogs.shown.clear();
    int answer = ctl::Abort;
    // The lambda captures answer by reference, so each later assignment decides what the next
    // click gets.
    form->shell().askFactoryPassword = [&] { return answer; };
    ev().bClrEventRecsClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Access denied !"});
    answer = ctl::Cancel;
    ev().bClrEventRecsClick();
    // Cancel is silent: the count is still the one message from Abort.
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(capture->sent.isEmpty());

    answer = ctl::Ok;
    ev().bClrEventRecsClick();
    // Just the erase frame goes out, without the "*?>#" that comes first for uploads and fault
    // requests.
    EXPECT_EQ(capture->sent, (QList<QByteArray>{"*?V#"}));
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("bClrEventRecs")));
    EXPECT_TRUE(ev().tmrEventErase.isActive());
    // Progress comes from timer ticks alone; no relay reply is fed. After 99 ticks the button is
    // still disabled, and the hundredth shows the label, enables the button and stops the timer.
    for (int i = 1; i <= 99; ++i)
        ev().tmrEventEraseTimer();
    EXPECT_EQ(bar("pbClrEventRecs"), 99);
    EXPECT_FALSE(shown("labEventRecClr"));
    ev().tmrEventEraseTimer();
    EXPECT_EQ(bar("pbClrEventRecs"), 100);
    EXPECT_TRUE(shown("labEventRecClr"));
    EXPECT_TRUE(controls().isEnabled(QStringLiteral("bClrEventRecs")));
    EXPECT_FALSE(ev().tmrEventErase.isActive());
    EXPECT_EQ(controls().label(QStringLiteral("labEventRecClr"))->text(), QStringLiteral("All event records are erased !"));
}

TEST_F(RecordsPageTest, FaultSlotsFillTheGridAndTheBar) {
    EXPECT_EQ(row("sgFaultHist", 0), (QStringList{" Grp", " Status", " Date", " Time", " Fault Description", " Run Hrs",
                                                  " Imax %", " Vmin", " Brkr Clr"}));
    fl().FaultUpdateReq();
    EXPECT_EQ(dialogs.texts(), QStringList{"Please connect first !"});
    connectIdle();
    fl().FaultUpdateReq();
    EXPECT_EQ(capture->sent, (QList<QByteArray>{"*?R#", "*?>#", "*?F#"}));
    EXPECT_EQ(bar("pbFaultUpdate"), 0);

    Fl f35{35};
    feed(fPayload(f35)); // no trip bytes: only the slot number
    EXPECT_EQ(bar("pbFaultUpdate"), 1);
    EXPECT_EQ(form->StatusBar1().note(), QString());
    EXPECT_EQ(row("sgFaultHist", 35), (QStringList{"  35", "", "", "", "", "", "", "", ""}));
    Fl f1{1};
    f1.trips = {1, 0, 4, 0, 0};
    feed(fPayload(f1));
    EXPECT_EQ(bar("pbFaultUpdate"), 35);
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("Fault history read from the relay"));
    EXPECT_EQ(row("sgFaultHist", 1), (QStringList{"  1", "Actual", "2024/03/07", "14h07",
                                                  " Overcurrent + Frozen Contacter", "12339", "180", "228", "120ms"}));
    // Slot 0 with trips would overwrite the header; 36 has no row. Bars stay in range.
    Fl f0{0};
    f0.trips = {1, 0, 0, 0, 0};
    feed(fPayload(f0));
    EXPECT_EQ(bar("pbFaultUpdate"), 35);
    EXPECT_EQ(cell("sgFaultHist", 0, 0), QStringLiteral(" Grp"));
    Fl f36{36};
    f36.trips = {1, 0, 0, 0, 0};
    feed(fPayload(f36));
    EXPECT_EQ(bar("pbFaultUpdate"), 0);
    EXPECT_EQ(controls().grid(QStringLiteral("sgFaultHist"))->rowCount(), 36);
    // A record that fails its digit test keeps the slot.
    QByteArray bad = fPayload(f35);
    bad[30] = 'x';
    feed(bad);
    EXPECT_EQ(cell("sgFaultHist", 1, 4), QStringLiteral(" Overcurrent + Frozen Contacter"));
}

// Slots whose records fail the digit test are missing, not complete: the bar's
// text names them when the stream's last slot arrives; a repeated request
// keeps the slots taken and fills in the rest, a new request starts afresh.
TEST_F(RecordsPageTest, MissingFaultSlotsAreNamedAndARepeatFillsThemIn) {
    connectIdle();
    auto* bar = controls().get<QProgressBar>(QStringLiteral("pbFaultUpdate"));
    const QString plain = bar->format();
    auto stream = [&](const QList<int>& corrupt) {
        for (int n = 35; n >= 1; --n) {
            Fl f{n};
            f.trips = {1, 0, 0, 0, 0};
            QByteArray p = fPayload(f);
            if (corrupt.contains(n))
                p[20] = 'x';
            feed(p);
        }
    };
    fl().FaultUpdateReq();
    stream({3, 17, 18, 19, 35});
    EXPECT_TRUE(fl().streamEnded);
    EXPECT_EQ(bar->value(), 35);
    EXPECT_EQ(fl().missingSlots(), (QList<int>{3, 17, 18, 19, 35}));
    EXPECT_EQ(bar->format(), QStringLiteral("Slots not received: 3, 17-19, 35"));

    capture->sent.clear();
    ASSERT_TRUE(fl().repeatRequest());
    EXPECT_EQ(capture->sent, (QList<QByteArray>{"*?>#", "*?F#"}));
    EXPECT_FALSE(fl().streamEnded);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->format(), plain);
    stream({1, 2, 18}); // 18 is lost again
    EXPECT_EQ(fl().missingSlots(), QList<int>{18});
    EXPECT_FALSE(fl().streamEnded); // slot 1 never came
    Fl f1{1};
    feed(fPayload(f1));
    EXPECT_EQ(bar->format(), QStringLiteral("Slots not received: 18"));

    fl().FaultUpdateReq();
    EXPECT_EQ(fl().missingSlots().size(), 35);
    EXPECT_EQ(bar->format(), plain);
    stream({});
    EXPECT_TRUE(fl().missingSlots().isEmpty());
    EXPECT_EQ(bar->format(), plain);
}

TEST_F(RecordsPageTest, ClearFaultsBehindTheUserPassword) {
    fl().ClrFaultHistClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Please connect first !"});
    connectIdle();
    dialogs.shown.clear();
    int answer = ctl::Ok;
    form->shell().askUserPassword = [&] { return answer; };
    fl().ClrFaultHistClick();
    EXPECT_EQ(capture->sent, (QList<QByteArray>{"*?R#", "*?>#", "*?X#", "*?F#"}));
    capture->sent.clear();
    answer = ctl::Abort;
    fl().ClrFaultHistClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Access denied !"});
    answer = ctl::Cancel;
    fl().ClrFaultHistClick();
    EXPECT_TRUE(capture->sent.isEmpty());
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(RecordsPageTest, FaultFileWithTheSettingsSummary) {
    connectIdle();
    Fl f1{1};
    f1.trips = {1, 0, 4, 0, 0};
    feed(fPayload(f1));
    Fl f2{2};
    feed(fPayload(f2));
    // Settings as the editors hold them.
    auto spin = [&](const char* n, int v) { controls().spin(QString::fromLatin1(n))->setValue(v); };
    spin("seThrmlCurveSel", 12);
    spin("seTC_ResetThreshold", 40);
    spin("seV_SymTripLev", 80);
    spin("seUnbalTripLev", 20);
    spin("seUnbalTripDelay", 5);
    spin("seML_CurrentTripLev", 30);
    spin("seML_SuTripDelay", 100);
    spin("seML_TripDelay", 3);
    spin("seEL_TripLev", 250);
    controls().spin(QStringLiteral("seEL_TripDelay"))->setRawText(QStringLiteral("1500"));
    spin("seStartsPerHrLim", 4);
    controls().spin(QStringLiteral("seConsecStartsLim"))->setRawText(QStringLiteral("2"));
    controls().combo(QStringLiteral("cbEL_Selector"))->setItemIndexQuiet(0);
    controls().combo(QStringLiteral("cbVSelector"))->setItemIndexQuiet(2);    // "    400V"
    controls().combo(QStringLiteral("cbVSelector01"))->setItemIndexQuiet(16); // "    230V"
    form->shell().setRevision(QStringLiteral("Rev 5c"));
    form->shell().st.FeatureFlags1 = 0b01000001;
    form->shell().st.FeatureFlags2 = 0b00000100;
    form->shell().st.FeatureFlags3 = 0b00000010;

    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("faults")));
    ASSERT_TRUE(fl().bSaveFaultRecsClick());
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("Saved to ") + QDir::toNativeSeparators(dir.filePath(
                                                                           QStringLiteral("faults.xls"))));
    ASSERT_EQ(dialogs.fileAsked.size(), 1);
    EXPECT_EQ(dialogs.fileAsked[0],
              (QStringList{"Save fault records to disk",
                           QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                               .filePath("VQ_FaultRecs.xls"),
                           "Faults (*.xls)"}));
    const QStringList lines = fileLines(dir.filePath(QStringLiteral("faults.xls")));
    QStringList expected = {"FAULT RECORDS : \tQOB Vorquel", "===============", "Drive ID .... : \tM12",
                            "Drive Name .. : \tPump 3", "Serial Number : \t123456789",
                            "PC Date : \t" + live::shortDateText(kPcNow.date()),
                            "PC Time : \t" + live::longTimeText(kPcNow.time()), "Relay Date : \t2024/03/07",
                            "Relay Time : \t14:06", " ",
                            " Rec Nr \t Status \t Date       \t Time   \t Description of Fault \t Run Hours \t Imax  % \t "
                            "Vmin ",
                            "  1\t Actual\t 2024/03/07  \t 14h07\t  Overcurrent + Frozen Contacter\t12339\t180\t228",
                            "  2\t \t   \t \t \t\t\t"};
    for (int r = 3; r <= 35; ++r)
        expected << "\t \t   \t \t \t\t\t"; // never received: empty cells
    for (int r = 36; r <= 60; ++r)
        expected << "\t \t   \t \t \t\t\t";
    expected << " " << "RELAY SETTINGS :" << "================"
             << "Thermal Cap Curve Class (Sec): \t12" << "T Cap Reset Threshold (%): \t40"
             << "Voltage selection (V): \t230V" // the wide list from "Rev 5c"
             << "Volt Symmetry Level (%): \t80" << "Current Unbal Trip Level (%): \t20"
             << "Current Unbal Trip Delay (Sec): \t5" << "Min Load Current Trip Level (%): \t30"
             << "Min Load Startup Delay (Sec): \t100" << "Min Load Trip Delay (Sec): \t3"
             << "Earth Leak Trip Level (mA): \t250" << "Earth Leak Trip Delay (mSec): \t1500"
             << "Earth Leak Mode Selector : \tInst.Def.Time" << "Starts / Hour Allowed : \t4"
             << "Consec Starts Limit : \t2"
             << "Minimum Load_disable\t[x]" << "Undervoltage_disable\t[ ]" << "Overvoltage_disable\t[ ]"
             << "Voltage Symmetry_disable\t[ ]" << "Fail Safe_disable\t[ ]" << "Current Unbal_disable\t[ ]"
             << "Volt Phase Rotation _disable\t[x]" << "Short Circuit_disable\t[ ]"
             << "Single Phase_disable\t[ ]" << "Run-Stall_disable\t[ ]" << "Undercurrent select\t[ ]"
             << "Power Factor select\t[x]" << "Earth Leakage_disable\t[ ]" << "Low Pass Filter_disable\t[ ]"
             << "Isolation Lockout_disable\t[ ]" << "Frequency Monitor_disable\t[ ]"
             << "Thermal Cap Reset Thold_disable\t[ ]" << "Starts per Hour_disable\t[ ]"
             << "Reverse V Phase Rotation\t[x]" << "Vectorial Stall Disable \t[ ]";
    EXPECT_EQ(lines, expected);
}

TEST_F(RecordsPageTest, SummaryVoltageAndEarthLeakageLines) {
    controls().combo(QStringLiteral("cbVSelector"))->setItemIndexQuiet(2);    // "    400V"
    controls().combo(QStringLiteral("cbVSelector01"))->setItemIndexQuiet(16); // "    230V"
    // Text that is not a number reaches the summary unchanged, as the first case expects.
    controls().spin(QStringLiteral("seEL_TripDelay"))->setRawText(QStringLiteral("abc"));
    struct Case {
        const char* rev;
        int elMode;
        QStringList lines; // the voltage line and the earth-leakage lines
    };
    // Rev 5c and Rev 6a take the voltage from cbVSelector01, Rev 5b and Rev 00 from cbVSelector.
    // The trip delay line is there for mode 0 alone, and mode -1, nothing selected, leaves the
    // mode text empty.
    const Case cases[] = {
        {"Rev 5c", 0, {"Voltage selection (V): \t230V", "Earth Leak Trip Delay (mSec): \tabc",
                       "Earth Leak Mode Selector : \tInst.Def.Time"}},
        {"Rev 6a", 1, {"Voltage selection (V): \t230V", "Earth Leak Mode Selector : \tInv.Def.Min.Time"}},
        {"Rev 5b", -1, {"Voltage selection (V): \t400V", "Earth Leak Mode Selector : \t"}},
        {"Rev 00", 1, {"Voltage selection (V): \t400V", "Earth Leak Mode Selector : \tInv.Def.Min.Time"}},
    };
    for (const Case& c : cases) {
        form->shell().setRevision(QString::fromLatin1(c.rev));
        controls().combo(QStringLiteral("cbEL_Selector"))->setItemIndexQuiet(c.elMode);
        QStringList picked;
        for (const QString& l : fl().settingsSummary())
            if (l.startsWith(QStringLiteral("Voltage selection")) || l.startsWith(QStringLiteral("Earth Leak T")) ||
                l.startsWith(QStringLiteral("Earth Leak M")))
                picked << l;
        // The prefix "Earth Leak T" also picks up the trip level line, which is the same in each
        // case and is dropped here.
        picked.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("Earth Leak Trip Level")); });
        EXPECT_EQ(picked, c.lines) << c.rev;
    }
}

TEST_F(RecordsPageTest, FaultSaveGuards) {
    EXPECT_FALSE(fl().bSaveFaultRecsClick());
    EXPECT_EQ(dialogs.texts(), QStringList{"Please connect first !"});
    connectIdle();
    dialogs.shown.clear();
    // With no queued answer the save counts as cancelled: it returns false without a message.
    EXPECT_FALSE(fl().bSaveFaultRecsClick()); // cancelled
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The missing folder makes the save fail for real, which gives both a message and a text in
    // saveError.
    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("no/folder/f.xls")));
    EXPECT_FALSE(fl().bSaveFaultRecsClick());
    EXPECT_EQ(dialogs.texts(), QStringList{"File I/O error."});
    EXPECT_FALSE(fl().saveError.isEmpty());
}

// The page's texts fit where they are shown: a date in its column, the
// upload indicator's text inside it, and the completion line keeps its place
// while hidden so the group does not jump when it appears.
TEST_F(RecordsPageTest, TextsFitTheirPlaces) {
    QTableWidget* faults = controls().grid(QStringLiteral("sgFaultHist"));
    const QFontMetrics fm = faults->fontMetrics();
    EXPECT_GE(faults->columnWidth(2), fm.horizontalAdvance(QStringLiteral("2026/12/31")) + 8);
    auto* led = controls().led(QStringLiteral("iLedEventMessage"));
    EXPECT_TRUE(led->isRectangular());
    EXPECT_GE(led->sizeHint().width(), led->fontMetrics().horizontalAdvance(led->centerText()) + 4);
    EXPECT_TRUE(controls().label(QStringLiteral("labEventMess"))->sizePolicy().retainSizeWhenHidden());
}
