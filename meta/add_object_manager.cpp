/*
 * Turns reward units into changes of the profile, weapon, inventory and energy stores, chosen by
 * the unit's type. Single grants and lists share one switch; timed energy instead arrives as an
 * event, is checked against the day's windows and goes straight to the energy store. Without an
 * energy store in the context, energy is silently dropped.
 */
#include "meta/add_object_manager.h"

#include "combat/services/guide_mode_flags.h"
#include "combat/weapons/weapon_data_manager.h"
#include "engine/context.h"
#include "engine/prefs_batch.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/item_manager.h"
#include "meta/services.h"
#include "profile/player_data_manager.h"

AddObjectManager& AddObjectManager::Instance() {
  return engine::Slot<AddObjectManager>();
}

AddObjectManager::AddObjectManager()
    : m_onCheckTime(GlobalEventRegistry::Subscribe(EventName::CAN_GET_ENERGY, this, &AddObjectManager::OnCheckTime)) {}

AddObjectManager::~AddObjectManager() = default;

void AddObjectManager::AddObjectByObjectInfo(const GameDefine::ObjectInfo& info) {
  using T = GameDefine::EN_ObjectType;
  // Diamonds, gold and energy use only the count, a weapon only the id, an item both. A type not
  // listed changes nothing.
  switch (info.objectType) {
    case T::ObjectDiamond: PlayerDataManager::GetInstance().DiamondsChange(info.objectNum); break;
    case T::ObjectGold: PlayerDataManager::GetInstance().MoneyChange(info.objectNum); break;
    case T::ObjectWeapen: {
      // Stores the guide status and the unlock together.
      engine::PrefsBatch batch;
      if (info.objectId == 1201) GuideModeFlags::SetGuideModeStatus(3);
      WeaponDataManager::Instance().weaponUnLock(info.objectId);
      break;
    }
    case T::ObjectItem: ItemManager::instance().AddItem(info.objectId, info.objectNum); break;
    case T::ObjectEnergy:
      if (auto* energy = engine::Service<meta::EnergyStore>()) {
        engine::PrefsBatch batch;
        energy->AddEnergy(info.objectNum);
        energy->SaveEnergyTask();
      }
      break;
    default: break;
  }
}

void AddObjectManager::AddObjectByObjectInfoList(const std::vector<GameDefine::ObjectInfo>& list) {
  // The batches opened for weapons and energy nest inside this one.
  engine::PrefsBatch batch;
  for (const auto& info : list) AddObjectByObjectInfo(info);
}

void AddObjectManager::OnCheckTime(bool ok, engine::DateTime now, const std::any& data) {
  if (!ok) return;
  // The pointer form gives null instead of throwing when the data holds another type; no energy is
  // added then.
  const auto* info = std::any_cast<GameDefine::ObjectInfo>(&data);
  const engine::DateTime today = engine::Clock::Now();
  auto at = [&](int h, int m) {
    return engine::ToUnix(today.year, today.month, today.day, h, m, 0, today.utcOffsetMinutes);
  };
  static constexpr int kWindows[4][4] = {{7, 55, 10, 55}, {11, 55, 14, 55}, {17, 55, 19, 55}, {20, 55, 22, 55}};
  bool inside = false;
  // Both ends count: 10:55:00 is still inside the first window, 10:55:01 is not.
  for (const auto& w : kWindows)
    inside = inside || (now.unixSeconds >= at(w[0], w[1]) && now.unixSeconds <= at(w[2], w[3]));
  engine::PrefsBatch batch;
  if (auto* energy = engine::Service<meta::EnergyStore>()) {
    if (inside && info) energy->AddEnergy(info->objectNum);
    // Saving and the announcement below also happen outside the windows.
    energy->SaveEnergyTask();
  }
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
}
