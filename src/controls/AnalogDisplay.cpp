#include "controls/AnalogDisplay.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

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

void AnalogDisplay::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) m_shaped.clear();
    QLabel::changeEvent(event);
}

void AnalogDisplay::paintEvent(QPaintEvent* event) {
    // A number, right-aligned in one line, is what a label shapes anew on
    // every paint; anything else (and a greyed field) is left to the label.
    const QString shown = text();
    if (shown.isEmpty() || !isEnabled() || textFormat() == Qt::RichText || shown.contains(u'\n') ||
        !pixmap().isNull() || alignment() != (Qt::AlignRight | Qt::AlignVCenter) ||
        layoutDirection() != Qt::LeftToRight || margin() != 0 || indent() >= 0 || wordWrap() ||
        Qt::mightBeRichText(shown)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    // The label's own text area: inside the frame, short by half an "x" on
    // the right when framed.
    const QFontMetrics fm = fontMetrics();
    QRect area = contentsRect();
    if (frameWidth() > 0) area.setRight(area.right() - fm.horizontalAdvance(u'x') / 2);
    QStyleOption opt;
    opt.initFrom(this);
    p.setPen(QPen(opt.palette.brush(foregroundRole()), p.pen().widthF()));
    p.setClipRect(area, Qt::IntersectClip);
    const QStaticText& t = m_shaped.get(shown, font());
    const QFontMetricsF line(font());
    p.drawStaticText(QPointF(area.left() + area.width() - t.size().width(),
                             area.top() + (area.height() - (line.ascent() + line.descent())) / 2),
                     t);
}

} // namespace ctl
