#include "audit/Upgrade.h"

#include <utility>

namespace audit {

// Placeholder until the upgrade process lands.
Upgrade::Upgrade(UpgradeHost host) : h(std::move(host)) {}
void Upgrade::BT_Audit_UploadSettingsClick() {}
void Upgrade::BT_Audit_BootloaderClick() {}
void Upgrade::BT_Audit_VerifySettingsClick() {}
void Upgrade::tick() {}

} // namespace audit
