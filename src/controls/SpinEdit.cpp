#include "controls/SpinEdit.h"

#include <QLineEdit>

namespace ctl {

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { emit changed(); });
}

int SpinEdit::value() const {
    bool ok = false;
    const int v = lineEdit()->text().trimmed().toInt(&ok, 10);
    return ok ? v : m_min;
}

int SpinEdit::clamp(int v) const {
    if (m_min == m_max)
        return v;
    return qBound(m_min, v, qMax(m_min, m_max));
}

void SpinEdit::setValue(int v) {
    const QString text = QString::number(clamp(v));
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

QString SpinEdit::rawText() const { return lineEdit()->text(); }

void SpinEdit::setRawText(const QString& text) { lineEdit()->setText(text); }

void SpinEdit::runExit() {
    if (m_exitRule)
        m_exitRule(*this);
    // An out-of-range value that was typed is replaced by the nearest bound;
    // an empty or free text stays for the exit rule to repair.
    bool ok = false;
    const int v = lineEdit()->text().trimmed().toInt(&ok, 10);
    if (ok && clamp(v) != v)
        setValue(v);
}

QValidator::State SpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

void SpinEdit::stepBy(int steps) { setValue(value() + steps * m_increment); }

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    runExit();
    // The base class would "fix up" the text; ours keeps what the rule left.
    QWidget::focusOutEvent(event);
}

QSize SpinEdit::sizeHint() const {
    QSize s = QAbstractSpinBox::sizeHint();
    s.setWidth(qMax(s.width(), fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 30));
    return s;
}

} // namespace ctl
