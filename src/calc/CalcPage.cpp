/*
 * Builds the calculator page from two tables, one of groups and one of input edits, and runs a
 * calculation when a group's button is clicked. A click handler collects the texts by edit name,
 * passes them to a function in calc and hands the outcome to accept(). accept() also checks the
 * width of the inputs, and on a fault clears the old answer, reports the error and moves the
 * focus. Only an accepted outcome is written to the display or result edit. The link between the
 * parts is by name and position: table names must match the handlers' names, and each handler's
 * input list must follow the argument order of its calculator.
 */
#include "calc/CalcPage.h"

#include "link/Shell.h"
#include "controls/AnalogDisplay.h"
#include "controls/Widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <array>

namespace config {

namespace {

// One calculator: its group, its button and where its result goes.
struct GroupDef {
    // Also the key under which buildPage finds the group's grid, so it must be unique and match
    // the edits' `group` exactly, spaces included.
    const char* caption;
    const char* outer;   // caption of an enclosing group, or nullptr
    int column;
    // Must also appear in the handler table at the end of buildPage, or a click does nothing.
    const char* button;
    const char* buttonCaption;
    const char* result;  // analogue display, or an edit when resultText is set
    // The test is on the pointer: nullptr makes an analogue display, any other value a line edit
    // with that starting text.
    const char* resultText;
    const char* resultUnit;
};

// Groups of the same column are stacked in the order they have here.
const GroupDef kGroups[] = {
    {" Trip Time Calculation ", " Thermal Calculator ", 0, "bCalcTripTime", "Calculate trip time", "iAD_TripTime",
     nullptr, "sec"},
    {" Cooling Time Calculation ", nullptr, 0, "bCalcCoolingTime", "Calculate cooling time", "iaCoolingTime", nullptr,
     "sec"},
    {" Earth Leakage IDMT Calculator ", nullptr, 0, "bCalcEL_TripTime", "Calculate trip time", "iAD_TripTimeEL",
     nullptr, "sec"},
    {" Current Calculation (Delta connection) ", nullptr, 1, "bCurrentCalc", "Calculate load current",
     "iaLineCurrent", nullptr, "A"},
    {" Motor Full Load Setting ", nullptr, 1, "bCalc_MLC", "Calculate MLC setting ", "ebMLC_set", "0", "%"},
    {" Thermal Curve Class Setting ", nullptr, 1, "bCalcCurveClass", "Calculate curve class setting",
     "ebCurveClassValue", "", "sec"},
    {" RMS Load Patern Calculation ", nullptr, 2, "bCalcIrms", "Calculate RMS Load", "iADI_rms", nullptr, "%"},
    {" Power Factor Correction (Inductive load) ", nullptr, 2, "bPwrFactorCorr", "Calculate capacitance required",
     "ebCap", "0", "uF"},
};

// Every input edit with its label, unit, starting text, the whole digits it
// holds (0: any number) and hint. `join` puts the edit on the previous edit's row after a ":".
struct EditDef {
    // Must equal a caption in kGroups; an unknown one finds no grid, and buildPage uses the
    // pointer without a check.
    const char* group;
    // The object name by which the click handlers look the edit up.
    const char* name;
    const char* label;
    const char* unit;
    const char* text;
    int digits;
    const char* hint;
    // Needs an edit of the same group directly before it, as that one is moved into the shared
    // row.
    bool join;
};

// These repeat the captions of kGroups, so a caption has to be changed in both places.
const char* const kTrip = " Trip Time Calculation ";
const char* const kCool = " Cooling Time Calculation ";
const char* const kCurrent = " Current Calculation (Delta connection) ";
const char* const kMlc = " Motor Full Load Setting ";
const char* const kClass = " Thermal Curve Class Setting ";
const char* const kEl = " Earth Leakage IDMT Calculator ";
const char* const kRms = " RMS Load Patern Calculation ";
const char* const kPf = " Power Factor Correction (Inductive load) ";

// The order sets the rows within each group, and through them the reading order on the page.
const EditDef kEdits[] = {
    {kTrip, "ebCurrent", "Motor load current :", "%", "0", 3, "0 to 999% of full load", false},
    {kTrip, "ebCurve", "Thermal  time constant :", "sec", "10", 2, "Time = 5 to 35 sec", false},
    {kTrip, "ebTC_Used", "Thermal capacity used :", "%", "0", 3, "Thermal capacity = 0 to 100%", false},
    {kCool, "ebInit_TC", "Initial thermal capacity used :", "%", "0", 2, "Start value", false},
    {kCool, "ebFinTC", "Required thermal capacity :", "%", "0", 2, "Target value", false},
    {kCool, "ebMotorRC", "Thermal time constant :", "sec", "10", 3, "Time constant of motor", false},
    {kCurrent, "ebPowerRating", "Full load power rating :", "kWatt", "0", 4, nullptr, false},
    {kCurrent, "ebSupplyVoltLine", "Line voltage :", "Volt", "400", 4, nullptr, false},
    {kCurrent, "ebPowerFactor", "Power factor :", "%", "85", 3, nullptr, false},
    {kCurrent, "ebEffeciency", "Effieciency :", "%", "90", 3, nullptr, false},
    {kMlc, "ebFullLoad", "Full load line current :", "A", "0", 0, nullptr, false},
    {kMlc, "ebRelMod", "Relay model :", nullptr, "0", 0, nullptr, false},
    {kMlc, "ebPrim", nullptr, nullptr, "1", 3, nullptr, false},
    {kMlc, "ebSec", nullptr, "Interposing CT Ratio", "1", 1, nullptr, true},
    {kClass, "ebLockRotorCurrentLev", "Max current level (lock rotor) :", "%", "600", 0, nullptr, false},
    {kClass, "ebLockRotorTime", "Max lock rotor time  (no damage) :", "sec", "0", 0, nullptr, false},
    {kEl, "ebActual_EL", "Actual leak current :", "mA", "0", 0, nullptr, false},
    {kEl, "ebSetting_EL", "Leak current trip setting :", "mA", "250", 0, nullptr, false},
    // The starting multiplier is written with the locale's separator below.
    {kEl, "ebTimeMultiplier_EL", "Time multipier :", nullptr, "0.1", 0, nullptr, false},
    {kRms, "ebLoad_1", "Load 1 :", "%", "0", 0, nullptr, false},
    {kRms, "ebTime_1", "Time 1 :", "sec", "0", 0, nullptr, false},
    {kRms, "ebLoad_2", "Load 2 :", "%", "0", 0, nullptr, false},
    {kRms, "ebTime_2", "Time 2 :", "sec", "0", 0, nullptr, false},
    {kRms, "ebLoad_3", "Load 3 :", "%", "0", 0, nullptr, false},
    {kRms, "ebTime_3", "Time 3 :", "sec", "0", 0, nullptr, false},
    {kRms, "ebLoad_4", "Load 4 :", "%", "0", 0, nullptr, false},
    {kRms, "ebTime_4", "Time 4 :", "sec", "0", 0, nullptr, false},
    {kPf, "ebPwrDisip", "Power dissipation of motor :", "kWatt", "0", 4, nullptr, false},
    {kPf, "ebPF_1", "Power factor (actual) :", "% (lag)", "0", 2, nullptr, false},
    {kPf, "ebPF_2", "Power factor (target) :", "% (lag)", "90", 2, nullptr, false},
    {kPf, "ebVolt", "Phase voltage :", "V", "0", 4, nullptr, false},
    {kPf, "ebFreq", "Supply frequency :", "Hz", "50", 2, nullptr, false},
};

QString latin(const char* s) { return QString::fromLatin1(s); }

} // namespace

// Written in buildPage and read in widthFault. An edit without the property reads as 0, which
// means no width limit.
const char* const kDigitsProperty = "digits";

// The parent owns this object, so with the window as parent, as installCalculators passes it, the
// handlers live as long as the window.
CalcPage::CalcPage(Shell& shell, QObject* parent) : QObject(parent), s(shell) {
    setObjectName(QStringLiteral("CalcPage"));
    buildPage();
}

// The order of the steps makes the layout: each step appends at the grid's current row count, so
// inputs come first, then the forced-cooling box, then the button and result row.
void CalcPage::buildPage() {
    ctl::Controls& c = s.controls;
    QWidget* page = s.page(QStringLiteral("tsCalculator"));
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    // The cast is unchecked: the page must already have a box layout.
    static_cast<QBoxLayout*>(page->layout())->addLayout(columns);
    QVBoxLayout* column[3];
    for (auto& col : column) {
        col = new QVBoxLayout;
        columns->addLayout(col, 1);
    }

    QHash<QString, QGridLayout*> grids;
    for (const GroupDef& g : kGroups) {
        auto* box = new QGroupBox(latin(g.caption));
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        grids.insert(latin(g.caption), grid);
        // The enclosing group only adds a frame; the grid stored above is still that of the inner
        // box.
        if (g.outer) {
            auto* outer = new QGroupBox(latin(g.outer));
            (new QVBoxLayout(outer))->addWidget(box);
            column[g.column]->addWidget(outer);
        } else {
            column[g.column]->addWidget(box);
        }
    }
    // The stretch at the bottom takes the spare height, so the groups stay packed at the top of
    // their column.
    for (auto* col : column)
        col->addStretch(1);

    QLineEdit* previous = nullptr;
    for (const EditDef& e : kEdits) {
        QGridLayout* grid = grids.value(latin(e.group));
        auto* edit = new QLineEdit(latin(e.text));
        edit->setObjectName(latin(e.name));
        c.add(edit);
        // Checked when the button is pressed, with the range message.
        edit->setProperty(kDigitsProperty, e.digits);
        if (e.hint)
            edit->setToolTip(latin(e.hint));
        // The row count is the next row to fill, and one less is the row of the edit before, which
        // a joined edit shares.
        const int row = e.join ? grid->rowCount() - 1 : grid->rowCount();
        if (e.join) {
            // Primary and secondary of a ratio share one row.
            grid->removeWidget(previous);
            auto* pair = new QWidget;
            auto* lay = new QHBoxLayout(pair);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->addWidget(previous);
            lay->addWidget(new QLabel(QStringLiteral(":")));
            lay->addWidget(edit);
            grid->addWidget(pair, row, 1);
        } else {
            if (e.label)
                grid->addWidget(new QLabel(latin(e.label)), row, 0);
            grid->addWidget(edit, row, 1);
        }
        // For a joined pair the unit comes from the second edit; the first has none in the table,
        // so column 2 of the shared row is free.
        if (e.unit)
            grid->addWidget(new QLabel(latin(e.unit)), row, 2);
        previous = edit;
    }
    // The calculators read numbers in the user's locale, so where the decimal separator is a comma
    // the table's "0.1" would be refused as not a number.
    c.edit(QStringLiteral("ebTimeMultiplier_EL"))->setText(QLocale().toString(0.1));

    // The forced-cooling box sits under the cooling inputs.
    {
        QGridLayout* grid = grids.value(latin(kCool));
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QStringLiteral("Forced cooling :")), row, 0);
        auto* forced = new ctl::TriCheck;
        forced->setObjectName(QStringLiteral("cbForcedCooling"));
        c.add(forced);
        // Ticked to begin with; unticking it doubles the time coolingTime returns.
        forced->setChecked(true);
        grid->addWidget(forced, row, 1);
    }

    // A second pass over the groups, because the button row can only be placed once the inputs
    // have filled their rows.
    for (const GroupDef& g : kGroups) {
        QGridLayout* grid = grids.value(latin(g.caption));
        const int row = grid->rowCount();
        auto* button = new QPushButton(latin(g.buttonCaption));
        button->setObjectName(latin(g.button));
        c.add(button);
        grid->addWidget(button, row, 0);
        // The cast gives both branches a common type, which the conditional needs for two
        // unrelated widget classes.
        QWidget* result = g.resultText ? static_cast<QWidget*>(new QLineEdit(latin(g.resultText)))
                                       : new ctl::AnalogDisplay;
        result->setObjectName(latin(g.result));
        c.add(result);
        grid->addWidget(result, row, 1);
        grid->addWidget(new QLabel(latin(g.resultUnit)), row, 2);
    }
    // These three edits hold results only. ebFullLoad stays editable although bCurrentCalcClick
    // fills it, because it is an input of the next calculator.
    c.edit(QStringLiteral("ebMLC_set"))->setReadOnly(true);
    c.edit(QStringLiteral("ebCurveClassValue"))->setReadOnly(true);
    c.edit(QStringLiteral("ebCap"))->setReadOnly(true);
    // Results are shown on white until the RMS load turns red.
    c.get<ctl::AnalogDisplay>(QStringLiteral("iADI_rms"))->setStyleSheet(
        QStringLiteral("background-color: white; color: black;"));

    // Pairs each button name in kGroups with its handler. The lookup below is by name, so both
    // spellings must agree.
    const std::pair<const char*, void (CalcPage::*)()> handlers[] = {
        {"bCalcTripTime", &CalcPage::calcTripTimeClick},    {"bCalcCoolingTime", &CalcPage::bCalcCoolingTimeClick},
        {"bCurrentCalc", &CalcPage::bCurrentCalcClick},     {"bCalc_MLC", &CalcPage::bCalc_MLCClick},
        {"bCalcCurveClass", &CalcPage::bCalcCurveClassClick}, {"bCalcEL_TripTime", &CalcPage::bCalcEL_TripTimeClick},
        {"bCalcIrms", &CalcPage::bCalcIrmsClick},           {"bPwrFactorCorr", &CalcPage::bPwrFactorCorrClick},
    };
    for (const auto& [name, handler] : handlers)
        connect(c.button(latin(name)), &QAbstractButton::clicked, this, [this, h = handler] { (this->*h)(); });
}

