// User and factory passwords, the password file, the front-end lock, site
// mode and the calibration lock, driven through the scripted dialogs.
#include "access/AccessControl.h"
#include "access/PasswordDialogs.h"
#include "access/PasswordStore.h"
#include "support/Fixture.h"
#include "support/Permissions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>

#include <functional>
#include <sodium.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using passwords::AccessControl;
using passwords::PasswordFile;

namespace {

// Each test queues scripted dialog answers, lets a form action or shell call open the dialogs,
// then checks results, messages and file contents. These three values are typed in plain text but
// reach access.conf as hashes through provision(), while the user password lives in VQ.dat. A
// queued answer is used up by one dialog, so answers must be queued before the call that opens it,
// in the order the dialogs will appear.
const QString kFactory = QStringLiteral("factorypw");
const QString kService = QStringLiteral("servicepw");
const QString kCode = QStringLiteral("calibrationcode");

// What it says: the prompt and the outcome go to `output`, why nothing was
// stored to `errors`.
int setAccess(const QString& dir, const QString& which, const QString& typed, QString* output = nullptr,
              QString* errors = nullptr) {
    // The stream needs a writable string to read from, so the const argument is copied first. An
    // empty `typed` stands for input that ends before a line was entered.
    QString input = typed;
    QTextStream in(&input);
    QString text, errorText;
    QTextStream out(&text), err(&errorText);
    const int rc = passwords::runSetAccess(dir, which, in, out, err);
    if (output) *output = text;
    if (errors) *errors = errorText;
    return rc;
}

// A file that cannot be opened and an empty file both give an empty array. Tests for which the
// difference matters also ask QFile::exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The same hash form as the front end writes, with the smallest limits so the
// checks in these tests stay quick; verification reads the limits from the hash.
QByteArray quickHash(const QString& text) {
    // The hash is made over UTF-8 bytes, so the length passed below is the byte count, not the
    // number of characters.
    const QByteArray pw = text.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // cryptoReady() comes first in the condition, so no hash is tried when the library is not
    // ready. Either failure returns an empty array, which the callers would write as an empty
    // value.
    if (!passwords::cryptoReady() ||
        crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
        return {};
    // Copies up to the terminating zero only. The buffer has a fixed size and is padded with zeros
    // behind the hash text, which must not get into the file.
    return QByteArray(out);
}

// Splitting an empty array still gives one empty part, so an absent file yields an empty string
// here. A carriage return before the line break would be kept.
QString firstLine(const QString& path) {
    return QString::fromUtf8(readAll(path).split('\n').value(0));
}

} // namespace

// Fixture that writes the two files and queues dialog answers. The answer helpers only queue work:
// their checks run later, inside the dialog, and leave what they saw in the members at the end of
// the class.
class PasswordsTest : public FormFixture {
  protected:
    // Replaces the whole of access.conf with three hashed values. VQ.dat is not touched, so a test
    // that also needs a user password calls storeUser() as well.
    void provision() {
        writeFile("access.conf", "factory=" + quickHash(kFactory) + "\nservice=" + quickHash(kService) +
                                     "\ncalibration=" + quickHash(kCode) + "\n");
    }
    // Each call draws a new random salt, so storing the same password twice gives different bytes.
    // Tests that expect an unchanged file therefore compare with a copy read beforehand.
    void storeUser(const QString& password) { writeFile("VQ.dat", quickHash(password) + "\n"); }
    // Looked up from the current form at each call, because a test may call makeForm() again; a
    // reference kept from before that should not be used afterwards.
    AccessControl& access() { return *form->findChild<AccessControl*>(); }
    QString vqPath() { return dir.filePath(QStringLiteral("VQ.dat")); }

