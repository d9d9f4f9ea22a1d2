// The global state of the relay link: job flags, frame stores, write
// verification and the link-alive countdown. One instance, owned by TForm1 and
// shared by the scheduler, the dispatcher and every block's reader and writer.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace rlink {

struct LinkState {
    // Link-alive countdown: every accepted record sets it to 60; the system
    // timer lowers it by one per 100 ms tick.
    quint8 linkAliveTicks = 0;
    int linkActivity = 0; // status-bar animation, 0..100 in steps of 10

    // Read jobs.
    bool readSettingsJob = false;
    bool readLogicJob = false;
    bool readRelaysJob = false;
    bool readStarterJob = false;
    bool readCommsJob = false;
    bool readUserJob = false;
    bool readExtMod1Job = false;
    bool readExtMod2Job = false;
    bool readExtComms1Job = false;
    bool readExtComms2Job = false;
    bool readIntComms1Job = false;
    bool readIntComms2Job = false;

    // Read modes.
    bool connectUploadActive = false;
    bool sequentialReadActive = false;
    bool manualReadActive = false;

    // Transmit jobs.
    bool txRelaysJob = false;
    bool txLogicJob = false;
    bool txSettingsJob = false;
    bool txStarterJob = false;
    bool txIntComms1Job = false;
    bool txIntComms2Job = false;
    bool txExtComms1Job = false;
    bool txExtComms2Job = false;
    bool txCommsJob = false;
    bool txUserJob = false;
    bool txStatisticsJob = false;
    bool txCalibrationJob = false;
    bool txExtMod1Job = false;
    bool txExtMod2Job = false;
    // The G stage of an external modules write was confirmed while the D
    // stage still waited for its echo.
    bool extMod2Confirmed = false;
    bool txRawJob = false;

    // Frame stores.
    QByteArray frameRelays;
    QByteArray frameLogic;
    QByteArray frameSettings;
    QByteArray frameStarter;
    QByteArray frameIntComms1;
    QByteArray frameIntComms2;
    QByteArray frameExtComms1;
    QByteArray frameExtComms2;
    QByteArray frameComms;
    QByteArray frameUser;
    QByteArray frameExtMod1;
    QByteArray frameExtMod2;
    QByteArray txFrame; // the request under construction / one-shot frames
    // The calibration writes keep their own frames, so that two writes queued
    // in one tick cannot replace each other through txFrame.
    QByteArray frameCalibration; // "*C"
    QByteArray frameRaw;         // "*c" frames, sent as they were queued

    // Write verification.
    quint16 ExpectedEcho = 0;
    quint16 ExpectedEcho2 = 0;
    quint16 ReceivedEcho = 0;
    bool EchoConfirmed = false;
    // The statistics frame goes out as a one-shot job; the write stays open
    // until a T record matches, and is re-sent at most this often.
    bool statisticsWriteActive = false;
    int statisticsResends = 0;
    static constexpr int kMaxStatisticsResends = 3;

    // Payload of the record being dispatched (emptied after every packet).
    QByteArray rxPayload;

    // Change-tracking flags.
    bool DecodingBlock = false;
    // A module status record is being applied: what it fills is no edit.
    bool DecodingStatus = false;
    bool LoadingSettingsFile = false;
    bool SettingsSaved = true;
    // A settings file was applied to the editors on this connection: a block
    // record nobody is waiting for (a late answer to an earlier request)
    // leaves them as the file set them. Cleared when the port closes.
    bool editorsHoldFile = false;
    // The voltage selection of the file opened last, when this relay's list
    // does not offer it (empty: none); the write dialog names it.
    QString fileVoltageNotOffered;

    // Interposing CT ratio (primary / secondary) of the last settings block
    // applied; 0 until a ratio is known. The live values scale by it.
    double CtRatio = 0;

    int identityPollCount = 0;
    bool massDownloadActive = false;
    int massDownloadStep = 0; // the whole-configuration write's next step, 0..8
    bool simSendJob = false;
    bool recorderArmed = false;
    bool clockEditing = false;
    bool statisticsEditing = false;
    // Set when a whole-configuration read reaches "Reading complete" (its
    // last stage answered); the audit and the upgrade clear it before a read.
    bool auditReadComplete = false;

