#include "settings/SettingsFileSupport.h"
#include "settings/SettingsFileCommands.h"

#include "writeset/WritePopup.h"
#include "sim/SimRelay.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <unistd.h>

using namespace settingsfile;

namespace {

class SettingsFlowTest : public FormFixture {
protected:
    // Looks the command object up in the current form on each call, so it stays right after
    // makeForm has replaced the window. The fixed clock is set again each time, since a new window
    // brings a new command object.
    SettingsFileCommands& cmd() {
        auto* c = form->findChild<SettingsFileCommands*>();
        c->clock = sftest::fixedClock;
        return *c;
    }
    QString caption(const char* group) { return controls().group(QString::fromLatin1(group))->caption(); }
    // Returns an empty array if the file cannot be opened, so an absent file and an empty one look
    // the same to the caller.
    QByteArray fileText(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The open command: flag and answers in, questions, dialogs, flag and captions out.
TEST_F(SettingsFlowTest, OpenCommandFlows) {
    // A good file and one with a bad value.
    sftest::makeBusy(*form, 2, 0);
    const QString good = dir.filePath(QStringLiteral("good.set"));
    const QString bad = dir.filePath(QStringLiteral("bad.set"));
    const QByteArray text = renderSettings(sftest::editorsOf(*form));
    ASSERT_EQ(saveAtomically(good, text), QString());
    QStringList lines = splitLines(text);
    // Indexes 25 to 27 are the MLC value. The load then gives exactly one message, the one
    // expected in the error dialog below.
    lines[11].replace(25, 3, QStringLiteral("12a"));
    ASSERT_EQ(saveAtomically(bad, joinLines(lines)), QString());

    struct Case {
        const char* what;
        bool saved;
        QList<int> answers;     // to the questions, in order
        QStringList files;      // save dialog, open dialog answers
        QStringList questions;  // expected
        int dialogsRun;         // file error dialogs
        bool savedAfter;
        bool captionsFromFile;
    };
    const QString q1 = QStringLiteral("Settings not saved\rSave settings ?");
    // The file names serve the save dialog first, if it opens, and then the open dialog. In the
    // row with the cancelled save a single empty name is queued, because cancelling the save ends
    // the command before a file to open is asked for. In the next row "kept" goes to the save and
    // the bad file to the open. Repaired values still count as a completed load, so the flag ends
    // up true there.
    const QList<Case> cases = {
        {"saved, cancel", true, {}, {QString()}, {}, 0, true, false},
        {"saved, good file", true, {}, {good}, {}, 0, true, true},
        {"unsaved, No, good file", false, {ctl::No}, {good}, {q1}, 0, true, true},
        {"unsaved, No, cancel", false, {ctl::No}, {QString()}, {q1}, 0, false, false},
        {"unsaved, Yes, save cancelled", false, {ctl::Yes}, {QString()}, {q1}, 0, false, false},
        {"unsaved, Yes, saved, bad file", false, {ctl::Yes}, {dir.filePath(QStringLiteral("kept")), bad}, {q1}, 1, true, true},
        {"unreadable file", true, {}, {dir.filePath(QStringLiteral("missing.set"))}, {}, 0, true, false},
    };
    for (const Case& k : cases) {
        makeForm(true);
        // A marker text on each caption, so that an unchanged caption can be told from one the
        // load has rewritten.
        for (const auto& g : SettingsFileCommands::kFileCaptions)
            controls().group(QString::fromLatin1(g[0]))->setCaption(QStringLiteral("before"));
        st().SettingsSaved = k.saved;
        for (int a : k.answers)
            dialogs.answers.enqueue(a);
        for (const QString& f : k.files)
            dialogs.fileAnswers.enqueue(f);
        QStringList errorLists;
        // The error dialog exists only while it runs, so its list is copied out here, and the
        // dialog is then accepted. In rows that expect no dialog this answer is not called for.
        dialogs.dialogAnswers.enqueue([&](QDialog* d) {
            errorLists = d->findChild<ctl::Memo*>(QStringLiteral("mErrorList"))->lines();
            return int(QDialog::Accepted);
        });
        cmd().ImportMMIFile1Click();
        QStringList questions;
        for (const auto& m : dialogs.shown)
            if (m.kind == ctl::MsgKind::Confirmation)
                questions << m.text;
        EXPECT_EQ(questions, k.questions) << k.what;
        EXPECT_EQ(int(dialogs.dialogsRun.size()), k.dialogsRun) << k.what;
        if (k.dialogsRun) {
            EXPECT_EQ(errorLists, QStringList{QStringLiteral("MLC 01 value incorrect : 12a changed to 10 %.")});
        }
        EXPECT_EQ(st().SettingsSaved, k.savedAfter) << k.what;
        EXPECT_FALSE(st().LoadingSettingsFile) << k.what;
        EXPECT_EQ(caption("GroupBox77"), k.captionsFromFile ? QStringLiteral(" Temperature Measurements - From File")
                                                            : QStringLiteral("before"))
            << k.what;
        // An answer left in the queue would mean that fewer file dialogs opened than the row
        // describes.
        EXPECT_TRUE(dialogs.fileAnswers.isEmpty()) << k.what;
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("kept.set"))));
}

TEST_F(SettingsFlowTest, UnreadableFileIsReported) {
    // Complements the unreadable row above by checking the message itself, which must be the
    // single one shown.
    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("missing.set")));
    cmd().ImportMMIFile1Click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("Cannot open file \""))) << dialogs.lastText().toStdString();
    EXPECT_FALSE(st().LoadingSettingsFile);
}

