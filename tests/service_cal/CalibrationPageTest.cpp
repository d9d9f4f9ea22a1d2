// The Calibration page in the main window: the lock, the transmit checks, the
// limit warnings, the serial check, the ".cal" commands, the sensor and loop
// buttons and the records through the dispatcher.
#include "access/AccessControl.h"
#include "access/PasswordStore.h"
#include "controls/SpinEdit.h"
#include "service/Calibration.h"
#include "support/Fixture.h"
#include "support/SimLink.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <sodium.h>

namespace {

// SetUp stores the hash of this entry and unlock() types it, so the two agree by using the same
// constant.
const QString kFactory = QStringLiteral("factorypw");
// The frame an untouched page gives with the first supply frequency chosen: seven factors of 100,
// the high limit 060 and the low limit 040, then eight digits of serial number and the frequency's
// index in three digits. The literal is split only to set the serial number apart.
const QByteArray kDefaultFrame = "*C100100100100100100100060040""00000000""000#";

// Uses libsodium's lowest cost limits, because the hash is made anew for each test. The result is
// empty if the library cannot be initialised or hashing fails.
QByteArray quickHash(const QString& text) {
    const QByteArray pw = text.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // cryptoReady() must come first: the library has to be initialised before it hashes, and the
    // short circuit skips the call when it is not.
    if (!passwords::cryptoReady() ||
        crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
        return {};
    // The hash is a zero-terminated string in a buffer of fixed size. This constructor stops at
    // the terminator, so no padding gets into the configuration file.
    return QByteArray(out);
}

} // namespace

// Drives the page by the names of its controls and reads the outcome from the queued jobs in st(),
// the bytes the capture port was sent and the messages recorded in dialogs. Tests that transmit
// connect first, then show the page, then unlock it, since leaving the page or losing the port
// locks it again.
class CalibrationPageTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        writeFile("access.conf", "factory=" + quickHash(kFactory) + "\n");
    }
    // The result of findChild is dereferenced unchecked, so the form must own such an object while
    // a test runs.
    passwords::AccessControl& access() { return *form->findChild<passwords::AccessControl*>(); }
    service::Calibration& cal() { return *form->findChild<service::Calibration*>(); }
    ctl::SpinEdit* spin(const char* name) { return controls().spin(QString::fromLatin1(name)); }
    QLineEdit* edit(const char* name) { return controls().edit(QString::fromLatin1(name)); }
    QAbstractButton* button(const char* name) { return controls().button(QString::fromLatin1(name)); }

    // One use of the factory password dialog: types entry, then "bOk" or "bCancel".
    void answerFactory(const QString& entry, const char* which = "bOk") {
        // The answer must be queued before the click that opens the dialog, as it is run while the
        // dialog is open. The entry is captured by value for that reason; which is only a pointer
        // and must still be valid then, as a literal is.
        dialogs.dialogAnswers.enqueue([entry, which](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("fPassword"));
            QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("ePSW")), entry);
            d->findChild<QPushButton*>(QString::fromLatin1(which))->click();
            return d->result();
        });
    }
    void showCalibrationPage() {
        QTabWidget* pages = form->shell().PageControl1;
        QWidget* page = controls().widget(QStringLiteral("tsCalibration"));
        // The tab may be hidden, so it is made visible before it is selected.
        pages->setTabVisible(pages->indexOf(page), true);
        pages->setCurrentWidget(page);
    }
    void unlock() {
        answerFactory(kFactory);
        button("bCalbLock")->click();
        // A fatal assertion in a helper ends only the helper, not the test that called it. The
        // messages are cleared afterwards so that the next check sees only its own.
        ASSERT_FALSE(access().calibrationLocked());
        dialogs.shown.clear();
    }
    // What one transmit click leaves: the message shown, if any, and whether
    // a frame was queued.
    QStringList transmit() {
        // Both the messages and the job flag are reset, so that what is found afterwards comes
        // from this click. The caller checks the flag itself.
        dialogs.shown.clear();
        st().txCalibrationJob = false;
        button("bTxCalibration")->click();
        return dialogs.texts();
    }
};

