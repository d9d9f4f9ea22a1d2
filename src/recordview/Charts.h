// The painted controls of the record views: a timeline strip (a lane per
// status, a mark per event, wheel zoom, hover text, click to select), a
// plot of one or two value series over time, and a bar chart. Colours come
// from the palette; each tells its content to accessibility.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace recordview {

class TimelineStrip : public QWidget {
    Q_OBJECT
  public:
    struct Mark {
        qint64 t; // ms since the epoch
        int lane;
        int row; // the caller's row
    };
    explicit TimelineStrip(QWidget* parent = nullptr);

    void setLanes(const QStringList& lanes);
    void setMarks(std::vector<Mark> marks); // resets the zoom to all marks
    const std::vector<Mark>& marks() const { return m_marks; }
    void setSelectedRow(int row);
    int selectedRow() const { return m_selected; }
    // The text a hovered mark shows.
    std::function<QString(int row)> rowText;

    // The time span on show; zoomAt scales it around the time at x (factor < 1: in).
    qint64 viewStart() const { return m_start; }
    qint64 viewEnd() const { return m_end; }
    void zoomAt(int x, double factor);
    void resetZoom();
    // The mark nearest to a point (within a few pixels), or -1: its row.
    int rowAt(const QPoint& pos) const;
    // Where a mark is drawn.
    QPoint markPosition(const Mark& m) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void rowClicked(int row);

  protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    QRect plotArea() const;
    int laneHeight() const;
    void describe();

    QStringList m_lanes;
    std::vector<Mark> m_marks;
    qint64 m_first = 0, m_last = 0; // of all marks
    qint64 m_start = 0, m_end = 1;
    int m_selected = -1;
};

class SeriesPlot : public QWidget {
    Q_OBJECT
  public:
    struct Series {
        QString name;
        QString unit;
        std::vector<QPointF> points; // x: ms since the epoch
        bool dots = true;
    };
    explicit SeriesPlot(QWidget* parent = nullptr);
    // One or two series; the second has its own scale on the right.
    void setSeries(std::vector<Series> series);
    const std::vector<Series>& series() const { return m_series; }
    void setTitle(const QString& title);
    // A dashed level of series 0 with its label (a median), and a note line.
    void setReference(double value, const QString& label);
    void clearReference();
    void setNote(const QString& note, bool alarm);
    QString note() const { return m_note; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void describe();
    std::vector<Series> m_series;
    QString m_title, m_note, m_refLabel;
    bool m_alarm = false;
    bool m_hasRef = false;
    double m_ref = 0;
};

class BarChart : public QWidget {
    Q_OBJECT
  public:
    enum class Orientation { Rows, Columns }; // Rows: a label left of each bar; Columns: labels under
    explicit BarChart(Orientation o = Orientation::Rows, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setBars(const QList<QPair<QString, int>>& bars);
    const QList<QPair<QString, int>>& bars() const { return m_bars; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void describe();
    Orientation m_orientation;
    QString m_title;
    QList<QPair<QString, int>> m_bars;
};

// A widget's picture as PNG bytes, at the screen's pixel ratio.
QByteArray pngOf(QWidget* widget);

} // namespace recordview
