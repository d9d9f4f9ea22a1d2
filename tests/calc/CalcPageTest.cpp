// The Calculator page and the Settings page's calculator panels on a real
// main window: edits, results, messages, focus, and what the panels write.
#include "calc/CalcPage.h"
#include "calc/CalcPanels.h"
#include "controls/AnalogDisplay.h"
#include "controls/SpinEdit.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTest>

namespace {

// The leading blank and the double blank belong to the caption; the tests compare it whole, with a
// suffix for where the settings came from.
const QString kParamBase = QStringLiteral(" Parameter Settings and  Feature Selection");

// Runs the calculators through the widgets of a real window. Tests fill edits, call a click
// handler or press the button, then read the result widget, the recorded dialogs and the focus.
class CalcPageTest : public FormFixture {
protected:
    void SetUp() override {
        m_locale = QLocale();
        // The locale has to be set before the base class builds the form, because starting texts
        // such as "0.1" are written with the separator in force at that moment.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        FormFixture::SetUp();
    }
    // The window is destroyed first, while the locale it ran under is still the default; only then
    // does the saved locale return for later tests.
    void TearDown() override {
        form.reset();
        QLocale::setDefault(m_locale);
    }

    // The main window installs both.
    config::CalcPage& page() { return *form->findChild<config::CalcPage*>(); }
    config::CalcPanels& panels() { return *form->findChild<config::CalcPanels*>(); }

    // Fills the edits in the given order and leaves all others as they are, so values from earlier
    // steps of a test stay in force until they are set again.
    void set(std::initializer_list<std::pair<const char*, const char*>> texts) {
        for (const auto& [name, text] : texts)
            controls().edit(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    }
    QString text(const char* name) { return controls().edit(QString::fromLatin1(name))->text(); }
    QString shown(const char* name) {
        return controls().get<ctl::AnalogDisplay>(QString::fromLatin1(name))->text();
    }
    // Shows the window on the given page so focus can be checked.
    void showPage(const char* name) {
        // Keyboard focus goes only to a visible widget in the active window, and a widget on a
        // hidden tab is not visible. Hence the window is shown and activated before the tab is
        // looked up by object name. An unknown name leaves the current tab in place.
        form->show();
        QApplication::setActiveWindow(form.get());
        QTabWidget* tabs = form->shell().PageControl1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == QLatin1String(name))
                tabs->setCurrentIndex(i);
    }
    // Returns the object name of the focused control, or an empty string when nothing has focus or
    // no named widget is found on the way up.
    QString focused() {
        QWidget* w = QApplication::focusWidget();
        // A spin editor's focus sits on its inner line edit.
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }

