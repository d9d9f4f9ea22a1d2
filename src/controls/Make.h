// Small builders the pages share for the controls they make by name and
// register in the typed lookup.
#pragma once

#include <QString>

class QLineEdit;
class QPushButton;

namespace ctl {

class Controls;

// A read-only field showing a live value, six digits wide, starting at "0".
QLineEdit* makeValueField(Controls& c, const QString& name);
// A push button with its caption.
QPushButton* makeButton(Controls& c, const QString& name, const QString& caption);

} // namespace ctl
