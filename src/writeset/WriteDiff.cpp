/*
 * Compares one block of settings on screen with the last record the relay sent for it and lists
 * the fields that differ. compare() finds the stored record by its key, and the block's field
 * table says how each raw number becomes the unit or list index its control shows. A Collector
 * then sets that value beside the control's present one, as text, and keeps the pair only when the
 * two texts differ. Records and controls are only read here. A block whose record is missing is
 * reported as not read, which is not the same as a block without differences.
 */
#include "writeset/WriteDiff.h"

#include "link/Shell.h"
#include "config/ExtModTables.h"
#include "config/LogicBlock.h"
#include "config/LogicStarterFields.h"
#include "config/RelaysBlock.h"
#include "config/SettingsTables.h"
#include "config/StarterBlock.h"
#include "controls/Labels.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <functional>

namespace config::writediff {

using ctl::cleanLabel;
using ctl::labelOf;

namespace {

QString s_(const char* text) { return QString::fromLatin1(text); }

// Adds a field when the relay's value and the one to write differ.
class Collector {
public:
    explicit Collector(const Shell& shell) : s(shell) {}

    // The test is on the displayed text, so both sides must be formatted the same way: "50"
    // against "050" would count as a change.
    void add(const QString& label, const QString& relay, const QString& toWrite) {
        if (relay != toWrite)
            out.append({label, relay, toWrite});
    }
    // The screen value goes through clamp() because an entry outside the range would not be sent
    // as typed. The relay's value is left unclamped, so one that lies outside the control's range
    // shows up as a difference.
    void spin(const char* name, int relay) {
        const ctl::SpinEdit* se = s.controls.spin(s_(name));
        add(labelOf(se), QString::number(relay), QString::number(se->clamp(se->value())));
    }
    // Indexes are compared through their captions, so two entries with the same trimmed text count
    // as equal.
    void item(const char* name, int relay) {
        const ctl::ComboList* cb = s.controls.combo(s_(name));
        add(labelOf(cb), itemText(cb, relay), itemText(cb, cb->itemIndex()));
    }
    // Gives every index a text, since the relay may report one the list does not have: with 4
    // entries, index 3 gives the last caption, index 4 gives "item 4" and -1 gives "(none)".
    static QString itemText(const ctl::ComboList* cb, int index) {
        if (index < 0)
            return QStringLiteral("(none)");
        if (index >= cb->count())
            return QStringLiteral("item %1").arg(index);
        return cb->itemText(index).trimmed();
    }
    static QString onOff(bool on) { return on ? QStringLiteral("Selected") : QStringLiteral("Not selected"); }

    // A record field of the logic, starter and relay tables.
    void row(const FieldRow& f, const rlink::RecordReader& r) {
        const int v = r.num(f.pos, f.width);
        switch (f.conv) {
        case Conv::Index:
            item(f.control, v);
            break;
        case Conv::Spin:
            spin(f.control, v);
            break;
        // Integer division drops the remainder: a stored 130 is compared as 6.
        case Conv::Per20:
            spin(f.control, v / 20);
            break;
        // The opposite scaling: a stored 3 is compared as 150.
        case Conv::Per50:
            spin(f.control, v * 50);
            break;
        // The edit holds free text that tableNumber() turns into a number. A negative result means
        // it found none, and the text is then listed as typed so the user can see what is in the
        // box.
        case Conv::TableText: {
            const QLineEdit* ed = s.controls.edit(s_(f.control));
            const int now = tableNumber(ed->text());
            add(labelOf(ed), QString::number(v), now < 0 ? ed->text() : QString::number(now));
            break;
        }
        }
    }

