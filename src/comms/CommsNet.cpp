/*
 * Builds and runs the Modbus/TCP and PROFINET settings of one communications module, internal or
 * external. Two tables tie each settings byte to a spin editor or grid cell, and filling,
 * applying, comparing and listing all walk them, so a byte is described in one place. For a write,
 * fillBytes gathers the controls into an array and stageWrite turns it into two frames with their
 * expected echo sums. For a read, applyBytes, applyName and applyFlags put records back into the
 * controls, while decodeStatus shows live status. Edits mark the settings unsaved unless a file is
 * being loaded or a status decoded.
 */
#include "comms/CommsNet.h"

#include "link/Shell.h"
#include "controls/Progress.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace config {

namespace {

// Where a settings byte comes from.
enum class Src {
    Spin,  // a spin editor
    Bits,  // a bit grid column, rows row..row+count-1
    Words, // the word grid, rows row..row+count-1
    Zero,  // always 0
};
// One row covers count bytes in succession and, for grids, as many cells down one column. In {14,
// 16, Bits, ..., 1, 1} byte 14 is row 1 of column 1 and byte 29 is row 16. Spin rows have a count
// of 1, as they name a single editor.
struct ByteRow {
    int first; // settings byte
    int count;
    Src src;
    // The pattern holds %1 where Int or Ext goes, see NetModule::name; it is null for Zero rows,
    // which must not be looked up.
    const char* name; // control name pattern
    int col = 0;
    int row = 0;
    // Set for spin rows only. Besides appearing in messages, it groups the parts of one address in
    // differences, so the four rows of an address must share the same text.
    const char* label = nullptr; // for messages
};

// Modbus/TCP (protocol 4): bytes 1-13 addresses and time-out, 14-45 the bits
// of cyclic words A and B, 46-65 words 1 to 20. The name bytes stay 0.
const ByteRow kModbusTcpBytes[] = {
    {1, 1, Src::Spin, "se%1CommsMBTCP_IPv4", 0, 0, "IP address"},
    {2, 1, Src::Spin, "se%1CommsMBTCP_IPv3", 0, 0, "IP address"},
    {3, 1, Src::Spin, "se%1CommsMBTCP_IPv2", 0, 0, "IP address"},
    {4, 1, Src::Spin, "se%1CommsMBTCP_IPv1", 0, 0, "IP address"},
    {5, 1, Src::Spin, "se%1CommsMBTCP_Maskv4", 0, 0, "Subnet mask"},
    {6, 1, Src::Spin, "se%1CommsMBTCP_Maskv3", 0, 0, "Subnet mask"},
    {7, 1, Src::Spin, "se%1CommsMBTCP_Maskv2", 0, 0, "Subnet mask"},
    {8, 1, Src::Spin, "se%1CommsMBTCP_Maskv1", 0, 0, "Subnet mask"},
    {9, 1, Src::Spin, "se%1CommsMBTCP_GWv4", 0, 0, "Default gateway"},
    {10, 1, Src::Spin, "se%1CommsMBTCP_GWv3", 0, 0, "Default gateway"},
    {11, 1, Src::Spin, "se%1CommsMBTCP_GWv2", 0, 0, "Default gateway"},
    {12, 1, Src::Spin, "se%1CommsMBTCP_GWv1", 0, 0, "Default gateway"},
    {13, 1, Src::Spin, "se%1CommsMBTCP_TimeOut", 0, 0, "Time out (Sec.)"},
    {14, 16, Src::Bits, "%1CommsModbusTCP_AssBits", 1, 1},
    {30, 16, Src::Bits, "%1CommsModbusTCP_AssBits", 2, 1},
    {46, 20, Src::Words, "%1CommsModbusTCP_AssWords", 1, 0},
};

// PROFINET (protocol 5): byte 1 is 0, 2-33 the bits, 34-53 words 1 to 20,
// 54-65 address, mask and gateway (V1 first); the name follows.
const ByteRow kProfinetBytes[] = {
    {1, 1, Src::Zero, nullptr},
    {2, 16, Src::Bits, "%1CommsPROFINET_AssBits", 1, 1},
    {18, 16, Src::Bits, "%1CommsPROFINET_AssBits", 2, 1},
    {34, 20, Src::Words, "%1CommsPROFINET_AssWords", 1, 0},
    {54, 1, Src::Spin, "se%1CommsPROFINET_IP_AddrV1", 0, 0, "IP Address"},
    {55, 1, Src::Spin, "se%1CommsPROFINET_IP_AddrV2", 0, 0, "IP Address"},
    {56, 1, Src::Spin, "se%1CommsPROFINET_IP_AddrV3", 0, 0, "IP Address"},
    {57, 1, Src::Spin, "se%1CommsPROFINET_IP_AddrV4", 0, 0, "IP Address"},
    {58, 1, Src::Spin, "se%1CommsPROFINET_SubnetMaskV1", 0, 0, "Subnet Mask"},
    {59, 1, Src::Spin, "se%1CommsPROFINET_SubnetMaskV2", 0, 0, "Subnet Mask"},
    {60, 1, Src::Spin, "se%1CommsPROFINET_SubnetMaskV3", 0, 0, "Subnet Mask"},
    {61, 1, Src::Spin, "se%1CommsPROFINET_SubnetMaskV4", 0, 0, "Subnet Mask"},
    {62, 1, Src::Spin, "se%1CommsPROFINET_GatewayV1", 0, 0, "Gateway"},
    {63, 1, Src::Spin, "se%1CommsPROFINET_GatewayV2", 0, 0, "Gateway"},
    {64, 1, Src::Spin, "se%1CommsPROFINET_GatewayV3", 0, 0, "Gateway"},
    {65, 1, Src::Spin, "se%1CommsPROFINET_GatewayV4", 0, 0, "Gateway"},
};

template <size_t N> std::pair<const ByteRow*, const ByteRow*> rows(const ByteRow (&t)[N]) { return {t, t + N}; }
// Any other protocol gets a pair of null pointers, so the loops over it run no times and need no
// check of their own.
std::pair<const ByteRow*, const ByteRow*> rowsOf(int protocol) {
    if (protocol == proto::ModbusTcp)
        return rows(kModbusTcpBytes);
    if (protocol == proto::Profinet)
        return rows(kProfinetBytes);
    return {nullptr, nullptr};
}

// Status fields of the two network protocols.
const char* const kModbusTcpStatus[][2] = {
    {"ed%1ModCycTmr", "Cyclic Time (Sec)"}, {"ed%1HartBeatCntr", "Longest Cycle Time (Sec)"},
    {"ed%1MessCntr", "Message Counter"},    {"ed%1CRCCntr", "CRC Counter"},
    {"ed%1ErrorCntr", "Revision"},          {"ed%1MBTCP_XPORT_State", "PORT State"},
};
// These names begin with the module word in lower case, hence %2 instead of %1 in the first two.
const char* const kProfinetStatus[][2] = {
    {"%2CommsPROFINET_StackRev", "Stack Rev."},
    {"%2CommsPROFINET_SoftRev", "Software Rev."},
    {"%1CommsPROFINET_State", "PROFINET State"},
};

// Indexed by the low four bits of the selector in the status record. The null entry at 6 has no
// text, and decodeStatus shows the raw digits for it.
const char* const kProfinetStates[] = {"Setup", "Init", "Wait", "Idle", "Data Exchange", "Error", nullptr,
                                       "Exception"};

// Upper-cases digits only, because the caller adds the "0x" itself: 10 gives "0A".
QString hex2(int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }

// A device name as the relay sends it: NUL padding and blanks removed.
QString cleanName(QString name) {
    name.remove(QChar(0));
    return name.trimmed();
}

} // namespace

