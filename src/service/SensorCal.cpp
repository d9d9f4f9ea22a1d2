/*
 * Builds the temperature-sensor and current-loop calibration groups and carries their values to
 * and from the module. buildSensorCalibration has to run before a SensorCal is created, because
 * the constructor looks up the four buttons by name. A read click only sends a request; the answer
 * arrives later through decodeLowerC and lands in the same controls. A write click goes through
 * transmit, which builds the frame from the controls and leaves it in the link state as a raw job
 * instead of sending it itself.
 */
#include "service/SensorCal.h"

#include "link/Shell.h"
#include "controls/Controls.h"
#include "controls/Make.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "service/CalibrationTables.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace service {

namespace {

const QColor kYellow(255, 255, 0);

// An unknown name throws instead of yielding a default, so a mismatch between the names used below
// and the table shows up as soon as the page is built.
const CalSpinDef& moduleSpin(const QString& name) {
    for (const CalSpinDef& d : moduleSpins())
        if (name == QLatin1String(d.name))
            return d;
    throw ctl::MissingControl(name.toStdString());
}

// Name, limits and starting value come from the table entry. The edit is made without a parent, so
// the caller has to put it into a layout that gives it one.
ctl::SpinEdit* makeSpin(ctl::Controls& c, const CalSpinDef& d) {
    auto* se = new ctl::SpinEdit;
    se->setObjectName(QString::fromLatin1(d.name));
    se->setRange(d.min, d.max);
    se->setValue(d.initial);
    c.add(se);
    return se;
}



QLabel* makePanel(ctl::Controls& c, const char* name, const char* caption) {
    auto* p = new QLabel(QString::fromLatin1(caption));
    p->setObjectName(QString::fromLatin1(name));
    p->setAlignment(Qt::AlignCenter);
    p->setFrameShape(QFrame::Panel);
    // Measured in the label's own font, with 24 pixels to spare, so the panel keeps its room when
    // the font changes.
    p->setMinimumWidth(p->fontMetrics().horizontalAdvance(QStringLiteral("Block A")) + 24);
    c.add(p);
    return p;
}

// The modules page shows only the offset of the sensor kind each channel is
// set to, by hiding the other editors: their caption, unit and reading follow.
class Companions : public QObject {
public:
    // The lead edit is the parent, so this filter is deleted together with it. The followers are
    // only pointed to and stay owned by their layout's widget.
    Companions(QWidget* lead, QList<QWidget*> followers) : QObject(lead), m_followers(std::move(followers)) {
        lead->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // These two events report that the edit itself was hidden or shown within its parent.
        // Plain Show and Hide would also arrive on every change of tab and switch the followers at
        // the wrong time.
        if (event->type() == QEvent::HideToParent || event->type() == QEvent::ShowToParent)
            for (QWidget* w : m_followers)
                w->setVisible(event->type() == QEvent::ShowToParent);
        // Watches only: the edit still has to handle the event itself.
        return false;
    }

private:
    QList<QWidget*> m_followers;
};

} // namespace

// The page must already have a layout, since the finished groups are added to it at the end.
void buildSensorCalibration(QWidget* page, ctl::Controls& c) {
    auto* row = new QHBoxLayout;

    // Temperature sensors: one block of four channels per sensor kind, each
    // offset with the live reading of that kind beside it.
    auto* rtd = new ctl::CaptionGroup(QStringLiteral(" RTD Calbration Settings "));
    rtd->setObjectName(QStringLiteral("gbRTDCalPanel"));
    c.add(rtd);
    auto* rv = new QVBoxLayout(rtd);
    auto* rg = new QGridLayout;
    const char* const kinds[4] = {"PT100", "PT1000", "PTC", "NTC"};
    for (int k = 0; k < 4; ++k) {
        // Two blocks side by side, each a heading row and four channel rows high. NTC, k = 3, gets
        // top 5 and left 5: headings in row 5, channels in rows 6 to 9, columns 5 to 8. Column 4
        // stays empty between the blocks.
        const int top = (k / 2) * 5;
        const int left = (k % 2) * 5;
        rg->addWidget(new QLabel(QStringLiteral("Calibr")), top, left + 1);
        rg->addWidget(new QLabel(QStringLiteral("Actual")), top, left + 3);
        for (int ch = 1; ch <= 4; ++ch) {
            // The name is put together from kind and channel, for example "seCal_PT100_1", with
            // "ebPT100_1" for the reading beside it. Both spellings have to match the names used
            // elsewhere for these controls.
            const CalSpinDef& d = moduleSpin(QStringLiteral("seCal_%1_%2").arg(QLatin1String(kinds[k])).arg(ch));
            auto* caption = new QLabel(QString::fromUtf8(d.caption));
            auto* se = makeSpin(c, d);
            auto* unit = new QLabel(QString::fromUtf8(d.unit));
            auto* actual = ctl::makeValueField(c, QStringLiteral("eb%1_%2").arg(QLatin1String(kinds[k])).arg(ch));
            rg->addWidget(caption, top + ch, left);
            rg->addWidget(se, top + ch, left + 1);
            rg->addWidget(unit, top + ch, left + 2);
            rg->addWidget(actual, top + ch, left + 3);
            // Not kept in a variable because the spin edit owns it.
            new Companions(se, {caption, unit, actual});
        }
    }
    rv->addLayout(rg);
    auto* rb = new QHBoxLayout;
    rb->addWidget(ctl::makeButton(c, QStringLiteral("bReadRTD_Calb"), QStringLiteral("Read RTD calbration Settings from  Module")));
    rb->addWidget(ctl::makeButton(c, QStringLiteral("bWriteRTD_Calb"), QStringLiteral("Transmit calbration setting to RTD module")));
    rv->addLayout(rb);
    row->addWidget(rtd);

    // Current loops.
    auto* loop = new ctl::CaptionGroup(QStringLiteral("4 to 20 mA Calibration"));
    loop->setObjectName(QStringLiteral("GroupBox6"));
    c.add(loop);
    auto* lg = new QGridLayout(loop);
    lg->addWidget(new QLabel(QStringLiteral("Calibr")), 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("Actual")), 0, 2);
    const char* const loops[4][2] = {
        {"seIn1", "edCalValIn1"}, {"seIn2", "edCalValIn2"}, {"seOut1", "edCalValOut1"}, {"seOut2", "edCalValOut2"}};
    // The next free row: the loops take rows 1 to 4, the revision 5, the block panels 6 and the
    // buttons 7.
    int r = 1;
    for (const auto& l : loops) {
        const CalSpinDef& d = moduleSpin(QString::fromLatin1(l[0]));
        lg->addWidget(new QLabel(QString::fromLatin1(d.caption)), r, 0);
        lg->addWidget(makeSpin(c, d), r, 1);
        lg->addWidget(ctl::makeValueField(c, QString::fromLatin1(l[1])), r, 2);
        ++r;
    }
    auto* rev = new QLineEdit;
    rev->setObjectName(QStringLiteral("ed4to20Rev"));
    rev->setReadOnly(true);
    rev->setFixedWidth(rev->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 14);
    c.add(rev);
    lg->addWidget(new QLabel(QStringLiteral("4 to 20 Rev")), r, 0);
    lg->addWidget(rev, r, 1);
    ++r;
    auto* blocks = new QHBoxLayout;
    blocks->addWidget(makePanel(c, "Panel12", "Block A"));
    blocks->addWidget(makePanel(c, "Panel24", "Block B"));
    lg->addLayout(blocks, r, 0, 1, 3);
    ++r;
    auto* lb = new QHBoxLayout;
    lb->addWidget(ctl::makeButton(c, QStringLiteral("btTransmitLoopCal"), QStringLiteral("Transmit")));
    lb->addWidget(ctl::makeButton(c, QStringLiteral("btRecieveLoopCal"), QStringLiteral("Recieve")));
    lg->addLayout(lb, r, 0, 1, 3);
    // Has to come after both panels are registered, as the call is given nothing but the control
    // registry to find them in.
    setBlockPanels(c, kYellow);
    row->addWidget(loop, 0, Qt::AlignTop);
    row->addStretch();

    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("gbSensorCalContent"));
    row->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(row);
    page->layout()->addWidget(holder);
}

