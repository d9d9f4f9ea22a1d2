/*
 * Carries settings between the editors and the compare window, both as whole pages and as single
 * values. Going out, the editors are written as settings-file lines, and a snapshot adds the group
 * captions and the unsaved mark that those lines lack. Coming back, the lines run through the
 * settings-file reader and the things this reader disturbs are put right afterwards. A single
 * compared value is sent by its entry to a fixed field or a network label, and the setter returns
 * an empty string on success or the reason for refusing.
 */
#include "compare/EditorsSide.h"

#include "compare/SettingsCompare.h"
#include "comms/Fieldbus.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"
#include "link/Shell.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFileTables.h"

#include <QLineEdit>
#include <QTableWidget>

namespace compare {

using settingsfile::Form;
using settingsfile::NetKind;
using settingsfile::Rule;

namespace {

settingsfile::Editors editorsOf(Shell& sh) {
    return settingsfile::editorsOf(sh.window, sh.controls, sh.st);
}

// The identity fields the relay fills; a settings file would put its own in them.
const char* const kIdentity[] = {"mbDriveID", "mbUserName"};

// Out-of-range numbers are refused, not clamped, and the editor keeps its value: with limits 1 to
// 10, "12" returns "12 is outside 1 to 10".
QString setNumber(ctl::SpinEdit* spin, const QString& value) {
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok) return QStringLiteral("\"%1\" is no number").arg(value);
    if (v < spin->minValue() || v > spin->maxValue())
        return QStringLiteral("%1 is outside %2 to %3").arg(v).arg(spin->minValue()).arg(spin->maxValue());
    spin->setValue(v);
    // What leaving the editor does (a time rounded to its step...).
    spin->runExit();
    return {};
}

// Items are trimmed before the comparison but the value is not, so it must arrive trimmed, as the
// parser delivers it. The first matching item wins, and without a match the selection stays as it
// was.
QString selectItem(ctl::ComboList* list, const QString& value) {
    const QStringList items = list->items();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].trimmed() == value) {
            list->setCurrentIndex(i);
            return {};
        }
    return QStringLiteral("the list has no item \"%1\"").arg(value);
}

// The control behind a numeric rule may be a spin editor or a plain text one. Only the spin editor
// checks the number; the text control takes the value as it comes.
QString setTextOrNumber(const ctl::Controls& c, const QString& name, const QString& value) {
    if (auto* spin = qobject_cast<ctl::SpinEdit*>(c.object(name))) return setNumber(spin, value);
    c.setText(name, value);
    return {};
}

// The rule that parsed the value also decides how it is set. Failures are found before an editor
// is touched, so a refused value leaves the page unchanged.
QString applyField(Shell& sh, const settingsfile::Field& f, const QString& value) {
    const ctl::Controls& c = sh.controls;
    const QString control = QString::fromLatin1(f.control);
    // For Word fields aux holds two words split by a bar; for CtRatio it is the name of the
    // secondary editor instead. A null aux gives two empty words.
    const QString words = QString::fromLatin1(f.aux ? f.aux : "");
    const QString first = words.section(u'|', 0, 0), second = words.section(u'|', 1, 1);
    switch (f.rule) {
    case Rule::None:
    case Rule::Hex:
        c.setText(control, value);
        return {};
    case Rule::Digits:
    case Rule::Gather:
    case Rule::Level:
    case Rule::LoopLevel:
        return setTextOrNumber(c, control, value);
    case Rule::Item:
        return selectItem(c.combo(control), value);
    case Rule::Voltage:
        // The revision picks which of two voltage lists takes the value, so the control named in
        // the field is not used here.
        return selectItem(c.combo(rlink::gateStrict(sh.revision(), QStringLiteral("Rev 5c"))
                                      ? QStringLiteral("cbVSelector01")
                                      : QStringLiteral("cbVSelector")),
                          value);
    case Rule::ElType:
        if (value != QLatin1String("INST") && value != QLatin1String("IDMT"))
            return QStringLiteral("\"%1\" is neither INST nor IDMT").arg(value);
        c.combo(control)->setCurrentIndex(value == QLatin1String("INST") ? 0 : 1);
        return {};
    case Rule::Word:
        // With aux "A|B", "A" selects index 1 or checks the box and "B" selects index 0 or clears
        // it. Another text must be stopped here, or it would count as the second word.
        if (value != first && value != second)
            return QStringLiteral("\"%1\" is neither %2 nor %3").arg(value, first, second);
        if (f.form == Form::Radio) {
            if (auto* r = qobject_cast<ctl::RadioGroup*>(c.object(control)))
                r->setItemIndex(value == first ? 1 : 0);
            else
                c.combo(control)->setCurrentIndex(value == first ? 1 : 0);
        } else {
            c.check(control)->setChecked(value == first);
        }
        return {};
    case Rule::YesNo:
        // Anything but "Yes" clears the box. That is enough because the parser marks an entry
        // valid only when it reads Yes or No.
        c.check(control)->setChecked(value == QLatin1String("Yes"));
        return {};
    case Rule::CtRatio: {
        const QString primary = value.section(u':', 0, 0), secondary = value.section(u':', 1);
        ctl::SpinEdit* prim = c.spin(QStringLiteral("seCTprim"));
        ctl::SpinEdit* sec = c.spin(QString::fromLatin1(f.aux));
        bool okP = false, okS = false;
        const int p = primary.toInt(&okP), s = secondary.toInt(&okS);
        // Both halves are checked before either is set, so "100:5" goes in whole or not at all and
        // the two editors never hold a mixed ratio.
        if (!okP || !okS || p < prim->minValue() || p > prim->maxValue() || s < sec->minValue() ||
            s > sec->maxValue())
            return QStringLiteral("\"%1\" is no ratio these editors take").arg(value);
        prim->setValue(p);
        sec->setValue(s);
        return {};
    }
    case Rule::Mask: {
        if (value.size() != 8) return QStringLiteral("\"%1\" is no truth table").arg(value);
        int mask = 0;
        // Character r of the text becomes bit r of the number, the first character being the
        // lowest bit: "01000001" sets bits 1 and 7 and is stored as 130.
        for (int r = 0; r < 8; ++r) {
            if (value[r] != u'0' && value[r] != u'1')
                return QStringLiteral("\"%1\" is no truth table").arg(value);
            if (value[r] == u'1') mask |= 1 << r;
        }
        c.setText(control, QString::number(mask));
        // After a change to this table the truthTableView handler is run if there is one; the
        // other tables are set without it.
        if (control == QLatin1String("ebLF1_Table"))
            if (auto h = editorsOf(sh).handlers.value(QStringLiteral("truthTableView"))) h();
        return {};
    }
    }
    return QStringLiteral("no editor takes it");
}

