/*
 * Turns the settings editors into a fixed-layout text file or report, and reads such a file back
 * into them. Writing runs from renderSettings through buildLines, which walks the line and field
 * tables and asks valueText for each cell; reading runs from loadIntoEditors through splitLines
 * into a Reader, which uses the same field tables. The Reader refuses a file only before it
 * touches an editor; after that it reports each bad value and goes on. The firmware revision in
 * mbSW_Rev picks the voltage list and the filter wording, so it is set before the fields are read.
 */
#include "settings/SettingsFile.h"

#include "controls/SmallFile.h"
#include "comms/Fieldbus.h"
#include "controls/Controls.h"
#include "controls/FileKind.h"
#include "controls/SaveFile.h"
#include "controls/RadioGroup.h"
#include "controls/SpinEdit.h"
#include "controls/Widgets.h"
#include "link/LinkState.h"
#include "link/Protocol.h"
#include "settings/SettingsFileTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <map>

namespace settingsfile {

QChar Editors::systemDateSeparator() { return dateSeparatorOf(QLocale::system().dateFormat(QLocale::ShortFormat)); }

// Finds the first printable ASCII character outside quotes that is neither letter nor digit:
// "dd.MM.yyyy" gives a full stop, while "d MMM yyyy" has none and falls through to the slash.
QChar Editors::dateSeparatorOf(const QString& shortFormat) {
    // The C locale's "d MMM yyyy" has only blanks, Arabic formats put a
    // direction mark before their "/": neither is a separator an 8-bit file
    // line can carry.
    bool quoted = false;
    for (QChar ch : shortFormat) {
        // Qt date formats enclose literal text in single quotes. The quote only toggles the state
        // and is skipped, or it would itself count as a separator.
        if (ch == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && ch.unicode() > 0x20 && ch.unicode() < 0x7f && !ch.isLetterOrNumber())
            return ch;
    }
    return QLatin1Char('/');
}

// The width n counts digits without the sign, so -5 with n = 3 becomes "-005", four characters. A
// longer number is not cut: it pushes whatever follows on the line to the right.
QString digits(long long value, int n) {
    const QString magnitude = QString::number(value < 0 ? -value : value).rightJustified(n, QLatin1Char('0'));
    return value < 0 ? QStringLiteral("-") + magnitude : magnitude;
}

// Packs the file revision into one number that can be compared: the two digits at columns 46 and
// 47 times 256, plus the letter at column 48 counted from A. "01B" gives 1 * 256 + 1 = 257 and
// "02A" gives 512. A line too short to hold it counts as the current revision, and tooShort, which
// may be null, tells the caller.
int revisionCode(const QString& line2, bool* tooShort) {
    if (tooShort)
        *tooShort = line2.size() <= 47;
    if (line2.size() <= 47)
        return kRevisionCurrent;
    const QString number = line2.mid(45, 2);
    const bool isNumber = number[0].isDigit() && number[1].isDigit() && number[0].unicode() < 128 && number[1].unicode() < 128;
    // Anything but two ASCII digits counts as 1, so a damaged number is treated as an early layout
    // and not as the current one.
    const int n = isNumber ? number.toInt() : 1;
    return n * 256 + (line2[47].toUpper().unicode() - 'A');
}

// Every line ends in CR LF, the last one included, and one character becomes one byte. Characters
// outside Latin-1 do not survive the conversion.
QByteArray joinLines(const QStringList& lines) {
    QByteArray out;
    out.reserve(lines.size() * 80);
    for (const QString& l : lines) {
        out += l.toLatin1();
        out += "\r\n";
    }
    return out;
}

// Accepts CR LF, a lone CR or a lone LF as the end of a line, even mixed in one file. Empty lines
// are kept, because the reader addresses most lines by number; a terminator at the very end adds
// no extra empty line.
QStringList splitLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char ch = bytes[i];
        if (ch == '\r' || ch == '\n') {
            lines << QString::fromLatin1(bytes.constData() + start, i - start);
            // CR LF counts as one ending. Without this step each such pair would add an empty line
            // and shift every line number after it.
            if (ch == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last terminator is still a line, so a file whose final line break is missing
    // loses nothing.
    if (start < n)
        lines << QString::fromLatin1(bytes.constData() + start, n - start);
    return lines;
}

namespace {

const QString kRev2e = QStringLiteral("Rev 2e");
const QString kRev5c = QStringLiteral("Rev 5c");

// ---- control access by kind ------------------------------------------------------

int itemIndexOf(const ctl::Controls& c, const QString& name) {
    // The cast gives null for a control of another class, and the name is then looked up as a
    // drop-down. One Form can thus serve both kinds of control.
    QObject* o = c.object(name);
    if (auto* r = qobject_cast<ctl::RadioGroup*>(o))
        return r->itemIndex();
    return c.combo(name)->itemIndex();
}

QString itemText(const ctl::Controls& c, const QString& name) {
    auto* b = c.combo(name);
    return b->currentIndex() < 0 ? QString() : b->currentText();
}

// The voltage choice lives in one of two drop-downs, and the firmware revision decides which.
// Writer, reader and carryVoltage all ask here, so they cannot disagree for the same revision.
ctl::ComboList* voltageList(const ctl::Controls& c, const QString& revision) {
    return c.combo(rlink::gateStrict(revision, kRev5c) ? QStringLiteral("cbVSelector01") : QStringLiteral("cbVSelector"));
}

// One check box carries two meanings. This test decides for its label in the file, its caption on
// screen and its name in messages, which must change together.
bool olderFilter(const QString& revision) { return rlink::gateStrictBelow(revision, kRev2e); }

// ---- the writer ---------------------------------------------------------------------

QString twoCol(const QString& left, const QString& right) {
    QString s(kTwoColWidth, QLatin1Char(' '));
    s.insert(0, left);
    // The left text has already pushed the blanks to the right, so this position is still column
    // kRightColumn. A left text of kRightColumn characters or more would be split here by the
    // right one. The cut afterwards drops the surplus blanks, and also any text beyond the full
    // width.
    s.insert(kRightColumn - 1, right);
    s.truncate(kTwoColWidth);
    return s;
}

// Formats the bare value of one field, without label or unit. What aux means depends on the form:
// a pair of words split by a bar, a fallback text, or the name of a second control.
QString valueText(const Editors& e, const Field& f, Variant variant) {
    const ctl::Controls& c = *e.controls;
    const QString name = QString::fromLatin1(f.control);
    const QString words = QString::fromLatin1(f.aux ? f.aux : "");
    switch (f.form) {
    case Form::Num:
        return digits(c.spin(name)->value(), f.digits);
    case Form::NumZ: {
        // An emptied editor is written as n zeros here, where Form::Num would write whatever value
        // the spin edit still reports.
        auto* s = c.spin(name);
        return s->rawText().isEmpty() ? QString(f.digits, QLatin1Char('0')) : digits(s->value(), f.digits);
    }
    case Form::Text: {
        const QString t = c.text(name);
        if (t.isEmpty() && f.aux)
            return words;
        // The drive texts: an empty one is written as a blank in the file, the
        // report shows them as they stand.
        if (t.isEmpty() && f.line == 6 && variant == Variant::File)
            return QStringLiteral(" ");
        return t;
    }
    case Form::Item:
        return itemText(c, name).trimmed();
    case Form::ItemRaw:
        return itemText(c, name);
    case Form::Check:
        // The first word stands for ticked and the second for not ticked; readWord relies on the
        // same order.
        return words.section(QLatin1Char('|'), c.check(name)->isTicked() ? 0 : 1, c.check(name)->isTicked() ? 0 : 1);
    case Form::Radio: {
        // Item 0 writes the second word and any other index the first. readWord reverses this by
        // choosing item 1 for the first word.
        const int word = itemIndexOf(c, name) != 0 ? 0 : 1;
        return words.section(QLatin1Char('|'), word, word);
    }
    case Form::CtRatio:
        // Here aux names the editor of the secondary side, so the result reads like "100:5".
        return c.text(name) + QStringLiteral(":") + c.text(words);
    case Form::Voltage: {
        const ctl::ComboList* list = voltageList(c, c.text(QStringLiteral("mbSW_Rev")));
        return list->currentIndex() < 0 ? QString() : list->currentText().trimmed();
    }
    case Form::Mask: {
        // The control holds the whole mask as a decimal number, and f.digits is the bit to show.
        // With mask 5 and bit 2, 5 >> 2 is 1 and the cell is "1 |". Text that is not a number
        // counts as 0.
        const int mask = c.text(name).trimmed().toInt();
        return (mask >> f.digits) & 1 ? QStringLiteral("1 |") : QStringLiteral("0 |");
    }
    case Form::RtdType:
        // All four texts are padded to seven characters so that the columns behind them stay in
        // line. PT100 also covers index 0 and an empty selection.
        switch (c.combo(name)->itemIndex()) {
        case 1:
            return QStringLiteral("PT1000 ");
        case 2:
            return QStringLiteral("PTC    ");
        case 3:
            return QStringLiteral("NTC    ");
        default:
            return QStringLiteral("PT100  ");
        }
    case Form::RtdLevel: {
        auto* s = c.spin(name);
        const QString number = s->rawText().isEmpty() ? QString(f.digits, QLatin1Char('0')) : digits(s->value(), f.digits);
        // The unit follows a widget named by aux. isHidden asks about that widget itself, so its
        // being on a tab page that is not in front does not change the unit.
        return number + (c.widget(words)->isHidden() ? QStringLiteral(" DegC") : QStringLiteral(" Ohm"));
    }
    }
    return {};
}

QString cellText(const Editors& e, const Field& f, Variant variant, const QString& label) {
    // The cell width covers label, value and unit together; the closing text comes after the
    // padding. A width of 0 means no padding.
    QString s = label + valueText(e, f, variant) + QString::fromLatin1(f.unit);
    if (f.cell > 0)
        s = padRight(s, f.cell);
    return s + QString::fromLatin1(f.close);
}

// Groups the fields by line on first use and keeps pointers into the table, so the table behind
// fields() must stay in place for the rest of the program. Fields of one line keep their table
// order, which is also the order in which they are printed.
const std::map<int, std::vector<const Field*>>& fieldsByLine() {
    static const std::map<int, std::vector<const Field*>> m = [] {
        std::map<int, std::vector<const Field*>> r;
        for (const Field& f : fields())
            r[f.line].push_back(&f);
        return r;
    }();
    return m;
}

QString fieldLabel(const Editors& e, const Field& f) {
    if (QLatin1String(f.control) == QLatin1String("cbLowPassFilter_Sel") &&
        !olderFilter(e.controls->text(QStringLiteral("mbSW_Rev"))))
        return QStringLiteral(" Vacuum fail.......... : ");
    return QString::fromLatin1(f.label);
}

// Builds one line of the fixed part. Lines of kind Text leave the first switch and reach the
// second, where a few line numbers get live values and the rest their table text.
QString fixedLine(const Editors& e, const LineDef& d, Variant variant) {
    const ctl::Controls& c = *e.controls;
    const auto& byLine = fieldsByLine();
    const auto it = byLine.find(d.line);
    switch (d.kind) {
    case LineKind::Text:
        break;
    case LineKind::TwoCol: {
        QString left, right;
        if (it != byLine.end())
            for (const Field* f : it->second)
                (f->col < kRightColumn ? left : right) += cellText(e, *f, variant, fieldLabel(e, *f));
        return twoCol(left, right);
    }
    case LineKind::Row: {
        QString s = d.text;
        if (it != byLine.end())
            for (const Field* f : it->second)
                s += cellText(e, *f, variant, QString::fromLatin1(f->label));
        return d.padTo ? s.leftJustified(d.padTo, QLatin1Char(' ')) : s;
    }
    }
    const bool report = variant == Variant::Report;
    switch (d.line) {
    case 2:
        // The 34 blanks and the 11 characters of "File Rev : " put the revision at columns 46 to
        // 48, the place revisionCode looks at.
        return report ? QString(34, QLatin1Char(' ')) + QStringLiteral("File Rev : 02A") : d.text;
    case 3: {
        // The slashes stand only in the date part, so swapping them for the chosen separator
        // leaves the time, such as 14h05, as it is.
        QString stamp = e.clock().toString(QStringLiteral("yyyy/MM/dd' Time : 'hh'h'mm"));
        stamp.replace(QLatin1Char('/'), e.dateSeparator);
        QString serial = c.text(QStringLiteral("mbSerialNum"));
        QString revision = c.text(QStringLiteral("mbSW_Rev"));
        if (!report) {
            // The reader finds the firmware at column 83: the serial number keeps its 8 columns.
            if (serial.isEmpty()) {
                // With no serial number the file gets eight zeros and a fixed firmware revision in
                // place of the one on screen. The report shows both as they are.
                serial = QStringLiteral("00000000");
                revision = kRev5c;
            }
            serial = padRight(serial, 8);
        }
        // The reader takes everything from index 82 of this line and trims it, so the texts and
        // the stamp ahead of the revision must keep their widths.
        return QStringLiteral(" Date : ") + stamp + QStringLiteral("      Serial Number : ") + serial +
               QStringLiteral("           Revision : ") + revision;
    }
    case 5:
        return QString(37, QLatin1Char(' ')) + QStringLiteral("Model : ") +
               (report ? c.text(QStringLiteral("mbRelModel")) : itemText(c, QStringLiteral("cbRelMod"))) +
               QStringLiteral(" ");
    default:
        return d.text;
    }
}

// Writes the network lines of one module: 0 is the internal and 1 the external one. The order
// comes from netLabels, and for the external module the reader depends on it, because it searches
// each label from the previous hit onwards.
void writeNetLines(const Editors& e, QStringList& out, int module, int protocol, Variant variant) {
    const ctl::Controls& c = *e.controls;
    const bool report = variant == Variant::Report;
    const QString pre = module ? QStringLiteral("ExtComms") : QStringLiteral("IntComms");
    if (report && protocol == 5) {
        out << twoCol(QStringLiteral(" Device MAC Address ........... : ") +
                          c.text(QStringLiteral("mem%1PROFINET_MACAddr").arg(pre)).trimmed(),
                      {});
        out << twoCol(QStringLiteral(" Device name .................. : ") +
                          c.text(QStringLiteral("ed%1PROFINET_DeviceName").arg(pre)),
                      {});
    }
    // The report replaces the file's labels with running numbers: bits are counted separately for
    // columns A and B, words in one series. The increment comes first, so numbering starts at 01.
    int bitA = 0, bitB = 0, word = 0;
    for (const NetLabel& l : netLabels(module, protocol)) {
        QString label = l.label, value;
        switch (l.kind) {
        case NetKind::DeviceName:
            // In the report the device name of protocol 5 already stands above the loop.
            if (report)
                continue;
            value = c.text(l.controls[0]);
            break;
        case NetKind::Address: {
            QStringList groups;
            // Each group has three digits, as in "192:168:001:010". readNet insists on this shape:
            // 15 characters with colons at indexes 3, 7 and 11.
            for (const QString& b : l.controls)
                groups << digits(c.spin(b)->value(), 3);
            value = groups.join(QLatin1Char(':'));
            break;
        }
        case NetKind::Timeout:
            // The reader takes just the first three characters, so the number must lead and keep
            // its three digits.
            value = digits(c.spin(l.controls[0])->value(), 3) + QStringLiteral(" Seconds");
            break;
        case NetKind::Bit:
            value = config::fieldbus::cellText(c.grid(l.controls[0]), l.row, l.col);
            if (report)
                label = QStringLiteral(" Cylic In %1 bit %2 ........... : ")
                            .arg(l.col == 1 ? QLatin1Char('A') : QLatin1Char('B'))
                            .arg(l.col == 1 ? ++bitA : ++bitB, 2, 10, QLatin1Char('0'));
            break;
        case NetKind::Word:
            value = config::fieldbus::cellText(c.grid(l.controls[0]), l.row, l.col);
            if (report)
                label = QStringLiteral(" Cylic word %1 ............... : ").arg(++word, 2, 10, QLatin1Char('0'));
            break;
        }
        out << twoCol(label + value, {});
    }
}

QString selectedOrNone(const ctl::Controls& c, const QString& name) {
    auto* b = c.combo(name);
    return b->currentIndex() < 0 ? QStringLiteral("None") : b->currentText().trimmed();
}

} // namespace

// Puts the parts together in order: fixed lines, protocol lines, external module, statistics and,
// in the file only, the legend. The fixed lines are read back by number, so adding or dropping one
// in the file variant moves every field below it. The report is free to leave lines out.
QStringList buildLines(const Editors& e, Variant variant) {
    const ctl::Controls& c = *e.controls;
    const bool report = variant == Variant::Report;
    QStringList out;
    out.reserve(500);
    for (const LineDef& d : fixedLines()) {
        if (report && d.reportDrops)
            continue;
        if (d.line == 251 && report) {
            out << QStringLiteral(" ");
            continue;
        }
        if (d.line == 267 && report) {
            for (int i = 0; i < 8; ++i)
                out << QStringLiteral(" ");
            continue;
        }
        if (d.line == 268 && report)
            continue;
        if (d.line == kCommsTypeLine) {
            out << twoCol(QString::fromLatin1(commsTypeField().label) + selectedOrNone(c, QStringLiteral("cbCommsProtocol")), {});
            continue;
        }
        out << fixedLine(e, d, variant);
    }

    // Protocol lines of the internal module.
    const int protocol = c.combo(QStringLiteral("cbCommsProtocol"))->itemIndex();
    for (const Field& f : protocolFields(protocol)) {
        // A copy is changed, not the table entry, since the table serves later writes and reads
        // too. The report trims the item text that the file keeps as it stands.
        Field shown = f;
        if (report && f.form == Form::ItemRaw)
            shown.form = Form::Item;
        out << twoCol(cellText(e, shown, variant, QString::fromLatin1(f.label)), {});
    }
    // readComms makes the same test, so another protocol with network lines has to be added in
    // both places.
    if (protocol == 4 || protocol == 5)
        writeNetLines(e, out, 0, protocol, variant);
    out << QStringLiteral(" ") << QStringLiteral(" ");

    // External module.
    const QString extTitle = QStringLiteral(" External Communication Module Settings");
    // The lines above vary in number with the protocol, so the reader finds this section by its
    // title and not by a line number. The wording here and in the reader's searches must match.
    out << padRight(extTitle, 64) << padRight(underline(extTitle), 64) << QStringLiteral(" ");
    out << twoCol(QStringLiteral(" External Communication Type... : ") + selectedOrNone(c, QStringLiteral("cbExtCommsTypeSel")), {});
    const int ext = c.combo(QStringLiteral("cbExtCommsTypeSel"))->itemIndex();
    if (ext == 4 || ext == 5)
        writeNetLines(e, out, 1, ext, variant);
    out << QStringLiteral(" ") << QStringLiteral(" ");

    // Statistics: a copy of the relay's counters.
    out << padRight(QStringLiteral(" Statistical Data"), 42) << padRight(QStringLiteral(" ================"), 42) << QStringLiteral(" ");
    for (const StatLine& s : statLines()) {
        const bool lastOfReport = report && QLatin1String(s.control) == QLatin1String("ebRealPwrConsume");
        out << twoCol(QString::fromLatin1(s.label) + c.text(QString::fromLatin1(s.control)) +
                          (lastOfReport ? QStringLiteral("kW.h") : QString::fromLatin1(s.unit)),
                      {});
    }
    if (report)
        return out;

    // Legend of the words and lists the file uses.
    for (const LegendBlock& b : legend()) {
        out << QStringLiteral(" ") << QStringLiteral(" ");
        const QString title = QString::fromLatin1(b.title);
        out << padRight(title, 63) << padRight(underline(title), 63);
        // A block either names a drop-down, whose present items are listed, or brings its own
        // fixed words.
        out << (b.list ? c.combo(QString::fromLatin1(b.list))->items() : b.words);
    }
    return out;
}

QByteArray renderSettings(const Editors& editors, Variant variant) { return joinLines(buildLines(editors, variant)); }

// ---- the reader -----------------------------------------------------------------------

namespace {

// Carries one load from lines to editors. It keeps references to the editors and the lines, so
// both must outlive it. The file revision in code is set early in run, and the later steps branch
// on it; problems gather in msgs in the order they are met.
class Reader {
public:
    Reader(Editors& e, const QStringList& lines) : e(e), c(*e.controls), L(lines) {}

    void run(ReadResult& r);

private:
    // A line number outside the file gives an empty string, so a missing line ends up in the
    // normal length and value checks instead of reading past the list.
    QString line(int i) const { return i >= 0 && i < L.size() ? L[i] : QString(); }
    // Columns count from 1, as in the field tables. A width of 0 takes the rest of the line.
    static QString cols(const QString& s, int col, int width) { return width > 0 ? s.mid(col - 1, width) : s.mid(col - 1); }
    void report(const QString& m) { msgs << m; }
    void handler(const char* name) { handler(QString::fromLatin1(name)); }
    // A name without an entry, or with an empty function, is passed over, so the caller need not
    // supply every handler.
    void handler(const QString& name) {
        const auto it = e.handlers.constFind(name);
        if (it != e.handlers.constEnd() && *it)
            (*it)();
    }
    QString revision() const { return c.text(QStringLiteral("mbSW_Rev")); }

    void readField(const Field& f, int lineNo);
    void readNumber(const Field& f, const QString& s);
    void setNumber(const Field& f, int value);
    void readItem(const Field& f, const QString& s, ctl::ComboList* list);
    void readWord(const Field& f, const QString& s);
    void readCtRatio(const QString& s);
    void readMasks();
    void readComms();
    void readNet(int module, int protocol, int from, int to, bool chained);
    int find(const QString& label, int from, int to) const;

    Editors& e;
    const ctl::Controls& c;
    const QStringList& L;
    QStringList msgs;
    int code = kRevisionCurrent;
};

bool asciiDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }

void Reader::setNumber(const Field& f, int value) { c.spin(QString::fromLatin1(f.control))->setValue(value); }

// Works in three steps: pick the digits, check them against the limits the spin edit has at that
// moment, then apply the step rule. If one of the first two fails, the field's default goes into
// the editor and the message ends with the text in deflt.
void Reader::readNumber(const Field& f, const QString& s) {
    const QString name = QString::fromLatin1(f.name);
    const QString deflt = QString::fromLatin1(f.deflt);
    const QString text = cols(s, f.col, f.width);
    auto* spin = c.spin(QString::fromLatin1(f.control));
    QString number;
    bool bad = false;
    // Under this rule every character must be a digit, so one blank in the columns is already an
    // error. The other rules collect the digits and ignore the rest: "12.5 A" becomes 125.
    if (f.rule == Rule::Digits) {
        bad = text.isEmpty();
        for (QChar ch : text)
            bad = bad || !asciiDigit(ch);
        number = text;
    } else {
        for (QChar ch : text)
            if (asciiDigit(ch) || (f.rule == Rule::Level && ch == QLatin1Char('-')))
                number += ch;
        // Looking for the last sign rejects both "5-3" and "--5", since each has a sign at an
        // index above 0; "-5" has it at 0 and passes.
        const qsizetype minus = number.lastIndexOf(QLatin1Char('-'));
        // A sign counts only in front; digits are needed either way.
        bad = number.isEmpty() || minus > 0 || number == QLatin1String("-");
    }
    if (bad) {
        report(name + QStringLiteral(" value incorrect : ") + text + deflt);
        setNumber(f, f.defVal);
        return;
    }
    const QString magnitude = number.startsWith(QLatin1Char('-')) ? number.mid(1) : number;
    // More than nine digits are replaced by 2^40, which is above any int limit, so the range check
    // below refuses them. toLongLong would return 0 on overflow, and that could pass as a valid
    // value.
    const long long value = magnitude.size() > 9 ? (1LL << 40) : number.toLongLong();
    if (value < spin->minValue() || value > spin->maxValue()) {
        const bool level = f.rule == Rule::Level || f.rule == Rule::LoopLevel;
        report(name + (level ? QStringLiteral(" out of range : ") : QStringLiteral(" value out of range : ")) + number + deflt);
        setNumber(f, f.defVal);
        return;
    }
    int v = int(value);
    if (f.after == After::Fifty && v % 50 != 0) {
        // Goes up to the next multiple of 50: 120 / 50 * 50 + 50 = 150. Exact multiples never get
        // here.
        const int mended = v / 50 * 50 + 50;
        report((f.afterMsg ? QString::fromLatin1(f.afterMsg) : name + QStringLiteral(" value not in increments of 50 ms : ")) +
               QString::number(v) + QStringLiteral(" changed to ") + QString::number(mended) + QStringLiteral(" ms."));
        v = mended;
    } else if (f.after == After::Roc && v % 50 != 0) {
        // This rule does not round: a value off the 50 ms grid becomes 0.
        report(QString::fromLatin1(f.afterMsg) + QString::number(v) + QStringLiteral(" changed to 0 ms."));
        v = 0;
    }
    setNumber(f, v);
}

// Looks for the text among the items the list holds now. Blanks around either side are ignored,
// case counts, and the first match wins. An unknown text selects the default index and is
// reported.
void Reader::readItem(const Field& f, const QString& s, ctl::ComboList* list) {
    const QString text = cols(s, f.col, f.width).trimmed();
    const QStringList items = list->items();
    int index = -1;
    for (int i = 0; i < items.size() && index < 0; ++i)
        if (items[i].trimmed() == text)
            index = i;
    if (index < 0) {
        report(QString::fromLatin1(f.name) + QStringLiteral(" out of range : ") + text + QString::fromLatin1(f.deflt));
        index = f.defVal;
    }
    list->setItemIndexQuiet(index);
}

void Reader::readWord(const Field& f, const QString& s) {
    const QString text = s.mid(kWordColumn - 1).trimmed();
    const QString words = QString::fromLatin1(f.aux);
    const QString first = words.section(QLatin1Char('|'), 0, 0), second = words.section(QLatin1Char('|'), 1, 1);
    // Off is the starting point, so a text that matches neither word leaves the control off and
    // adds a message.
    bool on = false;
    if (text == first)
        on = true;
    else if (text != second) {
        QString name = QString::fromLatin1(f.name);
        if (QLatin1String(f.control) == QLatin1String("cbLowPassFilter_Sel") && !olderFilter(revision()))
            name = QStringLiteral("Vacuum fail");
        report(name + QStringLiteral(" out of range : ") + text + QString::fromLatin1(f.deflt));
    }
    const QString control = QString::fromLatin1(f.control);
    if (f.form == Form::Radio)
        c.get<ctl::RadioGroup>(control)->setItemIndex(on ? 1 : 0);
    else
        c.check(control)->setChecked(on);
}

// Reads "primary:secondary" from column 26. In "100:5" the colon is among the first five
// characters, so the primary is "100" and the secondary the character after the colon. In
// "12000:5" the five digits fill the head, the colon sits at index 5 and the secondary at index 6.
void Reader::readCtRatio(const QString& s) {
    const QString v = s.mid(25, 21);
    const QString head = v.left(5);
    const qsizetype colon = head.indexOf(QLatin1Char(':'));
    const QString primary = colon >= 0 ? head.left(colon) : head;
    const QString secondary = colon >= 0 ? v.mid(colon + 1, 1) : v.mid(6, 1);
    auto* prim = c.spin(QStringLiteral("seCTprim"));
    bool ok = !primary.isEmpty();
    for (QChar ch : primary)
        ok = ok && asciiDigit(ch);
    // At most five digits can arrive here, so the conversion cannot overflow.
    int p = ok ? primary.toInt() : 0;
    if (!ok || p < prim->minValue() || p > prim->maxValue()) {
        report(QStringLiteral("CT ratio primary out of range : ") + primary + QStringLiteral(" changed to 1."));
        p = 1;
    }
    int sec = 1;
    if (secondary.size() == 1 && asciiDigit(secondary[0]))
        sec = secondary.toInt();
    else
        report(QStringLiteral("CT ratio secondary out of range : ") + secondary + QStringLiteral(" changed to 1."));
    prim->setValue(p);
    c.spin(QStringLiteral("seCTsec"))->setValue(sec);
}

// Checks the line length, then reads by rule. A case that ends in break goes on to the handler
// named after the control; a case that returns has no handler call. Keep this in mind when adding
// a rule.
void Reader::readField(const Field& f, int lineNo) {
    const QString s = line(lineNo);
    const QString control = QString::fromLatin1(f.control);
    // A short line leaves the editor as it was, apart from the yes/no box, which is cleared.
    if (s.size() < f.minLen) {
        report(QString::fromLatin1(f.lengthName ? f.lengthName : f.name) + QStringLiteral(" length error"));
        if (f.rule == Rule::YesNo)
            c.check(control)->setChecked(false);
        return;
    }
    switch (f.rule) {
    case Rule::None:
    // Mask cells are skipped here because readMasks puts a whole column together at once.
    case Rule::Mask:
        return;
    case Rule::Digits:
    case Rule::Gather:
    case Rule::Level:
    case Rule::LoopLevel:
        readNumber(f, s);
        return;
    case Rule::Item:
        readItem(f, s, c.combo(control));
        break;
    case Rule::Voltage:
        // The list depends on the revision taken from the file, so run must have set it by now.
        readItem(f, s, voltageList(c, revision()));
        return;
    case Rule::Word:
        readWord(f, s);
        break;
    case Rule::ElType: {
        const QString text = s.mid(25, 21).trimmed();
        // IDMT is preset, so an unknown text ends as IDMT with a message.
        int index = 1;
        if (text == QLatin1String("INST"))
            index = 0;
        else if (text != QLatin1String("IDMT"))
            report(QString::fromLatin1(f.name) + QStringLiteral(" out of range : ") + text + QString::fromLatin1(f.deflt));
        c.combo(control)->setItemIndexQuiet(index);
        break;
    }
    case Rule::CtRatio:
        readCtRatio(s);
        return;
    case Rule::Hex: {
        // Characters that are not hex digits are dropped: "0x1f" becomes "0X1F" and then "01F".
        // Only when nothing remains is "0000" stored.
        const QString text = cols(s, f.col, f.width).toUpper();
        QString hex;
        for (QChar ch : text)
            if (asciiDigit(ch) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('F')))
                hex += ch;
        if (hex.isEmpty()) {
            report(QString::fromLatin1(f.name) + QStringLiteral(" value incorrect : ") + text + QString::fromLatin1(f.deflt));
            hex = QStringLiteral("0000");
        }
        c.setText(control, hex);
        return;
    }
    case Rule::YesNo: {
        const QString ch = s.mid(25, 1).toUpper();
        if (ch != QLatin1String("Y") && ch != QLatin1String("N"))
            report(QStringLiteral("Canbus RZ type incorrect ") + ch + QStringLiteral(" changed to No."));
        c.check(control)->setChecked(ch == QLatin1String("Y"));
        return;
    }
    }
    handler(control);
}

void Reader::readMasks() {
    for (int k = 1; k <= 6; ++k) {
        const int column = 8 + 3 * k;
        bool shortLine = false;
        for (int r = 0; r < 8; ++r)
            shortLine = shortLine || line(52 + 2 * r).size() < column;
        if (shortLine) {
            report(QStringLiteral("Logic function %1 mask length error").arg(k));
            // The editor of this function keeps its text, and for the first function the handler
            // below is not called either.
            continue;
        }
        int mask = 0;
        bool bad = false;
        for (int r = 0; r < 8; ++r) {
            const QChar ch = line(52 + 2 * r)[column - 1];
            if (ch == QLatin1Char('1'))
                mask |= 1 << r;
            else if (ch != QLatin1Char('0'))
                bad = true;
        }
        c.setText(QStringLiteral("ebLF%1_Table").arg(k), QString::number(mask));
        if (bad)
            report(QStringLiteral("Logic function %1 mask error check T%1 column").arg(k));
        if (k == 1)
            handler("truthTableView");
    }
}

// Finds the first line that contains the label anywhere, from the first index up to but not
// including the second, or returns -1. The label is trimmed, so its indentation does not matter.
int Reader::find(const QString& label, int from, int to) const {
    const QString key = label.trimmed();
    for (int i = qMax(0, from); i < to && i < L.size(); ++i)
        if (L[i].contains(key))
            return i;
    return -1;
}

// Finds each network value by its label. With chained set, a search starts at the line of the
// previous hit, so labels must come in table order; otherwise each one searches the whole range. A
// missing or bad value never keeps the old setting: names become empty, numbers and list choices
// 0.
void Reader::readNet(int module, int protocol, int from, int to, bool chained) {
    int at = from;
    bool lost = false; // chained searches: once a label is missing, the rest are too
    for (const NetLabel& l : netLabels(module, protocol)) {
        const int found = lost ? -1 : find(l.label, at, to);
        if (chained) {
            if (found < 0)
                lost = true;
            else
                at = found;
        }
        const QString value = found < 0 ? QString() : L[found].mid(kLabelValueColumn - 1).trimmed();
        switch (l.kind) {
        case NetKind::DeviceName:
            if (found < 0)
                report(QStringLiteral("Could not find devce name"));
            c.setText(l.controls[0], value);
            break;
        case NetKind::Address: {
            const QString suffix = netAddressSuffix(module, protocol, l.name);
            // All four start at 0, so a missing or misshapen address clears the whole group, while
            // one bad byte clears just itself.
            int bytes[4] = {0, 0, 0, 0};
            if (found < 0) {
                report(l.name + QStringLiteral(" not found.") + suffix);
            } else if (value.size() < 15 || value[3] != QLatin1Char(':') || value[7] != QLatin1Char(':') ||
                       value[11] != QLatin1Char(':')) {
                report(l.name + QStringLiteral(" format incorrect : ") + value + suffix);
            } else {
                for (int g = 0; g < 4; ++g) {
                    const QString group = value.mid(4 * g, 3);
                    const bool ok = asciiDigit(group[0]) && asciiDigit(group[1]) && asciiDigit(group[2]);
                    auto* spin = c.spin(l.controls[g]);
                    // Messages count the bytes from the right: the first group is byte 4 and the
                    // last is byte 1.
                    if (!ok)
                        report(QStringLiteral("%1 byte %2 format incorrect : %3 Changed to 000").arg(l.name).arg(4 - g).arg(group));
                    else if (group.toInt() < spin->minValue() || group.toInt() > spin->maxValue())
                        report(QStringLiteral("%1 byte %2 format outof range : %3 Changed to 000").arg(l.name).arg(4 - g).arg(group));
                    else
                        bytes[g] = group.toInt();
                }
            }
            for (int g = 0; g < 4; ++g)
                c.spin(l.controls[g])->setValue(bytes[g]);
            break;
        }
        case NetKind::Timeout: {
            auto* spin = c.spin(l.controls[0]);
            int v = 0;
            // The digits are looked at only after the length test in the chain below, so indexing
            // them stays within the text.
            const QString three = value.left(3);
            if (found < 0)
                report(QStringLiteral("Modbus time out not found. Changed to 0 Seconds"));
            else if (value.size() < 3)
                report(QStringLiteral("Modbus time out length incorrect : ") + value + QStringLiteral(" Changed to 000 Seconds"));
            else if (!asciiDigit(three[0]) || !asciiDigit(three[1]) || !asciiDigit(three[2]))
                report(QStringLiteral("Modbus time out format incorrect : ") + three + QStringLiteral(" Changed to 000 Seconds"));
            else if (three.toInt() < spin->minValue() || three.toInt() > spin->maxValue())
                report(QStringLiteral("Modbus timeout out of range : ") + three + QStringLiteral(" Changed to 000 Seconds"));
            else
                v = three.toInt();
            spin->setValue(v);
            break;
        }
        case NetKind::Bit:
        case NetKind::Word: {
            QTableWidget* grid = c.grid(l.controls[0]);
            const QStringList& list = l.kind == NetKind::Bit ? config::fieldbus::bitList() : config::fieldbus::wordList();
            int index = 0;
            if (found < 0) {
                report(QStringLiteral("Could not find ") + l.name);
            } else {
                // -1 marks "not found yet" for the search. It must not reach the grid, so it is
                // turned into 0 below.
                index = -1;
                for (int i = 0; i < list.size() && index < 0; ++i)
                    if (list[i].trimmed() == value)
                        index = i;
                // A text the relay does not know would travel as 255.
                if (index < 0) {
                    report(l.name + QStringLiteral(" out of range : ") + value + QStringLiteral(" changed to Zero"));
                    index = 0;
                }
            }
            config::fieldbus::setCellIndex(grid, l.row, l.col, index);
            break;
        }
        }
    }
}

void Reader::readComms() {
    handler("commsProtocolList");
    // Files before revision 01B have the type line at another number. The protocol fields count
    // from that line, so they move with it.
    const int typeLine = code < kRevision01B ? kOldCommsTypeLine : kCommsTypeLine;
    readField(commsTypeField(), typeLine);
    // Taken from the drop-down and not from the text, so an unknown name has already become the
    // default here.
    const int protocol = c.combo(QStringLiteral("cbCommsProtocol"))->itemIndex();
    for (const Field& f : protocolFields(protocol))
        readField(f, typeLine + f.line);
    const int last = int(L.size()) - 1;
    // The header ends the search for internal labels; without that limit a missing one could be
    // found among the external module's lines. The end index is exclusive, so the very last line
    // of the file is not searched.
    const int extHeader = find(QStringLiteral("External Communication Module Settings"), kCommsTypeLine + 1, last);
    if ((protocol == 4 || protocol == 5) && code >= kRevision01B)
        readNet(0, protocol, kCommsTypeLine, extHeader >= 0 ? extHeader : last, false);
}

// Loads the whole file in a fixed order. The line count and the title are checked first, and a
// refusal there leaves r.applied untouched with no editor changed. Past that point the load always
// completes, whatever the messages say.
void Reader::run(ReadResult& r) {
    if (L.size() < kMinLines) {
        report(QStringLiteral("Line count not matching"));
        r.messages = msgs;
        return;
    }
    if (!line(1).contains(QLatin1String("Vorquel Relay Settings"))) {
        report(QStringLiteral("Not a Vorquel settings file"));
        r.messages = msgs;
        return;
    }
    bool shortRevision = false;
    code = revisionCode(line(2), &shortRevision);
    if (shortRevision)
        report(QStringLiteral("File revision length error"));

    // The file's firmware revision steers the gated lines below.
    if (line(3).size() > 83)
        c.memo(QStringLiteral("mbSW_Rev"))->setText(line(3).mid(82).trimmed());
    // The caption has to follow the revision just read, as the wording of the matching line in the
    // file does.
    c.check(QStringLiteral("cbLowPassFilter_Sel"))
        ->setText(olderFilter(revision()) ? QStringLiteral("Moving Average Filter Select") : QStringLiteral("Vacuum fail"));

    const QString drive = line(6);
    if (drive.size() > 12) {
        QString trimmedId = drive.mid(12, 8);
        // Only blanks at the end go; leading ones belong to the text. This also turns the single
        // blank the writer uses for an empty text back into an empty one.
        while (trimmedId.endsWith(QLatin1Char(' ')))
            trimmedId.chop(1);
        c.setText(QStringLiteral("ebDriveID"), trimmedId);
        if (c.has(QStringLiteral("mbDriveID")))
            c.setText(QStringLiteral("mbDriveID"), trimmedId);
    }
    if (drive.size() > 66) {
        QString name = drive.mid(66, 20);
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        c.setText(QStringLiteral("ebUserName"), name);
        if (c.has(QStringLiteral("mbUserName")))
            c.setText(QStringLiteral("mbUserName"), name);
    }

    const std::vector<Field>& all = fields();
    // Each pass walks the whole table and reads the fields its test picks, in table order.
    // Handlers run during a pass, so the order of the passes is part of the result.
    auto pass = [&](auto pick) {
        for (const Field& f : all)
            if (pick(f))
                readField(f, f.line);
    };
    // The whole left half is read before the right half, and not line by line.
    pass([](const Field& f) { return f.line >= 11 && f.line <= 44 && f.col < kRightColumn; });
    pass([](const Field& f) { return f.line >= 11 && f.line <= 44 && f.col >= kRightColumn; });
    readMasks();
    // These lines also hold the mask cells that readMasks has just read, so only the item fields
    // are left to take.
    pass([](const Field& f) { return f.line >= 52 && f.line <= 67 && f.rule == Rule::Item; });
    pass([](const Field& f) { return f.line >= 68 && f.line <= 250; });
    readComms();
    if (code >= kRevision01B)
        pass([](const Field& f) { return f.line >= 251 && f.line <= 266; });

    const int last = int(L.size()) - 1;
    if (code >= kRevision02A) {
        handler("clearExtCommsBytes");
        const int header = find(QStringLiteral("External Communication Module Settings"), kCommsTypeLine + 1, last);
        // Searching from the header down keeps text above the section from being taken for the
        // type line.
        const int typeAt = header < 0 ? -1 : find(QStringLiteral("External Communication Type... :"), header, last);
        if (header < 0) {
            report(QStringLiteral("External communication setting not found"));
        } else if (typeAt < 0) {
            report(QStringLiteral("External communication type not found"));
        } else {
            // The internal type field is borrowed as a copy, with its own column, control and
            // name. A minimum length of 0 means a line without a value is judged by its content
            // and not by its length.
            Field type = commsTypeField();
            type.col = kLabelValueColumn;
            type.minLen = 0;
            type.control = "cbExtCommsTypeSel";
            type.name = "External communication module";
            readField(type, typeAt);
            const int ext = c.combo(QStringLiteral("cbExtCommsTypeSel"))->itemIndex();
            if (ext == 4 || ext == 5)
                readNet(1, ext, typeAt, last, true);
        }
    } else {
        // Files before revision 02A have no external section, so the first item is selected and
        // its handler is called by hand.
        c.combo(QStringLiteral("cbExtCommsTypeSel"))->setItemIndexQuiet(0);
        handler("cbExtCommsTypeSel");
    }
    e.st->SettingsSaved = true;
    // Set even when there are messages: it says the editors were filled, not that every value was
    // accepted.
    r.applied = true;
    r.messages = msgs;
}

} // namespace

