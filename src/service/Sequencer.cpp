/*
 * Interprets the simulation sequence table and stores it as text, without touching a widget or a
 * timer. sequenceStep takes the current state, its row and two callbacks for the relay's signals,
 * parses the time column and, for a timed state, the 17 values, and returns what the caller has to
 * carry out. Nothing is remembered between calls: a wait is expressed by returning the same state
 * again. The file functions treat cells as plain text, so a file that loads can still hold a
 * command that sequenceStep rejects.
 */
#include "service/Sequencer.h"

#include "controls/SaveFile.h"

#include <QFile>
#include <QFileInfo>

namespace service {

namespace {

// Digit at 1-based character `pos` of c, or -1.
int digitAt(const QString& c, int pos) {
    // A position past the end gives -1 like a non-digit, so the parser needs no length check
    // before looking at a parameter.
    if (pos < 1 || pos > c.size())
        return -1;
    const QChar ch = c.at(pos - 1);
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9') ? ch.digitValue() : -1;
}

// A state number at `pos`: one digit when the text ends there, else two.
int targetAt(const QString& c, int pos) {
    const int first = digitAt(c, pos);
    if (first < 0)
        return -1;
    // "loop 7" ends at position 6 and gives 7; "loop 12" goes on to position 7 and gives 12; "loop
    // 1x" gives -1.
    if (c.size() == pos)
        return first;
    const int second = digitAt(c, pos + 1);
    return second < 0 ? -1 : first * 10 + second;
}

// Two zeros read as 0 and are refused here, while "07" is accepted as state 7.
bool validTarget(int t) { return t >= 1 && t <= kSeqRows; }

// The parameter is the command's end: "loop 123" is no loop to 12.
bool endsWithTarget(const QString& c, int pos) { return c.size() <= pos + 1; }

// Empty text is no number, so a blank cell is reported as invalid and not taken as 0.
bool allDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar ch : s)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

// A fresh command has the kind Invalid, which drops the kind and parameters already filled in by
// the caller.
SeqCommand invalid() { return {}; }

} // namespace

SeqCommand parseSeqCommand(const QString& cell) {
    // Positions count from the first non-blank character. Blanks inside the text still count: a
    // second blank after "loop" moves the digit off position 6 and makes the command invalid.
    const QString c = cell.trimmed();
    SeqCommand cmd;
    if (c == QLatin1String("end")) {
        cmd.kind = SeqKind::End;
        return cmd;
    }
    if (c.startsWith(QLatin1String("loop"))) {
        cmd.kind = SeqKind::Loop;
        cmd.target = targetAt(c, 6);
        return validTarget(cmd.target) && endsWithTarget(c, 6) ? cmd : invalid();
    }
    // "wait !" before "wait": the latter is a prefix of the former.
    if (c.startsWith(QLatin1String("wait !"))) {
        cmd.kind = SeqKind::WaitReset;
        cmd.io = digitAt(c, 7);
        // The exact length allows a single digit only: "wait !3" passes, "wait !12" does not.
        return cmd.io < 0 || c.size() != 7 ? invalid() : cmd;
    }
    if (c.startsWith(QLatin1String("wait"))) {
        cmd.kind = SeqKind::WaitSet;
        cmd.io = digitAt(c, 6);
        return cmd.io < 0 || c.size() != 6 ? invalid() : cmd;
    }
    const bool ifInput = c.startsWith(QLatin1String("if d"));
    if (ifInput || c.startsWith(QLatin1String("if s"))) {
        cmd.kind = ifInput ? SeqKind::IfInput : SeqKind::IfStarter;
        cmd.io = digitAt(c, 5);
        // In "if d3 go 12" the input is at position 5 and the target at 10 and 11.
        cmd.target = targetAt(c, 10);
        return cmd.io < 0 || !validTarget(cmd.target) || !endsWithTarget(c, 10) ? invalid() : cmd;
    }
    // Nine digits at most always fit an int, so toInt cannot overflow before the range check.
    if (!allDigits(c) || c.size() > 9)
        return invalid();
    cmd.kind = SeqKind::Time;
    cmd.ms = c.toInt();
    // A zero timer would never run and a huge one looks like a hang.
    return cmd.ms < kSeqMinMs || cmd.ms > kSeqMaxMs ? invalid() : cmd;
}

bool parseSeqValue(const QString& cell, int& value) {
    const QString c = cell.trimmed();
    // One sign is taken off for the digit check, so "+-5" fails. On failure value is left
    // untouched.
    const QString digits = c.startsWith(QLatin1Char('-')) || c.startsWith(QLatin1Char('+')) ? c.mid(1) : c;
    if (!allDigits(digits) || digits.size() > 6)
        return false;
    value = c.toInt();
    return true;
}

