/*
 * Repairs what a user leaves behind in a configuration editor. One table names each editor with
 * its rule and default; installEditorRules walks it and hooks the rows whose control is present
 * and of the right kind. When a spin editor is left, its hook passes the row to runExitRule, which
 * looks at the raw text and then writes a default, rounds through roundTo50 or leaves the value
 * alone. Rows for edit boxes share the table but are served in the installer.
 */
#include "config/EditorRules.h"

#include "link/Shell.h"
#include "controls/SpinEdit.h"

namespace config {

namespace {
const char* const kSettings = "Settings";
const char* const kLogic = "Control Logic";
const char* const kStarters = "Starter Configuration";
const char* const kExtMod = "External Modules";
const char* const kIntComms = "Int. Comms";
using R = ExitRule;
} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. Rows hold
// only literals and plain numbers, so a caller may copy one and keep it.
const std::vector<EditorRule>& editorRules() {
    // Controls are matched by name as text, so renaming one means changing its row too; otherwise
    // the installer passes over it without a message. Defaults of DefaultOrRound50 rows must
    // themselves be multiples of 50, because an empty text takes them unrounded. UpperCase rows
    // carry 0 only to fill the column.
    static const std::vector<EditorRule> t = {
        // editor, page, rule, default
        {"seUnbalTripLev", kSettings, R::DefaultOnEmpty, 20},
        {"seUnbalTripDelay", kSettings, R::DefaultOnEmpty, 10},
        {"seML_TripDelay", kSettings, R::DefaultOnEmpty, 10},
        {"seV_LimHi", kSettings, R::DefaultOnEmpty, 10},
        {"seV_LimLo", kSettings, R::DefaultOnEmpty, 10},
        {"seMLC", kSettings, R::DefaultOnEmpty, 10},
        {"seV_SymTripLev", kSettings, R::DefaultOnEmpty, 85},
        {"seStartsPerHrLim", kSettings, R::DefaultOnEmpty, 6},
        {"seConsecStartsLim", kSettings, R::DefaultOnEmpty, 3},
        {"seThrmlCurveSel", kSettings, R::DefaultOnEmpty, 15},
        {"seML_CurrentTripLev", kSettings, R::DefaultOnEmpty, 40},
        {"seML_PwrFacTripLev", kSettings, R::DefaultOnEmpty, 50},
        {"seEL_TripLev", kSettings, R::DefaultOnEmpty, 50},
        {"seML_SuTripDelay", kSettings, R::DefaultOnEmpty, 0},
        {"seRunStallTripLev", kSettings, R::DefaultOnEmpty, 300},
        {"seRS_HoldOffDelay", kSettings, R::DefaultOnEmpty, 1},
        {"seCTprim", kSettings, R::DefaultOnEmpty, 1},
        {"seCTsec", kSettings, R::DefaultOnEmpty, 1},
        {"seSR_DelayTime", kSettings, R::DefaultOrRound50, 1000},
        {"seEL_TripDelay", kSettings, R::DefaultOrRound50, 100},
        {"seDF_DelTime_1", kSettings, R::DefaultOrRound50, 100},
        {"seDF_DelTime_2", kSettings, R::DefaultOrRound50, 100},
        {"seDF_DelTime_3", kSettings, R::DefaultOrRound50, 100},
        {"seDF_DelTime_4", kSettings, R::DefaultOrRound50, 100},
        {"seDF_DelTime_5", kSettings, R::DefaultOrRound50, 100},
        {"seDF_DelTime_6", kSettings, R::DefaultOrRound50, 100},
        {"seDF_DelTime_7", kSettings, R::DefaultOrRound50, 100},
        {"seMLC_sec", kSettings, R::DigitsMessage, 50},
        {"seThrmlCurveSel_sec", kSettings, R::DigitsMessage, 15},
        {"seThermalCap", kSettings, R::ConnectedDefault, 0},
        {"seTC_ResetThreshold", kSettings, R::ConnectedDefault, 0},

        {"seTmrA_TimeLim", kLogic, R::DefaultOnEmpty, 1},
        {"seTmrB_TimeLim", kLogic, R::DefaultOnEmpty, 1},
        {"seCntrA_CntLimit", kLogic, R::DefaultOnEmpty, 1},
        {"seCntrB_CntLimit", kLogic, R::DefaultOnEmpty, 1},
        {"sePG_Period", kLogic, R::DefaultOnEmpty, 1},
        {"sePG_DutyCycle", kLogic, R::DefaultOnEmpty, 1},
        {"seRTC_StartHr", kLogic, R::DefaultOnEmpty, 0},
        {"seRTC_StartMin", kLogic, R::DefaultOnEmpty, 0},
        {"seRTC_StopHr", kLogic, R::DefaultOnEmpty, 0},
        {"seRTC_StopMin", kLogic, R::DefaultOnEmpty, 0},
        {"seTC_WarnLevel", kLogic, R::DefaultOnEmpty, 85},

        {"sePreWarnTime", kStarters, R::DefaultOnEmpty, 30},
        {"seBackSpinTime", kStarters, R::DefaultOnEmpty, 30},
        {"seExecTime", kStarters, R::DefaultOnEmpty, 2},
        {"seRestartTime", kStarters, R::DefaultOnEmpty, 15},
        {"seStarMaxTime", kStarters, R::DefaultOnEmpty, 20},
        {"seDC_BreakTime", kStarters, R::DefaultOnEmpty, 0}, // no rounding
        {"seFeedbackTime", kStarters, R::DefaultOrRound50, 200},
        {"seTransitionTime", kStarters, R::DefaultOrRound50, 200},
        {"seUnAuthCrntTime", kStarters, R::DefaultOrRound50, 1000},

        {"seDF_DelTime_8", kExtMod, R::DefaultOrRound50, 100},
        {"seDF_DelTime_9", kExtMod, R::DefaultOrRound50, 100},
        {"seDF_DelTime_10", kExtMod, R::DefaultOrRound50, 100},
        {"seDF_DelTime_11", kExtMod, R::DefaultOrRound50, 100},
        {"seDF_DelTime_12", kExtMod, R::DefaultOrRound50, 100},
        {"seDF_DelTime_13", kExtMod, R::DefaultOrRound50, 100},
        {"seDF_DelTime_14", kExtMod, R::DefaultOrRound50, 100},
        {"seDF_DelTime_15", kExtMod, R::DefaultOrRound50, 100},
        {"seAnaIn1Hi_TripLev", kExtMod, R::DefaultOnEmpty, 200},
        {"seAnaIn2Hi_TripLev", kExtMod, R::DefaultOnEmpty, 200},
        {"seAnaOut1Hi_TripLev", kExtMod, R::DefaultOnEmpty, 200},
        {"seAnaOut2Hi_TripLev", kExtMod, R::DefaultOnEmpty, 200},
        {"seAnaIn1Hi_WarnLev", kExtMod, R::DefaultOnEmpty, 175},
        {"seAnaIn2Hi_WarnLev", kExtMod, R::DefaultOnEmpty, 175},
        {"seAnaOut1Hi_WarnLev", kExtMod, R::DefaultOnEmpty, 175},
        {"seAnaOut2Hi_WarnLev", kExtMod, R::DefaultOnEmpty, 175},
        {"seAnaIn1Lo_WarnLev", kExtMod, R::DefaultOnEmpty, 50},
        {"seAnaIn2Lo_WarnLev", kExtMod, R::DefaultOnEmpty, 50},
        {"seAnaOut1Lo_WarnLev", kExtMod, R::DefaultOnEmpty, 50},
        {"seAnaOut2Lo_WarnLev", kExtMod, R::DefaultOnEmpty, 50},
        {"seAnaIn1Lo_TripLev", kExtMod, R::DefaultOnEmpty, 25},
        {"seAnaIn2Lo_TripLev", kExtMod, R::DefaultOnEmpty, 25},
        {"seAnaOut1Lo_TripLev", kExtMod, R::DefaultOnEmpty, 25},
        {"seAnaOut2Lo_TripLev", kExtMod, R::DefaultOnEmpty, 25},
        {"seRTD1Hi_TripLev", kExtMod, R::DefaultOnEmpty, 120},
        {"seRTD2Hi_TripLev", kExtMod, R::DefaultOnEmpty, 120},
        {"seRTD3Hi_TripLev", kExtMod, R::DefaultOnEmpty, 120},
        {"seRTD4Hi_TripLev", kExtMod, R::DefaultOnEmpty, 120},
        {"seRTD1Hi_WarnLev", kExtMod, R::DefaultOnEmpty, 100},
        {"seRTD2Hi_WarnLev", kExtMod, R::DefaultOnEmpty, 100},
        {"seRTD3Hi_WarnLev", kExtMod, R::DefaultOnEmpty, 100},
        {"seRTD4Hi_WarnLev", kExtMod, R::DefaultOnEmpty, 100},
        {"seRTD1Lo_WarnLev", kExtMod, R::DefaultOnEmpty, 30},
        {"seRTD2Lo_WarnLev", kExtMod, R::DefaultOnEmpty, 30},
        {"seRTD3Lo_WarnLev", kExtMod, R::DefaultOnEmpty, 30},
        {"seRTD4Lo_WarnLev", kExtMod, R::DefaultOnEmpty, 30},
        {"seRTD1Lo_TripLev", kExtMod, R::DefaultOnEmpty, 20},
        {"seRTD2Lo_TripLev", kExtMod, R::DefaultOnEmpty, 20},
        {"seRTD3Lo_TripLev", kExtMod, R::DefaultOnEmpty, 20},
        {"seRTD4Lo_TripLev", kExtMod, R::DefaultOnEmpty, 20},

        {"seCommsAddr", kIntComms, R::DefaultOnEmpty, 126},
        {"edActualAddr", kIntComms, R::UpperCase, 0},
        {"edCommandAddr", kIntComms, R::UpperCase, 0},
        {"edSetAddr", kIntComms, R::UpperCase, 0},
    };
    return t;
}

// Drops the remainder, then adds a full step when it was above 25: 130 leaves 30 and becomes 150,
// 125 leaves 25 and becomes 100. An exact multiple comes back unchanged, so leaving an editor
// twice doesn't move its value again. A negative value has a remainder of zero or less and moves
// towards zero: -70 becomes -50.
int roundTo50(int value) {
    const int r = value % 50;
    return r <= 25 ? value - r : value - r + 50;
}

void runExitRule(Shell& shell, ctl::SpinEdit& editor, const EditorRule& row) {
    // Tested on the text, because a number alone can't tell an empty field from a typed 0. Blanks
    // count as empty. It must be read before setValue, which changes what the editor holds.
    const bool empty = editor.rawText().trimmed().isEmpty();
    switch (row.rule) {
    case ExitRule::DefaultOnEmpty:
        // A typed number is left as it stands; seRunStallTripLev becomes 300 only when it is left
        // blank.
        if (empty)
            editor.setValue(row.defaultValue);
        break;
    case ExitRule::DefaultOrRound50:
        // The value is read only when there is text. For seFeedbackTime an empty field gives 200,
        // while 230 has remainder 30 and becomes 250.
        editor.setValue(empty ? row.defaultValue : roundTo50(editor.value()));
        break;
    case ExitRule::DigitsMessage:
        if (empty) {
            shell.dialogs->error(QStringLiteral("Please enter only digits !"));
            editor.setValue(row.defaultValue);
            // Focus goes back last, after the message and the default, so the user returns to a
            // field that already holds a number.
            editor.setFocus();
        }
        break;
    case ExitRule::ConnectedDefault:
        // Without a connection an empty field stays empty; with one it gets the default, 0 in both
        // rows of this rule.
        if (empty && shell.connected())
            editor.setValue(row.defaultValue);
        break;
    case ExitRule::UpperCase:
        // The installer connects these rows to line edits and doesn't pass them on to this
        // function. The case is still listed, without a default label, so that a compiler can warn
        // when a new ExitRule is not handled.
        break; // edit boxes only
    }
}

} // namespace config
