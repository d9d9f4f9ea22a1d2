// The whole-configuration write on the simulated relay, tick by tick: the
// dialog's boxes, the one-step-per-tick sequence, its stops, and the change
// notes beside the boxes.
#include "support/Fixture.h"
#include "support/SimLink.h"

#include "writeset/WritePopup.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "sim/SimPort.h"
#include "sim/SimRelay.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Runs a write from the dialog to its end without real time: openWith() queues the ticks and the
// answer and clicks, which starts the sequence; tickOnce() then plays one timer round, and
// runSequence() repeats it until the sequence ends. What the steps report is gathered in results
// through the stepDone hook.
class WriteSetTest : public FormFixture {
protected:
    void SetUp() override {
        // Goes first, because link.attach() and ws() need the form.
        FormFixture::SetUp();
        link.attach(*form);
        ws().stepDone = [this](const config::WriteSet::StepResult& r) { results.append(r); };
        ws().finished = [this] { ++finishedCount; };
    }
    // For a test that needs a form attached with other link options. The hooks sat on the old
    // form's WriteSet, so they are set again; results and finishedCount are not reset.
    void reopen() {
        makeForm(true);
        link.attach(*form);
        ws().stepDone = [this](const config::WriteSet::StepResult& r) { results.append(r); };
        ws().finished = [this] { ++finishedCount; };
    }
    void connectAndUpload() {
        link.connectAndUpload(*form, dialogs, 100);
        ASSERT_TRUE(form->ComPort1().connected());
        ASSERT_FALSE(st().connectUploadActive);
        // Messages from connecting are dropped, so a later check on dialogs.shown sees those of
        // the write.
        dialogs.shown.clear();
        // The progress dialog is closed here because the sequence does not move while it shows.
        progress().finishClose();
    }
    // One timer round, then the queued writer, then a finished dialog closes.
    void tickOnce() {
        // Goes before the motor flag is set, since the answers handled in this round can set that
        // flag again.
        link.step(*form);
        // The simulated motor always runs; a stopped motor lets every block be written.
        st().MotorInService = motorRunning;
        // The write is queued by the timer round and runs here, so the motor flag above has to be
        // in place by now.
        QCoreApplication::sendPostedEvents();
        if (progress().closePending())
            progress().finishClose();
    }
    // Ticks until the sequence ends; returns the step counter after each tick
    // that found no dialog up (the ticks the sequence itself moved on).
    QList<int> runSequence(int maxTicks = 200) {
        // The counter alone would repeat its value while a write is under way; leaving out the
        // held ticks gives a list with one entry per move.
        QList<int> moved;
        // The limit keeps a stuck sequence from hanging the test; the loop then ends with
        // massDownloadActive still set.
        for (int i = 0; i < maxTicks && st().massDownloadActive; ++i) {
            // Read before the tick, because the tick itself may open or close the dialog.
            const bool held = progress().isShowing();
            tickOnce();
            if (!held)
                moved.append(st().massDownloadStep);
        }
        return moved;
    }
    config::WriteSet& ws() { return *form->findChild<config::WriteSet*>(); }
    // Steps count from 0; step 7 is the calibration.
    QCheckBox* box(int step) { return ws().frmWriteSet->box(step); }
    // Opens the dialog with these boxes ticked (all others unticked) and answers Ok.
    void openWith(std::initializer_list<int> steps, int result = QDialog::Accepted) {
        // The capture of steps refers to the caller's braced list and does not copy its numbers.
        // That holds because the click below runs the dialog before openWith() returns; the answer
        // must not be left queued for later.
        dialogs.dialogAnswers.enqueue([this, steps, result](QDialog*) {
            // The boxes keep their ticks from one opening to the next, so each run starts by
            // clearing them.
            for (int k = 0; k < config::kWriteSteps; ++k)
                box(k)->setChecked(false);
            // As a user would: only the boxes on offer.
            for (int k : steps)
                if (box(k)->isVisibleTo(ws().frmWriteSet) && box(k)->isEnabled())
                    box(k)->setChecked(true);
            return result;
        });
        ws().sbUploadSettingsClick();
    }
    // One line per result, with its step number: a failed step 0 reads "0 failed: Transmitting
    // settings failed", a good step 1 "1 Transmitting relays complete".
    QStringList stepTexts() const {
        QStringList out;
        for (const auto& r : results)
            out << QStringLiteral("%1 %2%3").arg(r.step).arg(r.failed ? QStringLiteral("failed: ") : QString(), r.text);
        return out;
    }

