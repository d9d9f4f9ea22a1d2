/*
 * Three widgets paint themselves from data handed to their setters: marks on a zoomable timeline
 * with lanes, up to two value series over a shared time axis, and counts as rows or columns. Each
 * setter stores its data and schedules a repaint; the layout is worked out afresh from the current
 * size in the paint handlers. The timeline keeps the range of its data apart from the visible
 * window, and painting, hit testing and zooming share one mapping from time to pixels. Changes of
 * data also rebuild a text description for accessibility tools. A last helper renders a widget to
 * PNG bytes.
 */
#include "recordview/Charts.h"

#include <QBuffer>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>

namespace recordview {

namespace {

constexpr int kLabelWidth = 96; // lane names
constexpr int kPick = 5;        // pixels around a mark that still hit it
// One minute is both the closest zoom of the timeline and the narrowest time range either time
// axis covers, so neither divides by a zero span when all points share one time.
constexpr qint64 kMinSpanMs = 60 * 1000;

// The span picks the precision: above three days only the date is shown, otherwise month, day,
// hour and minute, as in "03/07 14h05". A span of 0 therefore asks for the finer form.
QString timeLabel(qint64 ms, qint64 span) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
    if (span > 3LL * 24 * 3600 * 1000) return t.toString(QStringLiteral("yyyy/MM/dd"));
    return t.toString(QStringLiteral("MM/dd hh'h'mm"));
}

// Round steps for a value axis.
double niceStep(double range, int ticks) {
    // An empty range has no logarithm, so it gets a step of 1, which also gives flat data a usable
    // axis.
    if (range <= 0) return 1;
    const double raw = range / ticks;
    // p is the power of ten at or below the raw step, and the result is the first of 1, 2, 5 or 10
    // times p that is large enough. A range of 130 with 4 ticks gives raw 32.5, p 10 and a step of
    // 50.
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}

} // namespace

// ---- timeline ---------------------------------------------------------------------------

TimelineStrip::TimelineStrip(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events come only while a button is held, and the tooltips need them
    // on plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Timeline"));
}

// The size hints depend on the number of lanes, hence the geometry update. The accessible text
// also counts lanes but is rebuilt in setMarks, so lanes are best set before marks.
void TimelineStrip::setLanes(const QStringList& lanes) {
    m_lanes = lanes;
    updateGeometry();
    update();
}

void TimelineStrip::setMarks(std::vector<Mark> marks) {
    m_marks = std::move(marks);
    m_first = m_last = 0;
    if (!m_marks.empty()) {
        // The marks need not be sorted by time; the range is searched for, and an empty list
        // leaves it at 0.
        const auto [lo, hi] = std::minmax_element(m_marks.begin(), m_marks.end(),
                                                  [](const Mark& a, const Mark& b) { return a.t < b.t; });
        m_first = lo->t;
        m_last = hi->t;
    }
    resetZoom();
    describe();
}

// Shows all marks with a fortieth of the span free on each side: marks spread over 40 minutes give
// a window of 42. The end is counted from m_first plus the span, not from m_last, so a single mark
// still gets a window of over a minute.
void TimelineStrip::resetZoom() {
    const qint64 span = std::max(m_last - m_first, kMinSpanMs);
    const qint64 pad = span / 40;
    m_start = m_first - pad;
    m_end = m_first + span + pad;
    update();
}

// Emits no signal, so a receiver of rowClicked may call it back without starting a loop.
void TimelineStrip::setSelectedRow(int row) {
    if (m_selected == row) return;
    m_selected = row;
    update();
}

void TimelineStrip::describe() {
    setAccessibleDescription(m_marks.empty() ? QStringLiteral("No events")
                                             : QStringLiteral("%1 events in %2 lanes from %3 to %4")
                                                   .arg(m_marks.size())
                                                   .arg(m_lanes.size())
                                                   .arg(timeLabel(m_first, 0), timeLabel(m_last, 0)));
}