// The checks are met in the order in which they refuse: connection, lock, then fields. Each
// obstacle is removed only after its refusal has been seen.
TEST_F(CalibrationPageTest, TransmitRefusesUntilConnectedUnlockedAndEveryFieldIsGood) {
    EXPECT_EQ(transmit(), QStringList{"Please connect first !!"});
    connectIdle();
    showCalibrationPage();
    EXPECT_EQ(transmit(), QStringList{"Access denied !"});
    EXPECT_FALSE(st().txCalibrationJob);

    // Factory dialog: a wrong entry (Abort) and Cancel leave it locked.
    answerFactory(QStringLiteral("guess"));
    button("bCalbLock")->click();
    answerFactory(kFactory, "bCancel");
    button("bCalbLock")->click();
    EXPECT_EQ(transmit(), QStringList{"Access denied !"});
    unlock();

    // No supply frequency chosen yet.
    EXPECT_EQ(transmit(), QStringList{"Transmission error occurred while sending data."});
    EXPECT_FALSE(st().txCalibrationJob);
    controls().combo(QStringLiteral("cbFreqSelector"))->setCurrentIndex(0);

    // One spoiled field and the message it must give. The other fields stay good while a row runs.
    struct Bad {
        const char* control;
        const char* text;
        const char* message;
    };
    const Bad bad[] = {
        {"ebSerialNumber", "123456a", "Transmission error occurred while sending data."},
        {"ebSerialNumber", "", "Transmission error occurred while sending data."},
        {"seVredCorrectFact", "111", "Transmission error occurred while sending data."},
        {"seHighFreqLimit", "", "Transmission error occurred while sending data."},
        {"seLowFreqLimit", "4.5", "Transmission error occurred while sending data."},
        {"seHighFreqLimit", "50", "High limit is below low limit !"}, // low 55 below
    };
    // 55 is itself a good low limit, below the high limit of 60, so the earlier rows fail only for
    // their own field. The last row then needs just a high limit of 50, which is within its range,
    // to cross it.
    spin("seLowFreqLimit")->setRawText(QStringLiteral("55"));
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.control);
        // A row may name a line edit or a spin edit, so the type is found at run time. Raw text is
        // used for the spin edit because its value could not hold an empty text or "4.5".
        QObject* o = controls().object(QString::fromLatin1(b.control));
        QString before;
        if (auto* e = qobject_cast<QLineEdit*>(o)) {
            before = e->text();
            e->setText(QString::fromLatin1(b.text));
        } else {
            before = static_cast<ctl::SpinEdit*>(o)->rawText();
            static_cast<ctl::SpinEdit*>(o)->setRawText(QString::fromLatin1(b.text));
        }
        EXPECT_EQ(transmit(), QStringList{QString::fromLatin1(b.message)});
        EXPECT_FALSE(st().txCalibrationJob);
        // Putting the old text back keeps the rows independent; a fault left behind could be the
        // one that the next row's transmit reports.
        if (auto* e = qobject_cast<QLineEdit*>(o))
            e->setText(before);
        else
            static_cast<ctl::SpinEdit*>(o)->setRawText(before);
    }
    spin("seLowFreqLimit")->setRawText(QStringLiteral("40"));
    // The serial number is typed without leading zeros and must fill eight digits in the frame:
    // "1234" goes out as "00001234".
    edit("ebSerialNumber")->setText(QStringLiteral("1234"));
    EXPECT_EQ(transmit(), QStringList{});
    EXPECT_TRUE(st().txCalibrationJob);
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("Transmitting calibration settings to relay"));
    // The frame is followed in the same tick by a request for the C record, which is how the page
    // learns what the relay has stored.
    EXPECT_EQ(tick().mid(0, 2),
              (QList<QByteArray>{"*C100100100100100100100060040""00001234""000#", "*?C#"}));
    // The relay confirms nothing; its read-back ends the transmit.
    feed("C100100100100100100100060040"
         "00001234"
         "000");
    EXPECT_EQ(form->StatusBar1().note(),
              QStringLiteral("Calibration settings sent; the page shows what the relay read back"));
    // Another C record (a read) says nothing more.
    form->StatusBar1().setNote(QString());
    // The same record again, with the note emptied first: only the read-back after a transmit may
    // set the note, not each C record that arrives.
    feed("C100100100100100100100060040"
         "00001234"
         "000");
    EXPECT_EQ(form->StatusBar1().note(), QString());
}

