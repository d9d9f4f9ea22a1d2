/*
 * Drives the firmware upgrade process without a relay: the fixture stands in for the page through
 * a host made of callbacks, and tests change its state between steps. A click on upload or verify
 * starts a whole read, finishRead ends that read, and the tick it sends makes the process save the
 * settings and, for verify, compare them with the upload. Results are read from the log, the error
 * list, the saved paths and real files in a temporary folder. The order is click, end of read,
 * tick; a tick during the read just counts towards the timeout.
 */
#include "audit/Upgrade.h"
#include "support/Printers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The page and the program as the upgrade process sees them: a relay whose
// settings text can be changed between reads, a read that ends when told.
class UpgradeTest : public ::testing::Test {
public:
    QTemporaryDir dir;
    // Ends with a slash because file names are appended to it directly. The folder itself does not
    // exist until formNames makes it.
    QString cubicle = dir.filePath(QStringLiteral("Site/Sub/MCC/FG A")) + u'/';
    bool connected = true;
    bool reading = false;
    bool readOk = true;
    QStringList relaySettings = settingsText();
    QStringList log, errors, launched, saved;
    int disconnects = 0, reads = 0;
    QString bootloader = dir.filePath(QStringLiteral("Bootloader.exe"));
    bool launchWorks = true;
    bool saveFails = false;
    // Declared last: the callbacks refer to the members above, which are therefore built before
    // the process and destroyed after it.
    audit::Upgrade up{host()};

    // Five header lines at index 0 to 4, then six settings at 5 to 10. Index 7 is Setting 2 with
    // the value 20, the line the tests change. The trailing blanks are part of the text that is
    // compared.
    static QStringList settingsText() {
        QStringList t{"Vorquel settings", "2024/07/15", "12:00:00", "Serial 12345678  Rev 5c", "-----"};
        for (int i = 0; i < 6; ++i)
            t << QStringLiteral("Setting %1                 :  %2  ").arg(i).arg(i * 10);
        return t;
    }

