/*
 * Keeps one-time flags as stored ints; both methods go through FlagKey, whose empty key for an
 * unknown kind stops them before the prefs.
 */
#include "combat/services/guide_mode_flags.h"

#include <string_view>

#include "engine/prefs.h"
#include "profile/pref_keys.h"

namespace {
std::string_view FlagKey(std::int32_t kind) {
  switch (kind) {
    case 1: return prefkeys::kWeaponUpgrade;
    case 2: return prefkeys::kEquipUpgrade;
    case 3: return prefkeys::kShopBuy;
    default: return {};
  }
}
}  // namespace

void GuideModeFlags::SetGuideModeStatus(std::int32_t kind) {
  const std::string_view key = FlagKey(kind);
  if (key.empty()) return;
  // Only a stored 0 is replaced, so repeated calls write once.
  if (engine::Prefs::GetInt(key, 0) == 0) engine::Prefs::SetInt(key, 1);
}

bool GuideModeFlags::GetGuideModeStatus(std::int32_t kind) {
  const std::string_view key = FlagKey(kind);
  return !key.empty() && engine::Prefs::GetInt(key, 0) == 1;
}
