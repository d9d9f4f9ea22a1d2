/*
 * Keeps a combo box of ports, the port object's name and line states, and an ini file in step.
 * Every refill runs with the box's signals blocked, so the caller then applies the selection
 * itself, while a pick by the user goes through the connected slots. A listing may run on a worker
 * thread; its result is taken up only in settleList(), on the dialog's thread, which the entry
 * points that need the list call first. The ini file is written when the port opens and when a
 * line state box is toggled.
 */
#include "link/CommSetup.h"

#include "controls/Dialogs.h"
#include "controls/IniFile.h"
#include "controls/SmallFile.h"
#include "link/ComPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

namespace {
const QString kLastPortKey = QStringLiteral("link/lastPort");

// "DTR on, RTS off": read by people as well.
QString linesText(const rlink::LineStates& l) {
    return QStringLiteral("DTR %1, RTS %2").arg(l.dtr ? u"on" : u"off", l.rts ? u"on" : u"off");
}
// Only an explicit "off" clears a state, so an empty or unknown text gives both on: "DTR off, RTS
// on" yields dtr false and rts true, "" yields true and true.
rlink::LineStates linesFromText(const QString& text) {
    rlink::LineStates l;
    l.dtr = !text.contains(QLatin1String("DTR off"));
    l.rts = !text.contains(QLatin1String("RTS off"));
    return l;
}
} // namespace

// The port name is percent-encoded: "/dev/ttyUSB0" gives "portLines/%2Fdev%2FttyUSB0", one key in
// one group.
QString TForm2::lineStatesKey(const QString& port) {
    // Device paths hold separators, which the file would take for groups.
    return QStringLiteral("portLines/") + QString::fromLatin1(QUrl::toPercentEncoding(port));
}

TForm2::TForm2(rlink::ComPort& port, QWidget* parent) : QDialog(parent), m_port(port) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Comms Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    listPorts = rlink::presentPorts;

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
    lbPortDetails = new QLabel(this);
    lbPortDetails->setObjectName(QStringLiteral("lbPortDetails"));
    // Device texts are shown as they are, never as markup.
    lbPortDetails->setTextFormat(Qt::PlainText);
    lbPortDetails->setWordWrap(true);
    lbPortDetails->setFixedWidth(320);
    lbPortDetails->setMinimumHeight(2 * lbPortDetails->fontMetrics().lineSpacing());
    lbPortDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbPortDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cbDTR = new QCheckBox(QStringLiteral("&DTR on when the port opens"), this);
    cbDTR->setObjectName(QStringLiteral("cbDTR"));
    cbRTS = new QCheckBox(QStringLiteral("R&TS on when the port opens"), this);
    cbRTS->setObjectName(QStringLiteral("cbRTS"));
    // The boxes are ticked before their signal is connected, so this initial state is not stored
    // as a user's choice.
    for (QCheckBox* box : {cbDTR, cbRTS}) {
        box->setChecked(true);
        box->setToolTip(
            QStringLiteral("Kept for this port. Untick for an adapter or relay interface that resets "
                           "or hangs when the line changes as the port opens."));
        connect(box, &QCheckBox::toggled, this, &TForm2::rememberLineStates);
    }

    auto* lay = new QGridLayout(this);
    lay->addWidget(label, 0, 0, 1, 2);
    lay->addWidget(ComComboBox1, 1, 0, 1, 2);
    lay->addWidget(lbPortDetails, 2, 0, 1, 2);
    lay->addWidget(cbDTR, 3, 0, 1, 2);
    lay->addWidget(cbRTS, 4, 0, 1, 2);
    lay->addWidget(Refr, 5, 0);
    lay->addWidget(bCommSettingOk, 5, 1);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ctl::keepTitleWhole(this);

    // Picking an entry applies its name to the port at once.
    connect(ComComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        // An empty text means no entry is selected; the port then keeps the name it has.
        if (!text.isEmpty())
            m_port.setPortName(text);
        showLineStates();
    });
    connect(ComComboBox1, &QComboBox::currentIndexChanged, this, &TForm2::showDetails);
    // The port that connected is the one to offer first next time.
    connect(&m_port, &rlink::ComPort::opened, this, &TForm2::rememberPort);
    connect(Refr, &QPushButton::clicked, this, &TForm2::RefrClick);
    connect(bCommSettingOk, &QPushButton::clicked, this, &TForm2::bCommSettingOkClick);
}

