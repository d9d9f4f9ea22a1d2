#include "service/SimulationPage.h"

#include "controls/AnalogDisplay.h"
#include "controls/Gauge.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "live/ActualUi.h"
#include "live/ActualValues.h"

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

namespace {

QString s_(const char* text) { return QString::fromLatin1(text); }

enum class Panel { Voltages, Currents, Param };

// The nine sliders, in the order the sequence table fills them.
struct SliderDef {
    const char* name;
    const char* caption;
    const char* field;
    int maximum;
    Panel panel;
    int SimValues::*value;
};
const SliderDef kSliders[] = {
    {"isSimVred", "  V red  ", "mbSimVred", 400, Panel::Voltages, &SimValues::vRed},
    {"isSimVwhite", "  V white  ", "mbSimVwhite", 400, Panel::Voltages, &SimValues::vWhite},
    {"isSimVblue", "  V blue  ", "mbSimVblue", 400, Panel::Voltages, &SimValues::vBlue},
    {"isSimIred", " I red % ", "mbSimIred", 1000, Panel::Currents, &SimValues::iRed},
    {"isSimIwhite", " I white % ", "mbSimIwhite", 1000, Panel::Currents, &SimValues::iWhite},
    {"isSimIblue", " I blue % ", "mbSimIblue", 1000, Panel::Currents, &SimValues::iBlue},
    {"isSimFrequency", "Frequency\n(Hz)", "mbSimFrequency", 100, Panel::Param, &SimValues::frequency},
    {"isSimPowerFactor", "Power\nFactor (%)", "mbSimPowerFactor", 100, Panel::Param, &SimValues::powerFactor},
    {"isSimEL", "Earth\nLeak (mA)", "mbSimEL", 3000, Panel::Param, &SimValues::earthLeak},
};

// The eight spin edits with their simulate-enable boxes (bits 0..7 of the
// enable byte), in the order the sequence table fills them.
struct SpinDef {
    const char* name;
    const char* caption;
    int minimum;
    int maximum;
    const char* box;
};
const SpinDef kSpins[] = {
    {"seSimRTD1", "RTD 1", -30, 220, "cbRTD1Sim"},
    {"seSimRTD2", "RTD 2", -30, 220, "cbRTD2Sim"},
    {"seSimRTD3", "RTD 3", -30, 220, "cbRTD3Sim"},
    {"seSimRTD4", "RTD 4", -30, 220, "cbRTD4Sim"},
    {"seSimAnalogInp1", "Analog Input 1", 0, 255, "cbAnaIn1Sim"},
    {"seSimAnalogInp2", "Analog Input 2", 0, 255, "cbAnaIn2Sim"},
    {"seSimAnalogOutp1", "Analog Output 1", 0, 255, "cbAnaOut1Sim"},
    {"seSimAnalogOutp2", "Analog Output 2", 0, 255, "cbAnaOut2Sim"},
};

const char* const kHeadings[19] = {"State", " Time (ms)", "  Vr", "  Vw", "  Vb", " Ir%", " Iw%",
                                   " Ib%",  "Freq",       "PF%",  "EL(mA)", "RTD1", "RTD2", "RTD3",
                                   "RTD4",  " Inp1",      " Inp2", "Out1",  "Out2"};

const char* const kHelpLines[] = {
    "[ loop  x ]  : Loop to state x (1..99) ",
    "[ end ]  : Terminate state sequence operation",
    "[ wait z ]  : Wait until z [starter output (1..9)] set",
    "[ wait !z ]  : Wait until z [starter output (1..9)] reset",
    "[ if dy go x ]  :  y = dig input (1..7) ,  x = state (1..99)",
    "[ if sy go x ]  :  y = starter output (1..9) ,  x = state (1..99)",
    "( to be used in the time coulomb )",
};

const char* const kNoteLines[] = {
    "The sole purpose of this simulation facility is to pro-",
    "vide a quick test for some of the protection features",
    "of the relay.  It is not suitable for calibration purposes",
    "due to process speed variances of the different per-",
    "sonal and laptop computers.",
};

const QString kStartQueing = QStringLiteral("Start queing");
const QString kStopQueing = QStringLiteral("Stop queing");
const QString kConnectFirst = QStringLiteral("Please connect first !");
const QString kInvalid = QStringLiteral("Invalid command or parameters !");

// Positions of the status record's bytes the indications read.
enum StatusPos {
    Alarms1 = 2, Alarms2 = 5, Alarms3 = 8, Trips1 = 11, Trips2 = 14, Trips3 = 17, FieldIn1 = 26,
    StarterOut1 = 29, StarterOut2 = 41, FieldIn2 = 44, SensorAlarms = 53, AlarmsX1 = 56, SensorTrips = 59,
    AnaAlarms = 62, AlarmsX2 = 65, AnaTrips = 68,
};

QColor toneOn(bool trip) { return trip ? live::ui::red() : live::ui::yellow(); }

} // namespace