namespace status {

// The relay counts in tenths: 125 becomes "12.5".
QString tenths(int v) { return QString::number(v / 10.0, 'f', 1); }

// Character 65 is "A", so number 3 with letter 1 reads "03B".
QString revision(int number, int letter) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) + QChar(65 + letter);
}

// The high and low four bits are two separate decimal numbers: 37 is 2 * 16 + 5 and reads "02.05".
QString twoPart(int v) {
    return QStringLiteral("%1.%2").arg(v >> 4, 2, 10, QLatin1Char('0')).arg(v & 15, 2, 10, QLatin1Char('0'));
}

QString modbusTcpPortState(int v) {
    static const char* const states[] = {"Init",     "Greet",      "Setup Enter", "Setup Baud", "Setup IP",
                                         "Setup Save", "Setup Exit", "Run",         "Run"};
    // The top bit is not part of the state. 135 masks to 7, which is "Run"; values from 9 up have
    // no entry and give "Unknown".
    const int s = v & 0x7f;
    return s < int(std::size(states)) ? QString::fromLatin1(states[s]) : QStringLiteral("Unknown");
}

} // namespace status

NetModule::NetModule(Shell& shell, CommsModule module, const fieldbus::Pickers& pickers, QObject* parent)
    : QObject(parent), s(shell), m_module(module), m_pickers(pickers) {
    setObjectName(module == CommsModule::Internal ? QStringLiteral("IntCommsNet") : QStringLiteral("ExtCommsNet"));
    build();
}

