// The parameter settings block: the Settings page, the S record decoder, the
// "*S" writer and the handlers that keep the page's dependent controls in step.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

struct Shell;
class QLabel;
class QWidget;
struct Shell;
namespace rlink {
class RecordReader;
}
namespace ctl {
class ComboList;
}

namespace config {

class Settings : public QObject {
    Q_OBJECT
public:
    explicit Settings(Shell& sh);

    // Relay commands.
    void bReadSetFromRelayClick();
    void bTxSettingsClick();
    // The S record decoder (the dispatcher has checked its digits, set
    // DecodingBlock and the group caption).
    void decode(const rlink::RecordReader& record);

    // Page consistency.
    void tsSettingsShow();
    void cbStarterTypeChange();
    void cbEL_SelectorChange();
    void rgMTR_SelectClick();
    void cbIsoLockOut_DisClick();
    void cbVSelectorChange();
    // Check boxes and radio groups without extra duties (the settings-file
    // reader runs cbExpModConnectClick after setting the box).
    void cbExpModConnectClick();

    // The frame built from the editors, or empty with `failed` naming the
    // control that could not be converted.
    QByteArray buildFrame(QString* failed = nullptr);
    void rebuildFeatureFlags();
    void spreadFeatureFlags();
    // The voltage list on show: the long list once a relay from "Rev 5c" has
    // answered, the short one otherwise.
    ctl::ComboList* visibleVoltageSelector() const;

    // Interposing CT ratio (primary / secondary), recomputed by every S record;
    // the live true-current display multiplies by it.
    double CtRatio = 0.0;

    // Seams filled by later subsystems. The starter page's captions run
    // whenever the starter type changes and when the page is shown; the
    // calculators open on a double click of their editors.
    std::function<void()> starterTypeCaptions;
    std::function<void()> seMLCDblClick;
    std::function<void()> seThrmlCurveSelDblClick;
    std::function<void()> seMLC_secDblClick;
    std::function<void()> seThrmlCurveSel_secDblClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage();
    void connectHandlers();
    void starterDependent();
    void lowSpeedGroup();
    int starterType() const;
    Shell& s;
    QList<QWidget*> m_elDelayParts; // the earth leakage delay editor and its two labels
    bool m_accessCheckPending = false;
};

} // namespace config
