#pragma once
// Identifier arithmetic of the player's guns, their part levels and weapon levels.
//
//   weapon id       = 1101 + 100 * class + index   (class 0 assault rifle, 1 sniper
//                                                    rifle, 2 machine gun; index 0..5)
//   PartLevelId     = weapon id * 1000 + part * 100 + level   (part 1..7, level 1..40)
//   WeaponLevelId   = weapon id * 1000 + level                (a row of wpn_up)
#include <cstdint>

namespace weapon_ids {

inline constexpr std::int32_t kClassCount = 3;
inline constexpr std::int32_t kGunsPerClass = 6;
inline constexpr std::int32_t kPartCount = 7;
inline constexpr std::int32_t kMaxPartLevel = 40;

constexpr std::int32_t WeaponId(std::int32_t weaponClass, std::int32_t index) {
  return 1101 + 100 * weaponClass + index;
}
constexpr std::int32_t PartLevelId(std::int32_t weaponId, std::int32_t part, std::int32_t level) {
  return weaponId * 1000 + part * 100 + level;
}
constexpr std::int32_t WeaponLevelId(std::int32_t weaponId, std::int32_t level) { return weaponId * 1000 + level; }
// The loadout value of a gun: its level-1 WeaponLevelId.
constexpr std::int32_t LoadoutId(std::int32_t weaponId) { return WeaponLevelId(weaponId, 1); }
// The level held in a PartLevelId.
constexpr std::int32_t LevelOf(std::int32_t partLevelId) { return partLevelId % 100; }
// 0, 1 or 2 for a player gun's id; -1 for any other id.
constexpr std::int32_t ClassOf(std::int32_t weaponId) {
  const std::int32_t c = weaponId / 100;
  return c >= 11 && c <= 13 ? c - 11 : -1;
}
// True for the eighteen player guns.
constexpr bool IsPlayerGun(std::int32_t weaponId) {
  return ClassOf(weaponId) >= 0 && weaponId % 100 >= 1 && weaponId % 100 <= kGunsPerClass;
}

static_assert(WeaponId(1, 2) == 1203);
static_assert(PartLevelId(1203, 5, 12) == 1203512);
static_assert(WeaponLevelId(1203, 1) == 1203001);

}  // namespace weapon_ids
