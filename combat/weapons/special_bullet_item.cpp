/*
 * Fills a special bullet record for a weapon from the item_special_bullet table.
 * LoadSpecialBulletItem turns the weapon id into an item id through IDDictory, a map built on
 * first use, then reads the columns of that item's row.
 */
#include "combat/weapons/special_bullet_item.h"

#include <string>

#include "config/config_manager.h"
#include "engine/context.h"
#include "framework/core/logger.h"

namespace {

struct SpecialBulletMap {
  bool loaded = false;
  std::map<std::int32_t, std::int32_t> ids;
};

}  // namespace

const std::map<std::int32_t, std::int32_t>& SpecialBulletItem::IDDictory() {
  SpecialBulletMap& map = engine::Slot<SpecialBulletMap>();
  if (map.loaded) return map.ids;
  // Set before reading, so even an empty table is read only once.
  map.loaded = true;
  auto& table = config::tables::item_special_bullet::Instance();
  for (int i = 0; i < table.num(); ++i) {
    const std::int32_t weapon = table.getInt(i, "wpn_ID");
    const std::int32_t item = table.getInt(i, "item_ID");
    // emplace keeps the first entry, so a repeated weapon is logged and its later item ignored.
    if (!map.ids.emplace(weapon, item).second)
      LogSystem::Logger::LogError("item_special_bullet: weapon " + std::to_string(weapon) + " is listed twice");
  }
  return map.ids;
}

void SpecialBulletItem::LoadSpecialBulletItem(std::int32_t weaponId) {
  *this = SpecialBulletItem();
  // Ids of five or more digits lose their last three: 1001005 becomes 1001, while 1001 stays.
  if (std::to_string(weaponId).size() > 4) weaponId /= 1000;
  wpn_ID = weaponId;
  const auto& ids = IDDictory();
  auto it = ids.find(weaponId);
  // Without an item only wpn_ID is set.
  if (it == ids.end() || it->second == 0) return;
  item_ID = it->second;
  auto& table = config::tables::item_special_bullet::Instance();
  const std::string id = std::to_string(item_ID);
  item_type = table.getIntById(id, "item_type");
  items_pic = table.getById(id, "items_pic").value_or("");
  item_name = table.getById(id, "item_name").value_or("");
  fixed_damage = table.getIntById(id, "fixed_damage");
  Percent_damage = table.getFloatById(id, "Percent_damage");
  item_number = table.getIntById(id, "item_number");
  item_price = table.getFloatById(id, "item_price");
  item_word = table.getById(id, "item_word").value_or("");
}
