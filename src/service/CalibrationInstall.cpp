#include "access/AccessControl.h"
#include "app/MainWindow.h"
#include "service/Calibration.h"
#include "service/Install.h"
#include "service/SensorCal.h"

namespace service {

void installCalibration(TForm1& form) {
    Shell& sh = form.shell();
    QWidget* page = sh.page(QStringLiteral("tsCalibration"));
    buildCalibrationPage(page, sh.controls);
    buildSensorCalibration(page, sh.controls);

    auto* access = form.findChild<passwords::AccessControl*>();
    auto* calibration =
        new Calibration(sh, [access] { return !access || access->calibrationLocked(); }, &form);
    auto* sensors = new SensorCal(sh, &form);

    rlink::Dispatcher& d = form.dispatcher();
    d.setDecoder("C", [calibration](const rlink::RecordReader& r) { calibration->decodeC(r); });
    d.setDecoder("c", [sensors](const rlink::RecordReader& r) { sensors->decodeLowerC(r); });
}

} // namespace service
