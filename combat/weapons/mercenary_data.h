#pragma once
// The records of an ally: its hero, its gun and its item.
#include <cstdint>
#include <memory>
#include <span>

#include "combat/items/item_use_data.h"
#include "combat/weapons/weapon_records.h"
#include "engine/component.h"
#include "profile/hero_data.h"

class MercenaryData : public engine::Component {
 public:
  std::int32_t m_MercenaryID = 0;
  std::unique_ptr<HeroData> m_heroData;
  std::unique_ptr<WeaponData> m_weaponData;
  std::unique_ptr<ItemUseData> m_itemData;

  void Awake() override { m_MercenaryID = 0; }
  // Empty hero and gun records and the record of item "401".
  void Init();
  // The hero record of heroId (the level is not used), the gun of weaponId (a
  // WeaponLevelId) and the record of the first item; no items leave the item
  // record empty.
  void Init(std::int32_t heroId, std::int32_t level, std::int32_t weaponId, std::span<const std::int32_t> itemIds);
};
