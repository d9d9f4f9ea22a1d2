// The Test page's layout: its panels, sliders, spin edits, switches, the
// sequence table and help, and the wiring of their handlers. What they do
// is in SimulationPage.cpp.
#include "service/SimulationPage.h"
#include "service/SimulationTables.h"

#include "controls/AnalogDisplay.h"
#include "controls/Gauge.h"
#include "controls/Make.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "live/ActualUi.h"
#include "live/ActualValues.h"
#include "service/Calibration.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace service {

using namespace simtables;

namespace {

// Shown one label per line in the help panel. The limits 1..99, 1..9 and 1..7 repeat those checked
// by the sequencer and have to follow them if they change.
const char* const kHelpLines[] = {
    "[ loop  x ]  : Loop to state x (1..99) ",
    "[ end ]  : Terminate state sequence operation",
    "[ wait z ]  : Wait until z [starter output (1..9)] set",
    "[ wait !z ]  : Wait until z [starter output (1..9)] reset",
    "[ if dy go x ]  :  y = dig input (1..7) ,  x = state (1..99)",
    "[ if sy go x ]  :  y = starter output (1..9) ,  x = state (1..99)",
    "( to be used in the time coulomb )",
};

// The line breaks and hyphens are part of the text, since each entry becomes a label of its own. A
// changed wording has to be broken again by hand.
const char* const kNoteLines[] = {
    "The sole purpose of this simulation facility is to pro-",
    "vide a quick test for some of the protection features",
    "of the relay.  It is not suitable for calibration purposes",
    "due to process speed variances of the different per-",
    "sonal and laptop computers.",
};

QColor toneOn(bool trip) { return trip ? live::ui::red() : live::ui::yellow(); }

} // namespace

// ---- building ---------------------------------------------------------------------------

