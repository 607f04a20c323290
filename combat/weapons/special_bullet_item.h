#pragma once
// A weapon's special ammunition: the clip item of table item_special_bullet
// that belongs to the weapon. A weapon without one keeps item id 0.
#include <cstdint>
#include <map>
#include <string>

class SpecialBulletItem {
 public:
  // weaponId: a weapon id (1101) or a weapon-level id (1101001).
  void LoadSpecialBulletItem(std::int32_t weaponId);
  bool HasItem() const { return item_ID != 0; }

  std::int32_t item_ID = 0;
  std::int32_t item_type = 0;
  std::int32_t wpn_ID = 0;
  std::string item_name;
  std::string items_pic;
  std::int32_t fixed_damage = 0;
  float Percent_damage = 0;
  std::int32_t item_number = 0;
  float item_price = 0;
  std::string item_word;

  // Weapon id -> item id over the whole table; a weapon listed twice keeps its
  // first row (the later ones are logged).
  static const std::map<std::int32_t, std::int32_t>& IDDictory();
};