TEST_F(CalibrationPageTest, WritesQueuedInOneTickEachGoOutOnce) {
    connectIdle();
    showCalibrationPage();
    unlock();
    controls().combo(QStringLiteral("cbFreqSelector"))->setCurrentIndex(0);
    // The statistics frame is put into the state directly, as if its page had queued it. The
    // calibration, sensor and loop writes are queued by their buttons, all before a tick runs.
    st().txFrame = "*T00001000020000300004000050000600007#";
    st().txStatisticsJob = true;
    button("bTxCalibration")->click();
    button("bWriteRTD_Calb")->click();
    spin("seIn1")->setValue(12);
    button("btTransmitLoopCal")->click();
    const QList<QByteArray> sent = tick();
    QByteArray sensors = "*c001";
    for (int k = 0; k < 16; ++k)
        sensors += "100";
    // Statistics and calibration are each followed by their read request. The sensor and loop
    // frames share one raw job, so they arrive as a single write with one frame behind the other;
    // 12 in seIn1 becomes the leading "012" of the loop values.
    const QList<QByteArray> expected = {"*T00001000020000300004000050000600007#", "*?T#", kDefaultFrame, "*?C#",
                                        sensors + "#" + "*c002012000000000" + QByteArray(36, '0') + "#"};
    EXPECT_EQ(sent.mid(0, 5), expected);
    EXPECT_FALSE(st().txRawJob);
    // A second tick must not send the calibration again, which shows that its job ended with the
    // first.
    EXPECT_FALSE(tick().contains(kDefaultFrame));
}

// Writes queued on one connection (calibration past its lock, sensor and loop
// calibration, simulation, statistics, a verified block write) die with it:
// the next relay on the port, by a closed or a lost port, gets none of them,
// nor a statistics re-send when its first T record differs.
TEST_F(CalibrationPageTest, WritesQueuedBeforeThePortClosesNeverReachTheNextRelay) {
    // Both ways of losing the connection are tried, since a close by the user and a device that
    // vanishes start in different places.
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "port lost" : "port closed");
        connectIdle();
        showCalibrationPage();
        unlock();
        controls().combo(QStringLiteral("cbFreqSelector"))->setCurrentIndex(0);
        button("bTxCalibration")->click();
        button("bWriteRTD_Calb")->click();
        spin("seIn1")->setValue(12);
        button("btTransmitLoopCal")->click();
        st().txFrame = "*T00001000020000300004000050000600007#";
        // These jobs are set directly in the state; the calibration, sensor and loop writes above
        // were queued through their buttons.
        st().txStatisticsJob = st().statisticsWriteActive = true;
        st().simSendJob = true;
        st().frameSettings = "*S" + QByteArray(60, '1') + "#";
        st().txSettingsJob = true;
        // Proves that something was really waiting. Otherwise the checks after reconnecting would
        // pass with nothing to discard.
        ASSERT_TRUE(st().txCalibrationJob && st().txRawJob);
        if (lost)
            capture->pull(QStringLiteral("Device removed"));
        else
            form->Connect1Click();
        ASSERT_FALSE(form->ComPort1().connected());
        // Queued while closed: no relay asked for it either.
        st().simSendJob = true;

        form->Connect1Click(); // a fresh capture port: another relay
        ASSERT_TRUE(form->ComPort1().connected());
        for (const QByteArray* frame :
             {&st().txFrame, &st().frameCalibration, &st().frameRaw, &st().frameSettings})
            EXPECT_TRUE(frame->isEmpty());
        // What connecting itself sent is dropped, so the list holds only what the timer and the
        // ticks send to the new relay.
        capture->sent.clear();
        form->scheduler().Timer5Timer();
        QList<QByteArray> sent = capture->sent;
        // A T record of nines differs from the frame queued above. Were the statistics write still
        // thought to be active, this difference could bring about a re-send, so several ticks are
        // given to it.
        feed(digitsRecord("T", 81, '9'));
        for (int i = 0; i < 4; ++i)
            sent += tick();
        // Some polling must have gone out, or the loop below would check nothing. In that traffic
        // only frames beginning with "*?" or "*H" are accepted, so one of the old writes would
        // fail here.
        ASSERT_FALSE(sent.isEmpty());
        for (const QByteArray& frame : sent)
            EXPECT_TRUE(frame.startsWith("*?") || frame.startsWith("*H")) << frame.constData();
        // Closes the port again, so that the second round can start from a closed port as the
        // first one did.
        form->Connect1Click();
    }
}

