// The Ext. Comms page: the external module's type selector, its Modbus/TCP
// and PROFINET settings (blocks "j"/"k", frames "*J"/"*K") and its status
// from the "n" record.
#pragma once

#include "comms/CommsNet.h"
#include "config/FieldDiff.h"

#include <QObject>
#include <optional>

struct Shell;
namespace rlink {
class RecordReader;
}

namespace config {

class ExtComms : public QObject {
    Q_OBJECT
public:
    ExtComms(Shell& sh, const fieldbus::Pickers& pickers);

    // Handlers.
    void btExtCommsSetFrmRelClick();
    void btExtCommsTransmitClick();
    void cbExtCommsTypeSelChange();
    void edExtCommsPROFINET_DeviceNameKeyPress(QChar& key) { m_net->deviceNameKeyPress(key); }
    void ExtCommsPROFINET_AssBitsDblClick();
    void ExtCommsPROFINET_AssWordsDblClick();
    void ExtCommsModbusTCP_AssBitsDblClick();
    void ExtCommsModbusTCP_AssWordsDblClick();

    // Decoders.
    void decodeJ(const rlink::RecordReader& r);
    void decodeK(const rlink::RecordReader& r);
    void decodeN(const rlink::RecordReader& r);

    int type() const;
    // How the editors differ from the j and k records the relay last
    // reported; nothing when they have not been read.
    std::optional<QList<writediff::Field>> differences() const;
    // Every control the tables of this page name (the module's included).
    ControlRefs tableControls() const;
    NetModule& net() { return *m_net; }
    NetModule::Bytes extCommsBytes{};
    quint8 extProfinetNameParts() const { return m_net->nameParts; }

    static const QStringList kTypes;

private:
    void build(Shell& sh);
    void fromRelayCaption();

    Shell& s;
    NetModule* m_net = nullptr;
};

} // namespace config
