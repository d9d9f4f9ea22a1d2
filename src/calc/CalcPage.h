// The Calculator page: eight small calculators that help choose protection
// settings. They never talk to the relay; each reads its edits when its button
// is pressed and shows its result on the page.
#pragma once

#include "calc/CalcMaths.h"

#include <QObject>
#include <QStringList>

struct Shell;
namespace ctl {
class Controls;
}

namespace config {

// The whole digits an input edit holds (an int property; 0 or none: any
// number), checked when its calculator's button is pressed.
extern const char* const kDigitsProperty;
// The first input whose number has more whole digits than its field holds.
std::optional<calc::Outcome> widthFault(const ctl::Controls& controls, const QStringList& inputs);

class CalcPage : public QObject {
    Q_OBJECT
public:
    CalcPage(Shell& shell, QObject* parent);

    void calcTripTimeClick();
    void bCalcCoolingTimeClick();
    void bCurrentCalcClick();
    void bCalc_MLCClick();
    void bCalcCurveClassClick();
    void bCalcEL_TripTimeClick();
    void bCalcIrmsClick();
    void bPwrFactorCorrClick();

private:
    void buildPage();
    QString text(const char* edit) const;
    // Shows the failure (the calculator's own, or a number too wide for its
    // field), empties the calculator's result and puts the focus on the input
    // at fault; true when the outcome is a result.
    bool accept(calc::Outcome o, const QStringList& inputs, const char* result);
    void show(const char* display, const calc::Reading& r);

    Shell& s;
};

} // namespace config
