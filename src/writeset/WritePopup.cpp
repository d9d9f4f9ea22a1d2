/*
 * Lets the user tick blocks of settings and then writes the ticked ones one after another, driven
 * by timer ticks. The dialog shows beside each box how many settings would change, and WriteSet
 * fills those notes and the list of differences just before it opens. Accepting it only sets the
 * sequence state in the shell's link state; massDownloadStepTick() then queues at most one writer
 * at a time. The next step waits until that writer has returned and its progress dialog has
 * closed. Each outcome goes into a report and to the stepDone callback, and finished marks the
 * end.
 */
#include "writeset/WritePopup.h"

#include "controls/Progress.h"
#include "link/Shell.h"
#include "config/LogicStarterFields.h"
#include "writeset/WriteDiff.h"
#include "link/Protocol.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace config {

// The position in this table is the step number. The writers, the comparison in
// writediff::compare() and the constants kExtCommsStep and kCalibrationStep all count on it, so a
// reordering has to be made in all of them.
const std::array<WriteStepDef, kWriteSteps> kWriteStepDefs = {{
    {"cbMassSetDownload", "Setting", "settings"},
    {"cbMassLogicDownload", "Logic", "logic"},
    {"cbMassStarterDownload", "Starter logic", "starter"},
    {"cbMassCommunicationDownload", "Communication", "comms"},
    {"cbMassDriveIDDownload", "Drive description", "drive"},
    {"cbMassExternalModuleDownload", "External modules", "ext-modules"},
    {"cbMassExtComms", "External Comms", "ext-comms"},
    {"cbMassCalibrationDownload", "Calibration", nullptr},
}};

namespace {
const QString kCalibrationLockedHint =
    QStringLiteral("Unlock the calibration facility with the factory password to write the calibration.");
}

// ---- dialog ---------------------------------------------------------------------

TfrmWriteSet::TfrmWriteSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWriteSet"));
    setWindowTitle(QStringLiteral("Settings To Write"));
    // No border icons: Ok or Cancel closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(1, 90);
    // The box and its note are stored under the same step index, which is how box(step) and
    // changes(step) stay a pair.
    for (int k = 0; k < kWriteSteps; ++k) {
        const WriteStepDef& d = kWriteStepDefs[size_t(k)];
        auto* cb = new QCheckBox(QString::fromLatin1(d.caption), this);
        cb->setObjectName(QString::fromLatin1(d.box));
        auto* note = new QLabel(this);
        // "cbMassSetDownload" -> "lbMassSetDownload"
        note->setObjectName(QStringLiteral("lb") + QString::fromLatin1(d.box).mid(2));
        note->setForegroundRole(QPalette::PlaceholderText);
        grid->addWidget(cb, k, 0);
        grid->addWidget(note, k, 1);
        m_boxes[size_t(k)] = cb;
        m_changes[size_t(k)] = note;
    }
    lay->addLayout(grid);

    lbNotWritten = new QLabel(this);
    lbNotWritten->setObjectName(QStringLiteral("lbNotWritten"));
    lbNotWritten->setWordWrap(true);
    // Stays hidden until refreshChanges() has a setting to name.
    lbNotWritten->hide();
    lay->addWidget(lbNotWritten);

    btDifferences = new QPushButton(QStringLiteral("Differences"), this);
    btDifferences->setObjectName(QStringLiteral("btDifferences"));
    // Push buttons in a dialog are auto-default in Qt, so without this the Enter key could open
    // the list instead of accepting the dialog.
    btDifferences->setAutoDefault(false);
    connect(btDifferences, &QPushButton::clicked, this, [this] {
        // The callback is looked up at the click, so the owner can set it after the dialog is
        // built.
        if (showDifferences)
            showDifferences();
    });
    lay->addWidget(btDifferences, 0, Qt::AlignLeft);

    auto* buttons = new QDialogButtonBox(this);
    btOk = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    btOk->setObjectName(QStringLiteral("btOk"));
    btCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
    ctl::keepTitleWhole(this);
}

