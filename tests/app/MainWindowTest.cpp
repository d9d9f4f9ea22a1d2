/*
 * Checks the main window as a whole, then the choice of its data folder and the command line. The
 * form tests work on a TForm1 whose messages are recorded in dialogs and whose port is a
 * CapturePort, and they call the handlers directly. Connect1Click opens or closes the port, feed()
 * hands in a relay record, and tmrSystemTimer() is the tick on which commands, pages and the end
 * of an upload are brought up to date. A record therefore needs a tick after it before its effect
 * on the window is checked. The StartOptions tests need no window.
 */
#include "controls/SmallFile.h"
#include "app/AppStart.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/CommSetup.h"
#include "support/Fixture.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabWidget>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using MainWindowTest = FormFixture;

// Pins the names, captions, keys and timer intervals that the window is built with. Objects are
// looked up by name, so renaming one breaks the lookup even if the caption stays the same.
TEST_F(MainWindowTest, WindowDesign) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vorquel Relay Frontend  Rev 5D - 02"));
    QTabWidget* pages = form->shell().PageControl1;
    const QStringList captions = {"Actual", "Settings", "Control Logic", "Starter Configuration", "Real Time Clock",
                                  "Calibration", "Fault History", "Event History", "Statistics", "Int. Comms",
                                  "External Modules", "Ext. Comms", "Recorder", "Test", "Calculator",
                                  "Spectrum Analyser", "Audit", "Info"};
    // Stops the test on a different count, because the loop below runs to pages->count() and would
    // index past the end of captions.
    ASSERT_EQ(pages->count(), captions.size());
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_EQ(pages->tabText(i), captions[i]);
    // A hidden tab still counts and keeps its text, which is why "Calibration" stands in the list
    // above although the page is not shown.
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(controls().widget(QStringLiteral("tsCalibration")))));

    struct Item {
        const char* name;
        const char* caption;
        QKeySequence key;
    };
    // Captions include the "&" that marks the mnemonic, and an empty key means that the action
    // must have no shortcut. Mind the last two rows: sbDownloadSettings carries the caption
    // "Upload setting from relay" and sbUploadSettings carries "Download settings to relay", so
    // name and caption use the two words the opposite way round.
    const Item items[] = {{"ImportMMIFile1", "&Open Relay Settings", QKeySequence(Qt::Key_F1)},
                          {"ExportVQSettings1", "&Save Relay Settings", QKeySequence(Qt::Key_F2)},
                          {"miPrintCalSet", "&Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
                          {"Exit1", "E&xit", QKeySequence(Qt::Key_F12)},
                          {"Communication1", "Communica&tion", QKeySequence(Qt::Key_F5)},
                          {"Connect1", "&Connect", QKeySequence(Qt::Key_F6)},
                          // Mnemonics on letters of the captions.
                          {"Opendiscfileanddownloadtorelay1", "&Import Older Settings", {}},
                          {"UserpasswordSetup", "&User password setup", {}},
                          {"UnlockFrontend1", "Un&lock Frontend", {}},
                          {"SiteMode1", "Site &Mode", {}},
                          {"miPrinterSetup", "P&rinter setup", {}},
                          // The tool bar's transfers, also in the Relay menu.
                          {"sbDownloadSettings", "&Upload setting from relay", QKeySequence(Qt::Key_F7)},
                          {"sbUploadSettings", "&Download settings to relay", QKeySequence(Qt::Key_F8)}};
    for (const Item& it : items) {
        QAction* a = controls().action(QString::fromLatin1(it.name));
        EXPECT_EQ(a->text(), QString::fromLatin1(it.caption));
        EXPECT_EQ(a->shortcut(), it.key) << it.name;
    }
    // These are the states before any connection. UnlockFrontend1 becomes enabled in
    // LockedFrontEndEnablesReadsButNotWrites, where VQ.dat exists before the form is made.
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("UnlockFrontend1")));
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("sbDisconnect")));
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("sbDownloadSettings")));
    EXPECT_EQ(controls().action(QStringLiteral("sbUploadSettings"))->toolTip(), QStringLiteral("Download settings to relay"));
    EXPECT_EQ(controls().action(QStringLiteral("sbDownloadSettings"))->toolTip(),
              QStringLiteral("Upload setting from relay"));
    // Menus in order, each with its mnemonic.
    QStringList menus;
    for (QAction* a : form->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Options", "&Relay", "&Connect"}));
    auto* relay = form->findChild<QMenu*>(QStringLiteral("RelayMenu"));
    ASSERT_NE(relay, nullptr);
    // Compares pointers, not captions: the menu must hold the very same QAction objects in this
    // order, so that enabling or disabling one shows in each place that uses it.
    EXPECT_EQ(relay->actions(), (QList<QAction*>{controls().action(QStringLiteral("sbDownloadSettings")),
                                                 controls().action(QStringLiteral("sbUploadSettings"))}));
    // The close prompt and the audit compare the start caption, trailing blank included.
    EXPECT_EQ(controls().group(QStringLiteral("GroupBox16"))->caption(), QStringLiteral(" User Defined Data "));

    struct TimerCase {
        const char* name;
        int ms;
    };
    // Reads the set interval, which a QTimer reports whether it is running or not. At 100 ms a
    // tick, the sixty ticks of the next test stand for 6 seconds.
    for (const TimerCase& t : {TimerCase{"tmrSystem", 100}, TimerCase{"tmrComms", 350}, TimerCase{"Timer5", 500},
                               TimerCase{"UpdateFailTmr", 5000}, TimerCase{"TmrAuditEvents", 10000}})
        EXPECT_EQ(controls().get<QTimer>(QString::fromLatin1(t.name))->interval(), t.ms) << t.name;
}

