/*
 * Turns settings text into a list of entries and pairs two such lists into rows. The parser checks
 * the line count and title, then reads the identity, the fixed fields and the communication
 * blocks; every entry gets a key for matching, an order for its place and a flag telling whether
 * its text was well formed. Values are brought to one spelling while parsing, so the comparison
 * can be a plain text comparison. The rows point into the two parsed sides, which must therefore
 * outlive the comparison. The functions at the end turn chosen rows into clipboard and CSV text.
 */
#include "compare/SettingsCompare.h"

#include "settings/SettingsFile.h"
#include "settings/SettingsFileTables.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace compare {

using settingsfile::Field;
using settingsfile::Form;
using settingsfile::NetKind;
using settingsfile::NetLabel;
using settingsfile::Rule;

namespace {

// The file's headings over its line ranges. Lines 11-44 hold two sections
// side by side: the settings left, the features selected right.
struct SectionRange {
    // Both ends are included. The numbers index the list of lines directly, so the title checked
    // in run() is at 1 and one element stands before it.
    int first, last;
    const char* title;
};
// The ranges do not overlap, so their order here does not affect the lookup.
const SectionRange kSections[] = {
    {6, 6, "Drive"},
    {11, 44, "Settings"},
    {45, 67, "Logic Tables"},
    {68, 78, "Timers"},
    {79, 89, "Counters"},
    {90, 100, "Latches"},
    {101, 109, "Pulse Generator"},
    {110, 118, "Real Time Clock"},
    {119, 125, "Other Logic Functions"},
    {126, 138, "Location Selector And Feedback"},
    {139, 157, "Starter Inputs"},
    {158, 182, "Starter Timers"},
    {183, 205, "Relays"},
    {206, 220, "External Digital Field Input Delays"},
    {221, 235, "RTD Module"},
    {236, 250, "4 to 20 mA Current Loops"},
    {251, 266, "4 to 20 mA Outputs"},
};
const char* const kFeatures = "Features Selected";
const char* const kComms = "Communication Module Settings";
const char* const kExtComms = "External Communication Module Settings";

// Places of the blocks that follow the fixed lines, after every fixed field.
constexpr int kCommsOrder = 10000;
// net() adds a thousand per protocol and the label's index: protocol 4, label 7 lands at 24007.
// The steps between these bases must stay larger than what is added, or blocks would mix when
// sorted.
constexpr int kCommsNetOrder = 20000;
constexpr int kExtOrder = 30000;
constexpr int kExtNetOrder = 40000;

// Protocol items of both communication modules, by their trimmed text.
const char* const kProtocols[] = {"None",       "Profibus-DP", "Modbus-RTU",  "CANbus",
                                  "Modbus/TCP", "PROFINET",    "EtherNet/IP", "DeviceNet"};

// The match is exact, including case. Positions matter: run() tests for 4 and 5, Modbus/TCP and
// PROFINET, and the index also selects the field and label tables. Unknown text gives -1.
int protocolIndex(const QString& text) {
    for (int i = 0; i < int(std::size(kProtocols)); ++i)
        if (text == QLatin1String(kProtocols[i])) return i;
    return -1;
}

QString sectionOf(const Field& f) {
    if (f.line >= 11 && f.line <= 44 && f.col >= settingsfile::kRightColumn)
        return QString::fromLatin1(kFeatures);
    for (const SectionRange& s : kSections)
        if (f.line >= s.first && f.line <= s.last) return QString::fromLatin1(s.title);
    return {};
}

// QChar::isDigit would also accept digits of other scripts, which the checks here must refuse.
bool asciiDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

// " Max. load setting 01. : " -> "Max. load setting 01"; the dots only fill.
QString cleanLabel(const QString& label) {
    // One closing colon is removed but all dots before it, and the spaces between them are
    // trimmed.
    QString s = label.trimmed();
    if (s.endsWith(u':')) s.chop(1);
    s = s.trimmed();
    while (s.endsWith(u'.'))
        s.chop(1);
    return s.trimmed();
}

QString cols(const QString& s, int col, int width) {
    // Columns count from 1: column 26 with width 21 is mid(25, 21). A width of 0 means up to the
    // end of the line, and a line that is too short gives less text or none.
    return width > 0 ? s.mid(col - 1, width) : s.mid(col - 1);
}

// A decimal number as the editor would hold it; `ok` false when none.
QString number(const QString& digits, bool* ok) {
    // The caller must already have made sure of the characters; only a missing number is caught
    // here. "-05" becomes "-5", "-0" becomes "0", and "" or "-" fails. Without this, "007" and "7"
    // would show up as a difference.
    bool minus = digits.startsWith(u'-');
    QString magnitude = minus ? digits.mid(1) : digits;
    // The last digit is kept, so "000" ends as "0" and not as an empty text.
    while (magnitude.size() > 1 && magnitude.startsWith(u'0'))
        magnitude.remove(0, 1);
    *ok = !magnitude.isEmpty();
    if (magnitude == QLatin1String("0")) minus = false;
    return minus ? QStringLiteral("-") + magnitude : magnitude;
}

// Works through one text once and collects the result in `out`. It holds only a reference to the
// lines, so they must live as long as the parser.
class Parser {
  public:
    explicit Parser(const QStringList& lines) : L(lines) {}
    Parsed run();

