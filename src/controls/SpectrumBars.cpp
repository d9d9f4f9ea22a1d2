/*
 * Keeps a value and a peak for each bar and paints them with a percentage scale, labels and a
 * title. setValue moves a bar and pushes its peak up; decayTick lets peaks sink back to their
 * bars. Both finish through updateTimer, which decides from the bars alone whether the timer runs.
 * Values are clipped on the way in, so painting can rely on 0 to 100, and a peak is never below
 * its value.
 */
#include "controls/SpectrumBars.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ctl {

namespace {

constexpr double kScaleMax = 100;

// Room round the bars, from the font: the scale's labels on the left, half a
// line above the top one, the bar labels and the title below.
struct Margins {
    int left, top, bottom;
};
// The bottom margin holds two text lines, bar labels and title, and keeps the title's room even
// when there is none.
Margins marginsFor(const QFontMetrics& fm) {
    return {fm.horizontalAdvance(QStringLiteral("100%")) + 8, fm.height() / 2 + 1, 2 * fm.height() + 8};
}

// std::clamp would pass NaN through, so non-finite input becomes 0; that includes plus infinity,
// which does not show as a full bar.
double clipped(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, kScaleMax) : 0.0; }

} // namespace

// At least one bar, because paintEvent divides by the count and a negative one would turn into a
// huge size_t.
SpectrumBars::SpectrumBars(int bars, QWidget* parent) : QWidget(parent), m_bars(size_t(std::max(bars, 1))) {
    m_decay.setInterval(kDecayIntervalMs);
    connect(&m_decay, &QTimer::timeout, this, &SpectrumBars::decayTick);
    for (int k = 0; k < barCount(); ++k)
        m_labels << QStringLiteral("f%1").arg(k);
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double SpectrumBars::value(int bar) const {
    return bar >= 0 && bar < barCount() ? m_bars[size_t(bar)].value : 0;
}

double SpectrumBars::peak(int bar) const {
    return bar >= 0 && bar < barCount() ? m_bars[size_t(bar)].peak : 0;
}

void SpectrumBars::setValue(int bar, double value) {
    if (bar < 0 || bar >= barCount())
        return;
    Bar& b = m_bars[size_t(bar)];
    const double v = clipped(value);
    if (v == b.value && v <= b.peak)
        return; // nothing to repaint
    b.value = v;
    if (v >= b.peak) {
        b.peak = v;
        b.heldMs = 0;
    }
    updateTimer();
    update();
}

void SpectrumBars::decayTick() {
    bool changed = false;
    for (Bar& b : m_bars) {
        if (b.peak <= b.value)
            continue;
        // Hold time counts only while the peak stands above its bar. From 0, nineteen ticks of 40
        // ms bring it to 760, past the 750 limit, and the twentieth makes the first drop.
        if (b.heldMs < kHoldMs) {
            b.heldMs += kDecayIntervalMs;
            continue;
        }
        // The max stops the fall exactly at the bar: a peak of 50.4 over 50 goes to 50, not 49.4.
        b.peak = std::max(b.value, b.peak - kDecayStep);
        changed = true;
    }
    updateTimer();
    if (changed)
        update();
}

void SpectrumBars::updateTimer() {
    const bool any = std::any_of(m_bars.begin(), m_bars.end(), [](const Bar& b) { return b.peak > b.value; });
    // start() on a running timer begins its interval anew, so frequent setValue calls would keep
    // putting off the tick without the isActive() check.
    if (any && !m_decay.isActive())
        m_decay.start();
    else if (!any)
        m_decay.stop();
}

QSize SpectrumBars::sizeHint() const {
    const Margins m = marginsFor(fontMetrics());
    return {m.left + barCount() * (m_barWidth + m_spacing) + m_spacing, 16 * fontMetrics().height()};
}

QSize SpectrumBars::minimumSizeHint() const {
    const Margins m = marginsFor(fontMetrics());
    return {m.left + barCount() * 12, m.top + m.bottom + 5 * fontMetrics().height()};
}

void SpectrumBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The palette's field colours, light or dark; the bars keep their green,
    // outlined so they stand out on either.
    const QColor ink = palette().color(QPalette::Text), grid = palette().color(QPalette::Mid);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const QFontMetrics fm(font());
    const Margins m = marginsFor(fm);
    const int plotTop = m.top;
    const int plotBottom = height() - m.bottom;
    // A widget lower than its margins would give a zero or negative height.
    const int plotHeight = std::max(1, plotBottom - plotTop);
    const int available = width() - m.left - m_spacing;
    // Bars keep their designed width and spacing when there is room and
    // shrink together when there is not.
    const double pitch = std::min<double>(m_barWidth + m_spacing, double(available) / barCount());
    // Bar and gap shrink in the same proportion: with 180 pixels for 10 bars the pitch is 18
    // instead of 36, the bar 13 and the gap 5.
    const double barWidth = pitch * m_barWidth / (m_barWidth + m_spacing);
    auto yOf = [&](double v) { return plotBottom - int(std::lround(v / kScaleMax * plotHeight)); };

    // Scale lines and labels.
    p.setPen(grid);
    for (int pct = 0; pct <= 100; pct += 25) {
        const int y = yOf(pct);
        p.drawLine(m.left, y, width() - 2, y);
        p.setPen(ink);
        const QString t = QStringLiteral("%1%").arg(pct);
        p.drawText(QRect(0, y - fm.height() / 2, m.left - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter, t);
        p.setPen(grid);
    }

    for (int k = 0; k < barCount(); ++k) {
        const Bar& b = m_bars[size_t(k)];
        // Each position is worked out from k, so rounding does not add up across the bars.
        const int x = m.left + int(m_spacing + k * pitch);
        const int w = std::max(2, int(barWidth));
        const int top = yOf(b.value);
        if (top < plotBottom) {
            const QRect bar(x, top, w, plotBottom - top);
            p.fillRect(bar, QColor(0, 200, 0));
            p.setPen(ink);
            // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence
            // the smaller rectangle to stay on the fill.
            p.drawRect(bar.adjusted(0, 0, -1, -1));
        }
        if (b.peak > 0) {
            p.setPen(QPen(ink, 2));
            const int y = yOf(b.peak);
            p.drawLine(x, y, x + w - 1, y);
        }
        p.setPen(ink);
        // setBarLabels accepts a list of any length; bars beyond its end get no label.
        if (k < m_labels.size())
            p.drawText(QRect(x - 4, plotBottom + 2, w + 8, fm.height()), Qt::AlignHCenter | Qt::AlignTop, m_labels[k]);
    }
    if (!m_title.isEmpty()) {
        p.setPen(ink);
        p.drawText(QRect(m.left, plotBottom + 2 + fm.height(), width() - m.left, fm.height()),
                   Qt::AlignHCenter | Qt::AlignTop, m_title);
    }
}

} // namespace ctl
