#pragma once
// Grants one reward unit (ObjectInfo: type, id, count) to its owner: diamonds
// and gold to the profile, a weapon to the weapon records, an item to the
// inventory (a negative count takes items away), energy to the energy store.
// Every reward of the game passes here; it sends no announcement of its own.
#include <any>
#include <vector>

#include "engine/clock.h"
#include "engine/listeners.h"
#include "framework/data/game_define.h"
#include "profile/services.h"

class AddObjectManager final : public profile::ObjectGrants {
 public:
  // The current context's instance (created on first use, with its
  // timed-energy handler registered).
  static AddObjectManager& Instance();

  AddObjectManager();
  ~AddObjectManager() override;

  void AddObjectByObjectInfo(const GameDefine::ObjectInfo& info) override;
  // Each unit in order, stored as one unit.
  void AddObjectByObjectInfoList(const std::vector<GameDefine::ObjectInfo>& list);
  // CAN_GET_ENERGY: inside 07:55-10:55, 11:55-14:55, 17:55-19:55 or 20:55-22:55
  // (ends included, on the device's current date) the unit's count of energy.
  void OnCheckTime(bool ok, engine::DateTime now, const std::any& data);

 private:
  engine::Subscription m_onCheckTime;
};