TEST_F(CalibrationPageTest, TheLockReturnsOnLeavingThePageAndOnTheButton) {
    connectIdle();
    showCalibrationPage();
    controls().combo(QStringLiteral("cbFreqSelector"))->setCurrentIndex(0);
    unlock();
    // Choosing another tab is enough to lock; coming back must not restore the access given
    // before.
    form->shell().PageControl1->setCurrentWidget(controls().widget(QStringLiteral("tsActual")));
    showCalibrationPage();
    EXPECT_EQ(transmit(), QStringList{"Access denied !"});
    unlock();
    // While unlocked the same button locks, and it does so without a password, so no dialog answer
    // is queued here.
    button("bCalbLock")->click();
    EXPECT_TRUE(access().calibrationLocked());
    EXPECT_EQ(transmit(), QStringList{"Access denied !"});

    // Closing the port, or losing it, locks it too.
    unlock();
    form->Connect1Click(); // disconnects
    ASSERT_FALSE(form->ComPort1().connected());
    EXPECT_TRUE(access().calibrationLocked());
    EXPECT_EQ(button("bCalbLock")->text(), QStringLiteral("Unlock calibration facility"));
    connectIdle();
    unlock();
    // Here the port disappears without the button being used. The lock must return at once and
    // still hold after a new connection.
    capture->pull(QStringLiteral("Device removed"));
    EXPECT_TRUE(access().calibrationLocked());
    connectIdle();
    EXPECT_EQ(transmit(), QStringList{"Access denied !"});
}

// The shell's writeCalibration must pass through the same checks as a click on the transmit
// button. It is therefore called once locked and once unlocked, with the frequency already chosen
// so that only the lock can refuse it.
TEST_F(CalibrationPageTest, WholeConfigurationWriteRunsTheButtonAsItIs) {
    Shell& sh = form->shell();
    ASSERT_TRUE(sh.writeCalibration);
    connectIdle();
    controls().combo(QStringLiteral("cbFreqSelector"))->setCurrentIndex(1);
    // Locked: refused like a click, nothing unlocks it on the way.
    sh.writeCalibration();
    EXPECT_EQ(dialogs.texts(), QStringList{"Access denied !"});
    EXPECT_FALSE(st().txCalibrationJob);
    EXPECT_TRUE(access().calibrationLocked());
    showCalibrationPage();
    unlock();
    sh.writeCalibration();
    EXPECT_EQ(dialogs.texts(), QStringList{});
    // The chosen index 1 appears as "001" at the end of the frame; the other fields are the page's
    // defaults.
    EXPECT_EQ(tick().mid(0, 2), (QList<QByteArray>{"*C100100100100100100100060040""00000000""001#", "*?C#"}));
}

