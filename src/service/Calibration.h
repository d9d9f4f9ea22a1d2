// The Calibration page: the channel correction factors, the supply-frequency
// limits and selection, the relay's serial number, the live values beside
// them, the "*C" write, the C record and the ".cal" files. Writes are refused
// while the calibration lock (access control) is set.
#pragma once

#include "controls/SpinEdit.h"

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;
struct Shell;
namespace ctl {
class Controls;
}
namespace rlink {
class RecordReader;
}

namespace service {

struct CalOutside;

// A spin editor that tells when its arrows (keys, buttons or wheel) stepped
// it, as opposed to typing or a value set by a decoder or a file.
class StepSpinEdit : public ctl::SpinEdit {
    Q_OBJECT
public:
    using ctl::SpinEdit::SpinEdit;
    void stepBy(int steps) override;
    // Arrows only: typing is refused, the arrows, keys and wheel still step.
    void setTypingAllowed(bool on);
    // Longest text that can be typed. A value set by a record or a file is
    // shown whole, however long, so that it is never cut to another value.
    void setMaxLength(int chars) { m_maxLength = chars; }
    QValidator::State validate(QString& input, int& pos) const override;
signals:
    void stepped();

private:
    int m_maxLength = 0;
};

// The supply selection (mbFreqSelector) beside the frequency on the Actual
// page, when that page has the frequency and not yet the selection.
void addActualFrequencySelector(ctl::Controls& c);
// Creates the page's controls in `page` (and mbFreqSelector beside the
// frequency on the Actual page when that page has it) and registers them.
void buildCalibrationPage(QWidget* page, ctl::Controls& c);

class Calibration : public QObject {
    Q_OBJECT
public:
    // isLocked: whether calibration writes are refused now.
    Calibration(Shell& shell, std::function<bool()> isLocked, QObject* parent);

    // Handlers.
    void bTxCalibrationClick();
    void bWriteCalbDiskClick();
    void bReadCalbDataClick();
    // Leaving the serial number: true when it is one to eight digits.
    bool ebSerialNumberExit();
    void seHighFreqLimitExit();
    void seLowFreqLimitExit();
    // The crossed-limit warnings: on an arrow step or on leaving the field.
    void seHighFreqLimitChange();
    void seLowFreqLimitChange();
    void decodeC(const rlink::RecordReader& record);
    // A transmit's read-back belongs to its connection only.
    void portClosed() { m_awaitingReadBack = false; }

    // Folder the file dialogs open in: the last one used.
    QString lastFolder() const { return m_lastFolder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focus(const QString& control);
    QString captionOf(const QString& control) const;
    // One line per value: "\"High Limit\" is 80, a whole number from 50 to 70".
    QString outsideLines(const QList<CalOutside>& outside) const;

    Shell& s;
    std::function<bool()> m_isLocked;
    QString m_lastFolder;
    bool m_inSerialExit = false;
    bool m_awaitingReadBack = false; // a transmit waits for the relay's C record
};

} // namespace service
