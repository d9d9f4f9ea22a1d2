#include "audit/Upgrade.h"

#include "audit/Names.h"
#include "controls/SmallFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace audit {

namespace {

const QString kUnderline = QString(40, u'_');
const QString kRule = QString(80, u'-');
// The header of a settings file (date, time, serial number, revision) may
// differ between two reads of the same settings.
constexpr int kHeaderLines = 5;
// Settings files are a few hundred short lines; anything this big is not one.
constexpr qint64 kSettingsFileLimit = 4 * 1024 * 1024;

} // namespace

Upgrade::Upgrade(UpgradeHost host) : h(std::move(host)) {}

void Upgrade::BT_Audit_UploadSettingsClick() {
    if (!h.connected()) {
        h.error(QStringLiteral("Please connect first !"));
        return;
    }
    h.clearLog();
    for (const QString& line :
         {kUnderline, QString(), QStringLiteral("UPGRADE STARTED"), kUnderline, QString()})
        h.log(line);
    if (!h.formNames()) return;
    startRead(false);
    h.log(QStringLiteral("Uploading settings from Vorquel..."));
    h.startWholeRead();
}

void Upgrade::BT_Audit_VerifySettingsClick() {
    if (!h.connected()) {
        h.error(QStringLiteral("Please connect first !"));
        return;
    }
    h.log(QString());
    h.log(QStringLiteral("Verifying settings..."));
    if (!h.formNames()) return;
    startRead(true);
    h.log(QStringLiteral("Uploading settings from Vorquel to verify..."));
    h.startWholeRead();
}

void Upgrade::BT_Audit_BootloaderClick() {
    // Only the program the site configured in the directories dialog runs,
    // never one named by the relay or the audit fields.
    const QString program = h.bootloaderPath();
    const QString cannot =
        QStringLiteral("Cannot launch bootloader. Check that it is present in this location: ") +
        QDir::toNativeSeparators(program);
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        h.error(cannot);
        return;
    }
    // The bootloader needs the serial port.
    if (h.connected()) h.disconnect();
    if (!h.launch(program)) {
        h.error(cannot);
        return;
    }
    h.log(QString());
    h.log(QStringLiteral("Bootloader opened for software upgrade."));
}

void Upgrade::startRead(bool verify) {
    upgradeActive = true;
    upgradeAwaitingRead = true;
    upgradeSaveStep = false;
    upgradeCompareStep = false;
    m_verify = verify;
    m_fileName = verify ? h.verifyName() : h.uploadedName();
    m_readTicks = 0;
}

void Upgrade::end() {
    upgradeActive = false;
    upgradeAwaitingRead = false;
    upgradeSaveStep = false;
    upgradeCompareStep = false;
}

void Upgrade::tick() {
    if (!upgradeActive) return;
    if (!h.connected()) {
        h.log(QStringLiteral("Lost connection with relay - process aborted!"));
        end();
        return;
    }

    if (upgradeAwaitingRead) {
        if (h.readInProgress()) {
            if (++m_readTicks < kReadTimeoutTicks) return;
            h.log(QString());
            h.log(QStringLiteral("Settings upload timed out."));
        }
        upgradeAwaitingRead = false;
        if (m_readTicks < kReadTimeoutTicks && h.readSucceeded()) {
            upgradeSaveStep = true;
        } else {
            // Nothing was saved: a failed read ends the process, so a later
            // save of the user's own goes where the user says.
            h.log(QString());
            h.log(QStringLiteral("Unsuccessful - Settings failed to upload from relay."));
            h.log(kRule);
            end();
            return;
        }
    }

    if (upgradeSaveStep) {
        upgradeSaveStep = false;
        h.showAuditPage();
        // The upload before the firmware upgrade may be the only copy of the
        // old settings: a second upload must not replace it.
        std::optional<QString> backup;
        if (!m_verify) {
            backup = moveEarlierUpload();
            if (!backup) {
                end();
                return;
            }
        }
        const QString why = h.saveSettingsTo(h.cubicleFolder() + m_fileName);
        if (!why.isEmpty()) {
            h.log(why);
            h.error(why);
            // Nothing new took the name: the earlier upload goes back to it.
            if (backup && !backup->isEmpty() &&
                QFile::rename(h.cubicleFolder() + *backup, h.cubicleFolder() + m_fileName))
                h.log(QStringLiteral("Earlier upload moved back to: ") + m_fileName);
            end();
            return;
        }
        h.log(QStringLiteral("Saved settings to: ") + m_fileName);
        if (!m_verify) {
            // What to do next, once the settings are safe.
            const QString instructions =
                QDir(h.programFolder()).filePath(QStringLiteral("Upgrade_Instructions.txt"));
            const ctl::SmallFile text = ctl::readSmallFile(instructions);
            h.log(QString());
            if (text.read())
                for (const QString& line : text.lines())
                    h.log(line);
        }
        h.log(kRule);
        if (!m_verify) {
            // An upload only saves; validating now would compare it with
            // whatever verify file an earlier upgrade left behind.
            end();
            return;
        }
        upgradeCompareStep = true;
        validationOk = true;
    }

    if (upgradeCompareStep) compare();
}

