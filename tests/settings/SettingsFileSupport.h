// A main window with fixed clock and date separator for the settings file,
// and the editor states the golden files are written from.
#pragma once

#include "support/Fixture.h"

#include "comms/Fieldbus.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFileTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>

namespace sftest {

// Month, hour and minute have one digit, so the header shows whether they are padded ("03",
// "09h05"). The golden files contain this moment; another one would change them.
inline QDateTime fixedClock() { return QDateTime(QDate(2016, 3, 14), QTime(9, 5)); }

// Overrides the clock and the date separator, so rendered text depends neither on the day nor on
// the machine's locale. The result points to the form's controls, so the form must outlive it.
inline settingsfile::Editors editorsOf(TForm1& form) {
    settingsfile::Editors e = settingsfile::editorsOf(&form, form.shell().controls, form.shell().st);
    e.clock = fixedClock;
    e.dateSeparator = QLatin1Char('/');
    return e;
}

inline QString goldenPath(const QString& name) {
    // __FILE__ is relative to the build folder when the build is.
    const QString here = QStringLiteral(__FILE__);
    // A relative path is resolved from the folder above the one holding the test program.
    const QString file = QFileInfo(here).isAbsolute()
                             ? here
                             : QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(here);
    return QFileInfo(file).absoluteDir().filePath(QStringLiteral("golden/") + name);
}

// A value inside the editor's range other than its present one; a multiple
// of 50 for the fields that must be.
inline int otherValue(const ctl::SpinEdit* s, bool fifty, int seed) {
    const int lo = s->minValue(), hi = s->maxValue();
    const int span = hi - lo;
    // Spreads values over the range by seed: 0 to 100 with seed 1 gives (37 + 33) % 101 = 70. A
    // range of one value leaves just that value.
    int v = lo + (span > 0 ? (seed * 37 + span / 3) % (span + 1) : 0);
    // Rounds down to a multiple of 50, with the top of the range rounded likewise: 370 becomes
    // 350.
    if (fifty)
        v = qBound(lo, v / 50 * 50, hi / 50 * 50);
    // If the result is the present value, steps up by one or by 50, or down where up would leave
    // the range.
    if (v == s->value() && span > 0)
        v = fifty ? (v + 50 <= hi ? v + 50 : v - 50) : (v < hi ? v + 1 : v - 1);
    return v;
}

// Sets the index, then calls the handler registered under the control's name itself, so that
// whatever depends on the choice follows. A name without a handler is passed over.
inline void selectWithHandler(settingsfile::Editors& e, const QString& name, int index) {
    e.controls->combo(name)->setItemIndexQuiet(index);
    if (auto h = e.handlers.value(name))
        h();
}

// Module 0 is the internal block, 1 the external one. Their device names differ, so a mix-up of
// the two would show.
inline void fillNet(const ctl::Controls& c, int module, int protocol, int seed) {
    for (const settingsfile::NetLabel& l : settingsfile::netLabels(module, protocol)) {
        switch (l.kind) {
        case settingsfile::NetKind::DeviceName:
            c.edit(l.controls[0])->setText(module ? QStringLiteral("ext-dev-7") : QStringLiteral("pump-station-3"));
            break;
        case settingsfile::NetKind::Address:
            // The four groups lie 67 apart modulo 256, so they differ from each other and stay
            // within 0 to 255.
            for (int g = 0; g < 4; ++g)
                c.spin(l.controls[g])->setValue((seed * 41 + g * 67 + int(l.name.size()) * 13) % 256);
            break;
        case settingsfile::NetKind::Timeout:
            c.spin(l.controls[0])->setValue(45 + seed);
            break;
        case settingsfile::NetKind::Bit:
            config::fieldbus::setCellIndex(c.grid(l.controls[0]), l.row, l.col,
                                           (seed + l.row * 7 + l.col * 3) % int(config::fieldbus::bitList().size()));
            break;
        case settingsfile::NetKind::Word:
            config::fieldbus::setCellIndex(c.grid(l.controls[0]), l.row, l.col,
                                           (seed + l.row * 3) % 40);
            break;
        }
    }
}

// Every field of every section off its start value; internal and external
// protocols as given.
inline void makeBusy(TForm1& form, int intProtocol, int extProtocol, int seed = 1) {
    settingsfile::Editors e = editorsOf(form);
    const ctl::Controls& c = form.shell().controls;
    using namespace settingsfile;
    if (auto h = e.handlers.value(QStringLiteral("commsProtocolList")))
        h();
    selectWithHandler(e, QStringLiteral("cbCommsProtocol"), intProtocol);
    selectWithHandler(e, QStringLiteral("cbExtCommsTypeSel"), extProtocol);
    // The types are set before the number fields because a sensor type moves the range of its
    // levels. The seed rotates them: 1, 3, 2, 0 for seed 1 and 2, 0, 3, 1 for seed 2, so the four
    // sensors differ.
    const int types[4] = {1, 3, 2, 0};
    for (int k = 0; k < 4; ++k)
        selectWithHandler(e, QStringLiteral("cbRTD%1_type").arg(k + 1), (types[k] + seed - 1) % 4);
    int n = seed;
    auto each = [&](const Field& f) {
        // Counts for every field, even those that do not use it. A field added or moved in the
        // tables therefore shifts the values of later ones, and with them the golden files.
        ++n;
        const QString name = QString::fromLatin1(f.control);
        switch (f.form) {
        case Form::Num:
        case Form::NumZ:
        case Form::RtdLevel: {
            auto* s = c.spin(name);
            s->setValue(otherValue(s, f.after != After::None, n));
            break;
        }
        case Form::Text:
            // Four upper-case hexadecimal digits: n = 2 gives 5482, written 156A.
            if (f.rule == Rule::Hex)
                c.edit(name)->setText(QStringLiteral("%1").arg((n * 2741) % 65536, 4, 16, QLatin1Char('0')).toUpper());
            else if (f.line == 6)
                c.edit(name)->setText(f.col < 46 ? QStringLiteral("PUMP-07") : QStringLiteral("Cooling water pump"));
            else {
                auto* s = c.spin(name);
                s->setValue(otherValue(s, false, n));
            }
            break;
        case Form::Item:
        case Form::ItemRaw: {
            // Already chosen above; another choice here would no longer match intProtocol, which
            // the protocol fields below rely on.
            if (name == QLatin1String("cbCommsProtocol"))
                break;
            auto* b = c.combo(name);
            // Moves on by 1 to count - 1 places, so a list of two or more items never keeps its
            // present one: count 4, index 0, n = 5 gives index 3.
            const int index = (b->itemIndex() + 1 + n % qMax(1, b->count() - 1)) % qMax(1, b->count());
            selectWithHandler(e, name, index);
            break;
        }
        case Form::Voltage: {
            auto* list = c.combo(rlink::gateStrict(form.shell().revision(), QStringLiteral("Rev 5c")) ? QStringLiteral("cbVSelector01")
                                                                                                      : QStringLiteral("cbVSelector"));
            list->setItemIndexQuiet(list->count() - 2);
            break;
        }
        case Form::Check:
            c.check(name)->setChecked(!c.check(name)->isTicked());
            break;
        case Form::Radio:
            // Some fields of this form are radio groups and others lists, so the control itself
            // decides how it is set.
            if (auto* r = qobject_cast<ctl::RadioGroup*>(c.object(name)))
                r->setItemIndex(r->itemIndex() == 1 ? 0 : 1);
            else
                selectWithHandler(e, name, c.combo(name)->itemIndex() == 1 ? 0 : 1);
            break;
        case Form::CtRatio:
            c.spin(name)->setValue(250);
            c.spin(QString::fromLatin1(f.aux))->setValue(5);
            break;
        case Form::Mask:
            if (f.digits == 0)
                c.edit(name)->setText(QString::number((n * 53) % 256));
            break;
        case Form::RtdType:
            break;
        }
    };
    for (const Field& f : fields())
        each(f);
    for (const Field& f : protocolFields(intProtocol))
        each(f);
    if (intProtocol == 4 || intProtocol == 5)
        fillNet(c, 0, intProtocol, seed);
    if (extProtocol == 4 || extProtocol == 5)
        fillNet(c, 1, extProtocol, seed + 5);
    // A negative temperature level where the sensor allows one.
    for (int k = 1; k <= 4; ++k) {
        // Comes last, as the field loop may already have put another value here.
        auto* s = c.spin(QStringLiteral("seRTD%1Lo_TripLev").arg(k));
        if (s->minValue() < 0)
            s->setValue(-12);
    }
}

} // namespace sftest
