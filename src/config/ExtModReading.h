// The reading shown beside an analogue output: the output's level (tenths of a
// mA) scaled back into the units of its source.
#pragma once

#include <QString>

namespace config {

// num / den rounded to the nearest integer, halves to the even one (den > 0).
long long roundHalfEven(long long num, long long den);

// Reading of an analogue output whose channel is active: typeIndex is the
// output type selector's item (-1: none), hi / lo the 20 mA and 0/4 mA values,
// levelLine the first line of the output's level field. Types above 1 show
// the level text itself; a level that is not an integer reads "0".
QString analogueOutputReading(int typeIndex, int hi, int lo, const QString& levelLine);

} // namespace config
