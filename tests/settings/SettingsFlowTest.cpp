#include "settings/SettingsFileSupport.h"
#include "settings/SettingsFileCommands.h"

#include <QFile>
#include <unistd.h>

using namespace settingsfile;

namespace {

class SettingsFlowTest : public FormFixture {
protected:
    SettingsFileCommands& cmd() {
        auto* c = form->findChild<SettingsFileCommands*>();
        c->clock = sftest::fixedClock;
        return *c;
    }
    QString caption(const char* group) { return controls().group(QString::fromLatin1(group))->caption(); }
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
        for (const auto& g : SettingsFileCommands::kFileCaptions)
            controls().group(QString::fromLatin1(g[0]))->setCaption(QStringLiteral("before"));
        st().SettingsSaved = k.saved;
        for (int a : k.answers)
            dialogs.answers.enqueue(a);
        for (const QString& f : k.files)
            dialogs.fileAnswers.enqueue(f);
        QStringList errorLists;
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
        EXPECT_TRUE(dialogs.fileAnswers.isEmpty()) << k.what;
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("kept.set"))));
}

TEST_F(SettingsFlowTest, UnreadableFileIsReported) {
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

// The rename over the target fails (the target is a folder, which stops root
// as well): the message names the path and the reason, nothing is lost.
TEST_F(SettingsFlowTest, FailedSaveKeepsOldFileAndFlag) {
    const QString path = dir.filePath(QStringLiteral("old.set"));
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
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("old.set*")}, QDir::Files), QStringList()); // no temporary file left
}

} // namespace
