// The settings file layout as data: every fixed line, every field with its
// line, columns, form, unit, control, reading rule, minimum line length,
// message name and default. One writer and one reader (SettingsFile.cpp) walk
// these rows; the audit uses the same rows to find a value's position.
//
// Lines count from 0, columns from 1 ("columns 26-28" is mid(25, 3)).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace settingsfile {

// How the writer renders a field's value.
enum class Form {
    Num,     // spin editor's value as `digits` digits ("-0030" for negatives)
    NumZ,    // the same, zeros when the editor's text is empty
    Text,    // the control's text as it stands (`aux`: written when empty)
    Item,    // selected item's text, trimmed
    ItemRaw, // selected item's text as the list holds it
    Check,   // words "a|b": the first when ticked
    Radio,   // words "a|b": the first when an item other than 0 is chosen
    CtRatio, // primary text ":" secondary text (`aux` = secondary editor)
    Voltage, // voltage list the firmware shows, trimmed
    Mask,    // truth-table cell "1 |" / "0 |" (bit `digits` of the mask edit)
    RtdType, // 7-character sensor type name
    RtdLevel // 4 digits, " ", "Ohm" when unit label `aux` is shown, else "DegC"
};

// How the reader takes a field back.
enum class Rule {
    None,     // written only
    Digits,   // fixed digits, then the editor's range
    Gather,   // digit gather, then the editor's range
    Level,    // digit gather keeping a leading "-" (RTD levels), " out of range : "
    LoopLevel,// digit gather, " out of range : " (current loop levels)
    Item,     // item match
    Word,     // one of two words, column 71 to the end
    ElType,   // "INST" item 0 / "IDMT" item 1
    CtRatio,  // primary ":" secondary
    Voltage,  // item match on the list the firmware shows
    Mask,     // truth-table column (read per function)
    Hex,      // CANbus base address
    YesNo,    // CANbus RZ mode
};

// Extra check after the range check.
enum class After { None, Fifty, Roc };

struct Field {
    int line;            // 0-based; communication rows: offset from the type line
    int col;             // first column read (and where the writer's cell starts)
    int width;           // columns read; 0: to the end of the line
    Form form;
    int digits;          // N of "N digits"; Mask: the row's bit
    const char* label;   // written before the value (two-column labels)
    const char* unit;    // written after the value
    int cell;            // the cell (label + value + unit) padded and cut to this; 0: as is
    const char* close;   // written after the cell ("|")
    const char* control;
    Rule rule;
    int minLen;          // shortest line the reader accepts
    const char* name;    // message name
    const char* deflt;   // default suffix of the messages
    int defVal;          // default: number, item index or state (1 = first word)
    After after = After::None;
    const char* afterMsg = nullptr; // start of the 50 ms / ROC message (nullptr: name + generic)
    const char* aux = nullptr;      // Check/Radio words, CtRatio's second editor, RtdLevel's label, Text's fallback
    const char* lengthName = nullptr; // name for the length message when it differs
};

// A line of the fixed part (0..271): constant text, or the start of a line
// whose fields follow.
enum class LineKind {
    Text,   // constant text
    TwoCol, // 91 blanks, left item at column 1, right item at column 46, cut to 91
    Row,    // start text, then each field's cell and close
};
struct LineDef {
    int line;
    LineKind kind;
    QString text; // Text: the line; Row: the fixed start
    int padTo;    // Row: padded with blanks to this length (0: none)
    bool reportDrops; // the printed report leaves this blank line out
};

inline constexpr int kMinLines = 262;       // fewer: "Line count not matching"
inline constexpr int kFixedLines = 272;     // lines 0..271 have fixed numbers
inline constexpr int kCommsTypeLine = 271;  // 255 in files below revision 01B
inline constexpr int kOldCommsTypeLine = 255;
inline constexpr int kTwoColWidth = 91;
inline constexpr int kRightColumn = 46;
inline constexpr int kWordColumn = 71;
inline constexpr int kLabelValueColumn = 35; // Modbus/TCP, PROFINET and external labels
inline constexpr qint64 kMaxFileBytes = 1 << 20;

inline constexpr int kRevision01B = 257; // 4-20 mA outputs, communication at 271, network labels
inline constexpr int kRevision02A = 512; // external communication module
inline constexpr int kRevisionCurrent = 768;

const std::vector<LineDef>& fixedLines();
// Fields of lines 11..266 and the drive line 6, in file order.
const std::vector<Field>& fields();
// Fixed protocol lines after the communication type line, by protocol item
// (1 Profibus-DP, 2 Modbus-RTU, 3 CANbus); `line` is the offset from the type line.
const std::vector<Field>& protocolFields(int protocol);
// The communication type line's field.
const Field& commsTypeField();

// Labelled values of Modbus/TCP and PROFINET (internal and external module).
enum class NetKind { DeviceName, Address, Timeout, Bit, Word };
struct NetLabel {
    NetKind kind;
    QString label;   // 34 characters: value at column 35
    QString name;    // message name ("IP Address", "Cyclic Word In A Bit 00", ...)
    int row = 0, col = 0;    // grid cell for Bit / Word
    QStringList controls;    // Address: four byte editors in written order; others: one control
};
// module: 0 internal, 1 external; protocol: 4 Modbus/TCP, 5 PROFINET.
const std::vector<NetLabel>& netLabels(int module, int protocol);
QString netAddressSuffix(int module, int protocol, const QString& name);

// Statistical data lines (label of 33 characters, value at column 34).
struct StatLine {
    const char* label;
    const char* control;
    const char* unit;
};
const std::vector<StatLine>& statLines();

// Legend blocks: a title and the words or the items of a list.
struct LegendBlock {
    const char* title;
    QStringList words;   // fixed words, or
    const char* list;    // the items of this drop-down list
};
const std::vector<LegendBlock>& legend();

// Underline of a heading: " " and one "=" per character after the title's blank.
QString underline(const QString& title);
QString padRight(const QString& text, int width); // padded with blanks and cut

} // namespace settingsfile
