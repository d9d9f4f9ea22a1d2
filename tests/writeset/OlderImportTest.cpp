// "Import Older Settings": the 177-line fixture into the editors, the checks
// that refuse a damaged file before anything changes, and the questions asked
// before the import.
#include "support/Fixture.h"

#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "settings/OlderImport.h"
#include "sim/SimRelay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>

namespace {

using settings::older::Kind;

// __FILE__ may be relative to the build folder, which is the test program's parent.
QString fixturePath() {
    // Directory of this source file as the build passed it, joined with data/older_import.set, so
    // the fixture is read from the source tree and needs no copy beside the test program.
    const QString rel = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/older_import.set"));
    // An absolute path is returned without looking for the file, so a missing fixture shows up as
    // the failed open in fixtureLines(). A relative path counts here when it resolves from the
    // current directory.
    if (QFileInfo(rel).isAbsolute() || QFileInfo::exists(rel))
        return rel;
    // The last resort joins the relative path to the parent of the program's directory and does
    // not check the result either.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(rel);
}

// Gives the fixture as bare values without line ends, so a case can swap one entry and hand the
// list to write(), which puts the line ends back.
QList<QByteArray> fixtureLines() {
    QFile f(fixturePath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    // A file that ends in a line end splits into one piece more than it has lines: 177 lines give
    // 178 pieces, the last of them empty.
    lines.removeLast(); // after the final line end
    // The cut takes the last byte whatever it is, so the fixture must keep its CR LF line ends;
    // with bare LF the last digit of a value would go.
    for (QByteArray& l : lines)
        l.chop(1); // CR
    // The function returns a value, so a fatal ASSERT cannot be used here. The failure is recorded
    // and the list is padded with empty lines, or cut, to 177.
    if (lines.size() != 177) {
        ADD_FAILURE() << "fixture has " << lines.size() << " lines";
        lines.resize(177); // keep the cases from indexing past the end
    }
    return lines;
}

// Drives the import the way a user does: a path is queued as the answer of the file dialog, the
// menu handler is called, and the editors are read back. screen() gives a snapshot to compare
// before and after when a case must change nothing.
class OlderImportTest : public FormFixture {
public:
    using FormFixture::dir;
    // Looked up in the present form on each call, so it stays right after makeForm() within a
    // test. The result is dereferenced at once: the form must own an OlderImport.
    settings::older::OlderImport& importer() { return *form->findChild<settings::older::OlderImport*>(); }
    // Puts the line end after the last line too, as in the fixture. The default is CR LF; a case
    // can pass a bare LF or CR for the whole file.
    QString write(const QList<QByteArray>& lines, const QByteArray& eol = "\r\n") {
        // The name is fixed, so a second call replaces the first file, and
        // DamagedFileChangesNothing can work out the path its messages must show.
        const QString path = dir.filePath(QStringLiteral("older.set"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QByteArray& l : lines)
            f.write(l + eol);
        // The file object is destroyed on return, which flushes and closes it before the import
        // opens the path.
        return path;
    }

protected:
    // The answer has to be queued before the click, because the handler runs its file dialog
    // within the call. When it returns, the import is over or refused, and the test can check at
    // once.
    void runImport(const QString& path) {
        dialogs.fileAnswers.enqueue(path);
        importer().Opendiscfileanddownloadtorelay1Click();
    }
    // Every editor the older layout touches, plus the analogue outputs and captions.
    QStringList screen() {
        QStringList out;
        const ctl::Controls& c = controls();
        // Entries follow the layout and carry the control's name, as in "seMLC=85", so a failed
        // comparison tells which editor moved.
        for (const auto& line : settings::older::layout()) {
            const QString name = QString::fromLatin1(line.control);
            switch (line.kind) {
            case Kind::Spin:
                out << name + '=' + QString::number(c.spin(name)->value());
                break;
            case Kind::Item:
                out << name + '=' + QString::number(c.combo(name)->itemIndex());
                break;
            case Kind::Text:
                out << name + '=' + c.edit(name)->text();
                break;
            // A byte line names a FeatureFlags value and not an editor, so it adds no entry.
            case Kind::Byte:
                break;
            }
        }
        for (const char* n : {"SE_An1_HighVal", "SE_An2_LowVal", "SE_An1_ROC_Tmr_Int"})
            out << QString::fromLatin1(n) + '=' + QString::number(c.spin(QString::fromLatin1(n))->value());
        // An import gives captions the ending " - From File", so they show a touched group even
        // when its values happen to be equal. GroupBox16 is among them although the import leaves
        // it alone.
        for (const char* g : {"ParamSettings", "GroupBox18", "GroupBox43", "GroupBox76", "GroupBox63", "GroupBox77",
                              "GroupBox16"})
            out << c.group(QString::fromLatin1(g))->caption();
        return out;
    }
};

TEST_F(OlderImportTest, LayoutHas177LinesOfExistingControls) {
    // Fatal, because other cases index the layout with numbers up to 176 and rely on this size.
    ASSERT_EQ(settings::older::layout().size(), settings::older::kLines);
    for (const auto& line : settings::older::layout()) {
        const QString name = QString::fromLatin1(line.control);
        SCOPED_TRACE(name.toStdString());
        // The lookup itself is the test: the layout holds names as text, so a misspelt or renamed
        // control is found here and not in the middle of an import.
        switch (line.kind) {
        case Kind::Spin:
            EXPECT_NO_THROW(controls().spin(name));
            break;
        case Kind::Item:
            EXPECT_NO_THROW(controls().combo(name));
            break;
        case Kind::Text:
            EXPECT_NO_THROW(controls().edit(name));
            break;
        case Kind::Byte:
            EXPECT_TRUE(name.startsWith(QStringLiteral("FeatureFlags")));
            break;
        }
    }
}

TEST_F(OlderImportTest, FixtureReachesEveryEditorInLineOrder) {
    // Moved away from the 200 expected further down, so that value has to come from the import.
    controls().spin(QStringLiteral("SE_An1_HighVal"))->setValue(900);
    // With the settings marked as saved the import asks no question, and the check for an empty
    // dialog list can hold.
    st().SettingsSaved = true;
    const QString userCaption = controls().group(QStringLiteral("GroupBox16"))->caption();
    runImport(fixturePath());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.lastText().toStdString();
    // The flag marks a load in progress and must be down again afterwards, here as on the refused
    // and cancelled paths.
    EXPECT_FALSE(st().LoadingSettingsFile);
    EXPECT_TRUE(st().SettingsSaved);

    // Each line in its editor, the spin values as the editor limits them.
    const QList<QByteArray> lines = fixtureLines();
    ASSERT_EQ(lines.size(), 177);
    for (int n = 0; n < 177; ++n) {
        const auto& line = settings::older::layout()[n];
        const QString name = QString::fromLatin1(line.control);
        SCOPED_TRACE(QStringLiteral("line %1 %2").arg(n).arg(name).toStdString());
        // Used for the spin and item lines. A text line is compared by its bytes below, since a
        // trip through a number could change how it is written.
        const int v = lines[n].toInt();
        switch (line.kind) {
        case Kind::Spin: {
            const ctl::SpinEdit* se = controls().spin(name);
            // The expectation applies the editor's own limits, so a fixture value outside them
            // still passes: with a maximum of 100, a line of 250 is expected as 100.
            EXPECT_EQ(se->value(), qBound(se->minValue(), v, se->maxValue()));
            break;
        }
        case Kind::Item:
            EXPECT_EQ(controls().combo(name)->itemIndex(), v);
            break;
        case Kind::Text:
            EXPECT_EQ(controls().edit(name)->text(), QString::fromLatin1(lines[n])); // "170" as it stands
            break;
        case Kind::Byte:
            break;
        }
    }
    // Byte 1 = 255: all eight boxes; byte 2 = 4: power factor chosen, its seven boxes clear.
    for (const char* b : {"cbMinLoad_Sel", "cbUV_Sel", "cbOV_Sel", "cbVSym_Sel", "cbFailSave_Sel", "cbUnbal_Sel",
                          "cbPhaseRot_Sel", "cbSCirc_Sel"})
        EXPECT_TRUE(controls().check(QString::fromLatin1(b))->isTicked()) << b;
    // 4 is a single set bit, and it moves this choice to item 1 while the boxes checked next stay
    // clear.
    EXPECT_EQ(controls().get<ctl::RadioGroup>(QStringLiteral("rgUC_PF_Select"))->itemIndex(), 1);
    for (const char* b : {"cbSP_Sel", "cbRunStall_Sel", "cbEarthLeak_dis", "cbLowPassFilter_Sel", "cbIsoLockOut_Dis",
                          "cbFrequency_Sel", "cbDynTC_ResetTH_Adj_Sel"})
        EXPECT_FALSE(controls().check(QString::fromLatin1(b))->isTicked()) << b;
    EXPECT_EQ(controls().get<ctl::RadioGroup>(QStringLiteral("rgMTR_Select"))->itemIndex(), 1); // byte 3 = 16
    EXPECT_TRUE(controls().check(QStringLiteral("cbRTD1_Sel"))->isTicked());                  // byte 4 = 129
    EXPECT_TRUE(controls().check(QStringLiteral("cbAnaOut2_sel"))->isTicked());
    // The byte is kept as a number as well as being spread over the controls.
    EXPECT_EQ(st().FeatureFlags2, 4);

    // Starter type 3: no low speed.
    EXPECT_TRUE(controls().get<QGroupBox>(QStringLiteral("gbLowSpeed"))->isHidden());
    EXPECT_EQ(controls().get<QGroupBox>(QStringLiteral("gbHighSpeed"))->title(), QStringLiteral(" Motor Full Load Setting "));
    // The analogue outputs take fixed values.
    const struct {
        const char* name;
        int value;
    } outputs[] = {{"SE_An1_HighVal", 200}, {"SE_An1_LowVal", 4},   {"SE_An1_ROC_Tmr_Int", 0}, {"SE_An1_ROC_mA_Per_TmrInt", 0},
                   {"SE_An2_HighVal", 200}, {"SE_An2_LowVal", 4},   {"SE_An2_ROC_Tmr_Int", 0}, {"SE_An2_ROC_mA_Per_TmrInt", 0}};
    for (const auto& o : outputs)
        EXPECT_EQ(controls().spin(QString::fromLatin1(o.name))->value(), o.value) << o.name;
    EXPECT_EQ(controls().combo(QStringLiteral("CB_An1_Source"))->itemIndex(), 0);
    EXPECT_EQ(controls().combo(QStringLiteral("CB_An2_Source"))->itemIndex(), 1);
    EXPECT_EQ(controls().combo(QStringLiteral("CB_An2_Type"))->itemIndex(), 0);
    EXPECT_EQ(controls().group(QStringLiteral("GroupBox43"))->caption(), QStringLiteral(" Starter Configuration - From File"));
    EXPECT_EQ(controls().group(QStringLiteral("GroupBox77"))->caption(), QStringLiteral(" Temperature Measurements - From File"));
    EXPECT_EQ(controls().group(QStringLiteral("GroupBox16"))->caption(), userCaption); // not in the older layout
}

TEST_F(OlderImportTest, ValuesOutsideTheirEditorsAndLineEndings) {
    struct Case {
        const char* what;
        // Counts from 0, as the layout does.
        int line;
        QByteArray value;
        QByteArray eol;
        std::function<void(const ctl::Controls&)> check;
    };
    // Each case replaces one line of the good fixture. All of these are whole numbers, so none is
    // refused; what differs is how the target control takes the value.
    const Case cases[] = {
        {"pole-changing starter shows the low speed", 35, "7", "\r\n",
         [](const ctl::Controls& c) {
             EXPECT_FALSE(c.get<QGroupBox>(QStringLiteral("gbLowSpeed"))->isHidden());
             EXPECT_EQ(c.get<QGroupBox>(QStringLiteral("gbHighSpeed"))->title(), QStringLiteral(" High Speed Motor Setting "));
         }},
        {"item outside its list selects nothing", 64, "999", "\n",
         [](const ctl::Controls& c) { EXPECT_EQ(c.combo(QStringLiteral("cbTmrA_Start"))->itemIndex(), -1); }},
        {"spin beyond its range is limited", 0, "250", "\r",
         [](const ctl::Controls& c) { EXPECT_EQ(c.spin(QStringLiteral("seMLC"))->value(), 100); }},
        {"byte above 255 keeps its low 8 bits", 16, "257", "\r\n",
         [](const ctl::Controls& c) {
             // 257 is 256 + 1, so the low 8 bits are 1: the lowest bit ticks this box, and the
             // next one stays clear.
             EXPECT_TRUE(c.check(QStringLiteral("cbMinLoad_Sel"))->isTicked());
             EXPECT_FALSE(c.check(QStringLiteral("cbUV_Sel"))->isTicked());
         }},
        {"blanks around a number", 9, "  25 ", "\r\n",
         [](const ctl::Controls& c) { EXPECT_EQ(c.spin(QStringLiteral("seUnbalTripLev"))->value(), 25); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form per case, so a value left by the case before cannot pass for an imported one.
        makeForm(true);
        QList<QByteArray> lines = fixtureLines();
        ASSERT_EQ(lines.size(), 177);
        lines[c.line] = c.value;
        runImport(write(lines, c.eol));
        EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.lastText().toStdString();
        c.check(controls());
    }
}

TEST_F(OlderImportTest, DamagedFileChangesNothing) {
    struct Case {
        const char* what;
        // A function and not a path, because the cases share the one file name: built up front,
        // each file would overwrite the last. It runs just before its import.
        std::function<QString(OlderImportTest&)> file;
        QString message;
    };
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("older.set")));
    const Case cases[] = {
        {"176 lines", [](OlderImportTest& t) { auto l = fixtureLines(); l.removeLast(); return t.write(l); },
         QStringLiteral("Cannot import \"%1\".\rThe file holds 176 lines; an older settings file has 177.\rNothing was changed.").arg(path)},
        {"letters on an item line", [](OlderImportTest& t) { auto l = fixtureLines(); l[50] = "abc"; return t.write(l); },
         QStringLiteral("Cannot import \"%1\".\rLine 51 holds no whole number: \"abc\".\rNothing was changed.").arg(path)},
        {"empty spin line", [](OlderImportTest& t) { auto l = fixtureLines(); l[176] = ""; return t.write(l); },
         QStringLiteral("Cannot import \"%1\".\rLine 177 holds no whole number: \"\".\rNothing was changed.").arg(path)},
        {"a fraction", [](OlderImportTest& t) { auto l = fixtureLines(); l[0] = "12.5"; return t.write(l); },
         QStringLiteral("Cannot import \"%1\".\rLine 1 holds no whole number: \"12.5\".\rNothing was changed.").arg(path)},
        {"missing file", [](OlderImportTest& t) { return t.dir.filePath(QStringLiteral("none.set")); },
         QStringLiteral("I/O error or File does not exist !")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeForm(true);
        // Keeps the save question away, so the refusal is the one text expected.
        st().SettingsSaved = true;
        // Taken from the new form before the import. Damage on the last line must leave it equal
        // too, so the whole file has to be checked before the first editor is set.
        const QStringList before = screen();
        runImport(c.file(*this));
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(screen(), before);
        EXPECT_FALSE(st().LoadingSettingsFile);
    }
}

TEST_F(OlderImportTest, QuestionsBeforeTheImport) {
    struct Case {
        const char* what;
        bool saved;
        bool connected;
        // Used up in the order the questions come: saving first, then the download.
        QList<int> answers;
        bool saveWrites; // the save command writes a file
        QStringList questions;
        // What must have happened: the save command ran, the file dialog was asked, the upload
        // ran, the values arrived, and what SettingsSaved holds at the end.
        bool saveRun, fileDialog, uploadRun, imported, savedAfter;
    };
    const QString notSaved = QStringLiteral("Settings not saved\rSave settings ?");
    const QString notDownloaded = QStringLiteral("Settings not downloaded to relay\rDownload settings ?");
    // The second question comes up when a relay is connected. Yes to it runs the upload and ends
    // there, without a file dialog; No goes on to the import. A save that writes no file also ends
    // the command.
    const Case cases[] = {
        {"saved: no question", true, true, {}, true, {}, false, true, false, true, true},
        {"unsaved, offline, No", false, false, {ctl::No}, true, {notSaved}, false, true, false, true, true},
        {"unsaved, Yes saves then imports", false, false, {ctl::Yes}, true, {notSaved}, true, true, false, true, true},
        {"unsaved, Yes but no file written", false, false, {ctl::Yes}, false, {notSaved}, true, false, false, false, false},
        {"unsaved, online, download Yes", false, true, {ctl::No, ctl::Yes}, true, {notSaved, notDownloaded}, false,
         false, true, false, false},
        {"unsaved, online, download No", false, true, {ctl::No, ctl::No}, true, {notSaved, notDownloaded}, false, true,
         false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeForm(true);
        if (c.connected)
            connectIdle();
        controls().group(QStringLiteral("GroupBox43"))->setEnding(ctl::CaptionGroup::UserSettings);
        st().SettingsSaved = c.saved;
        bool saveRun = false, uploadRun = false;
        // The hooks belong to this form's importer, so they are set after makeForm(). They hold
        // references to locals of this round and must not be called once it ends.
        importer().saveSettings = [&] {
            saveRun = true;
            return c.saveWrites;
        };
        importer().uploadSettings = [&] { uploadRun = true; };
        for (int a : c.answers)
            dialogs.answers.enqueue(a);
        const QString path = fixturePath();
        // Queued in every case, also where the dialog must not come up; a path still in the queue
        // then shows it was never asked for.
        dialogs.fileAnswers.enqueue(path);
        importer().Opendiscfileanddownloadtorelay1Click();
        EXPECT_EQ(dialogs.texts(), c.questions);
        EXPECT_EQ(saveRun, c.saveRun);
        EXPECT_EQ(uploadRun, c.uploadRun);
        EXPECT_EQ(dialogs.fileAnswers.isEmpty(), c.fileDialog);
        // The fixture sets seMLC to 85. This tells an import from none as long as a new form
        // starts with another value.
        EXPECT_EQ(controls().spin(QStringLiteral("seMLC"))->value() == 85, c.imported);
        EXPECT_EQ(st().SettingsSaved, c.savedAfter);
        EXPECT_FALSE(st().LoadingSettingsFile);
    }
}

TEST_F(OlderImportTest, CancelInTheFileDialogChangesNothing) {
    st().SettingsSaved = false;
    // Answers the save question, so the command gets as far as the file dialog.
    dialogs.answers.enqueue(ctl::No);
    const QStringList before = screen();
    importer().Opendiscfileanddownloadtorelay1Click(); // no file answer: Cancel
    EXPECT_EQ(screen(), before);
    EXPECT_FALSE(st().SettingsSaved); // nothing was loaded, so nothing counts as saved
    EXPECT_FALSE(st().LoadingSettingsFile);
}

// Imported while the connect upload still reads: the upload stops where it
// is, and a block the relay sends late does not go over the imported values.
TEST_F(OlderImportTest, ImportDuringTheConnectUploadKeepsTheImportedValues) {
    form->Connect1Click();
    // Without a running upload the checks below would pass for nothing, so this one is fatal.
    ASSERT_TRUE(st().connectUploadActive);
    runImport(fixturePath());
    EXPECT_FALSE(st().connectUploadActive);
    EXPECT_FALSE(st().anyReadJob());
    // The timer must stop along with the flags, or a later tick could go on with the upload.
    EXPECT_FALSE(form->Timer5.isActive());
    ASSERT_EQ(controls().spin(QStringLiteral("seMLC"))->value(), 85);
    const QByteArray settings = sim::SimRelay().record("S");
    // Delivered as a whole frame between "*" and "#", the way a late answer to the stopped upload
    // would arrive.
    capture->receive("*" + settings + "#");
    EXPECT_EQ(controls().spin(QStringLiteral("seMLC"))->value(), 85);
    EXPECT_EQ(st().lastBlockPayload.value("S"), settings); // what the relay holds is still known
    form->Connect1Click(); // closed: the next connection's upload fills the editors again
    EXPECT_FALSE(st().editorsHoldFile);
}

} // namespace