    QLocale m_locale;
};

TEST_F(CalcPageTest, EditsStartWithTheirTextsLengthsAndHints) {
    page();
    // digits: the whole digits the field holds (0: any number). Nothing is
    // cut while typed; a wider number is refused when calculating.
    struct Edit {
        const char* name;
        const char* text;
        int digits;
        const char* hint;
    } edits[] = {
        {"ebCurrent", "0", 3, "0 to 999% of full load"},
        {"ebCurve", "10", 2, "Time = 5 to 35 sec"},
        {"ebTC_Used", "0", 3, "Thermal capacity = 0 to 100%"},
        {"ebInit_TC", "0", 2, "Start value"},
        {"ebFinTC", "0", 2, "Target value"},
        {"ebMotorRC", "10", 3, "Time constant of motor"},
        {"ebPowerRating", "0", 4, ""},
        {"ebSupplyVoltLine", "400", 4, ""},
        {"ebPowerFactor", "85", 3, ""},
        {"ebEffeciency", "90", 3, ""},
        {"ebFullLoad", "0", 0, ""},
        {"ebRelMod", "0", 0, ""},
        {"ebPrim", "1", 3, ""},
        {"ebSec", "1", 1, ""},
        {"ebMLC_set", "0", 0, ""},
        {"ebLockRotorCurrentLev", "600", 0, ""},
        {"ebLockRotorTime", "0", 0, ""},
        {"ebActual_EL", "0", 0, ""},
        {"ebSetting_EL", "250", 0, ""},
        {"ebTimeMultiplier_EL", "0.1", 0, ""},
        {"ebLoad_1", "0", 0, ""},
        {"ebLoad_4", "0", 0, ""},
        {"ebTime_1", "0", 0, ""},
        {"ebTime_4", "0", 0, ""},
        {"ebPwrDisip", "0", 4, ""},
        {"ebPF_1", "0", 2, ""},
        {"ebPF_2", "90", 2, ""},
        {"ebVolt", "0", 4, ""},
        {"ebFreq", "50", 2, ""},
        {"ebCap", "0", 0, ""},
    };
    for (const Edit& e : edits) {
        QLineEdit* edit = controls().edit(QString::fromLatin1(e.name));
        EXPECT_EQ(edit->text(), QString::fromLatin1(e.text)) << e.name;
        // 32767 is QLineEdit's own default, so this proves that no length limit was set and typed
        // text is kept whole. The digit count travels in a property instead.
        EXPECT_EQ(edit->maxLength(), 32767) << e.name;
        // A property that was never set reads as 0, so 0 covers both an explicit "any number" and
        // a field without the property.
        EXPECT_EQ(edit->property(config::kDigitsProperty).toInt(), e.digits) << e.name;
        EXPECT_EQ(edit->toolTip(), QString::fromLatin1(e.hint)) << e.name;
    }
    EXPECT_TRUE(controls().check(QStringLiteral("cbForcedCooling"))->isTicked());
    EXPECT_TRUE(controls().edit(QStringLiteral("ebMLC_set"))->isReadOnly());
    // The displays start at "0", not empty. An empty display therefore means a refused
    // calculation.
    for (const char* d : {"iAD_TripTime", "iaCoolingTime", "iaLineCurrent", "iAD_TripTimeEL", "iADI_rms"})
        EXPECT_EQ(shown(d), QStringLiteral("0")) << d;
}

TEST_F(CalcPageTest, StartingMultiplierUsesTheLocaleSeparator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The form from SetUp was built under US English and already holds "0.1", so a second one is
    // built after the switch to German.
    makeForm(true);
    page();
    EXPECT_EQ(text("ebTimeMultiplier_EL"), QStringLiteral("0,1"));
    set({{"ebActual_EL", "500"}});
    // The starting text has to be readable by the calculator that uses it: "0,1" parses under
    // German and gives the same 1.0 as "0.1" does under US English. The display keeps its dot.
    page().bCalcEL_TripTimeClick();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(shown("iAD_TripTimeEL"), QStringLiteral("1.0"));
}

TEST_F(CalcPageTest, ButtonsShowTheirResults) {
    page();
    set({{"ebCurrent", "600"}});
    // Pressing the real button also proves that it is connected to its handler. The other
    // calculators in this test are called directly, so their wiring is not covered here.
    controls().button(QStringLiteral("bCalcTripTime"))->click();
    EXPECT_EQ(shown("iAD_TripTime"), QStringLiteral("10.0"));
    set({{"ebCurrent", "100.5"}});
    page().calcTripTimeClick();
    EXPECT_EQ(shown("iAD_TripTime"), QStringLiteral("99999"));

    set({{"ebInit_TC", "80"}, {"ebFinTC", "60"}, {"ebMotorRC", "10"}});
    page().bCalcCoolingTimeClick();
    EXPECT_EQ(shown("iaCoolingTime"), QStringLiteral("498"));
    // Unticking the box doubles the unrounded 497.85 to 995.71, shown as 996.
    controls().check(QStringLiteral("cbForcedCooling"))->setChecked(false);
    page().bCalcCoolingTimeClick();
    EXPECT_EQ(shown("iaCoolingTime"), QStringLiteral("996"));

    // Load current feeds the full-load setting.
    set({{"ebPowerRating", "75"}});
    // One click fills two places: the display and the full-load edit that the next calculator
    // reads. The 95 further down depends on the 142 left there, as 142 / (5 x 150 / 5) = 94.67 %.
    page().bCurrentCalcClick();
    EXPECT_EQ(shown("iaLineCurrent"), QStringLiteral("142"));
    EXPECT_EQ(text("ebFullLoad"), QStringLiteral("142"));
    set({{"ebRelMod", "5"}, {"ebPrim", "150"}, {"ebSec", "5"}});
    page().bCalc_MLCClick();
    EXPECT_EQ(text("ebMLC_set"), QStringLiteral("95"));

    set({{"ebLockRotorCurrentLev", "600"}, {"ebLockRotorTime", "45"}});
    page().bCalcCurveClassClick();
    EXPECT_EQ(text("ebCurveClassValue"), QStringLiteral("45"));

    set({{"ebActual_EL", "500"}});
    page().bCalcEL_TripTimeClick();
    EXPECT_EQ(shown("iAD_TripTimeEL"), QStringLiteral("1.0"));

    set({{"ebPwrDisip", "100"}, {"ebPF_1", "80"}, {"ebPF_2", "95"}, {"ebVolt", "400"}, {"ebFreq", "50"}});
    // The answer goes into an edit as text with all its significant digits, unlike the displays,
    // which show a rounded value.
    page().bPwrFactorCorrClick();
    EXPECT_EQ(text("ebCap"), QStringLiteral("838.072674294113"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(CalcPageTest, RmsLoadTurnsRedOnlyWhenTheShownValueIsOverFullLoad) {
    page();
    auto* display = controls().get<ctl::AnalogDisplay>(QStringLiteral("iADI_rms"));
    // With one interval in use the RMS value equals the load, whatever its time. Red and plain
    // rows alternate so that the colour must also be taken away again. The pair 100.4 and 100.6
    // shows that the rounded value decides: 100 is not over, 101 is.
    struct Case {
        const char* load;
        const char* shown;
        bool red;
    } cases[] = {{"150", "150", true}, {"100.4", "100", false}, {"100.6", "101", true}, {"50", "50.0", false}};
    for (const Case& c : cases) {
        set({{"ebLoad_1", c.load}, {"ebTime_1", "10"}});
        page().bCalcIrmsClick();
        EXPECT_EQ(display->text(), QString::fromLatin1(c.shown)) << c.load;
        EXPECT_EQ(display->styleSheet().contains(QLatin1String("background-color: red")), c.red) << c.load;
    }
}

// A refused input empties its calculator's answer: an answer left beside
// inputs it no longer belongs to would be read as theirs.
TEST_F(CalcPageTest, BadInputClearsTheAnswerAndFocusesTheEdit) {
    page();
    showPage("tsCalculator");
    // good is a set of inputs that must produce an answer, and texts then spoils one of them. For
    // "ebInit_TC" at 100 the expected range is the calculator's own 1 to 99, not the 0 to 99 of a
    // two-digit field. For "ebCurve" the calculator alone would accept 100 and answer 99999, so
    // the field's width is what refuses it.
    struct Case {
        std::initializer_list<std::pair<const char*, const char*>> good;
        std::initializer_list<std::pair<const char*, const char*>> texts;
        void (config::CalcPage::*click)();
        const char* result;
        const char* message;
        const char* focus;
    } cases[] = {
        {{{"ebCurrent", "600"}, {"ebCurve", "10"}, {"ebTC_Used", "0"}},
         {{"ebTC_Used", "120"}},
         &config::CalcPage::calcTripTimeClick,
         "iAD_TripTime",
         "Value is out of range !\rRange = 0 to 100",
         "ebTC_Used"},
        {{{"ebCurrent", "600"}, {"ebCurve", "10"}, {"ebTC_Used", "0"}},
         {{"ebCurrent", "6OO"}},
         &config::CalcPage::calcTripTimeClick,
         "iAD_TripTime",
         "Please enter only digits !",
         "ebCurrent"},
        // Two digits: "100" is refused with the field's range, never cut to "10".
        {{{"ebCurrent", "600"}, {"ebCurve", "10"}, {"ebTC_Used", "0"}},
         {{"ebCurve", "100"}},
         &config::CalcPage::calcTripTimeClick,
         "iAD_TripTime",
         "Value is out of range !\rRange = 0 to 99",
         "ebCurve"},
        {{{"ebInit_TC", "80"}, {"ebFinTC", "60"}},
         {{"ebInit_TC", "0"}},
         &config::CalcPage::bCalcCoolingTimeClick,
         "iaCoolingTime",
         "Value is out of range !\rRange = 1 to 99",
         "ebInit_TC"},
        {{{"ebInit_TC", "80"}, {"ebFinTC", "60"}},
         {{"ebInit_TC", "100"}},
         &config::CalcPage::bCalcCoolingTimeClick,
         "iaCoolingTime",
         "Value is out of range !\rRange = 1 to 99",
         "ebInit_TC"},
        {{{"ebPowerRating", "75"}, {"ebPowerFactor", "85"}},
         {{"ebPowerFactor", ""}},
         &config::CalcPage::bCurrentCalcClick,
         "iaLineCurrent",
         "Please enter only digits !",
         "ebPowerFactor"},
        {{{"ebPowerRating", "75"}, {"ebPowerFactor", "85"}},
         {{"ebPowerRating", "10000"}},
         &config::CalcPage::bCurrentCalcClick,
         "iaLineCurrent",
         "Value is out of range !\rRange = 0 to 9999",
         "ebPowerRating"},
        {{{"ebFullLoad", "142"}, {"ebRelMod", "5"}, {"ebPrim", "150"}, {"ebSec", "5"}},
         {{"ebSec", "0"}},
         &config::CalcPage::bCalc_MLCClick,
         "ebMLC_set",
         "Please check Model / CT Ratio !",
         "ebSec"},
        {{{"ebLockRotorCurrentLev", "600"}, {"ebLockRotorTime", "45"}},
         {{"ebLockRotorCurrentLev", "100"}},
         &config::CalcPage::bCalcCurveClassClick,
         "ebCurveClassValue",
         "Value is out of range !\rMust be above 100",
         "ebLockRotorCurrentLev"},
        {{{"ebActual_EL", "500"}, {"ebTimeMultiplier_EL", "0.1"}},
         {{"ebTimeMultiplier_EL", "0"}},
         &config::CalcPage::bCalcEL_TripTimeClick,
         "iAD_TripTimeEL",
         "Value is out of range !\rMust be above 0",
         "ebTimeMultiplier_EL"},
        {{{"ebLoad_1", "50"}, {"ebTime_1", "10"}},
         {{"ebTime_1", "0"}},
         &config::CalcPage::bCalcIrmsClick,
         "iADI_rms",
         "Value is out of range !\rAt least one time must be above 0",
         "ebTime_1"},
        {{{"ebPwrDisip", "100"}, {"ebPF_1", "80"}, {"ebPF_2", "95"}, {"ebVolt", "400"}, {"ebFreq", "50"}},
         {{"ebPF_2", "80"}},
         &config::CalcPage::bPwrFactorCorrClick,
         "ebCap",
         "Target power factor must be bigger.",
         "ebPF_2"},
        {{{"ebPwrDisip", "100"}, {"ebPF_1", "80"}, {"ebPF_2", "95"}, {"ebVolt", "400"}, {"ebFreq", "50"}},
         {{"ebFreq", "100"}},
         &config::CalcPage::bPwrFactorCorrClick,
         "ebCap",
         "Value is out of range !\rRange = 0 to 99",
         "ebFreq"},
    };
    // Answers live in two kinds of widget, so this reads whichever one the name belongs to. A
    // result name in the table must be an AnalogDisplay or a QLineEdit; the second cast is used
    // without a check.
    auto result = [&](const char* name) {
        QWidget* w = controls().widget(QString::fromLatin1(name));
        if (auto* d = qobject_cast<ctl::AnalogDisplay*>(w)) return d->text();
        return qobject_cast<QLineEdit*>(w)->text();
    };
    // All rows share one window, and edits keep their texts from row to row. A row may rely on
    // starting values it does not list, such as the "10" in "ebMotorRC", so new rows must restore
    // what they depend on through good.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        set(c.good);
        dialogs.shown.clear();
        (page().*c.click)();
        // The good inputs have to calculate without a dialog and leave an answer. Otherwise the
        // empty result at the end of the row could have been empty all along.
        ASSERT_TRUE(dialogs.shown.isEmpty());
        ASSERT_FALSE(result(c.result).isEmpty());
        set(c.texts);
        (page().*c.click)();
        // Comparing the whole list also proves that one refused click brings exactly one message.
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(focused(), QString::fromLatin1(c.focus));
        EXPECT_EQ(result(c.result), QString());
    }
    // The load current's answer also went to the full-load input, which stays
    // as the user may have typed it.
    EXPECT_EQ(text("ebFullLoad"), QStringLiteral("142"));
    // A refused RMS load is not left red.
    EXPECT_FALSE(controls()
                     .get<ctl::AnalogDisplay>(QStringLiteral("iADI_rms"))
                     ->styleSheet()
                     .contains(QLatin1String("red")));
    form->hide();
}

TEST_F(CalcPageTest, FullLoadSettingOverFullScaleIsCleared) {
    page();
    set({{"ebFullLoad", "90"}, {"ebRelMod", "1"}});
    // Primary and secondary keep their starting 1, so 90 / 1 / 1 is 9000 %.
    page().bCalc_MLCClick();
    EXPECT_EQ(text("ebMLC_set"), QString()); // 9000 %
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Please check Model / CT Ratio !")});
    // Below 10 % is accepted.
    set({{"ebFullLoad", "0.05"}});
    // The edit was emptied by the refusal, so the 5 shows that a cleared result is filled again by
    // the next good calculation: 0.05 / 1 is 5 %.
    page().bCalc_MLCClick();
    EXPECT_EQ(text("ebMLC_set"), QStringLiteral("5"));
}

// ---- Settings-page panels -----------------------------------------------------

TEST_F(CalcPageTest, FullLoadPanelWritesThroughTheChangeRule) {
    panels();
    ctl::SpinEdit* target = controls().spin(QStringLiteral("seMLC"));
    // The editor gets its value before the caption and the flag are set, so the saved, from-relay
    // state is the last thing arranged and any later change to it comes from the panel.
    target->setValue(50);
    auto* group = controls().group(QStringLiteral("ParamSettings"));
    group->setCaption(kParamBase + ctl::CaptionGroup::FromRelay);
    st().SettingsSaved = true;

    panels().seMLCDblClick();
    QWidget* panel = controls().widget(QStringLiteral("panelMLC"));
    // The window is not shown in this test, so isVisible() would be false throughout. isVisibleTo
    // the parent tells whether the panel itself is hidden.
    EXPECT_TRUE(panel->isVisibleTo(panel->parentWidget()));
    set({{"ebPwr", "30"}, {"ebPrim1", "10"}, {"ebSec1", "1"}});
    controls().combo(QStringLiteral("cbSV"))->setCurrentIndex(2);   // "400V"
    controls().combo(QStringLiteral("cbModel"))->setCurrentIndex(1); // " 5"
    panels().bCalcMLCClick();
    // 113 %: nothing written, the panel stays open for another try.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("MLC value is out of range, recalculate !")});
    EXPECT_EQ(target->value(), 50);
    EXPECT_TRUE(st().SettingsSaved);
    EXPECT_EQ(group->caption(), kParamBase + ctl::CaptionGroup::FromRelay);
    EXPECT_TRUE(panel->isVisibleTo(panel->parentWidget()));

    dialogs.shown.clear();
    set({{"ebPwr", "75"}, {"ebPrim1", "150"}, {"ebSec1", "5"}});
    // 75 kW draws 141.5 A, and against 5 A x 150 / 5 that is 94.3 %, so 94. The page's calculator
    // gives 95 for the same motor because it starts from the rounded 142.
    controls().button(QStringLiteral("bCalcMLC"))->click();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(target->value(), 94);
    // A successful write must leave the same traces as an edit by the user: the settings count as
    // unsaved and the caption no longer says they came from the relay.
    EXPECT_FALSE(st().SettingsSaved);
    EXPECT_EQ(group->caption(), kParamBase + ctl::CaptionGroup::UserSettings);
    EXPECT_FALSE(panel->isVisibleTo(panel->parentWidget()));
}

TEST_F(CalcPageTest, FullLoadPanelRefusesMissingInputs) {
    panels();
    showPage("tsSettings");
    ctl::SpinEdit* target = controls().spin(QStringLiteral("seMLC_sec"));
    target->setValue(50);
    panels().seMLC_secDblClick();
    // Opening the panel puts the focus on its first input, so typing can start at once.
    EXPECT_EQ(focused(), QStringLiteral("ebPwr2"));
    // The low-speed twin's own texts: ratio "1" : "1", "1k1V", "25 ".
    EXPECT_EQ(text("ebSec2"), QStringLiteral("1"));
    EXPECT_EQ(controls().edit(QStringLiteral("ebSec2"))->property(config::kDigitsProperty).toInt(), 2);
    EXPECT_EQ(controls().combo(QStringLiteral("cbSV2"))->itemText(7), QStringLiteral("1k1V"));
    EXPECT_EQ(controls().combo(QStringLiteral("cbModel2"))->itemText(2), QStringLiteral("25 "));
    // No voltage is chosen at the start. The "no voltage" row below depends on this, since it only
    // fills in the power.
    EXPECT_EQ(controls().combo(QStringLiteral("cbSV2"))->itemIndex(), -1);

    auto* model = controls().combo(QStringLiteral("cbModel2"));
    // The rows build on each other: each one supplies what the row before lacked and then leaves
    // or makes the next input bad. They have to run in this order, and the reported focus moves
    // through the panel's inputs with them.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* focus;
    } cases[] = {
        {"no power", [&] { set({{"ebPwr2", ""}}); }, "ebPwr2"},
        {"no voltage", [&] { set({{"ebPwr2", "75"}}); }, "cbSV2"},
        {"no model",
         [&] { controls().combo(QStringLiteral("cbSV2"))->setCurrentIndex(2); }, "cbModel2"},
        {"typed model that is not an item",
         [&] {
             // A valid item is selected first and then typed over, which shows that the edit text
             // counts and the earlier selection is not used silently.
             model->setCurrentIndex(1);
             model->setEditText(QStringLiteral("5"));
         },
         "cbModel2"},
        {"power factor 0",
         [&] {
             // Puts the model back to a real item, so that the power factor is the only bad input
             // left.
             model->setCurrentIndex(1);
             controls().spin(QStringLiteral("sePF2"))->setValue(0);
         },
         "sePF2"},
        {"ratio 0",
         [&] {
             controls().spin(QStringLiteral("sePF2"))->setValue(85);
             set({{"ebPrim2", "0"}});
         },
         "ebPrim2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.shown.clear();
        c.arrange();
        panels().bCalcMLC2Click();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Please fill in all data fields (only digits) !")});
        EXPECT_EQ(focused(), QString::fromLatin1(c.focus));
        EXPECT_EQ(target->value(), 50);
        EXPECT_TRUE(controls().widget(QStringLiteral("panelMLC2"))->isVisible());
    }
    // 75 kW, 400 V, 5 A, 85 %, 90 % at 300:1 gives 9 %, too low; at 30:1, 94 %.
    dialogs.shown.clear();
    set({{"ebPrim2", "300"}});
    // 141.5 / (5 x 300) is 9.4 %. The page's calculator accepts settings below 10 %, but this
    // panel refuses them, and the editor keeps its 50.
    panels().bCalcMLC2Click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("MLC value is out of range, recalculate !")});
    set({{"ebPrim2", "30"}});
    panels().bCalcMLC2Click();
    EXPECT_EQ(target->value(), 94);
    EXPECT_FALSE(controls().widget(QStringLiteral("panelMLC2"))->isVisible());
    form->hide();
}

// The calculation itself does not limit the class; the editor's range of 3 to 40 does when the
// value is written. Both panels run through the same steps, each with its own handlers, inputs and
// target.
TEST_F(CalcPageTest, CurveClassPanelsClampIntoTheEditorsRange) {
    panels();
    struct Case {
        void (config::CalcPanels::*open)();
        void (config::CalcPanels::*calc)();
        const char *level, *time, *target, *panel;
        int value;
    } cases[] = {
        {&config::CalcPanels::seThrmlCurveSelDblClick, &config::CalcPanels::bClacTCCClick, "ebILR", "ebTLR",
         "seThrmlCurveSel", "panelTCC", 40},
        {&config::CalcPanels::seThrmlCurveSel_secDblClick, &config::CalcPanels::bClassTCC2Click, "ebILR2", "ebTLR2",
         "seThrmlCurveSel_sec", "panelTCC2", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ctl::SpinEdit* target = controls().spin(QString::fromLatin1(c.target));
        QWidget* panel = controls().widget(QString::fromLatin1(c.panel));
        // 15 lies inside the editor's range and differs from both clamped results, so an unwanted
        // write would show.
        target->setValue(15);
        st().SettingsSaved = true;
        (panels().*c.open)();
        // Refused: a level up to 100, an empty time.
        dialogs.shown.clear();
        set({{c.level, "100"}, {c.time, "45"}});
        (panels().*c.calc)();
        set({{c.level, "600"}, {c.time, ""}});
        (panels().*c.calc)();
        // The time holds two digits: "100" is refused with that range.
        set({{c.level, "600"}, {c.time, "100"}});
        (panels().*c.calc)();
        // The list was cleared once before the three refused attempts, so it holds their messages
        // in that order.
        EXPECT_EQ(dialogs.texts(),
                  (QStringList{QStringLiteral("Value is out of range !\rMust be above 100"),
                               QStringLiteral("Please fill in all data fields (only digits) !"),
                               QStringLiteral("Value is out of range !\rRange = 0 to 99")}));
        EXPECT_EQ(target->value(), 15);
        EXPECT_TRUE(st().SettingsSaved);
        EXPECT_TRUE(panel->isVisibleTo(panel->parentWidget()));
        // 600 % for 45 s is class 45, clamped to 40 by the editor.
        set({{c.time, "45"}});
        (panels().*c.calc)();
        EXPECT_EQ(target->value(), c.value);
        // Clamping does not stop the write from counting as a change: the settings become unsaved
        // and the panel closes, as with a value that fits.
        EXPECT_FALSE(st().SettingsSaved);
        EXPECT_FALSE(panel->isVisibleTo(panel->parentWidget()));
        // 600 % for 1 s: class 1, clamped up to 3.
        (panels().*c.open)();
        set({{c.time, "1"}});
        (panels().*c.calc)();
        // The panel had closed after the first success, so it was opened again for this attempt,
        // with the level of 600 still in its edit. Reaching 3 from 40 proves a new write.
        EXPECT_EQ(target->value(), 3);
    }
}

TEST_F(CalcPageTest, PanelsOpenOnDoubleClickAndCloseOnX) {
    panels();
    showPage("tsSettings");
    const std::pair<const char*, const char*> pairs[] = {
        {"seMLC", "panelMLC"}, {"seMLC_sec", "panelMLC2"}, {"seThrmlCurveSel", "panelTCC"},
        {"seThrmlCurveSel_sec", "panelTCC2"}};
    // Matched to the pairs above by position, so both lists must keep the same order: "Label345"
    // closes "panelTCC".
    const char* const closers[] = {"labMLC", "labMLC2", "Label345", "labTCC2"};
    for (int k = 0; k < 4; ++k) {
        auto* editor = controls().spin(QString::fromLatin1(pairs[k].first));
        QWidget* panel = controls().widget(QString::fromLatin1(pairs[k].second));
        // The mouse lands on the spin editor's inner line edit, not on the editor itself. Sending
        // the double click there checks that it still reaches the handler that opens the panel.
        QLineEdit* line = editor->findChild<QLineEdit*>();
        QTest::mouseDClick(line, Qt::LeftButton);
        EXPECT_TRUE(panel->isVisible()) << pairs[k].second;
        // A real click on the label tests the wiring as well as the closing. Each panel is closed
        // before the next one opens, so no earlier panel is left over the next editor.
        QTest::mouseClick(controls().widget(QString::fromLatin1(closers[k])), Qt::LeftButton);
        EXPECT_FALSE(panel->isVisible()) << closers[k];
    }
    form->hide();
}

} // namespace