bool TForm2::fillList(bool keepSelection) {
    return fillList(keepSelection, listPorts ? listPorts() : std::vector<rlink::PortInfo>());
}

// Rebuilds the entries and selects one, but leaves the port alone: callers set its name and line
// states. With keepSelection the previous entry stays selected if it is still listed, otherwise
// the first one is.
bool TForm2::fillList(bool keepSelection, std::vector<rlink::PortInfo> infos) {
    // Lets settleList() see that the list was filled after a background listing began.
    ++m_fills;
    const QString remembered = ComComboBox1->currentText();
    rlink::orderPorts(infos);
    QStringList names;
    m_details.clear();
    for (const rlink::PortInfo& info : infos) {
        names.append(info.name);
        m_details.insert(info.name, rlink::portDetails(info));
    }
    // A name already listed as a present port is skipped, so it appears once and keeps its
    // details.
    for (const QString& extra : extraPorts + m_port.namedPorts())
        if (!names.contains(extra))
            names.append(extra);
    const QSignalBlocker block(ComComboBox1);
    ComComboBox1->clear();
    ComComboBox1->addItems(names);
    // The tooltip is rich text, so the device's text is escaped to show literally.
    for (int i = 0; i < names.size(); ++i) {
        const QString details = m_details.value(names[i]);
        if (!details.isEmpty())
            ComComboBox1->setItemData(i, QStringLiteral("<p>%1</p>").arg(details.toHtmlEscaped()), Qt::ToolTipRole);
    }
    // With signals blocked, clearing the box does not reach the label; it is emptied here.
    if (names.isEmpty()) {
        showDetails();
        return true;
    }
    int index = 0;
    if (keepSelection && remembered.size() >= 2 && names.contains(remembered))
        index = int(names.indexOf(remembered));
    ComComboBox1->setCurrentIndex(index);
    showDetails();
    return true;
}

// Entries without details, such as the extra and named ports, leave the label empty.
void TForm2::showDetails() { lbPortDetails->setText(m_details.value(ComComboBox1->currentText())); }

QString TForm2::rememberedPort() const {
    if (settingsFile.isEmpty())
        return {};
    return ctl::readIniValue(settingsFile, kLastPortKey).toString();
}

// Stores the name the port was opened with, which need not be the entry shown in the box.
void TForm2::rememberPort() {
    if (settingsFile.isEmpty())
        return;
    const QString why = ctl::writeIniValues(settingsFile, {{kLastPortKey, m_port.portName()}});
    if (!why.isEmpty() && showStatus)
        showStatus(QStringLiteral("The port could not be remembered in %1: %2").arg(ctl::quotedPath(settingsFile), why));
}

void TForm2::showLineStates() {
    const QString port = ComComboBox1->currentText();
    rlink::LineStates lines;
    if (!settingsFile.isEmpty() && !port.isEmpty())
        lines = linesFromText(ctl::readIniValue(settingsFile, lineStatesKey(port)).toString());
    {
        // Blocked so that loading the states does not run rememberLineStates() and write them
        // straight back.
        const QSignalBlocker dtr(cbDTR), rts(cbRTS);
        cbDTR->setChecked(lines.dtr);
        cbRTS->setChecked(lines.rts);
    }
    m_port.setLineStates(lines);
}

void TForm2::rememberLineStates() {
    rlink::LineStates lines;
    lines.dtr = cbDTR->isChecked();
    lines.rts = cbRTS->isChecked();
    // The port gets the states before the early return, so they hold for the next open even when
    // nothing can be stored.
    m_port.setLineStates(lines);
    const QString port = ComComboBox1->currentText();
    if (settingsFile.isEmpty() || port.isEmpty()) return;
    const QString why = ctl::writeIniValues(settingsFile, {{lineStatesKey(port), linesText(lines)}});
    if (!showStatus) return;
    if (why.isEmpty())
        showStatus(QStringLiteral("%1 opens with %2").arg(port, linesText(lines)));
    else
        showStatus(QStringLiteral("The line states could not be remembered in %1: %2")
                       .arg(ctl::quotedPath(settingsFile), why));
}