// Turns a pattern into this module's control name: "se%1CommsMBTCP_IPv4" becomes
// "seIntCommsMBTCP_IPv4" or "seExtCommsMBTCP_IPv4". Both modules share the tables this way, and a
// pattern may hold either marker.
QString NetModule::name(const char* pattern) const {
    const bool in = m_module == CommsModule::Internal;
    return QString::fromLatin1(pattern)
        .replace(QLatin1String("%1"), in ? QLatin1String("Int") : QLatin1String("Ext"))
        .replace(QLatin1String("%2"), in ? QLatin1String("int") : QLatin1String("ext"));
}

QTableWidget* NetModule::grid(const char* pattern) const { return s.controls.grid(name(pattern)); }

// Controls also change when the program fills them. The two state flags tell such changes from the
// user's, so code that fills controls from a file or a status must hold the matching flag.
void NetModule::markUnsaved() const {
    // The network settings mark no block, but an edit must not be lost on close.
    if (!s.st.LoadingSettingsFile && !s.st.DecodingStatus)
        s.st.SettingsSaved = false;
}

void NetModule::build() {
    const bool in = m_module == CommsModule::Internal;
    auto add = [this](auto* w, const QString& n) {
        w->setObjectName(n);
        s.controls.add(w);
        return w;
    };
    auto spin = [&](const char* pattern, int lo, int hi, int start) {
        auto* se = add(new ctl::SpinEdit, name(pattern));
        // Range and start value are set before the signal is connected, so building the page does
        // not count as an edit.
        se->setRange(lo, hi);
        se->setValue(start);
        se->setMaximumWidth(70);
        connect(se, &ctl::SpinEdit::changed, this, [this] { markUnsaved(); });
        return se;
    };
    // Status fields are read-only and are not connected to markUnsaved, since they only show what
    // the relay reports.
    auto statusField = [&](QGridLayout* g, int row, const char* pattern, const char* label) {
        auto* ed = add(new QLineEdit, name(pattern));
        ed->setReadOnly(true);
        ed->setMaximumWidth(130);
        g->addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
        g->addWidget(ed, row, 1);
    };
    // All editors of a line share one range and start value. The names are given in display order,
    // left to right, which for both protocols is also the order of their bytes.
    auto octets = [&](QGridLayout* g, int row, const char* label, std::initializer_list<const char*> names, int lo,
                      int hi, int start) {
        g->addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
        auto* line = new QHBoxLayout;
        for (const char* n : names)
            line->addWidget(spin(n, lo, hi, start));
        line->addStretch();
        g->addLayout(line, row, 1);
    };
    auto grids = [&](QGridLayout* g, int row, const char* bitsName, const char* wordsName) {
        QTableWidget* bits = add(fieldbus::makeBitGrid(name(bitsName)), name(bitsName));
        QTableWidget* words = add(fieldbus::makeWordGrid(name(wordsName)), name(wordsName));
        // The start contents go in before cellChanged is connected below, for the same reason as
        // with the spin editors.
        fieldbus::resetBitGrid(bits);
        fieldbus::resetWordGrid(words);
        // The pages connect the double-click handlers of their grids.
        for (QTableWidget* t : {bits, words})
            connect(t, &QTableWidget::cellChanged, this, [this] { markUnsaved(); });
        auto* box = new QGridLayout;
        box->addWidget(new QLabel(QStringLiteral("Assignable bits to PLC")), 0, 0);
        box->addWidget(new QLabel(QStringLiteral("Assignable words to PLC")), 0, 1);
        box->addWidget(bits, 1, 0, Qt::AlignTop);
        box->addWidget(words, 1, 1, Qt::AlignTop);
        box->setColumnStretch(2, 1);
        g->addLayout(box, row, 0, 1, 3);
    };

    // Modbus/TCP.
    m_modbusTcp = add(new ctl::CaptionGroup(in ? QStringLiteral(" Modbus/TCP - Port 502 ")
                                               : QStringLiteral(" Modbus/TCP Port 502 ")),
                      in ? QStringLiteral("gbIntComms_ModbusTCP") : QStringLiteral("gbExtCommsModbusTCP"));
    auto* mg = new QGridLayout(m_modbusTcp);
    octets(mg, 0, "IP address", {"se%1CommsMBTCP_IPv4", "se%1CommsMBTCP_IPv3", "se%1CommsMBTCP_IPv2",
                                 "se%1CommsMBTCP_IPv1"}, 0, 255, 255);
    octets(mg, 1, "Subnet mask", {"se%1CommsMBTCP_Maskv4", "se%1CommsMBTCP_Maskv3", "se%1CommsMBTCP_Maskv2",
                                  "se%1CommsMBTCP_Maskv1"}, 0, 255, 255);
    octets(mg, 2, "Default gateway", {"se%1CommsMBTCP_GWv4", "se%1CommsMBTCP_GWv3", "se%1CommsMBTCP_GWv2",
                                      "se%1CommsMBTCP_GWv1"}, 0, 255, 255);
    octets(mg, 3, "Time out (Sec.)", {"se%1CommsMBTCP_TimeOut"}, 0, 200, 10);
    grids(mg, 4, "%1CommsModbusTCP_AssBits", "%1CommsModbusTCP_AssWords");
    auto* ms = new QGridLayout;
    int row = 0;
    for (const auto& f : kModbusTcpStatus)
        statusField(ms, row++, f[0], f[1]);
    // The status block sits beside the four address and time-out lines, rows 0 to 3; the grids
    // begin at row 4.
    mg->addLayout(ms, 0, 2, 4, 1, Qt::AlignTop);
    // The empty column 3 takes the spare width and keeps the others together at the left.
    mg->setColumnStretch(3, 1);

    // PROFINET.
    m_profinet = add(new ctl::CaptionGroup(QStringLiteral("PROFINET")),
                     in ? QStringLiteral("gbIntComms_PROFINET") : QStringLiteral("gbExtCommsProfiNet"));
    auto* pg = new QGridLayout(m_profinet);
    pg->addWidget(new QLabel(QStringLiteral("Device Name (DCP)")), 0, 0);
    m_deviceName = add(new QLineEdit, name("ed%1CommsPROFINET_DeviceName"));
    m_deviceName->setMaxLength(kNameLength);
    // The filter sees key presses only. Text that is pasted or set by the program does not pass
    // it, so fillBytes checks the characters again.
    m_deviceName->installEventFilter(this);
    connect(m_deviceName, &QLineEdit::textChanged, this, [this] { markUnsaved(); });
    pg->addWidget(m_deviceName, 0, 1);
    octets(pg, 1, "IP Address", {"se%1CommsPROFINET_IP_AddrV1", "se%1CommsPROFINET_IP_AddrV2",
                                 "se%1CommsPROFINET_IP_AddrV3", "se%1CommsPROFINET_IP_AddrV4"}, 0, 255, 0);
    octets(pg, 2, "Subnet Mask", {"se%1CommsPROFINET_SubnetMaskV1", "se%1CommsPROFINET_SubnetMaskV2",
                                  "se%1CommsPROFINET_SubnetMaskV3", "se%1CommsPROFINET_SubnetMaskV4"}, 0, 255, 0);
    octets(pg, 3, "Gateway", {"se%1CommsPROFINET_GatewayV1", "se%1CommsPROFINET_GatewayV2",
                              "se%1CommsPROFINET_GatewayV3", "se%1CommsPROFINET_GatewayV4"}, 0, 255, 0);
    auto* checks = new QHBoxLayout;
    for (const auto& c : {std::pair{"cb%1CommsPROFINET_SetDeviceName", "Set Device Name"},
                          std::pair{"cb%1CommsPROFINET_SetIPAddr", "Set IP Address"}}) {
        auto* cb = add(new ctl::TriCheck(QString::fromLatin1(c.second)), name(c.first));
        connect(cb, &QAbstractButton::toggled, this, [this] { markUnsaved(); });
        checks->addWidget(cb);
    }
    checks->addStretch();
    pg->addLayout(checks, 4, 0, 1, 2);
    grids(pg, 5, "%1CommsPROFINET_AssBits", "%1CommsPROFINET_AssWords");
    auto* ps = new QGridLayout;
    row = 0;
    for (const auto& f : kProfinetStatus)
        statusField(ps, row++, f[0], f[1]);
    ps->addWidget(new QLabel(QStringLiteral("MAC Address")), row, 0);
    auto* mac = add(new ctl::Memo, name("mem%1CommsPROFINET_MACAddr"));
    // Wide enough for the six bytes as decodeStatus writes them, with the trailing blank, plus a
    // margin for the frame.
    mac->setMinimumWidth(mac->fontMetrics().horizontalAdvance(QStringLiteral("0x00 0x00 0x00 0x00 0x00 0x00 ")) + 16);
    ps->addWidget(mac, row++, 1);
    // These hidden labels serve as storage: decodeStatus leaves one piece of the device name in
    // each and joins the five when all have come.
    for (int i = 0; i < 5; ++i) { // the name parts of the status records
        auto* l = add(new QLabel, name("lab%1CommsDeviNameBlock") + QString::number(i));
        l->setTextFormat(Qt::PlainText); // relay characters, never markup
        l->hide();
        ps->addWidget(l, row, 0);
    }
    pg->addLayout(ps, 0, 2, 5, 1, Qt::AlignTop);
    pg->setColumnStretch(3, 1);
}