// The ticks are called by hand, so the test counts calls and does not wait for real time. After
// one record the commands stay enabled on ticks 1 to 60.
TEST_F(MainWindowTest, OneRecordKeepsTheCommandsForSixtyTicks) {
    connectIdle();
    feed(digitsRecord("A", 107));
    for (int i = 0; i < 60; ++i) {
        form->tmrSystemTimer();
        EXPECT_TRUE(controls().isEnabled(QStringLiteral("bReadSetFromRelay"))) << i;
        EXPECT_TRUE(controls().isEnabled(QStringLiteral("bTxSettings")));
    }
    // Tick 61 is the first without the commands, as no further record has come in.
    form->tmrSystemTimer();
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("bReadSetFromRelay")));
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("sbDownloadSettings")));
    // The external-communication commands check the port themselves.
    EXPECT_TRUE(controls().isEnabled(QStringLiteral("btExtCommsTransmit")));
    // The activity marks run from none to ten and start again.
    EXPECT_EQ(ctl::LinkStatusBar::marksFor(0), 0);
    EXPECT_EQ(ctl::LinkStatusBar::marksFor(100), 10);
}

TEST_F(MainWindowTest, LockedFrontEndEnablesReadsButNotWrites) {
    // The file has to be in the folder before the form is built again, since the fixture's first
    // form was made without this content.
    writeFile("VQ.dat", "secret-hash\n");
    makeForm(true);
    form->FormShow();
    ASSERT_TRUE(controls().isEnabled(QStringLiteral("UnlockFrontend1")));
    connectIdle();
    feed(digitsRecord("A", 107));
    form->tmrSystemTimer();
    // The record and the tick would enable both kinds of command on an unlocked front end. Here
    // the lock holds back the ones that write to the relay, while reading stays possible.
    EXPECT_TRUE(controls().isEnabled(QStringLiteral("bReadSetFromRelay")));
    EXPECT_TRUE(controls().isEnabled(QStringLiteral("bRxControlLogic")));
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("bTxSettings")));
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("sbUploadSettings")));
}

