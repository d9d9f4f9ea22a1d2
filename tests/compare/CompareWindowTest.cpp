// The compare window on a main window: its sides, the table, the commands.
#include "compare/CompareSupport.h"

#include "compare/CompareWindow.h"
#include "compare/Install.h"
#include "controls/SmallFile.h"
#include "support/SimLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QTableView>

namespace {

using compare::CompareWindow;
using compare::Source;

// Drives the compare window from the main form's own menu action and checks what it shows, copies,
// exports, prints and puts back into the editors. Side 0 starts as the editors and side 1 as the
// file given to open(). File and printer dialogs are answered from queues on the fixture, so a
// test must enqueue its answer before the call that opens the dialog; with nothing queued the
// dialog counts as cancelled. Rows are looked up by key among the rows the model shows at that
// moment, so a row hidden by the filter or the differences box is not found.
class CompareWindowTest : public FormFixture {
  protected:
    // File > Compare Settings..., answering the file dialog with `file`.
    CompareWindow* open(const QString& file) {
        // The answer has to be queued first: trigger() runs the whole command, dialog included,
        // before it returns. Once the window is open the command asks for no file, so a second
        // open() in the same test would leave its answer waiting for some later dialog.
        dialogs.fileAnswers.enqueue(file);
        controls().action(QStringLiteral("CompareSettings1"))->trigger();
        return compare::compareWindowOf(form->shell());
    }
    QString saved(const QString& name) {
        const QString path = dir.filePath(name);
        // An empty string from the save means success. The file holds what the editors hold at the
        // moment of the call, so later edits do not reach it.
        EXPECT_EQ(settingsfile::saveAtomically(path, settingsfile::renderSettings(sftest::editorsOf(*form))),
                  QString());
        return path;
    }
    static int shownRow(CompareWindow* w, const char* key) {
        // The index found here is also the table's row number, which select() relies on. It goes
        // stale as soon as the filter, the differences box or a new comparison changes the shown
        // rows.
        const auto& rows = w->model()->rows();
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[size_t(i)]->key == QLatin1String(key)) return i;
        return -1;
    }
    static void select(CompareWindow* w, int row) {
        // Clearing first leaves nothing selected when the row is -1, so an action under test
        // cannot work on an earlier selection by accident.
        w->table()->clearSelection();
        w->table()->selectRow(row);
    }
    QString busy = sftest::goldenPath(QStringLiteral("busy.set"));
};

