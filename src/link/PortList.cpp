/*
 * Lists the serial ports Qt reports, orders them, picks the entry to start with and turns what a
 * device says about itself into one displayable line. presentPorts() supplies the plain infos that
 * orderPorts() and portDetails() work on; preferredPort() needs just the names. For a port that
 * would not open, deniedDeviceGroup() finds the group that permissionHint() puts into its advice.
 */
#include "link/PortList.h"

#include <QSerialPortInfo>
#include <algorithm>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rlink {

std::vector<PortInfo> presentPorts() {
    std::vector<PortInfo> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& i : infos)
        ports.push_back({i.portName(), i.systemLocation(), i.description(), i.manufacturer(), i.serialNumber(),
                         i.hasVendorIdentifier()});
    return ports;
}

// Names compare as plain text, so "COM10" comes before "COM3". Ports with equal keys keep the
// order the system gave them.
void orderPorts(std::vector<PortInfo>& ports) {
    std::stable_sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) {
        if (a.usb != b.usb)
            return a.usb;
        return a.name < b.name;
    });
}

int preferredPort(const QStringList& names, const QString& remembered) {
    if (names.isEmpty())
        return -1;
    if (remembered.size() >= 2) {
        // The match is exact and case-sensitive; a remembered port that is gone falls through to
        // entry 0.
        const qsizetype at = names.indexOf(remembered);
        if (at >= 0)
            return int(at);
    }
    return 0;
}

QString safeDeviceText(const QString& text, int maxLength) {
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), maxLength));
    // A blank is noted here and written just before the next visible character, so trailing blanks
    // vanish, and leading ones are not noted while the output is empty: "  USB   UART " becomes
    // "USB UART".
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank) {
            out += QLatin1Char(' ');
            blank = false;
        }
        // Control and format characters (also direction overrides), lone
        // surrogates and unassigned code points would garble the line.
        const QChar::Category cat = c.category();
        const bool odd = cat == QChar::Other_Control || cat == QChar::Other_Format ||
                         cat == QChar::Other_NotAssigned || cat == QChar::Other_PrivateUse ||
                         (c.isSurrogate() && cat == QChar::Other_Surrogate) || c == QChar::ReplacementCharacter;
        out += odd ? QLatin1Char('?') : c;
        // One pass can add a blank and a character, so the size may step over the limit. Cutting
        // to maxLength - 1 leaves room for the ellipsis within maxLength.
        if (out.size() >= maxLength) {
            out.truncate(maxLength - 1);
            out += QChar(0x2026); // ellipsis
            break;
        }
    }
    return out;
}

QString portDetails(const PortInfo& info) {
    QStringList parts;
    const QString description = safeDeviceText(info.description);
    const QString maker = safeDeviceText(info.manufacturer);
    const QString serial = safeDeviceText(info.serialNumber, 40);
    if (!description.isEmpty())
        parts << description;
    // Some devices give the same text for both fields; it is shown once.
    if (!maker.isEmpty() && maker != description)
        parts << maker;
    if (!serial.isEmpty())
        parts << QStringLiteral("serial number ") + serial;
    return parts.join(QStringLiteral(", "));
}

QString portSystemLocation(const QString& name) {
    // A leading slash or double backslash marks a full device path. Otherwise "ttyUSB0" becomes
    // "/dev/ttyUSB0", while Windows keeps "COM3" unchanged.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("\\\\")))
        return name;
#ifdef Q_OS_WIN
    return name;
#else
    return QStringLiteral("/dev/") + name;
#endif
}

QString deniedDeviceGroup(const QString& systemLocation) {
#ifdef Q_OS_LINUX
    const QByteArray path = systemLocation.toLocal8Bit();
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return {};
    // errno is read only after access() has failed, which the order of the two tests ensures.
    // Errors other than EACCES are not a matter of group membership and give an empty result.
    if (::access(path.constData(), R_OK | W_OK) == 0 || errno != EACCES)
        return {};
    if (const group* g = ::getgrgid(st.st_gid))
        return QString::fromLocal8Bit(g->gr_name);
    // A group id without an entry in the group database is reported as its number.
    return QString::number(st.st_gid);
#else
    Q_UNUSED(systemLocation);
    return {};
#endif
}

QString permissionHint(const QString& group) {
    // The single arg() call replaces both places marked %1.
    return QStringLiteral("On Linux the user must be a member of the group that owns the device, \"%1\": "
                          "run \"sudo usermod -aG %1 $USER\", then log out and in again.")
        .arg(group);
}

} // namespace rlink
