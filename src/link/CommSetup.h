// The Comms Setup dialog: picks the serial port the front end opens.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;

namespace rlink {
class ComPort;
}

class TForm2 : public QDialog {
    Q_OBJECT
public:
    TForm2(rlink::ComPort& port, QWidget* parent = nullptr);

    // Names of the serial ports present; replaceable for tests.
    std::function<QStringList()> listPorts;
    // Entries always offered besides the present ports and the port's named
    // ones (the simulated relay): any port named on the command line.
    QStringList extraPorts;

    void FormCreate();
    void RefrClick();
    void bCommSettingOkClick();
    // Selects an entry by its text (adding it when missing) and applies it.
    void selectPort(const QString& name);

    QComboBox* ComComboBox1;
    QPushButton* Refr;
    QPushButton* bCommSettingOk;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Refills the list; returns false when listing failed.
    bool fillList(bool keepSelection);
    rlink::ComPort& m_port;
};
