// View > Theme: System, Light or Dark, kept in frontend.ini; and every label
// and value field of every page legible in both palettes.
#include "A11ySupport.h"

#include "controls/IniFile.h"
#include "controls/Keyboard.h"
#include "controls/Theme.h"

#include <QActionGroup>
#include <QMenu>

class ThemeTest : public PagesFixture {
protected:
    void TearDown() override {
        ctl::applyTheme(ctl::Theme::System);
        PagesFixture::TearDown();
    }
    QAction* choice(const char* name) { return controls().action(QStringLiteral("Theme") + QLatin1String(name) + u'1'); }
};

TEST_F(ThemeTest, ChosenThemeIsAppliedSaidAndKeptForTheNextStart) {
    const QString ini = dir.filePath(QStringLiteral("frontend.ini"));
    EXPECT_TRUE(choice("System")->isChecked());
    choice("Dark")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ctl::currentTheme(), ctl::Theme::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ctl::darkPalette().color(QPalette::Window));
    EXPECT_EQ(form->palette().color(QPalette::Base), ctl::darkPalette().color(QPalette::Base));
    EXPECT_TRUE(QApplication::style()->name().contains(QLatin1String("fusion"), Qt::CaseInsensitive) ||
                qobject_cast<ctl::MnemonicStyle*>(QApplication::style()));
    EXPECT_EQ(ctl::readIniValue(ini, QStringLiteral("window/theme")).toString(), QStringLiteral("Dark"));
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("Theme: Dark"));
    EXPECT_TRUE(choice("Dark")->isChecked());
    EXPECT_FALSE(choice("System")->isChecked());

    // The next start takes it up before the pages are built.
    ctl::applyTheme(ctl::Theme::System);
    makeForm(true);
    EXPECT_EQ(ctl::currentTheme(), ctl::Theme::Dark);
    EXPECT_TRUE(choice("Dark")->isChecked());

    choice("Light")->trigger();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ctl::lightPalette().color(QPalette::Window));
    choice("System")->trigger();
    EXPECT_EQ(ctl::currentTheme(), ctl::Theme::System);
    EXPECT_EQ(ctl::readIniValue(ini, QStringLiteral("window/theme")).toString(), QStringLiteral("System"));
}
