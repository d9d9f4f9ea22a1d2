/*
 * Moves the external module settings between the page's editors and the relay. The dispatcher
 * hands D and G records to applyD and applyG, which spread them over the editors by the tables
 * kDRecord and kGRecord; buildD and buildG walk the same tables to turn the editors back into
 * frames. A write stores its frames and raises job flags in the shared link state instead of
 * sending them itself. A sensor's type decides the unit and range of its levels, so types have to
 * be set before levels. Two timer steps show or hide the analogue output controls by firmware and
 * refresh the output readings.
 */
#include "config/ExtModules.h"

#include "link/Dispatcher.h"
#include "link/Scheduler.h"
#include "link/Shell.h"
#include "controls/Progress.h"
#include "link/ChangeRule.h"
#include "config/ExtModReading.h"
#include "config/ExtModTables.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace config {

using namespace extmod;

namespace {

const QString kRev2d = QStringLiteral("Rev 2d");
const QString kRev3e = QStringLiteral("Rev 3e");

// "Rev 00" is the newest firmware: it has the G block and resistance sensors,
// so the decoders, the writers and the editors all treat it alike.
bool hasOutputBlock(const QString& rev) { return rlink::gateInclusive(rev, kRev3e); }
// Decides whether PTC and NTC levels count in ohms or in degrees. applyD, buildD and
// cbRTD_typeChange ask here, so a level is read, shown and written in the same unit.
bool resistanceSensors(const QString& rev) { return rlink::gateInclusive(rev, kRev2d); }

QString s_(const char* text) { return QString::fromLatin1(text); }

// The sensor number stands before the suffix here, but after the tag in the two label names below.
QString levelName(int sensor, const RtdLevelRow& row) {
    return QStringLiteral("seRTD%1%2").arg(sensor).arg(s_(row.suffix));
}
QString ohmLabel(int sensor, const RtdLevelRow& row) { return QStringLiteral("lbOhm%1%2").arg(s_(row.tag)).arg(sensor); }
QString degLabel(int sensor, const RtdLevelRow& row) { return QStringLiteral("lbDeg%1%2").arg(s_(row.tag)).arg(sensor); }
QString typeName(int sensor) { return QStringLiteral("cbRTD%1_type").arg(sensor); }

// One field of a write frame; a value that does not fit stops the build.
QByteArray field(long long value, int width) {
    // The limit is ten to the power of the width: for width 3 it is 1000, so 999 passes and 1000
    // throws. The frame has no separators, so a value must keep to its width.
    long long limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    if (value < 0 || value >= limit)
        throw ExtModules::BuildError("value does not fit its field");
    return rlink::num(value, width);
}

} // namespace

// The handlers registered here capture this object, so it must live as long as the dispatcher and
// the timer lists can call them. The window is its parent and deletes it.
ExtModules::ExtModules(Shell& sh) : QObject(sh.window), s(sh) {
    setObjectName(QStringLiteral("ExtModules"));
    buildPage();

    sh.dispatcher->setDecoder("D", [this](const rlink::RecordReader& r) { applyD(r); });
    sh.dispatcher->setDecoder("G", [this](const rlink::RecordReader& r) { applyG(r); });
    sh.revisionAdjusters.push_back([this] { adjustToRevision(); });
    // The readings follow the live values on every tick.
    for (int ch = 1; ch <= 2; ++ch) {
        const ctl::Controls& c = sh.controls;
        // Slot 0 belongs to channel 1. The names follow the member order of OutputChannel, so the
        // two must change together.
        m_outputs[size_t(ch - 1)] = {{c, QStringLiteral("mmCh%1Out").arg(ch)},
                                     {c, QStringLiteral("mbAnaOut%1_Lev").arg(ch)},
                                     {c, QStringLiteral("cbAnaOut%1_sel").arg(ch)},
                                     {c, QStringLiteral("CB_An%1_Source").arg(ch)},
                                     {c, QStringLiteral("CB_An%1_Type").arg(ch)},
                                     {c, QStringLiteral("SE_An%1_HighVal").arg(ch)},
                                     {c, QStringLiteral("SE_An%1_LowVal").arg(ch)}};
    }
    m_analogueModule = {sh.controls, QStringLiteral("cbAnalogueMod")};
    sh.systemTimerSteps.push_back([this] { updateOutputReadings(); });
}