    // The callbacks capture the fixture, not copies of its values, so a flag changed in the middle
    // of a test is seen at the next call.
    audit::UpgradeHost host() {
        audit::UpgradeHost h;
        h.connected = [this] { return connected; };
        // Clears the flag as well, so that a later click finds no connection to close.
        h.disconnect = [this] {
            ++disconnects;
            connected = false;
        };
        h.error = [this](const QString& t) { errors << t; };
        h.log = [this](const QString& t) { log << t; };
        h.clearLog = [this] { log.clear(); };
        // Makes the cubicle folder and reports whether it is there; mkpath also succeeds for an
        // existing folder. The saves below depend on it, since opening a file does not create its
        // folder.
        h.formNames = [this] { return QDir().mkpath(cubicle); };
        h.cubicleFolder = [this] { return cubicle; };
        h.uploadedName = [] { return QStringLiteral("FG A_12345678_Settings_Uploaded.set"); };
        h.verifyName = [] { return QStringLiteral("FG A_12345678_Settings_Verify.set"); };
        h.uploadedBackupName = [](const QString& stamp) {
            return QStringLiteral("FG A_12345678_[") + stamp + QStringLiteral("]_Settings_Uploaded.set");
        };
        // Only marks the read as running. It goes on until the test calls finishRead, which lets a
        // test put ticks, a lost link or nothing at all in between.
        h.startWholeRead = [this] {
            ++reads;
            reading = true;
        };
        h.readInProgress = [this] { return reading; };
        h.readSucceeded = [this] { return readOk; };
        // An empty string means saved, anything else is the error to show. The path is recorded
        // before the attempt, so failed saves appear in the list too.
        h.saveSettingsTo = [this](const QString& path) -> QString {
            saved << path;
            if (saveFails)
                return QStringLiteral("Cannot write file \"%1\". No space left on device.").arg(path);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return QStringLiteral("Cannot save file \"%1\". %2.").arg(path, f.errorString());
            f.write((relaySettings.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
            return {};
        };
        h.showAuditPage = [] {};
        h.programFolder = [this] { return dir.path(); };
        h.bootloaderPath = [this] { return bootloader; };
        h.launch = [this](const QString& p) {
            launched << p;
            return launchWorks;
        };
        return h;
    }

    // The read finishes; the next tick takes it up.
    void finishRead(bool ok = true) {
        readOk = ok;
        reading = false;
        up.tick();
    }
    QString uploadedPath() const { return cubicle + "FG A_12345678_Settings_Uploaded.set"; }
    QString verifyPath() const { return cubicle + "FG A_12345678_Settings_Verify.set"; }
    QStringList logSince(qsizetype from) const { return log.mid(from); }
    // The state after each ending, good or bad: a flag left set would let a later tick carry on
    // with a finished process.
    void idle() const {
        EXPECT_FALSE(up.upgradeActive);
        EXPECT_FALSE(up.upgradeAwaitingRead);
        EXPECT_FALSE(up.upgradeSaveStep);
        EXPECT_FALSE(up.upgradeCompareStep);
    }
};

const QString u40(40, u'_');
const QString d80(80, u'-');

TEST_F(UpgradeTest, UploadSavesTheSettingsAndShowsTheInstructions) {
    // Lies in the folder that programFolder returns. Its two lines are expected in the log without
    // their line ends; where the file is absent, as in the backup test, the log has just the blank
    // line and the rule.
    QFile instructions(dir.filePath("Upgrade_Instructions.txt"));
    ASSERT_TRUE(instructions.open(QIODevice::WriteOnly));
    instructions.write("1. Launch the bootloader.\r\n2. Verify the settings.\r\n");
    instructions.close();
    // Must be gone after the click, which clears the log for a new upgrade.
    log << "earlier line";

    up.BT_Audit_UploadSettingsClick();
    EXPECT_EQ(log, (QStringList{u40, "", "UPGRADE STARTED", u40, "", "Uploading settings from Vorquel..."}));
    EXPECT_TRUE(up.upgradeActive);
    EXPECT_EQ(reads, 1);
    up.tick(); // still reading
    EXPECT_TRUE(saved.isEmpty());

    const qsizetype before = log.size();
    finishRead();
    EXPECT_EQ(saved, QStringList{uploadedPath()});
    EXPECT_EQ(logSince(before),
              (QStringList{"Saved settings to: FG A_12345678_Settings_Uploaded.set", "", "1. Launch the bootloader.",
                           "2. Verify the settings.", d80}));
    idle();
}

TEST_F(UpgradeTest, UploadDoesNotValidateAgainstAnEarlierVerifyFile) {
    ASSERT_TRUE(QDir().mkpath(cubicle));
    QFile old(verifyPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Placed where the verify step would save its own file, so a process that went by the file's
    // presence would start comparing.
    old.write("left by the last upgrade\r\n");
    old.close();
    up.BT_Audit_UploadSettingsClick();
    finishRead();
    // One tick more than needed, to catch a comparison begun on the tick after the save.
    up.tick();
    for (const QString& line : log)
        EXPECT_FALSE(line.startsWith("Settings validation")) << line.toStdString();
    idle();
}

// The upload from before the firmware upgrade may be the only copy of the
// old settings: a second upload moves it aside, stamped with the time it was
// taken, and a save that fails puts it back under its name.
TEST_F(UpgradeTest, ASecondUploadKeepsTheFirstAsAStampedBackup) {
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    // Sets the modification time, from which the backup stamp is made: 09:00 gives [2024-07-15
    // 09_00_00]. The file is opened for reading and writing because opening for writing alone
    // would empty it.
    const auto takenAt = [this](const QTime& time) {
        QFile f(uploadedPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 7, 15), time), QFileDevice::FileModificationTime));
    };
    const auto upload = [this](const QString& line7) {
        relaySettings = settingsText();
        relaySettings[7] = line7;
        up.BT_Audit_UploadSettingsClick();
        const qsizetype before = log.size();
        finishRead();
        idle();
        return logSince(before);
    };
    const QString backup1 = cubicle + "FG A_12345678_[2024-07-15 09_00_00]_Settings_Uploaded.set";
    const QString backup2 = cubicle + "FG A_12345678_[2024-07-15 09_00_00-2]_Settings_Uploaded.set";
    // Expected log lines of a successful upload without an instructions file. Inside this test the
    // name hides the fixture's list of saved paths.
    const QStringList saved{"Saved settings to: FG A_12345678_Settings_Uploaded.set", "", d80};

    EXPECT_EQ(upload("before the upgrade"), saved);
    const QByteArray first = bytes(uploadedPath());
    ASSERT_TRUE(first.contains("before the upgrade"));

