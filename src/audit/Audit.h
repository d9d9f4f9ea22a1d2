// The audit of one cubicle: the Audit page's handlers and the step machine
// that TmrAudit drives. The buttons only start steps or set flags; every
// wait for the relay (the as-found read, the block writes, faults, events)
// is watched tick by tick and has a time-out, so nothing blocks.
#pragma once

#include "audit/AuditTypes.h"
#include "audit/Compare.h"
#include "audit/Names.h"
#include "controls/Controls.h"
#include "controls/Widgets.h"

#include <QDateTime>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct Shell;
class QTimer;

namespace audit {

class Upgrade;
class TFrmAuditDir;
class TfrmCompareSet;

class Audit : public QObject {
    Q_OBJECT
public:
    explicit Audit(Shell& sh);
    ~Audit() override;

    // Handlers.
    void BT_Audit_StartClick();
    void BT_Audit_LogOfflineClick();
    void BT_Audit_CancelClick();
    void BT_Audit_ChecksCompleteClick();
    void butCreateTempFileClick();
    void butAuditDirSetupClick();
    void ShowCompareFrmClick();
    // TmrAudit (500 ms) and TmrAuditEvents (10 s).
    void TmrAuditTimer();
    // Starts TmrAudit when it sleeps (an audit or an upgrade step begins).
    void wake();
    void TmrAuditEventsTimer();
    // System timer: the template status in the Audit group's caption.
    void templateStatusStep();

    // Start-up: the two files of the application folder and the event
    // quantity's limits. Problems are reported; start-up goes on.
    void readStartFiles();

    // One line of the status log.
    void log(const QString& line);

    // Audit state.
    bool auditRunning = false;
    bool auditOffline = false;
    bool compareStep = false, faultsStep = false, eventsStep = false, versionStep = false, promptStep = false,
         resultsStep = false, finishStep = false;
    Outcomes groupOutcome{};
    AuditNames names;
    QString settingsFileName;
    QString templatePath; // formed by the compare step and "Create template"
    QString programFolder; // holds the rule files; no trailing separator
    QString currentRevision, upgradeRevision;
    QString ruleCode = QStringLiteral("NA");
    QString ruleText = QStringLiteral("NA");
    int lastEventCount = 10000;
    QStringList templateText, currentText;

    // Patience, in audit ticks of 500 ms.
    static constexpr int kReadPatienceTicks = 120;  // idle link, as-found read
    static constexpr int kWritePatienceTicks = 120; // each block write
    static constexpr int kFaultPatienceTicks = 20;  // without a fault record

    // The setting-by-setting comparison; tests replace it.
    std::function<CompareResult(const CompareContext&, QStringList&, const QStringList&, Outcomes&)> compare =
        compareSettings;

    // The PC's clock for the names; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    Upgrade* upgrade() const { return m_upgrade.get(); }
    TFrmAuditDir* auditDir() const { return m_auditDir; }
    TfrmCompareSet* compareView() const { return m_compareView; }
    // Whether the relay's settings are being read, as found or back after a
    // write (the RTD guard is off for it).
    bool readingAsFound() const { return m_phase == Phase::Reading || m_phase == Phase::ReadingBack; }

    // Trims the fields, sets an empty serial to "NONE", forms the names and
    // creates the cubicle folder. False when the folder could not be made
    // (reported and logged).
    bool formNames();

private:
    // Reading: the as-found read; ReadingBack: the read after writes that
    // were not confirmed.
    enum class Phase { WaitIdle, Reading, Writing, ReadingBack };

    void start();
    void cancel();
    void setButtons(bool running);
    void idleButtons();
    void showPage(const char* name);
    // A file the audit could not write: error box (naming file and reason),
    // log line, audit cancelled. Returns false for the caller to pass on.
    bool fileFailed(const QString& message);
    bool writeAuditFile(const QString& path, const QByteArray& bytes);
    QByteArray settingsText() const;
    bool writeDetailsFile();

    void compareTick();
    bool compareAndSave();
    bool writesTick();
    void endCompare();
    void faultsTick();
    void eventsDone();
    void versionTick();
    void promptTick();
    void resultsTick();
    void finishTick();
    void stopRecording();

    bool linkIdle() const;
    bool writeBusy() const;
    bool frontEndLocked() const;
    void leftAsIs(int group);
    QString fieldText(const char* name) const;
    void setFieldText(const char* name, const QString& text);
    void notice(const QString& text, const QString& caption = {});

    Shell& s;
    std::unique_ptr<Upgrade> m_upgrade;
    TFrmAuditDir* m_auditDir = nullptr;
    TfrmCompareSet* m_compareView = nullptr;
    // Looked at on every system tick.
    ctl::ControlRef<ctl::CaptionGroup> m_statusGroup;
    ctl::ControlRef<QLabel> m_statusLabel;
    Phase m_phase = Phase::WaitIdle;
    int m_waitTicks = 0;
    std::vector<int> m_pendingWrites; // groups still to write, in order
    int m_activeWrite = -1;
    bool m_readBack = false; // a group's write was refused or not confirmed
    int m_faultTicks = 0;
    int m_lastFaultSlots = 0;
    bool m_faultsRequested = false; // the first request went out this tick
    bool m_recording = false; // the audit started the recorder's log
    bool m_eventsRan = false; // the events step started the audit's download
    QStringList m_resultsHeader; // of the visit's results file
};

// The audit of a main window (nullptr before install).
Audit* auditOf(const Shell& sh);

} // namespace audit
