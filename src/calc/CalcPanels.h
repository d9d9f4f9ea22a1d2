// The Settings page's calculator panels: a double click on a full-load or
// curve-class editor opens a small panel whose result goes straight into that
// editor (as a typed value would, so the block is marked as edited).
#pragma once

#include <QObject>

struct Shell;
class QFrame;
class QWidget;

namespace ctl {
class ComboList;
class SpinEdit;
} // namespace ctl

namespace config {

class CalcPanels : public QObject {
    Q_OBJECT
public:
    CalcPanels(Shell& shell, QObject* parent);

    // Full-load panels (high and low speed).
    void seMLCDblClick();
    void labMLCClick();
    void bCalcMLCClick();
    void seMLC_secDblClick();
    void labMLC2Click();
    void bCalcMLC2Click();
    // Curve-class panels.
    void seThrmlCurveSelDblClick();
    void Label345Click();
    void bClacTCCClick();
    void seThrmlCurveSel_secDblClick();
    void labTCC2Click();
    void bClassTCC2Click();

    // The model a list stands for: its item when the text is one of its items,
    // -1 for typed text that is not.
    static int modelIndex(const ctl::ComboList* list);

    // The controls of each panel, as tables.
    struct MlcPanel;
    struct TccPanel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanels();
    void open(const char* panel, const char* target, const char* firstInput);
    void close(const char* panel);
    void calcMlc(const MlcPanel& p);
    void calcTcc(const TccPanel& p);

    Shell& s;
};

} // namespace config