TEST_F(CalibrationPageTest, LimitWarningsOnlyOnAnArrowStepOrOnLeavingTheField) {
    connectIdle();
    ctl::SpinEdit* high = spin("seHighFreqLimit");
    ctl::SpinEdit* low = spin("seLowFreqLimit");
    // Typing "5" on the way to "58" warns of nothing.
    high->setRawText(QString());
    // The keys go to the line edit inside the spin edit, as real typing does. The limits then
    // stand at 5 and 55, crossed, yet without a message, because a half-typed number is no
    // decision.
    QTest::keyClicks(high->findChild<QLineEdit*>(), QStringLiteral("5"));
    low->setRawText(QStringLiteral("55"));
    EXPECT_EQ(dialogs.texts(), QStringList{});
    // A record or a file that crosses them warns of nothing either.
    feed("C100100100100100100100050055""00000000""000");
    EXPECT_EQ(high->rawText(), QStringLiteral("50"));
    EXPECT_EQ(dialogs.texts(), QStringList{});

    high->stepBy(1); // 51 below 55
    EXPECT_EQ(dialogs.texts(), QStringList{"High limit is below low limit !"});
    // The message is worded for the field that was moved, although the same pair of limits is
    // crossed in both cases.
    low->stepBy(1); // 56 above 51
    EXPECT_EQ(dialogs.lastText(), QStringLiteral("Low limit is above high limit !"));
    dialogs.shown.clear();
    high->runExit();
    EXPECT_EQ(dialogs.texts(), QStringList{"High limit is below low limit !"});
    EXPECT_EQ(high->rawText(), QStringLiteral("51")); // a warning: the values stay

    // Leaving an emptied limit refills it: 70 and 40.
    dialogs.shown.clear();
    // The refilled values must not warn either: 70 is above the low limit of 56, and afterwards 40
    // is below 70.
    high->setRawText(QString());
    high->runExit();
    EXPECT_EQ(high->rawText(), QStringLiteral("70"));
    low->setRawText(QString());
    low->runExit();
    EXPECT_EQ(low->rawText(), QStringLiteral("40"));
    EXPECT_EQ(dialogs.texts(), QStringList{});
    // A typed value outside the range is brought in before the comparison.
    high->setRawText(QStringLiteral("10"));
    // 10 becomes 50, the bottom of the range, and 50 is above the low limit of 40. Compared before
    // the correction, 10 would have given a warning.
    high->runExit();
    EXPECT_EQ(high->rawText(), QStringLiteral("50"));
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

TEST_F(CalibrationPageTest, SerialNumberMustBeOneToEightDigits) {
    // The refused texts include "1e3" and "-1", which a number parser could accept: the rule is
    // about digits, not about numeric value. "0" and eight digits are the two accepted lengths at
    // the ends.
    const std::pair<const char*, bool> cases[] = {{"0", true}, {"12345678", true}, {"", false},
                                                  {"12 4", false}, {"-1", false}, {"1e3", false}};
    for (const auto& [text, good] : cases) {
        SCOPED_TRACE(text);
        dialogs.shown.clear();
        edit("ebSerialNumber")->setText(QString::fromLatin1(text));
        // The exit check both shows the message and returns its verdict, so the two are compared
        // for each text.
        EXPECT_EQ(cal().ebSerialNumberExit(), good);
        EXPECT_EQ(dialogs.texts(), good ? QStringList{} : QStringList{"Please enter only digits !"});
    }
}

TEST_F(CalibrationPageTest, CalibrationRecordReachesThePageAndTheActualPage) {
    connectIdle();
    // The nine three-digit fields all differ, so a value put into the wrong editor is noticed. The
    // first is the red voltage factor, 095, and the seventh the earth leakage factor, 101; the
    // last three digits, 001, select the second frequency, 60Hz.
    feed("C095096097098099100101062041""00001234""001");
    EXPECT_EQ(spin("seVredCorrectFact")->rawText(), QStringLiteral("95"));
    EXPECT_EQ(spin("seEarthLeakCorrectFact")->rawText(), QStringLiteral("101"));
    EXPECT_EQ(edit("ebSerialNumber")->text(), QStringLiteral("00001234"));
    EXPECT_EQ(controls().combo(QStringLiteral("cbFreqSelector"))->currentText(), QStringLiteral("60Hz"));
    EXPECT_EQ(controls().memo(QStringLiteral("mbFreqSelector"))->text(), QStringLiteral("60Hz"));
    EXPECT_EQ(st().linkAliveTicks, 60);
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

TEST_F(CalibrationPageTest, CalibrationFilesThroughThePage) {
    // Not connected: neither command runs.
    button("bWriteCalbDisk")->click();
    button("bReadCalbData")->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"Please connect first !", "Please connect first !"}));
    connectIdle();
    dialogs.shown.clear();

    spin("seVredCorrectFact")->setValue(92);
    spin("seEarthLeakCorrectFact")->setValue(140);
    edit("ebSerialNumber")->setText(QStringLiteral("4711"));
    const QString path = dir.filePath(QStringLiteral("VQ_4711"));
    dialogs.fileAnswers.enqueue(path); // no extension typed: ".cal" is added
    button("bWriteCalbDisk")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_EQ(form->StatusBar1().note(),
              QStringLiteral("Saved to ") + QDir::toNativeSeparators(path + ".cal"));
    QFile saved(path + QStringLiteral(".cal"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file has seven lines: three voltage factors, the earth leakage factor, the high and low
    // limits and the serial number. The serial number is written as the field shows it, here
    // without leading zeros.
    EXPECT_EQ(saved.readAll(), QByteArray("92\r\n100\r\n100\r\n140\r\n60\r\n40\r\n4711\r\n"));
    EXPECT_EQ(cal().lastFolder(), dir.path());

    // A malformed file names the file and the line and changes nothing.
    writeFile("bad.cal", "95\n96\n97\n98\n66\n4O\n1\n");
    // Set to 100 so that it differs from the 95 in the file; the old value still standing proves
    // that the first line was not taken over.
    spin("seVredCorrectFact")->setValue(100);
    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("bad.cal")));
    button("bReadCalbData")->click();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("The calibration file \"%1\" was not loaded: line 6 should be a whole "
                                         "number from 40 to 60.\rThe calibration page is unchanged.")
                              .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("bad.cal"))))});
    EXPECT_EQ(spin("seVredCorrectFact")->rawText(), QStringLiteral("100"));
    EXPECT_EQ(spin("seHighFreqLimit")->rawText(), QStringLiteral("60"));

    dialogs.shown.clear();
    dialogs.fileAnswers.enqueue(dir.filePath(QStringLiteral("missing.cal")));
    button("bReadCalbData")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"I/O error or File does not exist."});

    // The saved file loads back; the current factors and nothing else stay.
    dialogs.shown.clear();
    // The file has no line for this factor, so the value set here must survive the load.
    spin("seIr_CorrectFact")->setValue(111);
    dialogs.fileAnswers.enqueue(path + QStringLiteral(".cal"));
    button("bReadCalbData")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_EQ(spin("seVredCorrectFact")->rawText(), QStringLiteral("92"));
    EXPECT_EQ(spin("seEarthLeakCorrectFact")->rawText(), QStringLiteral("140"));
    EXPECT_EQ(spin("seIr_CorrectFact")->rawText(), QStringLiteral("111"));
    EXPECT_TRUE(capture->sent.isEmpty()); // nothing goes to the relay

    // A value the file could not hold is not saved.
    feed("C100100100100100100100060040""00000001""000");
    spin("seVredCorrectFact")->setRawText(QStringLiteral("8x5"));
    dialogs.shown.clear();
    button("bWriteCalbDisk")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"The calibration data cannot be saved: \"V_red Correction Factor\" "
                                           "must be a whole number from 90 to 110."});
}

