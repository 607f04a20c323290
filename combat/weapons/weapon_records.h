#pragma once
// The numbers of one gun. HeroWeaponData is a gun of the player's loadout: the
// base values of table wpnConfig plus the bonuses of its seven parts and of the
// hero. WeaponData is the gun of an enemy, of the turret or of an ally: the base
// values plus the level bonuses of table wpn_up. Each stat total is computed on
// its first read after a load (total = base + bonus) and kept.
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "profile/services.h"

namespace engine {
class Object;
}
class HeroData;

// The special ammunition of a weapon (table item_special_bullet); item id 0
// and empty fields for a weapon without one.
class SpecialBulletItem {
 public:
  // A weapon id, or a level id of more than four digits (divided by 1000).
  void LoadSpecialBulletItem(std::int64_t weaponId);

  std::int32_t item_ID = 0, item_type = 0, wpn_ID = 0;
  std::string item_name, items_pic;
  std::int32_t fixed_damage = 0;
  float Percent_damage = 0;
  std::int32_t item_number = 0;
  float item_price = 0;
  std::string item_word;
};

// The fields and stat properties both records share.
class WeaponRecord {
 public:
  virtual ~WeaponRecord() = default;

  // Totals: computed from base + bonus while they are 0 or less; the setters
  // store a total directly.
  float Weapon_fire_power();
  float Weapon_penetrate();
  float Weapon_crit();
  float Weapon_fire_rate();
  float Weapon_magazine_size();
  float Weapon_reload_speed();
  float Weapon_accuracy();
  float Weapon_recoil();
  void Weapon_fire_power(float v) { m_fire_power_Total = v; }
  void Weapon_penetrate(float v) { m_penetrate_Total = v; }
  void Weapon_crit(float v) { m_crit_Total = v; }
  void Weapon_fire_rate(float v) { m_fire_rate_Total = v; }
  void Weapon_magazine_size(float v) { m_magazine_size_Total = v; }
  void Weapon_reload_speed(float v) { m_reload_speed_Total = v; }
  void Weapon_accuracy(float v) { m_accuracy_Total = v; }
  void Weapon_recoil(float v) { m_recoil_Total = v; }
  float Crit_damage() const { return crit_damage; }
  void Crit_damage(float v) { crit_damage = v; }

  // Base values of the wpnConfig row.
  std::string type_name, wpn_name, wpn_model, wpn_texture;
  float combat = 0;
  float fire_power = 0, penetrate = 0, crit = 0, fire_rate = 0, magazine_size = 0, reload_speed = 0,
        accuracy = 0, recoil = 0;
  float crit_damage = 0, headshot_damage = 0, wpn_penetrate = 0;
  float accuracy_angle = 0, stability_angle = 0;
  float max_value = 0, up_value = 0, down_value = 0, shake_value = 0, back_speed = 0;
  std::string sound_reload, sound_fire;
  float aim_fov = 0, aim_angle = 0, para_1 = 0, para_2 = 0;
  std::int32_t is_ballistic = 0;
  float spark_type = 0, spark_rate = 0, increase_spped = 0, decrease_speed = 0;

  // Bonuses.
  float combat_add = 0, fire_power_add = 0, penetrate_add = 0, crit_add = 0, fire_rate_add = 0,
        magazine_size_add = 0, reload_speed_add = 0, accuracy_add = 0, recoil_add = 0;

  // Totals (0 after every load).
  float m_combat_Total = 0, m_fire_power_Total = 0, m_penetrate_Total = 0, m_crit_Total = 0,
        m_fire_rate_Total = 0, m_magazine_size_Total = 0, m_reload_speed_Total = 0, m_accuracy_Total = 0,
        m_recoil_Total = 0;

  bool m_IsLoadSpecialBullet = false;
  SpecialBulletItem m_bulletItem;

 protected:
  void ClearTotals();
};

class HeroWeaponData final : public WeaponRecord, public profile::LoadoutWeapon {
 public:
  // id: a weapon id ("1203") or a WeaponLevelId ("1203005") as text. A level of 2
  // or more loads every part at that level; otherwise the current part levels.
  void LoadDataById(std::string_view id) override;
  void LoadDataByIdAndLevel(std::string_view id, std::int32_t level);
  // Adds the hero's critical and reload bonuses; once after each load.
  void PlayerAdd(const HeroData* hero) override;

  float Weapon_all_combat();

  // The shot direction: pitch and yaw turned by up to the spread range.
  static glm::quat GetRandomRotation(HeroWeaponData& weapon, const glm::quat& rotation);
  // Laser-sight beams under slot (machine guns only).
  void CreateLaser(engine::Object* source, engine::Object* slot);

  std::int32_t LoadoutWeaponId() const override { return wpn_ID; }
  float LoadoutCombat() override { return Weapon_all_combat(); }

  std::int32_t wpn_type = 0;
  float bullet_nub = 0;
  std::int32_t wpn_all_ID = 0;
  std::int32_t wpn_ID = 0;
};

class WeaponData final : public WeaponRecord {
 public:
  // A WeaponLevelId as text; "-1" leaves the record as it is.
  void LoadDataById(std::string_view wpnAllId);

  // combat + combat_add on every read.
  float Weapon_all_combat() const { return combat + combat_add; }
  float Wpn_penetrate() const { return wpn_penetrate; }
  void Wpn_penetrate(float v) { wpn_penetrate = v; }
  float Recoil() const { return recoil; }
  void Recoil(float v) { recoil = v; }

  static glm::quat GetRandomRotation(WeaponData& weapon, const glm::quat& rotation);
  void CreateLaser(engine::Object* source, engine::Object* slot);
  // Text of id * 1000 + level.
  static std::string GetAllId(std::int32_t id, std::int32_t level);

  float wpn_type = 0;
  std::string m_fireEffect;
  float highest_star = 0, highest_level = 0;
  std::string wpn_all_ID;
  std::int32_t wpn_ID = 0;
  std::int32_t wpn_lv = 0;
  float wpn_CurExp = 0, wpn_money = 0;
};