TEST_F(SettingsFlowTest, SaveDestinationsAndFlag) {
    st().SettingsSaved = false;
    // Audit destinations leave the flag alone.
    st().auditRunning = true;
    st().templateSaveRequest = true;
    st().templatePath = dir.filePath(QStringLiteral("site.vqt"));
    EXPECT_TRUE(cmd().ExportVQSettings1Click());
    EXPECT_FALSE(st().templateSaveRequest);
    EXPECT_TRUE(QFile::exists(st().templatePath));
    st().cubicleFolder = dir.path();
    st().settingsFileName = QStringLiteral("MCC1.set");
    EXPECT_TRUE(cmd().ExportVQSettings1Click());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("MCC1.set"))));
    EXPECT_FALSE(st().SettingsSaved);
    st().auditRunning = false;
    // The dialog: ".set" added to a bare name; the flag set once written.
    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("pump")));
    EXPECT_TRUE(cmd().ExportVQSettings1Click());
    EXPECT_TRUE(st().SettingsSaved);
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("Saved to ") + QDir::toNativeSeparators(dir.filePath(
                                                                           QStringLiteral("pump.set"))));
    const QByteArray written = fileText(dir.filePath(QStringLiteral("pump.set")));
    EXPECT_EQ(written, joinLines(controls().memo(QStringLiteral("meFileHandler"))->lines()));
    EXPECT_EQ(splitLines(written).value(1).trimmed(), QStringLiteral("Vorquel Relay Settings"));
    // Cancel: nothing written, the flag as it was, nothing said.
    st().SettingsSaved = false;
    form->StatusBar1().setNote(QString());
    EXPECT_FALSE(cmd().ExportVQSettings1Click());
    EXPECT_FALSE(st().SettingsSaved);
    EXPECT_EQ(form->StatusBar1().note(), QString());
}

// Saving while the connect upload still reads would mix the blocks that came
// with the editors' old contents: refused until the upload is done.
TEST_F(SettingsFlowTest, SaveWaitsForTheWholeConnectUpload) {
    const QString path = dir.filePath(QStringLiteral("pump.set"));
    form->Connect1Click();
    st().SettingsSaved = false;
    dialogs.fileAnswers.enqueue(path);
    EXPECT_FALSE(cmd().ExportVQSettings1Click());
    EXPECT_EQ(dialogs.lastText(),
              QStringLiteral("The relay's settings are still being read (not yet received: settings, logic, starter, "
                             "relays, comms, drive, ext-modules).\rSave once \"All settings uploaded\" is shown, or "
                             "disconnect to save what the editors hold."));
    EXPECT_EQ(dialogs.shown.last().kind, ctl::MsgKind::Error);
    EXPECT_EQ(dialogs.fileAnswers.size(), 1); // no save dialog
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(st().SettingsSaved);

    // Every block answered: the upload ends and the save goes ahead.
    st().clearReadJobs();
    form->tmrSystemTimer();
    ASSERT_FALSE(st().connectUploadActive);
    EXPECT_TRUE(cmd().ExportVQSettings1Click());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(st().SettingsSaved);
}

// A file opened while the connect upload still reads: the upload stops where
// it is, and what the relay sends late does not go over the file's values.
TEST_F(SettingsFlowTest, OpenDuringTheConnectUploadKeepsTheFile) {
    auto driveId = [&] { return controls().edit(QStringLiteral("ebDriveID"))->text().trimmed(); };
    const QString path = dir.filePath(QStringLiteral("pump.set"));
    controls().edit(QStringLiteral("ebDriveID"))->setText(QStringLiteral("PUMP-07"));
    ASSERT_EQ(saveAtomically(path, renderSettings(sftest::editorsOf(*form))), QString());
    controls().edit(QStringLiteral("ebDriveID"))->setText(QString());
    st().SettingsSaved = true;

    form->Connect1Click();
    ASSERT_TRUE(st().connectUploadActive);
    dialogs.fileAnswers.enqueue(path);
    cmd().ImportMMIFile1Click();
    EXPECT_FALSE(st().connectUploadActive);
    EXPECT_FALSE(st().anyReadJob());
    EXPECT_FALSE(form->Timer5.isActive());
    EXPECT_EQ(driveId(), QStringLiteral("PUMP-07"));
    EXPECT_EQ(caption("GroupBox16"), QStringLiteral(" User Defined Data - From File"));

    const QByteArray user = sim::SimRelay().record("U");
    capture->receive("*" + user + "#");
    EXPECT_EQ(driveId(), QStringLiteral("PUMP-07"));
    EXPECT_EQ(caption("GroupBox16"), QStringLiteral(" User Defined Data - From File"));
    EXPECT_EQ(st().lastBlockPayload.value("U"), user); // what the relay holds is still known
    form->tmrSystemTimer();
    EXPECT_FALSE(dialogs.texts().contains(QStringLiteral("All settings uploaded")));

    // Asked for, the relay's block is shown.
    st().readUserJob = true;
    capture->receive("*" + user + "#");
    EXPECT_EQ(driveId(), QStringLiteral("MP-01"));
    EXPECT_FALSE(st().readUserJob);

    // The next connection's upload fills the editors as always.
    form->Connect1Click();
    EXPECT_FALSE(st().editorsHoldFile);
}

