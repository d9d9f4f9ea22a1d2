// The External Modules page's controls and layout.
#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "link/ChangeRule.h"
#include "config/ExtModTables.h"
#include "config/ExtModules.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace config {

using namespace extmod;

namespace {

QString s_(const char* text) { return QString::fromLatin1(text); }

// The count is passed separately because the array arrives as a bare pointer; it must not exceed
// the array's length.
QStringList itemList(const char* const* items, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(s_(items[i]));
    return out;
}

} // namespace

void ExtModules::buildPage() {
    ctl::Controls& c = s.controls;
    QWidget* page = s.page(QStringLiteral("tsExtMod"));
    auto* lay = qobject_cast<QVBoxLayout*>(page->layout());

    auto spin = [&](const QString& name, int min, int max, int step, int initial, const char* group) {
        auto* se = new ctl::SpinEdit;
        se->setObjectName(name);
        se->setRange(min, max);
        se->setIncrement(step);
        se->setValue(initial);
        c.add(se);
        if (group)
            rlink::trackChanges(s, se, s_(group));
        return se;
    };
    auto label = [&](const QString& name, const QString& text) {
        auto* l = new QLabel(text);
        l->setObjectName(name);
        c.add(l);
        return l;
    };
    auto list = [&](const QString& name, const QStringList& items) {
        auto* cb = new ctl::ComboList;
        cb->setObjectName(name);
        cb->setItems(items);
        cb->setItemIndexQuiet(0);
        c.add(cb);
        return cb;
    };
    auto group = [&](const GroupDef& def) {
        auto* g = new ctl::CaptionGroup(s_(def.base));
        g->setObjectName(s_(def.name));
        c.add(g);
        return g;
    };

    ctl::CaptionGroup* g76 = c.group(QStringLiteral("GroupBox76"));
    QAbstractButton* rx = c.button(QStringLiteral("bRxExtModSetting"));
    QAbstractButton* tx = c.button(QStringLiteral("bTxExtModSettings"));
    for (QWidget* w : {static_cast<QWidget*>(g76), static_cast<QWidget*>(rx), static_cast<QWidget*>(tx)})
        lay->removeWidget(w);

    // Digital field input delays 8 to 15.
    ctl::CaptionGroup* g63 = group(kGroups[0]);
    auto* delays = new QGridLayout(g63);
    for (int i = kFirstDelayInput; i <= kLastDelayInput; ++i) {
        const int row = (i - kFirstDelayInput) % 4, col = (i - kFirstDelayInput) / 4 * 3;
        delays->addWidget(new QLabel(QStringLiteral("Input %1").arg(i)), row, col);
        delays->addWidget(spin(QStringLiteral("seDF_DelTime_%1").arg(i), kDelayMin, kDelayMax, kDelayStep,
                               kDelayInitial, "GroupBox63"),
                          row, col + 1);
        delays->addWidget(new QLabel(QStringLiteral("ms")), row, col + 2);
    }

    // Sensor types; the handler runs for the user's choices only (records and
    // files call it themselves).
    ctl::CaptionGroup* g91 = group(kGroups[1]);
    auto* types = new QGridLayout(g91);
    for (int k = 1; k <= 4; ++k) {
        types->addWidget(new QLabel(QStringLiteral("RTD %1").arg(k)), k - 1, 0);
        ctl::ComboList* cb = list(QStringLiteral("cbRTD%1_type").arg(k), itemList(kRtdTypeItems, 4));
        connect(cb, &QComboBox::currentIndexChanged, this, [this, k] { cbRTD_typeChange(k); });
        types->addWidget(cb, k - 1, 1);
    }
    types->setRowStretch(4, 1);

    // Sensor levels, one box per sensor, degrees C or Ohm beside each level.
    ctl::CaptionGroup* g77 = group(kGroups[2]);
    auto* sensors = new QHBoxLayout(g77);
    for (int k = 1; k <= 4; ++k) {
        auto* box = new QGroupBox(QStringLiteral(" RTD %1 ").arg(k));
        auto* grid = new QGridLayout(box);
        int r = 0;
        for (const RtdLevelRow& row : kRtdLevels) {
            grid->addWidget(new QLabel(s_(row.caption)), r, 0);
            grid->addWidget(spin(QStringLiteral("seRTD%1%2").arg(k).arg(s_(row.suffix)), kRtdDegMin, kRtdDegMax, 1,
                                 kRtdInitial, "GroupBox77"),
                            r, 1);
            auto* units = new QHBoxLayout;
            units->addWidget(label(QStringLiteral("lbDeg%1%2").arg(s_(row.tag)).arg(k), QStringLiteral("\u00B0C")));
            QLabel* ohm = label(QStringLiteral("lbOhm%1%2").arg(s_(row.tag)).arg(k), QStringLiteral("Ohm"));
            ohm->hide(); // shown for resistance sensors
            units->addWidget(ohm);
            grid->addLayout(units, r, 2);
            ++r;
        }
        sensors->addWidget(box);
    }

    // Current loops: four channels of levels, then the two outputs' settings.
    auto* loops = qobject_cast<QVBoxLayout*>(g76->layout());
    auto* channels = new QHBoxLayout;
    for (const LoopChannel& ch : kLoopChannels) {
        auto* box = new QGroupBox(s_(ch.caption));
        auto* grid = new QGridLayout(box);
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(new QLabel(s_(kLoopLevelCaptions[i])), i, 0);
            grid->addWidget(spin(s_(ch.levels[i]), kLoopMin, kLoopMax, 1, kLoopInitial, "GroupBox76"), i, 1);
        }
        grid->addWidget(new QLabel(QStringLiteral("(0.1 mA)")), 4, 1);
        channels->addWidget(box);
    }
    loops->addLayout(channels);

    auto* outputs = new QGridLayout;
    for (int ch = 0; ch < 2; ++ch) {
        auto* heading = new QLabel(QStringLiteral("<b>Output %1</b>").arg(ch + 1));
        m_outputDecor.append(heading);
        outputs->addWidget(heading, 0, ch * 4, 1, 3);
        int r = 1;
        for (const OutputRow& row : kOutputRows) {
            outputs->addWidget(label(s_(row.label[ch]), s_(row.caption)), r, ch * 4);
            QWidget* editor = nullptr;
            if (row.list) {
                const bool source = qstrcmp(row.caption, "Source") == 0;
                editor = source ? list(s_(row.control[ch]), itemList(kSourceItems, std::size(kSourceItems)))
                                : list(s_(row.control[ch]), itemList(kOutputTypeItems, std::size(kOutputTypeItems)));
                rlink::trackChanges(s, editor, QStringLiteral("GroupBox76"));
            } else {
                editor = spin(s_(row.control[ch]), row.min, row.max, row.step, row.initial[ch], "GroupBox76");
            }
            outputs->addWidget(editor, r, ch * 4 + 1);
            if (qstrcmp(row.caption, "ROC Time Interval") == 0)
                outputs->addWidget(label(s_(kRocMsLabels[ch]), QStringLiteral("ms")), r, ch * 4 + 2);
            ++r;
        }
    }
    outputs->setColumnMinimumWidth(3, 30);
    outputs->setColumnStretch(7, 1);
    loops->addLayout(outputs);
    auto* rocNote = new QLabel(QStringLiteral("Note ROC Time Interval = 0 disables rate of change"));
    m_outputDecor.append(rocNote);
    loops->addWidget(rocNote);

    // Page order: delays and types, sensor levels, loops, relay commands.
    auto* top = new QHBoxLayout;
    top->addWidget(g63);
    top->addWidget(g91);
    top->addStretch();
    lay->addLayout(top);
    lay->addWidget(g77);
    lay->addWidget(g76);
    rx->setText(QStringLiteral("Receive settings from relay"));
    tx->setText(QStringLiteral("Transmit settings to relay"));
    auto* commands = new QHBoxLayout;
    commands->addWidget(rx);
    commands->addWidget(tx);
    commands->addStretch();
    lay->addLayout(commands);
    connect(rx, &QAbstractButton::clicked, this, [this] { bRxExtModSettingClick(); });
    connect(tx, &QAbstractButton::clicked, this, [this] { bTxExtModSettingsClick(); });

    // The Test page's simulation boxes follow the same revision rule as the
    // analogue outputs; make them here if that page has not yet.
    QWidget* test = s.page(QStringLiteral("tsTest"));
    QGroupBox* simBox = nullptr;
    const char* const simCaptions[] = {"RTD 1",          "RTD 2",          "RTD 3",           "RTD 4",
                                       "Analog Input 1", "Analog Input 2", "Analog Output 1", "Analog Output 2"};
    for (int i = 0; i < int(std::size(kSimChecks)); ++i) {
        if (c.has(s_(kSimChecks[i])))
            continue;
        if (!simBox) {
            simBox = new QGroupBox(QStringLiteral("Simulated sensors and signals"));
            new QHBoxLayout(simBox);
            test->layout()->addWidget(simBox);
        }
        auto* box = new ctl::TriCheck(s_(simCaptions[i]));
        box->setObjectName(s_(kSimChecks[i]));
        c.add(box);
        simBox->layout()->addWidget(box);
    }
}

} // namespace config
