// How a block on screen differs from what the relay last reported: each
// field of the block's last record, taken as its decoder takes it, beside the
// value its writer would send now.
#pragma once

#include <QList>
#include <QString>

struct Shell;
class QWidget;

namespace config::writediff {

struct Field {
    QString label;
    QString relay;
    QString toWrite;
};

enum class State {
    NotCompared, // no comparison for this block
    NotRead,     // the relay has not reported the block since the port opened
    Compared,
};

struct BlockDiff {
    State state = State::NotCompared;
    QList<Field> changed;
};

// The block of write step 0..7 ("Setting", "Logic", ...).
BlockDiff compare(const Shell& shell, int step);
// "3 changed", "unchanged", "not read", or empty when not compared.
QString countText(const BlockDiff& diff);

// A readable name for an editor: the label beside it, after the title of the
// group it sits in; its object name when it has no label.
QString labelOf(const QWidget* control);

} // namespace config::writediff
