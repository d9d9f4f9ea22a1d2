#include "comms/ExtComms.h"

#include "controls/Labels.h"
#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "controls/Progress.h"
#include "comms/IntComms.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace config {

const QStringList ExtComms::kTypes = {"None",       "Profibus-DP", "Modbus-RTU",  "CANbus",
                                      "Modbus/TCP", "PROFINET",    "EtherNet/IP", "DeviceNet"};

ExtComms::ExtComms(Shell& sh, const fieldbus::Pickers& pickers) : QObject(sh.window), s(sh) {
    setObjectName(QStringLiteral("ExtComms"));
    m_net = new NetModule(s, CommsModule::External, pickers, this);
    build(sh);
}

int ExtComms::type() const { return s.controls.combo(QStringLiteral("cbExtCommsTypeSel"))->itemIndex(); }

void ExtComms::build(Shell& sh) {
    auto* page = static_cast<QVBoxLayout*>(s.page(QStringLiteral("tsExtCommsTab"))->layout());
    auto* outer = new ctl::CaptionGroup(QStringLiteral(" External Communication Module"));
    outer->setObjectName(QStringLiteral("gbExtCommsOuterBorder"));
    s.controls.add(outer);
    auto* lay = new QVBoxLayout(outer);
    page->addWidget(outer);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Comms Type")));
    auto* sel = new ctl::ComboList;
    sel->setObjectName(QStringLiteral("cbExtCommsTypeSel"));
    s.controls.add(sel);
    sel->setItems(kTypes);
    top->addWidget(sel);
    top->addStretch();
    lay->addLayout(top);
    lay->addWidget(m_net->modbusTcpGroup());
    lay->addWidget(m_net->profinetGroup());

    auto* buttons = new QHBoxLayout;
    QAbstractButton* rd = s.controls.button(QStringLiteral("btExtCommsSetFrmRel"));
    QAbstractButton* tx = s.controls.button(QStringLiteral("btExtCommsTransmit"));
    rd->setText(QStringLiteral("Read settings from relay"));
    tx->setText(QStringLiteral("Transmit settings to relay"));
    buttons->addWidget(rd);
    buttons->addWidget(tx);
    buttons->addStretch();
    lay->addLayout(buttons);
    connect(rd, &QAbstractButton::clicked, this, [this] { btExtCommsSetFrmRelClick(); });
    connect(tx, &QAbstractButton::clicked, this, [this] { btExtCommsTransmitClick(); });

    connect(sel, &QComboBox::currentIndexChanged, this, [this] {
        cbExtCommsTypeSelChange();
        // The type is a setting of the file too: a user's choice must not be
        // lost on close.
        if (!s.st.LoadingSettingsFile)
            s.st.SettingsSaved = false;
    });
    struct GridHandler {
        const char* grid;
        void (ExtComms::*handler)();
    };
    const GridHandler grids[] = {
        {"ExtCommsPROFINET_AssBits", &ExtComms::ExtCommsPROFINET_AssBitsDblClick},
        {"ExtCommsPROFINET_AssWords", &ExtComms::ExtCommsPROFINET_AssWordsDblClick},
        {"ExtCommsModbusTCP_AssBits", &ExtComms::ExtCommsModbusTCP_AssBitsDblClick},
        {"ExtCommsModbusTCP_AssWords", &ExtComms::ExtCommsModbusTCP_AssWordsDblClick},
    };
    for (const GridHandler& h : grids)
        connect(s.controls.grid(QString::fromLatin1(h.grid)), &QTableWidget::cellDoubleClicked, this,
                [this, h] { (this->*h.handler)(); });

    rlink::Dispatcher& d = *sh.dispatcher;
    d.setDecoder("j", [this](const rlink::RecordReader& r) { decodeJ(r); });
    d.setDecoder("k", [this](const rlink::RecordReader& r) { decodeK(r); });
    d.setDecoder("n", [this](const rlink::RecordReader& r) { decodeN(r); });
}

ControlRefs ExtComms::tableControls() const {
    ControlRefs out = m_net->tableControls();
    out.push_back({QStringLiteral("cbExtCommsTypeSel"), &ctl::ComboList::staticMetaObject});
    out.push_back({QStringLiteral("gbExtCommsOuterBorder"), &ctl::CaptionGroup::staticMetaObject});
    out.push_back({QStringLiteral("gbExtCommsModbusTCP"), &ctl::CaptionGroup::staticMetaObject});
    out.push_back({QStringLiteral("gbExtCommsProfiNet"), &ctl::CaptionGroup::staticMetaObject});
    out.push_back({QStringLiteral("btExtCommsSetFrmRel"), &QAbstractButton::staticMetaObject});
    out.push_back({QStringLiteral("btExtCommsTransmit"), &QAbstractButton::staticMetaObject});
    return out;
}

