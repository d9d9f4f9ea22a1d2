// Field tables shared by the control logic (W), starter (Q) and output relay
// (O) blocks: one row per record field, walked by one reader and one writer.
#pragma once

#include "link/Protocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

struct Shell;
class QWidget;

namespace config {

// How a field travels between its control and the wire.
enum class Conv {
    Index,     // drop-down list: the item index
    Spin,      // spin edit: the value as is (clamped on receipt)
    Per20,     // spin edit in seconds, wire in 1/20 s
    Per50,     // spin edit in ms, wire in steps of 50 ms
    TableText, // text edit holding a decimal number (a truth table)
};

struct FieldRow {
    int pos;             // 1-based payload position (the letter is 1)
    int width;           // digits
    const char* control; // objectName
    Conv conv;
};

// Applies one record to its controls without running their handlers.
void applyFields(Shell& shell, std::span<const FieldRow> rows, const rlink::RecordReader& r);

// The fields of a write frame after its head. A field that cannot travel
// (a list without a selection, a table edit without a number that fits) ends
// the build: the result is empty and `failed` names that control.
QByteArray encodeFields(const Shell& shell, std::span<const FieldRow> rows, QWidget** failed);

// The number a table edit holds, or -1 when it holds none that fits 3 digits.
int tableNumber(const QString& text);

// Item lists of the logic and starter pages.
const QStringList& signalList();       // 157 logic signals
const QStringList& controlInputList(); // 60 control inputs (also the external trip reset)
const QStringList& locationList();     // 33 location selector inputs

// Index of the starter type selector of the settings page; 0 ("Protection
// Relay") while that page has none.
int starterType(const Shell& shell);
// Whether the digital expansion module box of the settings page is ticked.
bool expansionModuleTicked(const Shell& shell);
// Chosen item of a radio group of another page (a button group or a widget
// holding radio buttons); `absent` when the page has none.
int radioIndex(const Shell& shell, const QString& name, int absent);

// The common refusal texts of the block writers.
inline const QString kMotorRunning = QStringLiteral("Setting changes prohibited\r\nwhile motor is running !");
inline const QString kSendError = QStringLiteral("An error has occurred while sending data.");
inline const QString kAccessDenied = QStringLiteral("Access denied !");

// Runs `then` once, the next time the progress dialog hides.
void whenProgressCloses(Shell& shell, std::function<void()> then);
// "Access denied !" once the write's dialog has closed, when the user
// password dialog last closed with a refusal.
void reportRefusalAfterWrite(Shell& shell);

} // namespace config