    // One use of the user password dialog: types entry, then OK or Enter.
    void answerUser(const QString& entry, bool enter = false) {
        // The entry and flag are captured by value because the lambda runs only when the dialog
        // opens, after this helper has returned.
        dialogs.dialogAnswers.enqueue([entry, enter](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("fUserPassword"));
            auto* e = d->findChild<QLineEdit*>(QStringLiteral("meUserPassword"));
            QTest::keyClicks(e, entry);
            // The two ways of confirming are not equal. With the access code, Enter shows only the
            // calibration page while OK also reveals the compare button, so both must stay
            // available to the tests.
            if (enter)
                QTest::keyClick(e, Qt::Key_Return);
            else
                d->findChild<QPushButton*>(QStringLiteral("bOK"))->click();
            EXPECT_EQ(e->text(), QString()); // every way out clears the entry
            return d->result();
        });
    }
    // One use of the factory password dialog; button "bOk" or "bCancel".
    void answerFactory(const QString& entry, const char* button = "bOk") {
        dialogs.dialogAnswers.enqueue([this, entry, button](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("fPassword"));
            // Noted while the dialog is open, so that the calibration test can compare the place
            // with the main window's corner after the dialog has closed.
            factoryPos = d->pos();
            auto* e = d->findChild<QLineEdit*>(QStringLiteral("ePSW"));
            QTest::keyClicks(e, entry);
            d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            EXPECT_EQ(e->text(), QString());
            return d->result();
        });
    }
    // One use of the editor: each step fills the three edits and saves; the
    // status label's text (empty when hidden) is collected per step.
    struct EditStep {
        // For a first password only `password` is filled and the other two stay empty. A change
        // needs the current password in `password` and the new one twice.
        QString password, newPassword, confirm;
    };
    // An empty list of steps opens and closes the editor without saving, which is enough to record
    // the fields it offers.
    void answerEditor(QList<EditStep> steps) {
        dialogs.dialogAnswers.enqueue([this, steps](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("fPasswordEdit"));
            auto* ed = static_cast<passwords::TfPasswordEdit*>(d);
            // Taken before the first save, in the order password, new password, confirmation, then
            // the labels of the last two. isHidden() asks about the widget's own hidden state, so
            // the answer does not depend on whether the dialog itself is on screen.
            editorOffered = {!ed->ebClientPassword_1->isHidden(), !ed->ebClientPassword_2->isHidden(),
                             !ed->ebClientPassword_3->isHidden(), !ed->Label2->isHidden(),
                             !ed->Label4->isHidden()};
            for (const EditStep& s : steps) {
                ed->ebClientPassword_1->setText(s.password);
                ed->ebClientPassword_2->setText(s.newPassword);
                ed->ebClientPassword_3->setText(s.confirm);
                ed->bSavePassword->click();
                // Adds one entry for each step even when nothing is said, so a silent save gives a
                // list with one empty string rather than an empty list. Entries add up over
                // several editor uses until the test clears them.
                statuses.append(ed->Label3->isHidden() ? QString() : ed->Label3->text());
            }
            ed->btClose->click();
            return d->result();
        });
    }

    // Holds the place of the last factory dialog only; each new one overwrites it.
    QPoint factoryPos;
    QList<bool> editorOffered;
    QStringList statuses;
};

// Works on the dialogs' edits directly without running the dialogs, so no answers are queued. Each
// edit is cleared after use because the length check below needs to start from an empty one.
TEST_F(PasswordsTest, DialogsShowTheirCaptionsAndMaskEveryCharacter) {
    AccessControl& a = access();
    EXPECT_EQ(a.fUserPassword->windowTitle(), QStringLiteral("User Password"));
    EXPECT_EQ(a.fPassword->windowTitle(), QStringLiteral("Factory Password"));
    EXPECT_EQ(a.fPasswordEdit->windowTitle(), QStringLiteral("User password editor"));
    EXPECT_EQ(a.fPasswordEdit->bSavePassword->text(), QStringLiteral("Save / change password"));
    EXPECT_EQ(a.fPasswordEdit->btClose->text(), QStringLiteral("Close"));
    EXPECT_EQ(a.fPasswordEdit->Label1->text(), QStringLiteral("Password :"));
    EXPECT_EQ(a.fPasswordEdit->Label2->text(), QStringLiteral("New password :"));
    EXPECT_EQ(a.fPasswordEdit->Label4->text(), QStringLiteral("Confirm password :"));
    QLineEdit* edits[] = {a.fUserPassword->meUserPassword, a.fPassword->ePSW,
                          a.fPasswordEdit->ebClientPassword_1, a.fPasswordEdit->ebClientPassword_2,
                          a.fPasswordEdit->ebClientPassword_3};
    for (QLineEdit* e : edits) {
        SCOPED_TRACE(e->objectName().toStdString());
        QTest::keyClicks(e, QStringLiteral("abc"));
        // displayText() gives what is drawn, text() what was typed: three letters must appear as
        // three # characters.
        EXPECT_EQ(e->displayText(), QStringLiteral("###"));
        e->clear();
    }
    // The user password takes 20 characters at most, and so does a new one.
    for (QLineEdit* e : {a.fUserPassword->meUserPassword, a.fPasswordEdit->ebClientPassword_2}) {
        // Of 25 typed characters the first 20 remain and the other five are dropped. The factory
        // entry is left out of this loop; a 25-character factory value is accepted by setAccess()
        // in a later test.
        QTest::keyClicks(e, QString(25, QLatin1Char('x')));
        EXPECT_EQ(e->text(), QString(20, QLatin1Char('x')));
        e->clear();
    }
}

// Two answers are queued for three questions: the empty entry gives Ok, "x" gives Abort, and the
// third question finds the queue empty. Returned value and stored result must agree each time,
// since menu actions can be checked only through the stored one.
TEST_F(PasswordsTest, NoPasswordFileAcceptsAnEmptyEntryOnly) {
    answerUser(QString());
    answerUser(QStringLiteral("x"));
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Ok);
    EXPECT_EQ(form->shell().lastUserPasswordResult, ctl::Ok);
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Abort);
    EXPECT_EQ(form->shell().lastUserPasswordResult, ctl::Abort);
    // Nothing answered: the dialog was closed, which cancels.
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Cancel);
    EXPECT_EQ(form->shell().lastUserPasswordResult, ctl::Cancel);
    // Asking must not create the file, not even after an accepted empty entry; otherwise a mere
    // check would change how the next start finds the folder.
    EXPECT_FALSE(QFile::exists(vqPath()));
}

