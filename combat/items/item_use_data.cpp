#include "combat/items/item_use_data.h"

#include "config/config_manager.h"

void ItemUseData::LoadDataById(std::string_view itemId) {
  if (itemId == "-1") return;
  const auto& t = config::tables::item_use::Instance();
  item_ID = std::string(itemId);
  m_AddFactor = 1.0f;
  item_type = t.getIntById(itemId, "item_type");
  item_name = t.getById(itemId, "item_name").value_or("-1");
  item_range = t.getFloatById(itemId, "item_range");
  item_damage_lower = t.getFloatById(itemId, "item_damage_lower");
  item_damage_upper = t.getFloatById(itemId, "item_damage_upper");
  item_cool = t.getFloatById(itemId, "item_cool");
  item_HP = t.getFloatById(itemId, "item_HP");
  m_shot_gap = t.getFloatById(itemId, "shot_gap");
  m_shot_time = t.getFloatById(itemId, "shot_time");
}
