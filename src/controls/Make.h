// Small builders the pages share for the controls they make by name and
// register in the typed lookup.
#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace ctl {

class Controls;

// A read-only field showing a live value, six digits wide, starting at "0".
QLineEdit* makeValueField(Controls& c, const QString& name);
// A push button with its caption.
QPushButton* makeButton(Controls& c, const QString& name, const QString& caption);
// A table of rows x cols; without its row headings, and without its column
// headings unless `columnHeadings`. The headings go before the cells are
// made: a table measures its visible headings at every change of its size.
QTableWidget* makeTable(int rows, int cols, bool columnHeadings = false, QWidget* parent = nullptr);
// Runs `work` once, as `w` is first shown (before it is laid out and painted):
// for work that only matters on screen and would cost every start for pages
// nobody opens.
void onFirstShow(QWidget* w, std::function<void()> work);

} // namespace ctl
