// Whether a window's texts fit where they are shown: at any font size and
// scale, a caption, button or group title must not be cut.
#pragma once

#include <QStringList>

class QWidget;

namespace ctl {

// The shown labels, buttons, check boxes and group titles under root whose
// text does not fit their rectangle ("name: needs 120, has 96").
QStringList clippedTexts(QWidget* root);
// The shown controls under root that lie over a sibling placed by the same
// layout ("a over b").
QStringList overlappingControls(QWidget* root);

} // namespace ctl
