// Bar display of a spectrum: one bar per frequency on a fixed 0 to 100 %
// scale (higher values are drawn clipped at the top), each with a white peak
// line that holds for a while and then falls back step by step. The decay
// timer runs only while some peak stands above its bar.
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace ctl {

class SpectrumBars : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumBars(int bars = 10, QWidget* parent = nullptr);

    int barCount() const { return int(m_bars.size()); }
    double value(int bar) const;
    double peak(int bar) const;
    // Sets one bar; a value above the peak raises the peak and starts its hold.
    void setValue(int bar, double value);
    void setBarLabels(const QStringList& labels) { m_labels = labels; update(); }
    void setTitle(const QString& title) { m_title = title; update(); }

    // Peak behaviour: hold time before the fall, then one step per interval.
    static constexpr int kHoldMs = 750;
    static constexpr int kDecayIntervalMs = 40;
    static constexpr double kDecayStep = 1.0; // % per interval

    // One decay step (the timer's handler; tests call it directly).
    void decayTick();
    bool decaying() const { return m_decay.isActive(); }
    const QTimer& decayTimer() const { return m_decay; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Bar {
        double value = 0;
        double peak = 0;
        int heldMs = 0;
    };
    void updateTimer();

    std::vector<Bar> m_bars;
    QStringList m_labels;
    QString m_title;
    QTimer m_decay;
    int m_barWidth = 26;
    int m_spacing = 10;
};

} // namespace ctl