void SimulationPage::build() {
    // Some controls are not made here but taken from the registry. bSimTestStart and bSimQue must
    // already be registered when this runs; the reset buttons and the relay coil group are
    // optional.
    ctl::Controls& c = s.controls;
    QWidget* page = s.page(QStringLiteral("tsTest"));
    // The two rows built below are inserted at index 0 and 1, so whatever the page already holds
    // ends up underneath them.
    auto* pageLayout = qobject_cast<QVBoxLayout*>(page->layout());

    // This helper and those after it register the control under its name, which is how
    // connectHandlers finds the buttons later. The widgets have no parent until they are put into
    // a layout.
    auto led = [&](const char* name, const QColor& on, const QColor& off) {
        auto* l = new ctl::Led;
        l->setObjectName(s_(name));
        l->setActiveColor(on);
        l->setInactiveColor(off);
        l->setFixedSize(18, 18);
        c.add(l);
        return l;
    };
    auto ledRow = [&](ctl::Led* l, const char* caption) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(l);
        h->addWidget(new QLabel(s_(caption)), 1);
        return w;
    };
    auto memo = [&](const char* name, int width) {
        auto* m = new ctl::Memo;
        m->setObjectName(s_(name));
        m->setFixedWidth(width);
        m->setText(QStringLiteral("0"));
        c.add(m);
        return m;
    };
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(s_(caption));
        b->setObjectName(s_(name));
        // Keeps a button from growing beyond its own caption when the row or column has room left.
        b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        c.add(b);
        return b;
    };
    auto switchButton = [&](const char* name, const char* caption) {
        auto* b = button(name, caption);
        // Being checkable, the button has its new state by the time clicked fires; the field input
        // wiring depends on that.
        b->setCheckable(true);
        // A lit switch reads at a glance under any palette.
        b->setStyleSheet(QStringLiteral("QPushButton:checked { background: #32cd32; color: black; }"));
        return b;
    };

    // ---- top row: control, mode, indications, stopwatch, resets --------------------
    auto* top = new QHBoxLayout;
    {
        auto* g = new QGroupBox(QStringLiteral(" Simulation Control "));
        auto* v = new QVBoxLayout(g);
        // Adding the existing button to this layout moves it here from wherever it was before.
        v->addWidget(c.button(QStringLiteral("bSimTestStart")));
        auto* m = new QGroupBox(QStringLiteral(" Simulation Mode Selector "));
        auto* mv = new QVBoxLayout(m);
        mv->addWidget(button("bSimMode", "Automatic"));
        v->addWidget(m);
        top->addWidget(g);
    }
    {
        auto* g = new QGroupBox(QStringLiteral(" Relay Status "));
        auto* grid = new QGridLayout(g);
        auto* gauge = new ctl::AngularGauge;
        gauge->setObjectName(QStringLiteral("iagTCap"));
        gauge->setUnit(QStringLiteral("%"));
        // A font height of 16 pixels, for example, gives a gauge of 176 by 144.
        gauge->setFixedSize(QSize(11, 9) * gauge->fontMetrics().height()); // the labels' room follows the font
        c.add(gauge);
        // Spans four rows so that the caption, the value and the three lamps can stand beside it
        // without stretching it.
        grid->addWidget(gauge, 0, 0, 4, 1);
        grid->addWidget(new QLabel(QStringLiteral("Thermal Capacity")), 0, 1);
        grid->addWidget(memo("mbTCap", 70), 1, 1);
        grid->addWidget(ledRow(led("iLedCurrentStatus", live::ui::lime(), QColor(0, 80, 0)), "In Service"), 0, 2);
        grid->addWidget(ledRow(led("iLedAlarm", toneOn(false), QColor(96, 96, 0)), "Alarm"), 1, 2);
        grid->addWidget(ledRow(led("iLedTrip", toneOn(true), QColor(96, 0, 0)), "Trip"), 2, 2);
        top->addWidget(g);
    }
    {
        auto* g = new QGroupBox(QStringLiteral(" Alarm to Trip Time "));
        auto* v = new QVBoxLayout(g);
        auto* watch = new ctl::AnalogDisplay;
        watch->setObjectName(QStringLiteral("iaAlarm2Trip"));
        watch->setPrecision(1);
        c.add(watch);
        auto* h = new QHBoxLayout;
        h->addWidget(watch);
        h->addWidget(new QLabel(QStringLiteral("s")));
        v->addLayout(h);
        v->addWidget(button("bAT_Reset", "Reset"));
        top->addWidget(g);
    }
    {
        auto* g = new QGroupBox(QStringLiteral(" Relay Reset "));
        auto* v = new QVBoxLayout(g);
        // A button nobody has registered is left out, and the group is then simply shorter.
        for (const char* name : {"bResetRelay", "bThermalCapReset"})
            if (c.has(s_(name)))
                v->addWidget(c.button(s_(name)));
        top->addWidget(g);
    }
    top->addStretch();
    pageLayout->insertLayout(0, top);

    // ---- manual panels ------------------------------------------------------------------
    auto* manual = new QHBoxLayout;
    // Indexed by the panel number of each slider definition, so the order of the names below has
    // to match the order of that enum.
    QWidget* panels[3];
    const char* const panelNames[] = {"pSimVoltages", "pSimCurrents", "pSimParam"};
    for (int p = 0; p < 3; ++p) {
        panels[p] = new QGroupBox;
        panels[p]->setObjectName(s_(panelNames[p]));
        // Constructed with the panel as parent, the layout installs itself there. The casts to
        // QGridLayout further down rely on this.
        new QGridLayout(panels[p]);
        c.add(panels[p]);
        manual->addWidget(panels[p]);
    }
    // Each panel counts its own columns, so the sliders of different panels may be mixed in the
    // table; within a panel, table order is the order from left to right.
    int column[3] = {0, 0, 0};
    for (const SliderDef& d : kSliders) {
        const int p = int(d.panel);
        auto* grid = static_cast<QGridLayout*>(panels[p]->layout());
        auto* caption = new QLabel(s_(d.caption));
        caption->setAlignment(Qt::AlignHCenter);
        auto* slider = new QSlider(Qt::Vertical);
        slider->setObjectName(s_(d.name));
        slider->setRange(0, d.maximum);
        slider->setSingleStep(1);
        // The step for the page keys and for a click on the groove; the arrow keys move by 1.
        slider->setPageStep(10);
        slider->setMinimumHeight(140);
        c.add(slider);
        grid->addWidget(caption, 0, column[p], Qt::AlignHCenter);
        grid->addWidget(slider, 1, column[p], Qt::AlignHCenter);
        // Each slider's value field sits directly below it, under the name given in the same table
        // entry.
        grid->addWidget(memo(d.field, 56), 2, column[p], Qt::AlignHCenter);
        ++column[p];
    }
    // Row 3 is the first free one below caption, slider and value. Only the voltage and current
    // panels get a link switch; the third panel has none.
    static_cast<QGridLayout*>(panels[0]->layout())
        ->addWidget(switchButton("iSLedVoltage", "Link voltage slider controls"), 3, 0, 1, 3);
    static_cast<QGridLayout*>(panels[1]->layout())
        ->addWidget(switchButton("iSLedCurrent", "Link current slider controls"), 3, 0, 1, 3);

    // Builds four consecutive entries of the spin table, starting at from. The grid row is i -
    // from, so entry 5 of the second panel lands in row 1.
    auto spinPanel = [&](const char* name, const char* title, int from, const char* unit) {
        auto* g = new QGroupBox(s_(title));
        g->setObjectName(s_(name));
        auto* grid = new QGridLayout(g);
        for (int i = from; i < from + 4; ++i) {
            const SpinDef& d = kSpins[i];
            auto* spin = new StepSpinEdit;
            spin->setObjectName(s_(d.name));
            spin->setRange(d.minimum, d.maximum);
            spin->setValue(0);
            // The temperatures change with the arrows only; the current-loop
            // signals are typed as well, and taken when the field is left.
            spin->setTypingAllowed(i >= 4);
            c.add(spin);
            // The enabling box belongs to the spin edit of the same table entry; connectHandlers
            // finds it again by that name.
            auto* box = new ctl::TriCheck(QStringLiteral("Simulate"));
            box->setObjectName(s_(d.box));
            c.add(box);
            grid->addWidget(new QLabel(s_(d.caption)), i - from, 0);
            grid->addWidget(spin, i - from, 1);
            grid->addWidget(new QLabel(s_(unit)), i - from, 2);
            grid->addWidget(box, i - from, 3);
        }
        c.add(g);
        return g;
    };
    auto* spins = new QVBoxLayout;
    spins->addWidget(spinPanel("pSimRTDs", "Simulated RTD Temperatures", 0, "deg C"));
    // The unit is a tenth of a milliampere, so 40 stands for 4.0 mA and 200 for 20.0 mA.
    spins->addWidget(spinPanel("pSimAnalogs", "Simulated 4 to 20mA Signals", 4, "0.1mA"));
    manual->addLayout(spins);
    manual->addStretch();

    // ---- field inputs -------------------------------------------------------------------
    auto* fieldRow = new QHBoxLayout;
    {
        auto* g = new QGroupBox(QStringLiteral(" Digital Field Signals "));
        auto* grid = new QGridLayout(g);
        for (int n = 1; n <= 15; ++n) {
            // Name and caption need these local variables: switchButton gets bare pointers into
            // them, which must stay valid during the call.
            const QByteArray name = "islFieldInput" + QByteArray::number(n);
            const QByteArray caption = "Input " + QByteArray::number(n);
            auto* b = switchButton(name.constData(), caption.constData());
            b->setEnabled(false); // enabled by the simulation input mode
            // Eight to a row: input 8 goes to row 0, column 7, input 9 to row 1, column 0. Input
            // 15 ends in column 6, which leaves column 7 of the second row for the Reset button.
            grid->addWidget(b, (n - 1) / 8, (n - 1) % 8);
        }
        auto* reset = button("bResetFieldInputs", "Reset");
        reset->setToolTip(QStringLiteral("Reset all field inputs."));
        grid->addWidget(reset, 1, 7);
        fieldRow->addWidget(g);
    }
    {
        auto* g = new QGroupBox(QStringLiteral("DF_Input Mode"));
        auto* h = new QHBoxLayout(g);
        // A two-sided switch: lit on the "Simulation" side.
        auto* toggle = switchButton("isDF_InputMode", "");
        toggle->setFixedWidth(44);
        toggle->setToolTip(QStringLiteral("Real or simulated field inputs"));
        h->addWidget(new QLabel(QStringLiteral("Real")));
        h->addWidget(toggle);
        h->addWidget(new QLabel(QStringLiteral("Simulation")));
        fieldRow->addWidget(g);
    }
    fieldRow->addStretch();

    // Everything for manual injection sits in this one widget, the counterpart of pSimAuto, so
    // that either side can be hidden or shown as a whole.
    auto* manualBox = new QWidget;
    manualBox->setObjectName(QStringLiteral("pSimManual"));
    c.add(manualBox);
    auto* manualLayout = new QVBoxLayout(manualBox);
    manualLayout->setContentsMargins(0, 0, 0, 0);
    manualLayout->addLayout(manual);
    manualLayout->addLayout(fieldRow);

    // ---- automatic panel ----------------------------------------------------------------
    auto* autoPanel = new QGroupBox(QStringLiteral("Automatic Simulated Injection State Sequence Table "));
    autoPanel->setObjectName(QStringLiteral("pSimAuto"));
    c.add(autoPanel);
    auto* autoLayout = new QHBoxLayout(autoPanel);
    // Row 0 and column 0 of the table are its fixed headings: the heading row
    // is the grid's header so it stays in view while the states scroll.
    grid = ctl::makeTable(kSeqRows, kSeqColumns + 1, true);
    // From here on grid is the member that holds the sequence table; in the blocks above the same
    // name was a local layout.
    grid->setObjectName(QStringLiteral("sgSimAuto"));
    grid->verticalHeader()->hide();
    // The columns fit their contents from the page's first show: measuring
    // 99 rows of every column while the window is built slowed the start.
    grid->setMinimumHeight(320);
    // The Tab key moves from cell to cell instead of leaving the table.
    grid->setTabKeyNavigation(true);
    // Gives every cell an item, so that none is null when the table is used. State r is in table
    // row r - 1: state 1 in row 0, state 99 in row 98.
    for (int r = 1; r <= kSeqRows; ++r)
        for (int col = 0; col <= kSeqColumns; ++col) {
            auto* item = new QTableWidgetItem;
            // The heading column is enabled but neither editable nor selectable.
            if (col == 0)
                item->setFlags(Qt::ItemIsEnabled);
            grid->setItem(r - 1, col, item);
        }
    c.add(grid);
    autoLayout->addWidget(grid, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(c.button(QStringLiteral("bSimQue")));
    // Pairs of object name and caption. A new button also needs its own click line in
    // connectHandlers, or it does nothing.
    const char* const edits[][2] = {
        {"bSimInsertLine", "Insert a line"}, {"bSimDeleteLine", "Delete a line"}, {"bSimCopyCell", "Copy a cell"},
        {"bSimCutCell", "Cut a cell"},       {"bPasteCell", "Paste a cell"},      {"bDeleteCell", "Delete a cell"},
        {"bSaveSimSeq", "Save simulation file"}, {"bLoadSimSeq", "Open simulation file"}, {"BitBtnSimHelp", "Help"},
    };
    for (const auto& e : edits)
        side->addWidget(button(e[0], e[1]));
    side->addStretch();
    autoLayout->addLayout(side);
    {
        auto* help = new QGroupBox(QStringLiteral("Commands"));
        help->setObjectName(QStringLiteral("pSimHelp"));
        auto* v = new QVBoxLayout(help);
        for (const char* line : kHelpLines)
            v->addWidget(new QLabel(s_(line)));
        v->addWidget(button("bHelpClose", "Close"));
        // A hidden widget takes no room in the layout, so the table has the full width until the
        // help is opened.
        help->hide();
        c.add(help);
        autoLayout->addWidget(help);
    }
    // The manual side stays visible, so the page opens in manual mode.
    autoPanel->hide();

    // ---- the note -----------------------------------------------------------------------
    auto* note = new QGroupBox(QStringLiteral(" Please note ! "));
    auto* nv = new QVBoxLayout(note);
    for (const char* line : kNoteLines)
        nv->addWidget(new QLabel(s_(line)));

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(manualBox);
    left->addWidget(autoPanel);
    // Only the left side stretches; the column with the note keeps its natural width.
    body->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(note);
    // Moved here from its former place if it has been registered; otherwise the note stands alone.
    if (c.has(QStringLiteral("gbTestRelayCoils")))
        right->addWidget(c.widget(QStringLiteral("gbTestRelayCoils")));
    right->addStretch();
    body->addLayout(right);
    pageLayout->insertLayout(1, body);

    // Comes last, when all controls of the page are registered. The same call is repeated whenever
    // the page becomes the active tab.
    tsTestShow();
}