QString CalcPage::text(const char* edit) const { return s.controls.edit(latin(edit))->text(); }

// Returns the first input too wide for its field. The position in `inputs` becomes the focus
// index, so it means the same as an index set by the calculators.
std::optional<calc::Outcome> widthFault(const ctl::Controls& c, const QStringList& inputs) {
    for (int i = 0; i < inputs.size(); ++i) {
        const QLineEdit* edit = c.edit(inputs[i]);
        if (auto fault = calc::tooWide(edit->text(), edit->property(kDigitsProperty).toInt(), i))
            return fault;
    }
    return std::nullopt;
}

// A calculator's own error comes first; the widths are checked only when the calculation
// succeeded. That catches input the calculator lets through: a class of "100" gives a no-trip
// result, but the field holds two digits, so it is refused with "Range = 0 to 99". On success
// nothing on the page is touched, and writing the result is left to the caller.
bool CalcPage::accept(calc::Outcome o, const QStringList& inputs, const char* result) {
    if (o.ok()) {
        const auto fault = widthFault(s.controls, inputs);
        if (!fault) return true;
        o = *fault;
    }
    // An answer left beside inputs it no longer belongs to would be read as theirs.
    if (QWidget* w = s.controls.widget(latin(result))) {
        // The result may be either kind of widget, as chosen by resultText in kGroups, so the type
        // is found at run time.
        if (auto* display = qobject_cast<ctl::AnalogDisplay*>(w))
            display->clear();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->clear();
    }
    s.dialogs->error(o.message);
    // A focus of -1 means no single input is at fault, and the focus then stays where it is.
    // Selecting the text lets the user type over the bad value.
    if (o.focus >= 0 && o.focus < inputs.size()) {
        QLineEdit* edit = s.controls.edit(inputs[o.focus]);
        edit->setFocus();
        edit->selectAll();
    }
    return false;
}