// The stored password and the service password give Ok, in exact case only. The access code gives
// Cancel, so it opens its page without letting the guarded command run, and the factory password
// counts as a wrong entry here.
TEST_F(PasswordsTest, UserDialogAcceptsStoredServiceAndAccessCode) {
    provision();
    storeUser(QStringLiteral("site1234"));
    struct Case {
        QString entry;
        bool enter;
        int result;
    } cases[] = {
        {QStringLiteral("site1234"), false, ctl::Ok},
        {QStringLiteral("site1234"), true, ctl::Ok},
        {kService, false, ctl::Ok},
        {QStringLiteral("SITE1234"), false, ctl::Abort},
        {QString(), false, ctl::Abort},
        {kFactory, false, ctl::Abort},
        {QStringLiteral("site123"), true, ctl::Abort},
        {kCode, true, ctl::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        answerUser(c.entry, c.enter);
        EXPECT_EQ(form->shell().askUserPassword(), c.result);
        EXPECT_EQ(form->shell().lastUserPasswordResult, c.result);
    }
    // Refusals come back as results only; a message box for any of the entries above would show up
    // in this list.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(PasswordsTest, AccessCodeShowsCalibrationPageAndWithOkTheCompareButton) {
    provision();
    QTabWidget* pages = form->shell().PageControl1;
    // Tab visibility is asked by index, so the page's index is found from its widget instead of
    // being written as a number.
    const int calibration = pages->indexOf(controls().widget(QStringLiteral("tsCalibration")));
    QWidget* compare = controls().widget(QStringLiteral("ShowCompareFrm"));
    EXPECT_FALSE(pages->isTabVisible(calibration));
    EXPECT_TRUE(compare->isHidden());

    // With Enter only the page shows; the guarded command gets Cancel.
    answerUser(kCode, true);
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Cancel);
    EXPECT_TRUE(pages->isTabVisible(calibration));
    EXPECT_TRUE(compare->isHidden());

    answerUser(kCode);
    // The action opens the user password dialog itself and returns nothing, so the outcome is read
    // from lastUserPasswordResult. It is Cancel here too; the only difference from the Enter case
    // is the compare button.
    controls().action(QStringLiteral("SiteMode1"))->trigger();
    EXPECT_EQ(form->shell().lastUserPasswordResult, ctl::Cancel);
    EXPECT_FALSE(compare->isHidden());
    // Exactly two dialogs ran, one for the direct question and one for the action, so the access
    // code leads to no further password question.
    EXPECT_EQ(dialogs.dialogsRun, QStringList({"fUserPassword", "fUserPassword"}));
}

// Site mode uses no result, but a wrong entry is said in the status bar
// rather than nothing at all.
TEST_F(PasswordsTest, SiteModeSaysWhenTheEntryIsRefused) {
    // The refused entry gives Abort and a status note, whereas the access code gives Cancel and no
    // note. The note is emptied in between so that the last check would catch a new one.
    provision();
    storeUser(QStringLiteral("site1234"));
    makeForm(true);
    provision();
    answerUser(QStringLiteral("wrong"));
    controls().action(QStringLiteral("SiteMode1"))->trigger();
    EXPECT_EQ(form->shell().lastUserPasswordResult, ctl::Abort);
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("Site Mode: password not accepted"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The access code shows the page and says nothing of a refusal.
    form->StatusBar1().setNote(QString());
    answerUser(kCode);
    controls().action(QStringLiteral("SiteMode1"))->trigger();
    EXPECT_EQ(form->StatusBar1().note(), QString());
}

// With only a user password stored, the service password and access code have nothing to match and
// are refused like any wrong entry. The calibration tab must stay hidden as well, since showing it
// is the access code's effect.
TEST_F(PasswordsTest, UnprovisionedValuesAcceptNothing) {
    storeUser(QStringLiteral("site1234"));
    QTabWidget* pages = form->shell().PageControl1;
    for (const QString& entry : {kService, kCode}) {
        answerUser(entry);
        EXPECT_EQ(form->shell().askUserPassword(), ctl::Abort);
    }
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(controls().widget(QStringLiteral("tsCalibration")))));
    // A plain value written into the file by hand is not a provisioned one.
    writeFile("access.conf", "factory=factorypw\n");
    // The entry equals the text in the file character for character and is still refused: an
    // access value counts only in its hashed form, unlike VQ.dat, where plain text is accepted
    // once and then replaced.
    answerFactory(kFactory);
    EXPECT_EQ(form->shell().askFactoryPassword(), ctl::Abort);
}