// Logs the text and keeps it for notes(). The oldest entry goes once there are more than 20, so a
// value reported again and again cannot grow the list without end.
void ExtModules::note(const QString& text) {
    qWarning("%s", qPrintable(text));
    m_notes.append(text);
    while (m_notes.size() > 20)
        m_notes.removeFirst();
}

// ---- relay commands -----------------------------------------------------------------

void ExtModules::bRxExtModSettingClick() {
    if (!s.connected())
        return;
    // Only the D query goes out here, whatever the firmware; the revision changes just the
    // progress text.
    s.send("*?D#");
    s.st.readExtMod1Job = true;
    s.st.manualReadActive = true;
    s.UpdateFailTmr->start();
    s.progress->begin(rlink::gateStrictBelow(s.revision(), kRev3e) ? QStringLiteral("Reading external modules")
                                                                   : QStringLiteral("Reading external modules 01"),
                      0, 200);
}

void ExtModules::bTxExtModSettingsClick() {
    if (!s.requireConnection())
        return;
    const bool withG = hasOutputBlock(s.revision());
    QByteArray d, g;
    // Both frames are built before any link state changes, so a value that does not fit leaves no
    // half-prepared write behind.
    try {
        d = buildD();
        if (withG)
            g = buildG();
    } catch (const std::exception&) {
        s.dialogs->error(QStringLiteral("An error has occurred while sending data."));
        return;
    }
    rlink::LinkState& st = s.st;
    st.frameExtMod1 = d;
    // The expected echo covers the D frame alone; the G frame waits in frameExtMod2 under its own
    // job flag.
    st.ExpectedEcho = rlink::frameSum(d, 2);
    st.EchoConfirmed = false;
    st.extMod2Confirmed = false;
    st.txExtMod1Job = true;
    if (withG) {
        st.frameExtMod2 = g;
        st.txExtMod2Job = true;
    }
    s.UpdateFailTmr->start();
    s.progress->begin(withG ? QStringLiteral("Transmitting external modules 01")
                            : QStringLiteral("Transmitting external modules"),
                      0, 200);
}

// ---- sensor types -------------------------------------------------------------------

void ExtModules::cbRTD_typeChange(int sensor) {
    const ctl::Controls& c = s.controls;
    // The list index is compared directly with the sensor type constants, so the list order and
    // the constants must agree.
    const int type = c.combo(typeName(sensor))->itemIndex();
    const bool ohm = resistanceSensors(s.revision());

    auto showCalibration = [&](int kind) {
        for (int k = 0; k < 4; ++k) {
            // kRtdCalibrationKinds is indexed by sensor type: the editor at the position of the
            // type is shown, the others are hidden. A kind without an editor for this sensor is
            // skipped.
            const QString name = QStringLiteral("seCal_%1_%2").arg(s_(kRtdCalibrationKinds[k])).arg(sensor);
            if (c.has(name))
                c.widget(name)->setVisible(k == kind);
        }
    };
    auto setLevels = [&](bool high, int value) {
        for (const RtdLevelRow& row : kRtdLevels)
            if (row.high == high)
                c.spin(levelName(sensor, row))->setValue(value);
    };
    // A resistance sensor uses one side of its levels: the high ones for PTC, the low ones for
    // NTC. The other side is disabled.
    auto toOhm = [&](bool enabledHigh, int min) {
        for (const RtdLevelRow& row : kRtdLevels) {
            ctl::SpinEdit* se = c.spin(levelName(sensor, row));
            se->setEnabled(row.high == enabledHigh);
            se->setRange(min, kOhmMax);
            c.label(degLabel(sensor, row))->hide();
            c.label(ohmLabel(sensor, row))->show();
        }
    };

    // This reset comes before the switch, so a sensor that was in ohms gets its degree range,
    // labels and enabled editors back before the new type is applied.
    for (const RtdLevelRow& row : kRtdLevels) {
        ctl::SpinEdit* se = c.spin(levelName(sensor, row));
        se->setEnabled(true);
        se->setRange(kRtdDegMin, kRtdDegMax); // the values are clamped when next set or left
        c.label(degLabel(sensor, row))->show();
        c.label(ohmLabel(sensor, row))->hide();
    }
    switch (type) {
    case Pt1000:
        setLevels(true, 0);
        setLevels(false, 0);
        showCalibration(Pt1000);
        break;
    case Ptc:
        showCalibration(Ptc);
        // Older firmware keeps these levels in degrees, so the layout set above stays and the
        // values are left alone.
        if (ohm) {
            toOhm(true, kPtcMin);
            setLevels(false, 0);
        }
        break;
    case Ntc:
        showCalibration(Ntc);
        if (ohm) {
            toOhm(false, kNtcMin);
            setLevels(true, kOhmMax);
        }
        break;
    default: // PT100, or no selection
        setLevels(true, 0);
        setLevels(false, 0);
        showCalibration(Pt100);
        break;
    }
    rlink::markChanged(s, QStringLiteral("GroupBox91"));
}