// Connect1Click is a toggle: the first call opens the selected port and starts the upload of the
// settings, the second closes the port and puts the window back to its unconnected state.
TEST_F(MainWindowTest, ConnectAndDisconnect) {
    form->Form2().selectPort(QStringLiteral("/dev/ttyUSB7"));
    form->Connect1Click();
    ASSERT_TRUE(form->ComPort1().connected());
    EXPECT_EQ(form->StatusBar1().panelText(0), QStringLiteral("/dev/ttyUSB7 Connected."));
    EXPECT_EQ(controls().action(QStringLiteral("Connect1"))->text(), QStringLiteral("&Disconnect"));
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("Communication1")));
    EXPECT_FALSE(controls().isEnabled(QStringLiteral("sbConnect")));
    EXPECT_TRUE(form->Timer5.isActive());
    EXPECT_TRUE(st().connectUploadActive);
    // Goes through the job flags by pointer to member. Connecting must set these seven; a new read
    // job that belongs to the connect upload has to be added here as well.
    for (bool rlink::LinkState::*job :
         {&rlink::LinkState::readSettingsJob, &rlink::LinkState::readLogicJob, &rlink::LinkState::readStarterJob,
          &rlink::LinkState::readCommsJob, &rlink::LinkState::readUserJob, &rlink::LinkState::readExtMod1Job,
          &rlink::LinkState::readRelaysJob})
        EXPECT_TRUE(st().*job);
    // The second external module is not among the jobs set on connecting, so its flag stays false.
    EXPECT_FALSE(st().readExtMod2Job);

    // Moves the revision and the check box text away from their unconnected values. Without this,
    // finding "Rev 5c" and "Vacuum fail" after the disconnect would not show that they had been
    // restored.
    form->shell().setRevision(QStringLiteral("Rev 3e"));
    controls().check(QStringLiteral("cbLowPassFilter_Sel"))->setText(QStringLiteral("Other"));
    feed(digitsRecord("A", 107));
    form->Connect1Click();
    EXPECT_FALSE(form->ComPort1().connected());
    EXPECT_EQ(form->StatusBar1().panelText(0), QStringLiteral("/dev/ttyUSB7 Disconnected."));
    EXPECT_EQ(st().linkAliveTicks, 0);
    // Closing in the middle of the upload must drop the jobs still pending, or they would be left
    // over for the next connection.
    EXPECT_FALSE(st().anyReadJob());
    EXPECT_FALSE(st().connectUploadActive);
    EXPECT_EQ(form->shell().revision(), QStringLiteral("Rev 5c"));
    EXPECT_EQ(controls().check(QStringLiteral("cbLowPassFilter_Sel"))->text(), QStringLiteral("Vacuum fail"));
    EXPECT_TRUE(controls().isEnabled(QStringLiteral("sbCommsSetup")));
}

TEST_F(MainWindowTest, PortThatCannotOpenKeepsTheClosedState) {
    // Set before the form is made again, so that the new form's port refuses to open.
    failOpen = true;
    makeForm(true);
    form->Connect1Click();
    EXPECT_FALSE(form->ComPort1().connected());
    // Stops here unless there is exactly one message, because the next lines read shown[0].
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, ctl::MsgKind::Error);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Cannot open capture: device busy"));
    EXPECT_EQ(controls().action(QStringLiteral("Connect1"))->text(), QStringLiteral("&Connect"));
    // A failed open must not leave the upload marked as running, since no port is there to answer
    // it.
    EXPECT_FALSE(st().connectUploadActive);
}

TEST_F(MainWindowTest, PulledAdapterGivesOneMessageAndTheClosedState) {
    connectIdle();
    // The running job and the progress display are set up by hand, so that the loss of the port
    // has something to end.
    st().readSettingsJob = true;
    progress().begin(QStringLiteral("Reading settings"), 30, 100);
    // The pointer is copied first so that both pulls reach the same port object, whatever happens
    // to the fixture's member meanwhile. The object must still exist after the first pull, so the
    // handling of the loss may not destroy it on the spot.
    CapturePort* port = capture;
    port->pull(QStringLiteral("No such device"));
    port->pull(QStringLiteral("No such device"));
    EXPECT_FALSE(form->ComPort1().connected());
    // Two pulls, one message: the second report of the same loss finds the port closed already and
    // stays silent.
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("Communication port ")));
    EXPECT_FALSE(st().anyReadJob());
    // With the job gone no record will complete the progress display, so its OK has to be enabled
    // for the user to leave it.
    EXPECT_TRUE(progress().okEnabled());
    form->scheduler().tmrCommsTimer(); // harmless on a closed port
}

