/*
 * Checks the two audit windows and the program launcher without a person at the screen. The
 * compare window is filled with lines and read back. The folder dialog is built from the lines of
 * its settings file, a button handler takes a queued answer from ScriptedDialogs in place of a
 * chooser, and the tests then compare the rewritten file with what the dialog reports. The answer
 * has to be queued before the handler runs. The launcher is tried on real files in a temporary
 * folder.
 */
#include "audit/AuditViews.h"
#include "controls/ScriptedDialogs.h"
#include "controls/SmallFile.h"
#include "support/Printers.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using audit::TfrmCompareSet;
using audit::TFrmAuditDir;

TEST(CompareView, ShowsPlaceholdersUntilAnAuditFillsIt) {
    TfrmCompareSet view;
    EXPECT_EQ(view.windowTitle(), "frmCompareSet");
    EXPECT_EQ(view.memTemplateFile->toPlainText(), "memTemplateFile");
    EXPECT_EQ(view.memCurrentSet->toPlainText(), "Memo1");
    // Both memos must match in font and scrolling: a fixed-pitch font without wrapping keeps the
    // columns of the two texts lined up, and scroll bars that are always on leave both the same
    // visible area.
    for (QPlainTextEdit* memo : {view.memTemplateFile, view.memCurrentSet}) {
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_TRUE(QFontInfo(memo->font()).fixedPitch());
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    // Settings lines keep their column widths, trailing blanks included.
    const QStringList left{"Settings File", "Serial    12345678  ", ""};
    const QStringList right{"Settings File", "Serial    87654321  "};
    view.setTemplateLines(left);
    view.setCurrentLines(right);
    EXPECT_EQ(view.templateLines(), left);
    EXPECT_EQ(view.currentLines(), right);

    // Shown from the page without holding it up; Ok gives the OK result.
    view.ShowCompareFrmClick();
    EXPECT_TRUE(view.isVisible());
    // Not modal, so the page behind stays usable while the comparison is open.
    EXPECT_FALSE(view.isModal());
    view.Ok->click();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.result(), QDialog::Accepted);
}

// Member order matters: setPath and program are built from dir, and members are initialised in the
// order they are declared.
class AuditDirs : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ctl::ScriptedDialogs dialogs;
    QString setPath = dir.filePath(QStringLiteral("AUDIT_SET.dat"));
    QString program = dir.filePath(QStringLiteral("prog"));
    QString native(const QString& p) const { return QDir::toNativeSeparators(p); }
    // The form in which the dialog stores a folder: native separators and exactly one at the end,
    // whether or not the chooser returned one.
    QString folder(const QString& name) const { return native(dir.filePath(name)) + QDir::separator(); }

    QStringList fileLines() const { return ctl::readSmallFile(setPath).lines(); }
};

