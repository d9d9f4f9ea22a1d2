#include "controls/Plot.h"

#include "controls/SmallFile.h"
#include "controls/Widgets.h"
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace ctl {

// ---- SampleRing -----------------------------------------------------------------

SampleRing::SampleRing(int channels, int capacity) : m_channels(qMax(1, channels)), m_capacity(qMax(1, capacity)) {}

// values must point to one float per channel. Once the ring is full, the oldest sample is replaced
// and m_head moves to the next oldest: with a capacity of 3 and m_head at 0, the new sample goes
// into slot 0 and m_head becomes 1.
void SampleRing::append(qint64 timeMs, const float* values) {
    if (m_times.empty()) {
        // The whole store is taken at once, so it never reallocates (and never
        // grows) while the front end runs.
        m_times.assign(size_t(m_capacity), 0);
        m_values.assign(size_t(m_capacity) * size_t(m_channels), 0.0f);
    }
    int at;
    if (m_size < m_capacity) {
        at = slot(m_size);
        ++m_size;
    } else {
        at = m_head; // overwrite the oldest
        m_head = (m_head + 1) % m_capacity;
    }
    m_times[size_t(at)] = timeMs;
    // The values of one sample lie side by side, so with 4 channels slot 2 starts at element 8.
    std::copy(values, values + m_channels, m_values.begin() + ptrdiff_t(at) * m_channels);
}

// Only the positions are reset; the buffers stay, so the next append() doesn't allocate again.
void SampleRing::clear() {
    m_head = 0;
    m_size = 0;
}

// ---- TimePlot -------------------------------------------------------------------

namespace {

// Samples further apart than this are not joined: the plot shows a gap where
// the front end recorded nothing (port closed, a block transfer holding the line).
constexpr qint64 kGapMs = 3000;

// The plot's colours come from the palette (light or dark); only the
// channels' own colours are fixed.
QColor plotBackground(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}
QColor plotGrid(const QWidget* w) {
    return w->palette().color(QPalette::Mid);
}
QColor plotText(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}

// Rounds range / wanted up to 1, 2, 5 or 10 times a power of ten, so there are about as many steps
// as wanted or fewer. A range of 100 with 6 wanted gives 16.7, which is 1.67 x 10 and becomes 20.
// The range must be above zero for the logarithm; valueRange() widens narrow ranges before
// calling.
double niceStep(double range, int wanted) {
    const double raw = range / qMax(1, wanted);
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    const double step = norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10;
    return step * mag;
}

} // namespace

TimePlot::TimePlot(int channels, int history, QWidget* parent)
    : QWidget(parent), m_channels(size_t(qMax(1, channels))), m_store(channels, history) {
    // paintEvent() covers the whole widget with the frame's pixmap, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < channelCount(); ++i) {
        // Golden-angle hues keep neighbouring channels apart.
        m_channels[size_t(i)].color = QColor::fromHsv(int(std::fmod(i * 137.508, 360.0)), 200, 255);
        m_channels[size_t(i)].title = QString::number(i);
    }
}

TimePlot::~TimePlot() { stopLogging(); }

// channel must lie between 0 and channelCount() - 1; the same holds for the two setters below. A
// log already started keeps the old title in its header.
void TimePlot::setChannelTitle(int channel, const QString& title) {
    m_channels[size_t(channel)].title = title;
    lookChanged();
}

void TimePlot::setChannelColor(int channel, const QColor& color) {
    m_channels[size_t(channel)].color = color;
    lookChanged();
}

void TimePlot::setChannelVisible(int channel, bool visible) {
    Channel& c = m_channels[size_t(channel)];
    if (c.visible == visible)
        return;
    c.visible = visible;
    lookChanged();
}

// A counter instead of a flag: the frame remembers the number it was built with, so any later
// change makes frameFits() fail until the next rebuild.
void TimePlot::lookChanged() {
    ++m_look;
    update();
}

void TimePlot::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
        m_timeLabels.clear();
        lookChanged();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        lookChanged();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

QStringList TimePlot::legendTitles() const {
    QStringList out;
    for (const Channel& c : m_channels)
        if (c.visible)
            out.append(c.title);
    return out;
}

