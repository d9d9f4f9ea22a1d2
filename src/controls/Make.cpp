#include "controls/Make.h"

#include "controls/Controls.h"

#include <QLineEdit>
#include <QPushButton>

namespace ctl {

QLineEdit* makeValueField(Controls& c, const QString& name) {
    auto* e = new QLineEdit(QStringLiteral("0"));
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 14);
    c.add(e);
    return e;
}

QPushButton* makeButton(Controls& c, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    c.add(b);
    return b;
}

} // namespace ctl
