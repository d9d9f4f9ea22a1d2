// Whole record flows against the in-process simulated relay with a full log.
#include "RecordsSupport.h"
#include "support/Fixture.h"
#include "support/SimLink.h"

#include "controls/SpinEdit.h"
#include "records/Records.h"

#include <QFile>
#include <QProgressBar>
#include <QTableWidget>

class RecordsSimTest : public FormFixture {
protected:
    // fullHistory is set before the link is attached and connected. The upload must succeed for
    // the test to go on, and its messages are cleared so that the test can require at its end that
    // no dialog was shown.
    void SetUp() override {
        FormFixture::SetUp();
        link.options.fullHistory = true;
        link.attach(*form);
        link.connectAndUpload(*form, dialogs);
        ASSERT_TRUE(dialogs.texts().contains(QStringLiteral("All settings uploaded")));
        dialogs.shown.clear();
    }
    records::EventHistory& ev() { return *records::recordsOf(form->shell())->events; }
    records::FaultHistory& fl() { return *records::recordsOf(form->shell())->faults; }
    QString cell(const char* grid, int row, int col) {
        const QTableWidgetItem* it = controls().grid(QString::fromLatin1(grid))->item(row, col);
        return it ? it->text() : QString();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            link.step(*form);
    }
    SimLink link;
};

TEST_F(RecordsSimTest, FullDownloadFaultsClearAndErase) {
    controls().spin(QStringLiteral("seEventNumber"))->setValue(1400);
    const QString path = dir.filePath(QStringLiteral("all.xls"));
    dialogs.fileAnswers.enqueue(path);
    ev().bEventRecDownLoadClick();
    // Three steps are enough for the simulated relay to deliver all 1400 records.
    steps(3);
    EXPECT_EQ(ev().outcome, records::EventHistory::Outcome::Complete);
    EXPECT_EQ(ev().eventCounter, 1400);
    EXPECT_EQ(ev().savedRecords(), 1400);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Nine header lines and one line per slot, so with a full log no slot was skipped as empty.
    EXPECT_EQ(f.readAll().count("\r\n"), 9 + 1400);

    fl().FaultUpdateReq();
    steps(2);
    EXPECT_EQ(controls().get<QProgressBar>(QStringLiteral("pbFaultUpdate"))->value(), 35);
    for (int r = 1; r <= 35; ++r)
        EXPECT_FALSE(cell("sgFaultHist", r, 4).isEmpty()) << r;

    // Replaces the password prompt, which would otherwise have to be answered before the clear
    // goes out.
    form->shell().askUserPassword = [] { return int(ctl::Ok); };
    fl().ClrFaultHistClick();
    // The clear asks for the fault records again by itself, so no FaultUpdateReq() is needed. The
    // slots come back with their number and no description.
    steps(2);
    for (int r = 1; r <= 35; ++r) {
        EXPECT_EQ(cell("sgFaultHist", r, 0), QStringLiteral("  %1").arg(r));
        EXPECT_TRUE(cell("sgFaultHist", r, 4).isEmpty()) << r;
    }

    form->shell().askFactoryPassword = [] { return int(ctl::Ok); };
    ev().bClrEventRecsClick();
    // The page counts its erase progress in timer ticks; 100 direct calls finish it without
    // waiting.
    for (int i = 0; i < 100; ++i)
        ev().tmrEventEraseTimer();
    ev().bQuickEventUploadClick();
    steps(3);
    EXPECT_FALSE(ev().quickViewActive);
    EXPECT_EQ(controls().get<QProgressBar>(QStringLiteral("pbQuickEventView"))->value(), 100);
    // An erased slot adds no text, yet it still moves the transfer on, so the bar is full over an
    // empty grid.
    for (int r = 1; r <= 200; ++r)
        EXPECT_TRUE(cell("sgQuickEventView", r, 1).isEmpty()) << r;
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
