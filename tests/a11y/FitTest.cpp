// Every page at the laptop's 1366 x 768 and with a font half as large again
// (what 150 % scaling does to text measured in the page's own units): no
// caption, button or group title is cut.
#include "A11ySupport.h"

#include "controls/Fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

class FitTest : public PagesFixture {
  protected:
    void checkEveryPage() {
        for (int i = 0; i < pages()->count(); ++i) {
            SCOPED_TRACE(pageName(i).toStdString());
            showPage(i);
            EXPECT_EQ(ctl::clippedTexts(content(i)), QStringList());
            EXPECT_EQ(ctl::overlappingControls(content(i)), QStringList());
        }
    }
};

TEST_F(FitTest, NothingIsCutOnALaptopScreen) {
    form->resize(1366, 768 - 40);
    checkEveryPage();
}

TEST_F(FitTest, NothingIsCutWithALargerFont) {
    const QFont before = QApplication::font();
    QFont big = before;
    big.setPointSizeF(before.pointSizeF() * 1.5);
    QApplication::setFont(big);
    makeForm(true);
    QTabWidget* tabs = pages();
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabVisible(i, true);
    form->resize(1366, 768 - 40);
    form->show();
    QApplication::setActiveWindow(form.get());
    checkEveryPage();
    QApplication::setFont(before);
}

// The checks themselves: a label fixed narrower than its text, and a
// control moved over its neighbour, are both found.
TEST(FitChecks, FindACutCaptionAndAnOverlap) {
    QWidget box;
    auto* lay = new QHBoxLayout(&box);
    auto* label = new QLabel(QStringLiteral("Earth leakage trip level"));
    label->setObjectName(QStringLiteral("lbNarrow"));
    label->setFixedWidth(40);
    auto* button = new QPushButton(QStringLiteral("Ok"));
    button->setObjectName(QStringLiteral("btOk"));
    lay->addWidget(label);
    lay->addWidget(button);
    box.show();
    QCoreApplication::processEvents();
    const QStringList cut = ctl::clippedTexts(&box);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut[0].startsWith(QStringLiteral("lbNarrow: needs "))) << qPrintable(cut[0]);
    EXPECT_EQ(ctl::overlappingControls(&box), QStringList());
    button->move(label->pos());
    EXPECT_EQ(ctl::overlappingControls(&box), QStringList{QStringLiteral("lbNarrow over btOk")});
}
