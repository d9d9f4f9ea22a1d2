/*
 * Checks how a settings report is split into pages, how it gets into a PDF, and how the form's
 * print and close actions behave. The page plan is tested on its own first, then through
 * saveReportPdf, whose output is read back from disk and its pages counted. The flow tests drive a
 * real form: each queues its dialog answers beforehand, triggers the command, and then looks at
 * what the dialogs were offered and what reached the disk. Answers must be queued before the
 * trigger, because the dialogs take them while the command runs.
 */
#include "settings/SettingsFileSupport.h"
#include "settings/SettingsFileCommands.h"
#include "settings/SettingsPrint.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

using namespace settingsfile;

namespace {

// Pages of a PDF written by Qt: the page tree's count, and the page objects.
int pdfPages(const QByteArray& pdf) {
    // The [^>]* keeps the match inside one PDF dictionary, so a /Count belonging to a later object
    // cannot be taken for the page tree's.
    const QRegularExpression count(QStringLiteral("/Type\\s*/Pages[^>]*/Count\\s+(\\d+)"));
    const auto m = count.match(QString::fromLatin1(pdf));
    // The [^s] after /Page keeps the /Pages tree node out of the count of page objects.
    const int objects = int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    // Returns -1 when there is no page tree or the two counts differ. An unreadable file gives
    // empty bytes and so ends up here too, and can never pass for a PDF with the expected pages.
    return m.hasMatch() && m.captured(1).toInt() == objects ? objects : -1;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList numberedLines(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral(" line %1").arg(i);
    return lines;
}

// A page that is filled to the end has no room for the closing footer, so another page follows.
// With 66 lines the first page takes 0 to 65 and the second is empty, written as last = first - 1
// (66, 65). With 131 lines the second page takes 65 lines, 66 to 130, and a third, empty page
// closes the report.
TEST(SettingsPrint, PagePlan) {
    struct Page {
        int first, last, page, of;
        bool closing;
    };
    struct Case {
        int lines;
        QList<Page> pages;
    };
    const QList<Case> cases = {
        {65, {{0, 64, 1, 1, true}}},
        {66, {{0, 65, 1, 2, false}, {66, 65, 2, 2, true}}}, // the last page has the closing footer only
        {130, {{0, 65, 1, 2, false}, {66, 129, 2, 2, true}}},
        {131, {{0, 65, 1, 3, false}, {66, 130, 2, 3, false}, {131, 130, 3, 3, true}}},
    };
    for (const Case& c : cases) {
        const QList<ReportPage> plan = pagePlan(c.lines);
        // Must stop the test on a mismatch, since the loop below indexes the expected pages by the
        // size of the plan.
        ASSERT_EQ(plan.size(), c.pages.size()) << c.lines;
        for (int i = 0; i < plan.size(); ++i) {
            const Page& want = c.pages[i];
            EXPECT_EQ(plan[i].first, want.first) << c.lines << " page " << i;
            EXPECT_EQ(plan[i].last, want.last) << c.lines << " page " << i;
            EXPECT_EQ(plan[i].closing, want.closing) << c.lines << " page " << i;
            EXPECT_EQ(plan[i].footer, pageFooter(want.page, want.of)) << c.lines << " page " << i;
        }
    }
    // The footer is 78 characters wide here: 37 blanks, 11 characters of text and 30 blanks.
    EXPECT_EQ(pageFooter(2, 7), QString(37, u' ') + QStringLiteral("Page 2 of 7") + QString(30, u' '));
}

// Every page lands in the PDF, at the printer's resolution as at the reference.
TEST(SettingsPrint, PdfHasEveryPage) {
    QTemporaryDir dir;
    for (const int resolution : {72, 300, 1200}) {
        // The counts sit on the page limits: 65 lines still fit one page and 66 need two. 394
        // lines are six times 65 plus 4, hence seven pages.
        const std::pair<int, int> counts[] = {{65, 1}, {66, 2}, {131, 3}, {394, 7}};
        for (const auto& [lines, pages] : counts) {
            const QString path = dir.filePath(QStringLiteral("r%1-%2.pdf").arg(resolution).arg(lines));
            ASSERT_EQ(saveReportPdf(path, numberedLines(lines), QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                                           QMarginsF(10, 10, 10, 10)),
                                    resolution),
                      QString());
            EXPECT_EQ(pdfPages(readAll(path)), pages) << resolution << " dpi, " << lines << " lines";
        }
    }
}

TEST(SettingsPrint, FailedPdfSaveKeepsOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    // Creates a directory with a child where the PDF should go, so the path can be neither opened
    // for writing nor simply replaced by a file.
    QDir().mkpath(path + QStringLiteral("/kept"));
    const QString error = saveReportPdf(path, numberedLines(10));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot save file \"") + QDir::toNativeSeparators(path) + QStringLiteral("\". ")))
        << error.toStdString();
    // The child directory is still there, so the failed save did not clear the target away.
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/kept")).isDir());
}

