// Helpers of the Actual page: meaning-carrying colours and tolerant access to
// controls other pages own (a page built later may not have them yet; then the
// value a fresh window would have is used).
#pragma once

#include <QColor>
#include <QString>

class QObject;
class QWidget;
struct Shell;

namespace live::ui {

QColor lime();
QColor yellow();
QColor red();
// The window (edit background) colour of the current palette.
QColor windowColor();

// Background of a value field, with a text colour that stays readable on it.
void setFieldColor(QWidget* field, const QColor& background);
QColor fieldColor(const QWidget* field);

// The control named, or nullptr when no page has created it.
QObject* optional(const Shell& sh, const QString& name);
// Ticked check box (or checked switch); false when missing.
bool ticked(const Shell& sh, const QString& name);
// Item index of a drop-down list or radio group; `fallback` when missing.
int itemIndex(const Shell& sh, const QString& name, int fallback);
// Value of a spin edit; `fallback` when missing.
int spinValue(const Shell& sh, const QString& name, int fallback);
// The same for a control already looked up (nullptr: missing).
bool ticked(QObject* control);
int itemIndex(QObject* control, int fallback);
int spinValue(QObject* control, int fallback);

// Text of a memo, edit or label. A read-only edit that cannot be seen gets
// its text when it is next shown; textOf() gives the new text at once.
void setText(QObject* control, const QString& text);
QString textOf(const QObject* control);
// Sets the text when the control exists.
void setOptionalText(const Shell& sh, const QString& name, const QString& text);

} // namespace live::ui
