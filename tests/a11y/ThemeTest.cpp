// View > Theme: System, Light or Dark, kept in frontend.ini; and every label
// and value field of every page legible in both palettes.
#include "A11ySupport.h"

#include "controls/IniFile.h"
#include "controls/Keyboard.h"
#include "controls/Theme.h"
#include "controls/Widgets.h"

#include <QLabel>
#include <QLineEdit>

#include "live/ActualUi.h"

#include <QAccessible>
#include <QActionGroup>
#include <QMenu>

// The theme belongs to the whole application, not to one form, so it outlives the form a test
// used. TearDown therefore goes back to System, or a test that ends in Dark would pass its palette
// on to the next one.
class ThemeTest : public PagesFixture {
  protected:
    void TearDown() override {
        ctl::applyTheme(ctl::Theme::System);
        PagesFixture::TearDown();
    }
    // Builds the object name of a menu action from the theme's name: "Dark" gives "ThemeDark1".
    QAction* choice(const char* name) {
        return controls().action(QStringLiteral("Theme") + QLatin1String(name) + u'1');
    }
};

// Follows one choice through all the places it must reach: the application and form palettes, the
// ini file, the status bar note and the menu's check marks. It then rebuilds the form to see that
// the saved value alone brings the theme back.
TEST_F(ThemeTest, ChosenThemeIsAppliedSaidAndKeptForTheNextStart) {
    const QString ini = dir.filePath(QStringLiteral("frontend.ini"));
    EXPECT_TRUE(choice("System")->isChecked());
    choice("Dark")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ctl::currentTheme(), ctl::Theme::Dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ctl::darkPalette().color(QPalette::Window));
    EXPECT_EQ(form->palette().color(QPalette::Base), ctl::darkPalette().color(QPalette::Base));
    // Either the application style names itself Fusion, or it is a ctl::MnemonicStyle, whatever
    // name that reports.
    EXPECT_TRUE(QApplication::style()->name().contains(QLatin1String("fusion"), Qt::CaseInsensitive) ||
                qobject_cast<ctl::MnemonicStyle*>(QApplication::style()));
    EXPECT_EQ(ctl::readIniValue(ini, QStringLiteral("window/theme")).toString(), QStringLiteral("Dark"));
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("Theme: Dark"));
    EXPECT_TRUE(choice("Dark")->isChecked());
    EXPECT_FALSE(choice("System")->isChecked());

    // The next start takes it up before the pages are built.
    ctl::applyTheme(ctl::Theme::System);
    // The running application was just put back to System while the ini file still says Dark.
    // Finding Dark after the rebuild therefore proves that it was read from the file.
    makeForm(true);
    EXPECT_EQ(ctl::currentTheme(), ctl::Theme::Dark);
    EXPECT_TRUE(choice("Dark")->isChecked());

    choice("Light")->trigger();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ctl::lightPalette().color(QPalette::Window));
    choice("System")->trigger();
    EXPECT_EQ(ctl::currentTheme(), ctl::Theme::System);
    // Going back to System is written out as a value too, replacing the earlier choice.
    EXPECT_EQ(ctl::readIniValue(ini, QStringLiteral("window/theme")).toString(), QStringLiteral("System"));
}

namespace {

// One text and background combination to measure; "what" identifies the control in the failure
// list.
struct Pair {
    QString what;
    QColor text, background;
};

// The text and background colours every label and value field of a page is
// drawn with, as the palette (or a style sheet, through the palette) gives
// them, and the painted controls' own.
QList<Pair> colourPairs(QWidget* page, QWidget* window) {
    QList<Pair> out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Widgets on a page that is not current are not visible to the window, so the caller must
        // show the page first or the list comes back empty. Disabled widgets are left out, as they
        // are drawn in the palette's dimmed colours.
        if (!w->isVisibleTo(window) || !w->isEnabled()) continue;
        const QPalette pal = w->palette();
        if (auto* led = qobject_cast<ctl::Led*>(w)) {
            // An LED without text has nothing to read. One with text gives two pairs, on and off,
            // whatever its present state, so both fills are measured without switching it.
            if (led->centerText().isEmpty()) continue;
            for (bool on : {false, true}) {
                QColor fill = on ? led->activeColor() : led->inactiveColor();
                // An LED colour may be unset, which shows as an invalid QColor; the window colour
                // is then taken as the fill.
                if (!fill.isValid()) fill = pal.color(QPalette::Window);
                out.append({w->objectName() + (on ? QStringLiteral(" on") : QStringLiteral(" off")),
                            ctl::Led::textColorOn(fill), fill});
            }
        } else if (qobject_cast<ctl::Memo*>(w) && !qobject_cast<ctl::ScrollMemo*>(w)) {
            out.append({w->objectName(), pal.color(QPalette::Text), pal.color(QPalette::Base)});
        } else if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().trimmed().isEmpty()) {
            // A label without an object name is listed by the first 30 characters of its text. Its
            // own roles are asked for, because a label can be set to draw with other palette roles
            // than the usual ones.
            out.append({w->objectName().isEmpty() ? l->text().left(30) : w->objectName(),
                        pal.color(w->foregroundRole()), pal.color(w->backgroundRole())});
        } else if (qobject_cast<QLineEdit*>(w)) {
            out.append({w->objectName(), pal.color(QPalette::Text), pal.color(QPalette::Base)});
        }
    }
    return out;
}

} // namespace