// A file of "Rev 5c" firmware opened while a "Rev 5a" relay answers: the
// voltage selection goes to the list the relay uses by its text, or the write
// dialog says it cannot be written.
TEST_F(SettingsFlowTest, VoltageSelectionCrossesTheRev5cBoundaryByItsText) {
    struct Case {
        const char* voltage;
        int relayIndex;      // in the relay's short list; -1: not offered
        const char* note;
    };
    const Case cases[] = {
        {"525V", 3, ""},
        {"415V", -1, "Setting: Voltage selection 415V is not offered by this relay: not written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voltage);
        makeForm(true);
        form->adjustToRevisionNow();
        sftest::makeBusy(*form, 2, 0);
        controls().memo(QStringLiteral("mbSerialNum"))->setText(QStringLiteral("40012345"));
        auto* longList = controls().combo(QStringLiteral("cbVSelector01"));
        longList->setItemIndexQuiet(longList->findText(QStringLiteral("    ") + QString::fromLatin1(c.voltage)));
        ASSERT_GE(longList->currentIndex(), 0);
        const QString path = dir.filePath(QStringLiteral("rev5c.set"));
        ASSERT_EQ(saveAtomically(path, renderSettings(sftest::editorsOf(*form))), QString());

        // The relay: "Rev 5a", the short list shown, 400V on it.
        connectIdle();
        form->shell().setRevision(QStringLiteral("Rev 5a"));
        form->adjustToRevisionNow();
        auto* shortList = controls().combo(QStringLiteral("cbVSelector"));
        shortList->setItemIndexQuiet(2);
        st().linkAliveTicks = 60;
        st().SettingsSaved = true;
        dialogs.fileAnswers.enqueue(path);
        cmd().ImportMMIFile1Click();
        EXPECT_EQ(form->shell().revision(), QStringLiteral("Rev 5a"));
        EXPECT_EQ(shortList->currentIndex(), c.relayIndex < 0 ? 2 : c.relayIndex);
        // The pages follow the relay's firmware again, not the file's.
        EXPECT_EQ(controls().combo(QStringLiteral("cbCommsProtocol"))->count(), 4);
        EXPECT_FALSE(shortList->isHidden());

        auto* ws = form->findChild<config::WriteSet*>();
        ws->refreshChanges();
        EXPECT_EQ(ws->frmWriteSet->lbNotWritten->text(), QString::fromLatin1(c.note));
        EXPECT_EQ(ws->frmWriteSet->lbNotWritten->isVisibleTo(ws->frmWriteSet), *c.note != 0);
    }
}

// The rename over the target fails (the target is a folder, which stops root
// as well): the message names the path and the reason, nothing is lost.
TEST_F(SettingsFlowTest, FailedSaveKeepsOldFileAndFlag) {
    const QString path = dir.filePath(QStringLiteral("old.set"));
    // A folder bearing the target's own name lets the temporary file be written but makes the
    // final rename fail. The file placed inside shows afterwards that the folder was not replaced
    // or emptied.
    QDir().mkpath(path);
    ASSERT_EQ(saveAtomically(path + QStringLiteral("/inside.txt"), "old contents\r\n"), QString());
    st().SettingsSaved = false;
    dialogs.fileAnswers.enqueue(path);
    EXPECT_FALSE(cmd().ExportVQSettings1Click());
    EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("Cannot save file \"") + QDir::toNativeSeparators(path) + QStringLiteral("\". ")))
        << dialogs.lastText().toStdString();
    EXPECT_TRUE(dialogs.lastText().endsWith(QLatin1Char('.')));
    EXPECT_EQ(fileText(path + QStringLiteral("/inside.txt")), QByteArray("old contents\r\n"));
    EXPECT_FALSE(st().SettingsSaved);
    // The filter lists files and not folders, so the old.set folder itself does not appear and a
    // match could only be a leftover file whose name begins with old.set.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("old.set*")}, QDir::Files), QStringList()); // no temporary file left
}

} // namespace