ReadResult loadIntoEditors(Editors& editors, const QByteArray& bytes) {
    ReadResult r;
    r.lines = bytes.size() > kMaxFileBytes ? QStringList() : splitLines(bytes);
    // Tested on the raw size, so an oversized file is neither split into lines nor shown to the
    // reader.
    if (bytes.size() > kMaxFileBytes) {
        // Far beyond any settings file: not read at all.
        r.messages << QStringLiteral("Not a Vorquel settings file");
        return r;
    }
    // Change handlers leave captions and SettingsSaved alone while a file loads.
    struct Guard {
        bool& flag;
        bool old;
        // Puts back the earlier value, not simply false, so a load inside another load does not
        // end the outer one's state. It runs on every way out, exceptions included.
        ~Guard() { flag = old; }
    } guard{editors.st->LoadingSettingsFile, editors.st->LoadingSettingsFile};
    editors.st->LoadingSettingsFile = true;
    Reader(editors, r.lines).run(r);
    // A refused file leaves this mark as it was, since the editors still hold their former values.
    if (r.applied)
        editors.st->editorsHoldFile = true;
    return r;
}

// Moves the chosen voltage to the other list when file and relay revisions use different ones. An
// empty result means it was carried over or there was nothing to carry; otherwise it is the text
// the other list lacks, and that list keeps its selection.
QString carryVoltage(const ctl::Controls& controls, const QString& fileRevision, const QString& relayRevision) {
    ctl::ComboList* from = voltageList(controls, fileRevision);
    ctl::ComboList* to = voltageList(controls, relayRevision);
    if (from == to || from->currentIndex() < 0)
        return {};
    const QString text = from->currentText().trimmed();
    const QStringList items = to->items();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].trimmed() == text) {
            to->setItemIndexQuiet(i);
            return {};
        }
    return text;
}

// Returns an empty string on success and a message otherwise. It asks for one byte more than the
// limit, so loadIntoEditors can tell an oversized file by its size without the rest being read.
QString readFile(const QString& path, QByteArray* bytes) {
    if (const QString why = ctl::notRegularFileReason(path); !why.isEmpty())
        return QStringLiteral("Cannot open file \"%1\". %2.").arg(QDir::toNativeSeparators(path), why);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open file \"%1\". %2.").arg(QDir::toNativeSeparators(path), ctl::reasonOf(f));
    *bytes = f.read(kMaxFileBytes + 1);
    // A read can fail halfway and leave part of the data in bytes, so callers must look at the
    // returned message first.
    if (f.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot open file \"%1\". %2.").arg(QDir::toNativeSeparators(path), ctl::reasonOf(f));
    return {};
}

// As with readFile, an empty string means success, and any other result is a complete message for
// the user.
QString saveAtomically(const QString& path, const QByteArray& bytes) {
    if (const QString reason = ctl::saveFile(path, bytes); !reason.isEmpty())
        return QStringLiteral("Cannot save file \"%1\". %2.").arg(QDir::toNativeSeparators(path), reason);
    return {};
}

} // namespace settingsfile
