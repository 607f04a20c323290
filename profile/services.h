#pragma once
// What the profile asks of services of higher layers (weapons, items,
// rewards, missions, activities, VIP). The game installs each in its context
// (engine::Context::Install) and the profile finds it with engine::Service;
// with none installed it goes on as noted at each.
#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/data/game_define.h"

class HeroData;

namespace profile {

// One loadout weapon's computed stats (the weapon record of the combat layer).
class LoadoutWeapon {
 public:
  virtual ~LoadoutWeapon() = default;
  // Loads the record of a weapon-level id given as text ("1101001").
  virtual void LoadDataById(std::string_view weaponLevelId) = 0;
  // Adds the hero's bonuses; run once after each load.
  virtual void PlayerAdd(const HeroData* hero) = 0;
  // The weapon id of the loaded record (0 or less when none).
  virtual std::int32_t LoadoutWeaponId() const = 0;
  // The record's total combat power.
  virtual float LoadoutCombat() = 0;
};

// Part levels and weapon lists (answered by WeaponDataManager). None
// installed: part levels are not touched, loadout records are stand-ins.
class WeaponStore {
 public:
  virtual ~WeaponStore() = default;
  // Sets the level (1..40) of one part (0..6) of a weapon, whatever it was.
  virtual void SetPartLevel(std::int32_t weaponId, std::int32_t part, std::int32_t level) = 0;
  // Builds the saved part levels and loads the three weapon lists.
  virtual void LoadWeapons() = 0;
  // Writes every part level of every weapon.
  virtual void SaveWeaponLevels() = 0;
  // Writes the three weapon lists (ids and locked flags).
  virtual void SaveWeaponLocks() = 0;
  // True when the player does not own the weapon.
  virtual bool IsNoHaveGunById(std::int32_t weaponId) = 0;
  // A fresh loadout weapon record.
  virtual std::unique_ptr<LoadoutWeapon> NewLoadoutWeapon() = 0;
};

// The item inventory (answered by ItemManager). None installed: every count is 0.
class ItemCounts {
 public:
  virtual ~ItemCounts() = default;
  // Items of that id held; 0 when none.
  virtual std::int32_t getItemNumById(std::int32_t id) = 0;
};

// Grants one ObjectInfo, type 4 with a negative count removing items
// (answered by AddObjectManager). None installed: grants are dropped with a warning.
class ObjectGrants {
 public:
  virtual ~ObjectGrants() = default;
  virtual void AddObjectByObjectInfo(const GameDefine::ObjectInfo& info) = 0;
};

// The daily mission flags, cleared by the daily reset (answered by
// MissionManager). None installed: the daily reset clears no mission flags.
class DailyMissions {
 public:
  virtual ~DailyMissions() = default;
  // Stores 0 under "missionIsGet" + id for every daily mission.
  virtual void ClearDailyAwardData() = 0;
  // Stores 0 under "missionIsStart" + id for every daily mission.
  virtual void ClearDailyIstartData() = 0;
};

// The activities' statistics (answered by UDActMgr). None installed: dropped.
class ActivityStatistics {
 public:
  virtual ~ActivityStatistics() = default;
  virtual void StatisticsData(std::int32_t cdType, std::int32_t addData) = 0;
};

// The VIP service's owned flag (answered by VipManage). None installed: nothing.
class VipStatus {
 public:
  virtual ~VipStatus() = default;
  virtual void SetIsBuyVip(bool isBuy) = 0;
};

}  // namespace profile