// Follows the connect upload from the first burst to its closing message. Timer5Timer sends the
// burst and stops its own timer; the system tick starts it again while jobs are pending, and ends
// the upload once none are left.
TEST_F(MainWindowTest, ConnectUploadEndsWithOneMessage) {
    form->Connect1Click();
    form->scheduler().Timer5Timer();
    EXPECT_FALSE(form->Timer5.isActive());
    form->tmrSystemTimer();
    EXPECT_TRUE(form->Timer5.isActive()); // jobs pending: the burst goes again
    // These six records answer part of the upload. It is still active afterwards because the chain
    // that begins with D has not come in yet.
    for (const QByteArray& r : {digitsRecord("S", 129), digitsRecord("W", 161), digitsRecord("Q", 97),
                                digitsRecord("M", 31), QByteArray("Uxyz"), digitsRecord("O", 25)})
        feed(r);
    form->tmrSystemTimer();
    EXPECT_TRUE(st().connectUploadActive);
    // At "Rev 5c" D brings G, G brings j, j brings k, k brings ba, ba brings bb.
    for (const QByteArray& r : {digitsRecord("D", 124), digitsRecord("G", 49), digitsRecord("j", 151),
                                digitsRecord("k", 73), digitsRecord("ba", 152), digitsRecord("bb", 74)}) {
        // The tick comes before each record is fed, so the upload is seen to be active while that
        // record is still missing. A tick that ended it one record too early would fail here.
        form->tmrSystemTimer();
        EXPECT_TRUE(st().connectUploadActive);
        feed(r);
    }
    // Even the last record, bb, shows nothing by itself; the message belongs to the system tick
    // that finds the jobs finished.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    form->tmrSystemTimer();
    EXPECT_FALSE(st().connectUploadActive);
    EXPECT_FALSE(form->Timer5.isActive());
    // One tick more, to show that the message is not repeated.
    form->tmrSystemTimer();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("All settings uploaded")});
}

TEST_F(MainWindowTest, ExtCommsPageFollowsTheRevision) {
    QTabWidget* pages = form->shell().PageControl1;
    // The index is taken once, before the loop. It stays valid because hiding a tab does not
    // remove it from the QTabWidget.
    const int tab = pages->indexOf(controls().widget(QStringLiteral("tsExtCommsTab")));
    struct Case {
        const char* rev;
        bool visible;
    };
    // The order of the cases matters, as "Rev 00" leaves the page as it was: visible after "Rev
    // 5c", hidden after "Rev 3e". The other revisions decide for themselves.
    for (const Case& c : {Case{"Rev 5c", true}, Case{"Rev 00", true}, Case{"Rev 3e", false}, Case{"Rev 00", false},
                          Case{"Rev 5a", true}}) {
        form->shell().setRevision(QString::fromLatin1(c.rev));
        form->tmrSystemTimer();
        EXPECT_EQ(pages->isTabVisible(tab), c.visible) << c.rev;
    }
}

TEST_F(MainWindowTest, VoltageSelectorFollowsTheRevisionTwoWay) {
    struct Case {
        const char* rev;
        bool longList;
    };
    // Unlike the page above, the selector has no state that it keeps: "Rev 00" gives the short
    // list even straight after "Rev 5c".
    for (const Case& c : {Case{"Rev 5c", true}, Case{"Rev 00", false}, Case{"Rev 5c", true}, Case{"Rev 3e", false},
                          Case{"Rev 5d", true}}) {
        form->shell().setRevision(QString::fromLatin1(c.rev));
        form->tmrSystemTimer();
        // isHidden() reports only the combo's own hidden state. isVisible() would also be false
        // whenever the page or the window around it is not shown. Exactly one of the two selectors
        // must be hidden.
        EXPECT_EQ(controls().combo(QStringLiteral("cbVSelector01"))->isHidden(), !c.longList) << c.rev;
        EXPECT_EQ(controls().combo(QStringLiteral("cbVSelector"))->isHidden(), c.longList) << c.rev;
    }
}

