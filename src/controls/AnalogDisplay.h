// Numeric read-out with a fixed number of decimals.
#pragma once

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

private:
    void refresh();
    double m_value = 0;
    int m_precision = 0;
};

} // namespace ctl
