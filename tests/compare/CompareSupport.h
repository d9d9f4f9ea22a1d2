// Settings texts for the comparison tests: the golden files of the settings
// tests, patched in place.
#pragma once

#include "settings/SettingsFileSupport.h"

#include "compare/SettingsCompare.h"

namespace cmptest {

inline QStringList goldenLines(const QString& name) {
    QFile in(sftest::goldenPath(name));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name.toStdString();
    return settingsfile::splitLines(in.readAll());
}

// One change to a text: at `line`, the text `from` (found at or after
// `column`, from 1) becomes `to`, padded or cut to the same width.
struct Patch {
    int line;
    QString from;
    QString to;
};

inline void apply(QStringList& lines, const Patch& p) {
    const qsizetype at = lines[p.line].indexOf(p.from);
    ASSERT_GE(at, 0) << "line " << p.line << " lacks " << p.from.toStdString();
    lines[p.line].replace(at, p.from.size(), p.to.leftJustified(p.from.size(), u' ', true));
}

inline QStringList patched(QStringList lines, const QList<Patch>& patches) {
    for (const Patch& p : patches)
        apply(lines, p);
    return lines;
}

inline std::vector<const compare::Row*> differing(const compare::Comparison& c) {
    std::vector<const compare::Row*> out;
    for (const compare::Row& r : c.rows)
        if (r.differs()) out.push_back(&r);
    return out;
}

} // namespace cmptest
