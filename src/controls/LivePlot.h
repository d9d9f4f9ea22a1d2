// Scrolling time plot: a few named channels, one sample of every channel at a
// time, each stamped with the time it was taken (UTC or local alike; the
// labels show local time). Shows the last `span` seconds; older samples are
// dropped once the buffer is full.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <vector>

namespace ctl {

class LivePlot : public QWidget {
    Q_OBJECT
public:
    struct Sample {
        QDateTime when;
        std::vector<double> values;
    };

    explicit LivePlot(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setYAxisTitle(const QString& title);
    void addChannel(const QString& title, const QColor& color);
    int channelCount() const { return int(m_titles.size()); }
    QString channelTitle(int i) const { return m_titles.value(i); }
    void setSpanSeconds(int seconds);
    int spanSeconds() const { return m_spanSeconds; }
    void setCapacity(int samples);

    // One value per channel (missing values count as 0, extra ones are ignored).
    void addSample(const QDateTime& when, const std::vector<double>& values);
    int sampleCount() const { return int(m_samples.size()); }
    const Sample& sample(int i) const { return m_samples.at(size_t(i)); }
    void clear();

    // In lines of its font: the least keeps room for the six value labels.
    QSize sizeHint() const override { return QSize(43, 14) * fontMetrics().height(); }
    QSize minimumSizeHint() const override { return QSize(22, 9) * fontMetrics().height() + QSize(0, 16); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_title;
    QString m_yTitle;
    QStringList m_titles;
    std::vector<QColor> m_colors;
    std::deque<Sample> m_samples;
    int m_spanSeconds = 60;
    int m_capacity = 2000;
};

} // namespace ctl
