// A known, complete state of the Settings page and the frame it gives.
#pragma once

#include "config/Settings.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "support/Fixture.h"

namespace settings_test {

// Serves editors and combo boxes alike; for a combo the value is the item index.
struct SpinValue {
    const char* name;
    int value;
};
// Values sent in units are whole multiples, so the frame can be read back exactly: seEL_TripDelay
// 200 / 50 gives "004", seUnbalTripDelay 5 * 20 gives "100", and seML_SuTripDelay 10 * 20 gives
// "00200". seThermalCap 0 goes out as 100 - 0.
inline const SpinValue kSpins[] = {
    {"seThermalCap", 0},       {"seThrmlCurveSel", 10},     {"seV_SymTripLev", 80},     {"seUnbalTripLev", 20},
    {"seUnbalTripDelay", 5},   {"seML_TripDelay", 5},       {"seEL_TripLev", 300},      {"seEL_TripDelay", 200},
    {"seStartsPerHrLim", 6},   {"seML_SuTripDelay", 10},    {"seTC_ResetThreshold", 40}, {"seConsecStartsLim", 2},
    {"seRunStallTripLev", 300}, {"seML_CurrentTripLev", 30}, {"seML_PwrFacTripLev", 35}, {"seMLC", 80},
    {"seRS_HoldOffDelay", 10}, {"seDF_DelTime_1", 100},     {"seDF_DelTime_2", 150},    {"seDF_DelTime_3", 200},
    {"seDF_DelTime_4", 250},   {"seDF_DelTime_5", 300},     {"seDF_DelTime_6", 350},    {"seDF_DelTime_7", 2000},
    {"seSR_DelayTime", 1000},  {"seV_LimLo", 10},           {"seV_LimHi", 12},          {"seMLC_sec", 90},
    {"seThrmlCurveSel_sec", 20}, {"seCTprim", 150},         {"seCTsec", 5},
};
// The long voltage list is not here, because only one of the two lists travels; setKnownState sets
// it separately.
inline const SpinValue kItems[] = {
    {"cbVSelector", 2}, {"cbEL_Selector", 0}, {"cbML_TimeSelector", 3}, {"cbStarterType", 0}, {"cbRelMod", 3},
};
inline const char* const kTicked[] = {"cbMinLoad_Sel", "cbFailSave_Sel", "cbIsoLockOut_Dis", "cbAnalogueMod",
                                      "cbRTD1_Sel", "cbAnaOut2_sel"};

// The frame of that state, field by field.
inline const QByteArray kFrame = QByteArray("*S") + "100" + "010" + "002" + "080" + "020" + "100" + "100" +
                                 "017" /* min load, fail-safe */ + "036" /* power factor, insulation lockout */ +
                                 "00300" + "004" + "000" + "006" + "00200" + "040" +
                                 "144" /* configurable relay 1, analogue module */ + "002" + "00300" + "003" +
                                 "030" + "035" + "080" + "010" + "002" + "003" + "004" + "005" + "006" + "007" +
                                 "040" + "020" + "000" + "010" + "012" + "090" + "020" + "003" + "00150" + "005" +
                                 "129" /* RTD 1, analogue output 2 */ + "#";

// Brings the page to the state behind kFrame from whatever it held before. A value changed here or
// in the tables has to be changed in kFrame too.
inline void setKnownState(const ctl::Controls& c) {
    for (const SpinValue& v : kSpins)
        c.spin(QString::fromLatin1(v.name))->setValue(v.value);
    for (const SpinValue& v : kItems)
        c.combo(QString::fromLatin1(v.name))->setCurrentIndex(v.value);
    // The same index as in the short list, so the frame has "002" whichever list is on show.
    c.combo(QStringLiteral("cbVSelector01"))->setCurrentIndex(2);
    // All boxes are cleared before the chosen ones are ticked, so a box left over from an earlier
    // record or click cannot add a bit to the frame.
    for (const QString& name : c.names())
        if (name.startsWith(QLatin1String("cb")))
            if (auto* box = qobject_cast<ctl::TriCheck*>(c.object(name)))
                box->setChecked(false);
    for (const char* name : kTicked)
        c.check(QString::fromLatin1(name))->setChecked(true);
    // Item 1 adds bit 2 here, making 4 + 32 = "036" with the lockout, and bit 4 in rgMTR_Select,
    // making 16 + 128 = "144" with the analogue module.
    c.get<ctl::RadioGroup>(QStringLiteral("rgUC_PF_Select"))->setItemIndex(1);
    c.get<ctl::RadioGroup>(QStringLiteral("rgMTR_Select"))->setItemIndex(1);
}

// An S record of digits with the given fields put in.
struct Put {
    // The position counts from 1 with the letter S at 1, so the first field starts at 2.
    int pos, width, value;
};
// Each field replaces as many characters as it is wide, which keeps the length at 129. Put {2, 3,
// 45} overwrites indices 1 to 3 with "045".
inline QByteArray sRecord(std::initializer_list<Put> fields) {
    QByteArray r = digitsRecord("S", 129);
    for (const Put& p : fields)
        r.replace(p.pos - 1, p.width, rlink::num(p.value, p.width));
    return r;
}

// Everything the page shows that travels in the block.
inline QStringList pageState(const ctl::Controls& c) {
    QStringList out;
    for (const SpinValue& v : kSpins)
        out << QStringLiteral("%1=%2").arg(v.name, c.spin(QString::fromLatin1(v.name))->rawText());
    // Only the list on show is recorded, under its own name, so a switch from one list to the
    // other counts as a difference even at the same index.
    auto* shortList = c.combo(QStringLiteral("cbVSelector"));
    auto* longList = c.combo(QStringLiteral("cbVSelector01"));
    out << (longList->isHidden() ? QStringLiteral("cbVSelector=%1").arg(shortList->itemIndex())
                                 : QStringLiteral("cbVSelector01=%1").arg(longList->itemIndex()));
    for (const char* name : {"cbEL_Selector", "cbML_TimeSelector", "cbStarterType", "cbRelMod"})
        out << QStringLiteral("%1=%2").arg(name).arg(c.combo(QString::fromLatin1(name))->itemIndex());
    // Every tick box on the form is included, not just those in kTicked, so a box ticked by
    // mistake is noticed as well.
    for (const QString& name : c.names())
        if (auto* box = qobject_cast<ctl::TriCheck*>(c.object(name)))
            out << name + (box->isTicked() ? QStringLiteral("=1") : QStringLiteral("=0"));
    for (const char* name : {"rgUC_PF_Select", "rgMTR_Select"})
        out << QStringLiteral("%1=%2").arg(name).arg(c.get<ctl::RadioGroup>(QString::fromLatin1(name))->itemIndex());
    return out;
}

} // namespace settings_test