// The left margin holds the lane names and the 20 pixels at the bottom hold the time labels.
QRect TimelineStrip::plotArea() const {
    return rect().adjusted(kLabelWidth, 4, -8, -20);
}

int TimelineStrip::laneHeight() const {
    return m_lanes.isEmpty() ? 1 : std::max(6, plotArea().height() / int(m_lanes.size()));
}

// Maps time linearly onto the plot width and centres the mark in its lane. With a window of 600 s
// and a width of 400, a mark 150 s after the start lies 100 pixels from the left edge. Times
// outside the window give positions outside the plot.
QPoint TimelineStrip::markPosition(const Mark& m) const {
    const QRect a = plotArea();
    const double f = double(m.t - m_start) / double(std::max<qint64>(1, m_end - m_start));
    return {a.left() + int(std::lround(f * a.width())), a.top() + m.lane * laneHeight() + laneHeight() / 2};
}

// Returns the row stored in the nearest mark, not its index in m_marks, or -1 when none is close.
// Starting at kPick + 1 lets a distance of 5 pixels hit and 6 miss; on a tie the earlier mark in
// the list wins.
int TimelineStrip::rowAt(const QPoint& pos) const {
    int best = -1, bestDist = kPick + 1;
    const int lh = laneHeight();
    for (const Mark& m : m_marks) {
        const QPoint p = markPosition(m);
        if (std::abs(p.y() - pos.y()) > lh / 2 + 1) continue;
        const int d = std::abs(p.x() - pos.x());
        if (d < bestDist) {
            bestDist = d;
            best = m.row;
        }
    }
    return best;
}

// Keeps the time under x in place while the window shrinks or grows. With a window of 0 to 100
// minutes, x at a quarter of the width and factor 0.8, the pivot is minute 25 and the new window
// runs from 5 to 85, where 25 is again at a quarter.
void TimelineStrip::zoomAt(int x, double factor) {
    const QRect a = plotArea();
    const double f = std::clamp(double(x - a.left()) / std::max(1, a.width()), 0.0, 1.0);
    const qint64 span = m_end - m_start;
    const qint64 pivot = m_start + qint64(f * span);
    // The factor 21/20 equals the span plus the two fortieths added by resetZoom, so zooming out
    // stops at the width of the full view.
    const qint64 full = std::max(m_last - m_first, kMinSpanMs) * 21 / 20;
    const qint64 next = std::clamp<qint64>(qint64(span * factor), kMinSpanMs, full);
    m_start = pivot - qint64(f * next);
    m_end = m_start + next;
    update();
}

void TimelineStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.base());
    const QRect a = plotArea();
    const int lh = laneHeight();
    p.setPen(pal.color(QPalette::Text));
    for (int i = 0; i < m_lanes.size(); ++i) {
        const QRect lane(0, a.top() + i * lh, width(), lh);
        if (i % 2) p.fillRect(lane.adjusted(kLabelWidth, 0, 0, 0), pal.alternateBase());
        p.drawText(QRect(4, lane.top(), kLabelWidth - 8, lh), Qt::AlignVCenter | Qt::AlignLeft, m_lanes[i]);
    }
    // Time axis: a few labels under the lanes.
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(a.bottomLeft(), a.bottomRight());
    p.setPen(pal.color(QPalette::Text));
    // Roughly one label per 140 pixels, with at least two intervals; the loop includes both ends
    // and so draws one label more than this number.
    const int labels = std::max(2, a.width() / 140);
    for (int k = 0; k <= labels; ++k) {
        const qint64 t = m_start + (m_end - m_start) * k / labels;
        const int x = a.left() + a.width() * k / labels;
        p.drawLine(x, a.bottom(), x, a.bottom() + 3);
        const QString text = timeLabel(t, m_end - m_start);
        const int w = p.fontMetrics().horizontalAdvance(text);
        // Labels are centred on their tick, but those at the ends are pushed inward to stay in the
        // widget and clear of the lane names.
        p.drawText(std::clamp(x - w / 2, a.left(), width() - w - 2),
                   a.bottom() + 4 + p.fontMetrics().ascent(), text);
    }
    // A mark at the very end of the window falls one pixel past the plot, so the clip is widened
    // by one. It also keeps marks from painting over the labels.
    p.setClipRect(a.adjusted(0, 0, 1, 1));
    const QColor mark = pal.color(QPalette::Text);
    const int h = std::max(3, lh - 4);
    // The selected mark is only remembered here and framed after the loop, so that marks drawn
    // later cannot cover its frame. A negative x means it is not in view.
    QPoint selected(-1, -1);
    for (const Mark& m : m_marks) {
        if (m.t < m_start || m.t > m_end) continue;
        const QPoint c = markPosition(m);
        p.fillRect(c.x(), c.y() - h / 2, 2, h, mark);
        if (m.row == m_selected) selected = c;
    }
    if (selected.x() >= 0) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(selected.x() - 3, selected.y() - h / 2 - 2, 7, h + 4);
    }
}

