/*
 * Turns the texts of the calibration controls into "*C" and "*c" command frames and ".cal" file
 * text, and puts received records and loaded files back into those controls. Tables of positions
 * and control names drive both directions, so a layout change is mostly a change of rows. Outgoing
 * texts are checked one by one and the first bad one stops the whole frame or file, while record
 * values are shown unclamped and judged at the next send. Loading a file takes two steps:
 * parseCalibrationFile checks everything without touching a control, then applyCalibrationFile
 * writes. Between calls the values live in the controls alone.
 */
#include "service/CalibrationTables.h"

#include "controls/Controls.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/Protocol.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace service {

// ---- editors ---------------------------------------------------------------------

const std::vector<CalSpinDef>& calibrationSpins() {
    // name, caption, min, max, initial, unit, typing, longest text
    static const std::vector<CalSpinDef> table = {
        {"seVredCorrectFact", "V_red Correction Factor", 90, 110, 100, "%", false, 0},
        {"seVwhiteCorrectFact", "V_white Correction Factor", 90, 110, 100, "%", false, 0},
        {"seVblueCorrectFact", "V_blue Correction Factor", 90, 110, 100, "%", false, 0},
        {"seIr_CorrectFact", "I_red Correction Factor", 95, 120, 100, "%", false, 0},
        {"seIw_CorrectFact", "I_white Correction Factor", 95, 120, 100, "%", false, 0},
        {"seIb_CorrectFact", "I_blue Correction Factor", 95, 120, 100, "%", false, 0},
        {"seEarthLeakCorrectFact", "Earth Leak Correction Factor", 70, 150, 100, "%", false, 0},
        {"seHighFreqLimit", "High Limit :", 50, 70, 60, "Hz", true, 2},
        {"seLowFreqLimit", "Low Limit :", 40, 60, 40, "Hz", true, 2},
    };
    // The table is a function-local static, so the reference, and pointers to its rows such as
    // those spinDef returns, stay valid after the call.
    return table;
}

// Built by a lambda that runs once, on the first call. The rows keep bare char pointers, which is
// sound because they point to string literals and not to temporary strings.
const std::vector<CalSpinDef>& moduleSpins() {
    static const std::vector<CalSpinDef> table = [] {
        std::vector<CalSpinDef> t;
        static const char* const names[16] = {
            "seCal_PT100_1",  "seCal_PT100_2",  "seCal_PT100_3",  "seCal_PT100_4",
            "seCal_PT1000_1", "seCal_PT1000_2", "seCal_PT1000_3", "seCal_PT1000_4",
            "seCal_PTC_1",    "seCal_PTC_2",    "seCal_PTC_3",    "seCal_PTC_4",
            "seCal_NTC_1",    "seCal_NTC_2",    "seCal_NTC_3",    "seCal_NTC_4"};
        // Paired with the names by index, so both arrays must keep the same order: index 4 is
        // seCal_PT1000_1 and "PT1000 Channel 1:".
        static const char* const captions[16] = {
            "PT100 Channel 1:",  "PT100 Channel 2:",  "PT100 Channel 3:",  "PT100 Channel 4:",
            "PT1000 Channel 1:", "PT1000 Channel 2:", "PT1000 Channel 3:", "PT1000 Channel 4:",
            "PTC Channel 1:",    "PTC Channel 2:",    "PTC Channel 3:",    "PTC Channel 4:",
            "NTC Channel 1:",    "NTC Channel 2:",    "NTC Channel 3:",    "NTC Channel 4:"};
        // Indexes 0 to 7 are the PT100 and PT1000 channels, in degrees; 8 to 15 are the PTC and
        // NTC channels, in ohms. Reordering the names would therefore also move the units.
        for (int k = 0; k < 16; ++k)
            t.push_back({names[k], captions[k], -30, 30, 0, k < 8 ? "\u00B0C" : "Ohm", true, 0});
        t.push_back({"seIn1", "In 1 :", 0, 200, 0, "", true, 0});
        t.push_back({"seIn2", "In 2 :", 0, 200, 0, "", true, 0});
        t.push_back({"seOut1", "Out 1 :", 0, 200, 0, "", true, 0});
        t.push_back({"seOut2", "Out 2 :", 0, 200, 0, "", true, 0});
        return t;
    }();
    return table;
}