// Returns an empty string when the array is complete, otherwise a message about the first fault
// found. After a fault the array is only partly filled, with the remaining bytes still 0.
QString NetModule::fillBytes(int protocol, Bytes& bytes) const {
    // Clearing first also supplies the padding after a device name that is shorter than its field,
    // and the bytes that no table row covers.
    bytes.fill(0);
    bytes[0] = quint8(protocol);
    auto [begin, end] = rowsOf(protocol);
    for (const ByteRow* r = begin; r != end; ++r) {
        for (int i = 0; i < r->count; ++i) {
            int v = 0;
            switch (r->src) {
            case Src::Spin: {
                const ctl::SpinEdit* se = s.controls.spin(name(r->name));
                v = se->value();
                // An editor can hold a number outside its range. It is refused here because the
                // cast to one byte below would silently alter it: 300 would go out as 44.
                if (v < se->minValue() || v > se->maxValue())
                    return QStringLiteral("%1: %2 is not a value from %3 to %4.\rPlease correct it and transmit again.")
                        .arg(QString::fromLatin1(r->label))
                        .arg(v)
                        .arg(se->minValue())
                        .arg(se->maxValue());
                break;
            }
            case Src::Bits:
            case Src::Words:
                // The byte is the position of the cell's entry in the bit or word list, not its
                // text.
                v = fieldbus::cellIndex(grid(r->name), r->row + i, r->col);
                break;
            case Src::Zero:
                break;
            }
            bytes[size_t(r->first + i)] = quint8(v);
        }
    }
    if (protocol == proto::Profinet) {
        // The two options have no byte of their own; they are added as bits to byte 0, beside the
        // protocol number.
        if (s.controls.check(name("cb%1CommsPROFINET_SetDeviceName"))->isTicked())
            bytes[0] |= proto::kSetDeviceNameFlag;
        if (s.controls.check(name("cb%1CommsPROFINET_SetIPAddr"))->isTicked())
            bytes[0] |= proto::kSetIPAddrFlag;
        const QString deviceName = m_deviceName->text();
        // The name field behind the settings bytes has exactly kNameLength places, and the copy
        // loop below relies on this limit.
        if (deviceName.size() > kNameLength)
            return QStringLiteral("The device name \"%1\" is longer than %2 characters.\rPlease shorten it and "
                                  "transmit again.")
                .arg(deviceName)
                .arg(kNameLength);
        // stageFrame opens a frame with "*" and closes it with "#", so neither may occur in the
        // raw name. NUL is the padding, and a character above 0xff does not fit into one Latin-1
        // byte.
        for (QChar c : deviceName)
            if (c == u'*' || c == u'#' || c == QChar(0) || c.unicode() > 0xff)
                return QStringLiteral("The device name \"%1\" holds the character \"%2\", which cannot be sent to "
                                      "the relay.\rUse lower-case letters, digits, \"-\" and \".\".")
                    .arg(deviceName, c);
        const QByteArray latin = deviceName.toLatin1();
        for (int i = 0; i < latin.size(); ++i)
            bytes[size_t(kSettingsBytes + i)] = quint8(latin[i]);
    }
    return {};
}