void TForm2::FormCreate() { formCreateWith(listPorts ? listPorts() : std::vector<rlink::PortInfo>()); }

void TForm2::FormCreateInBackground() {
    if (!listPorts) {
        FormCreate();
        return;
    }
    // Finishes an earlier listing first, since m_listing holds just one.
    settleList();
    // Both snapshots are taken before the worker starts; settleList() compares against them.
    m_fillsAtListing = m_fills;
    m_portAtListing = m_port.portName();
    // The worker uses its own copy of the function and touches no widget; it only queues
    // settleList() to the dialog's thread. The future of std::async waits in its destructor, so
    // the dialog outlives the worker.
    m_listing = std::async(std::launch::async, [this, list = listPorts] {
        std::vector<rlink::PortInfo> infos = list();
        QMetaObject::invokeMethod(this, &TForm2::settleList, Qt::QueuedConnection);
        return infos;
    });
}

void TForm2::settleList() {
    if (!m_listing.valid())
        return;
    // Blocks until the worker is done and leaves the future invalid, so the queued call that
    // arrives after an early settle returns at once.
    std::vector<rlink::PortInfo> infos = m_listing.get();
    // A port chosen meanwhile (by name, on the command line) stays the port.
    if (m_fills == m_fillsAtListing)
        formCreateWith(std::move(infos), m_port.portName() == m_portAtListing);
}

void TForm2::formCreateWith(std::vector<rlink::PortInfo> infos, bool applyToPort) {
    fillList(false, std::move(infos));
    // The port that last connected, when it is plugged in; else the first entry.
    QStringList names;
    for (int i = 0; i < ComComboBox1->count(); ++i)
        names << ComComboBox1->itemText(i);
    // fillList() has already selected entry 0, so only a later index needs a change.
    if (const int index = rlink::preferredPort(names, rememberedPort()); index > 0) {
        const QSignalBlocker block(ComComboBox1);
        ComComboBox1->setCurrentIndex(index);
        showDetails();
    }
    // An empty list has index -1 and leaves the port's name unchanged.
    if (applyToPort && ComComboBox1->currentIndex() >= 0)
        m_port.setPortName(ComComboBox1->currentText());
    showLineStates();
}

// Lists the ports afresh on each showing and gives the port the name of the entry shown.
void TForm2::showEvent(QShowEvent* event) {
    settleList();
    fillList(true);
    if (ComComboBox1->currentIndex() >= 0)
        m_port.setPortName(ComComboBox1->currentText());
    showLineStates();
    QDialog::showEvent(event);
}

void TForm2::RefrClick() {
    // Settled before the selection is noted, so that `before` comes from the finished list.
    settleList();
    const QString before = ComComboBox1->currentText();
    fillList(true);
    // The list applies its own selection when it changed.
    if (ComComboBox1->currentText() != before && ComComboBox1->currentIndex() >= 0) {
        // If "COM5" was selected and is gone, the first entry, say "COM3", is now selected and the
        // port must follow.
        m_port.setPortName(ComComboBox1->currentText());
        showLineStates();
    }
}

// Nothing to apply here: the choice reached the port when it was made.
void TForm2::bCommSettingOkClick() { accept(); }

void TForm2::selectPort(const QString& name) {
    // A pending listing is used up first, so it cannot replace this selection later.
    settleList();
    if (!extraPorts.contains(name))
        extraPorts.prepend(name);
    fillList(false);
    // The name is certain to be listed by now; signals are blocked, so the steps of a user's pick
    // are done by hand below.
    const QSignalBlocker block(ComComboBox1);
    ComComboBox1->setCurrentIndex(ComComboBox1->findText(name));
    m_port.setPortName(name);
    showDetails();
    showLineStates();
}
