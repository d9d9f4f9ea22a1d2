/*
 * Shows the harmonics of a phase current as bars, a table and a distortion figure. The constructor
 * builds the controls and hooks the page into the shell: the decoder for H records stores samples,
 * the scheduler's idle work runs spectrumTick, and the scheduler reads the phase to request from
 * the selector. Records and the demonstration waveform both write spectrumSamples, and the tick
 * transforms whatever it holds. Widgets are looked up again by object name, so the names set in
 * build() must match those used in the other methods.
 */
#include "service/SpectrumPage.h"

#include "controls/AnalogDisplay.h"
#include "controls/Make.h"
#include "controls/RadioGroup.h"
#include "controls/SpectrumBars.h"
#include "controls/Widgets.h"
#include "link/Dispatcher.h"
#include "link/Protocol.h"
#include "link/Scheduler.h"
#include "link/Shell.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace service {

namespace {

const QString kStartDemo = QStringLiteral("Start demo");
const QString kStopDemo = QStringLiteral("Stop demo");

// Creates the item on first use, since a fresh table cell has none. Later calls write only a
// changed text, so a tick that brings the same figures leaves the table untouched.
void setCell(QTableWidget* grid, int row, int column, const QString& text) {
    QTableWidgetItem* it = grid->item(row, column);
    if (!it) {
        grid->setItem(row, column, new QTableWidgetItem(text));
        return;
    }
    if (it->text() != text)
        it->setText(text);
}

} // namespace

SpectrumPage::SpectrumPage(Shell& shell) : QObject(shell.window), s(shell) {
    setObjectName(QStringLiteral("SpectrumPage"));
    // The controls must exist before the connections below, which look the demo button up by name.
    build();
    ctl::Controls& c = s.controls;
    connect(c.button(QStringLiteral("isLedSimSpectrum")), &QAbstractButton::clicked, this,
            [this] { isLedSimSpectrumClick(); });
    if (s.PageControl1)
        connect(s.PageControl1, &QTabWidget::currentChanged, this, [this] {
            if (s.activePage() == QLatin1String("tsSpectrum"))
                tsSpectrumShow();
        });
    s.scheduler->pageIdleWork.insert(QStringLiteral("tsSpectrum"), [this] { spectrumTick(); });
    s.scheduler->spectrumPhase = [this] { return spectrumPhase(); };
    s.dispatcher->setDecoder("H", [this](const rlink::RecordReader& r) { decodeHarmonics(r); });
}

