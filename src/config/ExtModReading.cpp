#include "config/ExtModReading.h"

namespace config {

long long roundHalfEven(long long num, long long den) {
    long long q = num / den;
    long long r = num % den;
    if (r < 0) { // floor division
        --q;
        r += den;
    }
    if (2 * r > den || (2 * r == den && (q % 2 != 0)))
        ++q;
    return q;
}

QString analogueOutputReading(int typeIndex, int hi, int lo, const QString& levelLine) {
    if (typeIndex > 1)
        return levelLine;
    // Output range in tenths of a mA by type: 4-20 mA, 0-20 mA, otherwise 0-25 mA.
    const long long top = typeIndex == 0 || typeIndex == 1 ? 200 : 250;
    const long long bottom = typeIndex == 0 ? 40 : 0;
    if (hi == lo)
        return QStringLiteral("0"); // no slope: nothing to scale back
    bool ok = false;
    const long long level = levelLine.trimmed().toLongLong(&ok);
    if (!ok)
        return QStringLiteral("0");
    // value = (level - offset) / slope with slope = (top - bottom) / (hi - lo)
    // and offset = bottom - slope * lo, kept exact so halves round as halves.
    const long long num = (level - bottom) * (hi - lo) + lo * (top - bottom);
    return QString::number(roundHalfEven(num, top - bottom));
}

} // namespace config