// Builds "*", the head, the bytes first to last (both included) as numbers, then the name if asked
// for, and "#". The name goes out as raw characters with its NUL padding, so its part of the frame
// has the same length for any name.
QByteArray NetModule::stageFrame(const char* head, const Bytes& bytes, int first, int last, bool withName) {
    QByteArray f = QByteArray("*") + head;
    for (int k = first; k <= last; ++k)
        f += rlink::num3(bytes[size_t(k)]);
    if (withName)
        for (int i = 0; i < kNameLength; ++i)
            f += char(bytes[size_t(kSettingsBytes + i)]);
    return f + '#';
}

// recordBase is the position of byte first in the record, and each byte takes three digits. With
// first 1 and recordBase 5, byte 14 is read at 5 + 3 * 13 = 44. Byte 0 has no table row and is
// left to applyFlags.
void NetModule::applyBytes(const rlink::RecordReader& r, int protocol, int first, int last, int recordBase) {
    auto [begin, end] = rowsOf(protocol);
    for (const ByteRow* row = begin; row != end; ++row) {
        for (int i = 0; i < row->count; ++i) {
            const int k = row->first + i;
            // Tested byte by byte because a table row can span both records: the PROFINET words
            // fill bytes 34 to 53, so 34 to 49 come from the first record and 50 to 53 from the
            // second.
            if (k < first || k > last || row->src == Src::Zero)
                continue;
            const int v = r.num(recordBase + 3 * (k - first), 3);
            if (row->src == Src::Spin)
                s.controls.spin(name(row->name))->setValue(v);
            else
                fieldbus::setCellIndex(grid(row->name), row->row + i, row->col, v);
        }
    }
}

