// Layout of the Actual page and of the indicator copies on other pages.
#include "controls/AnalogDisplay.h"
#include "controls/Gauge.h"
#include "controls/LivePlot.h"
#include "controls/Make.h"
#include "controls/Widgets.h"
#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "live/ActualUi.h"
#include "live/ActualValues.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

namespace live {

namespace {

// Selects an LED's pair of colours through onColor() and offColor(). It affects only the look: the
// LED's name, not its tone, is what other code finds it by.
enum class Tone { Status, Alarm, Trip };

struct LedDef {
    const char* name;
    const char* caption;
};

// Alarm and trip indicators in the order of their bytes.
const LedDef kAlarmLeds[] = {
    {"ledEL_af", "Earth Leakage"},        {"ledOC_af", "Overcurrent"},
    {"ledRunStal_af", "Run Stall"},        {"ledUnbal_af", "Current Unbalance"},
    {"ledSinglePhase_af", "Single Phasing"}, {"ledML_af", "Minimum Load"},
    {"ledSCirc_af", "Short Circuit"},      {"ledOV_af", "Overvoltage"},
    {"ledUV_af", "Undervoltage"},          {"ledVSim_af", "Voltage Symmetry"},
    {"ledIsoLockOut_af", "Insulation Lockout"}, {"iLedLoFreq_af", "Low Frequency"},
    {"iLedHiFreq_af", "High Frequency"},   {"iLedEF_af", "Earth Fault"},
    {"ledVectorStall_af", "Vectorial Stall"}, {"iLedFrozContact_af", "Frozen Contact"},
};
// The order is not that of the alarms: earth leakage comes first there and eighth here, so an
// index into one table means nothing in the other. The name prefixes also vary between "led" and
// "iLed", which is why the names are listed in full rather than built from a stem.
const LedDef kTripLeds[] = {
    {"ledOC_tf", "Overcurrent"},           {"ledRunStal_tf", "Run Stall"},
    {"ledUnbal_tf", "Current Unbalance"},  {"ledSinglePhase_tf", "Single Phasing"},
    {"ledML_tf", "Minimum Load"},          {"ledSCirc_tf", "Short Circuit"},
    {"ledPhaseRot_tf", "Phase Rotation"},  {"ledEL_tf", "Earth Leakage"},
    {"ledOV_tf", "Overvoltage"},           {"ledUV_tf", "Undervoltage"},
    {"ledVSim_tf", "Voltage Symmetry"},    {"ledIsoLockOut_tf", "Insulation Lockout"},
    {"iLedLoFreq_tf", "Low Frequency"},    {"iLedHiFreq_tf", "High Frequency"},
    {"iLedEF_tf", "Earth Fault"},          {"iLedLimStartsPerHr_tf", "Starts per Hour"},
    {"ledSystemFail_tf", "System Fail"},   {"ledVectorialStall_tf", "Vectorial Stall"},
    {"iLedFrozContact_tf", "Frozen Contact"}, {"iLedEmgStop_tf", "Emergency Stop"},
    {"iLedRTD_tf", "RTD Trip"},            {"iLedAnalog_tf", "4 - 20 mA Trip"},
};
// Laid out two to a column further down: starter and execution fault fill the first column,
// feedback fault and unauthorised current the second. Reordering the entries moves them on the
// page.
const LedDef kStarterFaultLeds[] = {
    {"iLedStarterFault", "Starter Fault"},
    {"iLedExecFault", "Execution Fault"},
    {"iLedFeedbackFault", "Feedback Fault"},
    {"iLedUnAuthCrntFault", "Unauthorised Current"},
};
// Sixteen entries make two columns of eight on the page, so "Timer B" (index 8) heads the second
// column. The "_ms" names are separate indicators for the pulse outputs and need their own LEDs
// beside the plain timer outputs.
const LedDef kLogicLeds[] = {
    {"iLedLF1_Output", "LF 1"},       {"iLedLF2_Output", "LF 2"},        {"iLedLF3_Output", "LF 3"},
    {"iLedLF4_Output", "LF 4"},       {"iLedLF5_Output", "LF 5"},        {"iLedLF6_Output", "LF 6"},
    {"iLedTmrA_Output", "Timer A"},   {"iLedTmrA_Output_ms", "Timer A Pulse"},
    {"iLedTmrB_Output", "Timer B"},   {"iLedTmrB_Output_ms", "Timer B Pulse"},
    {"iLedLatchA", "Latch A"},        {"iLedLatchB", "Latch B"},         {"iLedPG_Output", "Pulse Gen"},
    {"iLedRTC_Output", "RTC"},        {"iLedStatusReporter", "Status Reporter"},
    {"iLedTC_WarnLevel", "TC Warning Level"},
};

// The switch has no default label, so a compiler that checks enum switches can warn when a tone is
// added. Status leaves the switch and takes the final return, which also gives a value outside the
// enum a colour.
QColor onColor(Tone t) {
    switch (t) {
    case Tone::Alarm:
        return ui::yellow();
    case Tone::Trip:
        return ui::red();
    case Tone::Status:
        break;
    }
    return ui::lime();
}
// The unlit colour is a dark shade of the lit one, so an indicator still shows whether it stands
// for a status, an alarm or a trip while it is off.
QColor offColor(Tone t) {
    switch (t) {
    case Tone::Alarm:
        return QColor(96, 96, 0);
    case Tone::Trip:
        return QColor(96, 0, 0);
    case Tone::Status:
        break;
    }
    return QColor(0, 80, 0);
}

// Makes the small widgets of the page and registers the ones that need finding by name with
// sh.controls; plain captions stay anonymous. Widgets are created without a parent and get one
// when their layout is installed on a widget, so whatever a method returns must be placed in a
// layout or it is never owned by the page.
class Builder {
public:
    explicit Builder(Shell& shell) : sh(shell) {}