  private:
    // A line past the end reads as empty. Where a blank line and a missing one must be told apart,
    // has() is asked first.
    QString line(int i) const { return i >= 0 && i < L.size() ? L[i] : QString(); }
    bool has(int i) const { return i >= 0 && i < L.size(); }
    // Looks for the trimmed label anywhere in a line, from `from` up to but not including `to`,
    // and gives -1 when it is not there.
    int find(const QString& label, int from, int to) const {
        const QString key = label.trimmed();
        for (int i = qMax(0, from); i < to && i < L.size(); ++i)
            if (L[i].contains(key)) return i;
        return -1;
    }
    void add(Entry e) { out.entries.push_back(std::move(e)); }
    void field(const Field& f, int lineNo, int order, const QString& section);
    void masks(int order);
    void net(int module, int protocol, int from, int to, bool chained, int order);
    void identity();

    const QStringList& L;
    Parsed out;
};

void Parser::identity() {
    Identity& id = out.identity;
    const QString l2 = line(2);
    // Characters 46 to 48 are taken only if the line reaches that far; otherwise the revision
    // stays empty.
    id.fileRevision = l2.size() > 47 ? l2.mid(45, 3) : QString();
    id.revisionCode = settingsfile::revisionCode(l2);
    // The date may contain spaces and ends at its last non-blank character before "Serial Number",
    // while the serial number is one word and may be empty. If the line does not fit the pattern,
    // all three values keep their defaults.
    static const QRegularExpression header(
        QStringLiteral("Date : (.*\\S)\\s+Serial Number : (\\S*)\\s+Revision : (.*)$"));
    const QRegularExpressionMatch m = header.match(line(3));
    if (m.hasMatch()) {
        id.date = m.captured(1).trimmed();
        id.serialNumber = m.captured(2).trimmed();
        id.firmware = m.captured(3).trimmed();
    }
    const QString l5 = line(5);
    const qsizetype model = l5.indexOf(QLatin1String("Model : "));
    // 8 is the length of "Model : ".
    if (model >= 0) id.model = l5.mid(model + 8).trimmed();
}

// Builds one entry from one line, with the rule choosing how the text is read. Malformed text is
// kept in raw form and marked invalid, so it can still be shown and compared but not applied to an
// editor.
void Parser::field(const Field& f, int lineNo, int order, const QString& section) {
    if (!has(lineNo)) return; // the text ends before this line: the side does not carry it
    const QString s = line(lineNo);
    Entry e;
    e.order = order;
    e.key = QString::fromLatin1(f.control);
    e.section = section;
    // The entry keeps this address after the call, so the field has to live on; that is why run()
    // makes its own extra field static.
    e.field = &f;
    e.unit = QString::fromLatin1(f.unit).trimmed();
    // Two-column lines carry their label; a table cell is named as the reader names it.
    const QString label = QString::fromLatin1(f.label);
    e.label = label.endsWith(QLatin1String(": ")) ? cleanLabel(label) : QString::fromLatin1(f.name);
    // The filter line's label follows the firmware: the file's own words.
    if (f.rule == Rule::Word && s.size() >= settingsfile::kWordColumn) {
        // A blank label area leaves the label from the table in place.
        const QString written = cleanLabel(s.mid(settingsfile::kRightColumn - 1, 25));
        if (!written.isEmpty()) e.label = written;
    }
    // A line shorter than the field's minimum is invalid from the start; the rules below can only
    // take validity away, never give it back.
    bool ok = s.size() >= f.minLen;
    const QString text = cols(s, f.col, f.width);
    switch (f.rule) {
    case Rule::None: {
        QString t = text;
        while (t.endsWith(u' '))
            t.chop(1);
        e.value = t.trimmed();
        break;
    }
    case Rule::Digits: {
        // Each character of the cell must be a digit. " 12" is therefore invalid, though its
        // trimmed text "12" is still shown.
        bool digits = !text.isEmpty();
        for (QChar ch : text)
            digits = digits && asciiDigit(ch);
        bool num = false;
        e.value = digits ? number(text, &num) : text.trimmed();
        ok = ok && digits && num;
        break;
    }
    case Rule::Gather:
    case Rule::Level:
    case Rule::LoopLevel: {
        // Digits are picked out of the cell and everything between them is dropped; Level keeps
        // minus signs as well. "- 05 C" is gathered as "-05" and becomes "-5".
        QString gathered;
        for (QChar ch : text)
            if (asciiDigit(ch) || (f.rule == Rule::Level && ch == u'-')) gathered += ch;
        // No minus gives -1 and a leading one gives 0. A minus further in, as in "5-3", makes the
        // value invalid and the raw text is kept.
        const bool signOk = gathered.lastIndexOf(u'-') <= 0;
        bool num = false;
        const QString n = number(gathered, &num);
        ok = ok && num && signOk;
        e.value = ok ? n : text.trimmed();
        if (f.form == Form::RtdLevel) {
            // The unit follows the sensor type: the file's own word.
            static const QRegularExpression unit(QStringLiteral("(Ohm|DegC)"));
            // The word found replaces the unit from the table; if neither is in the cell, the unit
            // is emptied.
            const QRegularExpressionMatch m = unit.match(text);
            e.unit = m.hasMatch() ? m.captured(1) : QString();
        }
        break;
    }
    case Rule::Item:
    case Rule::Voltage:
    case Rule::ElType:
        // ElType is read from columns 26 to 46 whatever the field's own column says. Whether the
        // text is a known item is not tested here; the editor's setter refuses it later.
        e.value = (f.rule == Rule::ElType ? s.mid(25, 21) : text).trimmed();
        break;
    case Rule::Word:
        e.value = s.mid(settingsfile::kWordColumn - 1).trimmed();
        break;
    case Rule::CtRatio: {
        // The primary takes up to five characters. In "100:5" the colon lies within them and the
        // secondary follows it; in "12000:5" it does not, so the secondary is read at offset 6,
        // just after the colon. The secondary is a single digit.
        const QString v = s.mid(25, 21);
        const QString head = v.left(5);
        const qsizetype colon = head.indexOf(u':');
        const QString primary = colon >= 0 ? head.left(colon) : head;
        const QString secondary = colon >= 0 ? v.mid(colon + 1, 1) : v.mid(6, 1);
        bool digits = !primary.isEmpty();
        for (QChar ch : primary)
            digits = digits && asciiDigit(ch);
        bool num = false;
        const QString p = digits ? number(primary, &num) : primary.trimmed();
        ok = ok && digits && num && secondary.size() == 1 && asciiDigit(secondary[0]);
        e.value = p + u':' + secondary;
        // The entry stands for two editors, so its key names both instead of the field's one
        // control.
        e.key = QStringLiteral("seCTprim:seCTsec");
        break;
    }
    case Rule::Hex: {
        // Characters that are not hex digits are skipped and the number is written again with at
        // least four places: "0x1f" gives 01F and then "001F". No digits, or more than 64 bits,
        // makes it invalid.
        QString hex;
        for (QChar ch : text.toUpper())
            if (asciiDigit(ch) || (ch >= u'A' && ch <= u'F')) hex += ch;
        bool num = false;
        const qulonglong v = hex.toULongLong(&num, 16);
        ok = ok && num;
        e.value = num ? QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper() : text.trimmed();
        break;
    }
    case Rule::YesNo: {
        // Only the character in column 26 counts, in either case; whatever follows it is ignored.
        // Another character leaves the rest of the line as an invalid value.
        const QString ch = s.mid(25, 1).toUpper();
        ok = ok && (ch == QLatin1String("Y") || ch == QLatin1String("N"));
        e.value = ch == QLatin1String("Y")   ? QStringLiteral("Yes")
                  : ch == QLatin1String("N") ? QStringLiteral("No")
                                             : s.mid(25).trimmed();
        break;
    }
    case Rule::Mask:
        return; // one entry per function (masks())
    }
    e.valid = ok;
    add(std::move(e));
}

// One entry per logic function: its truth-table column, rows 000 to 111.
void Parser::masks(int order) {
    // Gathered once, on the first call. The first cell of each function stands for the whole
    // function, and the order in the field table gives the function its number.
    static const std::vector<const Field*> firstCells = [] {
        std::vector<const Field*> v;
        for (const Field& f : settingsfile::fields())
            if (f.rule == Rule::Mask && f.digits == 0) v.push_back(&f);
        return v;
    }();
    for (int k = 1; k <= int(firstCells.size()); ++k) {
        // The columns are three apart, counted from 1: function 1 is in column 11, function 2 in
        // column 14.
        const int column = 8 + 3 * k;
        QString bits;
        bool ok = true;
        for (int r = 0; r < 8; ++r) {
            // The eight rows stand on every second line, 52, 54 and so on to 66.
            const QString s = line(52 + 2 * r);
            // A line too short for this column adds a question mark, so the text keeps its eight
            // places while the entry becomes invalid.
            const QChar ch = s.size() >= column ? s[column - 1] : QChar(u'?');
            ok = ok && (ch == u'0' || ch == u'1');
            bits += ch;
        }
        Entry e;
        // The functions follow one another from the place of the first mask field.
        e.order = order + k;
        // This control is also the editor that applyField() writes the combined number to.
        e.key = QString::fromLatin1(firstCells[size_t(k - 1)]->control);
        e.section = QStringLiteral("Logic Tables");
        e.label = QStringLiteral("Logic function %1 table (000 to 111)").arg(k);
        e.value = bits;
        e.valid = ok;
        e.field = firstCells[size_t(k - 1)];
        add(std::move(e));
    }
}

// Reads labelled lines, whose position may vary. Unchained, each label is searched in the whole
// range. Chained, the search goes on from the line of the label before, and after one label is
// missing all later ones are skipped, so the labels must stand in table order.
void Parser::net(int module, int protocol, int from, int to, bool chained, int order) {
    int at = from;
    bool lost = false;
    const std::vector<NetLabel>& labels = settingsfile::netLabels(module, protocol);
    for (size_t i = 0; i < labels.size(); ++i) {
        const NetLabel& l = labels[i];
        const int found = lost ? -1 : find(l.label, at, to);
        if (chained) {
            if (found < 0)
                lost = true;
            else
                at = found;
        }
        if (found < 0) continue; // a missing line: that side does not carry the setting
        Entry e;
        e.order = order + protocol * 1000 + int(i);
        e.section = QString::fromLatin1(module ? kExtComms : kComms);
        e.label = cleanLabel(l.label);
        e.net = &l;
        e.module = module;
        // An address joins the names of its four controls. Bits and words share a grid, so the
        // cell is added to keep their keys apart, as in "grid[3,1]".
        e.key = l.controls.join(u':');
        if (l.kind == NetKind::Bit || l.kind == NetKind::Word)
            e.key += QStringLiteral("[%1,%2]").arg(l.row).arg(l.col);
        const QString value = L[found].mid(settingsfile::kLabelValueColumn - 1).trimmed();
        switch (l.kind) {
        case NetKind::Address: {
            // Four groups of exactly three digits are expected, as in "192:168:001:010": 15
            // characters with colons at 3, 7 and 11. Text after them is dropped, and the leading
            // zeros stay.
            bool ok = value.size() >= 15 && value[3] == u':' && value[7] == u':' && value[11] == u':';
            QStringList groups;
            for (int g = 0; ok && g < 4; ++g) {
                const QString group = value.mid(4 * g, 3);
                ok = asciiDigit(group[0]) && asciiDigit(group[1]) && asciiDigit(group[2]);
                groups << group;
            }
            e.value = ok ? groups.join(u':') : value;
            e.valid = ok;
            break;
        }
        case NetKind::Timeout: {
            // Three digits must come first and the rest is ignored: "030 Seconds" gives "30" with
            // the unit set apart.
            const QString three = value.left(3);
            bool ok = three.size() == 3;
            for (QChar ch : three)
                ok = ok && asciiDigit(ch);
            bool num = false;
            e.value = ok ? number(three, &num) : value;
            e.valid = ok;
            e.unit = QStringLiteral("Seconds");
            break;
        }
        default:
            e.value = value;
            break;
        }
        add(std::move(e));
    }
}

Parsed Parser::run() {
    // The count is checked before anything is read, so a text cut short is reported as a problem
    // and not as many missing settings. On both early returns the result has no entries.
    if (L.size() < settingsfile::kMinLines) {
        out.problem = QStringLiteral("Line count not matching");
        return out;
    }
    if (!line(1).contains(QLatin1String("Vorquel Relay Settings"))) {
        out.problem = QStringLiteral("Not a Vorquel settings file");
        return out;
    }
    out.readable = true;
    identity();
    const int code = out.identity.revisionCode;
    out.entries.reserve(400);

    const std::vector<Field>& all = settingsfile::fields();
    bool masksDone = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const Field& f = all[i];
        if (f.line >= 251 && f.line <= 266 && code < settingsfile::kRevision01B)
            continue; // files before 01B have no 4 to 20 mA outputs
        // The first mask field brings in all functions at once and the remaining mask cells are
        // skipped; otherwise each cell would become a row of its own.
        if (f.rule == Rule::Mask) {
            if (!masksDone) masks(int(i) * 10);
            masksDone = true;
            continue;
        }
        // Steps of ten keep the table order and leave room between neighbours.
        field(f, f.line, int(i) * 10, sectionOf(f));
    }
    // Taken by position, so these two depend on which fields come first in the table.
    if (!out.entries.empty()) out.identity.driveId = out.entries[0].value;
    if (out.entries.size() > 1) out.identity.driveName = out.entries[1].value;

