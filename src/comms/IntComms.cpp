/*
 * Builds the page for the relay's internal communication module, fills it from relay records and
 * turns its editors back into frames. The selected protocol is the state that the rest hangs on:
 * applyView shows the controls that belong to it, and the decoders interpret record fields by it,
 * so M and ba set the protocol before they read the other settings. M and ba carry the same
 * settings of the older protocols at different positions, and the relay revision decides which of
 * the two is asked for and compared. Modbus/TCP and PROFINET data goes through the NetModule
 * object, which shares the page. Writing checks the input first and then leaves a frame and its
 * job flag in the shared state.
 */
#include "comms/IntComms.h"

#include "controls/Labels.h"
#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "controls/Progress.h"
#include "link/ChangeRule.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace config {

const QString kLockedText = QStringLiteral(
    "The front end is locked.\rUnlock it with File > Unlock Frontend before transmitting settings to the relay.");
const QString kSendErrorText = QStringLiteral("An error has occurred while sending data.");

// The unlock command doubles as the lock flag: while it is enabled the front end counts as locked.
// Code that enables or disables that command therefore also decides whether settings can be
// transmitted.
bool frontEndLocked(const Shell& shell) { return shell.controls.isEnabled(QStringLiteral("UnlockFrontend1")); }

// Reads the last four characters as upper-case hex; any other character, lower-case letters
// included, counts as digit 0, so callers convert to upper case first. "12AB" runs through 1, 18,
// 298 and 4779. Empty text gives 0.
int hexAddrValue(const QString& text) {
    int v = 0;
    for (QChar c : text.right(4)) {
        int d = 0;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - '0';
        else if (c >= u'A' && c <= u'F')
            d = c.unicode() - 'A' + 10;
        v = v * 16 + d;
    }
    return v;
}

// The mask keeps the low 16 bits and the padding gives four digits, so 4779 becomes "12AB" and 10
// becomes "000A". This fixed form is what lets differences compare addresses as text.
QString hexAddrText(int value) { return QStringLiteral("%1").arg(value & 0xffff, 4, 16, QLatin1Char('0')).toUpper(); }