    // Public because the compare functions below also read controls and the revision through it.
    const Shell& s;
    // Differing fields only, in the order they were added, which is the order of the field tables.
    QList<Field> out;
};

// The stored record of a key, or nullptr.
const QByteArray* stored(const Shell& shell, const char* key) {
    // The pointer leads into lastBlockPayload itself, so use it at once and do not keep it past a
    // change to that container.
    auto it = shell.st.lastBlockPayload.constFind(QByteArray(key));
    return it == shell.st.lastBlockPayload.cend() ? nullptr : &*it;
}

// Walks the settings record field by field. Each conversion here has to mirror the one that fills
// the control, otherwise an untouched setting would be listed as changed.
void compareSettings(Collector& c, const rlink::RecordReader& r) {
    using namespace settings;
    for (const RecordField& f : recordFields()) {
        const int v = r.num(f.pos, f.width);
        switch (f.conv) {
        // One record field packs several options. flagsByte() tells which byte this field is, and
        // only the feature bits belonging to that byte are tested against it.
        case In::Flags: {
            const int byte = flagsByte(f.control);
            for (const FeatureBit& b : featureBits()) {
                if (b.byte != byte)
                    continue;
                const bool relay = rlink::bitTest(quint8(v), b.bit);
                // A radio pair stores its choice in the bit: clear is item 0, set is item 1. No
                // selection on screen reads "(none)" and so differs from either.
                if (b.radio) {
                    const auto* rg = c.s.controls.get<ctl::RadioGroup>(s_(b.control));
                    const QStringList items = rg->items();
                    const int now = rg->itemIndex();
                    c.add(cleanLabel(rg->title()), items.value(relay ? 1 : 0),
                          now < 0 ? QStringLiteral("(none)") : items.value(now));
                } else {
                    const ctl::TriCheck* cb = c.s.controls.check(s_(b.control));
                    c.add(cleanLabel(s_(b.caption)), Collector::onOff(relay), Collector::onOff(cb->isTicked()));
                }
            }
            break;
        }
        // isHidden() asks whether the list itself was hidden, so the answer also holds while its
        // page is not the one on show; isVisible() would then be false for both lists.
        case In::Voltage:
            // The list the writer takes: the one on show.
            c.item(c.s.controls.widget(QStringLiteral("cbVSelector01"))->isHidden() ? "cbVSelector" : "cbVSelector01",
                   v);
            break;
        case In::Item:
        case In::ItemChange:
        case In::Starter:
            c.item(f.control, v);
            break;
        case In::AsIs:
        case In::PlainText:
            c.spin(f.control, v);
            break;
        case In::Div20:
            c.spin(f.control, v / 20);
            break;
        case In::Times50:
        case In::Times50Text:
            c.spin(f.control, v * 50);
            break;
        }
    }
}

// The relay coils go with the logic block for a protection relay and with the
// starter block for a starter.
void compareCoils(Collector& c, const rlink::RecordReader& r, bool starterPage) {
    for (const relays::CoilRow& coil : relays::kCoils) {
        // The starter lists do not follow the relay's code numbers, so starterCoilIndex() maps the
        // code to a list index; the logic lists take the code as their index.
        const int code = r.num(coil.pos, 3);
        if (starterPage)
            c.item(coil.starterCoil, relays::starterCoilIndex(code));
        else
            c.item(coil.logicCoil, code);
    }
}

// Compares the module record d and, when there is one, the further record g. A null g is allowed
// and leaves just the fields of d compared.
void compareExtModules(Collector& c, const rlink::RecordReader& d, const QByteArray* g) {
    using namespace extmod;
    // Resistance levels exist from this revision on, that revision included. Before it, PTC and
    // NTC levels are read with the same offset as the other types.
    const bool ohm = rlink::gateInclusive(c.s.revision(), QStringLiteral("Rev 2d"));
    for (const DField& f : kDRecord) {
        const int v = d.num(f.pos, f.width);
        switch (f.conv) {
        case DConv::RtdLevel: {
            // As the decoder takes it: a resistance sensor carries only its
            // trip side (PTC high, NTC low); the other side reads its bound.
            const int type = c.s.controls.combo(QStringLiteral("cbRTD%1_type").arg(f.sensor))->itemIndex();
            const bool high = f.level == Level::HiTrip || f.level == Level::HiWarn;
            // Temperatures are stored 30 higher than shown, so 130 means 100. Resistances are
            // stored in tens, so 250 means 2500. The side a resistance sensor does not use ignores
            // the stored number and takes kOhmMax for a high level or 0 for a low one.
            if (!((type == Ptc || type == Ntc) && ohm))
                c.spin(f.control, v - 30);
            else if ((type == Ptc && high) || (type == Ntc && !high))
                c.spin(f.control, v * 10);
            else
                c.spin(f.control, high ? kOhmMax : 0);
            break;
        }
        case DConv::Delay:
            c.spin(f.control, v * 50);
            break;
        case DConv::AsIs:
            c.spin(f.control, v);
            break;
        case DConv::TypeByte:
            // Two bits per sensor, sensor 1 lowest. For v = 228 (binary 11100100) the types of
            // sensors 1 to 4 are 0, 1, 2 and 3.
            for (int k = 1; k <= 4; ++k) {
                const QString name = QStringLiteral("cbRTD%1_type").arg(k);
                c.item(name.toLatin1().constData(), (v >> (2 * (k - 1))) & 3);
            }
            break;
        }
    }
    if (!g)
        return;
    const rlink::RecordReader rg(*g);
    for (const GField& f : kGRecord) {
        if (f.kind == GKind::Spin)
            c.spin(f.control, rg.num(f.pos, f.width));
        else
            c.item(f.control, rg.num(f.pos, f.width));
    }
}

} // namespace

// The differences gather in c and reach the result only at the end, so an early return hands back
// a state with an empty list, even if a first record was already compared.
BlockDiff compare(const Shell& shell, int step) {
    BlockDiff out;
    Collector c(shell);
    // Runs fn on the record stored under key. False means there is no such record, with the state
    // already set to NotRead, and the caller returns at once.
    auto withRecord = [&](const char* key, const std::function<void(const rlink::RecordReader&)>& fn) {
        const QByteArray* p = stored(shell, key);
        if (!p) {
            out.state = State::NotRead;
            return false;
        }
        try {
            // If a field cannot be read, the differences added before it are kept and the rest of
            // the record is skipped.
            fn(rlink::RecordReader(*p));
        } catch (const rlink::FieldError&) {
            // An accepted record has every field; a short one compares what it has.
        }
        return true;
    };
    const bool starter = starterType(shell) > 0;
    switch (step) {
    case 0:
        if (!withRecord("S", [&](const rlink::RecordReader& r) { compareSettings(c, r); }))
            return out;
        break;
    case 1:
        if (!withRecord("W", [&](const rlink::RecordReader& r) {
                for (const FieldRow& f : kLogicFields)
                    c.row(f, r);
            }))
            return out;
        // Logic needs a second record unless the relay is a starter. Having "W" without "O" makes
        // the whole block not read, because half a comparison would look complete.
        if (!starter && !withRecord("O", [&](const rlink::RecordReader& r) { compareCoils(c, r, false); }))
            return out;
        break;
    case 2:
        if (!withRecord("Q", [&](const rlink::RecordReader& r) {
                for (const FieldRow& f : kStarterFields)
                    c.row(f, r);
            }))
            return out;
        if (starter && !withRecord("O", [&](const rlink::RecordReader& r) { compareCoils(c, r, true); }))
            return out;
        break;
    case 4:
        if (!withRecord("U", [&](const rlink::RecordReader& r) {
                const QLineEdit* name = shell.controls.edit(QStringLiteral("ebUserName"));
                const QLineEdit* id = shell.controls.edit(QStringLiteral("ebDriveID"));
                // The relay keeps the texts blank-padded; it reports them trimmed.
                c.add(labelOf(name), r.text(2, 20), name->text().trimmed());
                c.add(labelOf(id), r.text(22, 8), id->text().trimmed());
            }))
            return out;
        break;
    case 5:
        // "G" is optional, so its absence does not turn the block into not read.
        if (!withRecord("D", [&](const rlink::RecordReader& r) { compareExtModules(c, r, stored(shell, "G")); }))
            return out;
        break;
    default:
        return out; // communication blocks and calibration: no comparison
    }
    out.state = State::Compared;
    out.changed = c.out;
    return out;
}

// An empty text keeps the note blank for blocks without a comparison, so they are not mistaken for
// unchanged ones.
QString countText(const BlockDiff& diff) {
    switch (diff.state) {
    case State::NotCompared:
        return {};
    case State::NotRead:
        return QStringLiteral("not read");
    case State::Compared:
        break;
    }
    return diff.changed.isEmpty() ? QStringLiteral("unchanged") : QStringLiteral("%1 changed").arg(diff.changed.size());
}

} // namespace config::writediff