    // The last accepted payload of each configuration block ("S", "W", "ba"...),
    // what the relay last reported; kept until the port closes.
    QHash<QByteArray, QByteArray> lastBlockPayload;
    // Audit and upgrade state the settings file's save command reads: where a
    // template or a per-cubicle copy of the settings goes instead of asking.
    bool auditRunning = false;
    bool templateSaveRequest = false;
    bool upgradeActive = false;
    QString templatePath;
    QString cubicleFolder;
    QString settingsFileName;

    // Live-record state other subsystems read.
    bool MotorInService = false;
    quint8 FeatureFlags1 = 0;
    quint8 FeatureFlags2 = 0;
    quint8 FeatureFlags3 = 0;
    quint8 FeatureFlags4 = 0;
    // Feature byte 1..4 by its number (anything else: byte 4).
    quint8& featureFlags(int byte) {
        return byte == 1 ? FeatureFlags1 : byte == 2 ? FeatureFlags2 : byte == 3 ? FeatureFlags3 : FeatureFlags4;
    }

    bool anyReadJob() const {
        return readSettingsJob || readLogicJob || readRelaysJob || readStarterJob || readCommsJob || readUserJob ||
               readExtMod1Job || readExtMod2Job || readExtComms1Job || readExtComms2Job || readIntComms1Job ||
               readIntComms2Job;
    }
    // The blocks whose read is still pending, by the names the command line
    // uses for them ("settings", "logic", ... "int-comms 02").
    QStringList pendingReadNames() const;
    void clearReadJobs() {
        readSettingsJob = readLogicJob = readRelaysJob = readStarterJob = readCommsJob = readUserJob = false;
        readExtMod1Job = readExtMod2Job = readExtComms1Job = readExtComms2Job = false;
        readIntComms1Job = readIntComms2Job = false;
    }
    // Every write waiting to go out, with the frames it would send: a write
    // queued for one relay must never reach the next one on this port.
    void clearTransmitJobs() {
        txRelaysJob = txLogicJob = txSettingsJob = txStarterJob = false;
        txIntComms1Job = txIntComms2Job = txExtComms1Job = txExtComms2Job = false;
        txCommsJob = txUserJob = txExtMod1Job = txExtMod2Job = false;
        txStatisticsJob = txCalibrationJob = txRawJob = simSendJob = false;
        extMod2Confirmed = statisticsWriteActive = false;
        statisticsResends = 0;
        for (QByteArray* f : {&frameRelays, &frameLogic, &frameSettings, &frameStarter, &frameIntComms1,
                              &frameIntComms2, &frameExtComms1, &frameExtComms2, &frameComms, &frameUser,
                              &frameExtMod1, &frameExtMod2, &txFrame, &frameCalibration, &frameRaw})
            f->clear();
    }
};

using JobFlag = bool LinkState::*;
using FrameStore = QByteArray LinkState::*;

inline QStringList LinkState::pendingReadNames() const {
    static const struct {
        JobFlag job;
        const char* name;
    } kNames[] = {
        {&LinkState::readSettingsJob, "settings"},   {&LinkState::readLogicJob, "logic"},
        {&LinkState::readStarterJob, "starter"},     {&LinkState::readRelaysJob, "relays"},
        {&LinkState::readCommsJob, "comms"},         {&LinkState::readUserJob, "drive"},
        {&LinkState::readExtMod1Job, "ext-modules"}, {&LinkState::readExtMod2Job, "ext-modules 02"},
        {&LinkState::readExtComms1Job, "ext-comms"}, {&LinkState::readExtComms2Job, "ext-comms 02"},
        {&LinkState::readIntComms1Job, "int-comms"}, {&LinkState::readIntComms2Job, "int-comms 02"},
    };
    QStringList names;
    for (const auto& n : kNames)
        if (this->*n.job)
            names << QString::fromLatin1(n.name);
    return names;
}

// Sets a flag for a scope and clears it on every way out.
struct FlagGuard {
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;
};

} // namespace rlink