    // Communication module: type, then the protocol's fixed or labelled lines.
    const QString comms = QString::fromLatin1(kComms);
    // The type line sits at a different place in files before 01B, and the protocol's fixed fields
    // are counted from it.
    const int typeLine =
        code < settingsfile::kRevision01B ? settingsfile::kOldCommsTypeLine : settingsfile::kCommsTypeLine;
    field(settingsfile::commsTypeField(), typeLine, kCommsOrder, comms);
    const int protocol = has(typeLine) ? protocolIndex(line(typeLine).mid(25).trimmed()) : -1;
    for (const Field& f : settingsfile::protocolFields(protocol))
        field(f, typeLine + f.line, kCommsOrder + protocol * 100 + f.line, comms);
    // Used as an end that is not included, so the last line is never searched for a label.
    const int last = int(L.size()) - 1;
    // The heading also ends the search range of the first module. Without that limit, a label
    // missing there could be found in the external block and taken for the wrong module.
    const int extHeader = find(QStringLiteral("External Communication Module Settings"),
                               settingsfile::kCommsTypeLine + 1, last);
    if ((protocol == 4 || protocol == 5) && code >= settingsfile::kRevision01B)
        net(0, protocol, settingsfile::kCommsTypeLine, extHeader >= 0 ? extHeader : last, false,
            kCommsNetOrder);