TEST_F(CompareWindowTest, OpensWithTheEditorsBesideAFile) {
    QAction* a = controls().action(QStringLiteral("CompareSettings1"));
    EXPECT_EQ(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(a->text(), QStringLiteral("Co&mpare Settings..."));
    CompareWindow* w = open(busy);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // One record per file dialog: index 0 is its caption, 1 the folder it starts in, 2 the filter
    // list.
    ASSERT_EQ(dialogs.fileAsked.size(), 1);
    EXPECT_EQ(dialogs.fileAsked[0][0], QStringLiteral("Compare with settings file"));
    EXPECT_EQ(dialogs.fileAsked[0][2], QStringLiteral("Settings files (*.set);;All files (*)"));
    EXPECT_EQ(w->source(0), Source::Editors);
    EXPECT_EQ(w->sideName(0), QStringLiteral("Editors"));
    EXPECT_EQ(w->sideName(1), QStringLiteral("busy.set"));
    EXPECT_EQ(
        w->headerText(1),
        QStringLiteral(
            "busy.set: Date 2016/03/14 Time : 09h05, Serial Number 40012345, Revision Rev 5c, File Rev 03A"));
    const compare::Comparison& c = w->comparison();
    // A loose bound on purpose: it shows that two really different sides were compared without
    // pinning the start values of the editors.
    EXPECT_GT(c.differ, 100);
    // Only the differences are shown at first.
    EXPECT_TRUE(w->onlyDifferencesBox()->isChecked());
    // One-sided rows stay visible with the box checked; it hides just the rows that are the same
    // on both sides.
    EXPECT_EQ(w->model()->rowCount(), c.differ + c.oneSided);
    EXPECT_EQ(
        w->model()->headerData(compare::CompareModel::RightCol, Qt::Horizontal, Qt::DisplayRole).toString(),
        QStringLiteral("busy.set"));
    EXPECT_EQ(w->sectionList()->item(0)->text(),
              QStringLiteral("All: %1 differ, %2 on one side").arg(c.differ).arg(c.oneSided));
    EXPECT_EQ(w->statusText(), compare::countsText(c));
    // A second Ctrl+D shows the same window and asks for nothing.
    controls().action(QStringLiteral("CompareSettings1"))->trigger();
    EXPECT_EQ(compare::compareWindowOf(form->shell()), w);
    EXPECT_EQ(dialogs.fileAsked.size(), 1);
}

TEST_F(CompareWindowTest, TheEditorsMatchTheirOwnFileUntilOneChanges) {
    // A round trip: the editors are rendered to a file and parsed again, so a value that rendering
    // or parsing alters shows up here as a difference.
    CompareWindow* w = open(saved(QStringLiteral("mine.set")));
    EXPECT_EQ(w->comparison().differ, 0);
    EXPECT_EQ(w->comparison().oneSided, 0);
    EXPECT_EQ(w->model()->rowCount(), 0);
    controls().spin(QStringLiteral("seMLC"))->setValue(55);
    // Setting side 0 to the editors again reads them afresh, so the new 55 enters the comparison.
    // The single row below also needs 55 to be other than the value saved in mine.set.
    ASSERT_TRUE(w->setSide(0, Source::Editors));
    ASSERT_EQ(w->model()->rowCount(), 1);
    const compare::Row* r = w->model()->rows()[0];
    EXPECT_EQ(r->label, QStringLiteral("Max. load setting 01"));
    EXPECT_EQ(r->left, QStringLiteral("55"));
    // Item 0 is the total, so the sections start at 1 in file order: Drive 1, Settings 2, Features
    // Selected 3.
    EXPECT_EQ(w->sectionList()->item(2)->text(), QStringLiteral("Settings: 1 differ"));
    // The first 25 characters end just after the opening bracket; the count that follows is left
    // unpinned.
    EXPECT_EQ(w->sectionList()->item(3)->text().left(25), QStringLiteral("Features Selected: same ("));
}

TEST_F(CompareWindowTest, FilterNavigationAndCopy) {
    CompareWindow* w = open(busy);
    // Typed in lower case while the labels say "Timer A", so this also checks that the filter
    // ignores case.
    w->filterBox()->setText(QStringLiteral("timer a"));
    const auto& rows = w->model()->rows();
    ASSERT_FALSE(rows.empty());
    for (const compare::Row* r : rows)
        EXPECT_TRUE(r->label.contains(QStringLiteral("Timer A"), Qt::CaseInsensitive))
            << r->label.toStdString();
    const int filtered = w->model()->rowCount();
    w->onlyDifferencesBox()->setChecked(false);
    // Unchecking the box can add the same rows that pass the filter but cannot remove any.
    // Equality is allowed for the case that every filtered row differs.
    EXPECT_GE(w->model()->rowCount(), filtered);
    w->filterBox()->clear();
    w->onlyDifferencesBox()->setChecked(false);
    // The full table is needed for the navigation checks below, which look at the same rows lying
    // between two differences.
    EXPECT_EQ(w->model()->rowCount(), int(w->comparison().rows.size()));

    // F8 and Shift+F8 go from difference to difference, passing same rows.
    w->nextDifference();
    const int first = w->table()->currentIndex().row();
    // The check is for "not same" rather than "differs", because a one-sided row is a stop as
    // well.
    EXPECT_NE(w->model()->rows()[size_t(first)]->state, compare::State::Same);
    w->nextDifference();
    const int second = w->table()->currentIndex().row();
    // Busy.set differs from the editors in more than 100 settings, so the second step still finds
    // a row further down.
    EXPECT_GT(second, first);
    for (int i = first + 1; i < second; ++i)
        EXPECT_EQ(w->model()->rows()[size_t(i)]->state, compare::State::Same);
    w->previousDifference();
    EXPECT_EQ(w->table()->currentIndex().row(), first);

    // A click on a section jumps to its first row.
    w->jumpToSection(QStringLiteral("Relays"));
    EXPECT_EQ(w->model()->rows()[size_t(w->table()->currentIndex().row())]->section,
              QStringLiteral("Relays"));

    w->onlyDifferencesBox()->setChecked(true);
    const int mlc = shownRow(w, "seMLC");
    ASSERT_GE(mlc, 0);
    select(w, mlc);
    const QString text = w->copySelection();
    // The left number is read from the editor because its start value is not fixed here; the 85
    // comes from busy.set, written there as 085. In copied text the unit follows each value.
    EXPECT_EQ(text, QStringLiteral("Settings\tMax. load setting 01\t%1 %\t85 %\n")
                        .arg(controls().spin(QStringLiteral("seMLC"))->value()));
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_EQ(w->statusText(), QStringLiteral("1 rows copied."));
}

TEST_F(CompareWindowTest, UseTheFilesValueInTheEditors) {
    const QString file = dir.filePath(QStringLiteral("bogus.set"));
    // The patch pads "Bogus" to the 12 characters of "AnaIn2 Lo_wf", so whatever follows on that
    // line keeps its column and just this one value becomes unknown to the list.
    ASSERT_EQ(settingsfile::saveAtomically(file, settingsfile::joinLines(cmptest::patched(
                                                     cmptest::goldenLines(QStringLiteral("busy.set")),
                                                     {{75, "AnaIn2 Lo_wf", "Bogus"}}))),
              QString());
    CompareWindow* w = open(file);
    const int mlc = shownRow(w, "seMLC");
    ASSERT_GE(mlc, 0);
    select(w, mlc);
    // The editors are the left side: only the right side's value can go into them.
    const int differBefore = w->comparison().differ;
    // Set to true by hand so that finding it false further down proves that taking the value ran
    // the page's change rule.
    st().SettingsSaved = true;
    w->useLeftValue();
    EXPECT_EQ(w->comparison().differ, differBefore);
    w->useRightValue();
    EXPECT_EQ(controls().spin(QStringLiteral("seMLC"))->value(), 85);
    // The comparison is made again after the value is taken, so the count falls by one and, with
    // the differences box still checked, the row leaves the table.
    EXPECT_EQ(w->comparison().differ, differBefore - 1);
    EXPECT_EQ(shownRow(w, "seMLC"), -1);
    EXPECT_EQ(w->statusText(), QStringLiteral("1 values put into the editors."));
    // The page's change rule ran: the settings count as changed.
    EXPECT_FALSE(st().SettingsSaved);
    EXPECT_TRUE(controls()
                    .group(QStringLiteral("ParamSettings"))
                    ->caption()
                    .endsWith(QStringLiteral(" - User Settings")));

    // A value the editor cannot take is named, and the editor keeps its own.
    const int before = controls().combo(QStringLiteral("cbTmrA_Start"))->itemIndex();
    // The row is looked up only now, since the departed seMLC row has shifted the rows after it up
    // by one.
    select(w, shownRow(w, "cbTmrA_Start"));
    w->useRightValue();
    EXPECT_EQ(controls().combo(QStringLiteral("cbTmrA_Start"))->itemIndex(), before);
    EXPECT_EQ(
        w->statusText(),
        QStringLiteral(
            "0 values put into the editors. Not taken: Timer A start input: the list has no item \"Bogus\""));
    // The dialog puts a carriage return between its heading and the refused setting, while the
    // status line joins them with blanks.
    EXPECT_EQ(
        dialogs.lastText(),
        QStringLiteral("Not taken by the editors:\rTimer A start input: the list has no item \"Bogus\""));
    // Nothing went to the relay.
    EXPECT_FALSE(st().txSettingsJob);
    EXPECT_FALSE(st().txLogicJob);
}

TEST_F(CompareWindowTest, ExportCsvDoneCancelledFailed) {
    CompareWindow* w = open(busy);
    // The export writes the rows that are shown, so narrowing the table to one row lets the whole
    // file be compared byte for byte.
    w->filterBox()->setText(QStringLiteral("Max. load setting 01"));
    ASSERT_EQ(w->model()->rowCount(), 1);

    dialogs.fileAnswers.enqueue(QString()); // cancelled
    EXPECT_FALSE(w->exportCsv());

    // The name has no extension; the export adds one, so "diff" becomes "diff.csv".
    const QString path = dir.filePath(QStringLiteral("diff"));
    dialogs.fileAnswers.enqueue(path);
    EXPECT_TRUE(w->exportCsv());
    QFile f(path + QStringLiteral(".csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark and ends its lines with CR LF. The unit has a
    // column of its own, unlike in copied text. The escape \xBF ends at the S because S is no
    // hexadecimal digit; a heading beginning with A to F would be read as part of it.
    EXPECT_EQ(
        f.readAll(),
        QByteArray("\xEF\xBB\xBFSection,Setting,Editors,busy.set,Unit\r\nSettings,Max. load setting 01,") +
            QByteArray::number(controls().spin(QStringLiteral("seMLC"))->value()) + ",85,%\r\n");
    EXPECT_EQ(w->statusText(),
              QStringLiteral("1 rows exported to %1").arg(QDir::toNativeSeparators(path + ".csv")));

    const int shownBefore = int(dialogs.shown.size());
    const QString bad = dir.filePath(QStringLiteral("no/such/folder/diff.csv"));
    dialogs.fileAnswers.enqueue(bad);
    EXPECT_FALSE(w->exportCsv());
    ASSERT_EQ(int(dialogs.shown.size()), shownBefore + 1);
    // Compared by its beginning, since the system's reason follows and differs between platforms.
    EXPECT_TRUE(
        dialogs.lastText().startsWith(QStringLiteral("Cannot save file %1. ").arg(ctl::quotedPath(bad))))
        << dialogs.lastText().toStdString();
    EXPECT_EQ(w->statusText(), QStringLiteral("Nothing exported."));
    EXPECT_FALSE(QFile::exists(bad));
}

TEST_F(CompareWindowTest, PrintsTheTableToPdf) {
    CompareWindow* w = open(busy);
    const QStringList lines = w->reportLines();
    EXPECT_EQ(lines[3].trimmed(), QStringLiteral("Left  : Editors"));
    EXPECT_EQ(lines[6].trimmed(), QStringLiteral("Right : busy.set"));
    EXPECT_EQ(lines[7].trimmed(),
              QStringLiteral("Date : 2016/03/14 Time : 09h05   Serial Number : 40012345"));
    EXPECT_EQ(lines[8].trimmed(), QStringLiteral("Revision : Rev 5c   File Rev : 03A"));
    for (const QString& l : lines)
        EXPECT_LE(l.size(), 91) << l.toStdString();
    const QString pdf = dir.filePath(QStringLiteral("cmp.pdf"));
    // The queued function stands in for the user at the print dialog: it finds PDF output already
    // chosen, names the file and accepts. It captures pdf by reference, so that string has to live
    // until printTable() has run.
    dialogs.printerAnswers.enqueue([&](QPrinter* p) {
        EXPECT_EQ(p->outputFormat(), QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    w->printTable();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(w->statusText(), QStringLiteral("Printed to %1").arg(QDir::toNativeSeparators(pdf)));
    // Refused: nothing printed, nothing said.
    QFile::remove(pdf);
    // The one printer answer is used up, so this dialog is refused. The first PDF was removed
    // beforehand, and a file found now could come only from this call.
    w->printTable();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CompareWindowTest, ASideThatCannotBeRead) {
    CompareWindow* w = open(busy);
    const QString shortFile = dir.filePath(QStringLiteral("short.set"));
    {
        // The inner block closes the file, which flushes the line to disk before setSide() reads
        // it.
        QFile f(shortFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just a line\r\n");
    }
    // Kept to show that a refused side leaves the comparison itself alone, not just the side's
    // name.
    const int differ = w->comparison().differ;
    EXPECT_FALSE(w->setSide(1, Source::File, shortFile));
    EXPECT_EQ(dialogs.lastText(),
              QStringLiteral("%1: Line count not matching").arg(QDir::toNativeSeparators(shortFile)));
    EXPECT_FALSE(w->setSide(1, Source::File, dir.filePath(QStringLiteral("none.set"))));
    EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("Cannot open file ")));
    // The side keeps what it had.
    EXPECT_EQ(w->sideName(1), QStringLiteral("busy.set"));
    EXPECT_EQ(w->comparison().differ, differ);
    // No relay: the system's own words.
    EXPECT_FALSE(w->setSide(1, Source::Relay));
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Please connect first !"));
}

// A first template is looked for in the audit's template folder.
TEST_F(CompareWindowTest, ATemplateIsPickedFromTheAuditsTemplateFolder) {
    CompareWindow* w = open(busy);
    const QString templates = dir.filePath(QStringLiteral("templates"));
    controls().label(QStringLiteral("Label765"))->setText(templates);
    // Forgets the dialog that open() used, so that the count of one below belongs to the template
    // dialog.
    dialogs.fileAsked.clear();
    EXPECT_FALSE(w->setSide(1, Source::Template)); // the dialog is cancelled
    ASSERT_EQ(dialogs.fileAsked.size(), 1);
    EXPECT_EQ(dialogs.fileAsked[0][0], QStringLiteral("Compare with audit template"));
    EXPECT_EQ(dialogs.fileAsked[0][1], templates);
    EXPECT_EQ(w->sideName(1), QStringLiteral("busy.set"));
}

// The relay read afresh: its values land in the editors on the way, and the
// editors are as they were once it has been read.
TEST_F(CompareWindowTest, TheRelayReadAfresh) {
    SimLink sim;
    sim.attach(*form);
    sim.connectAndUpload(*form, dialogs);
    ASSERT_TRUE(dialogs.texts().contains(QStringLiteral("All settings uploaded")));
    // The upload has just filled the editors, so this is the relay's own value.
    const int relayMlc = controls().spin(QStringLiteral("seMLC"))->value();
    // Picks a value sure to differ from the relay's: 50, or 60 when the relay already holds 50.
    controls().spin(QStringLiteral("seMLC"))->setValue(relayMlc == 50 ? 60 : 50);
    const int mine = controls().spin(QStringLiteral("seMLC"))->value();
    ASSERT_FALSE(st().SettingsSaved);
    const QString caption = controls().group(QStringLiteral("ParamSettings"))->caption();

    CompareWindow* w = open(busy);
    // True means that the reading has started, not that it is done; the side is filled by a later
    // tick.
    ASSERT_TRUE(w->setSide(1, Source::Relay));
    EXPECT_TRUE(w->relayReading());
    EXPECT_EQ(w->statusText(), QStringLiteral("Reading the relay..."));
    // Steps the simulated link until no read is active, with 60 steps as a limit so that a stuck
    // read fails the test instead of hanging it.
    for (int i = 0; i < 60 && (st().sequentialReadActive || st().anyReadJob()); ++i)
        sim.step(*form);
    // The end of the reading is noticed in a tick, called here by hand rather than waiting for it.
    w->relayReadTick();
    ASSERT_FALSE(w->relayReading());
    EXPECT_TRUE(w->statusText().startsWith(QStringLiteral("Relay read. "))) << w->statusText().toStdString();
    EXPECT_EQ(w->sideName(1), QStringLiteral("Relay on %1").arg(form->ComPort1().portName()));
    const int mlc = shownRow(w, "seMLC");
    ASSERT_GE(mlc, 0);
    // The relay's values passed through the same editors that form the left side, so this pair
    // shows that the two were not mixed up.
    EXPECT_EQ(w->model()->rows()[size_t(mlc)]->left, QString::number(mine));
    EXPECT_EQ(w->model()->rows()[size_t(mlc)]->right, QString::number(relayMlc));
    // The pages hold what they held.
    EXPECT_EQ(controls().spin(QStringLiteral("seMLC"))->value(), mine);
    EXPECT_FALSE(st().SettingsSaved);
    EXPECT_EQ(controls().group(QStringLiteral("ParamSettings"))->caption(), caption);
}

} // namespace
