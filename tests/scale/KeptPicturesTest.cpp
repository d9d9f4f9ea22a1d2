// Value fields keep their one-line texts as pictures; on screens of 100, 150
// and 200 % a field shows exactly what the text drawn straight onto it shows,
// whether it sits on whole screen pixels or between them.
#include "controls/Widgets.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name)) return s;
    return nullptr;
}

// One colour, but not a plain brush: such a field draws its text straight.
void drawStraight(ctl::Memo* field) {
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

} // namespace

TEST(KeptPicturesTest, AFieldShowsWhatItsTextDrawnStraightShowsAtEveryScale) {
    for (const char* name : {"laptop-100", "laptop-150", "laptop-200"}) {
        SCOPED_TRACE(name);
        QScreen* screen = screenNamed(name);
        ASSERT_TRUE(screen) << "run with QT_QPA_PLATFORM=offscreen:configfile=<build>/tests/scale-screens.json";
        // Even and odd places: at 150 % the odd one lies between screen pixels.
        for (const QPoint at : {QPoint(10, 10), QPoint(11, 13)}) {
            QWidget window, straight;
            ctl::Memo* field = new ctl::Memo(&window);
            ctl::Memo* reference = new ctl::Memo(&straight);
            drawStraight(reference);
            for (QWidget* w : {&window, &straight}) {
                w->setScreen(screen);
                w->setGeometry(QRect(screen->geometry().topLeft() + QPoint(40, 40), QSize(200, 60)));
            }
            field->setGeometry(QRect(at, QSize(120, 30)));
            reference->setGeometry(QRect(at, QSize(120, 30)));
            for (const char* text : {"12.5", "7", "-3.25", "12.5"}) {
                field->setText(QString::fromLatin1(text));
                reference->setText(QString::fromLatin1(text));
                const QImage shown = window.grab().toImage();
                EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), screen->devicePixelRatio());
                EXPECT_TRUE(shown == straight.grab().toImage()) << text;
            }
        }
    }
}