// ---- handlers ------------------------------------------------------------------------

SensorCal::SensorCal(Shell& shell, QObject* parent) : QObject(parent), s(shell) {
    setObjectName(QStringLiteral("SensorCal"));
    const ctl::Controls& c = s.controls;
    connect(c.button(QStringLiteral("bReadRTD_Calb")), &QAbstractButton::clicked, this,
            &SensorCal::bReadRTD_CalbClick);
    connect(c.button(QStringLiteral("bWriteRTD_Calb")), &QAbstractButton::clicked, this,
            &SensorCal::bWriteRTD_CalbClick);
    connect(c.button(QStringLiteral("btRecieveLoopCal")), &QAbstractButton::clicked, this,
            &SensorCal::btRecieveLoopCalClick);
    connect(c.button(QStringLiteral("btTransmitLoopCal")), &QAbstractButton::clicked, this,
            &SensorCal::btTransmitLoopCalClick);
}

// These buttons do nothing at all while the port is closed.
void SensorCal::bReadRTD_CalbClick() {
    if (s.connected())
        s.send("*?c#");
}

// With the port closed it returns before the placeholders are set, so the revision and block
// colours of the last reading stay on show.
void SensorCal::btRecieveLoopCalClick() {
    if (!s.connected())
        return;
    s.send("*?d#");
    // Placeholders that stay visible if the module does not answer.
    s.controls.edit(QStringLiteral("ed4to20Rev"))->setText(QStringLiteral("0a"));
    setBlockPanels(s.controls, kYellow);
}

void SensorCal::bWriteRTD_CalbClick() {
    transmit(int(ModuleType::Sensors));
}

void SensorCal::btTransmitLoopCalClick() {
    transmit(int(ModuleType::Loop));
}

// The type travels as int because the header does not declare ModuleType. Only the values of that
// enum may be passed in.
void SensorCal::transmit(int type) {
    if (!s.connected())
        return;
    // Receives the name of the control whose value was refused, so that the focus can be put there
    // after the message.
    QString bad;
    const std::optional<QByteArray> frame = moduleFrame(s.controls, ModuleType(type), &bad);
    if (!frame) {
        // A value the field cannot hold would go out clamped: refuse it.
        s.dialogs->error(QStringLiteral("Transmission error occurred while sending data."));
        s.controls.widget(bad)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Both kinds share the one-shot raw job: a second frame queued before the
    // next tick goes out after the first instead of replacing it.
    rlink::LinkState& st = s.st;
    if (st.txRawJob)
        st.frameRaw += *frame;
    else
        st.frameRaw = *frame;
    // One flag covers everything waiting in frameRaw. If both write buttons are clicked before the
    // next tick, it stands for two 54-character frames, 108 characters in a row.
    st.txRawJob = true;
}

// Serves the answers to both read requests; the record is handed on whole, and its type tells
// sensor offsets from loop values.
void SensorCal::decodeLowerC(const rlink::RecordReader& record) {
    decodeModuleCalibration(s.controls, record);
}

} // namespace service
