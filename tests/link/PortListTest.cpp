// Comms Setup's port rules on fake port infos: order, the remembered entry,
// safe descriptions and the permission hint.
#include "link/PortList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rlink::PortInfo;

// The last field of a PortInfo picks the group, and the name sorts within it. A plain sort by name
// would put ttyS0 between ttyACM0 and ttyUSB0; here both built-in ports follow the three adapters.
TEST(PortListTest, UsbAdaptersFirstThenBuiltInPortsEachSorted) {
    struct Case {
        std::vector<PortInfo> ports;
        QStringList order;
    };
    const Case cases[] = {
        {{
             {"ttyS1", "/dev/ttyS1", "", "", "", false},
             {"ttyUSB1", "/dev/ttyUSB1", "CP2102 USB to UART", "Silicon Labs", "0001", true},
             {"ttyS0", "/dev/ttyS0", "", "", "", false},
             {"ttyACM0", "/dev/ttyACM0", "USB CDC", "", "", true},
             {"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K3B2Q", true},
         },
         {"ttyACM0", "ttyUSB0", "ttyUSB1", "ttyS0", "ttyS1"}},
        // As Windows reports them: COM names, the drivers' descriptions and makers.
        {{
             {"COM1", "COM1", "Communications Port", "(Standard port types)", "", false},
             {"COM4", "\\\\.\\COM4", "Silicon Labs CP210x USB to UART Bridge", "Silicon Labs", "0001", true},
             {"COM3", "\\\\.\\COM3", "USB Serial Port", "FTDI", "A10K3B2Q", true},
             {"COM2", "COM2", "", "", "", false},
         },
         {"COM3", "COM4", "COM1", "COM2"}},
    };
    for (const Case& c : cases) {
        std::vector<PortInfo> ports = c.ports;
        rlink::orderPorts(ports);
        QStringList names;
        for (const PortInfo& p : ports)
            names << p.name;
        EXPECT_EQ(names, c.order);
    }
}

// preferredPort returns an index into the names it is given. A remembered name that is not in the
// list falls back to 0, so the first entry is chosen rather than none.
TEST(PortListTest, RememberedPortSelectedWhenPresent) {
    const QStringList names = {"ttyUSB0", "ttyUSB1", "ttyS0", "Simulated relay"};
    struct Case {
        const char* remembered;
        int index;
    };
    const Case cases[] = {
        {"ttyUSB1", 1}, {"Simulated relay", 3}, {"ttyUSB7", 0}, // unplugged since: the first entry
        {"", 0},        {"t", 0},                               // one character is no choice
    };
    for (const Case& c : cases)
        EXPECT_EQ(rlink::preferredPort(names, QString::fromLatin1(c.remembered)), c.index) << c.remembered;
    // An empty list has no first entry to fall back on, so the result is -1, the index Qt's
    // widgets use for no selection.
    EXPECT_EQ(rlink::preferredPort({}, QStringLiteral("ttyUSB0")), -1);
}

TEST(PortListTest, DetailsShowOddCharactersSafely) {
    struct Case {
        PortInfo info;
        QString details;
    };
    // Description, maker and serial number are joined with commas, and an empty part leaves no
    // comma behind. A run of white space becomes one blank: "Cheap\tUART\r\n" gives "Cheap UART ",
    // after which \x01 and U+202E become one "?" each. The long description is cut to 79
    // characters and an ellipsis, 80 in all.
    const Case cases[] = {
        {{"ttyUSB0", "", "FT232R USB UART", "FTDI", "A10K3B2Q", true}, "FT232R USB UART, FTDI, serial number A10K3B2Q"},
        {{"ttyS0", "", "", "", "", false}, ""},
        {{"COM3", "", "USB Serial Port", "FTDI", "A10K3B2Q", true},
         "USB Serial Port, FTDI, serial number A10K3B2Q"},
        {{"ttyACM0", "", "USB CDC", "USB CDC", "", true}, "USB CDC"}, // maker repeated: once
        // Control characters, a direction override and line breaks from a
        // badly programmed adapter stay on one readable line.
        {{"ttyUSB1", "", QStringLiteral("Cheap\tUART\r\n\x01x") + QChar(0x202E) + "y", " Acme  Ltd ", "\x7f", true},
         QStringLiteral("Cheap UART ?x?y, Acme Ltd, serial number ?")},
        {{"ttyUSB2", "", QString(200, QLatin1Char('D')), "", "", true}, QString(79, QLatin1Char('D')) + QChar(0x2026)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rlink::portDetails(c.info), c.details) << c.info.name.toStdString();
}

TEST(PortListTest, PermissionHintNamesTheDevicesGroup) {
    EXPECT_EQ(rlink::permissionHint(QStringLiteral("dialout")),
              QStringLiteral("On Linux the user must be a member of the group that owns the device, \"dialout\": "
                             "run \"sudo usermod -aG dialout $USER\", then log out and in again."));
    // A bare name gets /dev/ in front on systems other than Windows, while a full path such as
    // /dev/pts/4 is kept. On Windows both forms pass through unchanged.
    struct Location {
        const char* name;
        const char* systemLocation;
    };
#ifdef Q_OS_WIN
    const Location locations[] = {{"COM3", "COM3"}, {"\\\\.\\COM12", "\\\\.\\COM12"}};
#else
    const Location locations[] = {{"ttyUSB0", "/dev/ttyUSB0"}, {"/dev/pts/4", "/dev/pts/4"}};
#endif
    for (const Location& l : locations)
        EXPECT_EQ(rlink::portSystemLocation(QString::fromLatin1(l.name)),
                  QString::fromLatin1(l.systemLocation));
}

// The three cases differ in what opening the device does: it is missing, it opens, or it is
// refused. Only the refused one is expected to give a group.
TEST(PortListTest, DeniedDeviceNamesItsGroup) {
    // A device that is not there, or one we may open, is no permission matter.
    EXPECT_EQ(rlink::deniedDeviceGroup(QStringLiteral("/dev/no-such-tty")), QString());
    QTemporaryDir dir;
    const QString dev = dir.filePath(QStringLiteral("ttyFAKE"));
    QFile f(dev);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(rlink::deniedDeviceGroup(dev), QString());
#ifdef Q_OS_LINUX
    // An empty permission set takes away every right, the owner's included. Root can still open
    // such a file, so an open is tried first and the test is skipped if it succeeds.
    f.setPermissions(QFileDevice::Permissions());
    if (f.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    // The group's name depends on the machine, so the test checks only that there is one.
    EXPECT_FALSE(rlink::deniedDeviceGroup(dev).isEmpty());
#endif
}
