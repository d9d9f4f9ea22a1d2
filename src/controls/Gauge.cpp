#include "controls/Gauge.h"

#include "controls/Accessible.h"

#include <QPainter>
#include <QEvent>
#include <QPainterPath>
#include <QtMath>

namespace ctl {

namespace {
// The scale sweeps 240 degrees, opening downwards.
constexpr double kStartDeg = 210;
constexpr double kSweepDeg = -240;
constexpr int kHubRadius = 4;
} // namespace

AngularGauge::AngularGauge(QWidget* parent) : QWidget(parent) {
    // The cached dial holds the background too: a new needle position then
    // repaints the gauge alone, not the group and page behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void AngularGauge::setPosition(double value) {
    if (m_position != value) {
        const QRect before = needleRect(m_position);
        m_position = value;
        if (m_dialDirty)
            update();
        else
            // One rectangle round the old and new needle and the read-out:
            // painting through a clip of several rectangles costs more than
            // copying the dial over the room between them.
            update(before.united(needleRect(m_position)).united(readoutRect().toAlignedRect()));
        announceValueChange(this);
    }
}

namespace {
// Where the scale sits in a gauge of this size.
struct Dial {
    double radius;
    QPointF centre;
};
Dial dialOf(const QWidget& w) {
    const int side = qMin(w.width(), int(w.height() * 1.15));
    const double radius = side / 2.0 - 6;
    return {radius, QPointF(w.width() / 2.0, radius + 6)};
}
} // namespace

QRect AngularGauge::needleRect(double position) const {
    const Dial d = dialOf(*this);
    const double span = m_max > m_min ? m_max - m_min : 1.0;
    const double f = qBound(0.0, (position - m_min) / span, 1.0);
    const double a = qDegreesToRadians(kStartDeg + kSweepDeg * f);
    const QPointF tip = d.centre + QPointF(std::cos(a), -std::sin(a)) * (d.radius - 4);
    // The hub's disc, the line and the width of its antialiased pen.
    return QRectF(d.centre, tip).normalized().united(QRectF(d.centre - QPointF(kHubRadius + 1, kHubRadius + 1),
                                                      QSizeF(2 * kHubRadius + 2, 2 * kHubRadius + 2)))
        .toAlignedRect()
        .adjusted(-3, -3, 3, 3);
}

QRectF AngularGauge::readoutRect() const {
    // Centred 9 pixels below this line; as high as the font needs, so that a
    // new read-out repaints all of the old one.
    const Dial d = dialOf(*this);
    const double h = qMax(18, fontMetrics().height() + 2);
    return QRectF(0, d.centre.y() + d.radius * 0.35 + 9 - h / 2, width(), h);
}

QString AngularGauge::readout() const {
    return QString::number(m_position, 'g', 6) + (m_unit.isEmpty() ? QString() : u' ' + m_unit);
}

void AngularGauge::setPositionMax(double value) {
    if (m_max != value) {
        m_max = value;
        dialChanged();
    }
}

void AngularGauge::setMajorTickCount(int count) {
    // Two ticks at least, because paintDial() divides by the count less one.
    if (m_majorTicks != qMax(2, count)) {
        m_majorTicks = qMax(2, count);
        dialChanged();
    }
}

void AngularGauge::dialChanged() {
    m_dialDirty = true;
    update();
}

void AngularGauge::resizeEvent(QResizeEvent* event) {
    m_dialDirty = true;
    QWidget::resizeEvent(event);
}

void AngularGauge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        m_dialDirty = true;
    if (event->type() == QEvent::FontChange)
        m_shaped.clear();
    QWidget::changeEvent(event);
}

void AngularGauge::setUnit(const QString& unit) {
    m_unit = unit;
    update();
}

// Fills the slots up to index with grey sections that end at the current maximum. On an empty
// list, index 2 creates sections 0, 1 and 2; until its end is set, section 0 covers the whole
// scale and leaves nothing for those after it.
void AngularGauge::ensureSection(int index) {
    if (index >= 0 && index >= int(m_sections.size()))
        m_sections.resize(size_t(index) + 1, Section{m_max, QColor(Qt::gray)});
}

void AngularGauge::setSection(int index, double end, const QColor& color) {
    if (index < 0)
        return;
    ensureSection(index);
    Section& sec = m_sections[size_t(index)];
    if (sec.end != end || sec.color != color) {
        sec = Section{end, color};
        dialChanged();
    }
}

void AngularGauge::setSectionEnd(int index, double end) {
    if (index < 0)
        return;
    ensureSection(index);
    if (m_sections[size_t(index)].end != end) {
        m_sections[size_t(index)].end = end;
        dialChanged();
    }
}

double AngularGauge::sectionEnd(int index) const {
    return index >= 0 && index < int(m_sections.size()) ? m_sections[size_t(index)].end : m_max;
}

QColor AngularGauge::sectionColor(int index) const {
    return index >= 0 && index < int(m_sections.size()) ? m_sections[size_t(index)].color : QColor();
}

