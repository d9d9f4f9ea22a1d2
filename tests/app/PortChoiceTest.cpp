// Comms Setup with fake adapters: USB adapters first, their details shown
// safely, and the port that last connected selected at start.
#include "sim/SimPort.h"
#include "support/Fixture.h"

#include "controls/IniFile.h"
#include "controls/SaveFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSettings>

// Runs the real setup form against a made-up port list. The list callback returns the current
// contents of `present` on each call, so a test can unplug an adapter by editing that vector and
// calling FormCreate() again.
class PortChoiceTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        f2().listPorts = [this] { return present; };
    }
    TForm2& f2() { return form->Form2(); }
    QStringList entries() {
        QStringList out;
        for (int i = 0; i < f2().ComComboBox1->count(); ++i)
            out << f2().ComComboBox1->itemText(i);
        return out;
    }

    // Deliberately out of order, with the built-in port first and ttyUSB1 before ttyUSB0, so the
    // expected order can't come from the input order. The last description carries markup, a tab
    // and a newline to exercise the clean-up of device text.
    std::vector<rlink::PortInfo> present = {
        {"ttyS0", "/dev/ttyS0", "", "", "", false},
        {"ttyUSB1", "/dev/ttyUSB1", "CP2102 USB to UART", "Silicon Labs", "0001", true},
        {"ttyUSB0", "/dev/ttyUSB0", "<b>FT232R</b>\tUART\n", "FTDI", "A10K3B2Q", true},
    };
};

// The tab becomes one space and the trailing newline goes, but the tags stay as literal
// characters. The label manages this with PlainText; the tooltip has to escape them, because Qt
// would render its <p> text as rich text.
TEST_F(PortChoiceTest, AdaptersFirstWithTheirDetailsShownAsText) {
    f2().FormCreate();
    EXPECT_EQ(entries(), (QStringList{"ttyUSB0", "ttyUSB1", "ttyS0", rlink::kSimPortName}));
    EXPECT_EQ(f2().ComComboBox1->currentText(), QStringLiteral("ttyUSB0")); // nothing remembered: the first
    EXPECT_EQ(f2().lbPortDetails->text(), QStringLiteral("<b>FT232R</b> UART, FTDI, serial number A10K3B2Q"));
    EXPECT_EQ(f2().lbPortDetails->textFormat(), Qt::PlainText);
    EXPECT_EQ(f2().ComComboBox1->itemData(0, Qt::ToolTipRole).toString(),
              QStringLiteral("<p>&lt;b&gt;FT232R&lt;/b&gt; UART, FTDI, serial number A10K3B2Q</p>"));
    f2().ComComboBox1->setCurrentIndex(2);
    EXPECT_EQ(f2().lbPortDetails->text(), QString()); // a built-in port reports nothing
    EXPECT_EQ(form->ComPort1().portName(), QStringLiteral("ttyS0"));
}