// Expects an array that fillBytes completed without a message. It prepares both frames and their
// echo sums, then starts the failure timer and the progress display.
void NetModule::stageWrite(const Bytes& bytes, const WriteFrames& w) const {
    const int head1 = int(qstrlen(w.first)), head2 = int(qstrlen(w.second));
    w.frame1 = stageFrame(w.first, bytes, 0, 49, false);
    // This sum starts three characters later than that of the second frame (+5 against +2), which
    // steps over the three digits of byte 0.
    s.st.ExpectedEcho = rlink::frameSum(w.frame1, head1 + 5);
    // Cleared before the job is raised, so that a confirmation left from an earlier write cannot
    // pass for this one.
    s.st.EchoConfirmed = false;
    w.job = true;
    // Carries the remaining settings bytes and the name field, for either protocol; with
    // Modbus/TCP the name bytes are the zeros from fillBytes.
    w.frame2 = stageFrame(w.second, bytes, 50, 65, true);
    s.st.ExpectedEcho2 = rlink::frameSum(w.frame2, head2 + 2);
    s.UpdateFailTmr->start();
    s.progress->begin(w.progress, 0, 200);
}

// Rebuilds the relay's array from its two records, takes a second array from the controls, and
// adds one field for each difference to what out already holds.
void NetModule::appendDifferences(QList<writediff::Field>& out, int protocol, const rlink::RecordReader& first,
                                  const rlink::RecordReader& second) const {
    // The internal module's records have two letters ("ba", "bb"), the external's one.
    const int letters = m_module == CommsModule::Internal ? 2 : 1;
    Bytes relay{};
    // Byte 0 follows the record letters directly, which is why byte 1 starts at letters + 4, three
    // digits further on.
    relay[0] = quint8(first.num(letters + 1, 3));
    readBytes(first, 1, 49, letters + 4, relay);
    // Sixteen bytes of three digits take 48 places from letters + 1, so the name begins at letters
    // + 49. For the internal module that is position 51. Modbus/TCP passes 0, meaning no name.
    readBytes(second, 50, 65, letters + 1, relay, protocol == proto::Profinet ? 49 + letters : 0);
    Bytes now{};
    fillBytes(protocol, now);
    for (const auto& d : differences(protocol, relay, now))
        out.append({d.label, d.relay, d.toWrite});
}

// Writes only the bytes asked for and leaves the rest of the array alone, so two calls can fill
// one array from two records.
void NetModule::readBytes(const rlink::RecordReader& r, int first, int last, int recordBase, Bytes& bytes,
                          int namePos) {
    for (int k = first; k <= last; ++k)
        bytes[size_t(k)] = quint8(r.num(recordBase + 3 * (k - first), 3));
    if (namePos > 0) {
        const QByteArray name = r.raw(namePos, kNameLength);
        // A record that ends early gives a shorter name; the missing places become 0, just as
        // fillBytes pads them.
        for (int i = 0; i < kNameLength; ++i)
            bytes[size_t(kSettingsBytes + i)] = quint8(i < name.size() ? name[i] : 0);
    }
}

// Lists differing bytes in table order, then the PROFINET flags and the device name. The protocol
// number in byte 0 is not compared.
std::vector<NetModule::ByteDifference> NetModule::differences(int protocol, const Bytes& relay,
                                                              const Bytes& toWrite) const {
    std::vector<ByteDifference> out;
    auto [begin, end] = rowsOf(protocol);
    QHash<QString, int> parts; // "IP address" 1 to 4, in row order
    for (const ByteRow* r = begin; r != end; ++r) {
        if (r->src == Src::Zero)
            continue;
        // Counted for each spin row before the bytes are compared, so an unchanged part still uses
        // up its number: if only byte 3 differs, it is reported as "IP address, part 3".
        const int part = r->src == Src::Spin ? ++parts[QString::fromLatin1(r->label)] : 0;
        for (int i = 0; i < r->count; ++i) {
            const size_t k = size_t(r->first + i);
            if (relay[k] == toWrite[k])
                continue;
            QString label;
            // The plain numbers stay as the fallback for a byte that lies beyond the end of the
            // bit or word list.
            QString was = QString::number(relay[k]), now = QString::number(toWrite[k]);
            if (r->src == Src::Spin) {
                const QString base = QString::fromLatin1(r->label);
                // Address rows come in fours; the time-out stands alone.
                label = base.contains(QLatin1String("Time")) ? base : QStringLiteral("%1, part %2").arg(base).arg(part);
            } else {
                const QTableWidget* g = grid(r->name);
                const bool bits = r->src == Src::Bits;
                const QStringList& list = bits ? fieldbus::bitList() : fieldbus::wordList();
                // Row 0 of a bit grid holds the column headings, so bit numbers are one less than
                // the row: row 1 is b00 and row 16 is b15. A word takes its label from column 0 of
                // its own row.
                label = bits ? QStringLiteral("%1 b%2").arg(fieldbus::cellText(g, 0, r->col).trimmed())
                                   .arg(r->row + i - 1, 2, 10, QLatin1Char('0'))
                             : fieldbus::cellText(g, r->row + i, 0).trimmed();
                was = list.value(relay[k], was);
                now = list.value(toWrite[k], now);
            }
            out.push_back({label, was, now});
        }
    }
    if (protocol == proto::Profinet) {
        const auto flag = [](quint8 byte0, int f) { return (byte0 & f) ? QStringLiteral("Set") : QStringLiteral("Not set"); };
        for (const auto& [f, label] : {std::pair{proto::kSetDeviceNameFlag, "Set device name"},
                                       std::pair{proto::kSetIPAddrFlag, "Set IP address"}})
            if ((relay[0] & f) != (toWrite[0] & f))
                out.push_back({QString::fromLatin1(label), flag(relay[0], f), flag(toWrite[0], f)});
        // Reads up to the first NUL and trims, so padding or outer blanks alone do not count as a
        // different name.
        auto text = [](const Bytes& b) {
            QByteArray n;
            for (int i = 0; i < kNameLength && b[size_t(kSettingsBytes + i)]; ++i)
                n += char(b[size_t(kSettingsBytes + i)]);
            return cleanName(QString::fromLatin1(n));
        };
        if (text(relay) != text(toWrite))
            out.push_back({QStringLiteral("Device name"), text(relay), text(toWrite)});
    }
    return out;
}

