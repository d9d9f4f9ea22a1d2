#include "config/Settings.h"

#include "config/SettingsTables.h"
#include "controls/Make.h"
#include "controls/Progress.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/ChangeRule.h"
#include "link/Dispatcher.h"
#include "link/Protocol.h"
#include "link/Scheduler.h"
#include "link/Shell.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace config {

using namespace settings;

namespace {

const QString kGroup = QStringLiteral("ParamSettings");
const QString kRev5c = QStringLiteral("Rev 5c");
// The low and high speed captions also serve as hash keys in buildPage(), so they must match the
// entries of kGroupColumns exactly, outer spaces included. The full-load caption is only a title
// that lowSpeedGroup() swaps in.
const QString kLowSpeedCaption = QStringLiteral(" Low Speed Motor Setting ");
const QString kHighSpeedCaption = QStringLiteral(" High Speed Motor Setting ");
const QString kFullLoadCaption = QStringLiteral(" Motor Full Load Setting ");

// Text of a display field of another page (memo, edit or label), when it exists.
void setDisplayText(const ctl::Controls& c, const QString& name, const QString& text) {
    if (!c.has(name))
        return;
    QObject* o = c.object(name);
    if (auto* m = qobject_cast<ctl::Memo*>(o))
        m->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(o))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(text);
}

// Group captions in the order the page shows them, column by column.
const char* const kGroupColumns[][5] = {
    {" Thermal Capacity (Used) ", " High Speed Motor Setting ", " Low Speed Motor Setting ",
     " Unbalance Phase Current ", " Start Count "},
    {" Voltage ", " Earth Leakage ", " Minimum Load ", nullptr, nullptr},
    {" Run-Stall ", " Digital Field Input Delays ", " Starter Type Selection ", "", nullptr},
};

} // namespace

// The main window becomes the QObject parent and so owns this object; the decoder lambda holds a
// bare `this`. starterTypeCaptions is still empty at this point, which is why starterDependent()
// tests it before calling.
Settings::Settings(Shell& sh) : QObject(sh.window), s(sh) {
    setObjectName(QStringLiteral("Settings"));
    buildPage();
    connectHandlers();
    sh.dispatcher->setDecoder("S", [this](const rlink::RecordReader& r) { decode(r); });
    // Before any read the page follows the same rules as after one.
    starterDependent();
    // The mode list starts at index -1, so the earth leakage delay row begins hidden and appears
    // once index 0 is chosen or decoded.
    const bool definiteTime = s.controls.combo(QStringLiteral("cbEL_Selector"))->itemIndex() == 0;
    for (QWidget* w : m_elDelayParts)
        if (w)
            w->setVisible(definiteTime);
}

// ---- page -------------------------------------------------------------------