// Ok needs both the exact password and the bOk button. The right password with bCancel gives
// Cancel, so the button decides before the entry does.
TEST_F(PasswordsTest, FactoryDialogAcceptsOnlyTheFactoryPassword) {
    provision();
    struct Case {
        QString entry;
        const char* button;
        int result;
    } cases[] = {
        {QString(), "bOk", ctl::Abort},     {kService, "bOk", ctl::Abort},
        {kCode, "bOk", ctl::Abort},         {kFactory, "bOk", ctl::Ok},
        {kFactory, "bCancel", ctl::Cancel}, {QStringLiteral("FACTORYPW"), "bOk", ctl::Abort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString() + " " + c.button);
        answerFactory(c.entry, c.button);
        EXPECT_EQ(form->shell().askFactoryPassword(), c.result);
    }
}

TEST_F(PasswordsTest, EditorWithoutFileOffersOnlyPasswordAndCreatesTheFile) {
    // Without a stored password there is nothing to confirm against, so the first field holds the
    // password to create and the other two stay empty.
    answerEditor({{QStringLiteral("first1"), {}, {}}});
    controls().action(QStringLiteral("UserpasswordSetup"))->trigger();
    EXPECT_EQ(editorOffered, QList<bool>({true, false, false, false, false}));
    EXPECT_EQ(statuses, QStringList({"Password is changed."}));
    const QString line = firstLine(vqPath());
    EXPECT_TRUE(passwords::isHashed(line)) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("first1")));
    // One line break means one line: the file holds the hash and nothing else.
    EXPECT_EQ(readAll(vqPath()).count('\n'), 1);

    // The new password works in the dialog; the file now offers all three.
    answerUser(QStringLiteral("first1"));
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Ok);
    // Opened without steps, so nothing is saved; only the offered fields are recorded, now that a
    // password exists.
    answerEditor({});
    controls().action(QStringLiteral("UserpasswordSetup"))->trigger();
    EXPECT_EQ(editorOffered, QList<bool>({true, true, true, true, true}));
}

// The current password is checked before the new entries are compared. The first two steps have
// matching new entries and are denied for the current one; only the third, with "old" correct,
// gets as far as the mismatch of new1 and new2.
TEST_F(PasswordsTest, EditorChangesOnlyWithTheStoredPasswordAndMatchingEntries) {
    provision();
    storeUser(QStringLiteral("old"));
    const QByteArray before = readAll(vqPath());
    answerEditor({
        {QStringLiteral("wrong"), QStringLiteral("new1"), QStringLiteral("new1")},
        {kService, QStringLiteral("new1"), QStringLiteral("new1")}, // not a way into the editor
        {QStringLiteral("old"), QStringLiteral("new1"), QStringLiteral("new2")},
    });
    controls().action(QStringLiteral("UserpasswordSetup"))->trigger();
    EXPECT_EQ(statuses, QStringList({"Access denied !", "Access denied !", "New password does not match !"}));
    // Compares bytes rather than passwords, so even a rewrite with the same password under a new
    // salt would fail here.
    EXPECT_EQ(readAll(vqPath()), before);

    // The list still holds the three refusals, and the next comparison expects the new status
    // alone.
    statuses.clear();
    answerEditor({{QStringLiteral("old"), QStringLiteral("new1"), QStringLiteral("new1")}});
    controls().action(QStringLiteral("UserpasswordSetup"))->trigger();
    EXPECT_EQ(statuses, QStringList({"Password is changed."}));
    answerUser(QStringLiteral("old"));
    answerUser(QStringLiteral("new1"));
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Abort);
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Ok);
}