// Setting a different text fires textChanged, which reaches markUnsaved, so whoever fills the name
// from a file or status needs the state flag set.
void NetModule::applyName(const rlink::RecordReader& r, int pos) {
    m_deviceName->setText(cleanName(QString::fromLatin1(r.raw(pos, kNameLength))));
}

// Takes back the same two bits that fillBytes adds to byte 0.
void NetModule::applyFlags(int byte0) {
    s.controls.check(name("cb%1CommsPROFINET_SetDeviceName"))->setCheckedQuiet(byte0 & proto::kSetDeviceNameFlag);
    s.controls.check(name("cb%1CommsPROFINET_SetIPAddr"))->setCheckedQuiet(byte0 & proto::kSetIPAddrFlag);
}

// A PROFINET record carries only six data bytes, so the relay spreads the MAC address, IP address
// and device name over several records and a selector says which part has come. The guard holds
// until return, which keeps each field set below from counting as an edit.
void NetModule::decodeStatus(const rlink::RecordReader& r, int protocol) {
    // The module reports its state here; the fields it fills are not edits.
    const rlink::FlagGuard status(s.st.DecodingStatus);
    auto edit = [this](const char* pattern) { return s.controls.edit(name(pattern)); };
    if (protocol == proto::ModbusTcp) {
        edit("ed%1ModCycTmr")->setText(status::tenths(r.num(2, 3)));
        edit("ed%1HartBeatCntr")->setText(status::tenths(r.num(5, 3)));
        edit("ed%1MBTCP_XPORT_State")->setText(status::modbusTcpPortState(r.num(8, 3)));
        // Counters come as a high and a low byte: 1 and 44 give 1 * 256 + 44 = 300.
        edit("ed%1MessCntr")->setText(QString::number(r.num(11, 3) * 256 + r.num(14, 3)));
        edit("ed%1ErrorCntr")->setText(status::revision(r.num(23, 3), r.num(26, 3)));
        edit("ed%1CRCCntr")->setText(QString::number(r.num(29, 3) * 256 + r.num(32, 3)));
        return;
    }
    if (protocol != proto::Profinet)
        return;
    // The sixth data byte does not follow the fifth: it is at 23, after a gap at 17 to 22.
    const int d[6] = {r.num(2, 3), r.num(5, 3), r.num(8, 3), r.num(11, 3), r.num(14, 3), r.num(23, 3)};
    const int sel = r.num(26, 3);
    edit("%2CommsPROFINET_StackRev")->setText(status::twoPart(r.num(29, 3)));
    edit("%2CommsPROFINET_SoftRev")->setText(status::twoPart(r.num(32, 3)));
    // The selector holds two numbers. 36 is 2 * 16 + 4: state 4, "Data Exchange", and part 2, the
    // first piece of the device name.
    const int state = sel & 15;
    edit("%1CommsPROFINET_State")
        ->setText(state < int(std::size(kProfinetStates)) && kProfinetStates[state]
                      ? QString::fromLatin1(kProfinetStates[state])
                      : QString::fromLatin1(r.raw(26, 3)));
    const int part = sel >> 4;
    if (part == 0) {
        QString mac = QStringLiteral("0x") + hex2(d[0]);
        for (int i = 1; i < 6; ++i)
            mac += QStringLiteral(" 0x") + hex2(d[i]);
        s.controls.memo(name("mem%1CommsPROFINET_MACAddr"))->setText(mac + u' ');
    } else if (part == 1) {
        // With the box ticked the editors hold an address the user means to send, so the relay's
        // reported one must not overwrite it.
        if (!s.controls.check(name("cb%1CommsPROFINET_SetIPAddr"))->isTicked())
            for (int i = 0; i < 4; ++i)
                s.controls.spin(name("se%1CommsPROFINET_IP_AddrV") + QString::number(i + 1))->setValue(d[i]);
    } else if (part >= 2 && part <= 6) {
        // Parts 2 to 6 are name pieces 0 to 4. The first four bring six characters each and the
        // last brings one, 25 in all.
        const int n = part - 2;
        QString text;
        for (int i = 0; i < (n == 4 ? 1 : 6); ++i)
            text += QChar(d[i]);
        s.controls.label(name("lab%1CommsDeviNameBlock") + QString::number(n))->setText(text);
        // One bit is kept per piece, so the pieces may arrive in any order and a repeated one does
        // no harm.
        nameParts = quint8(nameParts | (1u << n));
    }
    // 31 has all five low bits set, so the name is shown only once it is complete. While the box
    // is ticked the user's own name stays, and the pieces are still collected.
    if (!s.controls.check(name("cb%1CommsPROFINET_SetDeviceName"))->isTicked() && nameParts == 31) {
        QString full;
        for (int i = 0; i < 5; ++i)
            full += s.controls.label(name("lab%1CommsDeviNameBlock") + QString::number(i))->text();
        m_deviceName->setText(cleanName(full));
        // Starts a new round: the next update waits until all five pieces have come again.
        nameParts = 0;
    }
}