// Applies each palette to the same form and walks all its pages, gathering the poor pairs of a
// page into one list so that a failure shows them all with their colours and ratio.
TEST_F(ThemeTest, EveryLabelAndValueFieldIsLegibleInBothPalettes) {
    for (ctl::Theme theme : {ctl::Theme::Light, ctl::Theme::Dark}) {
        SCOPED_TRACE(ctl::themeName(theme).toStdString());
        ctl::applyTheme(theme);
        QCoreApplication::processEvents();
        for (int i = 0; i < pages()->count(); ++i) {
            SCOPED_TRACE(pageName(i).toStdString());
            showPage(i);
            QStringList poor;
            for (const Pair& p : colourPairs(content(i), form.get())) {
                const double ratio = ctl::contrastRatio(p.text, p.background);
                // The limit itself passes: 4.5 is accepted, 4.49 is listed.
                if (ratio < 4.5)
                    poor << QStringLiteral("%1 %2 on %3: %4")
                                .arg(p.what, p.text.name(), p.background.name())
                                .arg(ratio, 0, 'f', 2);
            }
            EXPECT_EQ(poor, QStringList());
        }
    }
}

// No state by colour alone: an LED's tool tip says its state, a coloured
// value field's says what the colour means.
TEST_F(ThemeTest, StatesAreToldInWordsToo) {
    ctl::Led* led = controls().led(QStringLiteral("ledUnbal_af"));
    EXPECT_EQ(led->stateText(), QStringLiteral("Alarms, Current Unbalance: off"));
    led->setActive(true);
    EXPECT_EQ(led->stateText(), QStringLiteral("Alarms, Current Unbalance: on"));
    EXPECT_EQ(controls().led(QStringLiteral("iLedRel_4"))->stateText(),
              QStringLiteral("Relays and Inputs, Output relays 4: off"));

    QWidget* imax = controls().widget(QStringLiteral("mbImaxLevel"));
    // All rows act on the same field, so each starts from the colour the last one set. This shows
    // that a tip goes away when the field turns plain, and that repeated plain calls do not upset
    // a later colour.
    struct Case {
        QColor colour;
        const char* tip;
    } cases[] = {{live::ui::lime(), "Within limits"},
                 {live::ui::yellow(), "Warning level"},
                 {live::ui::red(), "Trip level"},
                 {live::ui::windowColor(), ""},
                 // Plain again and again (the records repeat it), then a colour and back.
                 {live::ui::windowColor(), ""},
                 {live::ui::red(), "Trip level"},
                 {live::ui::windowColor(), ""},
                 {live::ui::windowColor(), ""}};
    const QList<QColor> meaning = {live::ui::lime(), live::ui::yellow(), live::ui::red()};
    for (const Case& c : cases) {
        live::ui::setFieldColor(imax, c.colour);
        EXPECT_EQ(imax->toolTip(), QString::fromLatin1(c.tip));
        const QColor shown = imax->palette().color(QPalette::Base);
        // For the plain colour the exact shade is left open; the field must only not show one of
        // the three colours that carry a meaning.
        if (c.colour == live::ui::windowColor())
            EXPECT_FALSE(meaning.contains(shown)) << qPrintable(shown.name());
        else
            EXPECT_EQ(shown, c.colour);
    }
    // The last row left the field plain, so it is coloured again before its description is read.
    // Comparing only the end allows other text, such as a unit, to come first.
    live::ui::setFieldColor(imax, live::ui::yellow());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(imax)
                    ->text(QAccessible::Description)
                    .endsWith(QLatin1String("Warning level")));
}

// Our painted plots and bars take their field and text colours from the
// palette, light or dark.
TEST_F(ThemeTest, PaintedControlsFollowThePalette) {
    // The controls are drawn with grab(), which renders a widget even when its page is not
    // showing, so no page is selected here.
    for (ctl::Theme theme : {ctl::Theme::Light, ctl::Theme::Dark}) {
        SCOPED_TRACE(ctl::themeName(theme).toStdString());
        ctl::applyTheme(theme);
        QCoreApplication::processEvents();
        for (const char* name : {"iPlot2", "iSpecDisp", "iPlot1", "mbIR_Level"}) {
            SCOPED_TRACE(name);
            QWidget* w = controls().widget(QString::fromLatin1(name));
            // Small controls are enlarged to at least 300 x 150, and larger ones keep their size.
            // The pixel is read at half the width, three rows from the bottom: at 300 x 150 that
            // is (150, 147).
            w->resize(qMax(w->width(), 300), qMax(w->height(), 150));
            const QImage shot = w->grab().toImage();
            // A corner pixel: the field's background.
            EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() - 3)).name(),
                      w->palette().color(QPalette::Base).name());
        }
    }
}
