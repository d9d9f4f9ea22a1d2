// A field whose background is one colour but not a plain brush: value fields
// then draw their text straight instead of copying a kept picture, which
// makes them the reference the kept pictures are held to.
#pragma once

#include <QLinearGradient>
#include <QPalette>
#include <QWidget>

inline void drawTextStraight(QWidget* field) {
    QPalette p = field->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor base = p.color(group, QPalette::Base);
        QLinearGradient flat(0, 0, 1, 1);
        flat.setColorAt(0, base);
        flat.setColorAt(1, base);
        p.setBrush(group, QPalette::Base, flat);
    }
    field->setPalette(p);
}
