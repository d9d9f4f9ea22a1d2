/*
 * Shows a task's progress in an application-modal dialog and decides when that dialog may go away.
 * A task starts it, feeds it positions and ends it with a delayed close or a failure, which turns
 * the disabled button into the way out. A one-second timer runs while the dialog is visible and
 * reports a failure when the position never leaves its starting value. The show and hide events
 * start and stop that timer.
 */
#include "controls/Progress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    // No title-bar buttons: it cannot be closed from the frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    resize(387, 139);

    lbDescription = new QLabel(this);
    lbDescription->setObjectName(QStringLiteral("lbDescription"));
    lbDescription->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    pbProgressBar = new QProgressBar(this);
    pbProgressBar->setObjectName(QStringLiteral("pbProgressBar"));
    pbProgressBar->setRange(0, 100);
    pbProgressBar->setTextVisible(false);
    btOk = new QPushButton(QStringLiteral("Busy"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setEnabled(false);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lbDescription);
    lay->addWidget(pbProgressBar);
    lay->addWidget(Label1);
    lay->addWidget(btOk, 0, Qt::AlignHCenter);

    tmrProgressTimeOut.setObjectName(QStringLiteral("tmrProgressTimeOut"));
    tmrProgressTimeOut.setInterval(1000);
    connect(&tmrProgressTimeOut, &QTimer::timeout, this, &TfrmProgress::tmrProgressTimeOutTimer);
    connect(btOk, &QPushButton::clicked, this, &TfrmProgress::btOkClick);
    m_pause.setSingleShot(true);
    m_pause.setInterval(kClosePauseMs);
    connect(&m_pause, &QTimer::timeout, this, &TfrmProgress::finishClose);
}

// The maximum goes in before the position, so the new position is clamped to the new range and not
// to that of the previous task.
void TfrmProgress::begin(const QString& text, int position, int maximum) {
    m_pause.stop(); // a new task reuses a dialog that was about to close
    setText(text);
    setMaximum(maximum);
    setPosition(position);
    btOk->setText(QStringLiteral("Busy"));
    btOk->setEnabled(false);
    // Showing a visible dialog again sends no show event, so the stall check is restarted here by
    // hand.
    if (isVisible()) {
        // Already up (one task follows another): behave as a fresh show.
        m_startPosition = m_position;
        m_stallCount = 0;
        tmrProgressTimeOut.start();
    } else {
        show();
    }
}

QString TfrmProgress::text() const { return lbDescription->text(); }
void TfrmProgress::setText(const QString& text) { lbDescription->setText(text); }

void TfrmProgress::setPosition(int position) {
    m_position = position;
    // QProgressBar ignores a value outside its range, so it gets the nearest end instead;
    // m_position keeps the raw number.
    pbProgressBar->setValue(qBound(pbProgressBar->minimum(), position, pbProgressBar->maximum()));
}

void TfrmProgress::setMaximum(int maximum) {
    m_maximum = maximum;
    pbProgressBar->setMaximum(maximum);
    // Applies the clamp again: position 150 shows as 100 under a maximum of 100, and as 150 once
    // the maximum is 200.
    setPosition(m_position);
}

void TfrmProgress::fail(const QString& text) {
    setText(text);
    enableOk();
}

void TfrmProgress::enableOk() {
    btOk->setEnabled(true);
    btOk->setText(QStringLiteral("Ok"));
}

bool TfrmProgress::okEnabled() const { return btOk->isEnabled(); }
QString TfrmProgress::buttonCaption() const { return btOk->text(); }

void TfrmProgress::closeDialog() {
    // A second call during the pause returns here, so it does not prolong the pause.
    if (!isVisible() || m_pause.isActive())
        return;
    if (m_closedByButton) {
        finishClose();
        return;
    }
    m_pause.start();
}

void TfrmProgress::finishClose() {
    m_pause.stop();
    hide();
}

void TfrmProgress::tmrProgressTimeOutTimer() {
    Label1->setText(QString::number(m_position) + u' ' + QString::number(m_maximum));
    // With the position still at its start, five ticks raise the count from 0 to 5 and the sixth
    // fails, about six seconds after showing. A position equal to the maximum counts as finished,
    // not stalled.
    if (m_position == m_startPosition && m_position != m_maximum) {
        if (m_stallCount > 4)
            fail(QStringLiteral("Unknown error"));
        else
            ++m_stallCount;
    } else if (m_position != m_startPosition) {
        m_stallCount = 0;
    }
}

void TfrmProgress::btOkClick() {
    m_closedByButton = true;
    finishClose();
}

void TfrmProgress::showEvent(QShowEvent* event) {
    m_startPosition = m_position;
    m_stallCount = 0;
    tmrProgressTimeOut.start();
    QDialog::showEvent(event);
}

void TfrmProgress::hideEvent(QHideEvent* event) {
    tmrProgressTimeOut.stop();
    m_closedByButton = false;
    QDialog::hideEvent(event);
}

// Replaces QDialog's own reject, which would hide the dialog even while busy.
void TfrmProgress::reject() {
    // Esc: the button's job once it offers "Ok"; a running task is not left.
    if (okEnabled()) btOkClick();
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
    // Alt+F4 and the like: only the button closes it.
    if (!okEnabled())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
