// One setting whose value on screen differs from what the relay last
// reported: what each block lists for "Settings To Write".
#pragma once

#include <QString>

namespace config::writediff {

struct Field {
    QString label;
    QString relay;
    QString toWrite;
};

} // namespace config::writediff