    SimLink link;
    // Copied into the form's state on every tickOnce(), so a test sets it before the tick it is
    // meant for.
    bool motorRunning = false;
    QList<config::WriteSet::StepResult> results;
    int finishedCount = 0;
};

TEST_F(WriteSetTest, UntickedStepsPassOneTickEachAndAWriteHoldsTheSequence) {
    connectAndUpload();
    openWith({1, 5});
    EXPECT_EQ(dialogs.dialogsRun, QStringList{QStringLiteral("frmWriteSet")});
    ASSERT_TRUE(st().massDownloadActive);
    // Ok only starts the sequence; the first step waits for the next tick.
    EXPECT_EQ(st().massDownloadStep, 0);

    const QList<int> moved = runSequence();
    // Step 0 passes; the logic write (step 1) holds until its dialog closes;
    // steps 2-4 pass one tick each; the external modules write (step 5)
    // holds; 6 and 7 pass; the next tick ends the sequence.
    EXPECT_EQ(moved, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(st().massDownloadActive);
    // Steps without a tick leave no result, so two entries are expected for the whole run.
    EXPECT_EQ(stepTexts(), (QStringList{QStringLiteral("1 Transmitting relays complete"),
                                        QStringLiteral("5 Transmitting external modules 02 complete")}));
    EXPECT_EQ(finishedCount, 1);
    EXPECT_TRUE(dialogs.shown.isEmpty()); // the sequence ends silently
}

TEST_F(WriteSetTest, EveryBoxIsWrittenAndVerifiedOnTheRelay) {
    connectAndUpload();
    // Values the relay does not hold yet, one per block.
    controls().spin(QStringLiteral("seMLC"))->setValue(77);
    controls().spin(QStringLiteral("seTmrA_TimeLim"))->setValue(42);
    controls().spin(QStringLiteral("seExecTime"))->setValue(9);
    controls().edit(QStringLiteral("ebUserName"))->setText(QStringLiteral("Pump 4"));
    controls().edit(QStringLiteral("ebDriveID"))->setText(QStringLiteral("P4"));
    controls().spin(QStringLiteral("seDF_DelTime_9"))->setValue(650);
    int calibrationWrites = 0;
    // Replaces the calibration write with a counter; it has to stay at 0 because the page is
    // hidden.
    form->shell().writeCalibration = [&] { ++calibrationWrites; };

    // Asks for step 7 too, but openWith() passes over a box that is not on offer.
    openWith({0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_FALSE(box(7)->isChecked()); // the Calibration page is hidden
    runSequence();
    EXPECT_FALSE(st().massDownloadActive);
    EXPECT_EQ(stepTexts(), (QStringList{QStringLiteral("0 Transmitting settings complete"),
                                        QStringLiteral("1 Transmitting relays complete"),
                                        QStringLiteral("2 Transmitting starter complete"),
                                        QStringLiteral("3 Transmitting internal communication 02 complete"),
                                        QStringLiteral("4 Transmitting user detail complete"),
                                        QStringLiteral("5 Transmitting external modules 02 complete"),
                                        QStringLiteral("6 Transmitting external communication 02 complete")}));
    EXPECT_EQ(calibrationWrites, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.lastText().toStdString();

    // The relay now holds what the frames carried.
    sim::SimRelay& relay = link.port->relay();
    // Drops the first two bytes and the last one of a frame: of 10 bytes, those at 2 to 8 remain.
    // The records are compared from their second byte on.
    auto body = [](const QByteArray& frame) { return frame.mid(2, frame.size() - 3); };
    EXPECT_EQ(relay.record("W").mid(1), body(st().frameLogic));
    EXPECT_EQ(relay.record("Q").mid(1), body(st().frameStarter));
    EXPECT_EQ(relay.record("U").mid(1), body(st().frameUser));
    EXPECT_EQ(relay.record("D").mid(1), body(st().frameExtMod1));
    // Compares 24 bytes and not the whole frame, at the same offsets as above: from 1 in the
    // record and from 2 in the frame.
    EXPECT_EQ(relay.record("O").mid(1, 24), st().frameRelays.mid(2, 24));
    // The record holds numbers as digits, here three with a leading zero, so 77 is stored as
    // "077".
    EXPECT_EQ(relay.record("S").mid(70, 3), QByteArray("077"));
}

TEST_F(WriteSetTest, RefusedWriteLetsTheNextStepFollowOnTheNextTick) {
    connectAndUpload();
    controls().combo(QStringLiteral("cbStarterType"))->setCurrentIndex(1);
    openWith({0, 4});
    // Set after the dialog was answered and before the first tick, so the refusal comes from the
    // step and not from the dialog.
    motorRunning = true;
    tickOnce(); // step 0: refused
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Setting changes prohibited\r\nwhile motor is running !")});
    EXPECT_FALSE(st().txSettingsJob);
    EXPECT_EQ(st().massDownloadStep, 1);
    ASSERT_EQ(results.size(), 1);
    // A refused write opens no progress dialog, so nothing holds the sequence and the counter
    // already stands at 1.
    EXPECT_FALSE(results[0].dialog);
    // The motor still counts as running here, and step 4 completes all the same: the user detail
    // is not refused for that reason.
    const QList<int> moved = runSequence();
    EXPECT_EQ(moved.first(), 2); // step 1 on the very next tick
    EXPECT_EQ(stepTexts().last(), QStringLiteral("4 Transmitting user detail complete"));

    // The report names both blocks, so the refusal is not read as the whole write's end.
    const QStringList report = {QStringLiteral("Setting: not written (refused)"),
                                QStringLiteral("Drive description: Transmitting user detail complete")};
    EXPECT_EQ(ws().report(), report);
    // Removes the refusal, so the text checked next is the report alone.
    dialogs.shown.clear();
    ws().showReport();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Settings To Write\r") + report.join(QStringLiteral("\r"))});
    // The status bar gets the same entries as the dialog, joined with "; " in place of line
    // breaks.
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("Settings written: ") + report.join(QStringLiteral("; ")));
}

TEST_F(WriteSetTest, RelayThatDropsWritesStopsTheSequence) {
    // Set before reopen(), so the new form is attached with this option in place.
    link.options.dropWrites = true;
    reopen();
    connectAndUpload();
    // The relay must not hold this value already, or a dropped write would leave nothing to tell
    // it from a good one.
    controls().spin(QStringLiteral("seMLC"))->setValue(77);
    openWith({0, 1, 4});
    // A failed dialog waits for its OK, and tickOnce() does not close it. The loop stops once the
    // button can be pressed, or after 40 ticks.
    for (int i = 0; i < 40 && !progress().okEnabled(); ++i)
        tickOnce();
    EXPECT_EQ(progress().text(), QStringLiteral("Transmitting settings failed"));
    EXPECT_FALSE(st().massDownloadActive);
    progress().btOkClick();
    EXPECT_EQ(stepTexts(), QStringList{QStringLiteral("0 failed: Transmitting settings failed")});
    EXPECT_EQ(finishedCount, 1);
    // More ticks than the remaining steps would need, to show that the ticked steps 1 and 4 do not
    // start after the failure.
    for (int i = 0; i < 10; ++i)
        tickOnce();
    EXPECT_FALSE(st().txLogicJob);
    EXPECT_FALSE(st().txUserJob);
    EXPECT_EQ(results.size(), 1);
}

TEST_F(WriteSetTest, NoStepWhileTheProgressDialogShows) {
    connectAndUpload();
    form->sbDownloadSettingsClick(); // a whole read holds the dialog
    openWith({4});
    // The timer is called directly and not through tickOnce(), whose link round would bring the
    // relay's answers and could finish the read that holds the dialog.
    for (int i = 0; i < 3; ++i) {
        form->tmrSystemTimer();
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(st().massDownloadStep, 0);
    EXPECT_FALSE(st().txUserJob);
}

TEST_F(WriteSetTest, ClosedPortEndsTheSequenceWithoutAMessagePerStep) {
    connectAndUpload();
    openWith({0, 1, 2, 4});
    form->Connect1Click(); // disconnect
    // 12 rounds are enough for the eight steps and the closing tick, even if each step used one.
    for (int i = 0; i < 12; ++i) {
        form->tmrSystemTimer();
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_FALSE(st().massDownloadActive);
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(WriteSetTest, CancelStartsNothingAndBoxesKeepTheirState) {
    connectAndUpload();
    openWith({2, 4});
    runSequence();
    results.clear();
    // Rejects without touching the boxes, so the ticks checked below are those the first run left.
    dialogs.dialogAnswers.enqueue([](QDialog*) { return int(QDialog::Rejected); });
    ws().sbUploadSettingsClick();
    EXPECT_FALSE(st().massDownloadActive);
    EXPECT_TRUE(box(2)->isChecked());
    EXPECT_TRUE(box(4)->isChecked());
    EXPECT_FALSE(box(0)->isChecked());
}

TEST_F(WriteSetTest, CalibrationStepOnlyWhileThePageShowsAndTheFactoryPasswordUnlocked) {
    connectAndUpload();
    int writes = 0;
    form->shell().writeCalibration = [&] { ++writes; };
    QTabWidget* tabs = form->shell().PageControl1;
    // Found through the page widget, so the test does not depend on the order of the tabs.
    const int tab = tabs->indexOf(controls().widget(QStringLiteral("tsCalibration")));
    struct Case {
        const char* what;
        bool tabShown;
        bool unlocked;
        bool visible, enabled, ticked;
        int writes;
    };
    // A hidden page clears the tick. A locked one shows the box disabled with its tick kept, yet
    // nothing is written: the tick alone does not start a calibration.
    const Case cases[] = {
        {"page hidden", false, true, false, true, false, 0},
        {"page shown, locked", true, false, true, false, true, 0},
        {"page shown, unlocked", true, true, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writes = 0;
        // Page and lock are set before the click, because the box is brought up to date when the
        // dialog opens.
        tabs->setTabVisible(tab, c.tabShown);
        ws().calibrationUnlocked = [&c] { return c.unlocked; };
        // Accepts the dialog as it stands. openWith() would clear the box first and hide what the
        // dialog itself does with a tick.
        dialogs.dialogAnswers.enqueue([](QDialog*) { return int(QDialog::Accepted); });
        box(7)->setChecked(true);
        for (int k = 0; k < 7; ++k)
            box(k)->setChecked(false);
        ws().sbUploadSettingsClick();
        EXPECT_EQ(box(7)->isVisibleTo(ws().frmWriteSet), c.visible);
        EXPECT_EQ(box(7)->isEnabled(), c.enabled);
        // The box has a tool tip exactly while it is disabled.
        EXPECT_EQ(box(7)->toolTip().isEmpty(), c.enabled);
        EXPECT_EQ(box(7)->isChecked(), c.ticked);
        runSequence();
        EXPECT_EQ(writes, c.writes);
    }
}

TEST_F(WriteSetTest, ExternalCommsBoxFollowsTheFirmware) {
    struct Case {
        const char* rev;
        bool shown;
    };
    // "Rev 00" leaves the box as the previous firmware set it.
    const Case cases[] = {{"Rev 5c", true}, {"Rev 3e", false}, {"Rev 00", false}, {"Rev 5a", true}, {"Rev 00", true}};
    // Ticked up front, so the first revision that hides the box has a tick to remove.
    box(config::kExtCommsStep)->setChecked(true);
    // The order matters and the form is kept throughout: "Rev 00" must give hidden after "Rev 3e"
    // and shown after "Rev 5a".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rev);
        form->shell().setRevision(QString::fromLatin1(c.rev));
        // The box follows on the next timer round, not when the revision is set.
        form->tmrSystemTimer();
        EXPECT_EQ(box(config::kExtCommsStep)->isVisibleTo(ws().frmWriteSet), c.shown);
        // A tick left on a hidden box would write a block the user cannot see in the dialog.
        if (!c.shown) {
            EXPECT_FALSE(box(config::kExtCommsStep)->isChecked());
        }
    }
}

TEST_F(WriteSetTest, ChangeNotesCountWhatDiffersFromTheRelaysLastRecord) {
    auto notes = [this] {
        QStringList out;
        for (int k = 0; k < config::kWriteSteps; ++k)
            out << ws().frmWriteSet->changes(k)->text();
        return out;
    };
    ws().refreshChanges();
    // Seven blocks are compared with a record; the calibration entry stays empty throughout.
    EXPECT_EQ(notes(), (QStringList{"not read", "not read", "not read", "not read", "not read", "not read", "not read", ""}));

    connectAndUpload();
    ws().refreshChanges();
    EXPECT_EQ(notes(), (QStringList{"unchanged", "unchanged", "unchanged", "unchanged", "unchanged", "unchanged", "unchanged", ""}));
    // With nothing changed there is no list to show.
    EXPECT_FALSE(ws().frmWriteSet->btDifferences->isEnabled());

    // Two editors of the Setting block and one of Logic, so the notes must count settings per
    // block and not just flag the block.
    controls().spin(QStringLiteral("seUnbalTripLev"))->setValue(33);
    controls().spin(QStringLiteral("seUnbalTripDelay"))->setValue(7);
    controls().combo(QStringLiteral("cbTmrA_Start"))->setCurrentIndex(3);
    controls().edit(QStringLiteral("ebDriveID"))->setText(QStringLiteral("NEW-ID"));
    // The external module is PROFINET at 192.168.2.30, named "vq-relay".
    controls().spin(QStringLiteral("seExtCommsPROFINET_IP_AddrV4"))->setValue(31);
    controls().edit(QStringLiteral("edExtCommsPROFINET_DeviceName"))->setText(QStringLiteral("vq-pump"));
    ws().refreshChanges();
    EXPECT_EQ(notes(), (QStringList{"2 changed", "1 changed", "unchanged", "unchanged", "1 changed", "unchanged", "2 changed", ""}));
    // Fatal, because click() does nothing on a disabled button and the queued answer would stay
    // unused.
    ASSERT_TRUE(ws().frmWriteSet->btDifferences->isEnabled());

    // The list: block, setting, relay value, value to write.
    QStringList rows;
    // Copies the table while its dialog is up, then closes it with Rejected. If the table is not
    // found, rows stays empty and the comparison below fails.
    dialogs.dialogAnswers.enqueue([&rows](QDialog* d) {
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("sgDifferences"));
        for (int r = 0; table && r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells << table->item(r, c)->text();
            rows << cells.join(QStringLiteral(" | "));
        }
        return int(QDialog::Rejected);
    });
    ws().frmWriteSet->btDifferences->click();
    // The ID is read from the simulated relay, 8 characters from offset 21 without the padding
    // blanks, so the expected row follows whatever the simulator holds.
    const QString relayId = link.port->relay().record("U").mid(21, 8).trimmed();
    // Rows come in the order of the steps, and a list setting shows its item's text: item 3 of the
    // timer start appears as VoltPresentF, not as 3.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("Setting | Unbalance Phase Current: Trip Level | 20 | 33"),
                        QStringLiteral("Setting | Unbalance Phase Current: Trip Delay | 5 | 7"),
                        QStringLiteral("Logic | Timer A: Start | Zero ('0') | VoltPresentF"),
                        QStringLiteral("Drive description | Unique Drive ID | %1 | NEW-ID").arg(relayId),
                        QStringLiteral("External Comms | IP Address, part 4 | 30 | 31"),
                        QStringLiteral("External Comms | Device name | vq-relay | vq-pump"),
                    }));

    // Another relay may follow on the port: nothing counts as read any more.
    form->Connect1Click();
    ws().refreshChanges();
    EXPECT_EQ(notes(), (QStringList{"not read", "not read", "not read", "not read", "not read", "not read", "not read", ""}));
}

} // namespace