    // The object name is set before sh.controls.add(), because add() is handed only the widget and
    // no separate name. The centre text is left empty for LEDs that carry a caption beside them,
    // and holds the number in numberedLeds().
    ctl::Led* led(const QString& name, Tone tone, const QString& centre = {}) {
        auto* l = new ctl::Led;
        l->setObjectName(name);
        l->setActiveColor(onColor(tone));
        l->setInactiveColor(offColor(tone));
        l->setCenterText(centre);
        // As large as the font needs (and its number inside).
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        sh.controls.add(l);
        return l;
    }
    // An LED with its caption to the right, as one row.
    QWidget* ledRow(const QString& name, const QString& caption, Tone tone) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(led(name, tone));
        h->addWidget(new QLabel(caption), 1);
        return row;
    }
    // A row of numbered LEDs (field inputs, relays) with a caption.
    QWidget* numberedLeds(const QStringList& names, const QStringList& numbers, Tone tone) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        // The loop is bounded by names alone, so numbers must be at least as long. Callers get
        // this by building both lists from the same range, such as names("iLedExtRel_", 5, 8) with
        // numbers(5, 8).
        for (int i = 0; i < names.size(); ++i)
            h->addWidget(led(names[i], tone, numbers[i]));
        h->addStretch();
        return row;
    }
    ctl::Memo* field(const QString& name, int chars = 6) {
        auto* m = new ctl::Memo;
        m->setObjectName(name);
        m->setFixedHeight(m->fontMetrics().height() + 10);
        // The width is measured as a run of zeros in the field's own font plus 14 pixels for the
        // surroundings, so chars counts digits: the default of 6 leaves room for six of them. A
        // value that may grow longer needs a larger chars from the caller, as the field does not
        // widen by itself.
        m->setFixedWidth(m->fontMetrics().horizontalAdvance(QString(chars, u'0')) + 14);
        // A click can still give the field focus, but the Tab key passes over these many display
        // fields.
        m->setFocusPolicy(Qt::ClickFocus);
        sh.controls.add(m);
        return m;
    }
    // For captions that must be reachable by name later, such as units that change. Captions that
    // stay as they are use a bare QLabel and are not registered.
    QLabel* label(const QString& name, const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName(name);
        sh.controls.add(l);
        return l;
    }
    // caption | field | unit rows.
    void row(QGridLayout* g, const QString& caption, QWidget* w, const QString& unit = {}) {
        // The row is read once, before the first addWidget(), since adding a widget makes the
        // count grow and the field would land one row below its caption. An empty QGridLayout
        // already counts one row, so the first call fills row 1 and leaves row 0 empty.
        const int r = g->rowCount();
        g->addWidget(new QLabel(caption), r, 0);
        g->addWidget(w, r, 1);
        if (!unit.isEmpty())
            g->addWidget(new QLabel(unit), r, 2);
    }
    // Installing the layout on the box makes the box the parent of the widgets in it, including
    // those in nested layouts. The layout must not belong to another widget yet, so fill it first
    // and hand it over once.
    QGroupBox* group(const QString& title, QLayout* inner) {
        auto* g = new QGroupBox(title);
        g->setLayout(inner);
        return g;
    }
    static QGridLayout* grid() {
        auto* g = new QGridLayout;
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(3);
        return g;
    }
    // Builds a display-only grid: no editing, focus or selection, no headers and no scroll bars.
    // Its size is fixed from the font when it is made, so rows or columns added afterwards would
    // be cut off.
    QTableWidget* table(const QString& name, int rows, int cols) {
        auto* t = ctl::makeTable(rows, cols);
        t->setObjectName(name);
        t->horizontalHeader()->hide();
        t->verticalHeader()->hide();
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setFocusPolicy(Qt::NoFocus);
        t->setSelectionMode(QAbstractItemView::NoSelection);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Each cell gets its item now, because item(r, c) returns null for a cell that has
                // none. The PLC tables below call item()->setText() straight away without testing.
                // The table owns the items once they are set.
                auto* item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                t->setItem(r, c, item);
            }
        const int rowH = t->fontMetrics().height() + 4;
        for (int r = 0; r < rows; ++r)
            t->setRowHeight(r, rowH);
        const int colW = t->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 6;
        for (int c = 0; c < cols; ++c)
            t->setColumnWidth(c, colW);
        // The cells fill the table exactly, with 4 pixels over for the frame: a table of 2 rows
        // and 16 columns is 16 * colW + 4 wide and 2 * rowH + 4 high. That is why the scroll bars
        // can be switched off without hiding a cell.
        t->setFixedSize(colW * cols + 4, rowH * rows + 4);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sh.controls.add(t);
        return t;
    }
    // Both ends are included: names("iLedDF_Inp", 8, 15) gives eight names, from iLedDF_Inp8 to
    // iLedDF_Inp15. If from is greater than to, the list is empty.
    static QStringList names(const char* stem, int from, int to, const char* tail = "") {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QString::fromLatin1(stem) + QString::number(i) + QString::fromLatin1(tail);
        return out;
    }
    static QStringList numbers(int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QString::number(i);
        return out;
    }

    Shell& sh;
};

