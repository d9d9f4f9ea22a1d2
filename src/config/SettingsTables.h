// The parameter settings block as data: the page's editors and selectors, the
// four feature bytes, the S record and the "*S" write frame. Each table reads
// row by row like the block's own description.
#pragma once

#include <QStringList>
#include <vector>

namespace config::settings {

// Integer editors: name, group caption, label, range, step, unit, initial.
struct SpinDef {
    const char* name;
    const char* group;
    const char* label;
    int min, max, step;
    const char* unit;
    int initial;
};
const std::vector<SpinDef>& spinEditors();

// Drop-down lists (value = item index) and radio groups (value = chosen item).
struct SelectorDef {
    const char* name;
    const char* group; // group caption the selector sits in
    const char* label; // label beside it ("" for radio groups, which carry a caption)
    QStringList items;
    bool radio;
};
const std::vector<SelectorDef>& selectors();

// One bit of a feature byte: a check box (set when ticked) or a radio group
// (set when item 1 is chosen).
struct FeatureBit {
    int byte; // 1..4: FeatureFlags1..FeatureFlags4
    int bit;  // 0..7
    const char* control;
    const char* caption; // check boxes only
    bool radio;
};
const std::vector<FeatureBit>& featureBits();

// S record fields, in record order. Positions are 1-based, the letter is 1.
enum class In {
    AsIs,        // spin editor, set through the editor (clamped)
    Div20,       // spin editor, value / 20
    Times50,     // spin editor, value * 50
    Times50Text, // spin editor text := value * 50 (not clamped)
    PlainText,   // spin editor text := the value without leading zeros (not clamped)
    Item,        // drop-down item index
    ItemChange,  // item index, then the selector's change handler runs
    Starter,     // item index, change handler, text copied to the starter page
    Voltage,     // item index of the long or short voltage list (revision gate)
    Flags,       // feature byte FeatureFlags<n>, spread onto the boxes afterwards
};
struct RecordField {
    int pos;
    int width;
    const char* control; // for Flags: "FeatureFlags1".."FeatureFlags4"
    In conv;
};
const std::vector<RecordField>& recordFields();
inline constexpr int kRecordLength = 129;

// "*S" frame fields, in frame order. Positions count the "*" as 1.
enum class Out {
    AsIs,         // spin editor value
    HundredMinus, // 100 - value
    Times20,      // value * 20
    Div50,        // value / 50
    Div50Text,    // the editor's text as an integer / 50 (fails on a non-integer)
    Item,         // drop-down item index (fails when nothing is selected)
    Voltage,      // item index of the visible voltage list
    Flags,        // FeatureFlags<n> rebuilt from the boxes
};
struct FrameField {
    int pos;
    int width;
    const char* control;
    Out conv;
};
const std::vector<FrameField>& frameFields();
inline constexpr int kFrameLength = 131;

// Feature byte number (1..4) of a Flags row's control name, 0 otherwise.
int flagsByte(const char* control);

} // namespace config::settings
