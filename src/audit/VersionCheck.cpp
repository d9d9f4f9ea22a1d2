#include "audit/VersionCheck.h"

namespace audit {

// Placeholder until the rule files land.
VersionResult checkVersion(const QString&, const QString&) {
    VersionResult r;
    r.failed = true;
    return r;
}

} // namespace audit