// The page's gauges at least: 13 by 11 lines of their font.
QSize gaugeLeast(const QWidget& gauge) { return QSize(13, 11) * gauge.fontMetrics().height(); }

} // namespace

// Stacks five rows into the page's own vertical layout, from the measurements at the top to the
// current plot at the bottom. The constructor runs it before buildCopies(). Values are not filled
// in here, apart from the zeros in the PLC tables: the fields and LEDs are registered by name, and
// renaming one breaks whatever looks it up.
void ActualValues::buildActualPage(QWidget* page) {
    Builder b(sh);
    // The cast is unchecked, so the page must arrive with a QVBoxLayout already installed. The
    // rows are appended to it, and anything the layout held before stays above them.
    auto* top = static_cast<QVBoxLayout*>(page->layout());
    top->setSpacing(4);

    // --- Row 1: current, thermal capacity, voltage, power -----------------------
    auto* row1 = new QHBoxLayout;
    top->addLayout(row1);

    auto* load = new ctl::AngularGauge;
    load->setObjectName(QStringLiteral("iAgI_Load"));
    // The minimum follows the font rather than a pixel count: with a line height of 16 pixels it
    // is 13 * 16 by 11 * 16, or 208 by 176.
    load->setMinimumSize(gaugeLeast(*load));
    load->setUnit(QStringLiteral("%"));
    load->setPositionMax(120);
    load->setMajorTickCount(13);
    // The bands follow one another by their ends: yellow to 15, lime to 100, yellow to 120. The
    // last end equals the maximum set above, so a change of scale has to change both. On a scale
    // that starts at 0, 13 major ticks put one at each 10 %.
    load->setSection(0, 15, ui::yellow());
    load->setSection(1, 100, ui::lime());
    load->setSection(2, 120, ui::yellow());
    sh.controls.add(load);
    auto* cur = Builder::grid();
    b.row(cur, QStringLiteral("I max"), b.field(QStringLiteral("mbImaxLevel")), QStringLiteral("%"));
    b.row(cur, QStringLiteral("I red"), b.field(QStringLiteral("mbIR_Level")), QStringLiteral("%"));
    b.row(cur, QStringLiteral("I white"), b.field(QStringLiteral("mbIW_Level")), QStringLiteral("%"));
    b.row(cur, QStringLiteral("I blue"), b.field(QStringLiteral("mbIB_Level")), QStringLiteral("%"));
    b.row(cur, QStringLiteral("Unbalance"), b.field(QStringLiteral("mbUnbalance")), QStringLiteral("%"));
    // Not a memo like its neighbours, so b.field() cannot make it and it has to be named and
    // registered here. It shows amperes with two decimals, while the fields above it show
    // percentages; row() accepts it because it takes a plain QWidget.
    auto* trueCurrent = new ctl::AnalogDisplay;
    trueCurrent->setObjectName(QStringLiteral("iadTrueCurrent"));
    trueCurrent->setPrecision(2);
    sh.controls.add(trueCurrent);
    b.row(cur, QStringLiteral("True current"), trueCurrent, QStringLiteral("A"));
    auto* curBox = new QVBoxLayout;
    curBox->addWidget(load);
    curBox->addLayout(cur);
    row1->addWidget(b.group(QStringLiteral(" Motor Current "), curBox));

    auto* thermal = new ctl::AngularGauge;
    thermal->setObjectName(QStringLiteral("iagThermalCap"));
    thermal->setMinimumSize(gaugeLeast(*thermal));
    thermal->setUnit(QStringLiteral("%"));
    thermal->setPositionMax(100);
    thermal->setMajorTickCount(11);
    // The same scheme as the load gauge, but with a red band from 90 to 100 instead of a second
    // yellow one. Only a high value counts as critical here, so the low end is lime.
    thermal->setSection(0, 70, ui::lime());
    thermal->setSection(1, 90, ui::yellow());
    thermal->setSection(2, 100, ui::red());
    sh.controls.add(thermal);
    auto* tc = Builder::grid();
    b.row(tc, QStringLiteral("Used"), b.field(QStringLiteral("mbThermalCap")), QStringLiteral("%"));
    b.row(tc, QStringLiteral("Thermal curve"), b.field(QStringLiteral("mbThermalCurve")));
    b.row(tc, QStringLiteral("Time to trip"), b.field(QStringLiteral("mbTimeToTrip"), 8), QStringLiteral("s"));
    auto* tcBox = new QVBoxLayout;
    tcBox->addWidget(thermal);
    tcBox->addLayout(tc);
    // The alignment keeps the button at its natural width; without it the vertical layout would
    // stretch it across the whole box.
    tcBox->addWidget(sh.controls.button(QStringLiteral("bTC_ResetAct")), 0, Qt::AlignLeft);
    row1->addWidget(b.group(QStringLiteral(" Thermal Capacity "), tcBox));

    auto* volts = new ctl::AngularGauge;
    volts->setObjectName(QStringLiteral("iAgPhaseVolt"));
    volts->setMinimumSize(gaugeLeast(*volts));
    volts->setUnit(QStringLiteral("V"));
    volts->setPositionMax(300);
    volts->setMajorTickCount(11);
    // Both sides of the lime band, 208 to 254, are yellow, so a voltage that is too low stands out
    // as much as one that is too high. With a scale from 0, 11 major ticks over 300 V are 30 V
    // apart.
    volts->setSection(0, 208, ui::yellow());
    volts->setSection(1, 254, ui::lime());
    volts->setSection(2, 300, ui::yellow());
    sh.controls.add(volts);
    auto* v = Builder::grid();
    b.row(v, QStringLiteral("Selection"), b.field(QStringLiteral("mbVSelect"), 8));
    b.row(v, QStringLiteral("V max"), b.field(QStringLiteral("mbVmaxLevel")), QStringLiteral("V"));
    b.row(v, QStringLiteral("V red"), b.field(QStringLiteral("mbVR_Level")), QStringLiteral("V"));
    b.row(v, QStringLiteral("V white"), b.field(QStringLiteral("mbVW_Level")), QStringLiteral("V"));
    b.row(v, QStringLiteral("V blue"), b.field(QStringLiteral("mbVB_Level")), QStringLiteral("V"));
    b.row(v, QStringLiteral("Line voltage"), b.field(QStringLiteral("mbLineVoltMax")), QStringLiteral("V"));
    auto* vBox = new QVBoxLayout;
    vBox->addWidget(volts);
    vBox->addLayout(v);
    row1->addWidget(b.group(QStringLiteral(" Voltage "), vBox));

    auto* pw = Builder::grid();
    b.row(pw, QStringLiteral("V symmetry"), b.field(QStringLiteral("mbVSym")), QStringLiteral("%"));
    b.row(pw, QStringLiteral("Frequency"), b.field(QStringLiteral("mbFrequency")), QStringLiteral("Hz"));
    b.row(pw, QStringLiteral("Power factor"), b.field(QStringLiteral("mbPowerFactor")), QStringLiteral("%"));
    b.row(pw, QStringLiteral("Apparent power"), b.field(QStringLiteral("mbApPower"), 8), QStringLiteral("kVA"));
    b.row(pw, QStringLiteral("Real power"), b.field(QStringLiteral("mbRealPower"), 8), QStringLiteral("kW"));
    b.row(pw, QStringLiteral("Earth leakage"), b.field(QStringLiteral("mbEarthLeakage")), QStringLiteral("mA"));
    {
        // Placed by hand because row() makes anonymous labels, while this caption and its unit
        // need names to be found through sh.controls. The row number is read once so that the
        // three cells stay on one line.
        const int r = pw->rowCount();
        pw->addWidget(b.label(QStringLiteral("Label170"), QStringLiteral("Insulation")), r, 0);
        pw->addWidget(b.field(QStringLiteral("mbIsolationResistance"), 8), r, 1);
        pw->addWidget(b.label(QStringLiteral("Label188"), QStringLiteral("MOhm")), r, 2);
    }
    b.row(pw, QStringLiteral("Run hours"), b.field(QStringLiteral("mbMotorRunHrCntr")), QStringLiteral("h"));
    auto* status = new QVBoxLayout;
    status->addLayout(pw);
    status->addWidget(b.ledRow(QStringLiteral("ledInService"), QStringLiteral("Motor in service"), Tone::Status));
    status->addWidget(b.ledRow(QStringLiteral("ledVoltPresent"), QStringLiteral("Voltage present"), Tone::Status));
    status->addStretch();
    row1->addWidget(b.group(QStringLiteral(" Power and Insulation "), status));
    row1->addStretch();

    // --- Row 2: relay identity, temperatures, current loops ---------------------
    auto* row2 = new QHBoxLayout;
    top->addLayout(row2);
    auto* id = Builder::grid();
    b.row(id, QStringLiteral("Model"), b.field(QStringLiteral("mbRelModel"), 7));
    b.row(id, QStringLiteral("Serial number"), b.field(QStringLiteral("mbSerialNum"), 9));
    // This is the memo that Shell::revision() reads and Shell::setRevision() writes, so it is
    // fetched by name. Using b.field() here would make a second widget of the same name, and the
    // page could show one text while the rest of the program reads another.
    auto* rev = sh.controls.memo(QStringLiteral("mbSW_Rev"));
    rev->setMaximumHeight(QWIDGETSIZE_MAX);
    rev->setFixedHeight(rev->fontMetrics().height() + 10);
    b.row(id, QStringLiteral("Firmware"), rev);
    auto* idBox = new QVBoxLayout;
    idBox->addLayout(id);
    idBox->addStretch();
    row2->addWidget(b.group(QStringLiteral(" Relay "), idBox));

    auto* rtd = Builder::grid();
    for (int n = 1; n <= 4; ++n) {
        const QString num = QString::number(n);
        const int r = rtd->rowCount();
        rtd->addWidget(new QLabel(QStringLiteral("RTD ") + num), r, 0);
        // The first name ends in "_lev" with a small l, the others in "_Lev": mbRTD1_lev, then
        // mbRTD2_Lev to mbRTD4_Lev. Keep the difference, or change it together with the code that
        // uses these names.
        rtd->addWidget(b.field(n == 1 ? QStringLiteral("mbRTD1_lev") : QStringLiteral("mbRTD%1_Lev").arg(n)), r, 1);
        // The degree sign, the C and the Ohm label share one cell without spacing, so the first
        // two read as a single unit. Ohm starts hidden and takes no room; since hide() was called
        // on it explicitly, showing the page later does not bring it back. Changing the unit means
        // showing one set and hiding the other.
        auto* units = new QHBoxLayout;
        units->setSpacing(0);
        units->addWidget(b.label(QStringLiteral("lbDeg") + num, QStringLiteral("°")));
        units->addWidget(b.label(QStringLiteral("lbC") + num, QStringLiteral("C")));
        QLabel* ohm = b.label(QStringLiteral("lbOhm") + num, QStringLiteral("Ohm"));
        ohm->hide();
        units->addWidget(ohm);
        units->addStretch();
        rtd->addLayout(units, r, 2);
    }
    auto* rtdBox = new QVBoxLayout;
    rtdBox->addLayout(rtd);
    rtdBox->addStretch();
    row2->addWidget(b.group(QStringLiteral(" Temperature Sensors "), rtdBox));

    auto* ana = Builder::grid();
    // The unit is part of the reading: the field holds tenths of a milliamp, so 125 stands for
    // 12.5 mA.
    b.row(ana, QStringLiteral("Input 1"), b.field(QStringLiteral("mbAnaIn1_Lev")), QStringLiteral("x0.1 mA"));
    b.row(ana, QStringLiteral("Input 2"), b.field(QStringLiteral("mbAnaIn2_Lev")), QStringLiteral("x0.1 mA"));
    for (int n = 1; n <= 2; ++n) {
        // The outputs need five columns, two more than row() can fill: caption, level and unit as
        // for the inputs, then a second caption with the mmCh1Out or mmCh2Out field. Reading the
        // row count after the inputs were added puts them directly below.
        const int r = ana->rowCount();
        ana->addWidget(new QLabel(QStringLiteral("Output %1").arg(n)), r, 0);
        ana->addWidget(b.field(QStringLiteral("mbAnaOut%1_Lev").arg(n)), r, 1);
        ana->addWidget(new QLabel(QStringLiteral("x0.1 mA")), r, 2);
        ana->addWidget(new QLabel(QStringLiteral("Reading")), r, 3);
        ana->addWidget(b.field(QStringLiteral("mmCh%1Out").arg(n)), r, 4);
    }
    auto* anaBox = new QVBoxLayout;
    anaBox->addLayout(ana);
    anaBox->addStretch();
    row2->addWidget(b.group(QStringLiteral(" 4 - 20 mA Loops "), anaBox));

    auto* cnt = Builder::grid();
    b.row(cnt, QStringLiteral("Counter A"), b.field(QStringLiteral("mbActCntA")));
    b.row(cnt, QStringLiteral("Counter B"), b.field(QStringLiteral("mbActCntB")));
    {
        // With the two counters in rows 1 and 2 the count is 3, so the LEDs go to rows 3 and 4.
        // The second uses r + 1 because r is not read again. Each LED sits at the right of the
        // caption column, and its text spans the field and unit columns.
        const int r = cnt->rowCount();
        cnt->addWidget(b.led(QStringLiteral("iLedCntrA_Output"), Tone::Status), r, 0, Qt::AlignRight);
        cnt->addWidget(new QLabel(QStringLiteral("Counter A output")), r, 1, 1, 2);
        cnt->addWidget(b.led(QStringLiteral("iLedCntrB_Output"), Tone::Status), r + 1, 0, Qt::AlignRight);
        cnt->addWidget(new QLabel(QStringLiteral("Counter B output")), r + 1, 1, 1, 2);
    }
    auto* cntBox = new QVBoxLayout;
    cntBox->addLayout(cnt);
    cntBox->addStretch();
    row2->addWidget(b.group(QStringLiteral(" Counters "), cntBox));
    row2->addStretch();

    // --- Row 3: alarms, trips, logic states ------------------------------------
    auto* row3 = new QHBoxLayout;
    top->addLayout(row3);
    // Fills downwards first: the remainder gives the row and the quotient the column. With 8 per
    // column, trip 8 starts the second column at row 0, and the last of the 22, index 21, lands in
    // row 5 of the third.
    auto ledColumns = [&](const LedDef* defs, int count, Tone tone, int perColumn) {
        auto* g = Builder::grid();
        for (int i = 0; i < count; ++i)
            g->addWidget(b.ledRow(QString::fromLatin1(defs[i].name), QString::fromLatin1(defs[i].caption), tone),
                         i % perColumn, i / perColumn);
        return g;
    };
    // The counts come from the arrays themselves, so an entry added to a table appears without a
    // change here; a ninth, seventeenth and so on opens a new column.
    row3->addWidget(b.group(QStringLiteral(" Alarms "), ledColumns(kAlarmLeds, int(std::size(kAlarmLeds)), Tone::Alarm, 8)));
    row3->addWidget(b.group(QStringLiteral(" Trips "), ledColumns(kTripLeds, int(std::size(kTripLeds)), Tone::Trip, 8)));
    auto* logic = ledColumns(kLogicLeds, int(std::size(kLogicLeds)), Tone::Status, 8);
    row3->addWidget(b.group(QStringLiteral(" Logic States "), logic));
    row3->addStretch();

    // --- Row 4: relays, field inputs, starter, PLC inputs ------------------------
    auto* row4 = new QHBoxLayout;
    top->addLayout(row4);
    auto* io = new QVBoxLayout;
    io->addWidget(new QLabel(QStringLiteral("Output relays")));
    io->addWidget(b.numberedLeds(Builder::names("iLedRel_", 1, 4), Builder::numbers(1, 4), Tone::Status));
    // A panel of its own, registered by name, so that the caption and its four LEDs can be shown
    // or hidden together. Its margins are zero to keep it in line with the relays above; the
    // expansion inputs below are built in the same way.
    auto* pExpRelays = new QWidget;
    pExpRelays->setObjectName(QStringLiteral("pExpRelays"));
    auto* er = new QVBoxLayout(pExpRelays);
    er->setContentsMargins(0, 0, 0, 0);
    er->addWidget(new QLabel(QStringLiteral("Expansion relays")));
    er->addWidget(b.numberedLeds(Builder::names("iLedExtRel_", 5, 8), Builder::numbers(5, 8), Tone::Status));
    sh.controls.add(pExpRelays);
    io->addWidget(pExpRelays);
    io->addWidget(new QLabel(QStringLiteral("Digital field inputs")));
    io->addWidget(b.numberedLeds(Builder::names("iLedDF_Inp", 1, 7), Builder::numbers(1, 7), Tone::Status));
    auto* pExpF = new QWidget;
    pExpF->setObjectName(QStringLiteral("pExpF_Inputs"));
    auto* ef = new QVBoxLayout(pExpF);
    ef->setContentsMargins(0, 0, 0, 0);
    ef->addWidget(new QLabel(QStringLiteral("Expansion field inputs")));
    // These continue the numbering of the seven inputs above under the same name stem, so input n
    // is iLedDF_Inp followed by n in either panel.
    ef->addWidget(b.numberedLeds(Builder::names("iLedDF_Inp", 8, 15), Builder::numbers(8, 15), Tone::Status));
    sh.controls.add(pExpF);
    io->addWidget(pExpF);
    io->addStretch();
    row4->addWidget(b.group(QStringLiteral(" Relays and Inputs "), io));

    auto* starter = new QVBoxLayout;
    starter->addWidget(new QLabel(QStringLiteral("Starter outputs")));
    starter->addWidget(b.numberedLeds(Builder::names("iLedStarterOP_", 1, 9), Builder::numbers(1, 9), Tone::Status));
    auto* sf = Builder::grid();
    for (int i = 0; i < int(std::size(kStarterFaultLeds)); ++i)
        sf->addWidget(b.ledRow(QString::fromLatin1(kStarterFaultLeds[i].name),
                               QString::fromLatin1(kStarterFaultLeds[i].caption), Tone::Trip),
                      i % 2, i / 2);
    starter->addLayout(sf);
    starter->addStretch();
    row4->addWidget(b.group(QStringLiteral(" Starter "), starter));

    auto* plc = new QGridLayout;
    QTableWidget* inputs = b.table(QStringLiteral("sgPLC_inputs"), 2, 16);
    // The columns run from right to left, like the digits of a binary number: input 1 is in column
    // 15 and input 16 in column 0. Code that writes a state must use the same 15 - i. Row 0 holds
    // the numbers, row 1 the states, which start at 0.
    for (int i = 0; i < 16; ++i) {
        inputs->item(0, 15 - i)->setText(QString::number(i + 1));
        inputs->item(1, 15 - i)->setText(QStringLiteral("0"));
    }
    QTableWidget* lsb = b.table(QStringLiteral("sgPLC_lsb"), 8, 2);
    QTableWidget* msb = b.table(QStringLiteral("sgPLC_msb"), 8, 2);
    // The same sixteen numbers again, upright and in two halves: k = 0 gives 1 and 9, k = 7 gives
    // 8 and 16. Here the order is ascending, not reversed as in the wide table. Column 0 is the
    // number and column 1 the state.
    for (int k = 0; k < 8; ++k) {
        lsb->item(k, 0)->setText(QString::number(k + 1));
        msb->item(k, 0)->setText(QString::number(k + 9));
        lsb->item(k, 1)->setText(QStringLiteral("0"));
        msb->item(k, 1)->setText(QStringLiteral("0"));
    }
    // The wide table spans three columns while the two upright ones occupy the first two. The
    // empty third takes the spare width, which keeps them side by side at the left.
    plc->addWidget(inputs, 0, 0, 1, 3);
    plc->addWidget(lsb, 1, 0);
    plc->addWidget(msb, 1, 1);
    plc->setColumnStretch(2, 1);
    row4->addWidget(b.group(QStringLiteral(" PLC Inputs "), plc));
    row4->addStretch();

    // --- Row 5: live currents -----------------------------------------------------
    auto* plot = new ctl::LivePlot;
    plot->setObjectName(QStringLiteral("iPlot2"));
    plot->setTitle(QStringLiteral("Phase Currents"));
    plot->setYAxisTitle(QStringLiteral("% of full load"));
    // The channels are added in the order red, white, blue, the order of the current fields in the
    // first row. The white phase is drawn in grey.
    plot->addChannel(QStringLiteral("I red %"), QColor(220, 0, 0));
    plot->addChannel(QStringLiteral("I white %"), QColor(90, 90, 90));
    plot->addChannel(QStringLiteral("I blue %"), QColor(0, 0, 220));
    plot->setMinimumHeight(13 * plot->fontMetrics().height());
    sh.controls.add(plot);
    auto* plotRow = new QHBoxLayout;
    // Only the plot has a stretch factor, so it takes the width that is left and the button column
    // keeps its natural size.
    plotRow->addWidget(plot, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(sh.controls.button(QStringLiteral("bRelayResetAct")));
    buttons->addStretch();
    plotRow->addLayout(buttons);
    top->addLayout(plotRow);
}

// Adds live indicators to three other pages. A copy is a separate LED with its own name, not a
// second view of the first: output relay 1 is iLedRel_1 on the Actual page, iLedRelay1 on the
// logic page, iLedRL_1 on the starter page and iLedRL1 on the test page. A new state has to be
// written to each of them.
void ActualValues::buildCopies() {
    Builder b(sh);
    // The three pages must exist before this runs, since sh.page() throws for a name it cannot
    // resolve. Their content widgets need a QVBoxLayout, as the cast does not check, and the new
    // group goes below what is already there.
    auto pageBox = [&](const char* page) { return static_cast<QVBoxLayout*>(sh.page(QString::fromLatin1(page))->layout()); };

    // Control Logic page: relay and field-input states beside the assignments.
    {
        auto* v = new QVBoxLayout;
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Relays")));
        h->addWidget(b.numberedLeds(Builder::names("iLedRelay", 1, 4), Builder::numbers(1, 4), Tone::Status));
        // The stem changes within the row: relays 1 to 4 are iLedRelay1 to iLedRelay4, but 5 to 8
        // are iLedRL5 to iLedRL8. The names iLedRL1, iLedRL2 and iLedRL4 belong to the test page,
        // so completing the series here would clash with them.
        h->addWidget(b.numberedLeds(Builder::names("iLedRL", 5, 8), Builder::numbers(5, 8), Tone::Status));
        h->addSpacing(16);
        h->addWidget(new QLabel(QStringLiteral("Field inputs")));
        h->addWidget(b.numberedLeds(Builder::names("iLedInp", 1, 15), Builder::numbers(1, 15), Tone::Status));
        h->addStretch();
        v->addLayout(h);
        auto* g = b.group(QStringLiteral(" Relay and Input States "), v);
        g->setObjectName(QStringLiteral("gbLogicLiveStates"));
        pageBox("tsLogic")->addWidget(g);
    }
    // Starter page: relay coils and the location selector.
    {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Relay coils")));
        h->addWidget(b.numberedLeds(Builder::names("iLedRL_", 1, 8), Builder::numbers(1, 8), Tone::Status));
        h->addSpacing(16);
        h->addWidget(new QLabel(QStringLiteral("Location")));
        auto* loc = new QSlider(Qt::Horizontal);
        loc->setObjectName(QStringLiteral("issLocationSelect"));
        // Four positions, 0 to 3, with a step and a tick mark for each.
        loc->setRange(0, 3);
        loc->setPageStep(1);
        loc->setTickPosition(QSlider::TicksBelow);
        loc->setTickInterval(1);
        loc->setFixedWidth(90);
        // An indicator: the relay reports the location, the user cannot move it.
        loc->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Ignoring the mouse is not enough: with focus the arrow keys would still move the slider.
        // Setting its value from code works as usual.
        loc->setFocusPolicy(Qt::NoFocus);
        sh.controls.add(loc);
        h->addWidget(loc);
        h->addStretch();
        auto* g = b.group(QStringLiteral(" Relay Coil States "), h);
        g->setObjectName(QStringLiteral("gbStarterLiveStates"));
        pageBox("tsStarters")->addWidget(g);
    }
    // Test page: relay coils, voltage and simulation indications.
    {
        auto* v = new QVBoxLayout;
        auto* h = new QHBoxLayout;
        // Spelled out because the third name begins with a capital I, which names() could not
        // produce from one stem. Lookups have to use ILedRL3 exactly.
        h->addWidget(b.numberedLeds({QStringLiteral("iLedRL1"), QStringLiteral("iLedRL2"), QStringLiteral("ILedRL3"),
                                     QStringLiteral("iLedRL4")},
                                    Builder::numbers(1, 4), Tone::Status));
        h->addWidget(b.numberedLeds(Builder::names("iLedExtRL", 5, 8), Builder::numbers(5, 8), Tone::Status));
        h->addStretch();
        v->addLayout(h);
        v->addWidget(b.ledRow(QStringLiteral("iLedVoltStatus"), QStringLiteral("Voltage Pesent"), Tone::Status));
        // The alarm tone makes a running simulation show yellow, apart from the lime of the
        // voltage indicator above it.
        v->addWidget(b.ledRow(QStringLiteral("iLedSimIndication"), QStringLiteral("Simulation in Progress"), Tone::Alarm));
        auto* g = b.group(QStringLiteral(" Relay Coils "), v);
        g->setObjectName(QStringLiteral("gbTestRelayCoils"));
        pageBox("tsTest")->addWidget(g);
    }
}

} // namespace live
