// The simulation sequence: a table of up to 99 states, each a time with the
// simulated values to hold for it, or a command in the time column. This is
// the pure part: reading a command and deciding one step. The Test page
// applies the step to its controls and its timer.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace service {

inline constexpr int kSeqRows = 99;     // states 1..99
inline constexpr int kSeqColumns = 18;  // time/command + 17 values
inline constexpr int kSeqValues = 17;
inline constexpr int kSeqPollMs = 50;   // waits and jumps are looked at again this often
inline constexpr int kSeqMinMs = 50;
inline constexpr int kSeqMaxMs = 24 * 60 * 60 * 1000;

enum class SeqKind { Time, End, Loop, WaitSet, WaitReset, IfInput, IfStarter, Invalid };

struct SeqCommand {
    SeqKind kind = SeqKind::Invalid;
    int ms = 0;     // Time
    int io = 0;     // starter output or digital input number (as written, 0..9)
    int target = 0; // Loop, IfInput, IfStarter: the state to go to
};

// Reads the time column of a state (surrounding blanks removed). Commands sit
// at fixed characters: "loop x" (x at 6, or 6 and 7), "wait !z" (z at 7),
// "wait z" (z at 6), "if dy go x" and "if sy go x" (y at 5, x at 10, or 10 and
// 11). A missing or non-digit parameter, characters after the parameter, a
// target outside 1..99 or a time outside 50 ms .. one day is Invalid.
SeqCommand parseSeqCommand(const QString& cell);

// A value cell: a whole number with optional sign, blanks around allowed.
bool parseSeqValue(const QString& cell, int& value);

// What one timer event does.
struct SeqStep {
    enum Action {
        Wrap,    // past the last state: start again at 1
        Stop,    // "end"
        Invalid, // bad command or value: stop with the message
        Move,    // go to `next` (may equal the current state: wait on)
        Apply,   // put `values` into the controls, then go to `next`
    };
    Action action = Invalid;
    int next = 1;
    int interval = kSeqPollMs;
    std::array<int, kSeqValues> values{};
};

// The relay's outputs and inputs the commands test, from the last status record.
struct SeqInputs {
    std::function<bool(int)> starterOutput; // 1..9
    std::function<bool(int)> digitalInput;  // 1..7
};

// One step at `state` with that row's 18 cells (time first).
SeqStep sequenceStep(int state, const QStringList& row, const SeqInputs& io);

// The 1782 lines of a ".sim" file: rows 1..99, columns 1..18, one cell a line.
inline constexpr int kSimFileLines = kSeqRows * kSeqColumns;
// Writes the cells (row-major, 1782 of them) through a temporary file; returns
// an empty string or the file system's message.
QString writeSimFile(const QString& path, const QStringList& cells);
struct SimFileRead {
    QStringList cells; // 1782 when ok
    QString error;     // empty when ok
};
// Reads the whole file and checks it before anything is applied: exactly
// 1782 lines, CR LF or LF, no line breaks or control characters inside a cell.
SimFileRead readSimFile(const QString& path);

} // namespace service