// Accepts zero to four digits in either case. Empty text passes and is then read as address 0;
// lower-case text passes too, but must be converted before hexAddrValue sees it.
bool hexAddrValid(const QString& text) {
    if (text.size() > 4)
        return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

namespace {

const QString kGroup = QStringLiteral("gbIntCommsOuterBorder");
const QString kRev2e = QStringLiteral("Rev 2e");
const QString kRev5c = QStringLiteral("Rev 5c");

// ---- communication network block (M) and the same settings inside "ba" ------

enum class Net { Address, Protocol, Baud, TimeOut, ActualHi, ActualLo, CommandHi, CommandLo, SettingHi, SettingLo };
// Ties one setting to its place in both records, so that the same reading code serves either. The
// order differs as well: M has the address before the protocol, ba the protocol before the
// address.
struct NetPos {
    Net field;
    int m;  // M record position (the "*M" frame carries it at m + 1)
    int ba; // "ba" record position
};
// In M record order, which is also the order of the "*M" frame's fields.
const NetPos kNetPos[] = {
    {Net::Address, 2, 6},     {Net::Protocol, 5, 3},   {Net::Baud, 8, 9},         {Net::TimeOut, 11, 12},
    {Net::ActualHi, 14, 15},  {Net::ActualLo, 17, 18}, {Net::CommandHi, 20, 21},  {Net::CommandLo, 23, 24},
    {Net::SettingHi, 26, 27}, {Net::SettingLo, 29, 30},
};
// Baud, for example, is at 8 in M and at 9 in ba. A field without a table row would give position
// 0, so a new Net value needs its row in kNetPos.
int posOf(Net f, bool fromM) {
    for (const NetPos& p : kNetPos)
        if (p.field == f)
            return fromM ? p.m : p.ba;
    return 0;
}

// The eight "*M" fields after the protocol: a number, or an editor's value (E).
constexpr int E(Net f) { return -1 - int(f); }
// Rows are indexed by protocol number. An editor entry is stored as a negative number: Baud is
// field 2, so E gives -3, and writeNetwork gets back -1 - (-3) = 2. The extra -1 keeps even field
// 0 negative and so distinct from a plain number.
const int kMFrameTail[4][8] = {
    {7, 7, 7, 7, 7, 7, 7, 7},                                              // None
    {7, 7, 7, 7, 7, 7, 7, 7},                                              // Profibus-DP
    {E(Net::Baud), E(Net::TimeOut), 1, 2, 3, 4, 5, 6},                     // Modbus-RTU
    {E(Net::Baud), E(Net::TimeOut), E(Net::ActualHi), E(Net::ActualLo),    // CANbus
     E(Net::CommandHi), E(Net::CommandLo), E(Net::SettingHi), E(Net::SettingLo)},
};

// Highest station address each of the first protocols can carry in the
// address byte (bit 7 of Profibus-DP and CANbus is a flag).
const int kAddressLimit[4] = {255, 126, 255, 127};
// The trailing space belongs to the name because it is put directly in front of "address" in the
// range message; the empty first entry then still reads "The address must be".
const char* const kProtocolNames[4] = {"", "Profibus-DP ", "Modbus-RTU ", "CANbus "};

// The three CANbus addresses: editor, label, record fields.
struct HexAddr {
    const char* editor;
    const char* label;
    Net hi, lo;
};
// The order counts: writeNetwork stores the parsed addresses as hex[0], hex[1] and hex[2] by table
// index and takes them as actual, command and setting address.
const HexAddr kHexAddrs[] = {
    {"edActualAddr", "Actual Addr :", Net::ActualHi, Net::ActualLo},
    {"edCommandAddr", "Command Addr :", Net::CommandHi, Net::CommandLo},
    {"edSetAddr", "Setting Addr :", Net::SettingHi, Net::SettingLo},
};

// Indexed by protocol. The position of an item is the code that is sent and read back, so " 19,2 "
// of Modbus-RTU travels as 3. Reordering or inserting items changes what the relay is told.
const QStringList kBaudRates[4] = {
    {" None "},
    {" Auto ", " 9,6 ", " 19,2 ", " 45,45 ", " 93,75 ", " 187,5 ", " 500 ", " 1,5M ", " 3M ", " 6M ", " 12M "},
    {" 2,4 ", " 4,8 ", " 9,6 ", " 19,2 ", " 38,4 ", " 57,6 "},
    {" 125 ", " 250 ", " 500 ", " 125 Ext", " 250 Ext", " 500 Ext"},
};

// What each protocol shows; everything else of the list is hidden.
const char* const kViewControls[] = {
    "gbOldIntComms01", "seCommsAddr",      "cbGSD_Support",  "cbBaudRate",     "seModTimeOut",
    "edActualAddr",    "edCommandAddr",    "edSetAddr",      "cbRZComp",       "gbProfibusStatus",
    "gbModbusStatus",  "gbCanbusStatus",   "gbIntComms_ModbusTCP", "gbIntComms_PROFINET",
};
struct View {
    int protocol;
    QStringList shown;
    // Limit of the address editor while this view is up. It does not replace the check in
    // writeNetwork, which uses kAddressLimit and is tighter for CANbus (127 instead of 255).
    int addressMax;
};
// A protocol without a row, such as EtherNet/IP, or no selection at all hides every control of
// kViewControls.
const View kViews[] = {
    {proto::Profibus, {"gbOldIntComms01", "seCommsAddr", "cbGSD_Support", "gbProfibusStatus"}, 126},
    {proto::ModbusRtu, {"gbOldIntComms01", "seCommsAddr", "cbBaudRate", "seModTimeOut", "gbModbusStatus"}, 255},
    {proto::CANbus,
     {"gbOldIntComms01", "seCommsAddr", "cbBaudRate", "seModTimeOut", "edActualAddr", "edCommandAddr", "edSetAddr",
      "cbRZComp", "gbCanbusStatus"},
     255},
    {proto::ModbusTcp, {"gbIntComms_ModbusTCP"}, 126},
    {proto::Profinet, {"gbIntComms_PROFINET"}, 126},
};

// ---- module status (N) ----------------------------------------------------------

struct Text {
    int value;
    const char* text;
};
// The codes have a gap from 9 to 14; for those showText finds no row and the field keeps its
// earlier text.
const Text kProfibusBaud[] = {{0, "12 mb "},    {1, "6 mb "},      {2, "3 mb "},     {3, "1,5 mb "},
                              {4, "500 kb "},   {5, "187,5 kb "},  {6, "93,75 kb "}, {7, "45,45 kb "},
                              {8, "19,2 kb "},  {15, "Not detected"}};
const Text kVpcRevision[] = {{0, "Rev A"}, {11, "Rev B"}, {12, "Rev C"}, {13, "Rev D"}};
const Text kDpState[] = {{0, " Parameters needed"}, {1, "Configuration needed"}, {2, "   Data exchange"}};
const Text kWatchdog[] = {{0, "Baud search"}, {1, "Baud control"}, {2, " DP control"}};

// Other values leave the field's text as it was.
template <size_t N> void showText(ctl::Memo* m, const Text (&table)[N], int v) {
    for (const Text& t : table)
        if (t.value == v)
            m->setText(QString::fromLatin1(t.text));
}

} // namespace

const QStringList IntComms::kStartItems = {" None ", " Profibus ", " Modbus-RTU ", " CANbus "};
// The position in this list is the protocol number, because protocol() returns the item index and
// the code compares it with the proto constants. The first four entries must stay first: they are
// cut out as the list for older revisions.
const QStringList IntComms::kRefillItems = {" None",       " Profibus-DP", " Modbus-RTU",  " CANbus",
                                            " Modbus/TCP", " PROFINET",    " EtherNet/IP", " DeviceNet"};

// m_net has to exist before build runs, since build puts its two groups into the page and looks up
// its grids by name.
IntComms::IntComms(Shell& sh, const fieldbus::Pickers& pickers) : QObject(sh.window), s(sh) {
    setObjectName(QStringLiteral("IntComms"));
    m_net = new NetModule(s, CommsModule::Internal, pickers, this);
    build(sh);
}

// A negative result means that nothing is selected, so callers that index a table with it must
// test for that first.
int IntComms::protocol() const { return s.controls.combo(QStringLiteral("cbCommsProtocol"))->itemIndex(); }

// The order of the steps matters. Controls are registered before they are looked up by name,
// m_parts is filled before applyView walks it, and the start contents of the selector are set
// before its change handler is connected.
void IntComms::build(Shell& sh) {
    auto* outer = s.controls.group(kGroup);
    // The outer group must already have a vertical layout; the cast does not check the type.
    auto* lay = static_cast<QVBoxLayout*>(outer->layout());
    // The object name given here is the key under which the other methods look the control up, so
    // the name tables above and these calls must agree letter for letter.
    auto add = [this](auto* w, const char* n) {
        w->setObjectName(QString::fromLatin1(n));
        s.controls.add(w);
        return w;
    };
    auto label = [](const char* text) { return new QLabel(QString::fromLatin1(text)); };

    // Protocol selector.
    auto* top = new QHBoxLayout;
    top->addWidget(label("Comms Type"));
    auto* sel = add(new ctl::ComboList, "cbCommsProtocol");
    sel->setItems(kStartItems);
    top->addWidget(sel);
    top->addStretch();
    lay->addLayout(top);

    // Settings of Profibus-DP, Modbus-RTU and CANbus.
    auto* old = add(new ctl::CaptionGroup(QStringLiteral(" Communication Settings")), "gbOldIntComms01");
    auto* g = new QGridLayout(old);
    int row = 0;
    // Adds one grid row and files the editor together with its caption and unit under the editor's
    // name. applyView can then hide the whole row by one name; a label left out of the list would
    // stay on screen alone. The call order is the order on the page.
    auto place = [&](QWidget* editor, const char* name, const char* caption, const char* unit) {
        QList<QWidget*> parts{editor};
        if (caption) {
            QLabel* l = label(caption);
            g->addWidget(l, row, 0);
            parts << l;
        }
        g->addWidget(editor, row, 1);
        if (unit) {
            QLabel* u = label(unit);
            g->addWidget(u, row, 2);
            parts << u;
        }
        m_parts.insert(QString::fromLatin1(name), parts);
        ++row;
    };
    auto* addr = add(new ctl::SpinEdit, "seCommsAddr");
    // Just the starting range: applyView sets the maximum again for the protocol that is selected.
    addr->setRange(0, 126);
    addr->setValue(0);
    if (auto* le = addr->findChild<QLineEdit*>())
        le->setMaxLength(3);
    place(addr, "seCommsAddr", "Address :", nullptr);
    auto* gsd = add(new ctl::ComboList, "cbGSD_Support");
    gsd->setItems({QStringLiteral("QARNF880"), QStringLiteral("QARNF877")});
    gsd->setToolTip(QStringLiteral("GSD file suport for RZ Relay / Vorquel Relay"));
    place(gsd, "cbGSD_Support", "GSD Supported : ", nullptr);
    place(add(new ctl::ComboList, "cbBaudRate"), "cbBaudRate", "Baud Rate :", "kbps");
    auto* timeout = add(new ctl::SpinEdit, "seModTimeOut");
    timeout->setRange(0, 200);
    timeout->setValue(0);
    place(timeout, "seModTimeOut", "Timeout :", "Sec.");
    // Four characters is the most that hexAddrValid accepts and hexAddrValue reads, so the editor
    // length follows from them. "0000" is the text for address 0.
    for (const HexAddr& h : kHexAddrs) {
        auto* ed = add(new QLineEdit(QStringLiteral("0000")), h.editor);
        ed->setMaxLength(4);
        ed->setMaximumWidth(70);
        place(ed, h.editor, h.label, "Hex");
    }
    place(add(new ctl::TriCheck(QStringLiteral("RZ Compatiable")), "cbRZComp"), "cbRZComp", nullptr, nullptr);
    g->setColumnStretch(3, 1);
    lay->addWidget(old);

    // Module status of the first three protocols.
    auto statusGroup = [&](const char* name, const char* caption) {
        auto* grp = add(new ctl::CaptionGroup(QString::fromLatin1(caption)), name);
        new QGridLayout(grp);
        lay->addWidget(grp);
        return static_cast<QGridLayout*>(grp->layout());
    };
    // Uses up to three grid columns from c on: caption, field and unit. That is why the second
    // block of Profibus fields starts at column 3.
    auto memoField = [&](QGridLayout* gl, int r, int c, const char* name, const char* caption, const char* unit) {
        gl->addWidget(label(caption), r, c);
        auto* m = add(new ctl::Memo, name);
        m->setMaximumHeight(m->sizeHint().height());
        gl->addWidget(m, r, c + 1);
        if (unit)
            gl->addWidget(label(unit), r, c + 2);
    };
    // Read-only, because these fields show what decodeN reports and are not part of the settings
    // that are sent.
    auto editField = [&](QGridLayout* gl, int r, const char* name, const char* caption, const char* unit) {
        gl->addWidget(label(caption), r, 0);
        auto* e = add(new QLineEdit, name);
        e->setReadOnly(true);
        e->setMaximumWidth(120);
        gl->addWidget(e, r, 1);
        if (unit)
            gl->addWidget(label(unit), r, 2);
    };
    QGridLayout* pb = statusGroup("gbProfibusStatus", " Profibus Status");
    memoField(pb, 0, 0, "mbCyclicTime", "Cyclic Time", "msec");
    memoField(pb, 1, 0, "mbCycTimePosDev", "Cyclic Time Positive Deviation", "%");
    memoField(pb, 2, 0, "mbCycTimeNegDev", "Cyclic Time Negative Deviation", "%");
    memoField(pb, 3, 0, "mbCommsModStat_6", "VPC Stack Revision", nullptr);
    memoField(pb, 4, 0, "mbCommsModStat_7", "Comms Software Revision", nullptr);
    memoField(pb, 0, 3, "mbCommsModStat_0", "Baud Rate", nullptr);
    memoField(pb, 1, 3, "mbCommsModStat_1", "VPC Revision", nullptr);
    memoField(pb, 2, 3, "mbCommsModStat_2", "DP State", nullptr);
    memoField(pb, 3, 3, "mbCommsModStat_3", "Watchdog State", nullptr);
    pb->setColumnStretch(6, 1);
    QGridLayout* mb = statusGroup("gbModbusStatus", " Modbus Status");
    editField(mb, 0, "edModCycTmr", "Cyclic Time", "Sec");
    editField(mb, 1, "edHartBeatCntr", "Longest Cycle Time", "Sec");
    editField(mb, 2, "edListenMode", "Listen Mode", nullptr);
    editField(mb, 3, "edMessCntr", "Message Counter", nullptr);
    editField(mb, 4, "edCRCCntr", "CRC Counter", nullptr);
    // In spite of its name this field shows the revision: decodeN fills it from status::revision,
    // not from a counter.
    editField(mb, 5, "edErrorCntr", "Revision", nullptr);
    mb->setColumnStretch(3, 1);
    QGridLayout* cb = statusGroup("gbCanbusStatus", " CANbus Status");
    editField(cb, 0, "edCanCycTmr", "Cyclic Time", "Sec");
    editField(cb, 1, "edLongCycleTmr", "Longest Cycle Time", "Sec");
    editField(cb, 2, "edCanStatus", "Canbus Status", nullptr);
    editField(cb, 3, "edCanRev", "Canbus Revision", nullptr);
    cb->setColumnStretch(3, 1);

    // Modbus/TCP and PROFINET of the internal module.
    lay->addWidget(m_net->modbusTcpGroup());
    lay->addWidget(m_net->profinetGroup());
    // The groups need entries in m_parts too. Without them applyView would find no widget under
    // their names, and the groups would stay visible for every protocol.
    for (const char* n : {"gbProfibusStatus", "gbModbusStatus", "gbCanbusStatus", "gbOldIntComms01",
                          "gbIntComms_ModbusTCP", "gbIntComms_PROFINET"})
        if (!m_parts.contains(QString::fromLatin1(n)))
            m_parts.insert(QString::fromLatin1(n), {s.controls.widget(QString::fromLatin1(n))});

    // Commands.
    auto* buttons = new QHBoxLayout;
    // The two command buttons are not created here but looked up, so they must be registered
    // before build runs; here they get their captions, their place and their handlers.
    QAbstractButton* rd = s.controls.button(QStringLiteral("bCommsSettingRd"));
    QAbstractButton* tx = s.controls.button(QStringLiteral("bCommSettings"));
    rd->setText(QStringLiteral("Read settings from relay"));
    tx->setText(QStringLiteral("Transmit settings to relay"));
    buttons->addWidget(rd);
    buttons->addWidget(tx);
    buttons->addStretch();
    lay->addLayout(buttons);
    connect(rd, &QAbstractButton::clicked, this, [this] { bCommsSettingRdClick(); });
    connect(tx, &QAbstractButton::clicked, this, [this] { bCommSettingsClick(); });

    // Handlers and change tracking.
    connect(sel, &QComboBox::currentIndexChanged, this, [this] { cbCommsProtocolChange(); });
    // The protocol selector is not in this list because cbCommsProtocolChange marks the group as
    // changed itself.
    for (const char* n : {"seCommsAddr", "cbBaudRate", "cbGSD_Support", "seModTimeOut", "edActualAddr",
                          "edCommandAddr", "edSetAddr", "cbRZComp"})
        rlink::trackChanges(s, s.controls.object(QString::fromLatin1(n)), kGroup);
    struct GridHandler {
        const char* grid;
        void (IntComms::*handler)();
    };
    const GridHandler grids[] = {
        {"IntCommsPROFINET_AssBits", &IntComms::IntCommsPROFINET_AssBitsDblClick},
        {"IntCommsPROFINET_AssWords", &IntComms::IntCommsPROFINET_AssWordsDblClick},
        {"IntCommsModbusTCP_AssBits", &IntComms::IntCommsModbusTCP_AssBitsDblClick},
        {"IntCommsModbusTCP_AssWords", &IntComms::IntCommsModbusTCP_AssWordsDblClick},
    };
    for (const GridHandler& h : grids) {
        QTableWidget* t = s.controls.grid(QString::fromLatin1(h.grid));
        // The row h is captured by copy, since the table is local to build and is gone when the
        // first double-click arrives.
        connect(t, &QTableWidget::cellDoubleClicked, this, [this, h] { (this->*h.handler)(); });
    }

    // Nothing has called the change handler yet, so the controls are matched to the start
    // selection here.
    applyView();
    sh.revisionAdjusters.push_back([this] { adjustProtocolList(); });
    rlink::Dispatcher& d = *sh.dispatcher;
    // The decoders and the revision adjuster keep a plain pointer to this object, so it must
    // outlive their use of it.
    d.setDecoder("M", [this](const rlink::RecordReader& r) { decodeM(r); });
    d.setDecoder("ba", [this](const rlink::RecordReader& r) { decodeBa(r); });
    d.setDecoder("bb", [this](const rlink::RecordReader& r) { decodeBb(r); });
    d.setDecoder("N", [this](const rlink::RecordReader& r) { decodeN(r); });
}

// Gives the control names with the class each is expected to have, starting with those of the
// NetModule. A control added in build and looked up by name elsewhere belongs in this list as
// well.
ControlRefs IntComms::tableControls() const {
    ControlRefs out = m_net->tableControls();
    auto add = [&](const char* n, const QMetaObject& kind) { out.push_back({QString::fromLatin1(n), &kind}); };
    add("cbCommsProtocol", ctl::ComboList::staticMetaObject);
    add("gbIntCommsOuterBorder", ctl::CaptionGroup::staticMetaObject);
    // Here the names are listed as plain widgets, as applyView uses them; most come again below
    // with the exact class that the typed lookups need.
    for (const char* n : kViewControls)
        add(n, QWidget::staticMetaObject);
    for (const char* n : {"gbOldIntComms01", "gbProfibusStatus", "gbModbusStatus", "gbCanbusStatus"})
        add(n, ctl::CaptionGroup::staticMetaObject);
    add("seCommsAddr", ctl::SpinEdit::staticMetaObject);
    add("seModTimeOut", ctl::SpinEdit::staticMetaObject);
    add("cbGSD_Support", ctl::ComboList::staticMetaObject);
    add("cbBaudRate", ctl::ComboList::staticMetaObject);
    add("cbRZComp", ctl::TriCheck::staticMetaObject);
    for (const HexAddr& h : kHexAddrs)
        add(h.editor, QLineEdit::staticMetaObject);
    for (const char* n : {"mbCyclicTime", "mbCycTimePosDev", "mbCycTimeNegDev", "mbCommsModStat_0", "mbCommsModStat_1",
                          "mbCommsModStat_2", "mbCommsModStat_3", "mbCommsModStat_6", "mbCommsModStat_7"})
        add(n, ctl::Memo::staticMetaObject);
    for (const char* n : {"edModCycTmr", "edHartBeatCntr", "edListenMode", "edMessCntr", "edCRCCntr", "edErrorCntr",
                          "edCanCycTmr", "edLongCycleTmr", "edCanStatus", "edCanRev"})
        add(n, QLineEdit::staticMetaObject);
    for (const char* n : {"bCommsSettingRd", "bCommSettings"})
        add(n, QAbstractButton::staticMetaObject);
    return out;
}

// The four double-click handlers differ just in the grid they look up and pass on to the
// NetModule.
void IntComms::IntCommsPROFINET_AssBitsDblClick() {
    m_net->gridDblClick(s.controls.grid(QStringLiteral("IntCommsPROFINET_AssBits")));
}
void IntComms::IntCommsPROFINET_AssWordsDblClick() {
    m_net->gridDblClick(s.controls.grid(QStringLiteral("IntCommsPROFINET_AssWords")));
}
void IntComms::IntCommsModbusTCP_AssBitsDblClick() {
    m_net->gridDblClick(s.controls.grid(QStringLiteral("IntCommsModbusTCP_AssBits")));
}
void IntComms::IntCommsModbusTCP_AssWordsDblClick() {
    m_net->gridDblClick(s.controls.grid(QStringLiteral("IntCommsModbusTCP_AssWords")));
}

// Goes through the full control list and not just the wanted names, so that whatever the previous
// protocol showed is hidden again. Without a matching view everything is hidden and the address
// limit falls back to 126.
void IntComms::applyView() {
    const int p = protocol();
    const View* view = nullptr;
    for (const View& v : kViews)
        if (v.protocol == p)
            view = &v;
    for (const char* n : kViewControls) {
        const bool shown = view && view->shown.contains(QLatin1String(n));
        for (QWidget* w : m_parts.value(QString::fromLatin1(n)))
            w->setVisible(shown);
    }
    // The editor keeps a larger value until it is next left.
    s.controls.spin(QStringLiteral("seCommsAddr"))->setMaxValue(view ? view->addressMax : 126);
}

// Puts the index back to 0, so a baud rate read from the relay must be set after this has run.
// Protocols from 4 on have no list of their own here and leave the items as they were.
void IntComms::refillBaudRates() {
    ctl::ComboList* baud = s.controls.combo(QStringLiteral("cbBaudRate"));
    const int p = protocol();
    if (p >= 0 && p < 4)
        baud->setItems(kBaudRates[p]);
    baud->setItemIndexQuiet(0);
}

void IntComms::cbCommsProtocolChange() {
    applyView();
    refillBaudRates();
    rlink::markChanged(s, kGroup);
}

// Sets the index quietly and then calls the change handler directly, so the view and the baud list
// are rebuilt once, also when the record names the protocol that is already selected.
void IntComms::selectProtocol(int index) {
    s.controls.combo(QStringLiteral("cbCommsProtocol"))->setItemIndexQuiet(index);
    cbCommsProtocolChange();
}

// The two revision outcomes want eight or four entries. The count tests skip a list that already
// has the right length, and items then stays empty, which ends the method before the selector is
// touched.
void IntComms::adjustProtocolList() {
    ctl::ComboList* sel = s.controls.combo(QStringLiteral("cbCommsProtocol"));
    QStringList items;
    switch (rlink::gateThreeWay(s.revision(), kRev5c)) {
    case rlink::Gate::Later:
        if (sel->count() < 5)
            items = kRefillItems;
        break;
    case rlink::Gate::Older:
        if (sel->count() > 4)
            items = kRefillItems.mid(0, 4);
        break;
    case rlink::Gate::Unchanged:
        break;
    }
    if (items.isEmpty())
        return;
    // The choice survives a refill when the new list still has it.
    const int keep = sel->itemIndex();
    sel->setItems(items);
    sel->setItemIndexQuiet(keep);
    // PROFINET is index 5, which a list cut to four entries cannot hold. The selection then
    // differs from keep, and as the quiet setter is used the view has to be refreshed here.
    if (sel->itemIndex() != keep)
        applyView();
}

// ---- reading ----------------------------------------------------------------------

void IntComms::bCommsSettingRdClick() {
    // Asks for M below "Rev 5c" and for ba otherwise. If neither gate accepts the revision,
    // nothing is sent and no job is started.
    if (!s.connected())
        return;
    const QString rev = s.revision();
    if (rlink::gateStrictBelow(rev, kRev5c)) {
        s.send("*?M#");
        s.st.readCommsJob = true;
        s.progress->begin(QStringLiteral("Reading communication"), 0, 100);
    } else if (rlink::gateStrict(rev, kRev5c)) {
        s.send("*??ba#");
        // decodeBa ignores ba records while this flag is clear, so a read that does not raise it
        // would leave the page unchanged.
        s.st.readIntComms1Job = true;
        s.progress->begin(QStringLiteral("Reading internal communication 01"), 0, 200);
    }
}

// The protocol must be selected before the call, because it decides what the address byte means.
// For Profibus-DP and CANbus, 131 (0x83) is address 3 with the flag in bit 7 set; for Modbus-RTU
// it is address 131. Other protocols leave the page alone.
void IntComms::applyLegacyFields(const rlink::RecordReader& r, bool fromM, bool full) {
    const int p = protocol();
    if (p < proto::Profibus || p > proto::CANbus)
        return;
    const int a = r.num(posOf(Net::Address, fromM), 3);
    ctl::SpinEdit* addr = s.controls.spin(QStringLiteral("seCommsAddr"));
    if (p == proto::Profibus) {
        s.controls.combo(QStringLiteral("cbGSD_Support"))->setItemIndexQuiet(rlink::bitTest(quint8(a), 7) ? 1 : 0);
        addr->setValue(a & 0x7f);
        return;
    }
    if (p == proto::ModbusRtu) {
        addr->setValue(a);
    } else {
        s.controls.check(QStringLiteral("cbRZComp"))->setCheckedQuiet(rlink::bitTest(quint8(a), 7));
        addr->setValue(a & 0x7f);
    }
    if (!full)
        return; // older firmware sends address and protocol only
    s.controls.combo(QStringLiteral("cbBaudRate"))->setItemIndexQuiet(r.num(posOf(Net::Baud, fromM), 3));
    s.controls.spin(QStringLiteral("seModTimeOut"))->setValue(r.num(posOf(Net::TimeOut, fromM), 3));
    if (p != proto::CANbus)
        return;
    for (const HexAddr& h : kHexAddrs) {
        // The two halves are separate decimal fields: 18 and 171 give 18 * 256 + 171 = 4779, shown
        // as "12AB".
        const int v = r.num(posOf(h.hi, fromM), 3) * 256 + r.num(posOf(h.lo, fromM), 3);
        s.controls.edit(QString::fromLatin1(h.editor))->setText(hexAddrText(v));
    }
}

void IntComms::decodeM(const rlink::RecordReader& r) {
    // From "Rev 5c" the settings come with "ba"; the M record then only
    // confirms a write.
    const QString rev = s.revision();
    if (!rlink::gateStrictBelow(rev, kRev5c))
        return;
    // The protocol comes first: it refills the baud list and resets its index, which would wipe
    // out a baud rate set earlier, and applyLegacyFields reads the record by it.
    selectProtocol(r.num(posOf(Net::Protocol, true), 3));
    applyLegacyFields(r, true, rlink::revAtLeast(rev, kRev2e));
}

void IntComms::decodeBa(const rlink::RecordReader& r) {
    if (!s.st.readIntComms1Job)
        return;
    // The first byte holds the protocol in the bits of kProtocolMask. For PROFINET the whole byte
    // is passed on to applyFlags, so it must not be masked in place.
    const int byte0 = r.num(3, 3);
    selectProtocol(byte0 & proto::kProtocolMask);
    const int p = protocol();
    if (p >= proto::Profibus && p <= proto::CANbus)
        applyLegacyFields(r, false, true);
    if (p == proto::Profinet)
        m_net->applyFlags(byte0);
    if (p == proto::ModbusTcp || p == proto::Profinet)
        m_net->applyBytes(r, p, 0, 49, 3);
}

void IntComms::decodeBb(const rlink::RecordReader& r) {
    if (!s.st.readIntComms2Job)
        return;
    // Nothing in this method reads a protocol from bb; it relies on the one that decodeBa
    // selected, so ba has to be decoded first.
    const int p = protocol();
    if (p != proto::ModbusTcp && p != proto::Profinet)
        return;
    // Bytes 50 to 65 are 16 values of three characters, 48 in all, starting at 3. The name
    // therefore begins at 3 + 48 = 51, and a change to the byte range moves it.
    m_net->applyBytes(r, p, 50, 65, 3);
    if (p == proto::Profinet)
        m_net->applyName(r, 51);
}

// The status record is interpreted by the protocol selected on the page, so the same positions
// mean different things after the selection changes. Just the fields of that protocol are filled.
void IntComms::decodeN(const rlink::RecordReader& r) {
    const int p = protocol();
    auto memo = [this](const char* n) { return s.controls.memo(QString::fromLatin1(n)); };
    auto edit = [this](const char* n) { return s.controls.edit(QString::fromLatin1(n)); };
    switch (p) {
    case proto::Profibus: {
        // The three times are shown as the characters received, without conversion to a number.
        memo("mbCyclicTime")->setText(QString::fromLatin1(r.raw(2, 3)));
        memo("mbCycTimePosDev")->setText(QString::fromLatin1(r.raw(5, 3)));
        memo("mbCycTimeNegDev")->setText(QString::fromLatin1(r.raw(8, 3)));
        const int baud = r.num(11, 3);
        // One byte carries two codes. 179 (0xB3) has 3 in the low half, "1,5 mb", and 11 in the
        // high half, "Rev B".
        showText(memo("mbCommsModStat_0"), kProfibusBaud, baud & 15);
        showText(memo("mbCommsModStat_1"), kVpcRevision, (baud >> 4) & 15);
        const int dp = r.num(14, 3);
        // Bits 4 and 5 give the DP state, bits 6 and 7 the watchdog. 96 gives 2, data exchange,
        // and 1, baud control; the value 3 has no text in either table and leaves the field as it
        // was.
        showText(memo("mbCommsModStat_2"), kDpState, (dp >> 4) & 3);
        showText(memo("mbCommsModStat_3"), kWatchdog, (dp >> 6) & 3);
        memo("mbCommsModStat_6")->setText(status::twoPart(r.num(29, 3)));
        memo("mbCommsModStat_7")->setText(status::twoPart(r.num(32, 3)));
        break;
    }
    case proto::ModbusRtu:
        edit("edModCycTmr")->setText(status::tenths(r.num(2, 3)));
        edit("edHartBeatCntr")->setText(status::tenths(r.num(5, 3)));
        edit("edListenMode")->setText(rlink::bitTest(quint8(r.num(8, 3)), 0) ? QStringLiteral("Enabled")
                                                                               : QStringLiteral("Disabled"));
        // The counters come as high and low byte in separate fields: 2 and 10 give 522.
        edit("edMessCntr")->setText(QString::number(r.num(11, 3) * 256 + r.num(14, 3)));
        edit("edErrorCntr")->setText(status::revision(r.num(23, 3), r.num(26, 3)));
        edit("edCRCCntr")->setText(QString::number(r.num(29, 3) * 256 + r.num(32, 3)));
        break;
    case proto::CANbus: {
        edit("edCanCycTmr")->setText(status::tenths(r.num(2, 3)));
        edit("edLongCycleTmr")->setText(status::tenths(r.num(5, 3)));
        const quint8 bits = quint8(r.num(8, 3));
        // Bit 0 stands for sending and bit 4 for receiving, so 17 shows "TX & RX" and 16 "RX
        // Only".
        const bool tx = rlink::bitTest(bits, 0), rx = rlink::bitTest(bits, 4);
        edit("edCanStatus")
            ->setText(tx && rx ? QStringLiteral("TX & RX")
                      : tx     ? QStringLiteral("TX Only")
                      : rx     ? QStringLiteral("RX Only")
                               : QStringLiteral("No TX & RX"));
        edit("edCanRev")->setText(QString::number(r.num(11, 3)) + u'A');
        break;
    }
    // Also reached with no protocol or " None" selected, so the NetModule gets those values of p
    // as well.
    default:
        m_net->decodeStatus(r, p);
        break;
    }
}

// ---- writing ----------------------------------------------------------------------

void IntComms::bCommSettingsClick() {
    // The checks run from connection to lock to selection, and each one ends the command before
    // any job state is changed.
    if (!s.requireConnection())
        return;
    if (frontEndLocked(s)) {
        s.dialogs->error(kLockedText);
        return;
    }
    const int p = protocol();
    if (p < 0) {
        s.dialogs->error(QStringLiteral("No protocol is selected.\rPlease choose a Comms Type before transmitting."));
        return;
    }
    try {
        // " None" is index 0 and takes this way too, as an *M frame with fixed tail fields. The
        // test also keeps p from 0 to 3, which writeNetwork needs to index its four-row tables.
        if (p <= proto::CANbus)
            writeNetwork(p);
        else
            writeModule(p);
    } catch (const std::exception&) {
        s.dialogs->error(kSendErrorText);
    }
}

// All checks come before the frame is built, so refused input leaves the shared job state as it
// was.
void IntComms::writeNetwork(int p) {
    const int address = s.controls.spin(QStringLiteral("seCommsAddr"))->value();
    if (address < 0 || address > kAddressLimit[p]) {
        s.dialogs->error(QStringLiteral("The %1address must be from 0 to %2.\rPlease correct it and transmit again.")
                             .arg(QLatin1String(kProtocolNames[p]))
                             .arg(kAddressLimit[p]));
        return;
    }
    // The other two protocols have fixed numbers in place of the baud rate in kMFrameTail, so a
    // missing selection does not matter for them.
    if ((p == proto::ModbusRtu || p == proto::CANbus) &&
        s.controls.combo(QStringLiteral("cbBaudRate"))->itemIndex() < 0) {
        s.dialogs->error(QStringLiteral("No baud rate is selected.\rPlease choose one before transmitting."));
        return;
    }
    int hex[3] = {0, 0, 0};
    if (p == proto::CANbus) {
        for (int i = 0; i < 3; ++i) {
            const QString t = s.controls.edit(QString::fromLatin1(kHexAddrs[i].editor))->text();
            if (!hexAddrValid(t)) {
                s.dialogs->error(QStringLiteral("%1 \"%2\" is not a hexadecimal address.\rUse up to four digits 0 "
                                                "to 9 and A to F.")
                                     .arg(QString::fromLatin1(kHexAddrs[i].label).remove(QStringLiteral(" :")), t));
                return;
            }
            // The conversion to upper case is needed: hexAddrValid lets "ab" through, but
            // hexAddrValue would read both letters as 0.
            hex[i] = hexAddrValue(t.toUpper());
        }
    }
    // Supplies the value for an editor entry of kMFrameTail. Addresses are split into two bytes,
    // so 4779 goes out as 18 and 171, the reverse of what applyLegacyFields puts together.
    auto editorValue = [&](Net f) {
        switch (f) {
        case Net::Baud:
            return s.controls.combo(QStringLiteral("cbBaudRate"))->itemIndex();
        case Net::TimeOut:
            return s.controls.spin(QStringLiteral("seModTimeOut"))->value();
        case Net::ActualHi:
            return hex[0] >> 8;
        case Net::ActualLo:
            return hex[0] & 255;
        case Net::CommandHi:
            return hex[1] >> 8;
        case Net::CommandLo:
            return hex[1] & 255;
        case Net::SettingHi:
            return hex[2] >> 8;
        case Net::SettingLo:
            return hex[2] & 255;
        default:
            return 0;
        }
    };
    // Bit 7 is free for the flag because the limits checked above, 126 and 127, fit in seven bits.
    // CANbus address 5 with the box ticked becomes 133.
    int addressByte = address;
    if ((p == proto::Profibus && s.controls.combo(QStringLiteral("cbGSD_Support"))->itemIndex() == 1) ||
        (p == proto::CANbus && s.controls.check(QStringLiteral("cbRZComp"))->isTicked()))
        addressByte |= 0x80;
    QByteArray f = "*M" + rlink::num3(addressByte) + rlink::num3(p);
    // Continues the example: address byte 133, protocol 3, baud index 1 and timeout 10 start the
    // frame as "*M133003001010". With ten fields of three digits, two leading characters and the
    // closing "#" it is 33 characters long.
    for (int v : kMFrameTail[p])
        f += rlink::num3(v >= 0 ? v : editorValue(Net(-1 - v)));
    f += '#';

    // send is not called here; the frame waits in frameComms and txCommsJob announces it. The
    // expected sum must come from this very frame, and the confirmed flag is cleared so that an
    // earlier write's confirmation does not count for this one.
    s.st.frameComms = f;
    s.st.ExpectedEcho = rlink::frameSum(f, 2, 8);
    s.st.EchoConfirmed = false;
    s.st.txCommsJob = true;
    s.UpdateFailTmr->start();
    s.progress->begin(QStringLiteral("Transmitting internal communication"), 0, 100);
}

// fillBytes answers with a message when an entry cannot be used and with empty text otherwise.
// Staging comes after that test, so a half-filled byte block is not staged.
void IntComms::writeModule(int p) {
    const QString problem = m_net->fillBytes(p, intCommsBytes);
    if (!problem.isEmpty()) {
        s.dialogs->error(problem);
        return;
    }
    m_net->stageWrite(intCommsBytes, {"BA", "BB", s.st.frameIntComms1, s.st.frameIntComms2, s.st.txIntComms1Job,
                                      QStringLiteral("Transmitting internal communication 01")});
}

// ---- change notes -------------------------------------------------------------------

std::optional<QList<writediff::Field>> IntComms::differences() const {
    // An empty result list and no result mean different things: the list is empty when the
    // compared values agree, while nullopt says that a record needed for the comparison is not
    // there.
    const auto& records = s.st.lastBlockPayload;
    const QString rev = s.revision();
    const bool module = rlink::gateStrict(rev, kRev5c);
    const QByteArray key = module ? QByteArrayLiteral("ba") : QByteArrayLiteral("M");
    if (!records.contains(key))
        return std::nullopt;
    const rlink::RecordReader r(records.value(key));
    QList<writediff::Field> out;
    const ctl::ComboList* protocols = s.controls.combo(QStringLiteral("cbCommsProtocol"));
    // Compares the displayed texts, so both sides must be formatted the same way or equal values
    // would be reported as different.
    auto add = [&out](const QWidget* w, const QString& relay, const QString& now) {
        if (relay != now)
            out.append({ctl::labelOf(w), relay, now});
    };
    // List names are padded with blanks and therefore trimmed. An index outside the list, as a
    // relay may report one, becomes "item 9" and so still shows up as a difference.
    auto item = [](const ctl::ComboList* cb, int i) {
        return i >= 0 && i < cb->count() ? cb->itemText(i).trimmed() : QStringLiteral("item %1").arg(i);
    };
    try {
        const int relayProtocol = module ? r.num(3, 3) & proto::kProtocolMask : r.num(posOf(Net::Protocol, true), 3);
        const int p = protocol();
        add(protocols, item(protocols, relayProtocol), item(protocols, p));
        if (relayProtocol != p)
            return out; // the other settings belong to another protocol
        if (p >= proto::Profibus && p <= proto::CANbus) {
            const int a = r.num(posOf(Net::Address, !module), 3);
            const ctl::SpinEdit* addr = s.controls.spin(QStringLiteral("seCommsAddr"));
            // For Profibus-DP and CANbus bit 7 is taken off here and compared as a setting of its
            // own below. A relay byte of 131 thus counts as address 3, while Modbus-RTU uses all
            // eight bits.
            add(addr, QString::number(p == proto::ModbusRtu ? a : a & 0x7f), QString::number(addr->value()));
            if (p == proto::Profibus) {
                const ctl::ComboList* gsd = s.controls.combo(QStringLiteral("cbGSD_Support"));
                add(gsd, item(gsd, rlink::bitTest(quint8(a), 7) ? 1 : 0), item(gsd, gsd->itemIndex()));
                return out;
            }
            if (p == proto::CANbus) {
                const ctl::TriCheck* rz = s.controls.check(QStringLiteral("cbRZComp"));
                auto onOff = [](bool on) { return on ? QStringLiteral("Selected") : QStringLiteral("Not selected"); };
                add(rz, onOff(rlink::bitTest(quint8(a), 7)), onOff(rz->isTicked()));
            }
            if (!module && !rlink::revAtLeast(rev, kRev2e))
                return out; // older firmware reports address and protocol only
            const ctl::ComboList* baud = s.controls.combo(QStringLiteral("cbBaudRate"));
            add(baud, item(baud, r.num(posOf(Net::Baud, !module), 3)), item(baud, baud->itemIndex()));
            const ctl::SpinEdit* timeOut = s.controls.spin(QStringLiteral("seModTimeOut"));
            add(timeOut, QString::number(r.num(posOf(Net::TimeOut, !module), 3)), QString::number(timeOut->value()));
            if (p == proto::CANbus)
                for (const HexAddr& h : kHexAddrs) {
                    const int v = r.num(posOf(h.hi, !module), 3) * 256 + r.num(posOf(h.lo, !module), 3);
                    const QLineEdit* ed = s.controls.edit(QString::fromLatin1(h.editor));
                    // Valid editor text is brought to the same four-digit form as the relay value,
                    // so "ab" against "00AB" is no difference. Text that is not valid hex is shown
                    // as typed.
                    add(ed, hexAddrText(v),
                        hexAddrValid(ed->text()) ? hexAddrText(hexAddrValue(ed->text().toUpper())) : ed->text());
                }
            return out;
        }
        if (p == proto::ModbusTcp || p == proto::Profinet) {
            // These settings are spread over both blocks. With ba alone the comparison would be
            // incomplete, so it is given up and the notes already collected are dropped.
            if (!records.contains("bb"))
                return std::nullopt;
            m_net->appendDifferences(out, p, r, rlink::RecordReader(records.value("bb")));
        }
    } catch (const rlink::FieldError&) {
        // An accepted record has its fields; a short one compares what it has.
    }
    return out;
}

} // namespace config
