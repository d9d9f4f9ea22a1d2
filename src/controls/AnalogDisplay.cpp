#include "controls/AnalogDisplay.h"

#include <cmath>

namespace ctl {

AnalogDisplay::AnalogDisplay(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fills its own background, so a new value does not repaint what lies behind.
    setAutoFillBackground(true);
    // A fixed size: a new value then repaints the read-out alone instead of
    // laying its page out anew.
    setFixedSize(fontMetrics().horizontalAdvance(QStringLiteral("000000.00")) + 8, fontMetrics().height() + 8);
    refresh();
}

void AnalogDisplay::setValue(double value) {
    m_value = value;
    refresh();
}

void AnalogDisplay::setPrecision(int decimals) {
    m_precision = qBound(0, decimals, 9);
    refresh();
}

void AnalogDisplay::refresh() {
    const QString shown = std::isfinite(m_value) ? QString::number(m_value, 'f', m_precision) : QStringLiteral("0");
    if (shown != text())
        setText(shown);
}

} // namespace ctl
