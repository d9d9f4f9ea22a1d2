// The network protocols of one comms module (internal or external): the
// Modbus/TCP and PROFINET settings groups with their assignment grids and
// status fields, the 66 settings bytes plus 24 name characters they travel
// in, and the module status rules both modules share.
#pragma once

#include "comms/Fieldbus.h"
#include "config/FieldDiff.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <vector>

struct Shell;
class QLineEdit;
class QTableWidget;
namespace ctl {
class CaptionGroup;
}
namespace rlink {
class RecordReader;
}

namespace config {

enum class CommsModule { Internal, External };

// Protocol numbers as the selectors' item indexes.
namespace proto {
inline constexpr int None = 0, Profibus = 1, ModbusRtu = 2, CANbus = 3, ModbusTcp = 4, Profinet = 5;
inline constexpr int EtherNetIP = 6, DeviceNet = 7;
// Byte 0 of the module blocks: the protocol, plus these PROFINET flags.
inline constexpr int kSetDeviceNameFlag = 32, kSetIPAddrFlag = 64, kProtocolMask = 31;
} // namespace proto

// Shared status texts.
namespace status {
QString tenths(int v);                 // "%0:0.1f" of v / 10
QString revision(int number, int letter); // "%0.2d" + letter of code 65 + letter
QString twoPart(int v);                // "%0:0.2d.%1:0.2d" of the high and low 4 bits
QString modbusTcpPortState(int v);     // bits 0-6 of the port state byte
} // namespace status

// A control name a code table uses and the class its control must have.
struct ControlRef {
    QString name;
    const QMetaObject* kind;
};
using ControlRefs = std::vector<ControlRef>;

class NetModule : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettingsBytes = 66;
    static constexpr int kNameLength = 24;
    static constexpr int kBytes = kSettingsBytes + kNameLength;
    using Bytes = std::array<quint8, kBytes>;

    NetModule(Shell& shell, CommsModule module, const fieldbus::Pickers& pickers, QObject* parent);

    // Control name for a pattern: %1 becomes "Int"/"Ext", %2 "int"/"ext".
    QString name(const char* pattern) const;

    ctl::CaptionGroup* modbusTcpGroup() const { return m_modbusTcp; }
    ctl::CaptionGroup* profinetGroup() const { return m_profinet; }
    QTableWidget* grid(const char* pattern) const;

    // Fills the settings and name bytes of `protocol` (4..7) from the editors,
    // byte 0 with its flags included. Returns an empty text when every value
    // fits its field, else the message that tells the user what to correct.
    QString fillBytes(int protocol, Bytes& bytes) const;
    // "*" + head + bytes first..last as 3-digit fields (+ the 24 name
    // characters when withName) + "#".
    static QByteArray stageFrame(const char* head, const Bytes& bytes, int first, int last, bool withName);

    // Applies settings bytes first..last of a record of `protocol` (4 or 5);
    // byte k is read at recordBase + 3 (k - first). Byte 0 is the caller's.
    void applyBytes(const rlink::RecordReader& r, int protocol, int first, int last, int recordBase);
    // PROFINET device name from a record (blanks and NULs removed).
    void applyName(const rlink::RecordReader& r, int pos);
    // The PROFINET flags of byte 0.
    void applyFlags(int byte0);

    // Status record of Modbus/TCP (4) or PROFINET (5); other protocols: nothing.
    void decodeStatus(const rlink::RecordReader& r, int protocol);
    // PROFINET name parts collected from the status records (bit n: part n).
    quint8 nameParts = 0;

    // Device-name key filter: lower-case letters, digits, "-" and "."; a name
    // starts with a letter. Backspace always passes.
    static bool deviceNameKeyAllowed(const QString& text, int cursor, QChar key);
    // Filters a typed character of the device name editor; sets key to 0
    // when it is dropped.
    void deviceNameKeyPress(QChar& key) const;

    // Every control the byte and status tables of this module name.
    ControlRefs tableControls() const;

    // Settings and name bytes of `protocol` (4..7) that differ between what
    // the relay reported and what the editors would send: label, relay value,
    // value to write.
    struct ByteDifference {
        QString label, relay, toWrite;
    };
    std::vector<ByteDifference> differences(int protocol, const Bytes& relay, const Bytes& toWrite) const;
    // Bytes first..last of a record (byte k at recordBase + 3 (k - first)),
    // as applyBytes reads them; the PROFINET name when namePos > 0.
    static void readBytes(const rlink::RecordReader& r, int first, int last, int recordBase, Bytes& bytes,
                          int namePos = 0);

    // Stages a write of the settings and name bytes in the module's two
    // frames (bytes 0..49, then 50..65 and the name) with their echo sums
    // (byte 0 and its flags stay out of the first), sets the transmit job
    // and shows the progress.
    struct WriteFrames {
        const char* first;  // "J" or "BA"
        const char* second; // "K" or "BB"
        QByteArray& frame1;
        QByteArray& frame2;
        bool& job;
        QString progress;
    };
    void stageWrite(const Bytes& bytes, const WriteFrames& w) const;
    // Appends what differs between the two settings records the relay last
    // reported (`first` carries byte 0) and what the editors would send now.
    void appendDifferences(QList<writediff::Field>& out, int protocol, const rlink::RecordReader& first,
                           const rlink::RecordReader& second) const;

    // Double-click on one of the four grids.
    void gridDblClick(QTableWidget* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void markUnsaved() const;

    Shell& s;
    CommsModule m_module;
    fieldbus::Pickers m_pickers;
    ctl::CaptionGroup* m_modbusTcp = nullptr;
    ctl::CaptionGroup* m_profinet = nullptr;
    QLineEdit* m_deviceName = nullptr;
};

} // namespace config