    // External module (files from 02A on).
    if (code >= settingsfile::kRevision02A && extHeader >= 0) {
        const int typeAt = find(QStringLiteral("External Communication Type... :"), extHeader, last);
        if (typeAt >= 0) {
            // Static because the entry keeps a pointer to it. It copies the field of the first
            // module and changes the column, control and names; the minimum length is dropped to
            // 0.
            static const Field extType = [] {
                Field t = settingsfile::commsTypeField();
                t.col = settingsfile::kLabelValueColumn;
                t.minLen = 0;
                t.control = "cbExtCommsTypeSel";
                t.label = " External Communication Type... : ";
                t.name = "External communication module";
                return t;
            }();
            field(extType, typeAt, kExtOrder, QString::fromLatin1(kExtComms));
            const int ext = protocolIndex(line(typeAt).mid(settingsfile::kLabelValueColumn - 1).trimmed());
            // Only these two protocols have labelled lines to read here, and this block is read
            // chained, starting at its type line.
            if (ext == 4 || ext == 5) net(1, ext, typeAt, last, true, kExtNetOrder);
        }
    }
    return out;
}

} // namespace

Parsed parseSettings(const QStringList& lines) {
    return Parser(lines).run();
}

// Matches the sides by key, not by line, so the same setting pairs up even when the two files have
// different layouts.
Comparison compareSides(const Parsed& left, const Parsed& right) {
    Comparison c;
    // Both sides in file order; a key on one side only slots in by its order.
    QHash<QString, const Entry*> rightByKey;
    // If a key occurs twice on the right, the later entry replaces the earlier one in the hash.
    rightByKey.reserve(qsizetype(right.entries.size()));
    for (const Entry& e : right.entries)
        rightByKey.insert(e.key, &e);
    QHash<QString, bool> leftKeys;
    leftKeys.reserve(qsizetype(left.entries.size()));
    std::vector<std::pair<const Entry*, const Entry*>> pairs;
    pairs.reserve(left.entries.size() + right.entries.size());
    for (const Entry& e : left.entries) {
        leftKeys.insert(e.key, true);
        // A key missing on the right gives a null pointer, which marks the row as left only.
        pairs.emplace_back(&e, rightByKey.value(e.key));
    }
    for (const Entry& e : right.entries)
        if (!leftKeys.contains(e.key)) pairs.emplace_back(nullptr, &e);
    // A pair is placed by its left entry if it has one. The sort is stable, so at equal order the
    // pairs from the left stay ahead of those found only on the right.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        const Entry* x = a.first ? a.first : a.second;
        const Entry* y = b.first ? b.first : b.second;
        return x->order < y->order;
    });

    c.rows.reserve(pairs.size());
    for (const auto& [l, r] : pairs) {
        const Entry* any = l ? l : r;
        Row row;
        row.key = any->key;
        row.section = any->section;
        row.label = any->label;
        // The left unit is used unless it is empty, then the right one. A row has a single unit,
        // even where the sides name different ones.
        row.unit = l && !l->unit.isEmpty() ? l->unit : r ? r->unit : QString();
        row.left = l ? l->value : kAbsent;
        row.right = r ? r->value : kAbsent;
        row.leftEntry = l;
        row.rightEntry = r;
        // The state follows from the pointers and not from the placeholder text, so a real value
        // that reads like the placeholder is still compared as a value.
        row.state = !l                     ? State::RightOnly
                    : !r                   ? State::LeftOnly
                    : l->value == r->value ? State::Same
                                           : State::Differs;
        // Rows arrive in sorted order, so a new count is opened whenever the section changes from
        // the row before.
        if (c.sections.empty() || c.sections.back().section != row.section)
            c.sections.push_back({row.section});
        // Taken after the push_back, which may move the vector's elements and would leave an
        // earlier reference dangling.
        SectionCount& s = c.sections.back();
        ++s.settings;
        if (row.differs()) {
            ++s.differ;
            ++c.differ;
        } else if (row.oneSided()) {
            ++s.oneSided;
            ++c.oneSided;
        } else {
            ++c.same;
        }
        c.rows.push_back(std::move(row));
    }
    // A section that comes back later (none in today's layout) still counts once.
    std::vector<SectionCount> merged;
    for (const SectionCount& s : c.sections) {
        // Searching the merged list keeps the sections in the order of their first appearance.
        auto it = std::find_if(merged.begin(), merged.end(),
                               [&](const SectionCount& m) { return m.section == s.section; });
        if (it == merged.end()) {
            merged.push_back(s);
        } else {
            it->settings += s.settings;
            it->differ += s.differ;
            it->oneSided += s.oneSided;
        }
    }
    c.sections = std::move(merged);
    return c;
}

