// The calibration page as data: its editors, the "*C" frame, the C record, the
// ".cal" file lines, and the sensor and current-loop calibration ("*c" frames,
// c records). Each table reads row by row like the relay's own layout; the
// routines below walk them over the controls.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ctl {
class Controls;
}
namespace rlink {
class RecordReader;
}

namespace service {

// ---- editors ---------------------------------------------------------------------

// Integer editors of the page: name, caption, range, initial value, unit,
// whether typing is allowed (the factors change with the arrows only) and the
// longest text.
struct CalSpinDef {
    const char* name;
    const char* caption;
    int min, max;
    int initial;
    const char* unit;
    bool typing;
    int maxLength; // 0: no limit
};
const std::vector<CalSpinDef>& calibrationSpins();
// The sensor offsets (-30 to 30) and the current-loop values (0 to 200).
const std::vector<CalSpinDef>& moduleSpins();
inline constexpr const char* kFreqItems[] = {"50Hz", "60Hz"};
inline constexpr int kSerialMaxDigits = 8;

// ---- channel calibration: "*C" frame and C record -----------------------------------

enum class CalConv {
    Spin,   // spin editor: its text as a whole number within the editor's range
    Serial, // ebSerialNumber: one to eight decimal digits
    Index,  // cbFreqSelector: item index 0 or 1
};
// One field in both layouts: frame positions count the "*" as 1, record
// positions count the letter as 1.
struct CalField {
    int framePos;
    int recordPos;
    int width;
    const char* control;
    CalConv conv;
};
const std::vector<CalField>& calibrationFields();
inline constexpr int kCalibrationFrameLength = 41;
inline constexpr int kCalibrationRecordDigitsTo = 39;

// Builds the "*C" frame from the controls after checking every field: nullopt
// and the name of the first field that is not a whole number within its
// control's range (a serial not of one to eight digits, no supply frequency
// chosen). Nothing is clamped.
std::optional<QByteArray> calibrationFrame(const ctl::Controls& c, QString* badControl = nullptr);

// Writes a C record's fields into the controls in table order, as received
// (values outside a control's range are shown, not clamped). Throws
// rlink::FieldError at the first field that does not convert; the fields
// before it keep their new values.
void decodeCalibration(const ctl::Controls& c, const rlink::RecordReader& r);

// What a value must be to go out: "a whole number from 90 to 110", "one to
// eight digits".
QString expectationFor(const QString& control);

// What the supply selection shows on the other pages for an item index:
// "50Hz" for 0, "60Hz" for any other.
QString frequencyText(int index);

// ---- sensor and current-loop calibration: "*c" frames and c records -----------------

enum class ModuleType { Sensors = 1, Loop = 2 };

// One value of a "*c" frame: its frame position (the "*" is 1), the editor
// and the offset added on the wire. Every other position of the 54 holds "0".
struct ModuleFrameField {
    int pos;
    const char* control;
    int offset;
};
const std::vector<ModuleFrameField>& moduleFrameFields(ModuleType type);
inline constexpr int kModuleFrameLength = 54;

// Builds the "*c" frame of a type after checking every editor (whole number
// within its range), or nullopt and the first bad editor's name.
std::optional<QByteArray> moduleFrame(const ctl::Controls& c, ModuleType type, QString* badControl = nullptr);

enum class ModuleConv {
    Offset100, // editor text := value - 100
    Plain,     // editor text := value
    RevNumber, // ed4to20Rev := the number in decimal
    RevLetter, // appends the letter "a" + k to ed4to20Rev ("?" past "z")
    Status,    // Block A / Block B colours
};
// One field of a c record: payload position (the letter is 1), width 3.
struct ModuleRecordField {
    int pos;
    const char* control;
    ModuleConv conv;
};
const std::vector<ModuleRecordField>& moduleRecordFields(ModuleType type);
inline constexpr int kModuleRecordDigitsTo = 52;

// Decodes a c record by its type (positions 2 to 4); other types are ignored.
// Throws rlink::FieldError at the first field that does not convert.
void decodeModuleCalibration(const ctl::Controls& c, const rlink::RecordReader& r);

// Colours of the two status panels for a status byte.
struct BlockColours {
    bool blockAGood; // lime, else red
    bool blockBGood;
};
BlockColours blockColours(int status);
// Both status panels in one colour (yellow while an answer is awaited).
void setBlockPanels(const ctl::Controls& c, const QColor& colour);

// ---- ".cal" file ---------------------------------------------------------------------------

// Line n (1-based) of the file: the control whose text it holds. A spin
// editor's line must be a whole number of at most three digits (outside the
// editor's range it is kept with a warning), the serial number's one to eight
// digits.
struct CalLine {
    int line;
    const char* control;
};
const std::vector<CalLine>& calibrationFileLines();

// The seven values as they travel in the file, in line order.
using CalFileValues = QStringList;
// A value outside its editor's range that the relay itself can hold (its own
// calibration may): the file keeps it, and saving or loading warns of it.
struct CalOutside {
    int line;
    QString control;
    QString value;
};
// The file's text (lines ended by CR LF) from the controls.
QByteArray calibrationFileText(const CalFileValues& values);
// The values from the controls, or nullopt and the first control whose value
// the file could not hold (so a saved file always loads again); values outside
// their range that a relay can hold are kept and listed in `outside`.
std::optional<CalFileValues> calibrationFileValues(const ctl::Controls& c, QString* badControl = nullptr,
                                                   QString* expectation = nullptr,
                                                   QList<CalOutside>* outside = nullptr);
// Reads a whole file's text: the seven values, or nullopt with the line number
// (1-based) and what was expected there. Accepts CR LF or LF line ends and a
// missing break after the last line; blank lines after the seventh are allowed.
struct CalFileError {
    int line = 0;
    QString expectation;
};
// Values outside their range that a relay can hold are read and listed in `outside`.
std::optional<CalFileValues> parseCalibrationFile(const QByteArray& text, CalFileError* error,
                                                  QList<CalOutside>* outside = nullptr);
// Puts checked values into the controls.
void applyCalibrationFile(const ctl::Controls& c, const CalFileValues& values);

} // namespace service
