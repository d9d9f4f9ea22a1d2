#include "audit/Compare.h"

namespace audit {

// Placeholder until the comparison tables land: no differences.
CompareResult compareSettings(const CompareContext&, QStringList&, const QStringList&, Outcomes&) { return {}; }

} // namespace audit
