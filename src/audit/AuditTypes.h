// What the audit's parts share: the five setting groups and how each
// group's differences were resolved.
#pragma once

#include <array>

namespace audit {

enum Group { Protection = 0, Logic, StarterLogic, ExtModules, IntComms };
constexpr int kGroups = 5;

// Set by the comparison, cleared at every audit start, reported in the
// results row.
struct GroupOutcome {
    bool relayUpdated = false;
    bool templateUpdated = false;
    bool leftAsIs = false;
    bool any() const { return relayUpdated || templateUpdated || leftAsIs; }
};
using Outcomes = std::array<GroupOutcome, kGroups>;

} // namespace audit