    takenAt(QTime(9, 0));
    EXPECT_EQ(
        upload("second upload"),
        QStringList{"Earlier upload moved to: FG A_12345678_[2024-07-15 09_00_00]_Settings_Uploaded.set"} +
            saved);
    EXPECT_EQ(bytes(backup1), first);
    const QByteArray second = bytes(uploadedPath());
    ASSERT_TRUE(second.contains("second upload"));

    // Taken in the same second: a backup of that stamp is never replaced.
    takenAt(QTime(9, 0));
    // The stamp is already taken by the first backup, so the second gets "-2" after it and both
    // keep their content.
    EXPECT_EQ(
        upload("third upload"),
        QStringList{"Earlier upload moved to: FG A_12345678_[2024-07-15 09_00_00-2]_Settings_Uploaded.set"} +
            saved);
    EXPECT_EQ(bytes(backup1), first);
    EXPECT_EQ(bytes(backup2), second);

    // The new settings cannot be saved: the last upload keeps its name.
    const QByteArray third = bytes(uploadedPath());
    // A different hour gives a stamp not yet in use, so the expected name has no number after it.
    takenAt(QTime(10, 0));
    saveFails = true;
    const QString why =
        QStringLiteral("Cannot write file \"%1\". No space left on device.").arg(uploadedPath());
    // The order matters: the earlier upload is moved aside first, the save fails, and then the
    // file is moved back.
    EXPECT_EQ(
        upload("not saved"),
        (QStringList{"Earlier upload moved to: FG A_12345678_[2024-07-15 10_00_00]_Settings_Uploaded.set",
                     why, "Earlier upload moved back to: FG A_12345678_Settings_Uploaded.set"}));
    EXPECT_EQ(errors, QStringList{why});
    EXPECT_EQ(bytes(uploadedPath()), third);
    // The current upload and two backups. The move at 10:00 was undone, so no backup with that
    // stamp remains.
    EXPECT_EQ(QDir(cubicle).entryList(QDir::Files).size(), 3);
}