void ExtComms::ExtCommsPROFINET_AssBitsDblClick() {
    m_net->gridDblClick(s.controls.grid(QStringLiteral("ExtCommsPROFINET_AssBits")));
}
void ExtComms::ExtCommsPROFINET_AssWordsDblClick() {
    m_net->gridDblClick(s.controls.grid(QStringLiteral("ExtCommsPROFINET_AssWords")));
}
void ExtComms::ExtCommsModbusTCP_AssBitsDblClick() {
    m_net->gridDblClick(s.controls.grid(QStringLiteral("ExtCommsModbusTCP_AssBits")));
}
void ExtComms::ExtCommsModbusTCP_AssWordsDblClick() {
    m_net->gridDblClick(s.controls.grid(QStringLiteral("ExtCommsModbusTCP_AssWords")));
}

void ExtComms::cbExtCommsTypeSelChange() {
    m_net->modbusTcpGroup()->hide();
    m_net->profinetGroup()->hide();
    if (type() == proto::ModbusTcp)
        m_net->modbusTcpGroup()->show();
    else if (type() == proto::Profinet)
        m_net->profinetGroup()->show();
}

void ExtComms::btExtCommsSetFrmRelClick() {
    if (!s.connected())
        return;
    s.send("*?j#");
    s.st.readExtComms1Job = true;
    s.progress->begin(QStringLiteral("Reading external communication"), 0, 100);
}

void ExtComms::btExtCommsTransmitClick() {
    if (!s.requireConnection())
        return;
    // The button stays enabled while the relay is silent; the lock still holds.
    if (frontEndLocked(s)) {
        s.dialogs->error(kLockedText);
        return;
    }
    try {
        const int t = qMax(type(), 0); // no type: None
        const QString problem = m_net->fillBytes(t, extCommsBytes);
        if (!problem.isEmpty()) {
            s.dialogs->error(problem);
            return;
        }
        m_net->stageWrite(extCommsBytes, {"J", "K", s.st.frameExtComms1, s.st.frameExtComms2, s.st.txExtComms1Job,
                                          QStringLiteral("Transmitting external communication 01")});
    } catch (const std::exception&) {
        s.dialogs->error(kSendErrorText);
    }
}

void ExtComms::fromRelayCaption() {
    s.controls.group(QStringLiteral("gbExtCommsOuterBorder"))->setEnding(ctl::CaptionGroup::FromRelay);
}

void ExtComms::decodeJ(const rlink::RecordReader& r) {
    fromRelayCaption();
    if (!s.st.readExtComms1Job)
        return;
    const int byte0 = r.num(2, 3);
    s.controls.combo(QStringLiteral("cbExtCommsTypeSel"))->setItemIndexQuiet(byte0 & proto::kProtocolMask);
    cbExtCommsTypeSelChange();
    const int t = type();
    if (t == proto::Profinet)
        m_net->applyFlags(byte0);
    if (t == proto::ModbusTcp || t == proto::Profinet)
        m_net->applyBytes(r, t, 0, 49, 2);
}

void ExtComms::decodeK(const rlink::RecordReader& r) {
    fromRelayCaption();
    if (!s.st.readExtComms2Job)
        return;
    const int t = type();
    if (t != proto::ModbusTcp && t != proto::Profinet)
        return;
    m_net->applyBytes(r, t, 50, 65, 2);
    if (t == proto::Profinet)
        m_net->applyName(r, 50);
}

void ExtComms::decodeN(const rlink::RecordReader& r) { m_net->decodeStatus(r, type()); }

// ---- change notes -------------------------------------------------------------------

std::optional<QList<writediff::Field>> ExtComms::differences() const {
    const auto& records = s.st.lastBlockPayload;
    if (!records.contains("j"))
        return std::nullopt;
    QList<writediff::Field> out;
    try {
        const rlink::RecordReader j(records.value("j"));
        const int relayType = j.num(2, 3) & proto::kProtocolMask;
        const int t = qMax(type(), 0);
        const ctl::ComboList* sel = s.controls.combo(QStringLiteral("cbExtCommsTypeSel"));
        auto item = [sel](int i) { return i < sel->count() ? sel->itemText(i).trimmed() : QStringLiteral("item %1").arg(i); };
        if (relayType != t) {
            out.append({ctl::labelOf(sel), item(relayType), item(t)});
            return out;
        }
        if (t != proto::ModbusTcp && t != proto::Profinet)
            return out;
        if (!records.contains("k"))
            return std::nullopt;
        m_net->appendDifferences(out, t, j, rlink::RecordReader(records.value("k")));
    } catch (const rlink::FieldError&) {
        // An accepted record has its fields; a short one compares what it has.
    }
    return out;
}

} // namespace config