SimulationPage::SimulationPage(Shell& shell) : QObject(shell.window), s(shell), scheduler(*shell.scheduler) {
    setObjectName(QStringLiteral("SimulationPage"));
    Timer3 = s.Timer3;
    Timer4 = s.Timer4;
    build();
    connectHandlers();
    lastDir = QDir::homePath();
}

// ---- building ---------------------------------------------------------------------------

void SimulationPage::build() {
    ctl::Controls& c = s.controls;
    QWidget* page = s.page(QStringLiteral("tsTest"));
    auto* pageLayout = qobject_cast<QVBoxLayout*>(page->layout());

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
        b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        c.add(b);
        return b;
    };
    auto switchButton = [&](const char* name, const char* caption) {
        auto* b = button(name, caption);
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
        gauge->setFixedSize(150, 120);
        c.add(gauge);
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
        for (const char* name : {"bResetRelay", "bThermalCapReset"})
            if (c.has(s_(name)))
                v->addWidget(c.button(s_(name)));
        top->addWidget(g);
    }
    top->addStretch();
    pageLayout->insertLayout(0, top);

    // ---- manual panels ------------------------------------------------------------------
    auto* manual = new QHBoxLayout;
    QWidget* panels[3];
    const char* const panelNames[] = {"pSimVoltages", "pSimCurrents", "pSimParam"};
    for (int p = 0; p < 3; ++p) {
        panels[p] = new QGroupBox;
        panels[p]->setObjectName(s_(panelNames[p]));
        new QGridLayout(panels[p]);
        c.add(panels[p]);
        manual->addWidget(panels[p]);
    }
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
        slider->setPageStep(10);
        slider->setMinimumHeight(140);
        c.add(slider);
        grid->addWidget(caption, 0, column[p], Qt::AlignHCenter);
        grid->addWidget(slider, 1, column[p], Qt::AlignHCenter);
        grid->addWidget(memo(d.field, 56), 2, column[p], Qt::AlignHCenter);
        ++column[p];
    }
    static_cast<QGridLayout*>(panels[0]->layout())
        ->addWidget(switchButton("iSLedVoltage", "Link voltage slider controls"), 3, 0, 1, 3);
    static_cast<QGridLayout*>(panels[1]->layout())
        ->addWidget(switchButton("iSLedCurrent", "Link current slider controls"), 3, 0, 1, 3);

    auto spinPanel = [&](const char* name, const char* title, int from, const char* unit) {
        auto* g = new QGroupBox(s_(title));
        g->setObjectName(s_(name));
        auto* grid = new QGridLayout(g);
        for (int i = from; i < from + 4; ++i) {
            const SpinDef& d = kSpins[i];
            auto* spin = new ctl::SpinEdit;
            spin->setObjectName(s_(d.name));
            spin->setRange(d.minimum, d.maximum);
            spin->setValue(0);
            c.add(spin);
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
    spins->addWidget(spinPanel("pSimAnalogs", "Simulated 4 to 20mA Signals", 4, "0.1mA"));
    manual->addLayout(spins);
    manual->addStretch();

    // ---- field inputs -------------------------------------------------------------------
    auto* fieldRow = new QHBoxLayout;
    {
        auto* g = new QGroupBox(QStringLiteral(" Digital Field Signals "));
        auto* grid = new QGridLayout(g);
        for (int n = 1; n <= 15; ++n) {
            const QByteArray name = "islFieldInput" + QByteArray::number(n);
            const QByteArray caption = "Input " + QByteArray::number(n);
            auto* b = switchButton(name.constData(), caption.constData());
            b->setEnabled(false); // enabled by the simulation input mode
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
    grid = new QTableWidget(kSeqRows, kSeqColumns + 1);
    grid->setObjectName(QStringLiteral("sgSimAuto"));
    grid->verticalHeader()->hide();
    // The columns fit their contents from the page's first show: measuring
    // 99 rows of every column while the window is built slowed the start.
    grid->setMinimumHeight(320);
    grid->setTabKeyNavigation(true);
    for (int r = 1; r <= kSeqRows; ++r)
        for (int col = 0; col <= kSeqColumns; ++col) {
            auto* item = new QTableWidgetItem;
            if (col == 0)
                item->setFlags(Qt::ItemIsEnabled);
            grid->setItem(r - 1, col, item);
        }
    c.add(grid);
    autoLayout->addWidget(grid, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(c.button(QStringLiteral("bSimQue")));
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
        help->hide();
        c.add(help);
        autoLayout->addWidget(help);
    }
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
    body->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(note);
    if (c.has(QStringLiteral("gbTestRelayCoils")))
        right->addWidget(c.widget(QStringLiteral("gbTestRelayCoils")));
    right->addStretch();
    body->addLayout(right);
    pageLayout->insertLayout(1, body);

    tsTestShow();
}

void SimulationPage::connectHandlers() {
    ctl::Controls& c = s.controls;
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
        connect(slider, &QAbstractSlider::valueChanged, this, [this, slider] {
            sliderPositionChange(slider);
            // A drag sends on release; keyboard, wheel and clicks on the
            // groove change the value without a release and send at once.
            if (!slider->isSliderDown())
                sliderPositionChangeFinished();
        });
        connect(slider, &QAbstractSlider::sliderReleased, this, [this] { sliderPositionChangeFinished(); });
    }
    for (const SpinDef& d : kSpins) {
        connect(c.spin(s_(d.name)), &ctl::SpinEdit::changed, this, [this] { seSimRTD1Change(); });
        connect(c.check(s_(d.box)), &QAbstractButton::clicked, this, [this] { seSimRTD1Change(); });
    }
    for (int n = 1; n <= 15; ++n) {
        QAbstractButton* b = c.button(QStringLiteral("islFieldInput%1").arg(n));
        // The button has toggled by the time clicked fires: the lit state
        // before the click is the opposite of the state now.
        connect(b, &QAbstractButton::clicked, this, [this, n](bool checked) { islFieldInputClick(n, !checked); });
    }
    click("isDF_InputMode", &SimulationPage::isDF_InputModeClick);

    Timer4->setTimerType(Qt::PreciseTimer);
    connect(Timer4, &QTimer::timeout, this, &SimulationPage::Timer4Timer);
    // The stopwatch runs only while an alarm waits for its trip.
    Timer3->stop();
    connect(Timer3, &QTimer::timeout, this, &SimulationPage::Timer3Timer);

    if (s.PageControl1)
        connect(s.PageControl1, &QTabWidget::currentChanged, this, [this] {
            if (s.activePage() != QLatin1String("tsTest"))
                return;
            QHeaderView* header = grid->horizontalHeader();
            if (header->sectionResizeMode(0) != QHeaderView::ResizeToContents)
                header->setSectionResizeMode(QHeaderView::ResizeToContents);
            tsTestShow();
        });
    scheduler.simulationFrame = [this] { return buildFrame(); };
    scheduler.pageIdleWork.insert(QStringLiteral("tsTest"), [this] { refreshIndications(); });
}

// ---- values and frame -----------------------------------------------------------------------

void SimulationPage::portClosed() {
    haltSequence();
    updateStopwatchTimer();
}

bool SimulationPage::simulationActive() const {
    const live::ActualValues* av = actualValues ? actualValues() : nullptr;
    return av && av->simulationActive;
}

SimValues SimulationPage::values() const {
    const ctl::Controls& c = s.controls;
    SimValues v;
    for (const SliderDef& d : kSliders)
        v.*d.value = c.get<QSlider>(s_(d.name))->value();
    for (int i = 0; i < 4; ++i) {
        v.rtd[size_t(i)] = c.spin(s_(kSpins[i].name))->value();
        v.loops[size_t(i)] = c.spin(s_(kSpins[4 + i].name))->value();
    }
    for (int i = 0; i < 8; ++i)
        v.simulate[size_t(i)] = c.check(s_(kSpins[i].box))->isTicked();
    v.inputBits1 = simInputBits1;
    v.inputBits2 = simInputBits2;
    v.fieldInputSim = c.button(QStringLiteral("isDF_InputMode"))->isChecked();
    return v;
}

QByteArray SimulationPage::buildFrame() const {
    // Sent at once by the scheduler; it never passes through txFrame, which
    // the one-shot writes use.
    return simulationFrame(values(), s.revision());
}

void SimulationPage::requestSend() { s.st.simSendJob = true; }

void SimulationPage::zeroValues() {
    ctl::Controls& c = s.controls;
    for (const SliderDef& d : kSliders) {
        auto* slider = c.get<QSlider>(s_(d.name));
        const QSignalBlocker quiet(slider);
        slider->setValue(0);
    }
    simInputBits1 = 0;
    simInputBits2 = 0;
    for (const SpinDef& d : kSpins) {
        auto* spin = c.spin(s_(d.name));
        const QSignalBlocker quiet(spin);
        spin->setValue(0);
    }
    syncFields();
}

void SimulationPage::syncFields() {
    // Also catches a slider clamped by a lowered voltage maximum.
    for (const SliderDef& d : kSliders) {
        const QString text = QString::number(s.controls.get<QSlider>(s_(d.name))->value());
        ctl::Memo* field = s.controls.memo(s_(d.field));
        if (field->text() != text)
            field->setText(text);
    }
}

// ---- manual mode ------------------------------------------------------------------------

void SimulationPage::SimTestStartClick() {
    if (!s.requireConnection())
        return;
    if (!simulationActive()) {
        requestSend(); // the first frame starts the relay's simulation
        return;
    }
    if (!s.send("*z#"))
        s.dialogs->error(QStringLiteral("An error has occurred while sending data."));
}

void SimulationPage::bSimModeClick() {
    manualMode = !manualMode;
    s.controls.widget(QStringLiteral("pSimManual"))->setVisible(manualMode);
    for (const char* name : {"pSimVoltages", "pSimCurrents", "pSimParam", "pSimRTDs", "pSimAnalogs"})
        s.controls.widget(s_(name))->setVisible(manualMode);
    s.controls.widget(QStringLiteral("pSimAuto"))->setVisible(!manualMode);
    s.controls.button(QStringLiteral("bSimMode"))->setText(manualMode ? QStringLiteral("Automatic")
                                                                      : QStringLiteral("Manual"));
}

void SimulationPage::sliderPositionChange(QAbstractSlider* slider) {
    const QString name = slider->objectName();
    const SliderDef* def = nullptr;
    for (const SliderDef& d : kSliders)
        if (name == QLatin1String(d.name))
            def = &d;
    if (!def)
        return;
    s.controls.memo(s_(def->field))->setText(QString::number(slider->value()));
    const char* link = def->panel == Panel::Voltages   ? "iSLedVoltage"
                       : def->panel == Panel::Currents ? "iSLedCurrent"
                                                       : nullptr;
    if (!link || !s.controls.button(s_(link))->isChecked())
        return;
    for (const SliderDef& d : kSliders) {
        if (d.panel != def->panel || &d == def)
            continue;
        auto* other = s.controls.get<QSlider>(s_(d.name));
        const QSignalBlocker quiet(other);
        other->setValue(slider->value());
        s.controls.memo(s_(d.field))->setText(QString::number(other->value()));
    }
}

void SimulationPage::sliderPositionChangeFinished() { seSimRTD1Change(); }

void SimulationPage::seSimRTD1Change() {
    if (!s.requireConnection())
        return;
    if (simulationActive())
        requestSend();
}

void SimulationPage::islFieldInputClick(int n, bool litBefore) {
    QAbstractButton* b = s.controls.button(QStringLiteral("islFieldInput%1").arg(n));
    if (!s.connected() || !simulationActive()) {
        const QSignalBlocker quiet(b);
        b->setChecked(litBefore); // nothing happens
        return;
    }
    quint8& bits = n <= 7 ? simInputBits1 : simInputBits2;
    const int bit = n <= 7 ? n - 1 : n - 8;
    if (litBefore)
        bits = quint8(bits & ~(1u << bit));
    else
        bits = quint8(bits | (1u << bit));
    requestSend();
}

void SimulationPage::bResetFieldInputsClick() {
    if (!s.connected() || !simulationActive())
        return;
    simInputBits1 = 0;
    simInputBits2 = 0;
    requestSend();
}

void SimulationPage::isDF_InputModeClick() {
    if (s.connected() && simulationActive())
        requestSend();
    const bool on = s.controls.button(QStringLiteral("isDF_InputMode"))->isChecked();
    for (int n = 1; n <= 15; ++n) {
        QAbstractButton* b = s.controls.button(QStringLiteral("islFieldInput%1").arg(n));
        b->setEnabled(on);
        if (on) {
            const QSignalBlocker quiet(b);
            b->setChecked(false);
        }
    }
    if (on) {
        simInputBits1 &= 0x80;
        simInputBits2 = 0;
    }
}

// ---- automatic mode -----------------------------------------------------------------------

bool SimulationPage::sequencePlaying() const {
    return s.controls.button(QStringLiteral("bSimQue"))->text() != kStartQueing;
}

void SimulationPage::setTableEditable(bool editable) {
    if (editable) {
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    } else {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
}

void SimulationPage::highlightRow(int state) {
    if (state < 1 || state > kSeqRows)
        return;
    grid->setCurrentCell(state - 1, 1);
    grid->selectRow(state - 1);
}

void SimulationPage::stopSequence(bool zero) {
    Timer4->stop();
    if (zero) {
        zeroValues();
        requestSend();
    }
    s.controls.button(QStringLiteral("bSimQue"))->setText(kStartQueing);
    setTableEditable(true);
}

void SimulationPage::haltSequence() {
    if (Timer4->isActive() || sequencePlaying())
        stopSequence(false);
}

void SimulationPage::bSimQueClick() {
    if (sequencePlaying()) {
        stopSequence(true);
        return;
    }
    if (!simulationActive()) {
        stopSequence(false);
        s.dialogs->error(QStringLiteral("Start simulation first !"));
        return;
    }
    s.controls.button(QStringLiteral("bSimQue"))->setText(kStopQueing);
    grid->setCurrentIndex(QModelIndex()); // commits a cell still being typed
    setTableEditable(false);
    sequenceState = 1;
    highlightRow(1);
    for (const char* link : {"iSLedVoltage", "iSLedCurrent"})
        s.controls.button(s_(link))->setChecked(false);
    Timer4->setInterval(kSeqPollMs);
    Timer4->start();
}

void SimulationPage::applyStepValues(const std::array<int, kSeqValues>& v) {
    ctl::Controls& c = s.controls;
    int k = 0;
    // The sequence sets the controls without running their own handlers.
    for (const SliderDef& d : kSliders) {
        auto* slider = c.get<QSlider>(s_(d.name));
        const QSignalBlocker quiet(slider);
        slider->setValue(v[size_t(k++)]);
    }
    for (const SpinDef& d : kSpins) {
        auto* spin = c.spin(s_(d.name));
        const QSignalBlocker quiet(spin);
        spin->setValue(v[size_t(k++)]);
    }
    syncFields();
}

void SimulationPage::Timer4Timer() {
    if (!s.connected()) {
        haltSequence(); // the port went away under the sequence
        return;
    }
    if (sequenceState < 1 || sequenceState > kSeqRows) {
        // Wrap before highlighting: there is no row 100 to show.
        sequenceState = 1;
        highlightRow(1);
        if (Timer4->interval() != kSeqPollMs)
            Timer4->setInterval(kSeqPollMs);
        return;
    }
    highlightRow(sequenceState);
    QStringList row;
    for (int col = 1; col <= kSeqColumns; ++col)
        row << cellText(sequenceState, col);

    const live::ActualValues* av = actualValues ? actualValues() : nullptr;
    auto byte = [av](int pos) -> quint8 {
        if (!av)
            return 0;
        for (int i = 0; i < live::kStatusBytes; ++i)
            if (live::kStatusRecord[i].pos == pos)
                return av->statusBytes[size_t(i)];
        return 0;
    };
    SeqInputs io;
    io.starterOutput = [&](int n) {
        return n <= 5 ? rlink::bitTest(byte(StarterOut1), n - 1) : rlink::bitTest(byte(StarterOut2), n - 6);
    };
    io.digitalInput = [&](int n) { return rlink::bitTest(byte(FieldIn1), n - 1); };

    const SeqStep step = sequenceStep(sequenceState, row, io);
    switch (step.action) {
    case SeqStep::Wrap:
        break;
    case SeqStep::Stop:
        stopSequence(true);
        return;
    case SeqStep::Invalid:
        stopSequence(true); // the timer is off before the message shows
        showLater(kInvalid);
        return;
    case SeqStep::Apply:
        applyStepValues(step.values);
        requestSend();
        break;
    case SeqStep::Move:
        break;
    }
    // Setting the interval restarts the timer; an unchanged one keeps its
    // schedule, so equal states do not drift by the handler's own time.
    if (Timer4->interval() != step.interval)
        Timer4->setInterval(step.interval);
    sequenceState = step.next;
}

void SimulationPage::showLater(const QString& text) {
    QTimer::singleShot(0, this, [this, text] { s.dialogs->error(text); });
}

// ---- table ------------------------------------------------------------------------------

QTableWidgetItem* SimulationPage::cell(int row, int column) const {
    if (row < 1 || row > kSeqRows || column < 0 || column > kSeqColumns)
        return nullptr;
    return grid->item(row - 1, column);
}

QString SimulationPage::cellText(int row, int column) const {
    QTableWidgetItem* it = cell(row, column);
    return it ? it->text() : QString();
}

void SimulationPage::setCellText(int row, int column, const QString& text) {
    if (QTableWidgetItem* it = cell(row, column))
        it->setText(text);
}

void SimulationPage::tsTestShow() {
    QStringList headings;
    for (const char* h : kHeadings)
        headings << s_(h);
    grid->setHorizontalHeaderLabels(headings);
    for (int r = 1; r <= kSeqRows; ++r)
        setCellText(r, 0, QString::number(r));
    syncFields();
}

void SimulationPage::bSimInsertLineClick() {
    if (sequencePlaying())
        return;
    const int r = grid->currentRow() + 1;
    if (r < 1 || r > kSeqRows)
        return;
    for (int row = kSeqRows; row > r; --row)
        for (int col = 1; col <= kSeqColumns; ++col)
            setCellText(row, col, cellText(row - 1, col));
    for (int col = 1; col <= kSeqColumns; ++col)
        setCellText(r, col, QString());
}

void SimulationPage::bSimDeleteLineClick() {
    if (sequencePlaying())
        return;
    const int r = grid->currentRow() + 1;
    if (r < 1 || r > kSeqRows)
        return;
    for (int row = r; row < kSeqRows; ++row)
        for (int col = 1; col <= kSeqColumns; ++col)
            setCellText(row, col, cellText(row + 1, col));
    for (int col = 1; col <= kSeqColumns; ++col)
        setCellText(kSeqRows, col, QString());
}

void SimulationPage::bSimCopyCellClick() {
    if (sequencePlaying())
        return;
    if (QTableWidgetItem* it = grid->currentItem(); it && it->column() > 0)
        cellClipboard = it->text();
}

void SimulationPage::bSimCutCellClick() {
    if (sequencePlaying())
        return;
    if (QTableWidgetItem* it = grid->currentItem(); it && it->column() > 0) {
        cellClipboard = it->text();
        it->setText(QString());
    }
}

void SimulationPage::bPasteCellClick() {
    if (sequencePlaying())
        return;
    if (QTableWidgetItem* it = grid->currentItem(); it && it->column() > 0)
        it->setText(cellClipboard);
}

void SimulationPage::bDeleteCellClick() {
    if (sequencePlaying())
        return;
    if (QTableWidgetItem* it = grid->currentItem(); it && it->column() > 0)
        it->setText(QString());
}

QStringList SimulationPage::tableCells() const {
    QStringList cells;
    for (int r = 1; r <= kSeqRows; ++r)
        for (int col = 1; col <= kSeqColumns; ++col)
            cells << cellText(r, col);
    return cells;
}

void SimulationPage::bSaveSimSeqClick() {
    if (!s.requireConnection())
        return;
    QString path = s.dialogs->saveFileName(QStringLiteral("Save simulation sequences in disc file"), lastDir,
                                           QStringLiteral("Simulation (*.sim)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".sim");
    lastDir = QFileInfo(path).absolutePath();
    const QString error = writeSimFile(path, tableCells());
    if (!error.isEmpty()) {
        s.dialogs->error(error);
        return;
    }
    s.status(QStringLiteral("Saved to ") + QDir::toNativeSeparators(path));
}

void SimulationPage::bLoadSimSeqClick() {
    if (sequencePlaying())
        return; // the table is not edited under a playing sequence
    if (!s.requireConnection())
        return;
    const QString path = s.dialogs->openFileName(QStringLiteral("Open simulation state sequence in disc file"),
                                                 lastDir, QStringLiteral("Simulation (*.sim)"));
    if (path.isEmpty())
        return;
    lastDir = QFileInfo(path).absolutePath();
    const SimFileRead file = readSimFile(path);
    if (!file.error.isEmpty()) {
        s.dialogs->error(file.error);
        return;
    }
    int i = 0;
    for (int r = 1; r <= kSeqRows; ++r)
        for (int col = 1; col <= kSeqColumns; ++col)
            setCellText(r, col, file.cells[i++]);
}

void SimulationPage::BitBtnSimHelpClick() { s.controls.widget(QStringLiteral("pSimHelp"))->show(); }

void SimulationPage::bHelpCloseClick() { s.controls.widget(QStringLiteral("pSimHelp"))->hide(); }

// ---- indications and the stopwatch ----------------------------------------------------------

void SimulationPage::refreshIndications() {
    const live::ActualValues* av = actualValues ? actualValues() : nullptr;
    if (!av)
        return;
    auto byte = [av](int pos) -> int {
        for (int i = 0; i < live::kStatusBytes; ++i)
            if (live::kStatusRecord[i].pos == pos)
                return av->statusBytes[size_t(i)];
        return 0;
    };
    ctl::Controls& c = s.controls;
    const QString tcap = QString::number(av->thermalCapacity) + QLatin1Char('%');
    if (c.memo(QStringLiteral("mbTCap"))->text() != tcap)
        c.memo(QStringLiteral("mbTCap"))->setText(tcap);
    c.get<ctl::AngularGauge>(QStringLiteral("iagTCap"))->setPosition(av->thermalCapacity);
    c.led(QStringLiteral("iLedCurrentStatus"))->setActive(rlink::bitTest(quint8(byte(Alarms1)), 0));

    const bool quiet = byte(Alarms1) <= 1 && byte(Alarms2) <= 1 && !rlink::bitTest(quint8(byte(Alarms3)), 0) &&
                       byte(SensorAlarms) == 0 && byte(AlarmsX1) == 0 && byte(AnaAlarms) == 0 && byte(AlarmsX2) == 0;
    testAlarmOn = !quiet;
    c.led(QStringLiteral("iLedAlarm"))->setActive(testAlarmOn);
    testTripOn = byte(Trips1) || byte(Trips2) || byte(Trips3) || byte(SensorTrips) || byte(AnaTrips);
    c.led(QStringLiteral("iLedTrip"))->setActive(testTripOn);
    c.led(QStringLiteral("iLedSimIndication"))->setActive(av->simulationActive);
    syncFields();
    updateStopwatchTimer();
}

void SimulationPage::updateStopwatchTimer() {
    const bool work = s.connected() && testAlarmOn && !testTripOn;
    if (work && !Timer3->isActive())
        Timer3->start();
    else if (!work && Timer3->isActive())
        Timer3->stop();
}

void SimulationPage::Timer3Timer() {
    if (!(s.connected() && testAlarmOn && !testTripOn)) {
        Timer3->stop();
        return;
    }
    ++alarmStopwatch;
    s.controls.get<ctl::AnalogDisplay>(QStringLiteral("iaAlarm2Trip"))->setValue(alarmStopwatch / 10.0);
}

void SimulationPage::bAT_ResetClick() {
    alarmStopwatch = 0;
    s.controls.get<ctl::AnalogDisplay>(QStringLiteral("iaAlarm2Trip"))->setValue(0);
}

} // namespace service