// The line ending is not part of the password: "oldpw\r\n" matches the entry "oldpw". A prefix
// such as "oldp" is refused, and a refused entry must leave the plain text as it was, because only
// a successful check replaces it.
TEST_F(PasswordsTest, PlainTextPasswordIsHashedAtTheFirstSuccessfulCheck) {
    writeFile("VQ.dat", "oldpw\r\n");
    answerUser(QStringLiteral("oldp"));
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Abort);
    EXPECT_EQ(readAll(vqPath()), QByteArray("oldpw\r\n"));

    answerUser(QStringLiteral("oldpw"));
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Ok);
    const QString line = firstLine(vqPath());
    EXPECT_TRUE(passwords::isHashed(line)) << line.toStdString();
    EXPECT_TRUE(passwords::matchesStored(line, QStringLiteral("oldpw")));
    // Asked a second time because the first success compared plain text; this one has to succeed
    // from the hash that replaced it.
    answerUser(QStringLiteral("oldpw"));
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Ok);

    // An empty stored password stays empty: the front end keeps starting unlocked.
    writeFile("VQ.dat", "\n");
    answerUser(QString());
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Ok);
    // Hashing the empty password would turn the line into a stored password and make the next
    // start a locked one, so this file must stay byte for byte the same.
    EXPECT_EQ(readAll(vqPath()), QByteArray("\n"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

namespace {

// Makes a folder unwritable even for root (immutable flag) and undoes it.
class ReadOnlyFolder {
  public:
    // Taking the write permission away is enough for an ordinary user. Root ignores permission
    // bits, so the immutable flag is tried only if a file can still be created. If that fails too,
    // writable() stays true and the test skips itself.
    explicit ReadOnlyFolder(const QString& path) : m_path(path) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (writable())
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ReadOnlyFolder() {
        // The flag has to be cleared before the permissions, because an immutable folder refuses
        // the change of mode. It is cleared only if this object set it.
        if (m_immutable) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Creates a file instead of reading the permission bits, since those say nothing about what
    // root may do. The probe is removed again so that the folder's contents stay as they were.
    bool writable() const {
        QFile probe(m_path + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly)) return false;
        probe.remove();
        return true;
    }

  private:
    QString m_path;
    // Set only when chattr reported success, which tells the destructor whether there is a flag to
    // undo.
    bool m_immutable = false;
};

} // namespace

TEST_F(PasswordsTest, FailedWriteIsReportedAndLeavesTheOldFile) {
    // Written before the folder is closed to writing. VQ.dat itself keeps its own write
    // permission, so the failure expected below comes from a save that needs to create a file in
    // the folder.
    writeFile("VQ.dat", "plainpw\n");
    ReadOnlyFolder folder(dir.path());
    if (folder.writable()) GTEST_SKIP() << "cannot make a folder read-only here";

    answerEditor({{QStringLiteral("plainpw"), QStringLiteral("new1"), QStringLiteral("new1")}});
    controls().action(QStringLiteral("UserpasswordSetup"))->trigger();
    // One step was made and its status label stayed hidden, hence one empty string; the failure is
    // told in the message box instead.
    EXPECT_EQ(statuses, QStringList({QString()})); // no "Password is changed."
    // An assertion that stops the test, because the next checks index into the list.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, ctl::MsgKind::Error);
    const QString text = dialogs.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The password file \"%1\" could not be saved: ")
                                    .arg(QDir::toNativeSeparators(vqPath()))))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".\rThe password was not changed."))) << text.toStdString();
    EXPECT_EQ(readAll(vqPath()), QByteArray("plainpw\n"));

    // The check still succeeds; the failed hash upgrade is told once per run.
    answerUser(QStringLiteral("plainpw"));
    answerUser(QStringLiteral("plainpw"));
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Ok);
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Ok);
    // Two messages in total: the editor's from above and one for the first of the two checks. The
    // second check succeeds without repeating it.
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(
        dialogs.shown[1].text.endsWith(QStringLiteral(".\rThe password is still stored in plain text.")));
    EXPECT_EQ(readAll(vqPath()), QByteArray("plainpw\n"));
}

// Covers refused input first, then storing and replacing. Return code 2 means an unknown value
// name, 1 a known name whose value was not stored, and 0 success.
TEST_F(PasswordsTest, SetAccessStoresOnlyHashesAndKeepsTheOtherValues) {
    const QString conf = dir.filePath(QStringLiteral("access.conf"));
    struct Case {
        const char* which;
        QString typed;
        int rc;
    } refused[] = {
        {"admin", QStringLiteral("x\n"), 2},
        {"factory", QStringLiteral("\n"), 1},
        {"service", QString(), 1},
        {"calibration", QString(21, QLatin1Char('c')) + "\n", 1}, // longer than the dialog takes
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.which);
        QString out, errors;
        EXPECT_EQ(setAccess(dir.path(), QString::fromLatin1(c.which), c.typed, &out, &errors), c.rc);
        // Every refusal must come before the file is created, so access.conf is still absent after
        // each case.
        EXPECT_FALSE(QFile::exists(conf));
        EXPECT_TRUE(errors.startsWith(c.rc == 2 ? QStringLiteral("Unknown access value") : QStringLiteral("Nothing stored")))
            << errors.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("Nothing stored"))) << out.toStdString();
    }

    QString out;
    // A factory value of 25 characters is stored, while 21 are too many for the calibration code,
    // which is typed into the 20-character user dialog. The \r\n ending is stripped like a plain
    // \n.
    ASSERT_EQ(setAccess(dir.path(), QStringLiteral("factory"), QString(25, QLatin1Char('f')) + "\r\n", &out),
              0);
    ASSERT_EQ(setAccess(dir.path(), QStringLiteral("service"), kService + "\n"), 0);
    // At this point the file holds factory, then service, so index 1 is the service line. Its
    // exact bytes are kept to show that replacing the factory value does not hash it anew.
    const QByteArray serviceLine = readAll(conf).split('\n').value(1);
    ASSERT_EQ(setAccess(dir.path(), QStringLiteral("factory"), kFactory + "\n", &out), 0);
    EXPECT_FALSE(out.contains(kFactory));
    EXPECT_TRUE(out.endsWith(QStringLiteral("The factory value is stored (hashed) in \"%1\".\n")
                                 .arg(QDir::toNativeSeparators(conf))))
        << out.toStdString();

    const QList<QByteArray> lines = readAll(conf).split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the final line break
    // Replacing removes the old factory line and appends the new one, so service moves from index
    // 1 to 0 and factory ends up last.
    EXPECT_EQ(lines[0], serviceLine);
    EXPECT_TRUE(lines[1].startsWith("factory=$argon2id$")) << lines[1].constData();
    EXPECT_FALSE(readAll(conf).contains(kFactory.toUtf8()));
    if (vqtest::posixModes()) {
        EXPECT_EQ(QFile::permissions(conf) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
    }
    EXPECT_TRUE(passwords::accessMatches(dir.path(), passwords::AccessValue::Factory, kFactory));
    // The first factory value has been replaced, so it must no longer match; a line left behind or
    // still consulted would show here.
    EXPECT_FALSE(
        passwords::accessMatches(dir.path(), passwords::AccessValue::Factory, QString(25, QLatin1Char('f'))));
    EXPECT_TRUE(passwords::accessMatches(dir.path(), passwords::AccessValue::Service, kService));
    // No calibration value was stored. The service password must not pass for it, as each value is
    // checked against its own entry.
    EXPECT_FALSE(passwords::accessMatches(dir.path(), passwords::AccessValue::Calibration, kService));
}

