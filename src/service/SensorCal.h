// Sensor and current-loop calibration on the Calibration page: the sixteen
// temperature-sensor offsets and the four loop values, read with "*?c#" and
// "*?d#" (answered by the c record of type 001 or 002) and written with the
// 54-character "*c" frames. These writes are not behind the calibration lock.
#pragma once

#include <QObject>

class QWidget;
struct Shell;
namespace ctl {
class Controls;
}
namespace rlink {
class RecordReader;
}

namespace service {

// Creates gbRTDCalPanel and GroupBox6 in `page` and registers their controls.
void buildSensorCalibration(QWidget* page, ctl::Controls& c);

class SensorCal : public QObject {
    Q_OBJECT
public:
    SensorCal(Shell& shell, QObject* parent);

    // Handlers.
    void bReadRTD_CalbClick();
    void bWriteRTD_CalbClick();
    void btRecieveLoopCalClick();
    void btTransmitLoopCalClick();
    void decodeLowerC(const rlink::RecordReader& record);

private:
    void transmit(int type);

    Shell& s;
};

} // namespace service