void Settings::buildPage() {
    ctl::Controls& c = s.controls;
    auto* outer = c.group(kGroup);
    // Three columns of groups, each packed to the top.
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    static_cast<QBoxLayout*>(outer->layout())->addLayout(columns);

    // One box per group caption; "" is a frame without a caption.
    QHash<QString, QGridLayout*> boxes;
    QHash<QString, QGroupBox*> groupBoxes;
    for (int col = 0; col < 3; ++col) {
        auto* column = new QVBoxLayout;
        columns->addLayout(column, 1);
        for (const char* caption : kGroupColumns[col]) {
            if (!caption)
                break;
            auto* box = new QGroupBox(QString::fromLatin1(caption));
            auto* lay = new QGridLayout(box);
            lay->setColumnStretch(1, 1);
            boxes.insert(QString::fromLatin1(caption), lay);
            groupBoxes.insert(QString::fromLatin1(caption), box);
            column->addWidget(box);
        }
        column->addStretch(1);
    }
    // The starter page names these two.
    groupBoxes.value(kHighSpeedCaption)->setObjectName(QStringLiteral("gbHighSpeed"));
    groupBoxes.value(kLowSpeedCaption)->setObjectName(QStringLiteral("gbLowSpeed"));
    c.add(groupBoxes.value(kHighSpeedCaption));
    c.add(groupBoxes.value(kLowSpeedCaption));

    auto addRow = [](QGridLayout* lay, const QString& label, QWidget* w, const QString& unit) {
        const int row = lay->rowCount();
        QLabel* l = label.isEmpty() ? nullptr : new QLabel(label);
        QLabel* u = unit.isEmpty() ? nullptr : new QLabel(unit);
        if (l)
            lay->addWidget(l, row, 0);
        lay->addWidget(w, row, 1);
        if (u)
            lay->addWidget(u, row, 2);
        return std::pair{l, u};
    };

    for (const SpinDef& d : spinEditors()) {
        auto* se = new ctl::SpinEdit;
        se->setObjectName(QString::fromLatin1(d.name));
        se->setRange(d.min, d.max);
        se->setIncrement(d.step);
        se->setValue(d.initial);
        c.add(se);
        QGridLayout* lay = boxes.value(QString::fromLatin1(d.group));
        if (qstrcmp(d.name, "seCTsec") == 0) {
            // The CT ratio reads "primary : secondary" on one line.
            auto* prim = c.spin(QStringLiteral("seCTprim"));
            int row = -1, col = -1, rs = 0, cs = 0;
            lay->getItemPosition(lay->indexOf(prim), &row, &col, &rs, &cs);
            auto* line = new QHBoxLayout;
            lay->removeWidget(prim);
            line->addWidget(prim);
            line->addWidget(new QLabel(QString::fromLatin1(d.label)));
            line->addWidget(se);
            lay->addLayout(line, row, 1);
            continue;
        }
        auto [label, unit] = addRow(lay, QString::fromLatin1(d.label), se, QString::fromLatin1(d.unit));
        if (qstrcmp(d.name, "seEL_TripDelay") == 0)
            m_elDelayParts = {se, label, unit};
    }

    for (const SelectorDef& d : selectors()) {
        const QString name = QString::fromLatin1(d.name);
        QGridLayout* lay = boxes.value(QString::fromLatin1(d.group));
        if (d.radio) {
            auto* rg = new ctl::RadioGroup(QString::fromLatin1(d.group));
            rg->setObjectName(name);
            rg->setItems(d.items);
            rg->setItemIndexQuiet(0); // both bits clear, as with no choice
            c.add(rg);
            // Radio groups sit beside the block they configure.
            QGridLayout* host = boxes.value(name == QLatin1String("rgUC_PF_Select") ? QStringLiteral(" Minimum Load ")
                                                                                   : QStringLiteral(""));
            host->addWidget(rg, host->rowCount(), 0, 1, 3);
            continue;
        }
        auto* cb = new ctl::ComboList;
        cb->setObjectName(name);
        cb->setItems(d.items);
        cb->setItemIndexQuiet(-1);
        c.add(cb);
        if (name == QLatin1String("cbVSelector01")) {
            // Shares the place of the short list; shown instead of it.
            auto* shortList = c.combo(QStringLiteral("cbVSelector"));
            int row = -1, col = -1, rs = 0, cs = 0;
            lay->getItemPosition(lay->indexOf(shortList), &row, &col, &rs, &cs);
            auto* both = new QHBoxLayout;
            lay->removeWidget(shortList);
            both->addWidget(shortList);
            both->addWidget(cb);
            lay->addLayout(both, row, 1);
            cb->hide();
            continue;
        }
        addRow(lay, QString::fromLatin1(d.label), cb, {});
    }

    // Feature selection: one column per feature byte, bit 0 at the top.
    auto* features = new QGroupBox(QStringLiteral(" Feature Selection "));
    auto* fl = new QGridLayout(features);
    for (const FeatureBit& b : featureBits()) {
        if (b.radio)
            continue;
        const QString name = QString::fromLatin1(b.control);
        ctl::TriCheck* box = nullptr;
        if (c.has(name)) {
            // Made with the main window (its caption follows the firmware); it
            // belongs with the other feature switches.
            box = c.check(name);
        } else {
            box = new ctl::TriCheck(QString::fromLatin1(b.caption));
            box->setObjectName(name);
            c.add(box);
        }
        fl->addWidget(box, b.bit, b.byte - 1);
    }
    static_cast<QBoxLayout*>(outer->layout())->addWidget(features);

    auto* buttons = new QHBoxLayout;
    for (const char* name : {"bReadSetFromRelay", "bTxSettings"}) {
        auto* b = c.button(QString::fromLatin1(name));
        buttons->addWidget(b);
    }
    c.button(QStringLiteral("bReadSetFromRelay"))->setText(QStringLiteral("Read settings from relay"));
    c.button(QStringLiteral("bTxSettings"))->setText(QStringLiteral("Transmit settings to relay"));
    buttons->addStretch(1);
    static_cast<QBoxLayout*>(outer->layout())->addLayout(buttons);

    // Harmonic amplitudes of the spectrum page: two columns, a heading row and
    // one row per harmonic.
    auto* levels = ctl::makeTable(11, 2);
    levels->setObjectName(QStringLiteral("sgCurrentLevels"));
    levels->horizontalHeader()->hide();
    levels->verticalHeader()->hide();
    levels->setEditTriggers(QAbstractItemView::NoEditTriggers);
    levels->setItem(0, 0, new QTableWidgetItem(QStringLiteral("      Fx")));
    levels->setItem(0, 1, new QTableWidgetItem(QStringLiteral("    Ix %")));
    levels->setMinimumHeight(11 * levels->verticalHeader()->defaultSectionSize() + 4);
    // Columns and box in lines of the font: "f9 (540Hz)" fits at any text size.
    const int em = levels->fontMetrics().height();
    levels->horizontalHeader()->setDefaultSectionSize(7 * em);
    c.add(levels);
    auto* amplitudes = new QGroupBox(QStringLiteral("Harmonic Amplitudes"));
    auto* al = new QVBoxLayout(amplitudes);
    al->addWidget(levels);
    amplitudes->setMaximumWidth(18 * em);
    s.page(QStringLiteral("tsSpectrum"))->layout()->addWidget(amplitudes);
}