void AngularGauge::paintEvent(QPaintEvent*) {
    if (m_dialDirty || m_dial.size() != size() * devicePixelRatioF()) {
        m_dial = QPixmap(size() * devicePixelRatioF());
        m_dial.setDevicePixelRatio(devicePixelRatioF());
        // Left without an alpha channel (the background below covers it all),
        // so each new value copies the dial instead of blending it.
        {
            QPainter bg(&m_dial);
            bg.fillRect(QRect(QPoint(0, 0), size()), palette().brush(backgroundRole()));
        }
        QPainter dp(&m_dial);
        dp.setRenderHint(QPainter::Antialiasing);
        paintDial(dp);
        // The hub goes over the needle; kept drawn, it is copied rather than
        // drawn as an antialiased disc at every new position.
        const int hubSide = 2 * (kHubRadius + 1);
        m_hub = QPixmap(QSize(hubSide, hubSide) * devicePixelRatioF());
        m_hub.setDevicePixelRatio(devicePixelRatioF());
        m_hub.fill(Qt::transparent);
        QPainter hp(&m_hub);
        hp.setRenderHint(QPainter::Antialiasing);
        hp.setPen(Qt::NoPen);
        hp.setBrush(palette().color(QPalette::WindowText));
        hp.drawEllipse(QPointF(hubSide / 2.0, hubSide / 2.0), kHubRadius, kHubRadius);
        m_dialDirty = false;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_dial);
    p.setRenderHint(QPainter::Antialiasing);
    const double span = m_max > m_min ? m_max - m_min : 1.0;
    auto angleOf = [&](double v) {
        const double f = qBound(0.0, (v - m_min) / span, 1.0);
        return kStartDeg + kSweepDeg * f;
    };
    const Dial dial = dialOf(*this);
    const double radius = dial.radius;
    const QPointF centre = dial.centre;
    const QColor ink = palette().color(QPalette::WindowText);

    // Needle.
    const double a = qDegreesToRadians(angleOf(m_position));
    const QPointF tip = centre + QPointF(std::cos(a), -std::sin(a)) * (radius - 4);
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(centre, tip);
    p.drawPixmap(centre - QPointF(kHubRadius + 1, kHubRadius + 1), m_hub);

    // Value and unit under the hub, centred.
    p.setPen(ink);
    p.setFont(font());
    const QStaticText& text = m_shaped.get(readout(), font());
    const QRectF box = readoutRect();
    p.drawStaticText(QPointF(box.left() + (box.width() - text.size().width()) / 2,
                             box.top() + (box.height() - text.size().height()) / 2),
                     text);
}

void AngularGauge::paintDial(QPainter& p) const {
    const double span = m_max > m_min ? m_max - m_min : 1.0;
    auto angleOf = [&](double v) {
        const double f = qBound(0.0, (v - m_min) / span, 1.0);
        return kStartDeg + kSweepDeg * f;
    };

    const int side = qMin(width(), int(height() * 1.15));
    const double radius = side / 2.0 - 6;
    const QPointF centre(width() / 2.0, radius + 6);
    const QRectF arcRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const double band = qMax(4.0, radius * 0.12);

    // Coloured sections as a band inside the scale's rim.
    double from = m_min;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const double to = i + 1 == m_sections.size() ? m_max : qBound(m_min, m_sections[i].end, m_max);
        if (to > from) {
            const double a0 = angleOf(from);
            const double a1 = angleOf(to);
            QPen pen(m_sections[i].color, band, Qt::SolidLine, Qt::FlatCap);
            p.setPen(pen);
            const QRectF r = arcRect.adjusted(band / 2, band / 2, -band / 2, -band / 2);
            p.drawArc(r, int(a0 * 16), int((a1 - a0) * 16));
        }
        from = qMax(from, to);
    }

    // Rim, major ticks and their labels.
    const QColor ink = palette().color(QPalette::WindowText);
    p.setPen(QPen(ink, 1.2));
    p.drawArc(arcRect, int(kStartDeg * 16), int(kSweepDeg * 16));
    QFont f = font();
    f.setPointSizeF(qMax(6.0, f.pointSizeF() * 0.75));
    p.setFont(f);
    // A label sits a line of its font inside its tick.
    const int line = QFontMetrics(f, this).height();
    for (int i = 0; i < m_majorTicks; ++i) {
        const double v = m_min + span * i / (m_majorTicks - 1);
        const double a = qDegreesToRadians(angleOf(v));
        const QPointF dir(std::cos(a), -std::sin(a));
        p.drawLine(centre + dir * radius, centre + dir * (radius - band - 3));
        const QPointF at = centre + dir * (radius - band - 3 - line);
        const QString label = QString::number(v, 'g', 5);
        const QRectF box(at.x() - 2 * line, at.y() - line / 2.0, 4 * line, line);
        p.drawText(box, Qt::AlignCenter, label);
    }

}

} // namespace ctl