// The kind of the label says how many controls take part: four spin editors for an address, one
// grid cell for a bit or word, one control otherwise.
QString applyNet(Shell& sh, const settingsfile::NetLabel& l, const QString& value) {
    const ctl::Controls& c = sh.controls;
    switch (l.kind) {
    case NetKind::DeviceName:
        c.setText(l.controls[0], value);
        return {};
    case NetKind::Address: {
        const QStringList groups = value.split(u':');
        if (groups.size() != 4) return QStringLiteral("\"%1\" is no address").arg(value);
        // This pass only checks. Writing waits for the second loop, so a bad last group cannot
        // leave an address half replaced. "001" passes as the number 1.
        for (int g = 0; g < 4; ++g) {
            bool ok = false;
            const int v = groups[g].toInt(&ok);
            const ctl::SpinEdit* spin = c.spin(l.controls[g]);
            if (!ok || v < spin->minValue() || v > spin->maxValue())
                return QStringLiteral("\"%1\" is no address").arg(value);
        }
        for (int g = 0; g < 4; ++g)
            c.spin(l.controls[g])->setValue(groups[g].toInt());
        return {};
    }
    case NetKind::Timeout:
        return setNumber(c.spin(l.controls[0]), value);
    case NetKind::Bit:
    case NetKind::Word: {
        QTableWidget* grid = c.grid(l.controls[0]);
        const QStringList& list =
            l.kind == NetKind::Bit ? config::fieldbus::bitList() : config::fieldbus::wordList();
        // The position in the full list, not the text, is what goes into the cell, so the index
        // must come from the same list the grid uses for its kind.
        for (int i = 0; i < list.size(); ++i)
            if (list[i].trimmed() == value) {
                config::fieldbus::setCellIndex(grid, l.row, l.col, i);
                // A 32-bit value takes both of its words, as the picker does it.
                if (l.kind == NetKind::Word) config::fieldbus::pairWords(grid, l.row, i);
                return {};
            }
        return QStringLiteral("the list has no item \"%1\"").arg(value);
    }
    }
    return QStringLiteral("no editor takes it");
}

} // namespace

QStringList editorsText(Shell& sh) {
    return settingsfile::buildLines(editorsOf(sh));
}

// Captions are gathered by control name from each CaptionGroup, because the settings lines do not
// carry them. Take the snapshot before the relay read starts, since that read overwrites the
// editors.
EditorsSnapshot takeSnapshot(Shell& sh) {
    EditorsSnapshot s;
    s.lines = editorsText(sh);
    for (const QString& name : sh.controls.names())
        if (auto* g = qobject_cast<ctl::CaptionGroup*>(sh.controls.object(name)))
            s.captions.insert(name, g->caption());
    s.settingsSaved = sh.st.SettingsSaved;
    return s;
}

// Identity fields, revision and filter caption are read now, before the load, and put back after
// it, so they keep what the editors hold at this moment. The captions and the unsaved mark come
// from the snapshot instead.
void restoreSnapshot(Shell& sh, const EditorsSnapshot& snapshot) {
    QHash<QString, QString> identity;
    for (const char* name : kIdentity)
        if (sh.controls.has(QString::fromLatin1(name)))
            identity.insert(QString::fromLatin1(name), sh.controls.text(QString::fromLatin1(name)));
    const QString revision = sh.revision();
    const QString filterCaption = sh.controls.check(QStringLiteral("cbLowPassFilter_Sel"))->text();
    settingsfile::Editors e = editorsOf(sh);
    settingsfile::loadIntoEditors(e, settingsfile::joinLines(snapshot.lines));
    sh.setRevision(revision);
    for (auto it = identity.cbegin(); it != identity.cend(); ++it)
        sh.controls.setText(it.key(), it.value());
    sh.controls.check(QStringLiteral("cbLowPassFilter_Sel"))->setText(filterCaption);
    // Set after the load, so that a caption changed by loading is replaced by the kept one.
    for (auto it = snapshot.captions.cbegin(); it != snapshot.captions.cend(); ++it)
        sh.controls.group(it.key())->setCaption(it.value());
    // This comes last because the setters above may touch the mark.
    sh.st.SettingsSaved = snapshot.settingsSaved;
}

// Validity is tested first: an invalid entry still carries the raw text of its line for display,
// and that text must not reach an editor.
QString applyToEditors(Shell& sh, const Entry& entry) {
    if (!entry.valid) return QStringLiteral("\"%1\" is not a value of this setting").arg(entry.value);
    if (entry.net) return applyNet(sh, *entry.net, entry.value);
    if (entry.field) return applyField(sh, *entry.field, entry.value);
    return QStringLiteral("no editor takes it");
}

} // namespace compare
