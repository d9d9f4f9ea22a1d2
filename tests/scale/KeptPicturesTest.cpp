// Value fields keep their one-line texts as pictures; on screens of 100, 150
// and 200 % a field shows exactly what the text drawn straight onto it shows,
// whether it sits on whole screen pixels or between them.
#include "controls/Widgets.h"
#include "support/FlatBase.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

QScreen* screenNamed(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name)) return s;
    return nullptr;
}

} // namespace

TEST(KeptPicturesTest, AFieldShowsWhatItsTextDrawnStraightShowsAtEveryScale) {
    for (const char* name : {"laptop-100", "laptop-150", "laptop-200"}) {
        SCOPED_TRACE(name);
        QScreen* screen = screenNamed(name);
        ASSERT_TRUE(screen)
            << "run with QT_QPA_PLATFORM=offscreen:configfile=<build>/tests/scale-screens.json";
        // Even and odd places: at 150 % the odd one lies between screen pixels.
        for (const QPoint at : {QPoint(10, 10), QPoint(11, 13)}) {
            QWidget window, straight;
            ctl::Memo* field = new ctl::Memo(&window);
            ctl::Memo* reference = new ctl::Memo(&straight);
            drawTextStraight(reference);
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
