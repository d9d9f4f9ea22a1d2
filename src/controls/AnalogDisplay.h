// Numeric read-out with a fixed number of decimals.
#pragma once

#include "controls/Widgets.h"

#include <QLabel>

namespace ctl {

class AnalogDisplay : public QLabel {
    Q_OBJECT
public:
    explicit AnalogDisplay(QWidget* parent = nullptr);
    double value() const { return m_value; }
    void setValue(double value);
    int precision() const { return m_precision; }
    void setPrecision(int decimals);

  protected:
    // Paints as the label does, with the shaped texts of its last values kept.
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void refresh();
    ShapedTexts m_shaped;
    double m_value = 0;
    int m_precision = 0;
};

} // namespace ctl