void TimePlot::addSample(qint64 timeMs, const float* values) {
    m_store.append(timeMs, values);
    // Comes before the visibility test, so a hidden plot goes on recording to the file.
    if (m_log.isOpen())
        writeLogLine(timeMs, values);
    if (!isVisible())
        return; // painted in full when shown
    // Most samples only move the traces and the time labels: the rest of the
    // plot stays as it is on screen.
    const ValueRange r = valueRange();
    // The range is taken after the new value is stored, so a value that stretches the axis leads
    // to a full repaint. The moving part is empty when there was no room for a plot area, and then
    // the whole widget is repainted too.
    if (frameFits(r) && !m_frame.moving.isEmpty())
        update(m_frame.moving);
    else
        update();
}

void TimePlot::clearData() {
    m_store.clear();
    update();
}

// Gives the samples to show as a half-open range of indices, {0, 0} when there are none. With a
// span of 60 seconds and stamps of 10, 20, 5, 6 and 7 seconds, the walk goes back from 7 to 5 and
// stops at 20, giving {2, 5}.
std::pair<int, int> TimePlot::windowRange() const {
    const int n = m_store.size();
    if (n == 0)
        return {0, 0};
    const qint64 end = m_store.newestTime();
    const qint64 start = end - m_spanMs;
    int i = n - 1;
    qint64 later = end;
    // Walk back from the newest; a stamp later than its successor means the PC
    // clock was set back, and what lies before it belongs to another time line.
    while (i >= 0 && m_store.time(i) >= start && m_store.time(i) <= later) {
        later = m_store.time(i);
        --i;
    }
    return {i + 1, n};
}

bool TimePlot::startLogging(QString* error) {
    if (m_log.isOpen()) {
        if (error)
            *error = QStringLiteral("The recorder is already logging to \"%1\".")
                         .arg(QDir::toNativeSeparators(m_log.fileName()));
        return false;
    }
    m_log.setFileName(m_logName);
    if (m_logName.isEmpty() || !m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2.")
                         .arg(QDir::toNativeSeparators(m_logName), ctl::reasonOf(m_log));
        return false;
    }
    QByteArray header("Time");
    for (const Channel& c : m_channels)
        header += '\t' + c.title.toUtf8();
    header += '\n';
    if (m_log.write(header) != header.size() || !m_log.flush()) {
        if (error)
            *error = QStringLiteral("Cannot write file \"%1\". %2.")
                         .arg(QDir::toNativeSeparators(m_logName), ctl::reasonOf(m_log));
        m_log.close();
        return false;
    }
    return true;
}

void TimePlot::stopLogging() {
    if (m_log.isOpen())
        m_log.close();
}

void TimePlot::writeLogLine(qint64 timeMs, const float* values) {
    QByteArray line = QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("dd-MM-yyyy HH:mm:ss.zzz")).toLatin1();
    for (int c = 0; c < channelCount(); ++c)
        line += '\t' + QByteArray::number(double(values[c]), 'g', 7);
    line += '\n';
    // Flushed per line: a crash or a pulled laptop battery keeps what was recorded.
    if (m_log.write(line) != line.size() || !m_log.flush()) {
        const QString message = QStringLiteral("Cannot write file \"%1\". %2.")
                                    .arg(QDir::toNativeSeparators(m_log.fileName()), ctl::reasonOf(m_log));
        m_log.close();
        emit loggingFailed(message);
    }
}

const QImage& TimePlot::timeLabel(qint64 t) {
    const qreal dpr = devicePixelRatioF();
    if (m_labelsLook != m_look ||
        (!m_timeLabels.isEmpty() && m_timeLabels.cbegin()->devicePixelRatio() != dpr)) {
        m_timeLabels.clear();
        m_labelsLook = m_look;
    }
    auto it = m_timeLabels.find(t);
    if (it == m_timeLabels.end()) {
        if (m_timeLabels.size() > 64) // labels of times long scrolled away
            m_timeLabels.clear();
        // Drawn once: a label stays on show for a minute of repaints, and
        // copying its picture costs a sixth of drawing its glyphs.
        QStaticText label(QDateTime::fromMSecsSinceEpoch(t).toString(m_labelFormat));
        label.setTextFormat(Qt::PlainText);
        label.prepare(QTransform(), font());
        it = m_timeLabels.insert(t, textPicture(label.size().toSize() + QSize(1, 1), dpr, logicalDpiX(),
                                                logicalDpiY(), Qt::transparent, font(), plotText(this),
                                                [&](QPainter& p) { p.drawStaticText(0, 0, label); }));
    }
    return it.value();
}