void Settings::connectHandlers() {
    ctl::Controls& c = s.controls;
    auto track = [&](const char* name) { rlink::trackChanges(s, c.object(QString::fromLatin1(name)), kGroup); };
    for (const SpinDef& d : spinEditors())
        track(d.name);
    for (const char* name : {"cbML_TimeSelector", "cbRelMod"})
        track(name);
    for (const FeatureBit& b : featureBits())
        if (!b.radio && qstrcmp(b.control, "cbIsoLockOut_Dis") != 0)
            track(b.control);

    auto combo = [&](const char* name) { return c.combo(QString::fromLatin1(name)); };
    connect(combo("cbStarterType"), &QComboBox::currentIndexChanged, this, [this] { cbStarterTypeChange(); });
    connect(combo("cbEL_Selector"), &QComboBox::currentIndexChanged, this, [this] { cbEL_SelectorChange(); });
    connect(combo("cbVSelector"), &QComboBox::currentIndexChanged, this, [this] { cbVSelectorChange(); });
    connect(combo("cbVSelector01"), &QComboBox::currentIndexChanged, this, [this] { cbVSelectorChange(); });
    connect(c.get<ctl::RadioGroup>(QStringLiteral("rgMTR_Select")), &ctl::RadioGroup::clicked, this,
            [this] { rgMTR_SelectClick(); });
    connect(c.get<ctl::RadioGroup>(QStringLiteral("rgUC_PF_Select")), &ctl::RadioGroup::clicked, this,
            [this] { rlink::markChanged(s, kGroup); });
    connect(c.check(QStringLiteral("cbIsoLockOut_Dis")), &QAbstractButton::toggled, this,
            [this] { cbIsoLockOut_DisClick(); });

    connect(c.button(QStringLiteral("bReadSetFromRelay")), &QAbstractButton::clicked, this,
            [this] { bReadSetFromRelayClick(); });
    connect(c.button(QStringLiteral("bTxSettings")), &QAbstractButton::clicked, this, [this] { bTxSettingsClick(); });

    if (s.PageControl1)
        connect(s.PageControl1, &QTabWidget::currentChanged, this, [this] {
            if (s.activePage() == QLatin1String("tsSettings"))
                tsSettingsShow();
        });

    // Double clicks on the full-load and curve-class editors open their calculators.
    for (const char* name : {"seMLC", "seThrmlCurveSel", "seMLC_sec", "seThrmlCurveSel_sec"}) {
        auto* se = c.spin(QString::fromLatin1(name));
        se->installEventFilter(this);
        if (auto* line = se->findChild<QLineEdit*>())
            line->installEventFilter(this);
    }
    s.progress->installEventFilter(this);
}

