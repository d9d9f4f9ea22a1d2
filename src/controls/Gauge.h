// Angular gauge: a needle over a scale with major ticks and coloured sections.
// Section i runs from the end of section i-1 (the scale minimum for the first)
// to its own end; the last section always runs to the scale maximum.
#pragma once

#include "controls/Widgets.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace ctl {

class AngularGauge : public QWidget {
    Q_OBJECT
public:
    explicit AngularGauge(QWidget* parent = nullptr);

    double position() const { return m_position; }
    void setPosition(double value);
    double positionMin() const { return m_min; }
    double positionMax() const { return m_max; }
    void setPositionMax(double value);
    int majorTickCount() const { return m_majorTicks; }
    void setMajorTickCount(int count);
    QString unit() const { return m_unit; }
    void setUnit(const QString& unit);

    int sectionCount() const { return int(m_sections.size()); }
    // Sections are numbered from 0; asking for a section past the end adds it.
    void setSection(int index, double end, const QColor& color);
    void setSectionEnd(int index, double end);
    double sectionEnd(int index) const;
    QColor sectionColor(int index) const;

    // In lines of its font, so the scale's labels keep their room at any text size.
    QSize sizeHint() const override { return QSize(12, 10) * fontMetrics().height(); }
    QSize minimumSizeHint() const override { return QSize(17, 14) * fontMetrics().height() / 2; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    struct Section {
        double end = 0;
        QColor color;
    };
    void ensureSection(int index);

    double m_position = 0;
    double m_min = 0;
    double m_max = 100;
    int m_majorTicks = 11;
    QString m_unit;
    std::vector<Section> m_sections;
    // The dial (sections, rim, ticks, labels) is drawn once and reused; a new
    // value paints only the needle and the read-out over it.
    QPixmap m_dial;
    QPixmap m_hub; // made with the dial
    bool m_dialDirty = true;
    void dialChanged();
    void paintDial(QPainter& p) const;
    // What a position paints over the dial: the needle with its hub and the
    // read-out under it. A new position repaints only these, old and new.
    QRect needleRect(double position) const;
    QRectF readoutRect() const;
    QString readout() const;
    ShapedTexts m_shaped; // the read-outs shown lately
};

} // namespace ctl
