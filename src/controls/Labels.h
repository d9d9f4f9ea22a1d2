// What a person reads beside a control: the text that names it in messages,
// difference lists and to assistive technology.
#pragma once

#include <QString>

class QWidget;

namespace ctl {

// A caption as a name: without its mnemonic "&", blanks and trailing colons.
QString cleanLabel(QString text);

// A readable name for an editor: the label beside it, after the title of the
// group it sits in; its object name when it has no label.
QString labelOf(const QWidget* control);

} // namespace ctl