TEST_F(PasswordsTest, CalibrationLockNeedsTheFactoryPasswordAndLocksWhenThePageIsLeft) {
    provision();
    AccessControl& a = access();
    QAbstractButton* lock = controls().button(QStringLiteral("bCalbLock"));
    QWidget* panel = controls().widget(QStringLiteral("panelLockCalb"));
    // The colour is taken before the first click, so the later checks compare with the real
    // starting colour whatever style is in use.
    const QColor face = panel->palette().color(QPalette::Window);
    EXPECT_TRUE(a.calibrationLocked());
    EXPECT_EQ(lock->text(), QStringLiteral("Unlock calibration facility"));

    // The connection is checked before the password: with the port closed, a message appears and
    // no dialog is run.
    lock->click(); // port closed
    EXPECT_EQ(dialogs.texts(), QStringList({"Please connect first !"}));
    EXPECT_TRUE(dialogs.dialogsRun.isEmpty());

    connectIdle();
    // Removes the connection message, since the next check compares the whole list of texts.
    dialogs.shown.clear();
    answerFactory(QStringLiteral("guess"));
    lock->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"Access denied !"}));
    EXPECT_EQ(factoryPos, form->frameGeometry().topLeft() + QPoint(180, 280));
    answerFactory(kFactory, "bCancel");
    lock->click();
    // Still the single text from the wrong guess: the list was not cleared, so cancelling added no
    // message of its own.
    EXPECT_EQ(dialogs.texts(), QStringList({"Access denied !"}));
    EXPECT_TRUE(a.calibrationLocked());
    EXPECT_EQ(lock->text(), QStringLiteral("Unlock calibration facility"));

    answerFactory(kFactory);
    lock->click();
    EXPECT_FALSE(a.calibrationLocked());
    EXPECT_EQ(lock->text(), QStringLiteral("Lock calibration facility !"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::yellow));
    lock->click(); // unlocked: locks without asking
    EXPECT_TRUE(a.calibrationLocked());
    EXPECT_EQ(lock->text(), QStringLiteral("Unlock calibration facility"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), face);
    // Wrong guess, cancel and success make three dialogs. The click that locked again and the
    // first one with the port closed asked for nothing.
    EXPECT_EQ(dialogs.dialogsRun.size(), 3);

    // Unlock on the page, leave it and come back: locked again.
    QTabWidget* pages = form->shell().PageControl1;
    QWidget* calibration = controls().widget(QStringLiteral("tsCalibration"));
    // The calibration tab starts hidden, so it is made visible before it becomes the current page.
    pages->setTabVisible(pages->indexOf(calibration), true);
    pages->setCurrentWidget(calibration);
    answerFactory(kFactory);
    lock->click();
    ASSERT_FALSE(a.calibrationLocked());
    // Going to another page is what locks. The state is checked after coming back, to show that
    // returning does not unlock and that caption and colour follow the lock.
    pages->setCurrentWidget(controls().widget(QStringLiteral("tsSettings")));
    pages->setCurrentWidget(calibration);
    EXPECT_TRUE(a.calibrationLocked());
    EXPECT_EQ(lock->text(), QStringLiteral("Unlock calibration facility"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), face);
}