// Has to run after build: the controls are fetched by name and the table through the grid member.
void SimulationPage::connectHandlers() {
    ctl::Controls& c = s.controls;
    // Connects a button to a handler without arguments and drops the checked state that clicked
    // delivers. The handler pointer is captured by value because the parameter is gone when the
    // click comes.
    auto click = [&](const char* name, void (SimulationPage::*handler)()) {
        connect(c.button(s_(name)), &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    click("bSimTestStart", &SimulationPage::SimTestStartClick);
    click("bSimMode", &SimulationPage::bSimModeClick);
    click("bResetFieldInputs", &SimulationPage::bResetFieldInputsClick);
    click("bSimQue", &SimulationPage::bSimQueClick);
    click("bSimInsertLine", &SimulationPage::bSimInsertLineClick);
    click("bSimDeleteLine", &SimulationPage::bSimDeleteLineClick);
    click("bSimCopyCell", &SimulationPage::bSimCopyCellClick);
    click("bSimCutCell", &SimulationPage::bSimCutCellClick);
    click("bPasteCell", &SimulationPage::bPasteCellClick);
    click("bDeleteCell", &SimulationPage::bDeleteCellClick);
    click("bSaveSimSeq", &SimulationPage::bSaveSimSeqClick);
    click("bLoadSimSeq", &SimulationPage::bLoadSimSeqClick);
    click("BitBtnSimHelp", &SimulationPage::BitBtnSimHelpClick);
    click("bHelpClose", &SimulationPage::bHelpCloseClick);
    click("bAT_Reset", &SimulationPage::bAT_ResetClick);

    for (const SliderDef& d : kSliders) {
        auto* slider = c.get<QSlider>(s_(d.name));
        // valueChanged reports every change, including a setValue made by code, so the handler
        // does not run for user moves alone.
        connect(slider, &QAbstractSlider::valueChanged, this, [this, slider] {
            sliderPositionChange(slider);
            // A drag sends on release; keyboard, wheel and clicks on the
            // groove change the value without a release and send at once.
            if (!slider->isSliderDown())
                sliderPositionChangeFinished();
        });
        connect(slider, &QAbstractSlider::sliderReleased, this, [this] { sliderPositionChangeFinished(); });
    }
    // The table index is also the index into spinTaken, which holds the last accepted value of
    // each edit. That array therefore needs a place for every table entry.
    for (size_t i = 0; i < std::size(kSpins); ++i) {
        const SpinDef& d = kSpins[i];
        auto* spin = c.get<StepSpinEdit>(s_(d.name));
        // A value is taken from an arrow step or, typed, on leaving the field:
        // text half typed never reaches a frame, and typing sends nothing.
        connect(spin, &StepSpinEdit::stepped, this, [this, spin, i] {
            // An arrow step is taken and passed on at once, without the comparison made when the
            // field is left.
            spinTaken[i] = spin->clamp(spin->value());
            seSimRTD1Change();
        });
        spin->setExitRule([this, i](ctl::SpinEdit& se) {
            bool ok = false;
            const int typed = se.rawText().trimmed().toInt(&ok, 10);
            // With 40 as the last value taken, " 55 " becomes 55, provided the range allows it,
            // while an empty field or "abc" goes back to 40.
            se.setValue(ok ? typed : spinTaken[i]); // clamped; an empty or free text gets the last value back
            // Compares the value after clamping, so leaving the field unchanged, or with text that
            // was put back, triggers nothing.
            if (se.value() == spinTaken[i])
                return;
            spinTaken[i] = se.value();
            seSimRTD1Change();
        });
        // clicked comes only from the user; a setChecked made by code does not fire it and so
        // cannot start a change here.
        connect(c.check(s_(d.box)), &QAbstractButton::clicked, this, [this] { seSimRTD1Change(); });
    }
    for (int n = 1; n <= 15; ++n) {
        QAbstractButton* b = c.button(QStringLiteral("islFieldInput%1").arg(n));
        // The button has toggled by the time clicked fires: the lit state
        // before the click is the opposite of the state now.
        connect(b, &QAbstractButton::clicked, this, [this, n](bool checked) { islFieldInputClick(n, !checked); });
    }
    // This button is checkable too, so the handler finds it already in its new position.
    click("isDF_InputMode", &SimulationPage::isDF_InputModeClick);

    // Qt's default coarse timers may be off by up to 5 percent, which would be 50 ms on a 1000 ms
    // interval.
    Timer4->setTimerType(Qt::PreciseTimer);
    connect(Timer4, &QTimer::timeout, this, &SimulationPage::Timer4Timer);
    // The stopwatch runs only while an alarm waits for its trip.
    Timer3->stop();
    connect(Timer3, &QTimer::timeout, this, &SimulationPage::Timer3Timer);

    // Without a tab control the page is never refreshed on a change of tab, and the columns are
    // not fitted here.
    if (s.PageControl1)
        connect(s.PageControl1, &QTabWidget::currentChanged, this, [this] {
            if (s.activePage() != QLatin1String("tsTest"))
                return;
            QHeaderView* header = grid->horizontalHeader();
            // True only on the first visit. Afterwards the header keeps fitting the columns by
            // itself, and setting the mode again would only repeat the measuring.
            if (header->sectionResizeMode(0) != QHeaderView::ResizeToContents)
                header->setSectionResizeMode(QHeaderView::ResizeToContents);
            tsTestShow();
        });
    // The frame is built at the moment the scheduler asks for it, so it carries the values of that
    // moment and not those of the click that caused it. The callback uses this page, which must
    // exist as long as it can be called.
    scheduler.simulationFrame = [this] { return buildFrame(); };
    // Filed under the page's name, the same one that the tab check above compares with.
    scheduler.pageIdleWork.insert(QStringLiteral("tsTest"), [this] { refreshIndications(); });
}

} // namespace service