std::optional<QString> Upgrade::moveEarlierUpload() {
    const QString folder = h.cubicleFolder();
    const QFileInfo earlier(folder + m_fileName);
    if (!earlier.exists()) return QString();
    // Stamped with the time it was uploaded, so the copy from before the
    // upgrade is the one with the oldest stamp.
    const QDateTime when = earlier.lastModified();
    const QString stamp = auditStamp(when.isValid() ? when : QDateTime::currentDateTime());
    QString backup = h.uploadedBackupName(stamp);
    for (int n = 2; QFileInfo::exists(folder + backup); ++n)
        backup = h.uploadedBackupName(stamp + u'-' + QString::number(n));
    QFile file(earlier.filePath());
    if (!file.rename(folder + backup)) {
        const QString why = QStringLiteral("Cannot move file %1 to %2. %3.")
                                .arg(ctl::quotedPath(earlier.filePath()), ctl::quotedPath(folder + backup),
                                     file.errorString());
        h.log(why);
        h.error(why);
        return std::nullopt;
    }
    h.log(QStringLiteral("Earlier upload moved to: ") + backup);
    return backup;
}

void Upgrade::compare() {
    const QString uploadedPath = h.cubicleFolder() + h.uploadedName();
    const QString verifyPath = h.cubicleFolder() + h.verifyName();
    if (!QFileInfo(uploadedPath).isFile()) {
        h.log(QString());
        h.log(QStringLiteral("Could not locate: ") + QDir::toNativeSeparators(uploadedPath));
        h.log(QString());
        h.log(QStringLiteral("Ensure you have executed Upgrade - Upload Settings."));
        end();
        return;
    }
    if (!QFileInfo(verifyPath).isFile()) {
        end();
        return;
    }
    const ctl::SmallFile uploadedFile = ctl::readSmallFile(uploadedPath, kSettingsFileLimit);
    const ctl::SmallFile verifyFile = ctl::readSmallFile(verifyPath, kSettingsFileLimit);
    for (const auto* f : {&uploadedFile, &verifyFile}) {
        if (!f->read()) {
            // Unreadable is not the same as equal.
            h.log(QStringLiteral("Cannot read file %1. %2.")
                      .arg(ctl::quotedPath(f == &uploadedFile ? uploadedPath : verifyPath), f->error));
            validationOk = false;
        }
    }
    const QStringList uploaded = uploadedFile.lines();
    const QStringList verify = verifyFile.lines();
    if (uploaded.size() != verify.size()) {
        validationOk = false;
    } else if (validationOk) {
        for (int i = kHeaderLines; i < uploaded.size(); ++i) {
            if (uploaded[i] == verify[i]) continue;
            validationOk = false;
            h.log(QStringLiteral("Difference in line: ") + QString::number(i));
            h.log(QStringLiteral("Uploaded File: "));
            h.log(uploaded[i]);
            h.log(QStringLiteral("Verify File: "));
            h.log(verify[i]);
            h.log(QString());
        }
    }
    h.log(kUnderline);
    h.log(QString());
    h.log(validationOk ? QStringLiteral("Settings validation - SUCCESSFUL.")
                       : QStringLiteral("Settings validation - UNSUCCESSFUL."));
    h.log(kUnderline);
    end();
}

} // namespace audit