// Write buttons need two things, an unlocked front end and an answering relay, and are brought up
// to date by the system timer's tick. The password is stored before makeForm() so that the new
// form starts locked.
TEST_F(PasswordsTest, LockedStartEnablesWritesOnceUnlockedAndTheRelayAnswers) {
    storeUser(QStringLiteral("site1234"));
    makeForm(true);
    form->FormShow();
    QAction* unlock = controls().action(QStringLiteral("UnlockFrontend1"));
    ASSERT_TRUE(unlock->isEnabled());
    connectIdle();
    feed(digitsRecord("A", 107));
    form->tmrSystemTimer();
    // The relay has answered and the timer has run, so the lock alone keeps the button disabled
    // here.
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("bTxSettings")));

    // The empty entry is tried as well because it is accepted when no password is stored; with one
    // stored it must count as wrong.
    for (const QString& entry : {QStringLiteral("wrong"), QString()}) {
        answerUser(entry);
        unlock->trigger();
        EXPECT_TRUE(unlock->isEnabled());
        form->tmrSystemTimer();
        EXPECT_FALSE(controls().isEnabled(QStringLiteral("bTxSettings")));
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()); // the lock reports nothing

    answerUser(QStringLiteral("site1234"));
    unlock->trigger();
    EXPECT_FALSE(unlock->isEnabled());
    // Unlocking is followed by another tick before the buttons are checked, as the tick is what
    // refreshes their state.
    form->tmrSystemTimer();
    for (const char* name :
         {"bTxSettings", "bTxLogicControl", "bTxStarterConfigToRL", "bFaultHistClr", "sbUploadSettings"})
        EXPECT_TRUE(controls().isEnabled(QString::fromLatin1(name))) << name;
}