namespace {

// Searches both editor tables and returns the first match, so a name may stand in only one of
// them. Controls that are not spin editors, such as ebSerialNumber, give null, and callers have to
// test for it.
const CalSpinDef* spinDef(const QString& name) {
    for (const auto* table : {&calibrationSpins(), &moduleSpins()})
        for (const CalSpinDef& d : *table)
            if (name == QLatin1String(d.name))
                return &d;
    return nullptr;
}

// A whole number written with decimal digits only (blanks around allowed).
std::optional<int> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    // Nine digits at most, leading zeros included, keep toInt within an int: 999999999 fits, while
    // ten digits might not.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    // Compares with ASCII digits because QChar::isDigit would also accept digits of other scripts.
    // A sign is refused too, which is why signedSpinInRange takes the minus off first.
    for (QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    return t.toInt();
}

// Unlike wholeNumber this does not trim, so " 123" is refused. The frame and the file share this
// check, so a serial number accepted by one is accepted by the other.
bool serialDigits(const QString& text) {
    if (text.isEmpty() || text.size() > kSerialMaxDigits)
        return false;
    for (QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// The value of a spin editor when its text is a whole number within its range.
std::optional<int> spinInRange(const ctl::Controls& c, const char* name) {
    // The raw text is checked and not a converted value, so an out-of-range number left by a
    // record or a file is noticed here. The range comes from the editor itself, and the editor
    // must exist.
    const ctl::SpinEdit* se = c.spin(QString::fromLatin1(name));
    const std::optional<int> v = wholeNumber(se->rawText());
    if (!v || *v < se->minValue() || *v > se->maxValue())
        return std::nullopt;
    return v;
}

// Signed whole number (the sensor offsets go down to -30).
std::optional<int> signedSpinInRange(const ctl::Controls& c, const char* name) {
    const ctl::SpinEdit* se = c.spin(QString::fromLatin1(name));
    QString t = se->rawText().trimmed();
    const bool negative = t.startsWith(u'-');
    // Only one minus is removed, so "--5" still fails in wholeNumber, while "-30" becomes "30" and
    // gets its sign back below.
    if (negative)
        t.remove(0, 1);
    std::optional<int> v = wholeNumber(t);
    if (!v)
        return std::nullopt;
    const int value = negative ? -*v : *v;
    if (value < se->minValue() || value > se->maxValue())
        return std::nullopt;
    return value;
}

// Tolerates a missing control, unlike the direct c.spin and c.edit calls elsewhere, because the
// supply selection is also shown outside the calibration editors. Text is set only when it
// differs: QLineEdit::setText would otherwise drop the user's selection and undo history for
// nothing. Objects of other kinds are left alone.
void setText(const ctl::Controls& c, const QString& name, const QString& text) {
    if (!c.has(name))
        return; // a page that is not built yet
    QObject* o = c.object(name);
    if (auto* m = qobject_cast<ctl::Memo*>(o)) {
        if (m->text() != text)
            m->setText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(o)) {
        if (e->text() != text)
            e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        if (l->text() != text)
            l->setText(text);
    }
}

void paintPanel(QWidget* panel, const QColor& colour) {
    QPalette p = panel->palette();
    // A panel that already has the colour is left as it is, so repeated status records cause no
    // palette changes.
    if (p.color(QPalette::Window) == colour)
        return;
    p.setColor(QPalette::Window, colour);
    // Black on lime and yellow, white on red: readable under any desktop theme.
    p.setColor(QPalette::WindowText, colour.lightness() > 110 ? QColor(Qt::black) : QColor(Qt::white));
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
}

} // namespace

QString expectationFor(const QString& control) {
    if (control == QLatin1String("ebSerialNumber"))
        return QStringLiteral("one to eight digits");
    if (control == QLatin1String("cbFreqSelector"))
        return QStringLiteral("50Hz or 60Hz");
    // The limits are read from the editor table, so the message follows a changed range by itself:
    // seHighFreqLimit gives "a whole number from 50 to 70". An unknown control gives an empty
    // string.
    if (const CalSpinDef* d = spinDef(control))
        return QStringLiteral("a whole number from %1 to %2").arg(d->min).arg(d->max);
    return {};
}

// ---- channel calibration ------------------------------------------------------------

const std::vector<CalField>& calibrationFields() {
    // frame position, record position, width, control, conversion
    static const std::vector<CalField> table = {
        {3, 2, 3, "seVredCorrectFact", CalConv::Spin},
        {6, 5, 3, "seVwhiteCorrectFact", CalConv::Spin},
        {9, 8, 3, "seVblueCorrectFact", CalConv::Spin},
        {12, 11, 3, "seIr_CorrectFact", CalConv::Spin},
        {15, 14, 3, "seIw_CorrectFact", CalConv::Spin},
        {18, 17, 3, "seIb_CorrectFact", CalConv::Spin},
        {21, 20, 3, "seEarthLeakCorrectFact", CalConv::Spin},
        {24, 23, 3, "seHighFreqLimit", CalConv::Spin},
        {27, 26, 3, "seLowFreqLimit", CalConv::Spin},
        {30, 29, 8, "ebSerialNumber", CalConv::Serial},
        {38, 37, 3, "cbFreqSelector", CalConv::Index},
    };
    // Rows must stay in frame order and without gaps, because calibrationFrame appends them one
    // after the other: position 3 plus width 3 gives 6, and 30 plus 8 gives 38. Record positions
    // are one lower since the record has no "*".
    return table;
}

// Each conversion leaves `value` empty when its check fails, so one test after the switch handles
// every kind of bad field. A frame begun before the failure is dropped, and the caller gets a
// complete frame or none.
std::optional<QByteArray> calibrationFrame(const ctl::Controls& c, QString* badControl) {
    QByteArray frame = "*C";
    for (const CalField& f : calibrationFields()) {
        const QString name = QString::fromLatin1(f.control);
        std::optional<long long> value;
        switch (f.conv) {
        case CalConv::Spin:
            if (const auto v = spinInRange(c, f.control))
                value = *v;
            break;
        case CalConv::Serial: {
            const QString text = c.edit(name)->text();
            if (serialDigits(text))
                value = text.toLongLong();
            break;
        }
        case CalConv::Index: {
            const int index = c.combo(name)->itemIndex();
            // Anything but the two items, including no selection, leaves the value empty and stops
            // the frame.
            if (index == 0 || index == 1)
                value = index;
            break;
        }
        }
        if (!value) {
            if (badControl)
                *badControl = name;
            return std::nullopt;
        }
        // Ties the appended length to the table: after "*C" the size is 2, so the first field must
        // start at 3. The last field covers 38 to 40 and the "#" lands on 41. Q_ASSERT does
        // nothing in release builds, so a changed row needs a debug run.
        Q_ASSERT(frame.size() + 1 == f.framePos);
        frame += rlink::num(*value, f.width);
    }
    frame += '#';
    return frame;
}

// Not a validity check: an index of -1 also gives "60Hz", whereas calibrationFrame refuses it.
QString frequencyText(int index) {
    // The relay runs at 50 Hz only on index 0; any other index is 60 Hz.
    return QString::fromLatin1(kFreqItems[index == 0 ? 0 : 1]);
}

// Each field is converted and written before the next one is read, so there is no rollback when a
// later field throws. A received high limit of 80 is shown as 80, and spinInRange then refuses it
// because the editor ends at 70.
void decodeCalibration(const ctl::Controls& c, const rlink::RecordReader& r) {
    for (const CalField& f : calibrationFields()) {
        const QString name = QString::fromLatin1(f.control);
        switch (f.conv) {
        case CalConv::Spin:
            // As received: a value outside the range stays visible and is
            // refused by the next transmit instead of going out clamped.
            c.spin(name)->setRawText(QString::number(r.num(f.recordPos, f.width)));
            break;
        case CalConv::Serial:
            r.num(f.recordPos, f.width); // must convert
            // The field's text is shown instead of the converted number, so a serial number keeps
            // its leading zeros. The conversion above comes first so that a bad field throws
            // before the editor is changed.
            c.edit(name)->setText(r.text(f.recordPos, f.width));
            break;
        case CalConv::Index: {
            auto* combo = c.combo(name);
            combo->setItemIndexQuiet(r.num(f.recordPos, f.width));
            // The shown text follows the index the combo box holds after the assignment, so the
            // other displays agree with the box.
            const QString shown = frequencyText(combo->itemIndex());
            setText(c, QStringLiteral("mbFreqSelector"), shown);
            setText(c, QStringLiteral("ebFreqSelector"), shown);
            break;
        }
        }
    }
}

// ---- sensor and current-loop calibration -----------------------------------------------

const std::vector<ModuleFrameField>& moduleFrameFields(ModuleType type) {
    // frame position, editor, offset on the wire
    static const std::vector<ModuleFrameField> sensors = {
        {6, "seCal_PT100_1", 100},   {9, "seCal_PT100_2", 100},   {12, "seCal_PT100_3", 100},
        {15, "seCal_PT100_4", 100},  {18, "seCal_PT1000_1", 100}, {21, "seCal_PT1000_2", 100},
        {24, "seCal_PT1000_3", 100}, {27, "seCal_PT1000_4", 100}, {30, "seCal_PTC_1", 100},
        {33, "seCal_PTC_2", 100},    {36, "seCal_PTC_3", 100},    {39, "seCal_PTC_4", 100},
        {42, "seCal_NTC_1", 100},    {45, "seCal_NTC_2", 100},    {48, "seCal_NTC_3", 100},
        {51, "seCal_NTC_4", 100},
    };
    // 18 to 53 stay "000".
    static const std::vector<ModuleFrameField> loop = {
        {6, "seIn1", 0},
        {9, "seIn2", 0},
        {12, "seOut1", 0},
        {15, "seOut2", 0},
    };
    // Every type other than Sensors gets the loop table, so a type number from outside has to be
    // checked before it is cast.
    return type == ModuleType::Sensors ? sensors : loop;
}

std::optional<QByteArray> moduleFrame(const ctl::Controls& c, ModuleType type, QString* badControl) {
    // Starts as a full frame of zeros: "*c" and three type digits make 5 characters, 48 zeros
    // follow and "#" is the 54th. Positions without a row thus keep their "0" with no further
    // code.
    QByteArray frame = "*c" + rlink::num(int(type), 3) + QByteArray(kModuleFrameLength - 6, '0') + '#';
    for (const ModuleFrameField& f : moduleFrameFields(type)) {
        const std::optional<int> v = signedSpinInRange(c, f.control);
        if (!v) {
            if (badControl)
                *badControl = QString::fromLatin1(f.control);
            return std::nullopt;
        }
        // Positions count from 1 and QByteArray from 0, hence the minus one. The offset keeps the
        // wire value from going negative: -30 is sent as 70 and 30 as 130. The new text must be
        // exactly three characters, or everything behind it would shift.
        frame.replace(f.pos - 1, 3, rlink::num(*v + f.offset, 3));
    }
    return frame;
}

// Sensor values sit one position before their place in the frame, but loop values do not: seIn1 is
// at 6 in the frame and at 11 here. The RevNumber row must come before RevLetter, since the first
// replaces the text of ed4to20Rev and the second appends to it.
const std::vector<ModuleRecordField>& moduleRecordFields(ModuleType type) {
    // payload position (width 3), control, conversion
    static const std::vector<ModuleRecordField> sensors = {
        {5, "seCal_PT100_1", ModuleConv::Offset100},   {8, "seCal_PT100_2", ModuleConv::Offset100},
        {11, "seCal_PT100_3", ModuleConv::Offset100},  {14, "seCal_PT100_4", ModuleConv::Offset100},
        {17, "seCal_PT1000_1", ModuleConv::Offset100}, {20, "seCal_PT1000_2", ModuleConv::Offset100},
        {23, "seCal_PT1000_3", ModuleConv::Offset100}, {26, "seCal_PT1000_4", ModuleConv::Offset100},
        {29, "seCal_PTC_1", ModuleConv::Offset100},    {32, "seCal_PTC_2", ModuleConv::Offset100},
        {35, "seCal_PTC_3", ModuleConv::Offset100},    {38, "seCal_PTC_4", ModuleConv::Offset100},
        {41, "seCal_NTC_1", ModuleConv::Offset100},    {44, "seCal_NTC_2", ModuleConv::Offset100},
        {47, "seCal_NTC_3", ModuleConv::Offset100},    {50, "seCal_NTC_4", ModuleConv::Offset100},
    };
    // The loop record is not the frame's shape: the module's revision comes
    // first, then the four values, then the status byte.
    static const std::vector<ModuleRecordField> loop = {
        {5, "ed4to20Rev", ModuleConv::RevNumber}, {8, "ed4to20Rev", ModuleConv::RevLetter},
        {11, "seIn1", ModuleConv::Plain},         {14, "seIn2", ModuleConv::Plain},
        {17, "seOut1", ModuleConv::Plain},        {20, "seOut2", ModuleConv::Plain},
        {23, "Panel12", ModuleConv::Status},
    };
    return type == ModuleType::Sensors ? sensors : loop;
}

BlockColours blockColours(int status) {
    // A status that is not one byte is not a known state: both red.
    if (status < 0 || status > 255)
        return {false, false};
    // Block A needs all four low bits set and block B all four high bits, which for one byte is
    // the same as 240 or more. So 15 is good for A only, 240 for B only and 255 for both.
    return {(status & 15) == 15, status >= 240};
}

void decodeModuleCalibration(const ctl::Controls& c, const rlink::RecordReader& r) {
    const int type = r.num(2, 3);
    // This test must precede the table lookup, which would hand the loop rows to an unknown type
    // and write its digits into the wrong editors.
    if (type != int(ModuleType::Sensors) && type != int(ModuleType::Loop))
        return;
    for (const ModuleRecordField& f : moduleRecordFields(ModuleType(type))) {
        const int v = r.num(f.pos, 3);
        const QString name = QString::fromLatin1(f.control);
        switch (f.conv) {
        case ModuleConv::Offset100:
            // Undoes the offset of the frame: 70 shows as -30. A received 131 shows as 31, which
            // moduleFrame refuses until it is corrected.
            c.spin(name)->setRawText(QString::number(v - 100));
            break;
        case ModuleConv::Plain:
            c.spin(name)->setRawText(QString::number(v));
            break;
        case ModuleConv::RevNumber:
            c.edit(name)->setText(QString::number(v));
            break;
        case ModuleConv::RevLetter: {
            QLineEdit* e = c.edit(name);
            // Relies on the number having just been written: 4 followed by 1 reads "4b". Values 0
            // to 25 map to "a" to "z".
            e->setText(e->text() + (v <= 25 ? QChar(char16_t(u'a' + v)) : QChar(u'?')));
            break;
        }
        case ModuleConv::Status: {
            const BlockColours b = blockColours(v);
            // The row names only Panel12, but the one status byte colours both panels.
            paintPanel(c.widget(QStringLiteral("Panel12")), b.blockAGood ? QColor(0, 255, 0) : QColor(255, 0, 0));
            paintPanel(c.widget(QStringLiteral("Panel24")), b.blockBGood ? QColor(0, 255, 0) : QColor(255, 0, 0));
            break;
        }
        }
    }
}

// The colour stays until the next loop record with a status, or another call, repaints the panels.
void setBlockPanels(const ctl::Controls& c, const QColor& colour) {
    paintPanel(c.widget(QStringLiteral("Panel12")), colour);
    paintPanel(c.widget(QStringLiteral("Panel24")), colour);
}

// ---- ".cal" file ---------------------------------------------------------------------------

const std::vector<CalLine>& calibrationFileLines() {
    // The current factors and the supply selection are not kept in the file.
    static const std::vector<CalLine> table = {
        {1, "seVredCorrectFact"}, {2, "seVwhiteCorrectFact"}, {3, "seVblueCorrectFact"},
        {4, "seEarthLeakCorrectFact"}, {5, "seHighFreqLimit"}, {6, "seLowFreqLimit"},
        {7, "ebSerialNumber"},
    };
    // Rows must stay in line order with no gaps: values are collected row by row, and
    // applyCalibrationFile pairs them with the rows by index, not by the line number.
    return table;
}

namespace {

// A relay's calibration record carries each value in three digits.
constexpr int kRelayValueMax = 999;

// The value a line holds, normalised ("060" and " 60" read as "60"); nullopt
// when the line cannot hold it. `outside` is set for a whole number the relay
// can hold that lies outside the editor's range.
std::optional<QString> checkedLine(const char* control, const QString& text, bool* outside) {
    *outside = false;
    // The serial number is kept as text, so its leading zeros survive saving and loading. It has
    // no range and never counts as outside.
    if (qstrcmp(control, "ebSerialNumber") == 0)
        return serialDigits(text) ? std::optional<QString>(text) : std::nullopt;
    const CalSpinDef* d = spinDef(QString::fromLatin1(control));
    const std::optional<int> v = wholeNumber(text);
    // The hard limit is what three digits can carry, not the editor's range. For the high limit,
    // 80 is accepted and marked as outside 50 to 70, while 1000 is refused.
    if (!d || !v || *v > kRelayValueMax)
        return std::nullopt;
    *outside = *v < d->min || *v > d->max;
    return QString::number(*v);
}

} // namespace

QByteArray calibrationFileText(const CalFileValues& values) {
    QByteArray out;
    // Every value gets a line end, the last one included; parseCalibrationFile drops the empty
    // piece this leaves after splitting. Checked values hold only digits, so Latin-1 loses
    // nothing.
    for (const QString& v : values)
        out += v.toLatin1() + "\r\n";
    return out;
}

// Applies the same checkedLine test as loading does, which is what makes saved values readable
// again.
std::optional<CalFileValues> calibrationFileValues(const ctl::Controls& c, QString* badControl,
                                                   QString* expectation, QList<CalOutside>* outside) {
    CalFileValues values;
    for (const CalLine& l : calibrationFileLines()) {
        const QString name = QString::fromLatin1(l.control);
        const QString text = name == QLatin1String("ebSerialNumber") ? c.edit(name)->text() : c.spin(name)->rawText();
        bool out = false;
        const std::optional<QString> v = checkedLine(l.control, text, &out);
        // Entries are appended as the lines are checked and the list is not cleared first. After a
        // failure it may already hold earlier lines, so it is meaningful only together with a
        // returned result.
        if (v && out && outside)
            *outside << CalOutside{l.line, name, *v};
        if (!v) {
            if (badControl)
                *badControl = name;
            if (expectation)
                *expectation = expectationFor(name);
            return std::nullopt;
        }
        values << *v;
    }
    return values;
}

std::optional<CalFileValues> parseCalibrationFile(const QByteArray& text, CalFileError* error,
                                                  QList<CalOutside>* outside) {
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    const auto& table = calibrationFileLines();
    auto fail = [&](int line, const QString& expectation) {
        if (error)
            *error = {line, expectation};
        return std::nullopt;
    };
    CalFileValues values;
    for (const CalLine& l : table) {
        const QString name = QString::fromLatin1(l.control);
        if (l.line > lines.size())
            return fail(l.line, expectationFor(name));
        bool out = false;
        const std::optional<QString> v = checkedLine(l.control, QString::fromLatin1(lines[l.line - 1]), &out);
        if (!v)
            return fail(l.line, expectationFor(name));
        if (out && outside)
            *outside << CalOutside{l.line, name, *v};
        values << *v;
    }
    // Starts behind the last table row with a zero-based index, so the eighth line is lines[7] and
    // is reported as 8. Lines of blanks pass, but other text there rejects the whole file.
    for (int k = int(table.size()); k < lines.size(); ++k)
        if (!lines[k].trimmed().isEmpty())
            return fail(k + 1, QStringLiteral("empty: the file has seven lines"));
    return values;
}

// Expects values that parseCalibrationFile has accepted and does no checking itself; a shorter
// list leaves the remaining controls unchanged. Spin editors get raw text, so a value outside the
// range stays visible and is refused only when a frame is built.
void applyCalibrationFile(const ctl::Controls& c, const CalFileValues& values) {
    const auto& table = calibrationFileLines();
    for (size_t k = 0; k < table.size() && k < size_t(values.size()); ++k) {
        const QString name = QString::fromLatin1(table[k].control);
        if (name == QLatin1String("ebSerialNumber"))
            c.edit(name)->setText(values[qsizetype(k)]);
        else
            c.spin(name)->setRawText(values[qsizetype(k)]);
    }
}

} // namespace service
