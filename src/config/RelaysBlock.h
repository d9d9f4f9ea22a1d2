// The output relay assignment block (O): which signal drives each of the eight
// relay coils. Assigned on the logic page for a plain protection relay and on
// the starter page, from a short list translated to signal codes, otherwise.
#pragma once

#include "link/Protocol.h"

#include <QByteArray>
#include <QStringList>

struct Shell;
class QGroupBox;
class QWidget;

namespace config::relays {

// One coil: its field in the O record and its selectors on the two pages.
struct CoilRow {
    int pos;                // payload position of its 3-digit code
    const char* logicCoil;  // logic page, item index = signal code
    const char* starterCoil; // starter page, item translated by the table below
};
inline constexpr CoilRow kCoils[8] = {
    {2, "cbRelay_1_Input", "cbRL1_input"},     {5, "cbRelay_2_Input", "cbRL2_input"},
    {8, "cbRelay_3_Input", "cbRL3_input"},     {11, "cbRelay_4_Input", "cbRL4_input"},
    {14, "cbExtRelay_5_Input", "cbRL5_input"}, {17, "cbExtRelay_6_Input", "cbRL6_input"},
    {20, "cbExtRelay_7_Input", "cbRL7_input"}, {23, "cbExtRelay_8_Input", "cbRL8_input"},
};

// The starter page's coil list: item text and the signal code it stands for.
struct StarterCoilItem {
    const char* text;
    int code;
};
extern const StarterCoilItem kStarterCoilItems[37];
QStringList starterCoilItems();
// Index -> code (-1 outside the list); code -> index (0 for a code the list lacks).
int starterCoilCode(int index);
int starterCoilIndex(int code);

// The " Relay Coils " groups of the two pages, their selectors registered and
// at item 0.
QGroupBox* buildLogicCoils(Shell& shell);
QGroupBox* buildStarterCoils(Shell& shell);

// The complete write frame "*O...#" from one page's selectors; empty when a
// selector cannot travel (`failed` then names it).
QByteArray buildFrame(const Shell& shell, bool starterPage, QWidget** failed);

// The O decoder: the codes go to the set the starter type uses.
void applyRecord(Shell& shell, const rlink::RecordReader& r);

} // namespace config::relays
