// How a block on screen differs from what the relay last reported: each
// field of the block's last record, taken as its decoder takes it, beside the
// value its writer would send now.
#pragma once

#include "config/FieldDiff.h"

#include <QList>
#include <QString>

struct Shell;
class QWidget;

namespace config::writediff {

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

} // namespace config::writediff
