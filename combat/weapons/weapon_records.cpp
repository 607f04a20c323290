#include "combat/weapons/weapon_records.h"

#include <charconv>
#include <string>

#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/hero_data.h"

namespace {

using config::tables::wpnConfig;
using config::tables::wpn_up;

std::string Text(const std::optional<std::string>& cell) { return cell.value_or("-1"); }

// Integer value of a decimal text; -1 when it is none.
std::int64_t ParseId(std::string_view text) {
  std::int64_t v = -1;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return -1;
  return v;
}

float Total(float& total, float base, float bonus) {
  if (total <= 0) total = base + bonus;
  return total;
}

void SpreadPitchYaw(glm::vec3& euler, float range) {
  euler.x += engine::Random::Range(-range, range);
  euler.y += engine::Random::Range(-range, range);
}

void MakeBeams(engine::Object* source, engine::Object* slot, const std::string& resource, bool nine) {
  if (slot == nullptr) return;
  static constexpr float kOffsets[] = {0.3f, 0.f, -0.3f};
  int index = 0;
  const glm::vec3 slotEuler = slot->transform().eulerAngles();
  for (float a : kOffsets) {
    for (float b : kOffsets) {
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
      ++index;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------

float WeaponRecord::Weapon_fire_power() { return Total(m_fire_power_Total, fire_power, fire_power_add); }
float WeaponRecord::Weapon_penetrate() { return Total(m_penetrate_Total, penetrate, penetrate_add); }
float WeaponRecord::Weapon_crit() { return Total(m_crit_Total, crit, crit_add); }
float WeaponRecord::Weapon_fire_rate() { return Total(m_fire_rate_Total, fire_rate, fire_rate_add); }
float WeaponRecord::Weapon_magazine_size() { return Total(m_magazine_size_Total, magazine_size, magazine_size_add); }
float WeaponRecord::Weapon_reload_speed() { return Total(m_reload_speed_Total, reload_speed, reload_speed_add); }
float WeaponRecord::Weapon_accuracy() { return Total(m_accuracy_Total, accuracy, accuracy_add); }
float WeaponRecord::Weapon_recoil() { return Total(m_recoil_Total, recoil, recoil_add); }

void WeaponRecord::ReadBase(std::int32_t weaponId) {
  const auto& t = wpnConfig::Instance();
  const std::string id = std::to_string(weaponId);
  type_name = Text(t.getById(id, "type_name"));
  wpn_name = Text(t.getById(id, "wpn_name"));
  wpn_model = Text(t.getById(id, "wpn_model"));
  wpn_texture = Text(t.getById(id, "wpn_texture"));
  combat = t.getFloatById(id, "wpn_combat");
  fire_power = t.getFloatById(id, "fire_power");
  penetrate = t.getFloatById(id, "penetrate");
  crit = t.getFloatById(id, "crit");
  fire_rate = t.getFloatById(id, "fire_rate");
  magazine_size = t.getFloatById(id, "magazine_size");
  reload_speed = t.getFloatById(id, "reload_speed");
  accuracy = t.getFloatById(id, "accuracy");
  recoil = t.getFloatById(id, "recoil");
  crit_damage = t.getFloatById(id, "crit_damage");
  headshot_damage = t.getFloatById(id, "headshot_damage");
  wpn_penetrate = t.getFloatById(id, "wpn_penetrate");
  accuracy_angle = t.getFloatById(id, "accuracy_angle");
  stability_angle = t.getFloatById(id, "stability_angle");
  max_value = t.getFloatById(id, "max_value");
  up_value = t.getFloatById(id, "up_value");
  down_value = t.getFloatById(id, "down_value");
  shake_value = t.getFloatById(id, "shake_value");
  back_speed = t.getFloatById(id, "back_speed");
  sound_reload = Text(t.getById(id, "sound_reload"));
  sound_fire = Text(t.getById(id, "sound_fire"));
  aim_fov = t.getFloatById(id, "aim_fov");
  aim_angle = t.getFloatById(id, "aim_angle");
  para_1 = t.getFloatById(id, "para_1");
  para_2 = t.getFloatById(id, "para_2");
  is_ballistic = t.getIntById(id, "is_ballistic");
  spark_type = t.getFloatById(id, "spark_type");
  spark_rate = t.getFloatById(id, "spark_rate");
  increase_spped = t.getFloatById(id, "increase_spped");
  decrease_speed = t.getFloatById(id, "decrease_speed");
}

void WeaponRecord::ClearTotals() {
  m_combat_Total = m_fire_power_Total = m_penetrate_Total = m_crit_Total = m_fire_rate_Total = 0;
  m_magazine_size_Total = m_reload_speed_Total = m_accuracy_Total = m_recoil_Total = 0;
}

// ---------------------------------------------------------------------------
// HeroWeaponData

void HeroWeaponData::LoadDataById(std::string_view id) {
  const std::int64_t value = ParseId(id);
  wpn_all_ID = static_cast<std::int32_t>(value);
  if (id.size() >= 5 && value % 1000 >= 2) {
    LoadDataByIdAndLevel(id, static_cast<std::int32_t>(value % 1000));
    return;
  }
  const std::int32_t w = static_cast<std::int32_t>(id.size() < 5 ? value : value / 1000);
  wpn_ID = w;
  ReadBase(w);
  wpn_type = wpnConfig::Instance().getIntById(std::to_string(w), "wpn_type");
  bullet_nub = wpnConfig::Instance().getFloatById(std::to_string(w), "bullet_nub");
  if (wpn_all_ID < 0) return;
  auto& m = WeaponDataManager::Instance();
  combat_add = static_cast<float>(m.GetWeaponCurCombat(w));
  fire_power_add = static_cast<float>(m.GetWeaponCurAttack(w, 0));
  penetrate_add = m.GetPartCurAttachAttr(w, 0, 1);
  magazine_size_add = m.GetPartCurAttachAttr(w, 0, 2);
  crit_add = m.GetPartCurAttachAttr(w, 0, 3);
  recoil_add = m.GetPartCurAttachAttr(w, 0, 4);
  accuracy_add = m.GetPartCurAttachAttr(w, 0, 5);
  fire_rate_add = m.GetPartCurAttachAttr(w, 0, 6);
  reload_speed_add = m.GetPartCurAttachAttr(w, 0, 7);
  ClearTotals();
}

void HeroWeaponData::LoadDataByIdAndLevel(std::string_view id, std::int32_t level) {
  const std::int64_t value = ParseId(id);
  wpn_all_ID = static_cast<std::int32_t>(value);
  const std::int32_t w = static_cast<std::int32_t>(id.size() > 4 ? value / 1000 : value);
  wpn_ID = w;
  ReadBase(w);
  wpn_type = wpnConfig::Instance().getIntById(std::to_string(w), "wpn_type");
  bullet_nub = wpnConfig::Instance().getFloatById(std::to_string(w), "bullet_nub");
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
}

void HeroWeaponData::PlayerAdd(const HeroData* hero) {
  if (hero == nullptr) return;
  m_crit_Total = Weapon_crit() + hero->hero_total_crit;
  m_reload_speed_Total = Weapon_reload_speed() + hero->hero_total_reload_speed;
}

float HeroWeaponData::Weapon_all_combat() { return Total(m_combat_Total, combat, combat_add); }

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
  const auto& up = wpn_up::Instance();
  wpn_ID = up.getIntById(s, "wpn_ID");
  wpn_lv = up.getIntById(s, "wpn_lv");
  wpn_money = up.getFloatById(s, "wpn_money");
  combat_add = up.getFloatById(s, "wpn_combat_add");
  fire_power_add = up.getFloatById(s, "fire_power_add");
  penetrate_add = up.getFloatById(s, "penetrate_add");
  crit_add = up.getFloatById(s, "crit_add");
  fire_rate_add = up.getFloatById(s, "fire_rate_add");
  magazine_size_add = up.getFloatById(s, "magazine_size_add");
  reload_speed_add = up.getFloatById(s, "reload_speed_add");
  accuracy_add = up.getFloatById(s, "accuracy_add");
  recoil_add = up.getFloatById(s, "recoil_add");
  ReadBase(wpn_ID);
  const auto& t = wpnConfig::Instance();
  const std::string id = std::to_string(wpn_ID);
  wpn_type = t.getFloatById(id, "wpn_type");
  m_fireEffect = Text(t.getById(id, "fire_effect"));
  highest_star = static_cast<float>(t.getIntById(id, "highest_star"));
  highest_level = static_cast<float>(t.getIntById(id, "highest_level"));
  ClearTotals();
}

glm::quat WeaponData::GetRandomRotation(WeaponData& weapon, const glm::quat& rotation) {
  const float range = weapon.accuracy_angle * (1.f - weapon.Weapon_accuracy());
  glm::vec3 euler = engine::Transform::ToEuler(rotation);
  SpreadPitchYaw(euler, range);
  return engine::Transform::FromEuler(euler);
}

void WeaponData::CreateLaser(engine::Object* source, engine::Object* slot) {
  if (wpn_type == 1) MakeBeams(source, slot, "effect/Laser1", true);
  else if (wpn_type == 2) MakeBeams(source, slot, "effect/Laser2", false);
}

std::string WeaponData::GetAllId(std::int32_t id, std::int32_t level) {
  return std::to_string(static_cast<std::int64_t>(id) * 1000 + level);
}
