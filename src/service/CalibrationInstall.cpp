#include "access/AccessControl.h"
#include "link/Dispatcher.h"
#include "link/Shell.h"
#include "service/Calibration.h"
#include "service/Install.h"
#include "service/SensorCal.h"

namespace service {

void installActualFields(Shell& sh) {
    addActualFrequencySelector(sh.controls);
}

void installCalibration(Shell& sh) {
    QWidget* page = sh.page(QStringLiteral("tsCalibration"));
    buildCalibrationPage(page, sh.controls);
    buildSensorCalibration(page, sh.controls);

    auto* access = sh.window->findChild<passwords::AccessControl*>();
    auto* calibration =
        new Calibration(sh, [access] { return !access || access->calibrationLocked(); }, sh.window);
    auto* sensors = new SensorCal(sh, sh.window);

    sh.dispatcher->setDecoder("C", [calibration](const rlink::RecordReader& r) { calibration->decodeC(r); });
    sh.dispatcher->setDecoder("c", [sensors](const rlink::RecordReader& r) { sensors->decodeLowerC(r); });

    // Every visit that should write needs a fresh unlock, and so does a new
    // connection (possibly to another relay).
    if (access)
        sh.portClosedHooks.push_back([access] { access->lockCalibration(); });
    sh.portClosedHooks.push_back([calibration] { calibration->portClosed(); });
    // The whole-configuration write runs the button as it is: locked, it is
    // refused like a click would be (only the factory password unlocks).
    sh.writeCalibration = [calibration] { calibration->bTxCalibrationClick(); };
}

} // namespace service