// For analogue displays only; results kept in edits are written as text by their handlers. A
// reading of 102.12 with no decimals is set as 102.
void CalcPage::show(const char* display, const calc::Reading& r) {
    auto* d = s.controls.get<ctl::AnalogDisplay>(latin(display));
    d->setPrecision(r.decimals);
    // Rounded here, halves to even, so the display's own formatting has no tie to break.
    d->setValue(calc::shownValue(r));
}

void CalcPage::calcTripTimeClick() {
    // Must be in the argument order of tripTime, since accept() uses the outcome's focus as an
    // index into this list.
    const QStringList in{"ebCurrent", "ebCurve", "ebTC_Used"};
    const calc::Outcome o = calc::tripTime(text("ebCurrent"), text("ebCurve"), text("ebTC_Used"));
    if (accept(o, in, "iAD_TripTime")) show("iAD_TripTime", o.reading);
}

void CalcPage::bCalcCoolingTimeClick() {
    const QStringList in{"ebInit_TC", "ebFinTC", "ebMotorRC"};
    // The tick box is no part of the input list: it cannot be at fault, and its argument comes
    // last, so the indexes still agree.
    const bool forced = s.controls.check(QStringLiteral("cbForcedCooling"))->isTicked();
    const calc::Outcome o = calc::coolingTime(text("ebInit_TC"), text("ebFinTC"), text("ebMotorRC"), forced);
    if (accept(o, in, "iaCoolingTime")) show("iaCoolingTime", o.reading);
}

