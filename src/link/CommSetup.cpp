#include "link/CommSetup.h"

#include "link/ComPort.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSignalBlocker>

namespace {
QStringList presentSerialPorts() {
    QStringList names;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos)
        names.append(info.portName());
    return names;
}
} // namespace

TForm2::TForm2(rlink::ComPort& port, QWidget* parent) : QDialog(parent), m_port(port) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Comms Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    listPorts = presentSerialPorts;

    auto* label = new QLabel(QStringLiteral("Select serial port :"), this);
    ComComboBox1 = new QComboBox(this);
    ComComboBox1->setObjectName(QStringLiteral("ComComboBox1"));
    ComComboBox1->setMinimumWidth(180);
    Refr = new QPushButton(QStringLiteral("Refresh"), this);
    Refr->setObjectName(QStringLiteral("Refr"));
    bCommSettingOk = new QPushButton(QStringLiteral("Ok"), this);
    bCommSettingOk->setObjectName(QStringLiteral("bCommSettingOk"));
    bCommSettingOk->setDefault(true);
    label->setBuddy(ComComboBox1);

    auto* lay = new QGridLayout(this);
    lay->addWidget(label, 0, 0, 1, 2);
    lay->addWidget(ComComboBox1, 1, 0, 1, 2);
    lay->addWidget(Refr, 2, 0);
    lay->addWidget(bCommSettingOk, 2, 1);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Picking an entry applies its name to the port at once.
    connect(ComComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            m_port.setPortName(text);
    });
    connect(Refr, &QPushButton::clicked, this, &TForm2::RefrClick);
    connect(bCommSettingOk, &QPushButton::clicked, this, &TForm2::bCommSettingOkClick);
}

bool TForm2::fillList(bool keepSelection) {
    const QString remembered = ComComboBox1->currentText();
    QStringList names = listPorts ? listPorts() : QStringList();
    names.sort();
    for (const QString& extra : extraPorts + m_port.namedPorts())
        if (!names.contains(extra))
            names.append(extra);
    const QSignalBlocker block(ComComboBox1);
    ComComboBox1->clear();
    ComComboBox1->addItems(names);
    if (names.isEmpty())
        return true;
    int index = 0;
    if (keepSelection && remembered.size() >= 2 && names.contains(remembered))
        index = int(names.indexOf(remembered));
    ComComboBox1->setCurrentIndex(index);
    return true;
}

void TForm2::FormCreate() {
    fillList(false);
    if (ComComboBox1->currentIndex() >= 0)
        m_port.setPortName(ComComboBox1->currentText());
}

void TForm2::showEvent(QShowEvent* event) {
    fillList(true);
    if (ComComboBox1->currentIndex() >= 0)
        m_port.setPortName(ComComboBox1->currentText());
    QDialog::showEvent(event);
}

void TForm2::RefrClick() {
    const QString before = ComComboBox1->currentText();
    fillList(true);
    // The list applies its own selection when it changed.
    if (ComComboBox1->currentText() != before && ComComboBox1->currentIndex() >= 0)
        m_port.setPortName(ComComboBox1->currentText());
}

void TForm2::bCommSettingOkClick() { accept(); }

void TForm2::selectPort(const QString& name) {
    if (!extraPorts.contains(name))
        extraPorts.prepend(name);
    fillList(false);
    const QSignalBlocker block(ComComboBox1);
    ComComboBox1->setCurrentIndex(ComComboBox1->findText(name));
    m_port.setPortName(name);
}
