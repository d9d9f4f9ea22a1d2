// The Comms Setup dialog: picks the serial port the front end opens.
#pragma once

#include "link/PortList.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <future>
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
    // FormCreate with the ports listed on a worker thread: the system's scan
    // of its devices takes a good part of building the window, so the window
    // shows without waiting for it. The choice is made on this thread when
    // the list comes, or at once by settleList().
    void FormCreateInBackground();
    // Whatever needs the list (selecting, refreshing, showing the dialog,
    // opening the port) first waits here for a listing still under way.
    void settleList();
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
    bool fillList(bool keepSelection, std::vector<rlink::PortInfo> infos);
    void formCreateWith(std::vector<rlink::PortInfo> infos, bool applyToPort = true);
    void showDetails();
    QString rememberedPort() const;
    void rememberPort();
    // The chosen port's remembered line states into the boxes and the port.
    void showLineStates();
    void rememberLineStates();
    QHash<QString, QString> m_details; // port name -> details line
    rlink::ComPort& m_port;
    std::future<std::vector<rlink::PortInfo>> m_listing; // valid while a background listing is pending
    int m_fills = 0;                                      // lists filled so far
    int m_fillsAtListing = 0; // ... when the background listing began: a list filled since wins over it
    QString m_portAtListing;  // the port's name then: a port named since stays the port
};
