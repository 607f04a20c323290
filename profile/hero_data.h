#pragma once
// The hero's fighting values: base values (table hero), level gains (hero_up),
// hit-zone factors (defense row "1") and the five worn pieces of equipment
// (equip, equip_up), with the totals the battle and the screens read.
#include <array>
#include <cstdint>
#include <span>
#include <string>

// One worn piece at one level (a row of equip_up, id = piece id * 1000 + level).
class EquipData {
 public:
  EquipData();                              // the piece of row 0 of equip_up
  explicit EquipData(std::int32_t levelRowId);

  void LoadUpData(std::int32_t levelRowId);
  void LoadDataByID(std::int32_t pieceId);
  void InitAllData();
  // Raises the level, reloads and stores the new row id in the profile's role
  // record (slot equip_ID - 201), which is saved at once. A level with no row
  // keeps the piece where it was and answers false.
  bool EquipUpGrade(float levels);

  // False when the level row (or the piece row) is missing: such a piece adds nothing.
  bool valid() const { return m_valid; }

  float equip_ID = -1;
  float equip_type = -1;
  std::string equip_name;
  std::string equip_pic;
  float equip_combat = 0;
  float hero_Base_HP_add = 0, hero_Base_def_add = 0, hero_Base_crit_add = 0, hero_Base_reload_speed_add = 0,
        hero_Base_item_cool_add = 0, hero_Base_speed_add = 0, hero_Base_item_power_add = 0, hero_Base_wpn_add = 0;
  float equipUp_equip_all_ID = -1;
  float equipUp_equip_combat_add = 0;
  float equipUp_hero_HP_add = 0, equipUp_hero_def_add = 0, equipUp_hero_crit_add = 0,
        equipUp_hero_reload_speed_add = 0, equipUp_hero_item_cool_add = 0, equipUp_hero_speed_add = 0,
        equipUp_hero_item_power_add = 0;
  float m_equip_curlevel = 0;
  float hero_HP_add = 0, hero_def_add = 0, hero_crit_add = 0, hero_reload_speed_add = 0, hero_item_cool_add = 0,
        hero_speed_add = 0, hero_item_power_add = 0;
  float hero_wpn_add = 0;

 private:
  float m_rawCombat = 0;  // equip_combat cell of the piece row
  bool m_valid = false;
};

class HeroData {
 public:
  using EquipIds = std::array<std::int32_t, 5>;

  // Hero of row 0 of table hero, level 1, the weapon of row 0 of wpn_up, the
  // profile's equipment.
  HeroData();
  HeroData(std::int32_t roleId, std::int32_t level);
  HeroData(std::int32_t roleId, std::int32_t level, std::span<const std::int32_t> equip);
  HeroData(std::int32_t roleId, std::int32_t level, std::int32_t weaponId, std::span<const std::int32_t> equip);

  // Full (re)initialisation. An equipment array of fewer than 5 values takes the
  // profile's stored values.
  void initAllData(std::int32_t roleId, std::int32_t level, std::int32_t weaponId);
  void initAllData(std::int32_t roleId, std::int32_t level, std::int32_t weaponId, std::span<const std::int32_t> equip);

  void LoadHeroData();
  void LoadHeroData(std::int32_t heroId);
  void LoadHeroData(std::int32_t heroId, std::int32_t level);
  // Loads the level row; false (record unchanged) when the row is missing.
  bool LoadHeroUpData(std::int32_t levelRowId);
  void LoadDefenseData();
  void InitEquipData();
  void InitTotalData();

  std::int32_t GetHeroMaxHP() const { return hero_total_HP; }
  // Adds experience; true when at least one level was gained.
  bool HeroAddExp(float amount);
  // Raises the piece in slot 0..4 by `levels`, saves it and recomputes. A slot
  // outside 0..4 is ignored with an error.
  void UpgradeEquip(std::int32_t slot, std::int32_t levels);

  // The profile's five stored equipment values.
  static EquipIds ProfileEquipIds();
  // Row 0 defaults.
  static std::int32_t DefaultHeroId();
  static std::int32_t DefaultWeaponId();

  std::int32_t hero_ID = 0;
  float hero_model = -1;
  std::string hero_name;
  std::int32_t hero_BaseHP = 0;
  float hero_Basespeed = 0, hero_Basecrit = 0, hero_Basewpn = 0, hero_Basedef = 0;
  float hero_all_ID = 0;
  float hero_MaxEXP = 0;
  float hero_TotalEXP = 0;
  std::int32_t hero_HP_add = 0;
  float hero_speed_add = 0, hero_crit_add = 0, hero_wpn_add = 0, hero_def_add = 0;
  float hero_Energy_max = 0;
  std::int32_t hero_cur_level = 0;
  std::int32_t hero_cur_EXP = 0;
  std::int32_t hero_cur_HP = 0;
  float hero_cur_speed = 0, hero_cur_crit = 0, hero_cur_wpn = 0, hero_cur_def = 0;
  float hero_cur_def_head = 0, hero_cur_def_body = 0, hero_cur_def_limbs = 0;
  std::int32_t hero_cur_weaponID = 0;
  float hero_Equip_HP = 0, hero_Equip_speed = 0, hero_Equip_crit = 0, hero_Equip_wpn = 0, hero_Equip_def = 0,
        hero_Equip_item_cool = 0, hero_Equip_reload_speed = 0, hero_Equip_item_power = 0;
  float hero_Equip_combat_add = 0;
  std::int32_t hero_total_HP = 0;
  float hero_total_speed = 0, hero_total_crit = 0, hero_total_wpn = 0, hero_total_def = 0;
  float hero_total_item_cool = 0, hero_total_reload_speed = 0, hero_total_item_power = 0;
  float hero_total_ExpAdd = 1.0f;
  std::int32_t hero_total_MaxHP = 0;
  std::array<EquipData, 5> m_equipsData;
};
