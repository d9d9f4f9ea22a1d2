// Integer editor with range and increment that keeps whatever the user typed:
// reading a text that is not an integer yields the minimum, setting a value
// clamps it (not when minimum = maximum), and leaving the editor runs its exit
// rule and then clamps.
#pragma once

#include <QAbstractSpinBox>
#include <functional>

namespace ctl {

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    int increment() const { return m_increment; }
    void setMinValue(int v) { m_min = v; }
    void setMaxValue(int v) { m_max = v; }
    void setRange(int lo, int hi) { m_min = lo; m_max = hi; }
    void setIncrement(int v) { m_increment = v; }

    int value() const;
    void setValue(int v);
    int clamp(int v) const;

    QString rawText() const;
    void setRawText(const QString& text);

    // Runs when the editor loses the focus, before the clamp.
    void setExitRule(std::function<void(SpinEdit&)> rule) { m_exitRule = std::move(rule); }
    // What leaving the editor does; also callable directly (tests, keyboard paths).
    void runExit();

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;
    QSize sizeHint() const override;

signals:
    // Every change of the text, typed or set.
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    std::function<void(SpinEdit&)> m_exitRule;
};

} // namespace ctl
