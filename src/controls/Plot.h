// A rolling multi-channel time plot with its own sample store and data log,
// for the recorder.
//
// History: the samples live in a ring buffer of fixed capacity (one hour at
// three samples a second by default); when it is full the oldest sample is
// dropped. Memory therefore stops growing after the first hour however long the
// front end runs (76 channels: about 3.4 MB). Painting walks only the samples
// inside the time window on show (one minute), never the whole history, so the
// cost of a repaint does not grow with the run either. The data log, when
// running, receives every sample in full, so nothing recorded is lost to the cap.
#pragma once

#include <QColor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace ctl {

// Fixed-capacity store of time-stamped samples of N channels.
class SampleRing {
public:
    SampleRing(int channels, int capacity);

    int channels() const { return m_channels; }
    int capacity() const { return m_capacity; }
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // Appends one sample (values: `channels()` of them); drops the oldest when full.
    void append(qint64 timeMs, const float* values);
    void clear();

    // i = 0 is the oldest sample kept, size() - 1 the newest.
    qint64 time(int i) const { return m_times[slot(i)]; }
    float value(int i, int channel) const { return m_values[size_t(slot(i)) * size_t(m_channels) + size_t(channel)]; }
    qint64 newestTime() const { return time(m_size - 1); }

    // Bytes held by the store once it has filled.
    size_t bytesAtCapacity() const { return size_t(m_capacity) * (sizeof(qint64) + sizeof(float) * size_t(m_channels)); }

private:
    int slot(int i) const { return (m_head + i) % m_capacity; }

    int m_channels;
    int m_capacity;
    int m_head = 0; // slot of the oldest sample
    int m_size = 0;
    std::vector<qint64> m_times;  // allocated on the first sample
    std::vector<float> m_values;
};

class TimePlot : public QWidget {
    Q_OBJECT
public:
    // Three samples a second for one hour.
    static constexpr int kDefaultHistory = 3 * 3600;

    explicit TimePlot(int channels, int history = kDefaultHistory, QWidget* parent = nullptr);
    ~TimePlot() override;

    int channelCount() const { return int(m_channels.size()); }
    void setTitle(const QString& t) { m_title = t; lookChanged(); }
    QString title() const { return m_title; }
    void setTimeAxisTitle(const QString& t) { m_timeTitle = t; lookChanged(); }
    QString timeAxisTitle() const { return m_timeTitle; }
    void setValueAxisTitle(const QString& t) { m_valueTitle = t; lookChanged(); }
    QString valueAxisTitle() const { return m_valueTitle; }
    // Width of the time window on show.
    void setSpanMs(qint64 ms) { m_spanMs = ms; update(); }
    qint64 spanMs() const { return m_spanMs; }
    // Qt format of the time-axis labels.
    void setTimeLabelFormat(const QString& f) {
        m_labelFormat = f;
        m_timeLabels.clear();
        lookChanged();
    }
    QString timeLabelFormat() const { return m_labelFormat; }

    void setChannelTitle(int channel, const QString& title);
    QString channelTitle(int channel) const { return m_channels[size_t(channel)].title; }
    void setChannelColor(int channel, const QColor& color);
    QColor channelColor(int channel) const { return m_channels[size_t(channel)].color; }
    // A hidden channel is left out of the traces and of the legend; its samples stay.
    void setChannelVisible(int channel, bool visible);
    bool channelVisible(int channel) const { return m_channels[size_t(channel)].visible; }
    // Titles of the legend entries, in channel order.
    QStringList legendTitles() const;

    // One sample of every channel, stamped in ms since the epoch (local PC time).
    void addSample(qint64 timeMs, const float* values);
    void addSample(qint64 timeMs, const std::vector<float>& values) { addSample(timeMs, values.data()); }
    void clearData();
    const SampleRing& samples() const { return m_store; }
    // Indexes [first, end) of the stored samples inside the window on show.
    std::pair<int, int> windowRange() const;
    // The part of the plot a new sample repaints while the value range, the
    // size and the look stay as they are (empty until the plot is first painted).
    QRect movingRect() const { return m_frame.moving; }

    // Data log: a text file with a header line and one line per sample.
    void setLogFileName(const QString& path) { m_logName = path; }
    QString logFileName() const { return m_logName; }
    // Starts logging into a new file (truncated); false with *error set when
    // the file cannot be created or a log is already running.
    bool startLogging(QString* error);
    bool isLogging() const { return m_log.isOpen(); }
    void stopLogging();

    QSize sizeHint() const override { return {900, 480}; }
    QSize minimumSizeHint() const override { return {420, 260}; }

signals:
    // Writing the log failed (disk full, device gone); logging has stopped.
    void loggingFailed(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Channel {
        QString title;
        QColor color;
        bool visible = true;
    };
    // What stays put from one sample to the next: background, titles, border,
    // value grid with its labels and the legend, painted once into a pixmap
    // and used until the value range, the size or the look changes.
    struct Frame {
        QPixmap pixmap;
        QSize size;
        qreal dpr = 0;
        double lo = 0, hi = 0;
        quint64 look = ~quint64(0);
        QRect area;   // the plot area; empty when the widget is too small for one
        QRect moving; // what a new sample repaints while the frame still fits
    };
    struct ValueRange {
        double lo, hi, step;
    };
    ValueRange valueRange() const;
    bool frameFits(const ValueRange& r) const;
    void writeLogLine(qint64 timeMs, const float* values);
    void lookChanged();
    void buildFrame(double lo, double hi, double step);
    // The label of time t, drawn once on a clear picture.
    const QImage& timeLabel(qint64 t);

    std::vector<Channel> m_channels;
    SampleRing m_store;
    QString m_title;
    QString m_timeTitle;
    QString m_valueTitle;
    QString m_labelFormat = QStringLiteral("HH:mm:ss");
    qint64 m_spanMs = 60000;
    QString m_logName;
    QFile m_log;
    Frame m_frame;
    quint64 m_look = 0;                 // counts changes of titles, channels, font and palette
    QHash<qint64, QImage> m_timeLabels; // time-axis labels already drawn, for the look and scale
    quint64 m_labelsLook = 0;           // the look they were drawn for
};

} // namespace ctl