void TimelineStrip::wheelEvent(QWheelEvent* e) {
    // 120 units are one notch of a common wheel. Two notches up scale the window by 0.64, one
    // notch down by 1.25; a smaller delta rounds to no step.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    zoomAt(int(e->position().x()), std::pow(0.8, steps));
    e->accept();
}

void TimelineStrip::mouseMoveEvent(QMouseEvent* e) {
    const int row = rowAt(e->pos());
    if (row >= 0 && rowText)
        QToolTip::showText(e->globalPosition().toPoint(), rowText(row), this);
    else
        QToolTip::hideText();
}

void TimelineStrip::mousePressEvent(QMouseEvent* e) {
    const int row = rowAt(e->pos());
    if (row >= 0) {
        // The selection is set before the signal goes out, so receivers already see the new state.
        setSelectedRow(row);
        emit rowClicked(row);
    }
}

void TimelineStrip::mouseDoubleClickEvent(QMouseEvent*) {
    resetZoom();
}

// Every lane at least one line of text high, so its name stays readable.
QSize TimelineStrip::sizeHint() const {
    // The 24 pixels are the 4 above and 20 below that plotArea takes off. Fewer than four lanes
    // still ask for the height of four.
    return {700, 24 + (fontMetrics().height() + 4) * std::max<int>(4, int(m_lanes.size()))};
}
QSize TimelineStrip::minimumSizeHint() const {
    return {300, 24 + fontMetrics().height() * std::max<int>(1, int(m_lanes.size()))};
}

// ---- value plot ------------------------------------------------------------------------

SeriesPlot::SeriesPlot(QWidget* parent) : QWidget(parent) {}

void SeriesPlot::setSeries(std::vector<Series> series) {
    m_series = std::move(series);
    describe();
    update();
}

void SeriesPlot::setTitle(const QString& title) {
    m_title = title;
    setAccessibleName(title);
    update();
}

// The reference belongs to the first series: it is scaled on that axis and widens its range.
void SeriesPlot::setReference(double value, const QString& label) {
    m_hasRef = true;
    m_ref = value;
    m_refLabel = label;
    update();
}

void SeriesPlot::clearReference() {
    m_hasRef = false;
    update();
}

// The alarm flag changes only the colours; the text itself also goes into the accessible
// description.
void SeriesPlot::setNote(const QString& note, bool alarm) {
    m_note = note;
    m_alarm = alarm;
    describe();
    update();
}

void SeriesPlot::describe() {
    QStringList parts;
    for (const Series& s : m_series)
        parts << QStringLiteral("%1: %2 points").arg(s.name).arg(s.points.size());
    if (!m_note.isEmpty()) parts << m_note;
    setAccessibleDescription(parts.join(QStringLiteral("; ")));
}

QSize SeriesPlot::sizeHint() const {
    return {500, 200};
}

void SeriesPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.base());
    const QFontMetrics fm = p.fontMetrics();
    int top = 4;
    p.setPen(pal.color(QPalette::Text));
    if (!m_title.isEmpty()) {
        p.drawText(8, top + fm.ascent(), m_title);
        top += fm.height() + 2;
    }
    if (!m_note.isEmpty()) {
        // A maintenance note is a meaning colour, and says so in words too.
        const QRect box(8, top, width() - 16, fm.height() + 4);
        // The alarm background is a fixed light colour, so its text is fixed to black instead of
        // following a palette whose text may be light.
        if (m_alarm) p.fillRect(box, QColor(255, 210, 200));
        p.setPen(m_alarm ? QColor(Qt::black) : pal.color(QPalette::Text));
        p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(m_note, Qt::ElideRight, box.width() - 8));
        top += box.height() + 2;
    }
    const int axisW = fm.horizontalAdvance(QStringLiteral("00000")) + 8;
    // Room for a right-hand axis is set aside only when there is a second series.
    const QRect a(axisW, top + 4, width() - axisW * (m_series.size() > 1 ? 2 : 1) - 8,
                  height() - top - 8 - fm.height() - 4);
    if (a.width() < 20 || a.height() < 20) return;
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(a);

    // All series share this time range, so points at the same time line up even though each series
    // has its own value axis.
    double x0 = 0, x1 = 0;
    bool any = false;
    for (const Series& s : m_series)
        for (const QPointF& pt : s.points) {
            x0 = any ? std::min(x0, pt.x()) : pt.x();
            x1 = any ? std::max(x1, pt.x()) : pt.x();
            any = true;
        }
    if (!any) {
        p.setPen(pal.color(QPalette::Text));
        p.drawText(a, Qt::AlignCenter, QStringLiteral("No values"));
        return;
    }
    // Half a minute is added on each side, so a single point ends up in the middle and X below has
    // a span to divide by.
    if (x1 - x0 < kMinSpanMs) {
        x0 -= kMinSpanMs / 2.0;
        x1 += kMinSpanMs / 2.0;
    }
    // There are two colours and two sides for an axis, so the drawing loops stop after the second
    // series.
    const QColor colours[2] = {pal.color(QPalette::Highlight), pal.color(QPalette::Link)};
    for (size_t i = 0; i < m_series.size() && i < 2; ++i) {
        const Series& s = m_series[i];
        double y0 = 0, y1 = 1;
        bool first = true;
        for (const QPointF& pt : s.points) {
            y0 = first ? pt.y() : std::min(y0, pt.y());
            y1 = first ? pt.y() : std::max(y1, pt.y());
            first = false;
        }
        // Including the reference in the range keeps its line inside the plot even when all values
        // lie far from it.
        if (i == 0 && m_hasRef) {
            y0 = std::min(y0, m_ref);
            y1 = std::max(y1, m_ref);
        }
        // The range is widened to whole steps: values from 12 to 47 give a step of 10 and an axis
        // from 10 to 50. Flat values at 7 give 7 to 8, because the top is kept at least one step
        // above the bottom and Y then never divides by zero.
        const double step = niceStep(y1 - y0, 4);
        y0 = std::floor(y0 / step) * step;
        y1 = std::max(y0 + step, std::ceil(y1 / step) * step);
        auto X = [&](double x) { return a.left() + (x - x0) / (x1 - x0) * a.width(); };
        auto Y = [&](double y) { return a.bottom() - (y - y0) / (y1 - y0) * a.height(); };
        // Axis of this series: left for the first, right for the second.
        p.setPen(colours[i]);
        // The extra half step keeps rounding errors in the repeated addition from dropping the top
        // label.
        for (double v = y0; v <= y1 + step / 2; v += step) {
            const QString t = QString::number(v);
            const int y = int(Y(v));
            if (i == 0)
                p.drawText(QRect(0, y - fm.height() / 2, axisW - 4, fm.height()),
                           Qt::AlignRight | Qt::AlignVCenter, t);
            else
                p.drawText(QRect(a.right() + 4, y - fm.height() / 2, axisW, fm.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, t);
        }
        // One pixel column holds many events of a long file: its lowest and
        // highest value are what the eye sees, so the line is drawn through
        // those (at most two points a column) rather than through every point.
        QPolygonF line;
        line.reserve(qsizetype(std::min<size_t>(s.points.size(), size_t(2 * a.width() + 2))));
        int column = INT_MIN;
        double lo = 0, hi = 0;
        // Ends a pixel column by adding its lowest and highest value, or one point if they are
        // equal: values 3, 9 and 5 in one column leave points at 3 and 9. INT_MIN means no column
        // has been started.
        auto flush = [&] {
            if (column == INT_MIN) return;
            line << QPointF(column, Y(lo));
            if (hi != lo) line << QPointF(column, Y(hi));
        };
        // A column is closed as soon as x changes, so the reduction relies on points arriving in
        // time order.
        for (const QPointF& pt : s.points) {
            const int x = int(X(pt.x()));
            if (x != column) {
                flush();
                column = x;
                lo = hi = pt.y();
            } else {
                lo = std::min(lo, pt.y());
                hi = std::max(hi, pt.y());
            }
        }
        // No change of x follows the last column, so it has to be added here.
        flush();
        // Smoothing is kept only for sparse lines: at a width of 600 it is switched off from 400
        // points on. It is turned on again after the line for the dots and the rest.
        p.setRenderHint(QPainter::Antialiasing, line.size() < 2 * a.width() / 3);
        // A cosmetic pen: a wide one sends every segment through the stroker.
        QPen pen(colours[i], 0);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        p.setRenderHint(QPainter::Antialiasing);
        if (s.dots) {
            p.setBrush(colours[i]);
            // Dots are drawn for every point, not just for the reduced ones of the line.
            for (const QPointF& pt : s.points)
                p.drawEllipse(QPointF(X(pt.x()), Y(pt.y())), 2.0, 2.0);
        }
        if (i == 0 && m_hasRef) {
            p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DashLine));
            const int y = int(Y(m_ref));
            p.drawLine(a.left(), y, a.right(), y);
            p.drawText(a.left() + 4, y - 3, m_refLabel);
        }
    }
    // Legend and time labels under the plot.
    int x = a.left();
    const int ly = a.bottom() + 4 + fm.ascent();
    for (size_t i = 0; i < m_series.size() && i < 2; ++i) {
        p.setPen(colours[i]);
        const QString t = m_series[i].unit.isEmpty()
                              ? m_series[i].name
                              : QStringLiteral("%1 (%2)").arg(m_series[i].name, m_series[i].unit);
        p.drawText(x, ly, t);
        x += fm.horizontalAdvance(t) + 16;
    }
    p.setPen(pal.color(QPalette::Text));
    // These are the ends of the axis as drawn, so a range widened to the minimum shows its widened
    // times.
    const QString from = timeLabel(qint64(x0), qint64(x1 - x0)), to = timeLabel(qint64(x1), qint64(x1 - x0));
    p.drawText(QRect(a.left(), a.bottom() + 4, a.width(), fm.height()), Qt::AlignRight,
               from + QStringLiteral(" .. ") + to);
}