// A password file that is there but cannot be used: the front end starts
// locked, says which file and why, and takes no user password (not even an
// empty one) until the file is readable; the service password and the
// factory password are not in that file and still work.
TEST_F(PasswordsTest, UnreadablePasswordFileLocksAndTellsWhy) {
    // Each case puts something unusable in place of VQ.dat and names the reason expected in the
    // message. The reason is the only part that differs; locking and refusing must be the same for
    // all of them.
    struct Case {
        const char* name;
        std::function<bool()> make; // false: cannot be made here
        QString why;
    } cases[] = {
        {"folder", [this] { return QDir(dir.path()).mkdir(QStringLiteral("VQ.dat")); },
         QStringLiteral("It is a folder, not a file")},
        {"no read permission",
         [this] {
             writeFile("VQ.dat", "plainpw\n");
             QFile::setPermissions(vqPath(), QFileDevice::WriteOwner);
             // Tries to open the file after the read permission is gone. If that works, the case
             // cannot be set up for this account and is passed over.
             return !QFile(vqPath()).open(QIODevice::ReadOnly); // root reads it anyway
         },
         QStringLiteral("Permission denied")},
        {"larger than the limit",
         [this] {
             // 64 * 1024 + 1 is 65537 bytes, one more than the limit named in the message.
             writeFile("VQ.dat", QByteArray(64 * 1024 + 1, 'a'));
             return true;
         },
         QStringLiteral("It is larger than 64 KiB")},
#ifdef Q_OS_UNIX
        {"named pipe", [this] { return ::mkfifo(QFile::encodeName(vqPath()).constData(), 0600) == 0; },
         QStringLiteral("It is not a regular file (a pipe, a socket or a device)")},
#endif
        {"binary", [this] { writeFile("VQ.dat", QByteArray("\x00\x01\x9f\xff\n", 5)); return true; },
         QStringLiteral("Its first line is not text")},
        {"damaged hash", [this] { writeFile("VQ.dat", "$argon2id$v=19$m=broken\n"); return true; },
         QStringLiteral("Its first line is a damaged password hash")},
        {"too long for a password",
         [this] {
             // At 21 characters, this is one more than the user dialog can take, so the line could
             // never be matched by an entry.
             writeFile("VQ.dat", QByteArray(21, 'p') + "\n");
             return true;
         },
         QStringLiteral("Its first line is not a stored password")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a file, a pipe or a folder. remove() deals with the
        // first two and rmdir() with the empty folder; whichever does not apply fails without
        // harm.
        QFile::remove(vqPath());
        QDir(dir.path()).rmdir(QStringLiteral("VQ.dat"));
        provision();
        if (!c.make()) continue;
        makeForm(true);
        // Both values go in with one arg() call, so a percent sign followed by a digit in the path
        // is not taken for the second placeholder.
        const QString message = QStringLiteral("The password file \"%1\" cannot be read: %2.\r"
                                               "No user password is accepted until the file can be read.")
                                    .arg(QDir::toNativeSeparators(vqPath()), c.why);
        form->FormShow();
        QAction* unlock = controls().action(QStringLiteral("UnlockFrontend1"));
        EXPECT_TRUE(unlock->isEnabled());
        EXPECT_TRUE(dialogs.shown.isEmpty()); // told once the window is up
        // The message is put off until the event loop runs, so it is absent right after FormShow()
        // and appears once here.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.texts(), QStringList({message}));

        dialogs.shown.clear();
        // Unlike a wrong entry against a readable file, which says nothing, each refused attempt
        // repeats the reason. Two attempts therefore give two messages.
        for (const QString& entry : {QString(), QStringLiteral("plainpw")}) {
            answerUser(entry);
            unlock->trigger();
            EXPECT_TRUE(unlock->isEnabled());
        }
        EXPECT_EQ(dialogs.texts(), QStringList({message, message}));
        // The editor cannot be used to replace the file either.
        dialogs.shown.clear();
        // The empty current password would fit a file without a password. It is denied here, so a
        // file that cannot be read is never treated as an empty one and overwritten.
        answerEditor({{QString(), QStringLiteral("new1"), QStringLiteral("new1")}});
        controls().action(QStringLiteral("UserpasswordSetup"))->trigger();
        EXPECT_EQ(statuses, QStringList({"Access denied !"}));
        EXPECT_EQ(dialogs.texts(), QStringList({message}));
        statuses.clear();

        answerFactory(kFactory);
        EXPECT_EQ(form->shell().askFactoryPassword(), ctl::Ok);
        // The service password comes from access.conf, so it still unlocks the front end while
        // VQ.dat is unusable.
        answerUser(kService);
        unlock->trigger();
        EXPECT_FALSE(unlock->isEnabled());
        QFile::setPermissions(vqPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(PasswordsTest, ReadablePasswordFileStartsLockedOnlyWithAPassword) {
    // An empty file or a bare line ending means no password and an unlocked start. Any text means
    // locked, with or without a line break at the end.
    struct Case {
        QByteArray text;
        bool locked;
    } cases[] = {{"", false}, {"\n", false}, {"\r\n", false}, {"site1234\r\n", true}, {"site1234", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.constData());
        writeFile("VQ.dat", c.text);
        makeForm(true);
        form->FormShow();
        // A read error would be told only from the event loop, so pending events are handled
        // before the message list is checked for being empty.
        QCoreApplication::processEvents();
        EXPECT_EQ(controls().isEnabled(QStringLiteral("UnlockFrontend1")), c.locked);
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
}

// Checks both ways in which the file gets written: a first password from the editor, and the
// replacement of plain text by its hash after a successful entry.
TEST_F(PasswordsTest, PasswordFileIsOwnerOnly) {
    if (!vqtest::posixModes()) GTEST_SKIP() << "no group or other permissions here";
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    answerEditor({{QStringLiteral("first1"), {}, {}}});
    controls().action(QStringLiteral("UserpasswordSetup"))->trigger();
    ASSERT_EQ(statuses, QStringList({"Password is changed."}));
    EXPECT_EQ(QFile::permissions(vqPath()) & kOthers, QFileDevice::Permissions());

    // A world-readable file from an earlier version is owner-only once changed.
    writeFile("VQ.dat", "oldpw\n");
    // The permissions are widened after writing, so the file starts out readable by group and
    // others. The replacement must not take that mode over.
    QFile::setPermissions(vqPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | kOthers);
    answerUser(QStringLiteral("oldpw")); // the check replaces it by its hash
    EXPECT_EQ(form->shell().askUserPassword(), ctl::Ok);
    EXPECT_TRUE(passwords::isHashed(firstLine(vqPath())));
    EXPECT_EQ(QFile::permissions(vqPath()) & kOthers, QFileDevice::Permissions());
}

TEST_F(PasswordsTest, SetAccessKeepsEveryOtherLineExactly) {
    const QString conf = dir.filePath(QStringLiteral("access.conf"));
    // A long comment, an empty line, a line ending in \r\n and a last line without a break each
    // have to survive. The old factory line sits in the middle, so its removal must join its
    // neighbours correctly.
    const QByteArray others = "# site notes " + QByteArray(5000, 'n') + "\n\nservice=kept\r\nfactory=old\n";
    writeFile("access.conf", others + "tail without line break");
    ASSERT_EQ(setAccess(dir.path(), QStringLiteral("factory"), kFactory + "\n"), 0);
    const QByteArray after = readAll(conf);
    // The expected text lacks factory=old, and the tail gains a line break so that the new factory
    // line does not run into it.
    const QByteArray kept = "# site notes " + QByteArray(5000, 'n') + "\n\nservice=kept\r\ntail without line break\n";
    ASSERT_TRUE(after.startsWith(kept)) << after.left(200).constData();
    EXPECT_TRUE(after.mid(kept.size()).startsWith("factory=$argon2id$"));
    EXPECT_TRUE(after.endsWith('\n'));
    // The kept part has four line breaks and the new factory line adds one, giving five. More
    // would mean an extra line, fewer a joined one.
    EXPECT_EQ(after.count('\n'), kept.count('\n') + 1);

    // A file that cannot be read is not replaced by one holding only the new value.
    const QByteArray big = QByteArray(64 * 1024, 'x') + "\nservice=kept\n";
    writeFile("access.conf", big);
    QString out, errors;
    EXPECT_EQ(setAccess(dir.path(), QStringLiteral("factory"), kFactory + "\n", &out, &errors), 1);
    EXPECT_EQ(errors, QStringLiteral("Nothing stored: cannot read \"%1\": It is larger than 64 KiB.\n")
                          .arg(QDir::toNativeSeparators(conf)));
    EXPECT_EQ(readAll(conf), big);
}
