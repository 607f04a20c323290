/*
 * Builds an ally's hero, gun and item records; each Init creates new ones, which destroys the old,
 * so pointers taken from them earlier become invalid.
 */
#include "combat/weapons/mercenary_data.h"

#include <string>

void MercenaryData::Init() {
  m_heroData = std::make_unique<HeroData>();
  m_weaponData = std::make_unique<WeaponData>();
  m_itemData = std::make_unique<ItemUseData>();
  m_itemData->LoadDataById("401");
}

void MercenaryData::Init(std::int32_t heroId, std::int32_t /*level*/, std::int32_t weaponId,
                         std::span<const std::int32_t> itemIds) {
  m_heroData = std::make_unique<HeroData>();
  m_heroData->LoadHeroData(heroId);
  m_weaponData = std::make_unique<WeaponData>();
  m_weaponData->LoadDataById(std::to_string(weaponId));
  m_itemData = std::make_unique<ItemUseData>();
  // Calling front() on an empty span is undefined, hence the check.
  if (!itemIds.empty()) m_itemData->LoadDataById(std::to_string(itemIds.front()));
}