// ---- D record and frame -------------------------------------------------------------

void ExtModules::applyD(const rlink::RecordReader& r) {
    // The record is walked in separate passes because a level can be decoded only once its
    // sensor's type is known, whatever order the table lists them in.
    const ctl::Controls& c = s.controls;
    for (const GroupDef& g : kGroups)
        c.group(s_(g.name))->setCaption(s_(g.base) + ctl::CaptionGroup::FromRelay);

    for (const DField& f : kDRecord) {
        if (f.conv == DConv::Delay)
            c.spin(s_(f.control))->setValue(r.num(f.pos, f.width) * 50);
        else if (f.conv == DConv::AsIs)
            c.spin(s_(f.control))->setValue(r.num(f.pos, f.width));
    }

    // During an audit the sensors on screen are the template's: keep them.
    if (auditRunning && auditRunning())
        return;

    const QString rev = s.revision();
    for (const DField& f : kDRecord) {
        if (f.conv != DConv::TypeByte)
            continue;
        // One number holds four sensor types, two bits each, sensor 1 lowest. 57 is binary 00 11
        // 10 01, so sensors 1 to 4 get types 1, 2, 3 and 0.
        const int byte = r.num(f.pos, f.width);
        for (int k = 1; k <= 4; ++k) {
            c.combo(typeName(k))->setItemIndexQuiet((byte >> (2 * (k - 1))) & 3);
            cbRTD_typeChange(k);
        }
    }
    int prepared = 0; // sensors whose resistance levels were reset, one bit each
    for (const DField& f : kDRecord) {
        if (f.conv != DConv::RtdLevel)
            continue;
        const int n = r.num(f.pos, f.width);
        const int type = c.combo(typeName(f.sensor))->itemIndex();
        ctl::SpinEdit* se = c.spin(s_(f.control));
        const bool high = f.level == Level::HiTrip || f.level == Level::HiWarn;
        if (type != Ptc && type != Ntc) {
            // Degrees travel with 30 added, which keeps levels down to -30 from going negative:
            // 130 in the record is 100 degrees.
            se->setValue(n - 30);
            continue;
        }
        if (!resistanceSensors(rev)) {
            se->setValue(n - 30);
            continue;
        }
        // The first level of a resistance sensor resets the whole set; the sensor's bit stops
        // later levels from wiping values already decoded.
        if (!(prepared & (1 << f.sensor))) {
            prepared |= 1 << f.sensor;
            for (const RtdLevelRow& row : kRtdLevels)
                c.spin(levelName(f.sensor, row))->setValue(row.high ? kOhmMax : 0);
        }
        // Ohms travel in tens, so 150 means 1500. The side the type does not use keeps the value
        // from the reset above.
        if ((type == Ptc && high) || (type == Ntc && !high))
            se->setValue(n * 10);
    }
}