// ---- bars ---------------------------------------------------------------------------------

BarChart::BarChart(Orientation o, QWidget* parent) : QWidget(parent), m_orientation(o) {}

void BarChart::setTitle(const QString& title) {
    m_title = title;
    setAccessibleName(title);
    update();
}

// In the row layout the preferred height grows with the number of bars, so the layout has to be
// told.
void BarChart::setBars(const QList<QPair<QString, int>>& bars) {
    m_bars = bars;
    describe();
    updateGeometry();
    update();
}

void BarChart::describe() {
    QStringList parts;
    for (const auto& [label, n] : m_bars)
        parts << QStringLiteral("%1: %2").arg(label).arg(n);
    setAccessibleDescription(parts.isEmpty() ? QStringLiteral("None") : parts.join(QStringLiteral(", ")));
}

QSize BarChart::sizeHint() const {
    const int line = fontMetrics().height() + 4;
    if (m_orientation == Orientation::Rows) return {360, line * (int(m_bars.size()) + 2)};
    return {360, 180};
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.base());
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(pal.color(QPalette::Text));
    int top = 4 + fm.ascent();
    p.drawText(8, top, m_title);
    top += 6;
    if (m_bars.isEmpty()) {
        p.drawText(rect().adjusted(8, top, -8, -4), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("None"));
        return;
    }
    // Starting at 1 keeps the scaling from dividing by zero when every count is 0.
    int most = 1;
    for (const auto& b : m_bars)
        most = std::max(most, b.second);
    const QColor bar = pal.color(QPalette::Highlight);
    if (m_orientation == Orientation::Rows) {
        int labelW = 0;
        for (const auto& b : m_bars)
            labelW = std::max(labelW, fm.horizontalAdvance(b.first));
        // Long labels may take at most half the width and are shortened with an ellipsis, which
        // leaves room for the bars.
        labelW = std::min(labelW, width() / 2);
        const int numW = fm.horizontalAdvance(QString::number(most)) + 8;
        const int line = std::max(fm.height() + 2, (height() - top - 4) / int(m_bars.size()));
        // Rows do not stretch to fill a tall widget; they stay within 6 pixels of the text height.
        // Rows that no longer fit at the bottom are left out.
        const int barLine = std::min(line, fm.height() + 6);
        for (int i = 0; i < m_bars.size(); ++i) {
            const int y = top + i * barLine;
            if (y + barLine > height()) break;
            p.setPen(pal.color(QPalette::Text));
            p.drawText(QRect(8, y, labelW, barLine), Qt::AlignVCenter | Qt::AlignLeft,
                       fm.elidedText(m_bars[i].first, Qt::ElideRight, labelW));
            const int maxW = width() - labelW - 24 - numW;
            // Lengths are relative to the largest count: with 200 pixels available and a maximum
            // of 20, a count of 5 gets 50. A count of 0 still shows a one-pixel bar.
            const int w = std::max(1, maxW * m_bars[i].second / most);
            p.fillRect(16 + labelW, y + 2, w, barLine - 4, bar);
            p.drawText(20 + labelW + w, y, numW, barLine, Qt::AlignVCenter | Qt::AlignLeft,
                       QString::number(m_bars[i].second));
        }
        return;
    }
    // Columns: one per bar, labels thinned out to fit under them.
    const QRect a(8, top + fm.height(), width() - 16, height() - top - 2 * fm.height() - 8);
    // The column width stays fractional, so many narrow columns fill the plot without rounding
    // errors adding up.
    const double w = double(a.width()) / m_bars.size();
    // Spacing is based on the width of a full date. If that is 77 pixels and a column is 10 wide,
    // every eighth column is labelled.
    const int every =
        std::max(1, int(std::ceil(fm.horizontalAdvance(QStringLiteral("0000/00/00 ")) / std::max(1.0, w))));
    for (int i = 0; i < m_bars.size(); ++i) {
        const int h = a.height() * m_bars[i].second / most;
        const QRectF r(a.left() + i * w + 1, a.bottom() - h, std::max(1.0, w - 2), h);
        p.fillRect(r, bar);
        if (i % every == 0) {
            p.setPen(pal.color(QPalette::Text));
            p.drawText(QPointF(a.left() + i * w, a.bottom() + 2 + fm.ascent()), m_bars[i].first);
        }
    }
    p.drawText(QRect(a.left(), top, a.width(), fm.height()), Qt::AlignRight,
               QStringLiteral("most %1").arg(most));
}

QByteArray pngOf(QWidget* widget) {
    // Grabbing renders the widget at its current size, so the caller sets the size of the image by
    // sizing the widget first.
    const QPixmap pix = widget->grab();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pix.save(&buffer, "PNG");
    return bytes;
}

} // namespace recordview