SeqStep sequenceStep(int state, const QStringList& row, const SeqInputs& io) {
    SeqStep step;
    // State 99 moves on to 100, which ends up here and restarts at 1 without a look at the row.
    if (state < 1 || state > kSeqRows) {
        step.action = SeqStep::Wrap;
        step.next = 1;
        return step;
    }
    // A row that is too short yields an empty cell, which parses as Invalid.
    const SeqCommand cmd = parseSeqCommand(row.value(0));
    const int next = state + 1;
    // Both tests answer false for a number out of range and for a callback that was not set.
    auto starter = [&](int n) { return n >= 1 && n <= 9 && io.starterOutput && io.starterOutput(n); };
    auto input = [&](int n) { return n >= 1 && n <= 7 && io.digitalInput && io.digitalInput(n); };
    // The jumps and waits below keep this action and the default 50 ms interval; the other kinds
    // replace the action.
    step.action = SeqStep::Move;
    switch (cmd.kind) {
    case SeqKind::Invalid:
        step.action = SeqStep::Invalid;
        return step;
    case SeqKind::End:
        step.action = SeqStep::Stop;
        return step;
    case SeqKind::Loop:
        step.next = cmd.target;
        return step;
    case SeqKind::WaitReset:
        // An output outside 1..9 counts as reset: the state is passed.
        step.next = starter(cmd.io) ? state : next;
        return step;
    case SeqKind::WaitSet:
        // An output outside 1..9 is never set: "wait 0" waits until stopped.
        step.next = starter(cmd.io) ? next : state;
        return step;
    case SeqKind::IfInput:
        step.next = input(cmd.io) ? cmd.target : next;
        return step;
    case SeqKind::IfStarter:
        step.next = starter(cmd.io) ? cmd.target : next;
        return step;
    case SeqKind::Time:
        break;
    }
    // Column 0 holds the time, so value k is read from column k + 1. After a bad cell the earlier
    // values are already filled in; they count only when the action is Apply.
    for (int k = 0; k < kSeqValues; ++k) {
        if (!parseSeqValue(row.value(k + 1), step.values[size_t(k)])) {
            step.action = SeqStep::Invalid;
            return step;
        }
    }
    step.action = SeqStep::Apply;
    step.interval = cmd.ms;
    step.next = next;
    return step;
}

// ---- ".sim" files -------------------------------------------------------------------

QString writeSimFile(const QString& path, const QStringList& cells) {
    QByteArray text;
    text.reserve(kSimFileLines * 6);
    // Always writes the full number of lines: missing cells become empty lines and surplus ones
    // are dropped, so the reader's line count holds.
    for (int i = 0; i < kSimFileLines; ++i) {
        // A cell never carries a line break into the file: it would shift every later cell.
        QString cell = cells.value(i);
        cell.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += cell.toUtf8();
        text += "\r\n";
    }
    return ctl::saveFile(path, text);
}

SimFileRead readSimFile(const QString& path) {
    SimFileRead out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("I/O error or File does not exist.");
        return out;
    }
    // A sequence file is about 10 kB; anything far larger is not one.
    const QByteArray data = f.read(4 * 1024 * 1024 + 1);
    const QString name = QFileInfo(path).fileName();
    auto fail = [&](int line, const QString& expectation) {
        out.cells.clear();
        out.error = QStringLiteral("\"%1\", line %2: %3").arg(name).arg(line).arg(expectation);
        return out;
    };
    // One byte more than the limit was requested, which tells a file of exactly 4 MB from a larger
    // one.
    if (data.size() > 4 * 1024 * 1024)
        return fail(1, QStringLiteral("expected a simulation sequence file of %1 lines.").arg(kSimFileLines));
    // Text ending in a line feed splits into one empty piece too many: 1782 terminated lines give
    // 1783 pieces.
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the last line's own terminator
    QStringList cells;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // Checks bytes, not characters. The bytes of a multi-byte UTF-8 character are all 0x80 or
        // above and pass; a carriage return anywhere but at the line's end is refused.
        for (char ch : line)
            if ((uchar(ch) < 0x20 && ch != '\t') || ch == 0x7F)
                return fail(i + 1, QStringLiteral("expected one cell of text, found a control character."));
        cells << QString::fromUtf8(line);
    }
    if (cells.size() != kSimFileLines)
        return fail(qMin<qsizetype>(cells.size(), kSimFileLines) + 1,
                    cells.size() < kSimFileLines
                        ? QStringLiteral("the file ends early; expected %1 lines (99 states of 18 cells).")
                              .arg(kSimFileLines)
                        : QStringLiteral("expected the file to end after %1 lines (99 states of 18 cells).")
                              .arg(kSimFileLines));
    out.cells = cells;
    return out;
}

} // namespace service