// Closing asks up to two questions. Saved settings close at once, even when connected; unsaved
// ones ask about saving first, and about the download to the relay only if the port is open.
TEST_F(MainWindowTest, ClosePrompts) {
    struct Case {
        bool saved;
        bool connected;
        QList<int> answers;
        QStringList asked;
        bool closes;
    };
    const QString save = QStringLiteral("Settings not saved\rSave settings ?");
    const QString down = QStringLiteral("Settings not downloaded to relay\rDownload settings ?");
    // The third row is the one that keeps the window: No to saving, then Yes to the download, so
    // the upload handler runs once, the close is refused and the port stays open. In the fourth
    // row both answers are No and the window closes.
    const Case cases[] = {
        {true, true, {}, {}, true},
        {false, false, {ctl::No}, {save}, true},
        {false, true, {ctl::No, ctl::Yes}, {save, down}, false},
        {false, true, {ctl::No, ctl::No}, {save, down}, true},
    };
    for (const Case& c : cases) {
        makeForm(true);
        int uploads = 0;
        // Puts a counter in place of the transfer, so that only the request for it is tested.
        form->uploadSettings = [&] { ++uploads; };
        if (c.connected)
            form->Connect1Click();
        // Set after connecting, so that nothing the connect does can change the value the case
        // needs.
        st().SettingsSaved = c.saved;
        for (int a : c.answers)
            dialogs.answers.enqueue(a);
        QCloseEvent ev;
        // A QCloseEvent starts out accepted, so a refusal shows only if the form calls ignore() on
        // it. Sending the event directly leaves the decision in ev, where it can be read.
        QCoreApplication::sendEvent(form.get(), &ev);
        EXPECT_EQ(dialogs.texts(), c.asked);
        EXPECT_EQ(ev.isAccepted(), c.closes);
        EXPECT_EQ(form->ComPort1().connected(), c.connected && !c.closes);
        EXPECT_EQ(uploads, c.closes ? 0 : 1);
    }
}

TEST_F(MainWindowTest, ApplicationFolderFiles) {
    // The audit folder file is made on first start.
    QFile set(dir.filePath(QStringLiteral("AUDIT_SET.dat")));
    ASSERT_TRUE(set.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(set.readAll()).split(u'\n');
    // value() gives an empty string for a missing line, so two missing lines would also be equal
    // here. The check for the separator at the end rules that out.
    EXPECT_EQ(lines.value(0), lines.value(1));
    EXPECT_TRUE(lines.value(0).endsWith(QDir::separator()));
    EXPECT_EQ(controls().label(QStringLiteral("Label765"))->text(), lines.value(0));
    // Audit details lines 2 to 9.
    EXPECT_EQ(controls().edit(QStringLiteral("EB_Audit_SiteName"))->text(), QStringLiteral("Site B"));
    EXPECT_EQ(controls().edit(QStringLiteral("EB_Audit_CubicalName"))->text(), QStringLiteral("FG E"));
    EXPECT_EQ(controls().spin(QStringLiteral("SE_Audit_Date_Month"))->value(), 7);
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // No date of a last audit (empty lines, or the placeholder of earlier
    // default files): the date is today's.
    for (const QByteArray& date :
         {QByteArray("\n\n\n"), QByteArray("2000\n1\n1\n"), QByteArray("2024\n2\n30\n")}) {
        // The third date, 30 February 2024, does not exist and must be treated like a missing one.
        SCOPED_TRACE(date.toStdString());
        writeFile("AuditDetails.dat", "Site A\nSite B\nReason X\nSub C\nMCC D\nFG E\n" + date);
        // The date is taken before the form is made and again in the comparison, so the test also
        // passes if midnight falls in between.
        const QDate before = QDate::currentDate();
        makeForm(false);
        // Puts the date together from the three spin boxes. A wrong or impossible combination
        // cannot equal either of the two valid dates below.
        const QDate shown(controls().spin(QStringLiteral("SE_Audit_Date_Year"))->value(),
                          controls().spin(QStringLiteral("SE_Audit_Date_Month"))->value(),
                          controls().spin(QStringLiteral("SE_Audit_Date_Day"))->value());
        EXPECT_TRUE(shown == before || shown == QDate::currentDate()) << qPrintable(shown.toString());
        EXPECT_EQ(controls().edit(QStringLiteral("EB_Audit_CubicalName"))->text(), QStringLiteral("FG E"));
    }

    // Without the details file: one file error, design values kept.
    QFile::remove(dir.filePath(QStringLiteral("AuditDetails.dat")));
    // False is passed wherever the test has put its own AuditDetails.dat in place or, as here, has
    // taken it away.
    makeForm(false);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, ctl::MsgKind::Error);
    EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("AuditDetails.dat")));
    EXPECT_EQ(controls().edit(QStringLiteral("EB_Audit_SiteName"))->text(), QStringLiteral("Site A"));
}

