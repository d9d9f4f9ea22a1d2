/*
 * Lays out the simulated relay's messages as lists of fixed-width fields, each with a name, a
 * width and a factory value. The namespace-scope lists are combined into three tables (readable
 * blocks, write frames and live records), which are built on first use and then searched by id,
 * head or key. A field's place in a message is not stored: it follows from the key length and the
 * widths before it, so the order within a list is the wire format. A name that occurs in several
 * lists stands for the same value, which is how a written frame and the record read back can have
 * different layouts. Call the tables only once static initialisation is over, since they copy the
 * lists.
 */
#include "sim/SimRecords.h"

#include <QHash>
#include <stdexcept>

namespace sim::records {

// Renders a field's factory value to exactly its width, so a record built from these pieces keeps
// the later fields at their positions.
QByteArray factoryBytes(const Field& f) {
    if (f.kind == Kind::Num) {
        // A negative factory value becomes 0, because a minus sign would take up a digit position
        // in the fixed-width field.
        QByteArray out = QByteArray::number(qMax(0LL, f.factory));
        // A number that is too long loses its leading digits, so 1234 in a width of 3 gives "234".
        // A shorter one gets leading zeros: S.elLev, 300 in a width of 5, gives "00300". The
        // field's pad character plays no part for numbers.
        return out.size() >= f.width ? out.right(f.width) : QByteArray(f.width - out.size(), '0') + out;
    }
    // Cutting to the width first also keeps the pad count in the next line from going negative.
    QByteArray out = f.text.left(f.width);
    // Text is filled on the right with the field's own pad character. "vq-relay" in its
    // 24-character field is 8 letters followed by 16 NUL bytes.
    return out + QByteArray(f.width - out.size(), f.pad);
}

// Counts the characters of a record from its key to its last field, with no framing around them.
// It depends on the widths alone and not on the values, so c1 gives 1 + 17 * 3 = 52.
int payloadLength(const Record& r) {
    // The key counts here, not the id: c1 and c2 are both sent with the one-character key "c".
    int n = int(r.key.size());
    for (const Field& f : r.fields)
        n += f.width;
    return n;
}

// Builds the name of one settings byte, such as "ic.b50" for module "ic" and k = 50. The number is
// the byte's index within the whole module, not within one record, so the two records of a module
// never share a name.
QByteArray commsByteName(const char* module, int k) {
    return QByteArray(module) + ".b" + QByteArray::number(k);
}

// Each module has one device name, so this name takes no index. Like commsByteName, it keeps the
// spelling in one place for the field lists and for code that looks the value up.
QByteArray commsNameField(const char* module) {
    return QByteArray(module) + ".name";
}

namespace {

// ---- parameter settings (S) ---------------------------------------------------
// Values in the relay's own units: delays in twentieths of a second or in 50 ms
// steps, as the record carries them.
const Fields kSettings = {
    num("S.tcap", 3),            // 2   thermal capacity used (live)
    num("S.curve", 3, 10),       // 5   thermal curve class, high speed
    num("S.vsel", 3, 2),         // 8   line voltage index ("400V")
    num("S.vsym", 3, 80),        // 11  voltage symmetry trip level
    num("S.unbalLev", 3, 20),    // 14  unbalance trip level
    num("S.unbalDelay", 3, 100), // 17 unbalance trip delay, 1/20 s (5 s)
    num("S.ucLev", 3, 30),       // 20  under current trip level
    num("S.mlDelay", 3, 100),    // 23  minimum load runtime delay, 1/20 s
    num("S.ff1", 3, 239),        // 26  feature byte 1
    num("S.ff2", 3, 107),        // 29  feature byte 2
    num("S.elLev", 5, 300),      // 32  earth leakage trip level, mA
    num("S.elDelay", 3, 4),      // 37  earth leakage delay, 50 ms steps
    num("S.elMode", 3, 0),       // 40  earth leakage mode
    num("S.startsHr", 3, 6),     // 43  starts per hour
    num("S.mlSuDelay", 5, 200),  // 46  minimum load startup delay, 1/20 s
    num("S.tcReset", 3, 40),     // 51  thermal capacity reset threshold
    num("S.ff3", 3, 1),          // 54  feature byte 3
    num("S.consec", 3, 2),       // 57  consecutive starts
    num("S.rsLev", 5, 300),      // 60  run-stall trip level
    num("S.mlRestart", 3, 0),    // 65  minimum load restart delay index
    num("S.pfLev", 3, 30),       // 68  power factor trip level
    num("S.mlc", 3, 80),         // 71  motor full load, high speed
    num("S.rsHoldoff", 3, 10),   // 74  run-stall holdoff delay
    num("S.df1", 3, 2),          // 77  field input 1..7 delays, 50 ms steps
    num("S.df2", 3, 2),
    num("S.df3", 3, 2),
    num("S.df4", 3, 2),
    num("S.df5", 3, 2),
    num("S.df6", 3, 2),
    num("S.df7", 3, 2),
    num("S.rsDelay", 3, 20),  // 98  run-stall trip delay, 50 ms steps
    num("S.starter", 3, 0),   // 101 starter type
    num("S.vLo", 3, 10),      // 104 voltage low limit
    num("S.vHi", 3, 10),      // 107 voltage high limit
    num("S.mlcLow", 3, 100),  // 110 motor full load, low speed
    num("S.curveLow", 3, 10), // 113 thermal curve class, low speed
    num("S.relMod", 3, 3),    // 116 relay model ("VQ 50")
    num("S.ctPrim", 5, 1),    // 119 CT primary
    num("S.ctSec", 3, 1),     // 124 CT secondary
    num("S.ff4", 3, 3),       // 127 feature byte 4 (RTD 1 and 2)
};

// The "*S" frame carries the same fields, except that its first field is the
// thermal capacity to set as 100 minus the value and the under current level
// sits after the minimum load restart delay.
Fields settingsFrame() {
    // Fetches a field from kSettings by name and returns a copy, so width and factory value are
    // defined once and the frame cannot drift from the record. Only the order is spelled out again
    // below.
    auto f = [](const char* name) {
        for (const Field& x : kSettings)
            if (x.name == name) return x;
        // A misspelt or renamed field ends up here the first time writeFrames() builds its table,
        // instead of silently shifting the rest of the frame.
        throw std::logic_error("unknown settings field");
    };
    // The first field has a name of its own, S.tcapSet, so that the inverted value does not
    // overwrite the live S.tcap. Its factory value 100 means 100 - 100 = 0 % thermal capacity. A
    // new setting has to be added here as well as in kSettings.
    return {num("S.tcapSet", 3, 100),
            f("S.curve"),
            f("S.vsel"),
            f("S.vsym"),
            f("S.unbalLev"),
            f("S.unbalDelay"),
            f("S.mlDelay"),
            f("S.ff1"),
            f("S.ff2"),
            f("S.elLev"),
            f("S.elDelay"),
            f("S.elMode"),
            f("S.startsHr"),
            f("S.mlSuDelay"),
            f("S.tcReset"),
            f("S.ff3"),
            f("S.consec"),
            f("S.rsLev"),
            f("S.mlRestart"),
            f("S.ucLev"),
            f("S.pfLev"),
            f("S.mlc"),
            f("S.rsHoldoff"),
            f("S.df1"),
            f("S.df2"),
            f("S.df3"),
            f("S.df4"),
            f("S.df5"),
            f("S.df6"),
            f("S.df7"),
            f("S.rsDelay"),
            f("S.starter"),
            f("S.vLo"),
            f("S.vHi"),
            f("S.mlcLow"),
            f("S.curveLow"),
            f("S.relMod"),
            f("S.ctPrim"),
            f("S.ctSec"),
            f("S.ff4")};
}

// ---- control logic (W) ------------------------------------------------------------
const Fields kLogic = {
    num("W.lf1Table", 3),       num("W.lf1A", 3), num("W.lf1B", 3), num("W.lf1C", 3), // 2
    num("W.lf2Table", 3),       num("W.lf2A", 3), num("W.lf2B", 3), num("W.lf2C", 3), // 14
    num("W.lf3Table", 3),       num("W.lf3A", 3), num("W.lf3B", 3), num("W.lf3C", 3), // 26
    num("W.lf4Table", 3),       num("W.lf4A", 3), num("W.lf4B", 3), num("W.lf4C", 3), // 38
    num("W.lf5Table", 3),       num("W.lf5A", 3), num("W.lf5B", 3), num("W.lf5C", 3), // 50
    num("W.lf6Table", 3),       num("W.lf6A", 3), num("W.lf6B", 3), num("W.lf6C", 3), // 62
    num("W.tmrATime", 5, 20),                                                         // 74  timer A, 1/20 s
    num("W.tmrAStart", 3),                                                            // 79
    num("W.tmrAReset", 3),                                                            // 82
    num("W.tmrBTime", 5, 20),                                                         // 85
    num("W.tmrBStart", 3),                                                            // 90
    num("W.tmrBReset", 3),                                                            // 93
    num("W.rtcStartHr", 3, 6),                                                        // 96
    num("W.rtcStartMin", 3, 0),                                                       // 99
    num("W.rtcStopHr", 3, 18),                                                        // 102
    num("W.rtcStopMin", 3, 0),                                                        // 105
    num("W.cntALimit", 3, 1),                                                         // 108
    num("W.cntAUp", 3),                                                               // 111
    num("W.cntADown", 3),                                                             // 114
    num("W.cntAReset", 3),                                                            // 117
    num("W.cntBLimit", 3, 1),                                                         // 120
    num("W.cntBUp", 3),                                                               // 123
    num("W.cntBDown", 3),                                                             // 126
    num("W.cntBReset", 3),                                                            // 129
    num("W.eStop", 3, 1),     // 132 emergency stop input ("One": not stopped)
    num("W.latchASet", 3),    // 135
    num("W.latchAReset", 3),  // 138
    num("W.latchBSet", 3),    // 141
    num("W.latchBReset", 3),  // 144
    num("W.pgControl", 3),    // 147
    num("W.pgPeriod", 3, 10), // 150
    num("W.pgDuty", 3, 10),   // 153
    num("W.extReset", 3),     // 156
    num("W.tcWarn", 3, 100),  // 159
};

// ---- starter configuration (Q) -----------------------------------------------------
const Fields kStarter = {
    num("Q.locLsb", 3),         num("Q.locMsb", 3), // 2, 5 (lsb first)
    num("Q.locFf", 3),          num("Q.locFs", 3),     num("Q.locRf", 3),
    num("Q.locRs", 3),          num("Q.locIntlk", 3),  num("Q.locStop", 3), // 8 .. 23
    num("Q.remFf", 3),          num("Q.remFs", 3),     num("Q.remRf", 3),
    num("Q.remRs", 3),          num("Q.remIntlk", 3),  num("Q.remStop", 3), // 26 .. 41
    num("Q.autoFf", 3),         num("Q.autoFs", 3),    num("Q.autoRf", 3),
    num("Q.autoRs", 3),         num("Q.autoIntlk", 3), num("Q.autoStop", 3), // 44 .. 59
    num("Q.preWarn", 5, 10),                                                 // 62  s
    num("Q.exec", 3, 2),                                                     // 67  s
    num("Q.feedback", 3, 10),                                                // 70  50 ms steps
    num("Q.backSpin", 5, 5),                                                 // 73  s
    num("Q.dcBreak", 3, 20),                                                 // 78  50 ms steps
    num("Q.restart", 5, 0),                                                  // 81  s
    num("Q.starMax", 3, 10),                                                 // 86  s
    num("Q.transition", 3, 40),                                              // 89 50 ms steps
    num("Q.unauth", 3, 20),                                                  // 92  50 ms steps
    num("Q.feedbackIn", 3, 2),                                               // 95  "InService"
};

// ---- output relay assignment (O) ---------------------------------------------------
const Fields kRelays = {
    num("O.rl1", 3, 36), // "MainTripFlag"
    num("O.rl2", 3, 2),  // "InService"
    num("O.rl3", 3, 4),  // "OverCrnt_af"
    num("O.rl4", 3, 0),  num("O.rl5", 3, 0), num("O.rl6", 3, 0), num("O.rl7", 3, 0), num("O.rl8", 3, 0),
};

// ---- communication network (M) ---------------------------------------------------
// Record position n is frame position n + 1; the short record of older firmware
// ends after the protocol.
const Fields kNetwork = {
    num("M.addr", 3, 5),                         // 2   address byte
    num("M.proto", 3, 2),                        // 5   protocol (Modbus-RTU)
    num("M.baud", 3, 3),                         // 8   baud-rate index
    num("M.timeout", 3, 10),                     // 11
    num("M.a1h", 3, 1),      num("M.a1l", 3, 2), // 14 actual-values address (Modbus: filler 1, 2)
    num("M.a2h", 3, 3),      num("M.a2l", 3, 4), // 20 command address
    num("M.a3h", 3, 5),      num("M.a3l", 3, 6), // 26 setting address
};

// ---- external modules 01 (D) and 02 (G) -------------------------------------------
// RTD levels of PT100 sensors travel as degrees C + 30.
const Fields kExtMod1 = {
    num("D.rtd1HiTrip", 3, 150), num("D.rtd1HiWarn", 3, 130),
    num("D.rtd1LoWarn", 3, 30),  num("D.rtd1LoTrip", 3, 20),
    num("D.rtd2HiTrip", 3, 150), num("D.rtd2HiWarn", 3, 130),
    num("D.rtd2LoWarn", 3, 30),  num("D.rtd2LoTrip", 3, 20),
    num("D.rtd3HiTrip", 3, 150), num("D.rtd3HiWarn", 3, 130),
    num("D.rtd3LoWarn", 3, 30),  num("D.rtd3LoTrip", 3, 20),
    num("D.rtd4HiTrip", 3, 150), num("D.rtd4HiWarn", 3, 130),
    num("D.rtd4LoWarn", 3, 30),  num("D.rtd4LoTrip", 3, 20),
    num("D.df8", 3, 2),          num("D.df9", 3, 2),
    num("D.df10", 3, 2),         num("D.df11", 3, 2), // 50 .. 71, 50 ms steps
    num("D.df12", 3, 2),         num("D.df13", 3, 2),
    num("D.df14", 3, 2),         num("D.df15", 3, 2),
    num("D.in1HiTrip", 3, 200),  num("D.in1HiWarn", 3, 190),
    num("D.in1LoWarn", 3, 40),   num("D.in1LoTrip", 3, 35),
    num("D.in2HiTrip", 3, 200),  num("D.in2HiWarn", 3, 190),
    num("D.in2LoWarn", 3, 40),   num("D.in2LoTrip", 3, 35),
    num("D.out1HiTrip", 3, 200), num("D.out1HiWarn", 3, 190),
    num("D.out1LoWarn", 3, 40),  num("D.out1LoTrip", 3, 35),
    num("D.out2HiTrip", 3, 200), num("D.out2HiWarn", 3, 190),
    num("D.out2LoWarn", 3, 40),  num("D.out2LoTrip", 3, 35),
    num("D.rtdTypes", 3, 0), // 122 two bits per sensor
};

// Two groups of the same 24-character shape, one per output: out1 starts at position 2 and out2 at
// 26, and the record ends at 49. The list serves both the G record and the g frame, so a change
// here alters reading and writing together.
const Fields kExtMod2 = {
    num("G.out1Roc", 5, 10000), num("G.out1Source", 3, 2), num("G.out1High", 5, 255),
    num("G.out1Low", 5, 0),     num("G.out1Type", 3, 0),   num("G.out1Step", 3, 0),
    num("G.out2Roc", 5, 0),     num("G.out2Source", 3, 0), num("G.out2High", 5, 255),
    num("G.out2Low", 5, 0),     num("G.out2Type", 3, 0),   num("G.out2Step", 3, 0),
};

// ---- internal (ba, bb) and external (j, k) comms modules ------------------------
// Settings bytes 0..65 and a 24-character device name. Factory state: the
// internal module on Modbus/TCP, the external one on PROFINET.
long long commsFactory(const char* module, int k) {
    // Only bytes with a factory value other than 0 are listed. The keys are the module-wide byte
    // indices used by commsByteName, so 54 and up belong to the second of the module's two
    // records.
    static const QHash<int, int> internal = {
        {0, 4},                                 // Modbus/TCP
        {1, 192}, {2, 168},  {3, 1},   {4, 20}, // IP address
        {5, 255}, {6, 255},  {7, 255}, {8, 0},  // subnet mask
        {9, 192}, {10, 168}, {11, 1},  {12, 1}, // gateway
        {13, 10},                               // time-out
    };
    // The external module keeps its addresses at 54 to 65, while the internal one has them at 1 to
    // 12, so an index cannot be carried over from one module to the other.
    static const QHash<int, int> external = {
        {0, 5},                                    // PROFINET
        {54, 192}, {55, 168}, {56, 2},   {57, 30}, // IP address
        {58, 255}, {59, 255}, {60, 255}, {61, 0},  // subnet mask
        {62, 192}, {63, 168}, {64, 2},   {65, 1},  // gateway
    };
    // The module is compared by its text, not by its pointer. Anything other than "ic" gets the
    // external table, and an index that is not listed gives 0: ("ec", 57) is 30, but ("ic", 57) is
    // 0.
    return (QByteArray(module) == "ic" ? internal : external).value(k, 0);
}

// Makes one three-digit field for each settings byte of a module. Both ends are included: 0 to 49
// gives 50 fields or 150 characters, and 50 to 65 gives 16 fields or 48 characters. If from is
// greater than to, the list is empty.
Fields commsBytes(const char* module, int from, int to) {
    Fields out;
    for (int k = from; k <= to; ++k)
        out.push_back(Field{commsByteName(module, k), 3, commsFactory(module, k), {}, Kind::Num, ' '});
    return out;
}

// Appends the device name to a copy of the given list. It has to come last, behind bytes 50 to 65,
// because its 24 characters would move any field after it.
Fields withName(Fields f, const char* module, const char* factory) {
    // The name is padded with NUL bytes, not spaces, so whoever reads it back has to cut it at the
    // first NUL.
    f.push_back(Field{commsNameField(module), 24, 0, factory, Kind::Text, '\0'});
    return f;
}

// ---- user detail (U) and statistics (T) --------------------------------------
const Fields kUser = {
    text("U.desc", 20, "Main pump motor"),
    text("U.id", 8, "MP-01"),
};

// The ten T.tc fields take positions 22 to 51, which is why T.apparent starts at 52. The start
// date uses three-digit fields, so its year is held in the short form 24.
const Fields kStatistics = {
    num("T.starts", 5, 137),      // 2
    num("T.trips", 5, 4),         // 7
    num("T.motorHours", 5, 2210), // 12
    num("T.availHours", 5, 3650), // 17
    num("T.tc0", 3, 31),          num("T.tc1", 3, 29),        num("T.tc2", 3, 33),
    num("T.tc3", 3, 30),          num("T.tc4", 3, 28), // 22
    num("T.tc5", 3, 35),          num("T.tc6", 3, 32),        num("T.tc7", 3, 30),
    num("T.tc8", 3, 29),          num("T.tc9", 3, 31),        num("T.apparent", 5, 48120), // 52 kVAh
    num("T.real", 5, 41300),                                                               // 57 kWh
    num("T.loadHours", 5, 1875),                                                           // 62
    num("T.startYear", 3, 24),    num("T.startMonth", 3, 3),  num("T.startDay", 3, 9),     // 67
    num("T.startHour", 3, 14),    num("T.startMinute", 3, 7),
};

// Carries the counters but neither the ten T.tc values nor the start date, so it is 35 characters
// of fields against 80 in the record. The factory values are written out a second time here:
// change them in both lists.
const Fields kStatisticsFrame = {
    num("T.starts", 5, 137),      num("T.trips", 5, 4),        num("T.motorHours", 5, 2210),
    num("T.availHours", 5, 3650), num("T.apparent", 5, 48120), num("T.real", 5, 41300),
    num("T.loadHours", 5, 1875),
};

// ---- calibration (C, c) ----------------------------------------------------------
const Fields kCalibration = {
    num("C.vr", 3, 100),          num("C.vw", 3, 100),    num("C.vb", 3, 100), // voltage factors
    num("C.ir", 3, 100),          num("C.iw", 3, 100),    num("C.ib", 3, 100), // current factors
    num("C.el", 3, 100),          num("C.freqHi", 3, 55), num("C.freqLo", 3, 45),
    num("C.serial", 8, 10472316), num("C.freqSel", 3, 0), // 0 = 50 Hz, 1 = 60 Hz
};

// Temperature-sensor offsets travel as value + 100.
const Fields kRtdCal = {
    num("c1.type", 3, 1),       num("c1.pt100_1", 3, 100),  num("c1.pt100_2", 3, 100),
    num("c1.pt100_3", 3, 100),  num("c1.pt100_4", 3, 100),  num("c1.pt1000_1", 3, 100),
    num("c1.pt1000_2", 3, 100), num("c1.pt1000_3", 3, 100), num("c1.pt1000_4", 3, 100),
    num("c1.ptc_1", 3, 100),    num("c1.ptc_2", 3, 100),    num("c1.ptc_3", 3, 100),
    num("c1.ptc_4", 3, 100),    num("c1.ntc_1", 3, 100),    num("c1.ntc_2", 3, 100),
    num("c1.ntc_3", 3, 100),    num("c1.ntc_4", 3, 100),
};

// The first field tells this record from kRtdCal, which has the same key: 2 here, 1 there. The
// nine unnamed fields hold space and bring the list to 17 fields, so both records come to 52
// characters. Dropping one would shorten the record.
const Fields kLoopCal = {
    num("c2.type", 3, 2),
    num("c2.rev", 3, 3),
    num("c2.revLetter", 3, 1), // module revision "3b"
    num("c2.in1", 3, 128),
    num("c2.in2", 3, 126),
    num("c2.out1", 3, 131),
    num("c2.out2", 3, 129),
    num("c2.status", 3, 255),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
};

// The type is not a field here because the frame head "c002" already carries it, and the module's
// revision and status are left out as well. Four values and twelve unnamed fields make 16, the
// same count as in the c001 frame.
const Fields kLoopCalFrame = {
    num("c2.in1", 3, 128),
    num("c2.in2", 3, 126),
    num("c2.out1", 3, 131),
    num("c2.out2", 3, 129),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
    num("", 3),
};

// ---- clock (R) and simulation (Z) frames --------------------------------------
const Fields kClockFrame = {
    num("R.year", 3), num("R.month", 3), num("R.day", 3), num("R.hour", 3), num("R.minute", 3),
};

// Z.enable stands last so that a frame without it still has each other field in its place: 71
// characters of fields without it, 74 with it.
const Fields kSimulationFrame = {
    num("Z.ir", 5),      num("Z.iw", 5),   num("Z.ib", 5), // phase currents, %
    num("Z.vr", 5),      num("Z.vw", 5),   num("Z.vb", 5), // phase voltages
    num("Z.freq", 3),    num("Z.pf", 3),   num("Z.el", 5),    num("Z.inputs1", 3),
    num("Z.inputs2", 3), // field inputs 1-7 (+ mode bit 7), 8-15
    num("Z.rtd1", 3),    num("Z.rtd2", 3), num("Z.rtd3", 3),  num("Z.rtd4", 3), // degrees C + 30
    num("Z.ain1", 3),    num("Z.ain2", 3), num("Z.aout1", 3), num("Z.aout2", 3),
    num("Z.enable", 3), // simulate-enable byte, from "3e" on
};

// ---- live records ------------------------------------------------------------------
const Fields kActual = {
    num("A.tcap", 3),      // 2   thermal capacity used
    num("S.curve", 3, 10), // 5   thermal curve class
    num("A.imax", 5),      // 8   maximum phase current, %
    num("A.ir", 5),
    num("A.iw", 5),
    num("A.ib", 5),      // 13, 18, 23
    num("A.unbal", 3),   // 28
    num("S.vsel", 3, 2), // 31  voltage selection
    num("A.vmax", 5),    // 34
    num("A.vr", 5),
    num("A.vw", 5),
    num("A.vb", 5),               // 39, 44, 49
    num("A.vsym", 3),             // 54
    num("A.pf", 3),               // 57
    num("A.freq", 3),             // 60
    num("A.el", 5),               // 63
    num("A.insul", 5),            // 68
    num("T.motorHours", 5, 2210), // 73
    num("S.relMod", 3, 3),        // 78
    num("S.mlc", 3, 80),          // 81
    num("A.rtd1", 3),
    num("A.rtd2", 3),
    num("A.rtd3", 3),
    num("A.rtd4", 3), // 84 .. 95
    num("A.ain1", 3),
    num("A.ain2", 3),
    num("A.aout1", 3),
    num("A.aout2", 3),      // 96 .. 107
    text("A.rev", 2, "5c"), // 108 firmware revision
};

// The 23 three-digit fields and the key make 70 characters. Bytes that belong together by name are
// not always neighbours: a.out1 is at 23 and a.out2 at 38, and the sensor and analogue bytes have
// an a.alarmX byte between alarm and trip.
const Fields kStatus = {
    num("a.alarm1", 3),     num("a.alarm2", 3),      num("a.alarm3", 3),   // 2, 5, 8
    num("a.trip1", 3),      num("a.trip2", 3),       num("a.trip3", 3),    // 11, 14, 17
    num("a.logicOut", 3),   num("a.out1", 3),        num("a.fieldIn1", 3), // 20, 23, 26
    num("a.starterOut", 3), num("a.plc1", 3),        num("a.plc2", 3),     // 29, 32, 35
    num("a.out2", 3),       num("a.starterOut2", 3), num("a.fieldIn2", 3), // 38, 41, 44
    num("a.cntA", 3),       num("a.cntB", 3),                              // 47, 50
    num("a.rtdAlarm", 3),   num("a.alarmX1", 3),     num("a.rtdTrip", 3),  // 53, 56, 59
    num("a.anaAlarm", 3),   num("a.alarmX2", 3),     num("a.anaTrip", 3),  // 62, 65, 68
};

// Model, serial number and firmware revision use the names found in the settings, calibration and
// actual-value lists, so the relay gives the same identity in each of these records. The repeated
// factory values have to stay equal to those.
const Fields kIdentity = {
    num("S.relMod", 3, 3),        // 2
    num("C.serial", 8, 10472316), // 5
    num("I.spare", 1, 0),         // 13
    num("I.unused", 2, 0),        // 14
    text("A.rev", 2, "5c"),       // 16
};

// Has the seconds that kClockFrame lacks: the clock is set to the minute but read to the second.
// The first five fields share their names and order with that frame.
const Fields kClock = {
    num("R.year", 3), num("R.month", 3),  num("R.day", 3),
    num("R.hour", 3), num("R.minute", 3), num("R.second", 3),
};

// Fields are numbered from 1, so "N." gives N.1 to N.11. The N and n records differ only in the
// case of the prefix, and names are compared with case, so they remain separate values.
Fields elevenBytes(const char* prefix) {
    Fields out;
    for (int i = 1; i <= 11; ++i)
        out.push_back(Field{QByteArray(prefix) + QByteArray::number(i), 3, 0, {}, Kind::Num, ' '});
    return out;
}

// Samples are numbered from 0, H.0 to H.19, unlike the bytes of elevenBytes. Twenty fields of 5
// characters and the key make 101.
Fields harmonicSamples() {
    Fields out;
    for (int i = 0; i < 20; ++i)
        out.push_back(Field{"H." + QByteArray::number(i), 5, 512, {}, Kind::Num, ' '});
    return out;
}

// These names have no record prefix, and several of them, such as "year" and "trip1", occur in
// kFault too. They identify a field only within its own record. The five alarm and five trip bytes
// match the arrays in MotorModel::Event.
const Fields kEvent = {
    num("number", 5), num("status", 3), num("year", 3),     num("month", 3),  num("day", 3),
    num("hour", 3),   num("minute", 3), num("alarm1", 3),   num("alarm2", 3), num("alarm3", 3),
    num("alarm4", 3), num("alarm5", 3), num("trip1", 3),    num("trip2", 3),  num("trip3", 3),
    num("trip4", 3),  num("trip5", 3),  num("runHours", 5), num("imax4", 3),  num("vmin", 5),
};

// The five trip fields, trip1 to trip3, rtdTrip and anaTrip, follow the order of the array in
// MotorModel::Fault, so they can be filled by index. The breaker time is in 10 ms units there.
const Fields kFault = {
    num("slot", 3),     num("source", 3), num("year", 3),    num("month", 3),
    num("day", 3),      num("hour", 3),   num("minute", 3),  num("trip1", 3),
    num("trip2", 3),    num("trip3", 3),  num("rtdTrip", 3), num("anaTrip", 3),
    num("runHours", 5), num("imax4", 3),  num("vmin", 5),    num("breaker", 3),
};

} // namespace

// The table lives until the program ends and is not changed after it is built, so references and
// pointers into it can be kept.
const std::vector<Record>& blockRecords() {
    // The third number is where the fields start, one past the key: 3 for the two-character keys
    // and 2 for the others. The last number is not simply payloadLength: both are 129 for S, but
    // bb has 50 against 74, as its 24-character name is not counted, and U has 0 against 29. Ids
    // have to be unique, since a search stops at the first match.
    static const std::vector<Record> table = {
        {"S", "S", kSettings, 2, 129},
        {"W", "W", kLogic, 2, 161},
        {"Q", "Q", kStarter, 2, 97},
        {"O", "O", kRelays, 2, 25},
        {"M", "M", kNetwork, 2, 31},
        {"D", "D", kExtMod1, 2, 124},
        {"G", "G", kExtMod2, 2, 49, "3e"},
        {"ba", "ba", commsBytes("ic", 0, 49), 3, 151, "5c"},
        {"bb", "bb", withName(commsBytes("ic", 50, 65), "ic", ""), 3, 50, "5c"},
        {"j", "j", commsBytes("ec", 0, 49), 2, 150, "5a"},
        {"k", "k", withName(commsBytes("ec", 50, 65), "ec", "vq-relay"), 2, 49, "5a"},
        {"U", "U", kUser, 2, 0},
        {"T", "T", kStatistics, 2, 81},
        {"C", "C", kCalibration, 2, 39},
        {"c1", "c", kRtdCal, 2, 52, "2d"},
        {"c2", "c", kLoopCal, 2, 52},
    };
    return table;
}

// Lists what may be written, under the head each frame starts with. Heads are not the ids of
// blockRecords: the G block is written as g, and ba, bb, j and k as BA, BB, J and K.
const std::vector<Frame>& writeFrames() {
    // Most frames reuse the list of their record. The c001 frame skips the first field of kRtdCal
    // because the digits in its head are that field: "c" and "001" are how the c1 record begins
    // with type 1. Left in, the type would be sent twice and each offset would move by three
    // characters.
    static const std::vector<Frame> table = {
        {"S", settingsFrame()},
        {"W", kLogic},
        {"Q", kStarter},
        {"O", kRelays},
        {"M", kNetwork},
        {"D", kExtMod1},
        {"g", kExtMod2, "3e"},
        {"BA", commsBytes("ic", 0, 49), "5c"},
        {"BB", withName(commsBytes("ic", 50, 65), "ic", ""), "5c"},
        {"J", commsBytes("ec", 0, 49), "5a"},
        {"K", withName(commsBytes("ec", 50, 65), "ec", "vq-relay"), "5a"},
        {"U", kUser},
        {"T", kStatisticsFrame},
        {"R", kClockFrame},
        {"C", kCalibration},
        {"c001", Fields(kRtdCal.begin() + 1, kRtdCal.end()), "2d"},
        {"c002", kLoopCalFrame},
        {"Z", kSimulationFrame, {}, 1},
    };
    return table;
}

// Finds the layout of a live record by its key. Upper and lower case are different records here:
// "A" holds the measured values and "a" the status bytes.
const Record& liveRecord(const QByteArray& key) {
    static const std::vector<Record> table = {
        {"A", "A", kActual, 2, 107},
        {"a", "a", kStatus, 2, 70},
        {"I", "I", kIdentity, 2, 13},
        {"R", "R", kClock, 2, 19},
        {"N", "N", elevenBytes("N."), 2, 34},
        {"n", "n", elevenBytes("n."), 2, 34, "5a"},
        {"H", "H", harmonicSamples(), 2, 101},
        {"E", "E", kEvent, 2, 67},
        {"F", "F", kFault, 2, 53},
    };
    // The reference returned points into the static table, so it stays valid after the call.
    for (const Record& r : table)
        if (r.key == key) return r;
    // There is no null result to test for, so the caller must pass a key from this table. A block
    // id such as "S" throws as well.
    throw std::logic_error("unknown live record");
}

// Searches by id, not by key: "c" finds nothing, while "c1" and "c2" each find their own record.
// An unknown id gives a null pointer, which the caller has to test.
const Record* findBlockRecord(const QByteArray& id) {
    for (const Record& r : blockRecords())
        if (r.id == id) return &r;
    return nullptr;
}

// The whole head has to match, including its case and digits: "c001" is found, but "c" and "C001"
// give null. The caller therefore has to split off a head of the right length first.
const Frame* findFrame(const QByteArray& head) {
    for (const Frame& f : writeFrames())
        if (f.head == head) return &f;
    return nullptr;
}

// Turns the voltage index of S.vsel into volts from phase to neutral. The factory index 2, a 400 V
// line voltage, gives 231, which is 400 divided by the square root of 3.
double referenceVolts(int selection) {
    // The position is the relay's index, so the values must not be sorted: 6351 at index 10 is
    // followed by 69 at index 11. A further voltage can go only at the end.
    static const double refs[] = {63,   219.3, 231, 303, 317.5, 392.5, 548.4, 635, 1905,
                                  3810, 6351,  69,  73,  109,   120,   127,   132, 138,
                                  159,  200,   239, 254, 265,   277,   346,   606, 1270};
    // The 27 entries allow 0 to 26. Anything else, such as -1 or 27, gives 231, the same as the
    // factory index, so a caller gets a usable non-zero voltage even from a bad setting.
    return selection >= 0 && selection < int(std::size(refs)) ? refs[selection] : 231;
}

} // namespace sim::records