// Character 8 is backspace. Lower-case letters may go anywhere, but digits, "-" and "." only after
// the first place: with "plc", a "1" is refused at cursor 0 and accepted at cursor 3.
bool NetModule::deviceNameKeyAllowed(const QString& text, int cursor, QChar key) {
    if (key == QChar(8))
        return true;
    const bool letter = key >= u'a' && key <= u'z';
    const bool other = (key >= u'0' && key <= u'9') || key == u'-' || key == u'.';
    if (letter)
        return true;
    return other && !text.isEmpty() && cursor > 0;
}

// Refuses a key by setting it to NUL, which eventFilter takes as the sign to swallow the event.
void NetModule::deviceNameKeyPress(QChar& key) const {
    if (!deviceNameKeyAllowed(m_deviceName->text(), m_deviceName->cursorPosition(), key))
        key = QChar(0);
}

bool NetModule::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_deviceName && event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        // Only typed characters are filtered; editing and movement keys pass.
        if (t.size() == 1 && (t[0].isPrint() || t[0] == QChar(8))) {
            // A copy is passed on because the handler changes it; the event itself is either
            // dropped whole or goes on unaltered.
            QChar key = t[0];
            deviceNameKeyPress(key);
            if (key.isNull())
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Pairs each control name with the Qt class expected under it, for both protocols of this module.
// A bit grid appears twice, because each of its two columns has a table row.
ControlRefs NetModule::tableControls() const {
    ControlRefs out;
    // Reading the byte tables here means that a row added there is listed without a change to this
    // method.
    for (const auto& table : {rows(kModbusTcpBytes), rows(kProfinetBytes)})
        for (const ByteRow* r = table.first; r != table.second; ++r)
            if (r->src == Src::Spin)
                out.push_back({name(r->name), &ctl::SpinEdit::staticMetaObject});
            else if (r->src != Src::Zero)
                out.push_back({name(r->name), &QTableWidget::staticMetaObject});
    for (const auto& f : kModbusTcpStatus)
        out.push_back({name(f[0]), &QLineEdit::staticMetaObject});
    for (const auto& f : kProfinetStatus)
        out.push_back({name(f[0]), &QLineEdit::staticMetaObject});
    out.push_back({name("mem%1CommsPROFINET_MACAddr"), &ctl::Memo::staticMetaObject});
    out.push_back({name("ed%1CommsPROFINET_DeviceName"), &QLineEdit::staticMetaObject});
    out.push_back({name("cb%1CommsPROFINET_SetDeviceName"), &ctl::TriCheck::staticMetaObject});
    out.push_back({name("cb%1CommsPROFINET_SetIPAddr"), &ctl::TriCheck::staticMetaObject});
    for (int i = 0; i < 5; ++i)
        out.push_back({name("lab%1CommsDeviNameBlock") + QString::number(i), &QLabel::staticMetaObject});
    return out;
}

// The page that owns the module connects its grids' double clicks to this; the grids themselves
// are built here without that connection.
void NetModule::gridDblClick(QTableWidget* grid) { fieldbus::editSelectedCell(s, m_pickers, grid); }

} // namespace config
