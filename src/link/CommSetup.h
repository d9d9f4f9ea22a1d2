// The Comms Setup dialog: picks the serial port the front end opens.
#pragma once

#include "link/PortList.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace rlink {
class ComPort;
}

class TForm2 : public QDialog {
    Q_OBJECT
public:
    TForm2(rlink::ComPort& port, QWidget* parent = nullptr);

    // The serial ports present, with what the system reports about each;
    // replaceable for tests.
    std::function<std::vector<rlink::PortInfo>()> listPorts;
    // The ini file where the port that last connected is remembered; empty:
    // nothing is remembered.
    QString settingsFile;
    // Where a failure to remember the port is said (the status bar).
    std::function<void(const QString&)> showStatus;
    // Entries always offered besides the present ports and the port's named
    // ones (the simulated relay): any port named on the command line.
    QStringList extraPorts;

    void FormCreate();
    void RefrClick();
    void bCommSettingOkClick();
    // Selects an entry by its text (adding it when missing) and applies it.
    void selectPort(const QString& name);

    // The DTR and RTS states each port opens with, remembered per port
    // (some adapters and relay interfaces reset or hang when DTR toggles).
    QCheckBox* cbDTR;
    QCheckBox* cbRTS;
    static QString lineStatesKey(const QString& port);

    QComboBox* ComComboBox1;
    QPushButton* Refr;
    QPushButton* bCommSettingOk;
    // The selected adapter's description, maker and serial number.
    QLabel* lbPortDetails;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Refills the list; returns false when listing failed.
    bool fillList(bool keepSelection);
    void showDetails();
    QString rememberedPort() const;
    void rememberPort();
    // The chosen port's remembered line states into the boxes and the port.
    void showLineStates();
    void rememberLineStates();
    QHash<QString, QString> m_details; // port name -> details line
    rlink::ComPort& m_port;
};
