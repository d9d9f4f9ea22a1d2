// The Event History and Fault History pages: downloading the relay's event
// log into a file or the quick viewer, erasing it, reading the fault history
// into its grid, clearing it and saving it with the settings summary.
#pragma once

#include "records/RecordFiles.h"
#include "records/RecordTables.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

struct Shell;
namespace rlink {
class RecordReader;
}

namespace records {

// What the audit tells the record pages while it runs: the per-cubicle folder
// and the two file names; the pages then show no save dialog.
struct AuditFiles {
    bool running = false;
    QString folder; // ends with a separator or is joined with one
    QString eventsName;
    QString faultsName;
    QString eventsPath() const;
    QString faultsPath() const;
};

// Values of the file headers, read from the identity and clock fields.
FileHeader fileHeader(const Shell& sh, const QDateTime& pcNow);

class EventHistory : public QObject {
    Q_OBJECT
public:
    EventHistory(Shell& sh, AuditFiles& audit);

    // Handlers.
    void bEventRecDownLoadClick();
    void bStopEventDownLoadClick();
    void bQuickEventUploadClick();
    void bQuickEventClrClick();
    void tsEventsShow();
    void seEventNumberExit();
    void bClrEventRecsClick();
    void decodeE(const rlink::RecordReader& r);
    // The port closed: a file upload ends with what came, a quick transfer ends.
    void portClosed();
    // tmrQuickStall: a quick transfer that stopped receiving ends.
    void tmrQuickStallTimer();
    // tmrEventErase: one step of the erase animation.
    void tmrEventEraseTimer();

    // The file upload runs while its indicator is lit.
    bool uploadRunning() const;
    // Events asked for by seEventNumber (an empty text is 200).
    int eventQuantity() const;

    // A file named by the caller (the command line): written under exactly
    // this name, with no save dialog.
    QString givenFile;

    // Counts the E records of the running transfer, 1400 at its end.
    int eventCounter = 0;
    bool quickViewActive = false;

    // How the last file upload ended.
    enum class Outcome { None, Running, Complete, Stopped, PortClosed, FileError, NotStarted };
    Outcome outcome = Outcome::None;
    // Record lines in the file of the last upload, where it is, and the
    // system's reason when the file failed.
    int savedRecords() const { return m_file.records(); }
    QString savedPath() const { return m_savedPath; }
    QString fileError() const { return m_file.errorString(); }

    // The PC's clock for the file header; tests replace it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The event file; tests replace its write to fail.
    EventFile& file() { return m_file; }

    QTimer tmrQuickStall, tmrEventErase;
    static constexpr int kQuickStallMs = 5000;
    static constexpr int kEraseStepMs = 30;

private:
    void buildPage();
    void buildErase();
    void setFileBar();
    void setQuickBar();
    void endUpload(Outcome how);
    void writeFailed();
    void showLater(const QString& text);
    void progressNote(const QString& text);

    Shell& s;
    AuditFiles& m_audit;
    EventFile m_file;
    // The header as written; its relay clock is taken again from the answer
    // to the request sent with the download, which comes before the events.
    FileHeader m_header;
    bool m_headerFinal = false;
    QString m_savedPath;
    // Events asked for by the running file upload: its bar counts against them.
    int m_requested = kEventSlots;
    QString m_lastStatus;
    int m_eraseStep = 0;
};

class FaultHistory : public QObject {
    Q_OBJECT
public:
    FaultHistory(Shell& sh, AuditFiles& audit);

    // Handlers.
    void FaultUpdateReq();
    void ClrFaultHistClick();
    // Writes the fault file; true when it was written.
    bool bSaveFaultRecsClick();
    void decodeF(const rlink::RecordReader& r);
    // The grid's header row, written at start-up.
    void writeHeaderRow();

    // The settings summary lines of the fault file ("label\tvalue").
    QStringList settingsSummary() const;
    // A file named by the caller (the command line): written under exactly
    // this name, with no save dialog.
    QString givenFile;
    // F records taken since the last request.
    int slotsReceived = 0;
    // The stream's last slot (slot 1) arrived since the last request.
    bool streamEnded = false;
    // Slots 1..35 not taken since the last request (a repeat keeps what came);
    // records that fail their digit test leave their slot missing.
    QList<int> missingSlots() const;
    // Asks for the history once more, keeping the slots already taken.
    bool repeatRequest();
    // Where the last save went and the system's reason when it failed.
    QString savedPath;
    QString saveError;

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

private:
    void buildPage();
    bool request(const QList<QByteArray>& frames, bool keepSlots);
    void showMissing();

    Shell& s;
    AuditFiles& m_audit;
    std::array<bool, kFaultSlots + 1> m_taken{};
    // The relay's clock as it answered at the start of the download.
    bool m_clockTaken = false;
    QString m_relayDate, m_relayTime;
};

// Slot numbers as a short list: "3, 7-9, 12".
QString slotListText(const QList<int>& numbers);

// The records subsystem: both pages and the audit's view of them.
class Records : public QObject {
    Q_OBJECT
public:
    explicit Records(Shell& sh);
    AuditFiles audit;
    EventHistory* events = nullptr;
    FaultHistory* faults = nullptr;
};

// The subsystem object of a main window (nullptr before install).
Records* recordsOf(const Shell& sh);

} // namespace records
