#include "meta/add_object_manager.h"

#include <memory>

#include "combat/services/guide_manager.h"
#include "combat/weapons/weapon_data_manager.h"
#include "engine/prefs_batch.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/item_manager.h"
#include "meta/services.h"
#include "profile/player_data_manager.h"

namespace {
std::unique_ptr<AddObjectManager>& Slot() {
  static std::unique_ptr<AddObjectManager> instance;
  return instance;
}
}  // namespace

AddObjectManager& AddObjectManager::Instance() {
  auto& slot = Slot();
  if (!slot) {
    slot = std::make_unique<AddObjectManager>();
    profile::Services::objects = slot.get();
  }
  return *slot;
}

void AddObjectManager::ResetForTests() { Slot().reset(); }

AddObjectManager::AddObjectManager() {
  GlobalEventRegistry::Register(EventName::CAN_GET_ENERGY, this, &AddObjectManager::OnCheckTime);
}

AddObjectManager::~AddObjectManager() {
  // A registry reset may already have dropped the handler; unregistering a name
  // with no registration throws, which a destructor must not.
  if (GlobalEventRegistry::ListenerCount(EventName::CAN_GET_ENERGY) > 0)
    GlobalEventRegistry::Unregister(EventName::CAN_GET_ENERGY, this, &AddObjectManager::OnCheckTime);
  if (profile::Services::objects == this) profile::Services::objects = nullptr;
}

void AddObjectManager::AddObjectByObjectInfo(const GameDefine::ObjectInfo& info) {
  using T = GameDefine::EN_ObjectType;
  switch (info.objectType) {
    case T::ObjectDiamond: PlayerDataManager::GetInstance().DiamondsChange(info.objectNum); break;
    case T::ObjectGold: PlayerDataManager::GetInstance().MoneyChange(info.objectNum); break;
    case T::ObjectWeapen: {
      engine::PrefsBatch batch;
      if (info.objectId == 1201) GuideManager::SetGuideModeStatus(3);
      WeaponDataManager::Instance().weaponUnLock(info.objectId);
      break;
    }
    case T::ObjectItem: ItemManager::instance().AddItem(info.objectId, info.objectNum); break;
    case T::ObjectEnergy:
      if (meta::Services::energy) {
        engine::PrefsBatch batch;
        meta::Services::energy->AddEnergy(info.objectNum);
        meta::Services::energy->SaveEnergyTask();
      }
      break;
    default: break;
  }
}

void AddObjectManager::AddObjectByObjectInfoList(const std::vector<GameDefine::ObjectInfo>& list) {
  engine::PrefsBatch batch;
  for (const auto& info : list) AddObjectByObjectInfo(info);
}

void AddObjectManager::OnCheckTime(bool ok, engine::DateTime now, const std::any& data) {
  if (!ok) return;
  const auto* info = std::any_cast<GameDefine::ObjectInfo>(&data);
  const engine::DateTime today = engine::Clock::Now();
  auto at = [&](int h, int m) {
    return engine::ToUnix(today.year, today.month, today.day, h, m, 0, today.utcOffsetMinutes);
  };
  static constexpr int kWindows[4][4] = {{7, 55, 10, 55}, {11, 55, 14, 55}, {17, 55, 19, 55}, {20, 55, 22, 55}};
  bool inside = false;
  for (const auto& w : kWindows)
    inside = inside || (now.unixSeconds >= at(w[0], w[1]) && now.unixSeconds <= at(w[2], w[3]));
  engine::PrefsBatch batch;
  if (meta::Services::energy) {
    if (inside && info) meta::Services::energy->AddEnergy(info->objectNum);
    meta::Services::energy->SaveEnergyTask();
  }
  GlobalEventRegistry::Send(EventName::PLAYERDATACHANGE);
}
