// The control logic block (W): six three-input logic functions, timers,
// counters, the clock window, latches, pulse generator, comparator, emergency
// stop and external trip reset, on the "Control Logic" page together with the
// relay coils of a plain protection relay.
#pragma once

#include "config/LogicStarterFields.h"

#include <QObject>
#include <array>

struct Shell;

namespace config {

// The W record and frame, field by field (52 fields, positions 2 to 161).
extern const std::array<FieldRow, 52> kLogicFields;

class LogicBlock : public QObject {
    Q_OBJECT
public:
    explicit LogicBlock(Shell& sh);

    // Handlers.
    void bRxControlLogicClick();
    void bTxLogicControlClick();
    void tsLogicShow();
    void ebLF_TableClick(int function); // 1..6
    void sgLogFuncTableSelectCell(int col, int row);
    void bLogFuncTransfClick();
    // The W decoder.
    void decode(const rlink::RecordReader& r);

    // The complete "*W...#" frame; empty when a field cannot travel (`failed`
    // then names its control).
    QByteArray buildFrame(QWidget** failed) const;

    // Truth-table bytes of functions 1..6; bit k is the output for inputs
    // forming k = 4A + 2B + C.
    quint8 truthTable(int function) const { return m_truth[function - 1]; }
    void setTruthTable(int function, quint8 byte) { m_truth[function - 1] = byte; }
    // Bytes from the six table edits (low 8 bits of each number).
    void refreshTruthTables();
    int editedFunction() const { return m_edited; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage();
    void fillGenerator();
    Shell& s;
    quint8 m_truth[6] = {0, 0, 0, 0, 0, 0};
    int m_edited = 1;
};

} // namespace config
