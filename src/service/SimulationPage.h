// The Test page: simulated injection by hand (sliders, spin edits, field
// inputs) or from a table of timed states, the relay's answer in alarm, trip
// and coil indications, and the alarm-to-trip stopwatch.
#pragma once

#include "service/Sequencer.h"
#include "service/SimulationFrame.h"

#include <QObject>
#include <QString>
#include <functional>

class QAbstractSlider;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
struct Shell;
namespace rlink {
class Scheduler;
}
namespace live {
class ActualValues;
}

namespace service {

class SimulationPage : public QObject {
    Q_OBJECT
public:
    explicit SimulationPage(Shell& shell);

    // The kept status record and live values (the Actual page's).
    std::function<const live::ActualValues*()> actualValues;
    // The port closed or was lost: a playing sequence stops, so does the stopwatch.
    void portClosed();

    // Handlers, under the names the page's controls had.
    void SimTestStartClick();
    void bSimModeClick();
    void sliderPositionChange(QAbstractSlider* slider);
    void sliderPositionChangeFinished();
    void seSimRTD1Change();
    void islFieldInputClick(int n, bool litBefore);
    void bResetFieldInputsClick();
    void isDF_InputModeClick();
    void bSimQueClick();
    void Timer4Timer();
    void bSimInsertLineClick();
    void bSimDeleteLineClick();
    void bSimCopyCellClick();
    void bSimCutCellClick();
    void bPasteCellClick();
    void bDeleteCellClick();
    void bSaveSimSeqClick();
    void bLoadSimSeqClick();
    void BitBtnSimHelpClick();
    void bHelpCloseClick();
    void tsTestShow();
    void Timer3Timer();
    void bAT_ResetClick();

    // Idle work of the poll scheduler while the page shows.
    void refreshIndications();
    // The frame the scheduler sends when simSendJob is set.
    QByteArray buildFrame() const;
    SimValues values() const;

    // The sequence stops without touching the values: the relay's simulation
    // ended or the port closed.
    void haltSequence();
    bool sequencePlaying() const;

    // A cell of the sequence table by the table's own numbering (row 1..99,
    // column 1..18; column 0 the state number).
    QTableWidgetItem* cell(int row, int column) const;
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);

    quint8 simInputBits1 = 0;
    quint8 simInputBits2 = 0;
    int sequenceState = 1;
    QString cellClipboard;
    bool testAlarmOn = false;
    bool testTripOn = false;
    int alarmStopwatch = 0; // tenths of a second

private:
    void build();
    void connectHandlers();
    bool simulationActive() const;
    void requestSend();
    void zeroValues();
    void stopSequence(bool zero);
    void setTableEditable(bool editable);
    void highlightRow(int state);
    void applyStepValues(const std::array<int, kSeqValues>& values);
    void syncFields();
    void updateStopwatchTimer();
    QStringList tableCells() const;
    void showLater(const QString& text);

    Shell& s;
    rlink::Scheduler& scheduler;
    QTableWidget* grid = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    QString lastDir;
    bool manualMode = true;
    // The values of the eight spin edits as last taken (RTD 1-4, loops), clamped.
    std::array<int, 8> spinTaken{};
};

} // namespace service