class SettingsPrintFlow : public FormFixture {
protected:
    // Looks the command object up in the current form and sets the fixed clock on it again at
    // every call. The form must own such an object, because the pointer is dereferenced directly.
    SettingsFileCommands& cmd() {
        auto* c = form->findChild<SettingsFileCommands*>();
        c->clock = sftest::fixedClock;
        return *c;
    }
};

// The print command: the report goes into the line buffer; Cancel prints
// nothing; OK prints every page whatever range was chosen, on the printer the
// setup dialog worked on.
TEST_F(SettingsPrintFlow, PrintCommand) {
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    cmd(); // fixes the clock
    // Remembers the printer the first dialog was given, so that the later dialogs can be checked
    // to work on the same object.
    QPrinter* seen = nullptr;
    dialogs.printerAnswers.enqueue([&](QPrinter* p) {
        seen = p;
        // Print to file (PDF) is what the dialog offers first.
        EXPECT_EQ(p->outputFormat(), QPrinter::PdfFormat);
        EXPECT_FALSE(p->outputFileName().isEmpty());
        return int(QDialog::Rejected);
    });
    controls().action(QStringLiteral("miPrintCalSet"))->trigger();
    EXPECT_EQ(dialogs.dialogsRun, QStringList{QStringLiteral("PrintDialog")});
    EXPECT_EQ(dialogs.printPagesOffered.value(0), qMakePair(1, 4));
    // Built from the same editors after the command has run, so the memo is compared with a fresh
    // report and not with a stored text.
    const QStringList report = buildLines(cmd().editors(), Variant::Report);
    EXPECT_EQ(controls().memo(QStringLiteral("meFileHandler"))->lines(), report);
    EXPECT_EQ(report.value(2), QString(34, u' ') + QStringLiteral("File Rev : 02A"));
    EXPECT_FALSE(QFile::exists(pdf));

    dialogs.printerAnswers.enqueue([&](QPrinter* p) {
        EXPECT_EQ(p, seen);
        // Changed in the setup dialog and looked for in the next print dialog, which shows that
        // the setting outlives the dialog.
        p->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    });
    controls().action(QStringLiteral("miPrinterSetup"))->trigger();
    dialogs.printerAnswers.enqueue([&](QPrinter* p) {
        EXPECT_EQ(p, seen);
        EXPECT_EQ(p->pageLayout().orientation(), QPageLayout::Landscape);
        p->setOutputFileName(pdf);
        // A range of pages 2 to 3 is chosen on purpose; the page count below still expects the
        // whole report.
        p->setPrintRange(QPrinter::PageRange);
        p->setFromTo(2, 3);
        return int(QDialog::Accepted);
    });
    cmd().miPrintCalSetClick();
    const int lines = int(report.size());
    // Rounds up to 65 lines a page: 130 lines give 2 pages and 131 give 3, in step with the page
    // plan.
    EXPECT_EQ(pdfPages(readAll(pdf)), lines / 65 + (lines % 65 ? 1 : 0));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.lastText().toStdString();
}

// Yes to the save question with no file written keeps the window open.
TEST_F(SettingsPrintFlow, CloseAfterUnsavedAnswer) {
    struct Case {
        const char* what;
        int answer;
        QString file;
        bool accepted;
    };
    const QList<Case> cases = {
        {"Yes, save cancelled", ctl::Yes, QString(), false},
        {"Yes, saved", ctl::Yes, QStringLiteral("saved.set"), true},
        {"No", ctl::No, QString(), true},
    };
    for (const Case& k : cases) {
        makeForm(true);
        st().SettingsSaved = false;
        dialogs.answers.enqueue(k.answer);
        dialogs.fileAnswers.enqueue(k.file.isEmpty() ? QString() : dir.filePath(k.file));
        QCloseEvent event;
        // sendEvent delivers at once, so the result can be read on the next line. A QCloseEvent
        // starts out accepted, so only an explicit ignore by the window makes the first case come
        // out false.
        QCoreApplication::sendEvent(form.get(), &event);
        EXPECT_EQ(event.isAccepted(), k.accepted) << k.what;
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Settings not saved\rSave settings ?")}) << k.what;
    }
}

} // namespace