QString countsText(const Comparison& c) {
    // The singular is used for exactly 1, so 0 reads "0 settings differ". Counts of 1, 2 and 40
    // give "1 setting differs, 2 only on one side, 40 the same".
    auto n = [](int count, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
    };
    return n(c.differ, "setting differs", "settings differ") + QStringLiteral(", ") +
           QStringLiteral("%1 only on one side, %2 the same").arg(c.oneSided).arg(c.same);
}

QString withUnit(const QString& value, const QString& unit) {
    // A placeholder or an empty value stays bare, since a unit alone would look like a reading.
    if (value == kAbsent || unit.isEmpty() || value.isEmpty()) return value;
    return value + u' ' + unit;
}

QStringList tabLines(const std::vector<const Row*>& rows) {
    QStringList out;
    out.reserve(qsizetype(rows.size()));
    // A tab inside a text would split the cell on pasting and push the later columns aside, so it
    // becomes a space.
    auto clean = [](QString s) {
        s.replace(u'\t', u' ');
        return s;
    };
    for (const Row* r : rows)
        out << clean(r->section) + u'\t' + clean(r->label) + u'\t' + clean(withUnit(r->left, r->unit)) +
                   u'\t' + clean(withUnit(r->right, r->unit));
    return out;
}

QString csvField(const QString& text) {
    // Only a comma, a quote or a line break calls for quoting. Inner quotes are doubled: 5" pipe
    // is written as "5"" pipe".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString s = text;
    s.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

QStringList csvLines(const std::vector<const Row*>& rows, const QString& leftName, const QString& rightName) {
    QStringList out;
    out.reserve(qsizetype(rows.size()) + 1);
    // Both names go in through one arg() call, so a name that itself contains %2 is not filled in
    // a second time.
    out << QStringLiteral("Section,Setting,%1,%2,Unit").arg(csvField(leftName), csvField(rightName));
    // Values go out without their unit, which has its own column here, unlike in the tab-separated
    // lines.
    for (const Row* r : rows)
        out << csvField(r->section) + u',' + csvField(r->label) + u',' + csvField(r->left) + u',' +
                   csvField(r->right) + u',' + csvField(r->unit);
    return out;
}

} // namespace compare