TEST_F(PortChoiceTest, PortThatLastConnectedIsSelectedAtStartWhenPresent) {
    f2().FormCreate();
    f2().ComComboBox1->setCurrentIndex(1); // ttyUSB1
    form->Connect1Click();
    ASSERT_TRUE(form->ComPort1().connected());
    // The second click disconnects; the remembered name must outlast the connection.
    form->Connect1Click();
    EXPECT_EQ(QSettings(dir.filePath(QStringLiteral("frontend.ini")), QSettings::IniFormat).value("link/lastPort"),
              QStringLiteral("ttyUSB1"));

    // Next start: selected and applied.
    f2().ComComboBox1->setCurrentIndex(0);
    // The selection was moved to entry 0 first, so ttyUSB1 can only come back from the stored
    // setting.
    f2().FormCreate();
    EXPECT_EQ(f2().ComComboBox1->currentText(), QStringLiteral("ttyUSB1"));
    EXPECT_EQ(form->ComPort1().portName(), QStringLiteral("ttyUSB1"));
    EXPECT_EQ(f2().lbPortDetails->text(), QStringLiteral("CP2102 USB to UART, Silicon Labs, serial number 0001"));

    // Unplugged since: the first entry, as without a remembered port.
    present.erase(present.begin() + 1);
    f2().FormCreate();
    EXPECT_EQ(f2().ComComboBox1->currentText(), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(form->ComPort1().portName(), QStringLiteral("ttyUSB0"));

    // A port that fails to open is not remembered.
    failOpen = true;
    // With ttyUSB1 gone the list is ttyUSB0, ttyS0, simulator, so index 1 is now ttyS0. The stored
    // name must still be ttyUSB1 afterwards: neither the fallback selection nor the failed open
    // may overwrite it.
    f2().ComComboBox1->setCurrentIndex(1); // ttyS0
    form->Connect1Click();
    EXPECT_FALSE(form->ComPort1().connected());
    EXPECT_EQ(QSettings(dir.filePath(QStringLiteral("frontend.ini")), QSettings::IniFormat).value("link/lastPort"),
              QStringLiteral("ttyUSB1"));
}

// DTR and RTS on open: as before unless changed, kept per port in
// frontend.ini, and what the port is opened with.
TEST_F(PortChoiceTest, LineStatesOnOpenAreKeptPerPort) {
    f2().FormCreate();
    f2().ComComboBox1->setCurrentIndex(1); // ttyUSB1
    EXPECT_TRUE(f2().cbDTR->isChecked());
    EXPECT_TRUE(f2().cbRTS->isChecked());
    f2().cbDTR->setChecked(false);
    EXPECT_EQ(form->StatusBar1().note(), QStringLiteral("ttyUSB1 opens with DTR off, RTS on"));
    form->Connect1Click();
    ASSERT_TRUE(form->ComPort1().connected());
    EXPECT_EQ(capture->lines, (rlink::LineStates{false, true}));
    form->Connect1Click();

    // Another port has its own (here: as before).
    f2().ComComboBox1->setCurrentIndex(0);
    EXPECT_TRUE(f2().cbDTR->isChecked());
    form->Connect1Click();
    EXPECT_EQ(capture->lines, (rlink::LineStates{true, true}));
    form->Connect1Click();
    f2().cbRTS->setChecked(false);

    // The next start: each port's own again.
    makeForm(true);
    f2().listPorts = [this] { return present; };
    f2().FormCreate();
    f2().selectPort(QStringLiteral("ttyUSB1"));
    EXPECT_FALSE(f2().cbDTR->isChecked());
    EXPECT_TRUE(f2().cbRTS->isChecked());
    f2().ComComboBox1->setCurrentIndex(0);
    EXPECT_TRUE(f2().cbDTR->isChecked());
    EXPECT_FALSE(f2().cbRTS->isChecked());
    EXPECT_EQ(form->ComPort1().lineStates(), (rlink::LineStates{true, false}));
    // Read by people too; a device path is one key.
    const QString ini = dir.filePath(QStringLiteral("frontend.ini"));
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(TForm2::lineStatesKey(QStringLiteral("ttyUSB1"))),
              QStringLiteral("DTR off, RTS on"));
    f2().selectPort(QStringLiteral("/dev/pts/7"));
    f2().cbDTR->setChecked(false);
    EXPECT_EQ(ctl::readIniValue(ini, TForm2::lineStatesKey(QStringLiteral("/dev/pts/7"))).toString(),
              QStringLiteral("DTR off, RTS on"));
    f2().selectPort(QStringLiteral("ttyUSB1"));
    f2().selectPort(QStringLiteral("/dev/pts/7"));
    EXPECT_FALSE(f2().cbDTR->isChecked());

    // A file that cannot be written: said, and the port still opens so.
    const QByteArray before =
        QSettings(ini, QSettings::IniFormat).value(TForm2::lineStatesKey("/dev/pts/7")).toByteArray();
    ctl::saveFaultForTests = [](const QString&) { return QStringLiteral("No space left on device"); };
    f2().cbRTS->setChecked(false);
    ctl::saveFaultForTests = nullptr;
    EXPECT_TRUE(
        form->StatusBar1().note().startsWith(QStringLiteral("The line states could not be remembered in ")));
    EXPECT_TRUE(form->StatusBar1().note().endsWith(QStringLiteral(": No space left on device")));
    EXPECT_EQ(form->ComPort1().lineStates(), (rlink::LineStates{false, false}));
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(TForm2::lineStatesKey("/dev/pts/7")).toByteArray(),
              before);
}

// The built-in simulated relay records the line states it was opened with.
TEST_F(PortChoiceTest, SimulatedRelayRecordsTheLineStates) {
    rlink::ComPort& port = form->ComPort1();
    port.setFactory([&port](const QString& name) { return port.defaultPort(name); });
    f2().FormCreate();
    f2().selectPort(rlink::kSimPortName);
    f2().cbDTR->setChecked(false);
    form->Connect1Click();
    ASSERT_TRUE(port.connected());
    auto* relay = qobject_cast<sim::SimPort*>(port.port());
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->openedLines(), (rlink::LineStates{false, true}));
    form->Connect1Click();
}