void SpectrumPage::build() {
    ctl::Controls& c = s.controls;
    QWidget* page = s.page(QStringLiteral("tsSpectrum"));
    auto* pageLayout = qobject_cast<QBoxLayout*>(page->layout());

    auto* bars = new ctl::SpectrumBars(kSpectrumBins);
    bars->setObjectName(QStringLiteral("iSpecDisp"));
    bars->setTitle(QStringLiteral("Harmonic Frequencies "));
    c.add(bars);

    auto* thd = new ctl::AnalogDisplay;
    thd->setObjectName(QStringLiteral("iAdTHD"));
    thd->setPrecision(1);
    thd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.add(thd);
    auto* thdBox = new QGroupBox(QStringLiteral("Total Harmonic Distortion"));
    auto* th = new QHBoxLayout(thdBox);
    th->addWidget(thd);
    th->addWidget(new QLabel(QStringLiteral("%")));

    auto* phase = new ctl::ComboList;
    phase->setObjectName(QStringLiteral("cbI_Selector"));
    phase->setItems({QStringLiteral(" Red Phase Current"), QStringLiteral(" White Phase Current"),
                     QStringLiteral(" Blue Phase Current")});
    phase->setPlaceholderText(QStringLiteral("             - None -"));
    // Nothing is selected until the page is first shown, so spectrumPhase() answers -1 up to then.
    phase->setItemIndexQuiet(-1);
    c.add(phase);
    auto* phaseBox = new QGroupBox(QStringLiteral(" Current Phase Selector "));
    (new QVBoxLayout(phaseBox))->addWidget(phase);

    auto* signal = new ctl::RadioGroup(QStringLiteral(" Signal type "));
    signal->setObjectName(QStringLiteral("rgSimSpectrum"));
    signal->setItems({QStringLiteral("Sine wave"), QStringLiteral("Square wave")});
    signal->setItemIndexQuiet(0);
    c.add(signal);
    auto* demo = new QPushButton(kStartDemo);
    demo->setObjectName(QStringLiteral("isLedSimSpectrum"));
    demo->setCheckable(true);
    demo->setStyleSheet(QStringLiteral("QPushButton:checked { background: #32cd32; color: black; }"));
    c.add(demo);
    auto* simBox = new QGroupBox(QStringLiteral(" Simulation "));
    auto* sv = new QVBoxLayout(simBox);
    sv->addWidget(signal);
    sv->addWidget(demo);

    // The calibration page fills this from the relay's supply frequency.
    QLineEdit* freq = nullptr;
    // A field already registered under this name is reused and moved into this page's row, so that
    // only one widget answers to the name.
    if (c.has(QStringLiteral("ebFreqSelector"))) {
        freq = c.edit(QStringLiteral("ebFreqSelector"));
    } else {
        freq = new QLineEdit;
        freq->setObjectName(QStringLiteral("ebFreqSelector"));
        freq->setReadOnly(true);
        freq->setFixedWidth(60);
        c.add(freq);
    }
    auto* freqRow = new QHBoxLayout;
    freqRow->addWidget(new QLabel(QStringLiteral("Fundamental\nfrequency (f1) ")));
    freqRow->addWidget(freq);
    freqRow->addStretch();

    // Eleven rows are one heading row plus the ten bins. A table that is already registered stays
    // where it is and gets no box here.
    if (!c.has(QStringLiteral("sgCurrentLevels"))) {
        auto* levels = ctl::makeTable(11, 2);
        levels->setObjectName(QStringLiteral("sgCurrentLevels"));
        levels->horizontalHeader()->hide();
        levels->verticalHeader()->hide();
        levels->setEditTriggers(QAbstractItemView::NoEditTriggers);
        levels->setItem(0, 0, new QTableWidgetItem(QStringLiteral("      Fx")));
        levels->setItem(0, 1, new QTableWidgetItem(QStringLiteral("    Ix %")));
        c.add(levels);
        auto* box = new QGroupBox(QStringLiteral("Harmonic Amplitudes"));
        (new QVBoxLayout(box))->addWidget(levels);
        pageLayout->addWidget(box);
    }
    QTableWidget* levels = c.grid(QStringLiteral("sgCurrentLevels"));
    // Bin k sits in row k + 1, below the headings. Index -1 gives the 60 Hz labels, so f2 in row 3
    // starts as 120Hz.
    for (int k = 0; k < kSpectrumBins; ++k) {
        setCell(levels, k + 1, 0, harmonicLabel(k, -1));
        setCell(levels, k + 1, 1, QStringLiteral("0"));
    }

    auto* side = new QVBoxLayout;
    side->addWidget(thdBox);
    side->addWidget(phaseBox);
    side->addWidget(simBox);
    side->addLayout(freqRow);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(bars, 1);
    top->addLayout(side);
    // Inserted at the front because the amplitude table may already be in the layout; the bars and
    // side column belong above it.
    pageLayout->insertLayout(0, top);
}

// The list order is the phase code itself, so reordering the items in build() would make the
// scheduler request the wrong phase.
int SpectrumPage::spectrumPhase() const { return s.controls.combo(QStringLiteral("cbI_Selector"))->itemIndex(); }

