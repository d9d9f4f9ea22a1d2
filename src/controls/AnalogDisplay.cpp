#include "controls/AnalogDisplay.h"

#include <cmath>

namespace ctl {

AnalogDisplay::AnalogDisplay(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000.00")) + 8);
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
    setText(std::isfinite(m_value) ? QString::number(m_value, 'f', m_precision) : QStringLiteral("0"));
}

} // namespace ctl
