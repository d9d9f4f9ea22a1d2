// The Int. Comms page: the protocol selector, the settings of Profibus-DP,
// Modbus-RTU and CANbus (block "M", and inside "ba" from "Rev 5c"), the
// network protocols of the internal module (blocks "ba"/"bb"), the read and
// write commands and the module status from the "N" record.
#pragma once

#include "comms/CommsNet.h"
#include "config/FieldDiff.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <optional>

struct Shell;
class QWidget;
namespace rlink {
class RecordReader;
}

namespace config {

// Shared by both comms pages.
bool frontEndLocked(const Shell& shell);
extern const QString kLockedText;
extern const QString kSendErrorText;

// CANbus address text to value and back: the last four characters, "0".."9"
// and "A".."F" count, anything else counts 0; four upper-case digits back.
int hexAddrValue(const QString& text);
QString hexAddrText(int value);
// True when the text is at most four hexadecimal digits (either case).
bool hexAddrValid(const QString& text);

class IntComms : public QObject {
    Q_OBJECT
public:
    IntComms(Shell& sh, const fieldbus::Pickers& pickers);

    // Handlers.
    void bCommsSettingRdClick();
    void bCommSettingsClick();
    void cbCommsProtocolChange();
    void edIntCommsPROFINET_DeviceNameKeyPress(QChar& key) { m_net->deviceNameKeyPress(key); }
    void IntCommsPROFINET_AssBitsDblClick();
    void IntCommsPROFINET_AssWordsDblClick();
    void IntCommsModbusTCP_AssBitsDblClick();
    void IntCommsModbusTCP_AssWordsDblClick();
    // System timer: the protocol list follows the firmware ("Rev 5c").
    void adjustProtocolList();

    // Decoders.
    void decodeM(const rlink::RecordReader& r);
    void decodeBa(const rlink::RecordReader& r);
    void decodeBb(const rlink::RecordReader& r);
    void decodeN(const rlink::RecordReader& r);

    int protocol() const;
    // How the editors differ from the block the relay last reported (M below
    // "Rev 5c", else ba and bb); nothing when it has not been read.
    std::optional<QList<writediff::Field>> differences() const;
    // Every control the tables of this page name (the module's included).
    ControlRefs tableControls() const;
    NetModule& net() { return *m_net; }
    NetModule::Bytes intCommsBytes{};
    quint8 profinetNameParts() const { return m_net->nameParts; }

    static const QStringList kStartItems;
    static const QStringList kRefillItems;

private:
    void build(Shell& sh);
    // Visibility and the address maximum of the protocol shown.
    void applyView();
    void refillBaudRates();
    void writeNetwork(int protocol);
    void writeModule(int protocol);
    // Address byte, baud rate, time-out and CANbus addresses of protocols 1-3,
    // from the M record (fromM) or the ba record; `full`: the record carries
    // more than address and protocol.
    void applyLegacyFields(const rlink::RecordReader& r, bool fromM, bool full);
    void selectProtocol(int index);

    Shell& s;
    NetModule* m_net = nullptr;
    QHash<QString, QList<QWidget*>> m_parts; // a control and the labels shown with it
};

} // namespace config
