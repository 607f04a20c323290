/*
 * Fills gun records from the configuration tables and turns their numbers into shot directions and
 * laser beams. A load parses the id, copies table columns through the row bindings, sets the
 * bonuses, zeroes the cached totals and looks up the special clip. The player's record gets its
 * bonuses from WeaponDataManager, the other one from its wpn_up row, which also names the
 * wpnConfig row to read next. The getters add base and bonus on demand, so PlayerAdd has to come
 * after a load and before the totals are used.
 */
#include "combat/weapons/weapon_records.h"

#include <charconv>
#include <map>
#include <string>

#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/hero_data.h"

namespace {

using config::tables::item_special_bullet;
using config::tables::wpnConfig;
using config::tables::wpn_up;

using W = WeaponRecord;

// The columns both records take from their wpnConfig row.
constexpr auto kBaseRow = config::Bind<W>(
    config::Text(&W::type_name, "type_name"), config::Text(&W::wpn_name, "wpn_name"),
    config::Text(&W::wpn_model, "wpn_model"), config::Text(&W::wpn_texture, "wpn_texture"),
    config::Float(&W::combat, "wpn_combat"), config::Float(&W::fire_power, "fire_power"),
    config::Float(&W::penetrate, "penetrate"), config::Float(&W::crit, "crit"),
    config::Float(&W::fire_rate, "fire_rate"), config::Float(&W::magazine_size, "magazine_size"),
    config::Float(&W::reload_speed, "reload_speed"), config::Float(&W::accuracy, "accuracy"),
    config::Float(&W::recoil, "recoil"), config::Float(&W::crit_damage, "crit_damage"),
    config::Float(&W::headshot_damage, "headshot_damage"), config::Float(&W::wpn_penetrate, "wpn_penetrate"),
    config::Float(&W::accuracy_angle, "accuracy_angle"), config::Float(&W::stability_angle, "stability_angle"),
    config::Float(&W::max_value, "max_value"), config::Float(&W::up_value, "up_value"),
    config::Float(&W::down_value, "down_value"), config::Float(&W::shake_value, "shake_value"),
    config::Float(&W::back_speed, "back_speed"), config::Text(&W::sound_reload, "sound_reload"),
    config::Text(&W::sound_fire, "sound_fire"), config::Float(&W::aim_fov, "aim_fov"),
    config::Float(&W::aim_angle, "aim_angle"), config::Float(&W::para_1, "para_1"),
    config::Float(&W::para_2, "para_2"), config::Int(&W::is_ballistic, "is_ballistic"),
    config::Float(&W::spark_type, "spark_type"), config::Float(&W::spark_rate, "spark_rate"),
    config::Float(&W::increase_spped, "increase_spped"), config::Float(&W::decrease_speed, "decrease_speed"));

// A player gun: the base columns and its class and clip size.
constexpr auto kHeroGunRow = config::Bind<HeroWeaponData>(kBaseRow, config::Int(&HeroWeaponData::wpn_type, "wpn_type"),
                                                          config::Float(&HeroWeaponData::bullet_nub, "bullet_nub"));

// The level row (wpn_up) of another gun and then its wpnConfig row.
constexpr auto kGunLevelRow = config::Bind<WeaponData>(
    config::Int(&WeaponData::wpn_ID, "wpn_ID"), config::Int(&WeaponData::wpn_lv, "wpn_lv"),
    config::Float(&WeaponData::wpn_money, "wpn_money"), config::Float(&WeaponData::combat_add, "wpn_combat_add"),
    config::Float(&WeaponData::fire_power_add, "fire_power_add"),
    config::Float(&WeaponData::penetrate_add, "penetrate_add"), config::Float(&WeaponData::crit_add, "crit_add"),
    config::Float(&WeaponData::fire_rate_add, "fire_rate_add"),
    config::Float(&WeaponData::magazine_size_add, "magazine_size_add"),
    config::Float(&WeaponData::reload_speed_add, "reload_speed_add"),
    config::Float(&WeaponData::accuracy_add, "accuracy_add"), config::Float(&WeaponData::recoil_add, "recoil_add"));
constexpr auto kOtherGunRow = config::Bind<WeaponData>(
    kBaseRow, config::Float(&WeaponData::wpn_type, "wpn_type"), config::Text(&WeaponData::m_fireEffect, "fire_effect"),
    config::Int(&WeaponData::highest_star, "highest_star"), config::Int(&WeaponData::highest_level, "highest_level"));

// The columns of a special clip's row.
using B = SpecialBulletItem;
constexpr auto kBulletRow = config::Bind<B>(
    config::Int(&B::item_type, "item_type"), config::Text(&B::items_pic, "items_pic"),
    config::Text(&B::item_name, "item_name"), config::Int(&B::fixed_damage, "fixed_damage"),
    config::Float(&B::Percent_damage, "Percent_damage"), config::Int(&B::item_number, "item_number"),
    config::Float(&B::item_price, "item_price"), config::Text(&B::item_word, "item_word"));

// m_IDDictory: weapon id -> special clip item id, filled on first use.
struct SpecialBulletIds {
  // Set before the scan, so a table without rows is not scanned again on every load.
  bool filled = false;
  std::map<std::int32_t, std::int32_t> byWeapon;
};

// Integer value of a decimal text; -1 when it is none.
std::int64_t ParseId(std::string_view text) {
  // The whole text has to be a number: "1203" gives 1203, while "1203a", " 1203" and an empty text
  // give -1.
  std::int64_t v = -1;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return -1;
  return v;
}

// Works out a total on its first read and keeps it in the field passed by reference. Zero or less
// counts as not computed, so a sum that is itself zero or negative is added up again on each read.
// With base 30 and bonus 5 the first read stores 35, and later reads return 35 even if the bonus
// has changed since.
float Total(float& total, float base, float bonus) {
  if (total <= 0) total = base + bonus;
  return total;
}

// Pitch and yaw get separate draws, so shots spread over a square rather than a circle; roll is
// left alone.
void SpreadPitchYaw(glm::vec3& euler, float range) {
  euler.x += engine::Random::Range(-range, range);
  euler.y += engine::Random::Range(-range, range);
}

// Creates one beam along the slot, or a three by three fan offset by 0.3, 0 or -0.3 in pitch and
// yaw. Each beam is sent its index: pitch is the outer loop, so index 4 is the straight one and
// index 5 has pitch 0 and yaw -0.3.
void MakeBeams(engine::Object* source, engine::Object* slot, const std::string& resource, bool nine) {
  if (slot == nullptr) return;
  static constexpr float kOffsets[] = {0.3f, 0.f, -0.3f};
  int index = 0;
  const glm::vec3 slotEuler = slot->transform().eulerAngles();
  for (float a : kOffsets) {
    for (float b : kOffsets) {
      // A single beam is the first pass with both offsets at zero; the second pass ends here.
      if (!nine && index > 0) return;
      const float pitch = nine ? a : 0.f;
      const float yaw = nine ? b : 0.f;
      const glm::quat rotation = engine::Transform::FromEuler(slotEuler + glm::vec3(pitch, yaw, 0.f));
      engine::Object* beam = engine::Resources::Instantiate(resource, slot->transform().position(), rotation);
      if (beam != nullptr) {
        beam->SetParent(slot, true);
        beam->transform().SetLocalScale(glm::vec3(1.f));
        beam->transform().SetLocalPosition(glm::vec3(0.f));
        GlobalEventRegistry::SendTarget(beam, EventName::BULLET_LINE, engine::Handle<engine::Object>(source), index);
      }
      // Counted even when the beam could not be created, so the others keep their numbers.
      ++index;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------

void SpecialBulletItem::LoadSpecialBulletItem(std::int64_t weaponId) {
  *this = SpecialBulletItem();
  // The record was reset first, so nothing of an earlier gun's clip survives. 1203005 becomes
  // 1203, while 1203 and the -1 of an unreadable id pass unchanged.
  if (weaponId > 9999) weaponId /= 1000;
  wpn_ID = static_cast<std::int32_t>(weaponId);
  auto& ids = engine::Slot<SpecialBulletIds>();
  auto& table = item_special_bullet::Instance();
  if (!ids.filled) {
    ids.filled = true;
    for (int i = 0; i < table.num(); ++i) {
      const std::int32_t w = table.getInt(i, "wpn_ID");
      // Two clips for one weapon is an error of the data: the first is kept.
      if (!ids.byWeapon.emplace(w, table.getInt(i, "item_ID")).second)
        LogSystem::Logger::LogError("item_special_bullet: weapon " + std::to_string(w) + " has two clips");
    }
  }
  // A weapon without a clip, or with item id 0, keeps wpn_ID and the default fields.
  auto found = ids.byWeapon.find(wpn_ID);
  if (found == ids.byWeapon.end() || found->second == 0) return;
  item_ID = found->second;
  kBulletRow.Read(table, std::to_string(item_ID), *this);
}

float WeaponRecord::Weapon_fire_power() { return Total(m_fire_power_Total, fire_power, fire_power_add); }
float WeaponRecord::Weapon_penetrate() { return Total(m_penetrate_Total, penetrate, penetrate_add); }
float WeaponRecord::Weapon_crit() { return Total(m_crit_Total, crit, crit_add); }
float WeaponRecord::Weapon_fire_rate() { return Total(m_fire_rate_Total, fire_rate, fire_rate_add); }
float WeaponRecord::Weapon_magazine_size() { return Total(m_magazine_size_Total, magazine_size, magazine_size_add); }
float WeaponRecord::Weapon_reload_speed() { return Total(m_reload_speed_Total, reload_speed, reload_speed_add); }
float WeaponRecord::Weapon_accuracy() { return Total(m_accuracy_Total, accuracy, accuracy_add); }
float WeaponRecord::Weapon_recoil() { return Total(m_recoil_Total, recoil, recoil_add); }

// Needed whenever base or bonus values change: a total above zero left from the last gun would be
// returned as it is.
void WeaponRecord::ClearTotals() {
  m_combat_Total = m_fire_power_Total = m_penetrate_Total = m_crit_Total = m_fire_rate_Total = 0;
  m_magazine_size_Total = m_reload_speed_Total = m_accuracy_Total = m_recoil_Total = 0;
}

// ---------------------------------------------------------------------------
// HeroWeaponData

void HeroWeaponData::LoadDataById(std::string_view id) {
  const std::int64_t value = ParseId(id);
  wpn_all_ID = static_cast<std::int32_t>(value);
  // The last three digits are the level: "1203005" gives 5 and goes to the fixed-level load,
  // "1203001" gives 1 and stays here with the current part levels. The length test keeps a plain
  // id out, since 1203 % 1000 is 203.
  if (id.size() >= 5 && value % 1000 >= 2) {
    LoadDataByIdAndLevel(id, static_cast<std::int32_t>(value % 1000));
    return;
  }
  const std::int32_t w = static_cast<std::int32_t>(id.size() < 5 ? value : value / 1000);
  wpn_ID = w;
  kHeroGunRow.Read(wpnConfig::Instance(), std::to_string(w), *this);
  if (wpn_all_ID < 0) return;
  auto& m = WeaponDataManager::Instance();
  combat_add = static_cast<float>(m.GetWeaponCurCombat(w));
  fire_power_add = static_cast<float>(m.GetWeaponCurAttack(w, 0));
  // The last argument runs from 1 to 7 and picks the stat. LoadDataByIdAndLevel uses the same
  // numbers for the same stats, so the two lists have to change together.
  penetrate_add = m.GetPartCurAttachAttr(w, 0, 1);
  magazine_size_add = m.GetPartCurAttachAttr(w, 0, 2);
  crit_add = m.GetPartCurAttachAttr(w, 0, 3);
  recoil_add = m.GetPartCurAttachAttr(w, 0, 4);
  accuracy_add = m.GetPartCurAttachAttr(w, 0, 5);
  fire_rate_add = m.GetPartCurAttachAttr(w, 0, 6);
  reload_speed_add = m.GetPartCurAttachAttr(w, 0, 7);
  ClearTotals();
  m_bulletItem.LoadSpecialBulletItem(wpn_all_ID);
}

// Takes the level from the parameter, not from the digits of id: "1203" with level 5 gives the
// same gun and part bonuses as "1203005" with level 5. Only wpn_all_ID differs, as it keeps the id
// as passed.
void HeroWeaponData::LoadDataByIdAndLevel(std::string_view id, std::int32_t level) {
  const std::int64_t value = ParseId(id);
  wpn_all_ID = static_cast<std::int32_t>(value);
  const std::int32_t w = static_cast<std::int32_t>(id.size() > 4 ? value / 1000 : value);
  wpn_ID = w;
  kHeroGunRow.Read(wpnConfig::Instance(), std::to_string(w), *this);
  if (wpn_all_ID < 0) return;
  auto& m = WeaponDataManager::Instance();
  combat_add = static_cast<float>(m.GetWeaponCurCombat(w));
  fire_power_add = static_cast<float>(m.GetWeaponAttackByLevel(w, level));
  penetrate_add = m.GetPartAttachByLevel(w, 1, level);
  magazine_size_add = m.GetPartAttachByLevel(w, 2, level);
  crit_add = m.GetPartAttachByLevel(w, 3, level);
  recoil_add = m.GetPartAttachByLevel(w, 4, level);
  accuracy_add = m.GetPartAttachByLevel(w, 5, level);
  fire_rate_add = m.GetPartAttachByLevel(w, 6, level);
  reload_speed_add = m.GetPartAttachByLevel(w, 7, level);
  ClearTotals();
  m_bulletItem.LoadSpecialBulletItem(wpn_all_ID);
}

void HeroWeaponData::PlayerAdd(const HeroData* hero) {
  if (hero == nullptr) return;
  m_crit_Total = Weapon_crit() + hero->hero_total_crit;
  m_reload_speed_Total = Weapon_reload_speed() + hero->hero_total_reload_speed;
}

float HeroWeaponData::Weapon_all_combat() { return Total(m_combat_Total, combat, combat_add); }

// The spread is accuracy_angle * (1 - accuracy), widened by the crosshair distance times para_1.
// With angle 10, accuracy 0.8, distance 1 and para_1 0.5 it is 2 * 1.5 = 3, so pitch and yaw each
// turn by -3 to 3. The accuracy is the base value, not the total.
glm::quat HeroWeaponData::GetRandomRotation(HeroWeaponData& weapon, const glm::quat& rotation) {
  const float half = weapon.accuracy_angle * (1.f - weapon.accuracy);
  const float k = GlobalEventRegistry::Ask(EventName::GETCROSSHAIRDISTANCE);
  const float range = half * (k * weapon.para_1 + 1.f);
  glm::vec3 euler = engine::Transform::ToEuler(rotation);
  SpreadPitchYaw(euler, range);
  return engine::Transform::FromEuler(euler);
}

void HeroWeaponData::CreateLaser(engine::Object* source, engine::Object* slot) {
  if (wpn_type == 3) MakeBeams(source, slot, "effect/laser1", true);
}

// ---------------------------------------------------------------------------
// WeaponData

void WeaponData::LoadDataById(std::string_view s) {
  if (s == "-1") return;
  wpn_all_ID = std::string(s);
  // The order matters: this read fills wpn_ID, which is the key of the wpnConfig read below.
  kGunLevelRow.Read(wpn_up::Instance(), s, *this);
  kOtherGunRow.Read(wpnConfig::Instance(), std::to_string(wpn_ID), *this);
  ClearTotals();
  m_bulletItem.LoadSpecialBulletItem(wpn_ID);
}

// Unlike the player's version this uses the accuracy total, so level bonuses narrow the spread,
// and it asks for no crosshair distance. Angle 10 with accuracy 0.7 + 0.1 gives a range of 2.
glm::quat WeaponData::GetRandomRotation(WeaponData& weapon, const glm::quat& rotation) {
  const float range = weapon.accuracy_angle * (1.f - weapon.Weapon_accuracy());
  glm::vec3 euler = engine::Transform::ToEuler(rotation);
  SpreadPitchYaw(euler, range);
  return engine::Transform::FromEuler(euler);
}

// The type numbers are not those of HeroWeaponData: here 1 gets the nine-beam fan, 2 a single beam
// and other values none.
void WeaponData::CreateLaser(engine::Object* source, engine::Object* slot) {
  if (wpn_type == 1) MakeBeams(source, slot, "effect/Laser1", true);
  else if (wpn_type == 2) MakeBeams(source, slot, "effect/Laser2", false);
}

std::string WeaponData::GetAllId(std::int32_t id, std::int32_t level) {
  // Widened before the multiplication so that a large id cannot overflow 32 bits. 1203 and 5 give
  // "1203005", the form LoadDataById takes.
  return std::to_string(static_cast<std::int64_t>(id) * 1000 + level);
}