// The relay's own calibration may lie outside the editors' ranges: it is
// saved as shown after a warning naming the fields, and loading the file
// shows it again with the same warning; the transmit still refuses it.
TEST_F(CalibrationPageTest, RelayValuesOutsideTheRangesAreArchivedWithAWarning) {
    connectIdle();
    showCalibrationPage();
    // 085 lies below the factor's range of 90 to 110 and 080 above the high limit's range of 50 to
    // 70. Values from the relay are shown as they arrive and not clamped.
    feed("C085100100100100100100080040""00004711""001");
    EXPECT_EQ(spin("seVredCorrectFact")->rawText(), QStringLiteral("85"));
    dialogs.shown.clear();
    const QString path = dir.filePath(QStringLiteral("relay.cal"));
    dialogs.fileAnswers.enqueue(path);
    button("bWriteCalbDisk")->click();
    // Saving and loading name the fields in the same words, so both expected messages are built
    // from this text.
    const QString lines = QStringLiteral("\"V_red Correction Factor\" is 85, a whole number from 90 to 110\r"
                                         "\"High Limit\" is 80, a whole number from 50 to 70");
    // Must be fatal, because the next line takes the first entry of the list.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, ctl::MsgKind::Warning);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Values outside their range are saved as shown:\r") + lines});
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("85\r\n100\r\n100\r\n100\r\n80\r\n40\r\n00004711\r\n"));

    // Restores ordinary values first; without this the values 85 and 80 would be on the page
    // already and the load would prove nothing.
    feed("C100100100100100100100060040""00000001""000");
    dialogs.shown.clear();
    dialogs.fileAnswers.enqueue(path);
    button("bReadCalbData")->click();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("The calibration file \"%1\" holds values outside their range, loaded as "
                                         "they are (a transmit refuses them):\r")
                                  .arg(QDir::toNativeSeparators(path)) +
                          lines});
    EXPECT_EQ(spin("seVredCorrectFact")->rawText(), QStringLiteral("85"));
    EXPECT_EQ(spin("seHighFreqLimit")->rawText(), QStringLiteral("80"));
    EXPECT_EQ(edit("ebSerialNumber")->text(), QStringLiteral("00004711"));
    // Unlocked so that the refusal comes from the values and not from the lock, which would give
    // another message.
    unlock();
    EXPECT_EQ(transmit(), QStringList{"Transmission error occurred while sending data."});
    EXPECT_FALSE(st().txCalibrationJob);
}

