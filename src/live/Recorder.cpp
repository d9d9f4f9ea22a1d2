/*
 * Plots and logs values read back from the controls of other pages, not from the relay's records.
 * A table ties each channel number to a source control, a way of reading it and an optional check
 * box. The scheduler's idle tick calls sample(), which gathers one value per channel through
 * values() and hands them to the plot with the PC time. Visibility is separate: hidden channels go
 * on being sampled, and applyVisibility() copies the check boxes to the plot. The plot must be
 * built before the callbacks are handed out, because they use it unchecked.
 */
#include "live/Recorder.h"

#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "controls/Plot.h"
#include "controls/Widgets.h"
#include "live/ClockStatsSupport.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace live {

namespace {

// Where a channel's value comes from.
enum class Src {
    Number, // the integer shown in a display field
    Sensor, // a temperature-sensor field ("OC!", "SC!", "OR!" or a number)
    Led,    // 1 while the LED is lit
    PlcBit, // PLC input k: cell (column 15 - k, row 1) of sgPLC_inputs begins with "1"
};

// Channels first .. first + titles - 1, shown by `box` (always when null).
struct ChannelRow {
    int first;
    QStringList titles;
    // Object names, parallel to titles: entry k of both belongs to channel first + k. A PlcBit row
    // repeats the table's name so that the two lists stay equally long.
    QStringList sources;
    Src src;
    const char* box;
};

// Both bounds are included, and the pattern must take exactly one int: "DF_%02d" from 1 to 7 gives
// DF_01 to DF_07.
QStringList numbered(const char* pattern, int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(QString::asprintf(pattern, i));
    return out;
}

// The rows follow each other without gaps from channel 0 to 75, the last starting at 72 with four
// titles, which is what kChannels = 76 counts. values() writes to first + k unchecked, so a row
// added here needs kChannels raised with it. The list is built on the first call and handed out by
// reference, and applyVisibility() relies on the row order staying fixed.
const std::vector<ChannelRow>& channelTable() {
    static const std::vector<ChannelRow> rows = {
        {0, {"V red", "V white", "V blue"}, {"mbVR_Level", "mbVW_Level", "mbVB_Level"}, Src::Number, nullptr},
        {3, {"TC Used %"}, {"mbThermalCap"}, Src::Number, nullptr},
        {4, {"Power Cos PI %"}, {"mbPowerFactor"}, Src::Number, nullptr},
        {5, {"I red %", "I white %", "I blue %"}, {"mbIR_Level", "mbIW_Level", "mbIB_Level"}, Src::Number, nullptr},
        {8, {"EL Level"}, {"mbEarthLeakage"}, Src::Number, nullptr},
        {9, numbered("DF_%02d", 1, 7), numbered("iLedDF_Inp%d", 1, 7), Src::Led, "cb_RecDF_InpVis"},
        {16, numbered("DF_%02d", 8, 15), numbered("iLedDF_Inp%d", 8, 15), Src::Led, "cb_RecExtDF_InpVis"},
        {24, numbered("Relay %d", 1, 4), numbered("iLedRel_%d", 1, 4), Src::Led, "cb_RecRelVis"},
        {28, numbered("Relay %d", 5, 8), numbered("iLedRL%d", 5, 8), Src::Led, "cb_RecExtRelVis"},
        {32, numbered("PLC Bit %02d", 1, 16), QStringList(16, QStringLiteral("sgPLC_inputs")), Src::PlcBit,
         "cb_RecPLC_InpVis"},
        {48, {"Cntr A Count"}, {"mbActCntA"}, Src::Number, "cb_RecCntrVis"},
        {49, {"Cntr A Out"}, {"iLedCntrA_Output"}, Src::Led, "cb_RecCntrVis"},
        {50, {"Cntr B Count"}, {"mbActCntB"}, Src::Number, "cb_RecCntrVis"},
        {51, {"Cntr B Out"}, {"iLedCntrB_Output"}, Src::Led, "cb_RecCntrVis"},
        {52,
         {"Tmr A Bi Out", "Tmr A Pulse Out", "Tmr B Bi Out", "Tmr B Pulse Out"},
         {"iLedTmrA_Output", "iLedTmrA_Output_ms", "iLedTmrB_Output", "iLedTmrB_Output_ms"},
         Src::Led,
         "cb_RecTmrVis"},
        {56, numbered("LF %d", 1, 6), numbered("iLedLF%d_Output", 1, 6), Src::Led, "cb_RecLF_Vis"},
        {62, {"Latch A", "Latch B"}, {"iLedLatchA", "iLedLatchB"}, Src::Led, "cb_RecLatchVis"},
        {64,
         {"Pulse Gen", "Emg Stop", "RTC", "Comp"},
         {"iLedPG_Output", "iLedStatusReporter", "iLedRTC_Output", "iLedTC_WarnLevel"},
         Src::Led,
         "cb_RecOtherVis"},
        {68, numbered("RTD%d", 1, 4), {"mbRTD1_lev", "mbRTD2_Lev", "mbRTD3_Lev", "mbRTD4_Lev"}, Src::Sensor,
         "cb_RecRTDVisb"},
        {72,
         {"A4to20In1", "A4to20In2", "A4to20Out1", "A4to20Out2"},
         {"mbAnaIn1_Lev", "mbAnaIn2_Lev", "mbAnaOut1_Lev", "mbAnaOut2_Lev"},
         Src::Number,
         "cb_Rec4to20Visb"},
    };
    return rows;
}

// The twelve group check boxes, in page order.
const struct {
    const char* name;
    const char* caption;
} kBoxes[] = {
    {"cb_RecDF_InpVis", "Digital Field Inputs"}, {"cb_RecExtDF_InpVis", "Ext. Digital Field Inputs"},
    {"cb_RecRelVis", "Relay Outputs"},           {"cb_RecExtRelVis", "Ext. Relay Outputs"},
    {"cb_RecPLC_InpVis", "PLC Inputs"},          {"cb_RecCntrVis", "Counters"},
    {"cb_RecTmrVis", "Timers"},                  {"cb_RecLF_Vis", "Logic Function"},
    {"cb_RecLatchVis", "Latch"},                 {"cb_RecOtherVis", "Other"},
    {"cb_RecRTDVisb", "RTD"},                    {"cb_Rec4to20Visb", "4 to 20"},
};

// Colours of the always-shown channels: the phase colours first.
const QColor kFixedColours[] = {
    QColor(255, 70, 70),   QColor(235, 235, 235), QColor(80, 150, 255), // V red, white, blue
    QColor(255, 165, 0),   QColor(230, 90, 230),                        // TC, power factor
    QColor(255, 140, 140), QColor(170, 170, 170), QColor(140, 200, 255), // I red, white, blue
    QColor(255, 255, 90),                                               // earth leakage
};

} // namespace

