// The Upgrade group of the Audit page: save the relay's settings before a
// firmware upgrade, start the bootloader, read the settings again afterwards
// and check that they survived. Runs on the audit timer's ticks, beside and
// independent of an audit.
#pragma once

#include "audit/AuditViews.h"

#include <QString>
#include <functional>
#include <optional>

namespace audit {

// What the upgrade process needs of the Audit page and the program.
struct UpgradeHost {
    std::function<bool()> connected;
    std::function<void()> disconnect;
    std::function<void(const QString&)> error; // an error box (queued: it may come from a tick)
    std::function<void(const QString&)> log;   // one status log line
    std::function<void()> clearLog;
    // Trims the fields, forms the names and creates the cubicle folder;
    // false when that failed (already reported).
    std::function<bool()> formNames;
    std::function<QString()> cubicleFolder; // ends with a separator
    std::function<QString()> uploadedName;  // C + "_" + S + "_Settings_Uploaded.set"
    std::function<QString()> verifyName;    // C + "_" + S + "_Settings_Verify.set"
    // Where an earlier upload is moved before a new one takes its name:
    // C + "_" + S + "_[" + stamp + "]_Settings_Uploaded.set".
    std::function<QString(const QString& stamp)> uploadedBackupName;
    // The whole-configuration read: start it (clearing the read-complete
    // flag), whether it still runs, and whether it reached "Reading complete".
    std::function<void()> startWholeRead;
    std::function<bool()> readInProgress;
    std::function<bool()> readSucceeded;
    // The settings writer's text saved to this path; empty or the error.
    std::function<QString(const QString& path)> saveSettingsTo;
    std::function<void()> showAuditPage;
    std::function<QString()> programFolder;  // no trailing separator
    std::function<QString()> bootloaderPath; // from the directories dialog
    ProgramLauncher launch = launchProgram;
};

class Upgrade {
  public:
    explicit Upgrade(UpgradeHost host);
    void BT_Audit_UploadSettingsClick();
    void BT_Audit_BootloaderClick();
    void BT_Audit_VerifySettingsClick();
    // Every audit timer tick.
    void tick();

    bool upgradeActive = false;
    bool upgradeAwaitingRead = false;
    bool upgradeSaveStep = false;
    bool upgradeCompareStep = false;
    bool validationOk = false;

    // An upgrade read that has not ended after this many ticks (60 s) is
    // given up.
    static constexpr int kReadTimeoutTicks = 120;

  private:
    void startRead(bool verify);
    // Moves an earlier upload aside; the name it went to (empty: there was
    // none), or nullopt when it could not be moved (reported).
    std::optional<QString> moveEarlierUpload();
    void compare();
    void end();

    UpgradeHost h;
    bool m_verify = false; // the read under way is the verify read
    QString m_fileName;    // where the read's settings are saved
    int m_readTicks = 0;
};

} // namespace audit