// The folder files are small; one that is not (or is a folder) is reported
// like any file that cannot be opened, left as it is, and the start goes on
// with what the window was designed with.
TEST_F(MainWindowTest, OversizedOrFolderApplicationFilesAreReportedAndLeftAlone) {
    const QString designSite = QStringLiteral("Site A"); // as the window was designed
    const QString folder = QDir::toNativeSeparators(dir.path() + QLatin1Char('/'));
    enum Kind { Oversized, Folder, Pipe };
    const QString notRegular = QStringLiteral("It is not a regular file (a pipe, a socket or a device)");
    struct Case {
        const char* file;
        Kind kind;
        QString why;
    } cases[] = {
        {"AuditDetails.dat", Oversized, QStringLiteral("It is larger than 64 KiB")},
        {"AuditDetails.dat", Folder, QStringLiteral("It is a folder, not a file")},
#ifdef Q_OS_UNIX
        {"AuditDetails.dat", Pipe, notRegular},
#endif
        {"AUDIT_SET.dat", Oversized, QStringLiteral("It is larger than 64 KiB")},
        {"AUDIT_SET.dat", Folder, QStringLiteral("It is a folder, not a file")},
#ifdef Q_OS_UNIX
        {"AUDIT_SET.dat", Pipe, notRegular}, // opening it would wait for a writer
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(int(c.kind)));
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        // Just over the limit: 7 + 65536 + 1 = 65544 bytes, 8 more than 64 KiB.
        const QByteArray big = "Line 1\n" + QByteArray(64 * 1024, 'x') + "\n";
        if (c.kind == Folder) {
            // mkdir fails if the name is taken, so the file left from the form before is removed
            // first. The pipe below needs the same.
            QFile::remove(path);
            ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(c.file)));
        } else if (c.kind == Pipe) {
#ifdef Q_OS_UNIX
            QFile::remove(path);
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        } else {
            writeFile(QString::fromLatin1(c.file), big);
        }
        const bool details = QLatin1String(c.file) == QLatin1String("AuditDetails.dat");
        // For the AUDIT_SET.dat cases the details file must be present and readable, as "Site B"
        // is expected from it below. For the others the prepared object has to stay in place.
        makeForm(!details);
        // Comparing the whole list also proves that there was no second message. The arg() with
        // two strings fills both places in one pass, so a "%2" within the path would not be
        // replaced.
        EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Cannot open file \"%1\". %2.")
                                                    .arg(QDir::toNativeSeparators(path), c.why)}));
        // Holds for both files: when AUDIT_SET.dat cannot be read, the label still shows the data
        // folder, with its separator at the end.
        EXPECT_EQ(controls().label(QStringLiteral("Label765"))->text(), folder);
        EXPECT_EQ(controls().edit(QStringLiteral("EB_Audit_SiteName"))->text(),
                  details ? designSite : QStringLiteral("Site B"));
        // Checks that the object is still what it was, then removes it so that the next case
        // starts without it.
        if (c.kind == Folder) {
            EXPECT_TRUE(QFileInfo(path).isDir());
            ASSERT_TRUE(QDir(path).removeRecursively());
        } else if (c.kind == Pipe) {
            EXPECT_FALSE(QFileInfo(path).isFile()); // left as it was
            QFile::remove(path);
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The content must be the same byte for byte; a default written over the user's
            // oversized file would fail here.
            EXPECT_EQ(f.readAll(), big);
            f.close();
            f.remove();
        }
    }
}

