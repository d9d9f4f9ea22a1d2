/*
 * Plots the latest samples of several channels as lines over a sliding time window. Samples go
 * into a queue limited by the capacity, and each paint derives the margins, the time window and
 * the vertical scale afresh from the font and the samples held. Channels are added before the
 * first sample, because a sample gets its number of values when it is stored and painting reads
 * one for each channel.
 */
#include "controls/LivePlot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ctl {

LivePlot::LivePlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(minimumSizeHint());
    // Drawn on the palette's field colour, light or dark; the channels keep theirs.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void LivePlot::setTitle(const QString& title) {
    m_title = title;
    update();
}

void LivePlot::setYAxisTitle(const QString& title) {
    m_yTitle = title;
    update();
}

void LivePlot::addChannel(const QString& title, const QColor& color) {
    // Titles and colours are parallel lists; the same index means the same channel in both.
    m_titles.append(title);
    m_colors.push_back(color);
    update();
}

void LivePlot::setSpanSeconds(int seconds) {
    m_spanSeconds = qMax(1, seconds);
    update();
}

void LivePlot::setCapacity(int samples) {
    // At least two are kept, the fewest that make a line.
    m_capacity = qMax(2, samples);
    while (int(m_samples.size()) > m_capacity)
        m_samples.pop_front();
}

void LivePlot::addSample(const QDateTime& when, const std::vector<double>& values) {
    // One value is stored for each channel: missing ones stay 0 and surplus ones are dropped. With
    // three channels, {4, 7} becomes {4, 7, 0}.
    Sample s{when, std::vector<double>(size_t(channelCount()), 0.0)};
    for (size_t i = 0; i < s.values.size() && i < values.size(); ++i)
        s.values[i] = values[i];
    m_samples.push_back(std::move(s));
    while (int(m_samples.size()) > m_capacity)
        m_samples.pop_front();
    update();
}

void LivePlot::clear() {
    m_samples.clear();
    update();
}

void LivePlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = fontMetrics();
    // Room for a five-digit tick label, plus one line height for the axis title drawn upright at
    // the edge.
    const int left = fm.horizontalAdvance(QStringLiteral("00000")) + fm.height() + 4;
    const int top = fm.height() + 8;
    const int bottom = fm.height() * 2 + 8;
    // The legend as wide as its longest title, after the colour's swatch.
    int legend = 0;
    for (const QString& title : m_titles)
        legend = qMax(legend, fm.horizontalAdvance(title) + 30);
    const QRect area(left, top, qMax(10, width() - left - legend - 8), qMax(10, height() - top - bottom));

    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(0, 2, width(), fm.height()), Qt::AlignHCenter, m_title);
    p.drawRect(area);

    // Window of time shown: the last span seconds up to the newest sample.
    const QDateTime end = m_samples.empty() ? QDateTime::currentDateTimeUtc() : m_samples.back().when;
    // The last sample in the queue counts as the newest, so samples are expected in time order.
    const QDateTime start = end.addSecs(-m_spanSeconds);
    // Starting from 10 keeps the scale above zero, even with no samples, so the division for the
    // traces holds.
    double top_v = 10;
    for (const Sample& s : m_samples)
        if (s.when >= start)
            for (double v : s.values)
                top_v = std::max(top_v, v);
    // Adds a tenth of headroom and rounds up to a multiple of 10: a peak of 95 gives 104.5 and so
    // 110; the starting 10 gives 20.
    top_v = std::ceil(top_v * 1.1 / 10.0) * 10.0;

    // Grid and axis labels.
    p.setPen(palette().color(QPalette::Midlight));
    for (int i = 1; i < 5; ++i) {
        const int y = area.bottom() - area.height() * i / 5;
        p.drawLine(area.left(), y, area.right(), y);
    }
    p.setPen(palette().color(QPalette::Text));
    for (int i = 0; i <= 5; ++i) {
        const int y = area.bottom() - area.height() * i / 5;
        p.drawText(QRect(0, y - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(top_v * i / 5, 'g', 5));
    }
    for (int i = 0; i <= 4; ++i) {
        const int x = area.left() + area.width() * i / 4;
        // Widened to 64 bits before multiplying, so a long span does not overflow an int. A span
        // of 60 seconds puts the second label 15000 ms after the start.
        const QDateTime t = start.addMSecs(qint64(m_spanSeconds) * 1000 * i / 4);
        const int labelW = fm.horizontalAdvance(QStringLiteral("00:00:00")) + fm.height();
        p.drawText(QRect(x - labelW / 2, area.bottom() + 2, labelW, fm.height()), Qt::AlignHCenter,
                   t.toLocalTime().toString(QStringLiteral("hh:mm:ss")));
    }
    p.drawText(QRect(area.left(), area.bottom() + fm.height() + 4, area.width(), fm.height()), Qt::AlignHCenter,
               QStringLiteral("Time"));
    if (!m_yTitle.isEmpty()) {
        p.save();
        // After the turn, x runs up the window and y to the right, so the rectangle below is
        // centred on the plot's height.
        p.translate(2, area.center().y());
        p.rotate(-90);
        p.drawText(QRect(-area.height() / 2, 0, area.height(), fm.height()), Qt::AlignHCenter, m_yTitle);
        p.restore();
    }

    // Traces.
    const double spanMs = double(m_spanSeconds) * 1000.0;
    // Keeps the traces inside the frame; a negative value would otherwise be drawn below the zero
    // line, over the time labels.
    p.setClipRect(area);
    for (int c = 0; c < channelCount(); ++c) {
        QPolygonF line;
        for (const Sample& s : m_samples) {
            if (s.when < start)
                continue;
            // 0 at the left edge and 1 at the newest sample: with a 60 second span, a sample 15
            // seconds old lies at 45000 / 60000 = 0.75.
            const double fx = start.msecsTo(s.when) / spanMs;
            const double fy = s.values[size_t(c)] / top_v;
            line.append(QPointF(area.left() + fx * area.width(), area.bottom() - fy * area.height()));
        }
        p.setPen(QPen(m_colors[size_t(c)], 1.5));
        p.drawPolyline(line);
    }
    p.setClipping(false);

    // Legend.
    for (int c = 0; c < channelCount(); ++c) {
        // One row per channel. The swatch takes 16 pixels from offset 10 and the title starts at
        // 30, the same 30 that was added to the legend's width.
        const int y = top + c * (fm.height() + 4);
        p.fillRect(QRect(area.right() + 10, y + fm.height() / 2 - 2, 16, 4), m_colors[size_t(c)]);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(area.right() + 30, y, legend - 24, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   m_titles[c]);
    }
}

} // namespace ctl
