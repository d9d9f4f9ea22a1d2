// Rounding as the relay's displays do it: to the nearest integer, a value
// exactly half-way going to the even neighbour (so 2.5 gives 2 and 3.5 gives 4).
// std::round and qRound send halves away from zero and would disagree with the
// relay's own figures.
#pragma once

#include <cmath>
#include <limits>

namespace ctl {

inline double roundHalfEven(double v) {
    if (!std::isfinite(v))
        return v;
    const double down = std::floor(v);
    const double frac = v - down;
    if (frac < 0.5)
        return down;
    if (frac > 0.5)
        return down + 1.0;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// The same as a whole number; out-of-range and non-finite values are clamped
// (0 for NaN) so a display never shows garbage.
inline long long roundHalfEvenInt(double v) {
    if (std::isnan(v))
        return 0;
    const double r = roundHalfEven(v);
    constexpr double lo = double(std::numeric_limits<long long>::min());
    constexpr double hi = 9.0e18;
    if (r <= lo)
        return std::numeric_limits<long long>::min();
    if (r >= hi)
        return (long long)hi;
    return (long long)r;
}

} // namespace ctl
