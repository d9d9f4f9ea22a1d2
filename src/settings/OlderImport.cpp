/*
 * Imports an older settings file, a plain text with one value per line whose meaning depends only
 * on its position. layout() names the control and kind for each position, parse() checks the whole
 * file against it without touching the screen, and apply() then writes the values to the controls.
 * The click handler runs these steps after asking about unsaved or undownloaded settings. Because
 * parsing is complete before anything is applied, a file refused by parse() leaves the editors as
 * they were.
 */
#include "settings/OlderImport.h"

#include "link/Shell.h"
#include "config/SettingsTables.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>
#include <limits>

namespace settings::older {

namespace {

using K = Kind;

// Builds the position table: entry n describes file line n, counted from 0. Inserting, removing or
// reordering an entry shifts the meaning of all lines after it. The entries run from 0 to 176, and
// parse() and apply() index them up to kLines, so the two must agree.
QVector<Line> buildLayout() {
    QVector<Line> out;
    auto add = [&](Kind kind, std::initializer_list<const char*> names) {
        for (const char* n : names)
            out.append({n, kind});
    };
    add(K::Spin, {"seMLC", "seThrmlCurveSel", "seMLC_sec", "seThrmlCurveSel_sec", "seTC_ResetThreshold"}); // 0-4
    add(K::Item, {"cbVSelector"});                                                                        // 5
    add(K::Spin, {"seV_LimLo", "seV_LimHi", "seV_SymTripLev", "seUnbalTripLev", "seUnbalTripDelay", "seML_TripDelay",
                  "seML_SuTripDelay"});                                                                   // 6-12
    add(K::Item, {"cbML_TimeSelector"});                                                                  // 13
    add(K::Spin, {"seML_CurrentTripLev", "seML_PwrFacTripLev"});                                          // 14-15
    add(K::Byte, {"FeatureFlags1", "FeatureFlags2", "FeatureFlags3", "FeatureFlags4"});                   // 16-19
    add(K::Item, {"cbEL_Selector"});                                                                      // 20
    add(K::Spin, {"seEL_TripLev", "seEL_TripDelay", "seStartsPerHrLim", "seConsecStartsLim", "seRunStallTripLev",
                  "seRS_HoldOffDelay"});                                                                  // 21-26
    add(K::Spin, {"seDF_DelTime_1", "seDF_DelTime_2", "seDF_DelTime_3", "seDF_DelTime_4", "seDF_DelTime_5",
                  "seDF_DelTime_6", "seDF_DelTime_7"});                                                   // 27-33
    add(K::Spin, {"seSR_DelayTime"});                                                                     // 34
    add(K::Item, {"cbStarterType", "cbRelMod"});                                                          // 35-36
    add(K::Spin, {"seCTprim", "seCTsec"});                                                                // 37-38
    static const char* const kTables[] = {"ebLF1_Table", "ebLF2_Table", "ebLF3_Table",
                                          "ebLF4_Table", "ebLF5_Table", "ebLF6_Table"};
    static const char* const kInputs[6][3] = {
        {"cbLF1_InputA", "cbLF1_InputB", "cbLF1_InputC"}, {"cbLF2_InputA", "cbLF2_InputB", "cbLF2_InputC"},
        {"cbLF3_InputA", "cbLF3_InputB", "cbLF3_InputC"}, {"cbLF4_InputA", "cbLF4_InputB", "cbLF4_InputC"},
        {"cbLF5_InputA", "cbLF5_InputB", "cbLF5_InputC"}, {"cbLF6_InputA", "cbLF6_InputB", "cbLF6_InputC"},
    };
    for (int k = 0; k < 6; ++k) { // 39-62
        add(K::Text, {kTables[k]});
        add(K::Item, {kInputs[k][0], kInputs[k][1], kInputs[k][2]});
    }
    add(K::Spin, {"seTmrA_TimeLim"});                                                          // 63
    add(K::Item, {"cbTmrA_Start", "cbTmrA_Reset"});                                            // 64-65
    add(K::Spin, {"seTmrB_TimeLim"});                                                          // 66
    add(K::Item, {"cbTmrB_Start", "cbTmrB_Reset"});                                            // 67-68
    add(K::Spin, {"seRTC_StartHr", "seRTC_StartMin", "seRTC_StopHr", "seRTC_StopMin"});        // 69-72
    add(K::Item, {"cbRelay_1_Input", "cbRelay_2_Input", "cbRelay_3_Input", "cbRelay_4_Input"}); // 73-76
    add(K::Item, {"cbExtRelay_5_Input", "cbExtRelay_6_Input", "cbExtRelay_7_Input", "cbExtRelay_8_Input"}); // 77-80
    add(K::Spin, {"seCntrA_CntLimit"});                                                        // 81
    add(K::Item, {"cbCntrA_InputUp", "cbCntrA_InputDn", "cbCntrA_Reset"});                     // 82-84
    add(K::Spin, {"seCntrB_CntLimit"});                                                        // 85
    add(K::Item, {"cbCntrB_InputUp", "cbCntrB_InputDn", "cbCntrB_Reset"});                     // 86-88
    add(K::Item, {"cbE_Stop_Input", "cbLatchA_SetInput", "cbLatchA_ResetInput", "cbLatchB_SetInput",
                  "cbLatchB_ResetInput", "cbExtReset"});                                       // 89-94
    add(K::Spin, {"seTC_WarnLevel"});                                                          // 95
    add(K::Item, {"cbPG_Cntrl"});                                                              // 96
    add(K::Spin, {"sePG_Period", "sePG_DutyCycle"});                                           // 97-98
    add(K::Item, {"cbControlSelectorLsb", "cbControlSelectorMsb"});                            // 99-100
    add(K::Item, {"cbLocStart_Ff", "cbLocStart_Fs", "cbLocStart_Rf", "cbLocStart_Rs", "cbLocInterlock",
                  "cbLocStop"});                                                               // 101-106
    add(K::Item, {"cbRemStart_Ff", "cbRemStart_Fs", "cbRemStart_Rf", "cbRemStart_Rs", "cbRemInterlock",
                  "cbRemStop"});                                                               // 107-112
    add(K::Item, {"cbAutoStart_Ff", "cbAutoStart_Fs", "cbAutoStart_Rf", "cbAutoStart_Rs", "cbAutoInterlock",
                  "cbAutoStop"});                                                              // 113-118
    add(K::Spin, {"sePreWarnTime", "seExecTime", "seFeedbackTime", "seBackSpinTime", "seDC_BreakTime",
                  "seRestartTime", "seStarMaxTime", "seTransitionTime", "seUnAuthCrntTime"});  // 119-127
    add(K::Item, {"cbFeedback"});                                                              // 128
    add(K::Item, {"cbRL1_input", "cbRL2_input", "cbRL3_input", "cbRL4_input", "cbRL5_input", "cbRL6_input",
                  "cbRL7_input", "cbRL8_input"});                                              // 129-136
    for (const char* ch : {"AnaIn1", "AnaIn2", "AnaOut1", "AnaOut2"}) { // 137-152
        static QList<QByteArray> names; // keeps the composed names alive
        for (const char* level : {"Hi_TripLev", "Hi_WarnLev", "Lo_WarnLev", "Lo_TripLev"}) {
            names.append(QByteArray("se") + ch + level);
            out.append({names.last().constData(), K::Spin});
        }
    }
    add(K::Spin, {"seDF_DelTime_8", "seDF_DelTime_9", "seDF_DelTime_10", "seDF_DelTime_11", "seDF_DelTime_12",
                  "seDF_DelTime_13", "seDF_DelTime_14", "seDF_DelTime_15"}); // 153-160
    for (const char* ch : {"RTD1", "RTD2", "RTD3", "RTD4"}) {           // 161-176
        static QList<QByteArray> names;
        for (const char* level : {"Hi_TripLev", "Hi_WarnLev", "Lo_WarnLev", "Lo_TripLev"}) {
            names.append(QByteArray("se") + ch + level);
            out.append({names.last().constData(), K::Spin});
        }
    }
    return out;
}

// Splits on CR LF, LF or CR; a final line end adds no line.
QList<QByteArray> splitLines(const QByteArray& bytes) {
    // Empty lines are kept, because dropping one would shift all later values to the wrong
    // control: "5", CR LF, CR LF, "7" gives three lines, the middle one empty.
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        // Takes CR LF as one line end; otherwise the LF would add an empty line after each value.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Picks up a last line that has no line end.
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

// A whole decimal number with an optional sign and surrounding blanks.
std::optional<long long> integer(const QByteArray& line) {
    // An empty line, a fraction such as 12.5, trailing text or a number beyond 64 bits fails the
    // conversion and yields nullopt, not zero.
    const QByteArray t = line.trimmed();
    bool ok = false;
    const long long v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

// Limits the value instead of cutting off its upper bits: 4294967301 becomes 2147483647, where
// keeping the low 32 bits would turn it into a plausible 5.
int toInt(long long v) {
    return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Clears a flag on every way out of a scope.
struct FlagGuard {
    // The destructor writes false, not the earlier value, so two guards on the same flag must not
    // be nested: the inner one would clear it for the outer.
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

// The groups whose captions apply() marks as filled from a file.
const char* const kFromFileGroups[] = {"ParamSettings", "GroupBox18", "GroupBox43",
                                       "GroupBox76",    "GroupBox63", "GroupBox77"};

} // namespace

// Built on the first call and kept for the life of the program, so references to it and the names
// it points to stay valid.
const QVector<Line>& layout() {
    static const QVector<Line> t = buildLayout();
    return t;
}

// Checks and converts the whole file, or returns nullopt with a reason in error, which may be
// null. Both result lists are indexed by line number: a text line leaves 0 in numbers, and a
// number line leaves an empty string in texts.
std::optional<Values> parse(const QByteArray& bytes, QString* error) {
    const QList<QByteArray> lines = splitLines(bytes);
    // Only too few lines are refused. Lines beyond kLines are ignored.
    if (lines.size() < kLines) {
        if (error)
            *error = QStringLiteral("The file holds %1 lines; an older settings file has %2.")
                         .arg(lines.size())
                         .arg(kLines);
        return std::nullopt;
    }
    Values v;
    v.numbers.resize(kLines);
    for (int n = 0; n < kLines; ++n) {
        const Line& line = layout()[n];
        // Text lines are taken as they are, blanks and empty lines included; only number lines can
        // fail.
        if (line.kind == Kind::Text) {
            v.texts.append(QString::fromLatin1(lines[n]));
            continue;
        }
        v.texts.append(QString());
        const std::optional<long long> number = integer(lines[n]);
        if (!number) {
            if (error)
                *error = QStringLiteral("Line %1 holds no whole number: \"%2\".")
                             .arg(n + 1)
                             .arg(QString::fromLatin1(lines[n].left(40)));
            return std::nullopt;
        }
        v.numbers[n] = *number;
    }
    return v;
}

// Writes parsed values to the controls in file order, then sets what depends on them or is not in
// the file. The values must come from parse(), as both lists are indexed up to kLines without a
// check.
void apply(Shell& shell, const Values& values) {
    const ctl::Controls& c = shell.controls;
    bool spread = false;
    for (int n = 0; n < kLines; ++n) {
        const Line& line = layout()[n];
        const QString name = QString::fromLatin1(line.control);
        const long long v = values.numbers[n];
        switch (line.kind) {
        case Kind::Spin:
            c.spin(name)->setValue(toInt(v));
            break;
        case Kind::Item: {
            ctl::ComboList* cb = c.combo(name);
            // An index the list does not have selects nothing: with five entries, 4 is taken while
            // 5 or a negative number becomes -1.
            cb->setItemIndexQuiet(v >= 0 && v < cb->count() ? int(v) : -1);
            break;
        }
        case Kind::Text:
            c.edit(name)->setText(values.texts[n]);
            break;
        case Kind::Byte:
            // Only the low eight bits count, so 300 is stored as 44 (300 - 256).
            shell.st.featureFlags(config::settings::flagsByte(line.control)) = quint8(v & 0xff);
            spread = true;
            break;
        }
        // After the last byte line all four bytes are in: spread them onto the
        // boxes, byte 1 bit 0 first, before line 20 is read.
        if (spread && line.kind == Kind::Byte && n + 1 < kLines && layout()[n + 1].kind != Kind::Byte) {
            spread = false;
            for (int byte = 1; byte <= 4; ++byte) {
                for (int bit = 0; bit < 8; ++bit) {
                    for (const config::settings::FeatureBit& b : config::settings::featureBits()) {
                        // Bits without an entry in the feature table have no control; they stay in
                        // the stored flags only.
                        if (b.byte != byte || b.bit != bit)
                            continue;
                        const bool on = rlink::bitTest(shell.st.featureFlags(byte), bit);
                        const QString box = QString::fromLatin1(b.control);
                        if (b.radio)
                            c.get<ctl::RadioGroup>(box)->setItemIndex(on ? 1 : 0);
                        else
                            c.check(box)->setChecked(on);
                    }
                }
            }
        }
    }

    // Only the pole-changing starters have a low speed.
    const int type = c.combo(QStringLiteral("cbStarterType"))->itemIndex();
    auto* low = c.get<QGroupBox>(QStringLiteral("gbLowSpeed"));
    auto* high = c.get<QGroupBox>(QStringLiteral("gbHighSpeed"));
    if (type == 7 || type == 8) {
        low->show();
        high->setTitle(QStringLiteral(" High Speed Motor Setting "));
    } else {
        low->hide();
        high->setTitle(QStringLiteral(" Motor Full Load Setting "));
    }

    // Marks the groups only when all lines are in, so their captions tell that the screen shows a
    // file.
    for (const char* g : kFromFileGroups)
        c.group(QString::fromLatin1(g))->setEnding(ctl::CaptionGroup::FromFile);

    // The older layout has no analogue output settings: fixed ones.
    struct Fixed {
        // The list member picks the kind of control: true sets a selection index, false a spin
        // value. Output 1 takes source 0 and output 2 source 1; the other values are the same for
        // both.
        const char* name;
        int value;
        bool list;
    };
    static const Fixed kOutputs[] = {
        {"CB_An1_Source", 0, true},     {"SE_An1_HighVal", 200, false}, {"SE_An1_LowVal", 4, false},
        {"CB_An1_Type", 0, true},       {"SE_An1_ROC_Tmr_Int", 0, false}, {"SE_An1_ROC_mA_Per_TmrInt", 0, false},
        {"CB_An2_Source", 1, true},     {"SE_An2_HighVal", 200, false}, {"SE_An2_LowVal", 4, false},
        {"CB_An2_Type", 0, true},       {"SE_An2_ROC_Tmr_Int", 0, false}, {"SE_An2_ROC_mA_Per_TmrInt", 0, false},
    };
    for (const Fixed& f : kOutputs) {
        if (f.list)
            c.combo(QString::fromLatin1(f.name))->setItemIndexQuiet(f.value);
        else
            c.spin(QString::fromLatin1(f.name))->setValue(f.value);
    }
}

// ---- the command -----------------------------------------------------------------

OlderImport::OlderImport(Shell& shell, QObject* parent) : QObject(parent), s(shell) {
    setObjectName(QStringLiteral("OlderImport"));
}

// Asks first, then reads, checks and applies. Both questions depend on SettingsSaved being false;
// with saved settings the file dialog opens at once. Answering No to a question goes on with the
// import.
void OlderImport::Opendiscfileanddownloadtorelay1Click() {
    rlink::LinkState& st = s.st;
    if (!st.SettingsSaved) {
        if (s.dialogs->confirm(QStringLiteral("Settings not saved\rSave settings ?"))) {
            // Yes with no file written (Cancel, a failed save) keeps the
            // unsaved settings on screen: nothing is imported over them.
            if (!saveSettings || !saveSettings())
                return;
        }
        // Asked even after a successful save, because a saved file does not mean the relay has the
        // settings. Yes starts the download and ends the command without importing, so the user
        // has to choose the import again.
        if (s.connected() && downloadedCaptionsMatch && !downloadedCaptionsMatch() &&
            s.dialogs->confirm(QStringLiteral("Settings not downloaded to relay\rDownload settings ?"))) {
            if (uploadSettings)
                uploadSettings();
            return;
        }
    }

    // The flag is up from here on, through the file dialog and each early return, until the
    // function ends.
    const FlagGuard loading(st.LoadingSettingsFile);
    const QString path =
        s.dialogs->openFileName(QStringLiteral("Import Older Settings"), QString(), QStringLiteral("Settings (*.set)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        s.dialogs->error(QStringLiteral("I/O error or File does not exist !"));
        return;
    }
    // Tested before reading, so that a huge file chosen by mistake is not loaded into memory.
    if (file.size() > kMaxFileBytes) {
        s.dialogs->error(QStringLiteral("Cannot import \"%1\".\rThe file is too large for an older settings file.")
                             .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The read is bounded too, in case the file has grown since its size was taken.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    file.close();
    QString why;
    const std::optional<Values> values = parse(bytes, &why);
    if (!values) {
        s.dialogs->error(QStringLiteral("Cannot import \"%1\".\r%2\rNothing was changed.")
                             .arg(QDir::toNativeSeparators(path), why));
        return;
    }
    // As with a settings file opened for writing: the connect upload's late
    // blocks, and any block nobody asked for, do not go over what was imported.
    if (st.connectUploadActive)
        s.endConnectUpload();
    apply(s, *values);
    // Set only after a complete import; the returns above leave both flags as they were. The
    // imported values count as saved because the file holds them, so an import straight afterwards
    // asks no questions.
    st.editorsHoldFile = true;
    st.SettingsSaved = true;
}

} // namespace settings::older