void CalcPage::bCurrentCalcClick() {
    const QStringList in{"ebPowerRating", "ebSupplyVoltLine", "ebPowerFactor", "ebEffeciency"};
    const calc::Outcome o =
        calc::loadCurrent(text("ebPowerRating"), text("ebSupplyVoltLine"), text("ebPowerFactor"), text("ebEffeciency"));
    // Leaving here keeps the full load current of the setting calculator as it was when this
    // calculation fails.
    if (!accept(o, in, "iaLineCurrent")) return;
    show("iaLineCurrent", o.reading);
    // Carries the result over as input for bCalc_MLCClick, in whole amperes: 28.3 on the display
    // becomes "28" in the edit.
    s.controls.edit(QStringLiteral("ebFullLoad"))->setText(o.text);
}

void CalcPage::bCalc_MLCClick() {
    const QStringList in{"ebFullLoad", "ebRelMod", "ebPrim", "ebSec"};
    const calc::Outcome o = calc::fullLoadSetting(text("ebFullLoad"), text("ebRelMod"), text("ebPrim"), text("ebSec"));
    QLineEdit* result = s.controls.edit(QStringLiteral("ebMLC_set"));
    // Set by fullLoadSetting when the setting comes out above 100 or not finite. Such an outcome
    // also carries a message, so accept() refuses it below.
    if (o.clear)
        result->clear();
    if (accept(o, in, "ebMLC_set")) result->setText(o.text);
}