void TimePlot::buildFrame(double lo, double hi, double step) {
    const qreal dpr = devicePixelRatioF();
    m_frame.size = size();
    m_frame.dpr = dpr;
    m_frame.lo = lo;
    m_frame.hi = hi;
    m_frame.look = m_look;
    m_frame.area = QRect();
    m_frame.moving = QRect();
    m_frame.pixmap = QPixmap(size() * dpr);
    m_frame.pixmap.setDevicePixelRatio(dpr);

    QPainter p(&m_frame.pixmap);
    p.setFont(font());
    p.fillRect(rect(), plotBackground(this));
    p.setPen(plotText(this));
    const QFontMetrics fm = p.fontMetrics();
    const int lineH = fm.height();

    // Legend: visible channels, in as many columns as the height needs.
    QStringList legend;
    std::vector<int> legendChannels;
    int titleW = 0;
    for (int c = 0; c < channelCount(); ++c)
        if (m_channels[size_t(c)].visible) {
            legend.append(m_channels[size_t(c)].title);
            legendChannels.push_back(c);
            titleW = std::max(titleW, fm.horizontalAdvance(m_channels[size_t(c)].title));
        }
    const int top = lineH + 12;
    const int bottom = height() - (2 * lineH + 12);
    const int perColumn = std::max(1, (bottom - top) / lineH);
    const int columns = legend.isEmpty() ? 0 : int((legend.size() + perColumn - 1) / perColumn);
    const int colW = titleW + 26;
    const int yLabelW = std::max(fm.horizontalAdvance(QString::number(lo, 'g', 6)),
                                 fm.horizontalAdvance(QString::number(hi, 'g', 6)));
    const int left = lineH + 8 + yLabelW + 6;
    const int right = width() - 10 - columns * colW;
    if (right - left < 40 || bottom - top < 40)
        return;
    const QRect area(left, top, right - left, bottom - top);
    m_frame.area = area;
    // Where a new sample paints: the plot area and the strip of time labels
    // under it, as wide as a label reaches past either end.
    const int reach = fm.horizontalAdvance(QDateTime::fromMSecsSinceEpoch(0).toString(m_labelFormat)) / 2 + lineH;
    m_frame.moving = QRect(area.left() - reach, area.top(), area.width() + 2 * reach, area.height() + lineH + 4) &
                     rect();

    p.drawText(QRect(0, 2, width(), lineH + 4), Qt::AlignCenter, m_title);
    auto yOf = [&](double v) { return area.bottom() - (v - lo) * area.height() / (hi - lo); };

    // Value grid and its labels.
    p.setPen(plotGrid(this));
    p.drawRect(area);
    for (double v = lo; v <= hi + step / 2; v += step) {
        const int y = int(std::lround(yOf(v)));
        p.setPen(plotGrid(this));
        p.drawLine(area.left(), y, area.right(), y);
        p.setPen(plotText(this));
        p.drawText(QRect(lineH + 8, y - lineH / 2, yLabelW, lineH), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v, 'g', 6));
    }
    p.drawText(QRect(area.left(), area.bottom() + lineH + 6, area.width(), lineH), Qt::AlignCenter, m_timeTitle);
    p.save();
    p.translate(4, area.center().y());
    p.rotate(-90);
    p.drawText(QRect(-area.height() / 2, 0, area.height(), lineH), Qt::AlignCenter, m_valueTitle);
    p.restore();

    // Legend.
    for (int k = 0; k < int(legendChannels.size()); ++k) {
        const int col = k / perColumn;
        const int row = k % perColumn;
        const int x = right + 8 + col * colW;
        const int y = top + row * lineH;
        p.setPen(QPen(m_channels[size_t(legendChannels[size_t(k)])].color, 3));
        p.drawLine(x, y + lineH / 2, x + 14, y + lineH / 2);
        p.setPen(plotText(this));
        p.drawText(QRect(x + 18, y, titleW + 4, lineH), Qt::AlignLeft | Qt::AlignVCenter, legend[k]);
    }
}

