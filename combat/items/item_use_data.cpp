/*
 * Fills the record from its item_use row through a table that binds column names to members; a new
 * column needs a member and an entry here.
 */
#include "combat/items/item_use_data.h"

#include "config/config_manager.h"
#include "config/row_binding.h"

void ItemUseData::LoadDataById(std::string_view itemId) {
  if (itemId == "-1") return;
  using R = ItemUseData;
  constexpr auto row = config::Bind<R>(
      config::Int(&R::item_type, "item_type"), config::Text(&R::item_name, "item_name"),
      config::Float(&R::item_range, "item_range"), config::Float(&R::item_damage_lower, "item_damage_lower"),
      config::Float(&R::item_damage_upper, "item_damage_upper"), config::Float(&R::item_cool, "item_cool"),
      config::Float(&R::item_HP, "item_HP"), config::Float(&R::m_shot_gap, "shot_gap"),
      config::Float(&R::m_shot_time, "shot_time"));
  item_ID = std::string(itemId);
  // The factor has no column, so without this reset a reused record would keep its former item's
  // factor.
  m_AddFactor = 1.0f;
  row.Read(config::tables::item_use::Instance(), itemId, *this);
}