// Reads digit by digit and stops at the first character that does not belong, so "12.7" gives 12,
// "-5 %" gives -5 and an empty text gives 0. The three sensor words count only when they are the
// whole first line and `sensor` is set; otherwise they have no leading digit and give 0.
float recorderNumber(const QString& text, bool sensor) {
    // Runs for every channel of every sample: views, no copies.
    QStringView t(text);
    if (const qsizetype nl = t.indexOf(u'\n'); nl >= 0)
        t = t.left(nl);
    t = t.trimmed();
    if (sensor) {
        if (t == u"OC!")
            return 5000;
        if (t == u"SC!")
            return -5000;
        if (t == u"OR!")
            return 6000;
    }
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    qsizetype end = i;
    // At most nine digits are taken: 999999999 still fits a 32-bit int, so the sum below cannot
    // overflow. A tenth digit is ignored rather than rejected.
    while (end < t.size() && t[end].isDigit() && end - i < 9)
        ++end;
    if (end == i)
        return 0;
    int value = 0;
    for (qsizetype k = i; k < end; ++k) {
        const char16_t c = t[k].unicode();
        if (c < u'0' || c > u'9') // a digit of another script: as the number conversion reads it
            return float(t.left(end).toInt());
        value = value * 10 + (c - u'0');
    }
    return float(t[0] == u'-' ? -value : value);
}

Recorder::Recorder(Shell& sh) : QObject(sh.window), s(sh) {
    setObjectName(QStringLiteral("Recorder"));
    nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_sources.resize(kChannels);
    buildPage();
    sh.scheduler->recorderSample = [this] { sample(); };
    // System timer step 5: the check boxes rule while the page is on show.
    sh.systemTimerSteps.push_back([this] {
        if (s.activePage() == QLatin1String("tsRecorder"))
            applyVisibility();
    });
}

void Recorder::buildPage() {
    auto* pageLayout = static_cast<QVBoxLayout*>(s.page(QStringLiteral("tsRecorder"))->layout());

    m_plot = new ctl::TimePlot(kChannels);
    m_plot->setObjectName(QStringLiteral("iPlot1"));
    m_plot->setTitle(QStringLiteral("Actual Data"));
    m_plot->setTimeAxisTitle(QStringLiteral("Time"));
    m_plot->setValueAxisTitle(QStringLiteral("Parameters"));
    m_plot->setSpanMs(60000);
    m_plot->setTimeLabelFormat(QStringLiteral("HH:mm:ss"));
    m_plot->setMinimumHeight(380);
    for (const ChannelRow& row : channelTable())
        for (int k = 0; k < row.titles.size(); ++k) {
            const int ch = row.first + k;
            m_plot->setChannelTitle(ch, row.titles[k]);
            // The nine fixed colours belong to channels 0 to 8; from channel 9 on the plot's own
            // colours stay.
            if (ch < int(std::size(kFixedColours)))
                m_plot->setChannelColor(ch, kFixedColours[ch]);
            // Channels with a check box start hidden. applyVisibility() cannot do this yet, since
            // the boxes it looks up are made further down.
            m_plot->setChannelVisible(ch, row.box == nullptr);
        }
    s.controls.add(m_plot);
    m_plot->installEventFilter(this);
    pageLayout->addWidget(m_plot, 1);
    connect(m_plot, &ctl::TimePlot::loggingFailed, this, [this](const QString& m) { s.dialogs->error(m); });

    auto* boxes = new QGridLayout;
    int i = 0;
    for (const auto& b : kBoxes) {
        auto* cb = new ctl::TriCheck(QString::fromLatin1(b.caption));
        cb->setObjectName(QString::fromLatin1(b.name));
        s.controls.add(cb);
        // Six boxes to a line: the eighth, i = 7, lands in row 1, column 1.
        boxes->addWidget(cb, i / 6, i % 6);
        // Shown at once as well; the system timer keeps it so.
        connect(cb, &QCheckBox::stateChanged, this, &Recorder::applyVisibility);
        ++i;
    }
    auto* clear = new QPushButton(QStringLiteral("Clear recorder screen"));
    clear->setObjectName(QStringLiteral("bClearScrnSwitch"));
    clear->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    s.controls.add(clear);
    connect(clear, &QPushButton::clicked, this, &Recorder::bClearScrnSwitchClick);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(boxes);
    bottom->addStretch();
    bottom->addWidget(clear, 0, Qt::AlignTop);
    pageLayout->addLayout(bottom);
}

