// "Settings To Write": the dialog that picks the blocks of a whole-configuration
// write, and the write sequence the system timer steps through, one block per
// tick, each through its page's own writer.
#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <array>
#include <functional>
#include <optional>

#include "writeset/WriteDiff.h"

class QCheckBox;
class QLabel;
class QPushButton;
struct Shell;

namespace config {

// The steps in order: box, caption, and the block's name for the command line.
struct WriteStepDef {
    const char* box;
    const char* caption;
    const char* cliName; // nullptr: never written from the command line
};
inline constexpr int kWriteSteps = 8;
inline constexpr int kCalibrationStep = 7;
inline constexpr int kExtCommsStep = 6;
extern const std::array<WriteStepDef, kWriteSteps> kWriteStepDefs;

// One setting whose value on the relay differs from the one a write would send.
struct Difference {
    QString block;
    QString label;
    QString relay;
    QString toWrite;
};

class TfrmWriteSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWriteSet(QWidget* parent = nullptr);

    QCheckBox* box(int step) const { return m_boxes[size_t(step)]; }
    // The "3 changed" / "unchanged" / "not read" note beside a box.
    QLabel* changes(int step) const { return m_changes[size_t(step)]; }
    // Settings of the file this relay cannot take (empty and hidden: none).
    QLabel* lbNotWritten = nullptr;
    QPushButton* btDifferences = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

    // What the Differences list shows; filled before the dialog runs.
    QList<Difference> differences;
    // Runs the Differences list (through the dialog seam).
    std::function<void()> showDifferences;

private:
    std::array<QCheckBox*, kWriteSteps> m_boxes{};
    std::array<QLabel*, kWriteSteps> m_changes{};
};

// The list the Differences button shows: block, setting, relay value, value to write.
class TfrmWriteDifferences : public QDialog {
    Q_OBJECT
public:
    TfrmWriteDifferences(const QList<Difference>& rows, QWidget* parent = nullptr);
};

class WriteSet : public QObject {
    Q_OBJECT
public:
    WriteSet(Shell& shell, QWidget* parent);

    // Tool-bar button "Download settings to relay" (and the closing prompt).
    void sbUploadSettingsClick();
    // System timer: one step of the write sequence.
    void massDownloadStepTick();
    // System timer, revision step: the External Comms box from "Rev 5a".
    void adjustToRevision();
    // Starts the sequence at step 0 with the boxes as they are.
    void start();
    // The port closed: nothing more can be written.
    void stop();

    // The writers of steps 0 to 6, each the handler of its page's transmit button.
    std::array<std::function<void()>, kCalibrationStep> writers;
    // Whether the calibration facility is unlocked (by the factory password).
    std::function<bool()> calibrationUnlocked;
    // Pages that compare their own blocks for the change notes (the comms
    // modules): the settings that differ, or nothing when the block was not read.
    using Differences = std::function<std::optional<QList<writediff::Field>>()>;
    std::array<Differences, kWriteSteps> differencesOf;

    // Called once per step whose writer ran, when its outcome is known:
    // `dialog` whether the writer showed the progress dialog, `failed` whether
    // that dialog ended in a failure (its text is then the failure).
    struct StepResult {
        int step;
        bool dialog;
        bool failed;
        QString text;
    };
    std::function<void(const StepResult&)> stepDone;
    // Called when the sequence ends (normally, by a failed write or a closed port).
    std::function<void()> finished;
    // One line per block the sequence tried, with its outcome ("Logic:
    // Transmitting logic complete", "Setting: not written (refused)"), so a
    // refusal of one block is not read as the end of the whole write.
    QStringList report() const { return m_report; }
    // The report in the status bar, and as a message when more than one
    // block was tried (the window's end of the sequence).
    void showReport() const;

    // Refreshes the change notes beside the boxes and the Differences list.
    void refreshChanges();

    TfrmWriteSet* frmWriteSet = nullptr;

private:
    void runStep(int step);
    void watchOutcome();
    bool boxTicked(int step) const;

    Shell& s;
    bool m_writerPending = false; // a queued writer has not returned yet
    int m_watching = -1;          // step whose progress dialog is showing
    QStringList m_report;
    void noteOutcome(const StepResult& r);
};

} // namespace config
