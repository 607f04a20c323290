#pragma once
// What the profile asks of services built in higher layers (weapons, items,
// rewards, missions, activities, audio). Each is a narrow interface that the
// owning service implements and installs at start-up; until one is installed
// the profile uses a do-nothing stand-in with the behaviour noted below.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/context.h"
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

// The weapon data manager: part levels and weapon lists.
class WeaponDataManager {
 public:
  virtual ~WeaponDataManager() = default;
  // Raises the saved level of one part (0..6) of a weapon by `levels`.
  virtual void AddPartLevel(std::int32_t weaponId, std::int32_t part, std::int32_t levels) = 0;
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

// ItemManager: the item inventory.
class ItemManager {
 public:
  virtual ~ItemManager() = default;
  // Items of that id held; 0 when none.
  virtual std::int32_t getItemNumById(std::int32_t id) = 0;
};

// AddObjectManager: grants one ObjectInfo (type 4 with a negative count removes items).
class AddObjectManager {
 public:
  virtual ~AddObjectManager() = default;
  virtual void AddObjectByObjectInfo(const GameDefine::ObjectInfo& info) = 0;
};

// MissionManager: the daily mission flags, cleared by the daily reset.
class MissionManager {
 public:
  virtual ~MissionManager() = default;
  // Stores 0 under "missionIsGet" + id for every daily mission.
  virtual void ClearDailyAwardData() = 0;
  // Stores 0 under "missionIsStart" + id for every daily mission.
  virtual void ClearDailyIstartData() = 0;
};

// UDActMgr: activity statistics.
class UDActMgr {
 public:
  virtual ~UDActMgr() = default;
  virtual void StatisticsData(std::int32_t cdType, std::int32_t addData) = 0;
};

// VipManage: the VIP service's owned flag.
class VipManage {
 public:
  virtual ~VipManage() = default;
  virtual void SetIsBuyVip(bool isBuy) = 0;
};

// AudioMusicManager: the music and effects switches.
class AudioMusicManager {
 public:
  virtual ~AudioMusicManager() = default;
  virtual void SetMusicClose(bool off) = 0;
  virtual void SetEffectClose(bool off) = 0;
  virtual void PauseAllEffect() = 0;
  virtual void RecoverAllEffect() = 0;
};

// The services installed in the current context. Not owned: an installer keeps
// its object alive while installed and installs null before it goes. Main
// thread only.
struct Services {
  static Services& Instance() { return engine::Slot<Services>(); }

  WeaponDataManager* weapons = nullptr;  // none: part levels are not touched, records are stand-ins
  ItemManager* items = nullptr;          // none: every count is 0
  AddObjectManager* objects = nullptr;   // none: grants are dropped with a warning
  MissionManager* missions = nullptr;    // none: the daily reset clears no mission flags
  UDActMgr* activities = nullptr;        // none: statistics are dropped
  VipManage* vip = nullptr;              // none: nothing
  AudioMusicManager* audio = nullptr;    // none: nothing

  // The lucky-bag counter (LuckBagManager.m_number), kept here for the profile's
  // save and load until the lucky-bag service owns it.
  std::int32_t luckBagNumber = 0;
  // Width of the device screen in pixels (new players below 1001 get sensitivity 60).
  static constexpr std::int32_t kDefaultScreenWidth = 1280;
  std::int32_t screenWidth = kDefaultScreenWidth;
};

// The current context's manager T, made on first use and then installed as the
// service `member` (the services are made first, so they outlive it).
template <class T, class Service>
T& InstalledSlot(Service* Services::*member) {
  engine::Context& context = engine::Context::Current();
  if (T* found = context.Find<T>()) return *found;
  Services& services = Services::Instance();
  T& made = context.Emplace<T>();
  services.*member = &made;
  return made;
}

// For destructors: uninstalls `self` where it is still installed as `member`.
template <class Service>
void Uninstall(Service* Services::*member, const std::type_identity_t<Service>* self) {
  if (!engine::Context::HasCurrent()) return;
  Services* services = engine::Context::Current().Find<Services>();
  if (services && services->*member == self) services->*member = nullptr;
}

}  // namespace profile
