#pragma once
// The battle values of a usable item (grenade, rocket, medical kit, turret,
// air bomb, enemy items), read from table item_use.
#include <cstdint>
#include <string>
#include <string_view>

class ItemUseData {
 public:
  ItemUseData() = default;

  // Fills the record from the item_use row of itemId; "-1" leaves it unchanged.
  // Missing cells read -1.
  void LoadDataById(std::string_view itemId);

  const std::string& Item_ID() const { return item_ID; }
  void Item_ID(std::string v) { item_ID = std::move(v); }
  std::int32_t Item_type() const { return item_type; }
  void Item_type(std::int32_t v) { item_type = v; }
  const std::string& Item_name() const { return item_name; }
  void Item_name(std::string v) { item_name = std::move(v); }
  float Item_range() const { return item_range; }
  void Item_range(float v) { item_range = v; }
  float Item_damage_lower() const { return item_damage_lower; }
  void Item_damage_lower(float v) { item_damage_lower = v; }
  float Item_damage_upper() const { return item_damage_upper; }
  void Item_damage_upper(float v) { item_damage_upper = v; }
  float Item_cool() const { return item_cool; }
  void Item_cool(float v) { item_cool = v; }
  float Item_HP() const { return item_HP; }
  void Item_HP(float v) { item_HP = v; }
  float AddFactor() const { return m_AddFactor; }
  void AddFactor(float v) { m_AddFactor = v; }
  float Shot_gap() const { return m_shot_gap; }
  void Shot_gap(float v) { m_shot_gap = v; }
  float Shot_time() const { return m_shot_time; }
  void Shot_time(float v) { m_shot_time = v; }

 private:
  std::string item_ID;
  std::int32_t item_type = 0;
  std::string item_name;
  float item_range = 0, item_damage_lower = 0, item_damage_upper = 0, item_cool = 0, item_HP = 0;
  float m_AddFactor = 1.0f;
  float m_shot_gap = 0, m_shot_time = 0;
};