TEST_F(AuditDirs, ChoicesRewriteTheFile) {
    const QString t0 = folder("t0"), s0 = folder("s0");
    const QString custom = native(dir.filePath("tools/Boot.exe"));
    struct Case {
        const char* name;
        QStringList lines; // as read at start-up
        // A pointer to the member function lets the table name the button handler each case runs.
        void (TFrmAuditDir::*click)();
        QString answer; // what the chooser returns; empty: cancelled
        QStringList expected; // file lines afterwards; empty: not written
    } cases[] = {
        // A two-line file stays two lines while the bootloader is the default.
        {"TemplateFolder", {t0, s0}, &TFrmAuditDir::butTemplateDirClick, dir.filePath("tpl"),
         {folder("tpl"), s0}},
        {"SaveFolderOneSeparator", {t0, s0}, &TFrmAuditDir::butSaveDirClick, dir.filePath("save") + "/",
         {t0, folder("save")}},
        {"Bootloader", {t0, s0}, &TFrmAuditDir::butBootloaderClick, dir.filePath("tools/Boot.exe"),
         {t0, s0, custom}},
        {"ChosenBootloaderKept", {t0, s0, custom}, &TFrmAuditDir::butSaveDirClick, dir.filePath("save"),
         {t0, folder("save"), custom}},
        {"LaterLinesKept", {t0, s0, custom, "more"}, &TFrmAuditDir::butTemplateDirClick, dir.filePath("tpl"),
         {folder("tpl"), s0, custom, "more"}},
        {"Cancelled", {t0, s0}, &TFrmAuditDir::butTemplateDirClick, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the file gone before each case, its existence afterwards tells whether this case
        // wrote it. The dialog does not need it, as it gets its lines through the constructor.
        QFile::remove(setPath);
        // Drops an answer an earlier case may have left unused, which would otherwise be taken
        // first.
        dialogs.fileAnswers.clear();
        dialogs.fileAnswers.enqueue(c.answer);
        TFrmAuditDir dlg(setPath, c.lines, program, dialogs);
        (dlg.*c.click)();
        // A cancelled chooser must not write the file at all, not even with the same lines.
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(QFile::exists(setPath));
        } else {
            EXPECT_EQ(fileLines(), c.expected);
            EXPECT_EQ(dlg.templateFolder(), c.expected[0]);
            EXPECT_EQ(dlg.saveFolder(), c.expected[1]);
            // With just two lines in the file there is no third entry, so the default beside the
            // program is expected: prog/Bootloader.exe in native form.
            EXPECT_EQ(dlg.bootloaderPath(), c.expected.value(2, native(program + "/Bootloader.exe")));
        }
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
}

// The folder fields take no typing, and look it: no field frame, a tool tip
// pointing at the button.
TEST_F(AuditDirs, HumanTitleAndFieldsThatLookReadOnly) {
    TFrmAuditDir dlg(setPath, {folder("t0"), folder("s0")}, program, dialogs);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Audit directories"));
    for (QLineEdit* field : {dlg.Edit1, dlg.Edit2, dlg.Edit3}) {
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_FALSE(field->hasFrame());
        EXPECT_EQ(field->toolTip(), QStringLiteral("Chosen with the \" ... \" button"));
    }
}

TEST_F(AuditDirs, WriteErrorIsShownAndTheChoiceKept) {
    // The folder "missing" is never created, so the write fails on any platform and for any user.
    const QString badPath = dir.filePath("missing/AUDIT_SET.dat");
    TFrmAuditDir dlg(badPath, {folder("t0"), folder("s0")}, program, dialogs);
    EXPECT_EQ(dlg.bootloaderPath(), native(program + "/Bootloader.exe"));
    dialogs.fileAnswers.enqueue(dir.filePath("save"));
    dlg.butSaveDirClick();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, ctl::MsgKind::Error);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Cannot write file \"" + native(badPath) + "\". "))
        << dialogs.shown[0].text.toStdString();
    // The text compared with holds the opening, the path and a bare full stop; being longer means
    // a reason stands in between.
    EXPECT_GT(dialogs.shown[0].text.size(), ("Cannot write file \"" + native(badPath) + "\". .").size());
    EXPECT_EQ(dlg.templateFolder(), folder("t0"));
    // The new folder stays in the dialog although it could not be stored, so the choice holds for
    // as long as the dialog object exists.
    EXPECT_EQ(dlg.saveFolder(), folder("save"));
    EXPECT_FALSE(QFile::exists(badPath));
}

TEST(Bootloader, StartsOnlyAnExistingProgram) {
    QTemporaryDir dir;
    QFile plain(dir.filePath("notes.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a program\n");
    plain.close();
    // Four ways to have no program: an empty path, a name with no file, a folder, and a file
    // without execute permission.
    for (const QString& p : {QString(), dir.filePath("Bootloader.exe"), dir.path(), plain.fileName()})
        EXPECT_FALSE(audit::launchProgram(p)) << p.toStdString();
#ifdef Q_OS_UNIX
    // The same file once it may be executed (it does nothing).
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // Opening for writing has emptied the file, so the script line is its first line, as the
    // system requires to find the interpreter.
    plain.write("#!/bin/sh\nexit 0\n");
    plain.close();
    // Adds the owner's execute right to the rights already there instead of replacing them.
    plain.setPermissions(plain.permissions() | QFileDevice::ExeOwner);
    EXPECT_TRUE(audit::launchProgram(plain.fileName()));
#endif
}

} // namespace