void CalcPage::bCalcCurveClassClick() {
    const QStringList in{"ebLockRotorCurrentLev", "ebLockRotorTime"};
    // curveClass fills only the text of its outcome and leaves the reading at its default, so the
    // text is what gets written.
    const calc::Outcome o = calc::curveClass(text("ebLockRotorCurrentLev"), text("ebLockRotorTime"));
    if (accept(o, in, "ebCurveClassValue"))
        s.controls.edit(QStringLiteral("ebCurveClassValue"))->setText(o.text);
}

void CalcPage::bCalcEL_TripTimeClick() {
    const QStringList in{"ebActual_EL", "ebSetting_EL", "ebTimeMultiplier_EL"};
    const calc::Outcome o =
        calc::earthLeakageTripTime(text("ebActual_EL"), text("ebSetting_EL"), text("ebTimeMultiplier_EL"));
    // No trip arrives here as an accepted reading of 99999, not as an error.
    if (accept(o, in, "iAD_TripTimeEL")) show("iAD_TripTimeEL", o.reading);
}

void CalcPage::bCalcIrmsClick() {
    // All loads first and then all times, as rmsLoad numbers its inputs, although the page shows
    // them in alternating rows. The loop below relies on this with its offset of 4.
    const QStringList in{"ebLoad_1", "ebLoad_2", "ebLoad_3", "ebLoad_4",
                         "ebTime_1", "ebTime_2", "ebTime_3", "ebTime_4"};
    std::array<QString, 4> loads, times;
    for (int k = 0; k < 4; ++k) {
        loads[k] = s.controls.edit(in[k])->text();
        times[k] = s.controls.edit(in[4 + k])->text();
    }
    const calc::Outcome o = calc::rmsLoad(loads, times);
    auto* display = s.controls.get<ctl::AnalogDisplay>(QStringLiteral("iADI_rms"));
    if (!accept(o, in, "iADI_rms")) {
        // A red left by an earlier overload would otherwise stay on the emptied display.
        display->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
        return;
    }
    show("iADI_rms", o.reading);
    // Over full load on average: the motor is overloaded.
    const bool over = calc::shownValue(o.reading) > 100;
    display->setStyleSheet(over ? QStringLiteral("background-color: red; color: white;")
                                : QStringLiteral("background-color: white; color: black;"));
}

void CalcPage::bPwrFactorCorrClick() {
    const QStringList in{"ebPwrDisip", "ebPF_1", "ebPF_2", "ebVolt", "ebFreq"};
    const calc::Outcome o =
        calc::pfCorrection(text("ebPwrDisip"), text("ebPF_1"), text("ebPF_2"), text("ebVolt"), text("ebFreq"));
    // The capacitance is written with up to 15 significant digits in the user's locale, without
    // the rounding that show() applies to displays.
    if (accept(o, in, "ebCap")) s.controls.edit(QStringLiteral("ebCap"))->setText(o.text);
}

} // namespace config