// Hidden channels and samples outside the window don't count, so the axis can shrink again once a
// peak has scrolled away.
TimePlot::ValueRange TimePlot::valueRange() const {
    const auto [first, end] = windowRange();
    // Value range of the visible channels inside the window.
    double lo = 0, hi = 0;
    bool any = false;
    for (int c = 0; c < channelCount(); ++c) {
        if (!m_channels[size_t(c)].visible)
            continue;
        for (int i = first; i < end; ++i) {
            const double v = m_store.value(i, c);
            if (!any) {
                lo = hi = v;
                any = true;
            }
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (!any) {
        lo = 0;
        hi = 100;
    }
    // Flat data would leave no height to divide by. A constant 5 becomes 4 to 6, drawn in steps of
    // 0.5.
    if (hi - lo < 1) {
        hi += 1;
        lo -= 1;
    }
    const double step = niceStep(hi - lo, 6);
    // Both ends are moved outwards to whole steps: data from 3 to 97 has a step of 20 and gets an
    // axis from 0 to 100.
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

// Comparing doubles exactly works here because the limits are snapped to whole steps, so small
// changes in the data usually give the very same numbers.
bool TimePlot::frameFits(const ValueRange& r) const {
    return m_frame.look == m_look && m_frame.size == size() && m_frame.dpr == devicePixelRatioF() &&
           m_frame.lo == r.lo && m_frame.hi == r.hi;
}

void TimePlot::paintEvent(QPaintEvent* event) {
    const auto [first, end] = windowRange();
    const qint64 tEnd = end > first ? m_store.newestTime() : QDateTime::currentMSecsSinceEpoch();
    const qint64 tStart = tEnd - m_spanMs;
    const ValueRange r = valueRange();
    const double lo = r.lo, hi = r.hi;
    if (!frameFits(r)) {
        buildFrame(lo, hi, r.step);
        if (!event->rect().contains(rect()))
            update(); // the new frame is due everywhere, not just here
    }

    QPainter p(this);
    p.drawPixmap(0, 0, m_frame.pixmap);
    const QRect area = m_frame.area;
    if (area.isEmpty())
        return;
    const QFontMetrics fm = p.fontMetrics();
    const int lineH = fm.height();
    auto xOf = [&](qint64 t) { return area.left() + double(t - tStart) * area.width() / double(m_spanMs); };
    auto yOf = [&](double v) { return area.bottom() - (v - lo) * area.height() / (hi - lo); };

    // Time lines every ten seconds, on whole ten seconds of the clock: each
    // a rectangle one pixel wide (a stroked line is drawn a row at a time).
    const qint64 tick = 10000;
    const QColor grid = plotGrid(this);
    for (qint64 t = (tStart / tick + 1) * tick; t <= tEnd; t += tick) {
        const int x = int(std::lround(xOf(t)));
        p.fillRect(QRect(x, area.top(), 1, area.height()), grid);
        const QImage& label = timeLabel(t);
        const QSizeF size = label.deviceIndependentSize();
        p.drawImage(QPoint(int(std::lround(x - size.width() / 2)),
                           int(std::lround(area.bottom() + 3 + (lineH - size.height()) / 2))),
                    label);
    }

    // Traces.
    p.setClipRect(area.adjusted(1, 1, 0, 0));
    QPolygonF line;
    line.reserve(end - first);
    for (int c = 0; c < channelCount(); ++c) {
        if (!m_channels[size_t(c)].visible)
            continue;
        p.setPen(QPen(m_channels[size_t(c)].color, 1));
        line.clear();
        qint64 prev = 0;
        for (int i = first; i < end; ++i) {
            const qint64 t = m_store.time(i);
            if (!line.isEmpty() && t - prev > kGapMs) {
                p.drawPolyline(line);
                line.clear();
            }
            line.append(QPointF(xOf(t), yOf(m_store.value(i, c))));
            prev = t;
        }
        if (line.size() == 1)
            p.drawPoint(line.first());
        else if (!line.isEmpty())
            p.drawPolyline(line);
    }
}

} // namespace ctl
