// The ports Comms Setup offers: what the system reports about each, the order
// they are listed in and the entry chosen at start. Pure functions over plain
// port infos, so the rules can be checked without adapters.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace rlink {

struct PortInfo {
    QString name;           // the list entry and the port's name ("ttyUSB0", "COM3")
    QString systemLocation; // "/dev/ttyUSB0"
    QString description;    // "FT232R USB UART"
    QString manufacturer;
    QString serialNumber;
    bool usb = false; // reports a USB vendor: an adapter, not a built-in port
};

// The serial ports the system reports as present.
std::vector<PortInfo> presentPorts();
// USB adapters before built-in ports, each group sorted alphabetically by name.
void orderPorts(std::vector<PortInfo>& ports);
// The entry selected at start: the remembered port when it is listed (and at
// least two characters long), else the first entry; -1 for an empty list.
int preferredPort(const QStringList& names, const QString& remembered);
// One line about an adapter ("FT232R USB UART, FTDI, serial number A10K3B2Q"),
// empty when the system knows nothing about it. Safe to show.
QString portDetails(const PortInfo& info);
// Text from a device made safe to show on one line: control characters and
// invalid code points become "?", runs of blanks one blank, cut at maxLength.
QString safeDeviceText(const QString& text, int maxLength = 80);

// Linux only: when the device at `systemLocation` exists and the user may not
// open it because of its permissions, the name of the group owning it; empty
// otherwise (another program holding it is not a permission matter).
QString deniedDeviceGroup(const QString& systemLocation);
// The hint added to the platform's message for such a port.
QString permissionHint(const QString& group);
// "/dev/" + name unless the name is a path already.
QString portSystemLocation(const QString& name);

} // namespace rlink