TEST_F(UpgradeTest, VerifyComparesWithTheUpload) {
    const auto changed = [](int line, const QString& text) {
        QStringList t = settingsText();
        t[line] = text;
        return t;
    };
    const QString was = settingsText()[7];
    // The number in "Difference in line: 7" is the index counted from 0, header included.
    // LineMissing drops index 10, the last setting: no line differs, yet the shorter file still
    // makes the validation fail.
    const struct {
        const char* name;
        QStringList verifyText;
        QStringList expected; // after "Saved settings to: ..." and the rule
    } cases[] = {
        {"Equal", settingsText(), {u40, "", "Settings validation - SUCCESSFUL.", u40}},
        // The header (serial, revision, date) is not compared.
        {"HeaderOnly", changed(3, "Serial 12345678  Rev 5d"), {u40, "", "Settings validation - SUCCESSFUL.", u40}},
        {"ChangedSetting", changed(7, "Setting 2                 :  21  "),
         {"Difference in line: 7", "Uploaded File: ", was, "Verify File: ", "Setting 2                 :  21  ", "",
          u40, "", "Settings validation - UNSUCCESSFUL.", u40}},
        // Only trailing blanks differ: still a difference in a fixed-column file.
        {"TrailingBlank", changed(7, was.trimmed()),
         {"Difference in line: 7", "Uploaded File: ", was, "Verify File: ", was.trimmed(), "", u40, "",
          "Settings validation - UNSUCCESSFUL.", u40}},
        {"LineMissing", settingsText().mid(0, 10), {u40, "", "Settings validation - UNSUCCESSFUL.", u40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        relaySettings = settingsText();
        // Each case uploads afresh, so it does not compare with settings from the case before.
        up.BT_Audit_UploadSettingsClick();
        finishRead();

        relaySettings = c.verifyText;
        // Verify, unlike upload, adds to the log without clearing it, so the position can be taken
        // before the click.
        const qsizetype before = log.size();
        up.BT_Audit_VerifySettingsClick();
        EXPECT_EQ(logSince(before),
                  (QStringList{"", "Verifying settings...", "Uploading settings from Vorquel to verify..."}));
        finishRead();
        EXPECT_EQ(saved.last(), verifyPath());
        // Skips the three lines checked after the click. One tick has to bring both the save and
        // the comparison.
        EXPECT_EQ(logSince(before + 3),
                  QStringList({"Saved settings to: FG A_12345678_Settings_Verify.set", d80}) + c.expected);
        EXPECT_EQ(up.validationOk, c.expected.contains("Settings validation - SUCCESSFUL."));
        idle();
    }
}

TEST_F(UpgradeTest, VerifyWithoutUploadCannotLocateIt) {
    up.BT_Audit_VerifySettingsClick();
    // No upload was made in this new folder. The verify read is still saved first, and only the
    // comparison then finds its partner absent.
    const qsizetype before = log.size();
    finishRead();
    EXPECT_EQ(logSince(before),
              (QStringList{"Saved settings to: FG A_12345678_Settings_Verify.set", d80, "",
                           "Could not locate: " + QDir::toNativeSeparators(uploadedPath()), "",
                           "Ensure you have executed Upgrade - Upload Settings."}));
    idle();
}

TEST_F(UpgradeTest, AReadThatFailsLosesTheLinkOrNeverEndsEndsTheProcess) {
    const QStringList failed{"", "Unsuccessful - Settings failed to upload from relay.", d80};
    const struct {
        const char* name;
        // Takes the fixture as an argument, since the table is static in shape and the same entry
        // runs for both buttons.
        std::function<void(UpgradeTest&)> happen;
        QStringList expected;
    } cases[] = {
        {"Failed", [](UpgradeTest& t) { t.finishRead(false); }, failed},
        {"LostConnection",
         [](UpgradeTest& t) {
             t.connected = false;
             t.up.tick();
         },
         {"Lost connection with relay - process aborted!"}},
        {"NeverEnds",
         [](UpgradeTest& t) {
             // Sends one tick fewer than the limit, and the process must still be waiting; the
             // next tick reaches the limit. With a limit of 3, two ticks pass and the third ends
             // it.
             for (int i = 1; i < audit::Upgrade::kReadTimeoutTicks; ++i)
                 t.up.tick();
             ASSERT_TRUE(t.up.upgradeAwaitingRead);
             t.up.tick();
         },
         QStringList{"", "Settings upload timed out."} + failed},
    };
    for (const bool verify : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (verify ? " verify" : " upload"));
            // The cases before may have left the link down or a read still running; either would
            // change what the click does.
            connected = true;
            reading = false;
            saved.clear();
            verify ? up.BT_Audit_VerifySettingsClick() : up.BT_Audit_UploadSettingsClick();
            const qsizetype before = log.size();
            c.happen(*this);
            EXPECT_EQ(logSince(before), c.expected);
            idle();
            // Whichever way the read ended, no file may be written, as the settings would be
            // incomplete or absent.
            EXPECT_TRUE(saved.isEmpty());
            // Once ended, later ticks do nothing more.
            finishRead();
            // The late read reports success, so a process still waiting would save and log here.
            EXPECT_EQ(logSince(before), c.expected);
        }
    }
}

TEST_F(UpgradeTest, ButtonsNeedAConnection) {
    connected = false;
    up.BT_Audit_UploadSettingsClick();
    up.BT_Audit_VerifySettingsClick();
    EXPECT_EQ(errors, (QStringList{"Please connect first !", "Please connect first !"}));
    // The connection is checked before anything else happens: no read starts and the log is not
    // even cleared or written.
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(log.isEmpty());
    idle();
}

TEST_F(UpgradeTest, BootloaderStartsOnlyTheConfiguredProgram) {
    // The same text serves for a missing program and for one that does not start. The path is
    // shown with native separators, although launch gets it as configured.
    const QString missing = "Cannot launch bootloader. Check that it is present in this location: " +
                            QDir::toNativeSeparators(bootloader);
    up.BT_Audit_BootloaderClick();
    EXPECT_EQ(errors, QStringList{missing});
    EXPECT_TRUE(launched.isEmpty());
    // The program is looked for before the link is closed, so a missing bootloader costs no
    // connection.
    EXPECT_EQ(disconnects, 0);

    // An empty file is enough, because the process checks that it exists and the launch callback
    // starts nothing.
    QFile program(bootloader);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    errors.clear();
    up.BT_Audit_BootloaderClick();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(disconnects, 1); // the port is free for the bootloader
    EXPECT_EQ(launched, QStringList{bootloader});
    EXPECT_EQ(log, (QStringList{"", "Bootloader opened for software upgrade."}));

    // Not connected: nothing to disconnect. A program that would not start
    // is reported, not logged as opened.
    launchWorks = false;
    log.clear();
    up.BT_Audit_BootloaderClick();
    // Still 1 from the launch before, which left the relay disconnected.
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(errors, QStringList{missing});
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