bool Settings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == s.progress && event->type() == QEvent::Hide) {
        // The write's dialog has closed: report a refused user password.
        if (m_accessCheckPending) {
            // Cleared before the message is shown, so a further Hide event arriving while it is
            // open does not report the same refusal twice.
            m_accessCheckPending = false;
            if (s.lastUserPasswordResult == ctl::Abort)
                s.dialogs->error(QStringLiteral("Access denied !"));
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The event may come from the editor or from its inner line edit; in the second case the
        // parent carries the name to compare.
        QObject* editor = qobject_cast<ctl::SpinEdit*>(watched) ? watched : watched->parent();
        const QString name = editor ? editor->objectName() : QString();
        // Points at the member rather than copying it, so a calculator installed after
        // construction is found at click time.
        const std::function<void()>* hook = nullptr;
        if (name == QLatin1String("seMLC"))
            hook = &seMLCDblClick;
        else if (name == QLatin1String("seThrmlCurveSel"))
            hook = &seThrmlCurveSelDblClick;
        else if (name == QLatin1String("seMLC_sec"))
            hook = &seMLC_secDblClick;
        else if (name == QLatin1String("seThrmlCurveSel_sec"))
            hook = &seThrmlCurveSel_secDblClick;
        // An unset hook falls through to the normal double click handling; a hook that ran
        // consumes the event.
        if (hook && *hook) {
            (*hook)();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- page consistency -----------------------------------------------------------

int Settings::starterType() const { return s.controls.combo(QStringLiteral("cbStarterType"))->itemIndex(); }

// Shows or hides the low speed box. Hidden editors keep their values, and buildFrame() still sends
// them, as it does not look at visibility.
void Settings::lowSpeedGroup() {
    // Only the pole-changing starters have a second (low) speed.
    const int type = starterType();
    auto* low = s.controls.get<QGroupBox>(QStringLiteral("gbLowSpeed"));
    auto* high = s.controls.get<QGroupBox>(QStringLiteral("gbHighSpeed"));
    // Positions of "Pole-Changing" and "Pole-Changing Rev." in the cbStarterType list; inserting
    // an item before them means changing these numbers.
    if (type == 7 || type == 8) {
        low->show();
        high->setTitle(kHighSpeedCaption);
    } else {
        low->hide();
        high->setTitle(kFullLoadCaption);
    }
}

// Applies what follows from the starter type alone. It does not mark the group as changed, so it
// can run at start-up and on showing the page without faking an edit.
void Settings::starterDependent() {
    lowSpeedGroup();
    if (starterTypeCaptions)
        starterTypeCaptions();
    // Anything but the protection relay, no choice at all included.
    const bool starter = starterType() != 0;
    s.controls.check(QStringLiteral("cbFailSave_Sel"))->setEnabled(!starter);
    s.controls.widget(QStringLiteral("rgMTR_Select"))->setVisible(!starter);
    s.controls.check(QStringLiteral("cbAutoThermalReset"))->setEnabled(!starter);
}

void Settings::tsSettingsShow() {
    starterDependent();
    const bool definiteTime = s.controls.combo(QStringLiteral("cbEL_Selector"))->itemIndex() == 0;
    for (QWidget* w : m_elDelayParts)
        if (w)
            w->setVisible(definiteTime);
    // Placed after starterDependent(), which also sets this box: the later call wins, so on
    // showing the page relay 1's choice decides.
    s.controls.check(QStringLiteral("cbFailSave_Sel"))
        ->setEnabled(s.controls.get<ctl::RadioGroup>(QStringLiteral("rgMTR_Select"))->itemIndex() == 0);
}

void Settings::cbStarterTypeChange() {
    starterDependent();
    rlink::markChanged(s, kGroup);
}

void Settings::cbEL_SelectorChange() {
    const bool definiteTime = s.controls.combo(QStringLiteral("cbEL_Selector"))->itemIndex() == 0;
    for (QWidget* w : m_elDelayParts)
        if (w)
            w->setVisible(definiteTime);
    rlink::markChanged(s, kGroup);
}

void Settings::rgMTR_SelectClick() {
    s.controls.check(QStringLiteral("cbFailSave_Sel"))
        ->setEnabled(s.controls.get<ctl::RadioGroup>(QStringLiteral("rgMTR_Select"))->itemIndex() == 0);
    rlink::markChanged(s, kGroup);
}

void Settings::cbIsoLockOut_DisClick() {
    rlink::bitSet(s.controls.check(QStringLiteral("cbIsoLockOut_Dis"))->checkState(), s.st.FeatureFlags2, 5);
    rlink::markChanged(s, kGroup);
}

void Settings::cbVSelectorChange() { rlink::markChanged(s, kGroup); }

void Settings::cbExpModConnectClick() { rlink::markChanged(s, kGroup); }

// ---- feature bytes --------------------------------------------------------------

void Settings::rebuildFeatureFlags() {
    // Collects the controls into the four bytes held by the link state. featureFlags() is bound by
    // reference, so each bitSet() changes the stored byte directly.
    for (const FeatureBit& b : featureBits()) {
        quint8& byte = s.st.featureFlags(b.byte);
        const QString name = QString::fromLatin1(b.control);
        // A radio group stands for one bit: index 1 sets it, index 0 or no choice clears it.
        // "Power Factor Select" therefore sets bit 2 of byte 2, which adds 4.
        const Qt::CheckState state =
            b.radio ? (s.controls.get<ctl::RadioGroup>(name)->itemIndex() == 1 ? Qt::Checked : Qt::Unchecked)
                    : s.controls.check(name)->checkState();
        rlink::bitSet(state, byte, b.bit);
    }
}

void Settings::spreadFeatureFlags() {
    for (const FeatureBit& b : featureBits()) {
        // The reverse of rebuildFeatureFlags(). A first byte of 18 is 16 + 2, so bits 4 and 1 are
        // set and cbFailSave_Sel and cbUV_Sel become checked.
        const bool on = rlink::bitTest(s.st.featureFlags(b.byte), b.bit);
        const QString name = QString::fromLatin1(b.control);
        if (b.radio)
            s.controls.get<ctl::RadioGroup>(name)->setItemIndexQuiet(on ? 1 : 0);
        else
            s.controls.check(name)->setCheckedQuiet(on);
    }
}

// ---- S record -------------------------------------------------------------------

ctl::ComboList* Settings::visibleVoltageSelector() const {
    // isHidden() tells whether the widget itself was hidden, not whether its tab is on screen, so
    // the answer holds while another page is open.
    auto* longList = s.controls.combo(QStringLiteral("cbVSelector01"));
    return longList->isHidden() ? s.controls.combo(QStringLiteral("cbVSelector")) : longList;
}

void Settings::decode(const rlink::RecordReader& r) {
    const ctl::Controls& c = s.controls;
    for (const RecordField& f : recordFields()) {
        const int v = r.num(f.pos, f.width);
        const QString name = QString::fromLatin1(f.control);
        switch (f.conv) {
        case In::AsIs:
            c.spin(name)->setValue(v);
            break;
        case In::Div20:
            c.spin(name)->setValue(v / 20);
            break;
        case In::Times50:
            c.spin(name)->setValue(v * 50);
            break;
        case In::Times50Text:
            c.spin(name)->setRawText(QString::number(v * 50));
            break;
        case In::PlainText:
            c.spin(name)->setRawText(QString::number(v));
            break;
        case In::Item:
            c.combo(name)->setItemIndexQuiet(v);
            break;
        case In::ItemChange:
            c.combo(name)->setItemIndexQuiet(v);
            cbEL_SelectorChange();
            break;
        case In::Starter:
            c.combo(name)->setItemIndexQuiet(v);
            cbStarterTypeChange();
            setDisplayText(c, QStringLiteral("mbStarterType"), c.combo(name)->currentText());
            break;
        case In::Voltage: {
            // The long list from "Rev 5c" on; "Rev 00" keeps the short one.
            auto* shortList = c.combo(QStringLiteral("cbVSelector"));
            auto* longList = c.combo(QStringLiteral("cbVSelector01"));
            const bool useLong = rlink::gateStrict(s.revision(), kRev5c);
            ctl::ComboList* target = useLong ? longList : shortList;
            ctl::ComboList* other = useLong ? shortList : longList;
            target->setItemIndexQuiet(v);
            if (target->isHidden()) {
                target->show();
                other->hide();
            }
            break;
        }
        case In::Flags:
            s.st.featureFlags(flagsByte(f.control)) = quint8(v);
            break;
        }
    }

    const int prim = c.spin(QStringLiteral("seCTprim"))->value();
    const int sec = c.spin(QStringLiteral("seCTsec"))->value();
    CtRatio = sec != 0 ? double(prim) / double(sec) : 0.0;
    s.st.CtRatio = CtRatio;
    setDisplayText(c, QStringLiteral("mbCT_Ratio"), QString::number(prim) + QStringLiteral(" : ") + QString::number(sec));

    spreadFeatureFlags();
    // The relay's choice of relay 1 decides whether the fail-safe box may be used.
    c.check(QStringLiteral("cbFailSave_Sel"))
        ->setEnabled(c.get<ctl::RadioGroup>(QStringLiteral("rgMTR_Select"))->itemIndex() == 0);
}

// ---- "*S" frame -----------------------------------------------------------------

QByteArray Settings::buildFrame(QString* failed) {
    // Must come first: the Flags fields below send the stored bytes, not the check boxes.
    rebuildFeatureFlags();
    const ctl::Controls& c = s.controls;
    QByteArray frame = "*S";
    for (const FrameField& f : frameFields()) {
        const QString name = QString::fromLatin1(f.control);
        long long v = 0;
        bool ok = true;
        switch (f.conv) {
        case Out::AsIs:
            v = c.spin(name)->value();
            break;
        case Out::HundredMinus:
            // The frame carries the complement, so an editor value of 30 is sent as 70. decode()
            // takes the record's number unchanged.
            v = 100 - c.spin(name)->value();
            break;
        case Out::Times20:
            v = c.spin(name)->value() * 20LL;
            break;
        case Out::Div50:
            // Whole steps of 50 ms: 100 becomes 2, and a typed 120 also becomes 2.
            v = c.spin(name)->value() / 50;
            break;
        case Out::Div50Text:
            // This editor is filled as raw text by decode() and read back as text. Text that is no
            // decimal number clears `ok` and ends in the refusal below.
            v = c.spin(name)->rawText().trimmed().toInt(&ok, 10) / 50;
            break;
        case Out::Item:
            v = c.combo(name)->itemIndex();
            break;
        case Out::Voltage: {
            ctl::ComboList* list = visibleVoltageSelector();
            v = list->itemIndex();
            // Handled apart from the general check because `failed` must name the list on show,
            // which can take the focus, while the table row always names the short one.
            if (v < 0 && failed)
                *failed = list->objectName();
            if (v < 0)
                return {};
            break;
        }
        case Out::Flags:
            v = s.st.featureFlags(flagsByte(f.control));
            break;
        }
        // A selector without a choice, a text that is no number or a value
        // below zero has no place in the frame.
        if (!ok || v < 0) {
            if (failed)
                *failed = name;
            return {};
        }
        // Positions count from 1: with "*S" in place the size is 2 and the first field must start
        // at 3. This catches a gap or a wrong width in frameFields() in debug builds.
        Q_ASSERT(frame.size() + 1 == f.pos);
        frame += rlink::num(v, f.width);
    }
    frame += '#';
    Q_ASSERT(frame.size() == kFrameLength);
    return frame;
}

// ---- commands -------------------------------------------------------------------

void Settings::bReadSetFromRelayClick() {
    if (!s.requireConnection())
        return;
    s.send("*?S#");
    // The answer comes later through the dispatcher to decode(); these flags record that a read
    // started by hand is under way.
    s.st.readSettingsJob = true;
    s.st.manualReadActive = true;
    s.UpdateFailTmr->start();
    s.progress->begin(QStringLiteral("Reading settings"), 0, 100);
}

void Settings::bTxSettingsClick() {
    if (!s.requireConnection())
        return;
    // Type 0, the protection relay, may be written while the motor runs. With no choice the index
    // is -1, which passes here but is refused by buildFrame().
    if (starterType() > 0 && s.st.MotorInService) {
        s.dialogs->error(QStringLiteral("Setting changes prohibited\r\nwhile motor is running !"));
        return;
    }
    QString failed;
    const QByteArray frame = buildFrame(&failed);
    if (frame.isEmpty()) {
        s.dialogs->error(QStringLiteral("An error has occurred while sending data."));
        if (!failed.isEmpty()) {
            // The page is brought forward first, since the control to be focused may sit on a tab
            // that is not showing.
            if (s.PageControl1)
                s.PageControl1->setCurrentWidget(s.controls.widget(QStringLiteral("tsSettings")));
            s.controls.widget(failed)->setFocus();
        }
        return;
    }
    rlink::LinkState& st = s.st;
    // Nothing is sent from here: the frame is stored and txSettingsJob marks it as waiting.
    st.frameSettings = frame;
    // The head letter and every field after the first: the relay echoes the
    // thermal capacity it now holds, not the one written.
    st.ExpectedEcho = quint16(rlink::frameSum(frame, 2, 2) + rlink::frameSum(frame, 6));
    // Cleared before the job is flagged, so a confirmation left from an earlier write cannot count
    // for this one.
    st.EchoConfirmed = false;
    st.txSettingsJob = true;
    s.UpdateFailTmr->start();
    s.progress->begin(QStringLiteral("Transmitting settings"), 0, 100);
    // Set for writes only, so closing the dialog after a read reports nothing; eventFilter()
    // clears it again.
    m_accessCheckPending = true;
}

} // namespace config
