// The exit rules of the configuration editors as one table: what leaving an
// editor repairs (an empty text, an entry off the 50 ms grid, lower case).
#pragma once

#include <QString>
#include <vector>

struct Shell;
namespace ctl {
class SpinEdit;
}

namespace config {

enum class ExitRule {
    DefaultOnEmpty,   // empty text: the default, through the editor (clamped)
    DefaultOrRound50, // empty text: the default; else rounded to a multiple of 50
    DigitsMessage,    // empty text: "Please enter only digits !", the default, focus back
    ConnectedDefault, // as DefaultOnEmpty, only while the port is connected
    UpperCase,        // edit boxes: the text in upper case
};

struct EditorRule {
    const char* editor;
    const char* page; // the tab page's caption
    ExitRule rule;
    int defaultValue;
};

// Every row, of every configuration page.
const std::vector<EditorRule>& editorRules();

// 1025 -> 1000, 1026 -> 1050: a remainder up to 25 rounds down, 26 and more up.
int roundTo50(int value);

// Runs one spin editor's rule (the editor clamps afterwards).
void runExitRule(Shell& shell, ctl::SpinEdit& editor, const EditorRule& row);

} // namespace config