// Appends the fields back to back in table order, so that order has to match the positions applyD
// reads from.
QByteArray ExtModules::buildD() const {
    const ctl::Controls& c = s.controls;
    const bool ohm = resistanceSensors(s.revision());
    QByteArray frame = "*D";
    for (const DField& f : kDRecord) {
        long long v = 0;
        switch (f.conv) {
        case DConv::RtdLevel: {
            const int type = c.combo(typeName(f.sensor))->itemIndex();
            const int value = c.spin(s_(f.control))->value();
            // Reverses applyD: 1500 ohms goes out as 150 and 100 degrees as 130.
            v = (type == Ptc || type == Ntc) && ohm ? value / 10 : value + 30;
            break;
        }
        case DConv::Delay:
            // Whole steps of 50 are sent: 150 goes out as 3, which applyD turns back into 150.
            v = c.spin(s_(f.control))->value() / 50;
            break;
        case DConv::AsIs:
            v = c.spin(s_(f.control))->value();
            break;
        case DConv::TypeByte:
            // Packs the types as applyD unpacks them: 1, 2, 3 and 0 give 1 + 8 + 48 = 57. No
            // selection counts as type 0.
            for (int k = 1; k <= 4; ++k)
                v |= (qMax(0, c.combo(typeName(k))->itemIndex()) & 3) << (2 * (k - 1));
            break;
        }
        frame += field(v, f.width);
    }
    return frame + '#';
}

// ---- G record and frame -------------------------------------------------------------

void ExtModules::applyG(const rlink::RecordReader& r) {
    const ctl::Controls& c = s.controls;
    for (const GField& f : kGRecord) {
        const int n = r.num(f.pos, f.width);
        if (f.kind == GKind::Spin) {
            c.spin(s_(f.control))->setValue(n);
            continue;
        }
        ctl::ComboList* cb = c.combo(s_(f.control));
        // A list of 5 items accepts 0 to 4. A number past the end does not stop the record;
        // decoding goes on with the next field.
        if (n >= cb->count())
            note(QStringLiteral("G record: %1 item %2 is not in the list; nothing selected")
                     .arg(s_(f.control))
                     .arg(n));
        cb->setItemIndexQuiet(n);
    }
}

QByteArray ExtModules::buildG() const {
    const ctl::Controls& c = s.controls;
    QByteArray frame = "*g";
    for (const GField& f : kGRecord) {
        // A list with nothing selected is sent as item 0, because field() refuses negative
        // numbers.
        const long long v = f.kind == GKind::Spin ? c.spin(s_(f.control))->value()
                                                  : qMax(0, c.combo(s_(f.control))->itemIndex());
        frame += field(v, f.width);
    }
    return frame + '#';
}

// ---- system timer ---------------------------------------------------------------------

void ExtModules::adjustToRevision() {
    // Unchanged leaves the controls as they are, Later shows them, and any other result hides
    // them.
    const rlink::Gate gate = rlink::gateThreeWay(s.revision(), kRev3e);
    if (gate == rlink::Gate::Unchanged)
        return;
    const bool show = gate == rlink::Gate::Later;
    auto apply = [show](QWidget* w) {
        // isHidden tells the widget's own state, not whether its page is on screen, so the test
        // also holds while another page is open.
        if (w->isHidden() == show)
            w->setVisible(show);
    };
    const ctl::Controls& c = s.controls;
    for (const OutputRow& row : kOutputRows)
        for (int ch = 0; ch < 2; ++ch) {
            apply(c.widget(s_(row.control[ch])));
            apply(c.widget(s_(row.label[ch])));
        }
    for (const char* name : kRocMsLabels)
        apply(c.widget(s_(name)));
    for (const char* name : kSimChecks)
        apply(c.widget(s_(name)));
    for (QWidget* w : std::as_const(m_outputDecor))
        apply(w);
}

void ExtModules::updateOutputReadings() {
    // A control that is missing or is not a check box counts as not ticked.
    auto ticked = [](const ctl::ControlRef<QObject>& ref) {
        auto* box = qobject_cast<QCheckBox*>(ref.find());
        return box && box->checkState() == Qt::Checked;
    };
    for (const OutputChannel& ch : m_outputs) {
        QObject* out = ch.reading.find();
        if (!out)
            continue;
        const int source = ch.source->itemIndex();
        // The channel's own select box, as the live page uses for the same field.
        const bool active = source >= 0 && !s.st.connectUploadActive && (ticked(ch.select) || ticked(m_analogueModule));
        // The zero stays when the channel is inactive, during an upload for example, or when its
        // level control does not exist.
        QString text = QStringLiteral("0");
        if (QObject* level = active ? ch.level.find() : nullptr) {
            const QString line = ctl::shownText(level).section(QLatin1Char('\n'), 0, 0);
            text = analogueOutputReading(ch.type->itemIndex(), ch.high->value(), ch.low->value(), line);
        }
        ctl::setShownText(out, text);
    }
}

} // namespace config