std::vector<float> Recorder::values() {
    std::vector<float> v(size_t(m_plot->channelCount()), 0.0f);
    // The table may be built later than this page, so the search is repeated until it is found.
    // The QPointer turns null if the table is destroyed, and the search starts again.
    if (!m_plc && s.controls.has(QStringLiteral("sgPLC_inputs")))
        m_plc = qobject_cast<QTableWidget*>(s.controls.object(QStringLiteral("sgPLC_inputs")));
    for (const ChannelRow& row : channelTable()) {
        for (int k = 0; k < row.titles.size(); ++k) {
            const int ch = row.first + k;
            float& out = v[size_t(ch)];
            if (row.src == Src::PlcBit) {
                // The bits run from right to left: bit 01 (k = 0, channel 32) is in column 15 and
                // bit 16 (k = 15, channel 47) in column 0. item() gives null for a cell without an
                // item, which reads as 0.
                const QTableWidgetItem* cell = m_plc ? m_plc->item(1, 15 - k) : nullptr;
                out = cell && cell->text().startsWith(u'1') ? 1.0f : 0.0f;
                continue;
            }
            // Controls of pages not built (yet) read as 0.
            QPointer<QObject>& src = m_sources[size_t(ch)];
            // src is a reference into m_sources, so a control found once is kept and the lookup by
            // name is not repeated for each sample.
            if (!src && s.controls.has(row.sources[k]))
                src = s.controls.object(row.sources[k]);
            if (!src)
                continue;
            if (row.src == Src::Led) {
                if (auto* led = qobject_cast<ctl::Led*>(src.data()))
                    out = led->isActive() ? 1.0f : 0.0f;
                else if (auto* b = qobject_cast<QAbstractButton*>(src.data()))
                    out = b->isChecked() ? 1.0f : 0.0f;
            } else {
                out = recorderNumber(shownText(src.data()), row.src == Src::Sensor);
            }
        }
    }
    return v;
}

void Recorder::sample() {
    const std::vector<float> v = values();
    m_plot->addSample(nowMs(), v);
    // While the page is hidden a sample goes into the plot's store and touches
    // nothing else: the check boxes are applied as the plot shows, and by the
    // system timer while it is up.
    if (m_plot->isVisible())
        applyVisibility();
}

bool Recorder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_plot && event->type() == QEvent::Show)
        applyVisibility();
    // The event is passed on, so the plot still handles its own showing.
    return QObject::eventFilter(watched, event);
}

// Works by table row, not by check box: several rows may name the same box, as the four counter
// rows for channels 48 to 51 do with cb_RecCntrVis, and then switch together. m_boxes is parallel
// to the table and stays null for rows without a box.
void Recorder::applyVisibility() {
    const std::vector<ChannelRow>& rows = channelTable();
    m_boxes.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ChannelRow& row = rows[i];
        if (row.box && !m_boxes[i])
            m_boxes[i] = s.controls.check(QString::fromLatin1(row.box));
        const bool shown = !row.box || m_boxes[i]->isTicked();
        for (int k = 0; k < row.titles.size(); ++k)
            m_plot->setChannelVisible(row.first + k, shown);
    }
}

void Recorder::bClearScrnSwitchClick() { m_plot->clearData(); }

void Recorder::setLogFileName(const QString& path) { m_plot->setLogFileName(path); }

// A failed start is shown to the user here, so the caller needs just the result and no message of
// its own.
bool Recorder::startLogging() {
    QString error;
    if (m_plot->startLogging(&error))
        return true;
    s.dialogs->error(error);
    return false;
}

bool Recorder::isLogging() const { return m_plot->isLogging(); }

void Recorder::stopLogging() { m_plot->stopLogging(); }

} // namespace live