// A folder that cannot be written: the folder file that could not be made
// is named with the system's reason (here the "folder" is a file, which
// stops even root).
TEST_F(MainWindowTest, FolderFileThatCannotBeCreatedIsReported) {
    writeFile("plain", "x");
    const QString folder = dir.filePath(QStringLiteral("plain"));
    // The options are filled in by hand because the data folder is not the fixture's own. With
    // runTimers false, no tick comes in between.
    TForm1::Options o;
    o.dataDir = folder;
    o.dialogs = &dialogs;
    o.runTimers = false;
    form = std::make_unique<TForm1>(o);
    // The platform's own reason ("Not a directory", "Path not found."), one full stop at the end.
    QFile probe(folder + QStringLiteral("/AUDIT_SET.dat"));
    // The open has to fail, as reasonOf() takes the expected text from the probe's error. Both
    // messages end with this reason, although one file is to be created and the other only read.
    EXPECT_FALSE(probe.open(QIODevice::WriteOnly));
    const QString why = ctl::reasonOf(probe);
    EXPECT_EQ(dialogs.texts(),
              QStringList({QStringLiteral("Cannot create file \"%1\". %2.")
                               .arg(QDir::toNativeSeparators(folder + QStringLiteral("/AUDIT_SET.dat")), why),
                           QStringLiteral("Cannot open file \"%1\". %2.")
                               .arg(QDir::toNativeSeparators(folder + QStringLiteral("/AuditDetails.dat")), why)}));
}

// An installed executable (a "bin" folder beside share/vorquel-frontend)
// keeps its files in the per-user folder even where it could write beside
// itself, as it can when run as root; a portable one uses its own folder.
TEST(StartOptions, InstalledLayoutAlwaysUsesThePerUserFolder) {
    // Test mode points QStandardPaths at separate test locations, so the real per-user folder is
    // not involved. The setting holds for the whole process and is switched off again at the end.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    const QString portable = root.filePath(QStringLiteral("portable"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("usr/share/vorquel-frontend"))));
    ASSERT_TRUE(QDir().mkpath(portable));
    // Only the folder share/vorquel-frontend beside bin makes the difference; portable has no such
    // neighbour.
    EXPECT_TRUE(app::installedLayout(bin));
    EXPECT_FALSE(app::installedLayout(portable));
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The empty first argument means that no folder was asked for, so the layout alone decides.
    EXPECT_EQ(app::chooseDataDir(QString(), bin), user);
    EXPECT_EQ(app::chooseDataDir(QString(), portable), portable);
    EXPECT_EQ(QDir(bin).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList()); // nothing written there
    QStandardPaths::setTestModeEnabled(false);
}

TEST(StartOptions, DataFolderThatCannotBeMadeIsAnError) {
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Two ways to fail for the same reason: the wanted folder is itself a file, or it would lie
    // below one.
    for (const QString& wanted : {dir.filePath(QStringLiteral("plain")), dir.filePath(QStringLiteral("plain/sub"))}) {
        SCOPED_TRACE(wanted.toStdString());
        QString error;
        // An empty result is the sign of failure, and the text for the user comes back through the
        // pointer.
        EXPECT_EQ(app::chooseDataDir(wanted, dir.path(), &error), QString());
        EXPECT_EQ(error, QStringLiteral("Cannot create the data folder \"%1\": Not a directory.")
                             .arg(QDir::toNativeSeparators(wanted)));
    }
    QString error;
    // Neither "new" nor "data" exists yet, so both levels have to be made. On success the error
    // text stays empty.
    const QString made = dir.filePath(QStringLiteral("new/data"));
    EXPECT_EQ(app::chooseDataDir(made, dir.path(), &error), made);
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(error, QString());
}

TEST_F(MainWindowTest, CommsSetupList) {
    TForm2& f2 = form->Form2();
    auto port = [](const char* name) {
        rlink::PortInfo p;
        p.name = QString::fromLatin1(name);
        return p;
    };
    std::vector<rlink::PortInfo> present = {port("ttyUSB1"), port("ttyS0")};
    // Captures present by reference, so the new list assigned further down is what the next
    // RefrClick() sees, as if an adapter had been pulled.
    f2.listPorts = [&] { return present; };
    f2.FormCreate();
    EXPECT_EQ(f2.ComComboBox1->currentText(), QStringLiteral("ttyS0"));
    EXPECT_EQ(form->ComPort1().portName(), QStringLiteral("ttyS0"));
    // Choosing an entry applies it to the port at once, with no further confirmation. The refresh
    // after it must keep this choice as long as the port is still listed.
    f2.ComComboBox1->setCurrentIndex(f2.ComComboBox1->findText(QStringLiteral("ttyUSB1")));
    EXPECT_EQ(form->ComPort1().portName(), QStringLiteral("ttyUSB1"));
    f2.RefrClick();
    EXPECT_EQ(f2.ComComboBox1->currentText(), QStringLiteral("ttyUSB1"));
    // The adapter is pulled: the first remaining port is selected and applied.
    present = {port("ttyS0")};
    f2.RefrClick();
    EXPECT_EQ(f2.ComComboBox1->currentText(), QStringLiteral("ttyS0"));
    EXPECT_EQ(form->ComPort1().portName(), QStringLiteral("ttyS0"));
    // The simulated relay is always offered.
    EXPECT_GE(f2.ComComboBox1->findText(rlink::kSimPortName), 0);
}