// Relabels the rows for the supply frequency chosen now and goes back to the red phase on each
// showing. Without the frequency list the index stays -1, which harmonicLabel treats as 60 Hz: f3
// reads 150Hz for item 0 and 180Hz otherwise.
void SpectrumPage::tsSpectrumShow() {
    int freq = -1;
    if (s.controls.has(QStringLiteral("cbFreqSelector")))
        freq = s.controls.combo(QStringLiteral("cbFreqSelector"))->itemIndex();
    QTableWidget* levels = s.controls.grid(QStringLiteral("sgCurrentLevels"));
    for (int k = 0; k < kSpectrumBins; ++k)
        setCell(levels, k + 1, 0, harmonicLabel(k, freq));
    s.controls.combo(QStringLiteral("cbI_Selector"))->setItemIndexQuiet(0);
}

// Keeps the button's checked state and its caption in step, for the user's click as well as for
// the tick that ends the demonstration. setChecked does not emit clicked, so this cannot run the
// click handler again.
void SpectrumPage::setDemo(bool on) {
    QAbstractButton* demo = s.controls.button(QStringLiteral("isLedSimSpectrum"));
    if (demo->isChecked() != on)
        demo->setChecked(on);
    const QString caption = on ? kStopDemo : kStartDemo;
    if (demo->text() != caption)
        demo->setText(caption);
}

// A checkable button has already toggled when clicked arrives, so the new state is only passed on
// to bring the caption into line.
void SpectrumPage::isLedSimSpectrumClick() {
    setDemo(s.controls.button(QStringLiteral("isLedSimSpectrum"))->isChecked());
}

// Stores the samples without drawing; the next tick shows them. A malformed record is dropped and
// the previous samples stay. The service:: prefix is needed because this method hides the free
// function of the same name.
void SpectrumPage::decodeHarmonics(const rlink::RecordReader& r) {
    if (const auto samples = service::decodeHarmonics(r.payload()))
        spectrumSamples = *samples;
}

// One pass of guard, input, transform and display. With the motor standing and the demonstration
// off, the samples are cleared, so a record received in that state is not shown.
void SpectrumPage::spectrumTick() {
    const bool inService = s.st.MotorInService;
    QAbstractButton* demo = s.controls.button(QStringLiteral("isLedSimSpectrum"));
    // 1. A running motor ends the demonstration; a standing one shows nothing
    //    but the demonstration.
    if (inService)
        setDemo(false);
    else if (!demo->isChecked())
        spectrumSamples.fill(0);
    // Read only now, because setDemo(false) above may just have released the button.
    const bool demoOn = demo->isChecked();
    if (!inService && !demoOn) {
        show(Spectrum{});
        return;
    }
    // 2, 3. Input and transform.
    bool relay = true;
    if (demoOn) {
        const int type = s.controls.get<ctl::RadioGroup>(QStringLiteral("rgSimSpectrum"))->itemIndex();
        // Rewritten on each tick, so a change of signal type shows at the next one. The built-in
        // waveforms already swing around zero, hence no 512 offset.
        spectrumSamples = demoWaveform(type);
        relay = false;
    }
    // Cleared samples are harmless here: each becomes 0 - 512 = -512, equal values have no
    // fundamental, and computeSpectrum returns zeros until a record arrives.
    show(computeSpectrum(spectrumSamples, relay));
}

// Writes one result to the bars, the table and the distortion display, and keeps a copy in shown.
// The built-in square wave, for example, puts 100 in row 2 (f1) and 34.5 in row 4 (f3).
void SpectrumPage::show(const Spectrum& sp) {
    shown = sp;
    auto* bars = s.controls.get<ctl::SpectrumBars>(QStringLiteral("iSpecDisp"));
    QTableWidget* levels = s.controls.grid(QStringLiteral("sgCurrentLevels"));
    for (int k = 0; k < kSpectrumBins; ++k) {
        bars->setValue(k, sp.percent[size_t(k)]);
        setCell(levels, k + 1, 1, amplitudeText(sp.percent[size_t(k)]));
    }
    auto* thd = s.controls.get<ctl::AnalogDisplay>(QStringLiteral("iAdTHD"));
    if (thd->value() != sp.thd)
        thd->setValue(sp.thd);
}

} // namespace service
