// What a screen reader hears. Every control gets a name from the caption of
// its group and the label beside it ("Voltage, High Limit"), with the unit
// beside it as its description; our painted controls tell their value and
// state through their own accessible interfaces (an LED says "on" or "off",
// a gauge gives its value and range). Live values are announced only for
// the control that has the focus, so a page of changing values does not
// flood the reader.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ctl {

// Installs the interfaces of our painted controls (once per program).
void installAccessibility();

// Names the controls under root that have no name of their own (a button's
// caption is its name): group caption, then the label beside or above the
// control; the unit after it becomes the description. Tables whose header
// row is their first row get it as their column headers too.
void nameControls(QWidget* root);

// The name a control gets from its surroundings; empty when there is none.
QString nameFromSurroundings(const QWidget* w);
QString unitFromSurroundings(const QWidget* w);

// An LED's state in words, as a screen reader and the tool tip give it.
QString ledStateText(bool on);

// Tells a screen reader that w's value changed, when w has the focus.
void announceValueChange(QWidget* w);
// Tests: when set, receives what would be announced (Qt drops accessibility
// events where no reader is running, as on the offscreen platform).
extern std::function<void(QWidget*)> announcedForTests;

} // namespace ctl