TEST(StartOptions, CommandLine) {
    // The first element stands for the program name, as in argv, and is not read as an option.
    const auto o = app::parseCommandLine({"vorquel-frontend", "--port", "sim", "--connect", "--no-splash",
                                          "--data-dir", "/tmp/x"});
    EXPECT_EQ(o.port, QStringLiteral("sim"));
    EXPECT_TRUE(o.connect);
    EXPECT_FALSE(o.splash);
    EXPECT_EQ(o.dataDir, QStringLiteral("/tmp/x"));
    const auto d = app::parseCommandLine({"vorquel-frontend"});
    EXPECT_TRUE(d.splash);
    EXPECT_FALSE(d.connect);
}

// The poll timer has nothing to do with the port closed: it runs only while
// the port is open, so a window left unconnected does not wake for it.
TEST_F(MainWindowTest, PollTimerRunsOnlyWhileThePortIsOpen) {
    TForm1::Options o;
    o.dataDir = dir.path();
    o.dialogs = &dialogs;
    o.runTimers = true;
    form = std::make_unique<TForm1>(o);
    // This form is made without makeForm(), so it needs its own factory to keep Connect1Click off
    // a real port. The form's side owns the port; capture is only a plain pointer to it.
    form->ComPort1().setFactory([this](const QString&) {
        auto p = std::make_unique<CapturePort>();
        capture = p.get();
        return p;
    });
    EXPECT_TRUE(form->tmrSystem.isActive());
    EXPECT_FALSE(form->tmrComms.isActive());
    form->Connect1Click();
    ASSERT_TRUE(form->ComPort1().connected());
    EXPECT_TRUE(form->tmrComms.isActive());
    form->Connect1Click();
    EXPECT_FALSE(form->tmrComms.isActive());

    // Unconnected and idle, the system timer sleeps after its quiet ticks;
    // a key press or opening the port wakes it, and it stays awake while the
    // port is open.
    for (int i = 0; i < TForm1::kSystemQuietTicks; ++i) {
        // The timer must still be active before each quiet tick, so it is the last of the
        // kSystemQuietTicks calls that stops it, not an earlier one.
        EXPECT_TRUE(form->tmrSystem.isActive()) << i;
        form->tmrSystemTimer();
    }
    EXPECT_FALSE(form->tmrSystem.isActive());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(form.get(), &key);
    EXPECT_TRUE(form->tmrSystem.isActive());
    // After the key press the quiet ticks are counted anew, and a second run of the same length
    // puts the timer to sleep again.
    for (int i = 0; i < TForm1::kSystemQuietTicks; ++i)
        form->tmrSystemTimer();
    EXPECT_FALSE(form->tmrSystem.isActive());
    form->Connect1Click();
    // Three times the quiet span passes without a stop, because the open port keeps the timer
    // awake.
    for (int i = 0; i < 3 * TForm1::kSystemQuietTicks; ++i)
        form->tmrSystemTimer();
    EXPECT_TRUE(form->tmrSystem.isActive());
    form->Connect1Click();
    // Closing the port does not stop the system timer at once; it is still active directly
    // afterwards.
    EXPECT_TRUE(form->tmrSystem.isActive());
    form->Connect1Click();
    // A lost port must stop the poll timer just as a normal disconnect does.
    form->portLost(QStringLiteral("unplugged"));
    EXPECT_FALSE(form->tmrComms.isActive());
}
