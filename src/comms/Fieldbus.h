// Bit and word assignment of the network fieldbus protocols (Modbus/TCP and
// PROFINET): the two lists the relay knows, the eight assignment grids and the
// picker dialogs that edit them. Cells hold list texts; blocks carry indexes.
//
// Grid cell addressing follows the relay tool's grids: a bit grid has 17 rows
// by 3 columns with row 0 ("Bit", "Cyclic Word In A", "Cyclic Word In B") and
// column 0 ("b00".."b15") fixed; a word grid has 20 rows by 2 columns with
// column 0 ("Word 01".."Word 20") fixed. item(row, column) is the cell.
#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QPushButton;
class QTableWidget;
class QWidget;
namespace ctl {
class ComboList;
}
struct Shell;
class TFrmPROFINET_BitSel;
class TFrmPROFINET_WordSel;

namespace config::fieldbus {

// Signals that can be given to a bit of the cyclic words (161 items).
const QStringList& bitList();
// Values that can be given to a data word (56 items); 40..55 are the low
// ("_0", even) and high ("_1", odd) halves of eight 32-bit values.
const QStringList& wordList();

// Builds a picker dialog ("FrmPROFINET_<kind>Sel"): one selector
// ("cbPROFINET_<kind>Sel") of `items` and an "Ok" button that accepts.
void buildPicker(QDialog* dialog, const char* kind, const QString& title, const QStringList& items,
                 ctl::ComboList*& selector, QPushButton*& ok);

inline constexpr int kBitRows = 17;
inline constexpr int kBitCols = 3;
inline constexpr int kWordRows = 20;
inline constexpr int kWordCols = 2;
inline constexpr int kNotInList = 255;

// Empty grids of the right shape, fixed cells styled, cells not typed into.
QTableWidget* makeBitGrid(const QString& name);
QTableWidget* makeWordGrid(const QString& name);
// Start contents: headers, row labels and "Zero" in every assignment cell.
void resetBitGrid(QTableWidget* grid);
void resetWordGrid(QTableWidget* grid);
bool isBitGrid(const QTableWidget* grid);

// Cell to index: position of the cell's trimmed text in the grid's list, 255
// when the text is not in the list.
int cellIndex(const QTableWidget* grid, int row, int col);
// Index to cell: the list item's trimmed text; an index outside the list
// leaves the cell empty (it is then sent as 255).
void setCellIndex(QTableWidget* grid, int row, int col, int index);
QString cellText(const QTableWidget* grid, int row, int col);

// Pairing of 32-bit values after `index` was put into word `row`: a low half
// gives the next row its high half, a high half gives the row above its low half.
void pairWords(QTableWidget* grid, int row, int index);

// Double-click on a grid: the picker of the grid's kind, placed near the grid,
// preselected with the cell's text; OK writes the choice (and its pair).
// Returns true when the cell was changed. Fixed cells are not edited.
struct Pickers {
    TFrmPROFINET_BitSel* bits = nullptr;
    TFrmPROFINET_WordSel* words = nullptr;
};
bool editSelectedCell(Shell& shell, const Pickers& pickers, QTableWidget* grid);

} // namespace config::fieldbus