TEST_F(CalibrationPageTest, SensorAndLoopButtons) {
    // Closed port: nothing at all.
    for (const char* b : {"bReadRTD_Calb", "bWriteRTD_Calb", "btRecieveLoopCal", "btTransmitLoopCal"})
        button(b)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_FALSE(st().txRawJob);

    connectIdle();
    // Not behind the calibration lock; requests go out at once.
    button("bReadRTD_Calb")->click();
    EXPECT_EQ(capture->sent, QList<QByteArray>{"*?c#"});
    // After the leading 002 the reply has two fields, 003 and 001, which show as the revision
    // "3b"; the loop values start with the next one, 012, in seIn1. In the write frame the loop
    // values follow 002 directly.
    feed("c002003001012034056078255" + QByteArray(27, '0'));
    EXPECT_EQ(edit("ed4to20Rev")->text(), QStringLiteral("3b"));
    capture->sent.clear();
    button("btRecieveLoopCal")->click();
    EXPECT_EQ(capture->sent, QList<QByteArray>{"*?d#"});
    // Asking for the loop calibration sets the revision back to "0a" and turns both panels yellow
    // before an answer has come, while the values read earlier stay in their fields.
    EXPECT_EQ(edit("ed4to20Rev")->text(), QStringLiteral("0a"));
    EXPECT_EQ(controls().widget(QStringLiteral("Panel12"))->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(controls().widget(QStringLiteral("Panel24"))->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_EQ(spin("seIn1")->rawText(), QStringLiteral("12"));

    // An offset of 31 is outside the range and blocks the whole sensor write, so no raw job may be
    // left behind.
    spin("seCal_PTC_3")->setRawText(QStringLiteral("31"));
    button("bWriteRTD_Calb")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Transmission error occurred while sending data."});
    EXPECT_FALSE(st().txRawJob);
    spin("seCal_PTC_3")->setValue(-30);
    button("bWriteRTD_Calb")->click();
    ASSERT_TRUE(st().txRawJob);
    // An offset goes out with 100 added, which keeps it unsigned: -30 becomes 070. It is the
    // eleventh of sixteen fields, and the untouched ones, at 0, read 100.
    EXPECT_EQ(tick().first(), "*c001" + QByteArray("100").repeated(10) + "070100" + QByteArray("100").repeated(4) + "#");
}

TEST_F(CalibrationPageTest, TrimAndReadBackOnTheSimulatedRelay) {
    SimLink link;
    link.attach(*form);
    link.connectAndUpload(*form, dialogs);
    // The relay's calibration arrived with the upload.
    EXPECT_EQ(edit("ebSerialNumber")->text(), QStringLiteral("10472316"));
    EXPECT_EQ(controls().combo(QStringLiteral("cbFreqSelector"))->currentText(), QStringLiteral("50Hz"));
    showCalibrationPage();
    unlock();
    spin("seVredCorrectFact")->stepBy(5);
    spin("seEarthLeakCorrectFact")->stepBy(-20);
    button("bTxCalibration")->click();
    // The frame was built by the click, so this change does not reach the relay. Finding 105 after
    // the step shows that the page took over the relay's read-back, not its own old value.
    spin("seVredCorrectFact")->setValue(100); // the answer replaces it
    link.step(*form);
    EXPECT_EQ(spin("seVredCorrectFact")->rawText(), QStringLiteral("105"));
    EXPECT_EQ(spin("seEarthLeakCorrectFact")->rawText(), QStringLiteral("80"));

    // Sensor offsets written, then read back.
    spin("seCal_PT100_2")->setValue(-12);
    button("bWriteRTD_Calb")->click();
    link.step(*form);
    // Cleared so that -12 can only come back from the relay. The write had to wait for a step of
    // the link, whereas a read request goes out at once and needs only the port to be pumped.
    spin("seCal_PT100_2")->setValue(0);
    button("bReadRTD_Calb")->click();
    link.port->pump();
    EXPECT_EQ(spin("seCal_PT100_2")->rawText(), QStringLiteral("-12"));
    spin("seOut2")->setValue(140);
    button("btTransmitLoopCal")->click();
    link.step(*form);
    button("btRecieveLoopCal")->click();
    link.port->pump();
    EXPECT_EQ(spin("seOut2")->rawText(), QStringLiteral("140"));
    // The click on the read button had set the revision to "0a", so "3b" shows that an answer to
    // the loop request really arrived.
    EXPECT_EQ(edit("ed4to20Rev")->text(), QStringLiteral("3b"));
}

TEST_F(CalibrationPageTest, RefusedTransmitPutsTheFocusOnTheField) {
    form->show();
    // Qt reports a focus widget only for the active window, so the form has to be shown and
    // activated before focus can be checked.
    QApplication::setActiveWindow(form.get());
    connectIdle();
    showCalibrationPage();
    unlock();
    // The focus is put on the button first, so a later place is due to the refusal. A spin edit
    // may pass the focus to the line edit inside it, which is why a descendant counts too.
    auto focusAfter = [&](const char* name) {
        button("bTxCalibration")->setFocus();
        button("bTxCalibration")->click();
        QWidget* w = controls().widget(QString::fromLatin1(name));
        return QApplication::focusWidget() == w || w->isAncestorOf(QApplication::focusWidget());
    };
    // Each fault is mended before the next is made, so that one field alone can draw the focus.
    EXPECT_TRUE(focusAfter("cbFreqSelector"));
    controls().combo(QStringLiteral("cbFreqSelector"))->setCurrentIndex(1);
    edit("ebSerialNumber")->setText(QStringLiteral("x"));
    EXPECT_TRUE(focusAfter("ebSerialNumber"));
    edit("ebSerialNumber")->setText(QStringLiteral("7"));
    spin("seLowFreqLimit")->setRawText(QStringLiteral("60"));
    spin("seHighFreqLimit")->setRawText(QStringLiteral("55"));
    // Both limits lie within their ranges here and are only crossed; the focus then goes to the
    // high limit.
    EXPECT_TRUE(focusAfter("seHighFreqLimit"));
    form->hide();
}

TEST_F(CalibrationPageTest, FactorsChangeWithTheArrowsOnly) {
    ctl::SpinEdit* factor = spin("seVredCorrectFact");
    // A typed digit must leave a factor as it was, while the arrow key moves it by one.
    QTest::keyClicks(factor, QStringLiteral("5"));
    EXPECT_EQ(factor->rawText(), QStringLiteral("100"));
    QTest::keyClick(factor, Qt::Key_Up);
    EXPECT_EQ(factor->rawText(), QStringLiteral("101"));
    // The limits take typing of two characters, and their arrow keys warn as
    // the arrow buttons do.
    ctl::SpinEdit* low = spin("seLowFreqLimit");
    low->setRawText(QString());
    // The third key is refused because the field holds two characters, so "455" leaves "45".
    QTest::keyClicks(low, QStringLiteral("455"));
    EXPECT_EQ(low->rawText(), QStringLiteral("45"));
    low->setRawText(QStringLiteral("60"));
    // At 60 the step up changes nothing, and a low limit equal to the high limit of 60 is not yet
    // crossed, so no warning appears.
    QTest::keyClick(low, Qt::Key_Up);
    EXPECT_EQ(low->rawText(), QStringLiteral("60")); // clamped at the top of its range
    EXPECT_EQ(dialogs.texts(), QStringList{});
    spin("seHighFreqLimit")->setRawText(QStringLiteral("58"));
    // One step down gives 59, still above the high limit of 58, so the warning comes even though
    // the step narrows the gap.
    QTest::keyClick(low, Qt::Key_Down);
    EXPECT_EQ(dialogs.texts(), QStringList{"Low limit is above high limit !"});
}

TEST_F(CalibrationPageTest, SensorKindOfEachChannelShowsOnlyItsOffsetRow) {
    // The modules page hides the offsets of the kinds a channel is not set to;
    // the caption, unit and reading of a hidden row go with it.
    controls().combo(QStringLiteral("cbRTD1_type"))->setCurrentIndex(2);
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false as well
    // whenever a parent is not shown, for instance on a tab that is not current.
    EXPECT_TRUE(spin("seCal_PT100_1")->isHidden());
    EXPECT_TRUE(edit("ebPT100_1")->isHidden());
    EXPECT_FALSE(spin("seCal_PTC_1")->isHidden());
    EXPECT_FALSE(edit("ebPTC_1")->isHidden());
    // The second channel must not follow the choice made for the first.
    EXPECT_FALSE(edit("ebPT100_2")->isHidden());
    // Going back to the first kind must bring its row back and hide the other, so the change works
    // in both directions.
    controls().combo(QStringLiteral("cbRTD1_type"))->setCurrentIndex(0);
    EXPECT_FALSE(edit("ebPT100_1")->isHidden());
    EXPECT_TRUE(edit("ebPTC_1")->isHidden());
}