// Copies the rows into the table once, so later changes to the list do not show in an open dialog.
TfrmWriteDifferences::TfrmWriteDifferences(const QList<Difference>& rows, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWriteDifferences"));
    setWindowTitle(QStringLiteral("Differences"));
    auto* lay = new QVBoxLayout(this);
    auto* table = new QTableWidget(int(rows.size()), 4, this);
    table->setObjectName(QStringLiteral("sgDifferences"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Block"), QStringLiteral("Setting"), QStringLiteral("Relay"), QStringLiteral("To write")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < rows.size(); ++r) {
        const Difference& d = rows[r];
        // The order must match the header labels above.
        const QString cells[] = {d.block, d.label, d.relay, d.toWrite};
        for (int c = 0; c < 4; ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(table);
    if (rows.isEmpty())
        lay->addWidget(new QLabel(QStringLiteral("No setting differs from what the relay last reported."), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so rejected is the signal it raises and accepted needs
    // no connection.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
    resize(640, 400);
    ctl::keepTitleWhole(this);
}

// ---- sequence ---------------------------------------------------------------------

WriteSet::WriteSet(Shell& shell, QWidget* parent) : QObject(parent), s(shell) {
    setObjectName(QStringLiteral("WriteSet"));
    // The dialog belongs to the parent widget, not to this object, and is reused for each write,
    // which is why the ticks persist.
    frmWriteSet = new TfrmWriteSet(parent);
    s.controls.add(frmWriteSet);
    for (int k = 0; k < kWriteSteps; ++k) {
        s.controls.add(frmWriteSet->box(k));
        s.controls.add(frmWriteSet->changes(k));
    }
    s.controls.add(frmWriteSet->btDifferences);
    s.controls.add(frmWriteSet->lbNotWritten);
    // Unticked at start-up; they keep their state from one use to the next.
    frmWriteSet->showDifferences = [this] {
        TfrmWriteDifferences list(frmWriteSet->differences, frmWriteSet);
        s.dialogs->exec(&list);
    };
}

bool WriteSet::boxTicked(int step) const { return frmWriteSet->box(step)->isChecked(); }

// A page's own comparison, where set, replaces writediff::compare() for its step. Call this after
// the screen values change and before the dialog runs, since neither the notes nor the list update
// themselves.
void WriteSet::refreshChanges() {
    frmWriteSet->differences.clear();
    for (int k = 0; k < kWriteSteps; ++k) {
        writediff::BlockDiff diff;
        if (const Differences& own = differencesOf[size_t(k)]) {
            const std::optional<QList<writediff::Field>> changed = own();
            // No value means the block was not read; an empty list means it was read and nothing
            // differs.
            diff.state = changed ? writediff::State::Compared : writediff::State::NotRead;
            diff.changed = changed.value_or(QList<writediff::Field>());
        } else {
            diff = writediff::compare(s, k);
        }
        frmWriteSet->changes(k)->setText(writediff::countText(diff));
        for (const writediff::Field& f : diff.changed)
            frmWriteSet->differences.append(
                {QString::fromLatin1(kWriteStepDefs[size_t(k)].caption), f.label, f.relay, f.toWrite});
    }
    frmWriteSet->btDifferences->setEnabled(!frmWriteSet->differences.isEmpty());
    const QString& voltage = s.st.fileVoltageNotOffered;
    frmWriteSet->lbNotWritten->setText(
        voltage.isEmpty() ? QString()
                          : QStringLiteral("Setting: Voltage selection %1 is not offered by this relay: not written")
                                .arg(voltage));
    frmWriteSet->lbNotWritten->setVisible(!voltage.isEmpty());
}

void WriteSet::sbUploadSettingsClick() {
    // Calibration is offered only while its page is reachable, and written only
    // while the factory password has unlocked it.
    QCheckBox* cal = frmWriteSet->box(kCalibrationStep);
    const bool pageShown = s.PageControl1 && s.PageControl1->isTabVisible(s.PageControl1->indexOf(
                                                 s.controls.widget(QStringLiteral("tsCalibration"))));
    cal->setVisible(pageShown);
    frmWriteSet->changes(kCalibrationStep)->setVisible(pageShown);
    // The tick counts even on a hidden box, because the sequence looks only at isChecked(), so it
    // has to be cleared here.
    if (!pageShown)
        cal->setChecked(false);
    const bool unlocked = calibrationUnlocked && calibrationUnlocked();
    // Locked, the box is greyed but may keep an earlier tick; massDownloadStepTick() therefore
    // asks for the unlock again before it writes.
    cal->setEnabled(unlocked);
    cal->setToolTip(unlocked ? QString() : kCalibrationLockedHint);

    refreshChanges();
    if (s.dialogs->exec(frmWriteSet) == QDialog::Accepted)
        start();
}

// Writes nothing itself: the next timer tick sees the active flag and begins at step 0. The old
// report goes, so the new one covers this run alone.
void WriteSet::start() {
    s.st.massDownloadActive = true;
    s.st.massDownloadStep = 0;
    m_report.clear();
}

void WriteSet::showReport() const {
    if (m_report.isEmpty())
        return;
    s.status(QStringLiteral("Settings written: ") + m_report.join(QStringLiteral("; ")));
    // A single outcome is left to the status bar; two or more would be hard to read on one line,
    // so they also get a message box.
    if (m_report.size() > 1)
        s.dialogs->info(QStringLiteral("Settings To Write\r") + m_report.join(QStringLiteral("\r")));
}

void WriteSet::noteOutcome(const StepResult& r) {
    // Qt captions may carry an ampersand as shortcut marker, which does not belong in the report.
    const QString block = frmWriteSet->box(r.step)->text().remove(u'&');
    // A writer that went through shows the progress dialog, so its absence is taken as a refusal.
    // Otherwise the dialog's last text is the outcome, whether good or bad.
    if (!r.dialog)
        m_report << QStringLiteral("%1: not written (refused)").arg(block);
    else
        m_report << QStringLiteral("%1: %2").arg(block, r.text.trimmed());
    // Called after the report has its line, so the callback can already find this step in
    // report().
    if (stepDone)
        stepDone(r);
}

void WriteSet::stop() {
    // With no sequence running, no writer queued and no dialog watched there is nothing to end,
    // and finished must not be called.
    if (!s.st.massDownloadActive && !m_writerPending && m_watching < 0)
        return;
    s.st.massDownloadActive = false;
    // Makes the callback left waiting in watchOutcome() return without noting an outcome. A writer
    // still queued is dropped by runStep(), which finds the sequence inactive.
    m_watching = -1;
    if (finished)
        finished();
}

void WriteSet::adjustToRevision() {
    const rlink::Gate gate = rlink::gateThreeWay(s.revision(), QStringLiteral("Rev 5a"));
    if (gate == rlink::Gate::Unchanged)
        return;
    QCheckBox* box = frmWriteSet->box(kExtCommsStep);
    const bool show = gate == rlink::Gate::Later;
    // A hidden box that stayed ticked would still be written, so the tick goes along with it.
    if (!show)
        box->setChecked(false);
    // isVisibleTo() tells whether the box would show with its dialog open. isVisible() would be
    // false whenever the dialog is closed.
    if (box->isVisibleTo(frmWriteSet) != show) {
        box->setVisible(show);
        frmWriteSet->changes(kExtCommsStep)->setVisible(show);
    }
}

// Handles one step per tick, ticked or not. With only steps 0 and 2 ticked, the first tick queues
// step 0, a later one passes over step 1 and the next queues step 2; steps 3 to 7 then take a tick
// each, and the tick that finds the counter at 8 ends the sequence.
void WriteSet::massDownloadStepTick() {
    rlink::LinkState& st = s.st;
    // A writer still to run or its dialog still up holds the sequence.
    if (!st.massDownloadActive || m_writerPending || m_watching >= 0 || s.progress->isShowing())
        return;
    // A closed port would make every remaining writer refuse with a message of
    // its own: end quietly instead.
    if (!s.connected()) {
        stop();
        return;
    }
    const int step = st.massDownloadStep;
    if (step >= kWriteSteps) {
        st.massDownloadActive = false;
        ++st.massDownloadStep;
        if (finished)
            finished();
        return;
    }
    if (boxTicked(step) && (step != kCalibrationStep || (calibrationUnlocked && calibrationUnlocked()))) {
        // The writer may show a message box: not from inside the timer's handler.
        m_writerPending = true;
        QMetaObject::invokeMethod(this, [this, step] { runStep(step); }, Qt::QueuedConnection);
    }
    // The counter already points to the next step while the writer waits, which is why the lambda
    // carries its own copy of step.
    ++st.massDownloadStep;
}

void WriteSet::runStep(int step) {
    if (!s.st.massDownloadActive) { // the port closed in between
        m_writerPending = false;
        return;
    }
    // Calibration has its own hook in the shell. The writers array ends at step 6, so indexing it
    // with 7 would run past its end.
    if (step == kCalibrationStep) {
        if (s.writeCalibration)
            s.writeCalibration();
    } else if (const auto& write = writers[size_t(step)]) {
        write();
    }
    // Cleared only after the writer returns: a message box it opens runs its own event loop, and
    // ticks delivered there must still be held back.
    m_writerPending = false;
    // The dialog outlives the writer, so the outcome is not known yet. m_watching takes over from
    // m_writerPending in holding the sequence.
    if (s.progress->isShowing() && !s.progress->closePending()) {
        m_watching = step;
        watchOutcome();
        return;
    }
    noteOutcome({step, false, false, {}});
}

void WriteSet::watchOutcome() {
    whenProgressCloses(s, [this] {
        // Read when the dialog closes, not when the watch began, so that a stop() in between is
        // noticed.
        const int step = m_watching;
        if (step < 0)
            return;
        m_watching = -1;
        // An enabled Ok button is how the progress dialog shows a failure the user has to confirm.
        const bool failed = s.progress->okEnabled();
        noteOutcome({step, true, failed, s.progress->text()});
        // If the failure also ended the sequence, no tick will get as far as the normal end, so
        // finished is called here. If the sequence is still active, it goes on with the next step.
        if (failed && !s.st.massDownloadActive && finished)
            finished();
    });
}

} // namespace config
