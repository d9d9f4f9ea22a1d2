// The Calculator page: eight small calculators that help choose protection
// settings. They never talk to the relay; each reads its edits when its button
// is pressed and shows its result on the page.
#pragma once

#include "calc/CalcMaths.h"

#include <QObject>
#include <QStringList>

struct Shell;

namespace config {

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
    // Shows the failure and puts the focus on the input at fault; true when
    // the outcome is a result.
    bool accept(const calc::Outcome& o, const QStringList& inputs);
    void show(const char* display, const calc::Reading& r);

    Shell& s;
};

} // namespace config
