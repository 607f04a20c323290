/*
 * Computes a hero's fighting values by layering table rows: base values, gains of the hero level,
 * then the sums of five equipment pieces. EquipData resolves one stored level row id into a piece
 * and its bonuses; HeroData holds five of them and adds them up in InitEquipData before
 * InitTotalData forms the totals. Any change to a piece or a level has to be followed by those
 * sums again, because the totals are stored and not worked out on reading. Equipment upgrades also
 * go into the player profile and are saved, while experience and hero levels change only the
 * object here.
 */
#include "profile/hero_data.h"

#include <cmath>

#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/logger.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace {
using config::tables::defense;
using config::tables::equip;
using config::tables::equip_up;
using config::tables::hero;
using config::tables::hero_up;
using config::tables::wpn_up;

using E = EquipData;
using H = HeroData;

// A piece at one level (equip_up).
constexpr auto kEquipLevelRow = config::Bind<E>(
    config::Float(&E::equip_ID, "equip_ID"), config::Float(&E::m_equip_curlevel, "equip_LV"),
    config::Float(&E::equipUp_equip_combat_add, "equip_combat_add"), config::Float(&E::equipUp_hero_HP_add, "hero_HP_add"),
    config::Float(&E::equipUp_hero_def_add, "hero_def_add"), config::Float(&E::equipUp_hero_crit_add, "hero_crit_add"),
    config::Float(&E::equipUp_hero_reload_speed_add, "hero_reload_speed_add"),
    config::Float(&E::equipUp_hero_item_cool_add, "hero_item_cool_add"),
    config::Float(&E::equipUp_hero_speed_add, "hero_speed_add"),
    config::Float(&E::equipUp_hero_item_power_add, "hero_item_power_add"));

// The hero's values that do not depend on level, looked up by hero id. InitTotalData adds the
// gains of the level row to them.
constexpr auto kHeroRow = config::Bind<H>(
    config::Float(&H::hero_model, "hero_model"), config::Text(&H::hero_name, "hero_name").Or(""),
    config::Int(&H::hero_BaseHP, "hero_HP"), config::Float(&H::hero_Basespeed, "hero_speed"),
    config::Float(&H::hero_Basecrit, "hero_crit"), config::Float(&H::hero_Basewpn, "hero_wpn"),
    config::Float(&H::hero_Basedef, "hero_def"));

// A hero level (hero_up); the gains are never negative.
constexpr auto kHeroLevelRow = config::Bind<H>(
    config::Int(&H::hero_ID, "hero_ID"), config::Int(&H::hero_cur_level, "hero_LV"),
    config::Float(&H::hero_MaxEXP, "hero_MaxEXP"), config::Float(&H::hero_TotalEXP, "hero_TotalEXP"),
    config::Int(&H::hero_HP_add, "hero_HP_add").AtLeast(0), config::Float(&H::hero_speed_add, "hero_speed_add").AtLeast(0),
    config::Float(&H::hero_crit_add, "hero_crit_add").AtLeast(0), config::Float(&H::hero_wpn_add, "hero_wpn_add").AtLeast(0),
    config::Float(&H::hero_def_add, "hero_def_add").AtLeast(0),
    config::Float(&H::hero_Energy_max, "hero_renew_max").AtLeast(0));

// Hit-zone factors (defense), never negative.
constexpr auto kDefenseRow = config::Bind<H>(config::Float(&H::hero_cur_def_head, "def_head").AtLeast(0),
                                             config::Float(&H::hero_cur_def_body, "def_body").AtLeast(0),
                                             config::Float(&H::hero_cur_def_limbs, "def_limbs").AtLeast(0));
}  // namespace

// ---- EquipData ----

EquipData::EquipData() : EquipData(equip_up::Instance().getInt(0, "equip_all_ID")) {}

EquipData::EquipData(std::int32_t levelRowId) { LoadUpData(levelRowId); }

// Resolves a piece in two steps: the level row gives equip_ID, and that id finds the piece's own
// row in equip. InitAllData comes last because it adds values from both.
void EquipData::LoadUpData(std::int32_t levelRowId) {
  auto& t = equip_up::Instance();
  std::string id = std::to_string(levelRowId);
  equipUp_equip_all_ID = static_cast<float>(levelRowId);
  m_valid = t.FindRow(id) != nullptr;
  if (!m_valid) {
    // A stored value with no level row (for example 0 before a profile exists):
    // the piece is empty and adds nothing.
    equip_ID = -1;
    m_equip_curlevel = 0;
    equipUp_equip_combat_add = 0;
    equipUp_hero_HP_add = equipUp_hero_def_add = equipUp_hero_crit_add = equipUp_hero_reload_speed_add =
        equipUp_hero_item_cool_add = equipUp_hero_speed_add = equipUp_hero_item_power_add = 0;
    // With no row for -1 this clears the piece's own values too, so the sums made next come out as
    // zero instead of keeping those of an earlier piece.
    LoadDataByID(-1);
    InitAllData();
    return;
  }
  kEquipLevelRow.Read(t, id, *this);
  LoadDataByID(static_cast<std::int32_t>(equip_ID));
  InitAllData();
}

// Clears m_valid when the piece has no row, so a piece counts as valid only if both its level row
// and its own row exist. HeroData leaves the others out of its sums.
void EquipData::LoadDataByID(std::int32_t pieceId) {
  auto& t = equip::Instance();
  std::string id = std::to_string(pieceId);
  if (!t.FindRow(id)) {
    m_valid = false;
    equip_type = -1;
    equip_name.clear();
    equip_pic.clear();
    m_rawCombat = 0;
    hero_Base_HP_add = hero_Base_def_add = hero_Base_crit_add = hero_Base_reload_speed_add = hero_Base_item_cool_add =
        hero_Base_speed_add = hero_Base_item_power_add = hero_Base_wpn_add = 0;
    return;
  }
  // The piece's own values (equip).
  constexpr auto pieceRow = config::Bind<EquipData>(
      config::Float(&EquipData::equip_type, "equip_type"), config::Text(&EquipData::equip_name, "equip_name").Or(""),
      config::Text(&EquipData::equip_pic, "equip_pic").Or(""), config::Float(&EquipData::m_rawCombat, "equip_combat"),
      config::Float(&EquipData::hero_Base_HP_add, "hero_HP_add"),
      config::Float(&EquipData::hero_Base_def_add, "hero_def_add"),
      config::Float(&EquipData::hero_Base_crit_add, "hero_crit_add"),
      config::Float(&EquipData::hero_Base_reload_speed_add, "hero_reload_speed_add"),
      config::Float(&EquipData::hero_Base_item_cool_add, "hero_item_cool_add"),
      config::Float(&EquipData::hero_Base_speed_add, "hero_speed_add"),
      config::Float(&EquipData::hero_Base_item_power_add, "hero_item_power_add"),
      config::Float(&EquipData::hero_Base_wpn_add, "hero_wpn_add"));
  pieceRow.Read(t, id, *this);
}

// Adds own value and level gain for each stat. Weapon bonus has no level part, since the level row
// binds none.
void EquipData::InitAllData() {
  hero_HP_add = hero_Base_HP_add + equipUp_hero_HP_add;
  hero_def_add = hero_Base_def_add + equipUp_hero_def_add;
  hero_crit_add = hero_Base_crit_add + equipUp_hero_crit_add;
  hero_reload_speed_add = hero_Base_reload_speed_add + equipUp_hero_reload_speed_add;
  hero_item_cool_add = hero_Base_item_cool_add + equipUp_hero_item_cool_add;
  hero_speed_add = hero_Base_speed_add + equipUp_hero_speed_add;
  hero_item_power_add = hero_Base_item_power_add + equipUp_hero_item_power_add;
  hero_wpn_add = hero_Base_wpn_add;
  // A negative own combat value counts as 0, so -1 with a gain of 40 gives 40, not 39.
  equip_combat = (m_rawCombat < 0 ? 0 : m_rawCombat) + equipUp_equip_combat_add;
}

// Raises the piece by a number of levels and stores the result in the profile. The target row is
// looked up before anything is loaded, so a step past the last level leaves the piece unchanged.
bool EquipData::EquipUpGrade(float levels) {
  if (!m_valid) return false;
  float level = m_equip_curlevel + levels;
  // Level row ids are piece id times 1000 plus level: piece 201 at level 7 raised by 2 looks for
  // 201009.
  std::int32_t rowId = static_cast<std::int32_t>(equip_ID) * 1000 + static_cast<std::int32_t>(level);
  if (!equip_up::Instance().FindRow(std::to_string(rowId))) {
    LogSystem::Logger::LogError("equipment " + std::to_string(static_cast<int>(equip_ID)) + " has no level " +
                                std::to_string(static_cast<int>(level)) + "; kept at its level");
    return false;
  }
  LoadUpData(rowId);
  // Pieces 201 to 205 map to profile slots 0 to 4; the check below keeps other ids from indexing
  // outside them.
  int slot = static_cast<int>(equip_ID) - 201;
  if (slot < 0 || slot >= 5) {
    LogSystem::Logger::LogError("equipment id " + std::to_string(static_cast<int>(equip_ID)) + " has no slot");
    return false;
  }
  auto& profile = PlayerDataManager::GetInstance();
  // The profile receives the full row id, the same form LoadUpData takes, and must hold it before
  // the save that follows.
  profile.P_playerData.m_equipID[static_cast<size_t>(slot)] = rowId;
  SaveManager::Instance().SavePlayerData(profile.P_playerData);
  return true;
}

// ---- HeroData ----

std::int32_t HeroData::DefaultHeroId() { return hero::Instance().getInt(0, "hero_ID"); }
std::int32_t HeroData::DefaultWeaponId() { return wpn_up::Instance().getInt(0, "wpn_all_ID"); }
HeroData::EquipIds HeroData::ProfileEquipIds() { return PlayerDataManager::GetInstance().P_playerData.m_equipID; }

// Constructors without equipment ids take the pieces from the player profile, so the profile
// should be loaded before they are used.
HeroData::HeroData() { initAllData(DefaultHeroId(), 1, DefaultWeaponId()); }
HeroData::HeroData(std::int32_t roleId, std::int32_t level) { initAllData(roleId, level, DefaultWeaponId()); }
HeroData::HeroData(std::int32_t roleId, std::int32_t level, std::span<const std::int32_t> equipIds) {
  initAllData(roleId, level, DefaultWeaponId(), equipIds);
}
HeroData::HeroData(std::int32_t roleId, std::int32_t level, std::int32_t weaponId,
                   std::span<const std::int32_t> equipIds) {
  initAllData(roleId, level, weaponId, equipIds);
}

void HeroData::initAllData(std::int32_t roleId, std::int32_t level, std::int32_t weaponId) {
  initAllData(roleId, level, weaponId, {});
}

// The ids are taken as a whole or not at all: five or more use the first five, while fewer,
// including none, fall back to all five from the profile. Three given ids are thus ignored, not
// mixed with saved ones.
void HeroData::initAllData(std::int32_t roleId, std::int32_t level, std::int32_t weaponId,
                           std::span<const std::int32_t> equipIds) {
  EquipIds ids{};
  if (equipIds.size() >= 5) {
    for (size_t i = 0; i < 5; ++i) ids[i] = equipIds[i];
  } else {
    ids = ProfileEquipIds();
  }
  // The pieces must be in place before LoadHeroData, which sums their bonuses into the totals.
  for (size_t i = 0; i < 5; ++i) m_equipsData[i] = EquipData(ids[i]);
  hero_ID = roleId;
  hero_cur_level = level;
  hero_cur_weaponID = weaponId;
  LoadHeroData();
}

void HeroData::LoadHeroData() { LoadHeroData(hero_ID); }
void HeroData::LoadHeroData(std::int32_t heroId) { LoadHeroData(heroId, hero_cur_level); }

// Runs the whole chain in dependency order: base row, level row, hit-zone factors, equipment sums,
// then the totals that read them.
void HeroData::LoadHeroData(std::int32_t heroId, std::int32_t level) {
  hero_cur_level = level;
  kHeroRow.Read(hero::Instance(), std::to_string(heroId), *this);
  hero_all_ID = static_cast<float>(hero_ID * 1000 + hero_cur_level);
  // Hero level rows use the same scheme as equipment: hero 3 at level 12 has row 3012.
  LoadHeroUpData(hero_ID * 1000 + hero_cur_level);
  LoadDefenseData();
  InitEquipData();
  InitTotalData();
}

// A missing row overwrites nothing, so gains read earlier stay in place. A row that is found also
// sets hero_ID and hero_cur_level from its own columns.
bool HeroData::LoadHeroUpData(std::int32_t levelRowId) {
  auto& t = hero_up::Instance();
  std::string id = std::to_string(levelRowId);
  if (!t.FindRow(id)) {
    LogSystem::Logger::LogError("hero level row " + id + " is missing; the hero keeps level " +
                                std::to_string(hero_cur_level));
    return false;
  }
  kHeroLevelRow.Read(t, id, *this);
  return true;
}

void HeroData::LoadDefenseData() {
  // The row key is fixed, so every hero gets the same hit-zone factors.
  kDefenseRow.Read(defense::Instance(), "1", *this);
}

void HeroData::InitEquipData() {
  // The sums start from zero because this runs again after each upgrade; otherwise the bonuses
  // would be counted twice.
  hero_Equip_HP = hero_Equip_speed = hero_Equip_crit = hero_Equip_wpn = hero_Equip_def = hero_Equip_item_cool =
      hero_Equip_reload_speed = hero_Equip_item_power = hero_Equip_combat_add = 0;
  auto add = [](float& sum, float v) {
    // A bonus of exactly -1 is treated as no value: 5, -1 and 3 add up to 8, not 7.
    if (v != -1.0f) sum += v;
  };
  for (const auto& e : m_equipsData) {
    if (!e.valid()) continue;
    add(hero_Equip_HP, e.hero_HP_add);
    add(hero_Equip_speed, e.hero_speed_add);
    add(hero_Equip_crit, e.hero_crit_add);
    add(hero_Equip_wpn, e.hero_wpn_add);
    add(hero_Equip_item_cool, e.hero_item_cool_add);
    add(hero_Equip_def, e.hero_def_add);
    add(hero_Equip_reload_speed, e.hero_reload_speed_add);
    add(hero_Equip_item_power, e.hero_item_power_add);
    // Only the level gain in combat value is summed here, not equip_combat, which also contains
    // the piece's own value.
    add(hero_Equip_combat_add, e.equipUp_equip_combat_add);
  }
}

// Works in two layers: base plus level gain gives the hero_cur values, and adding equipment gives
// the hero_total values. It only reads the results of the loads and of InitEquipData, so it has to
// follow them.
void HeroData::InitTotalData() {
  hero_cur_HP = hero_BaseHP + hero_HP_add;
  hero_cur_speed = hero_Basespeed + hero_speed_add;
  hero_cur_crit = hero_Basecrit + hero_crit_add;
  hero_cur_wpn = hero_Basewpn + hero_wpn_add;
  hero_cur_def = hero_Basedef + hero_def_add;
  // The fraction is dropped after adding: 120 health with 30.5 from equipment gives 150.
  hero_total_HP = static_cast<std::int32_t>(std::trunc(hero_Equip_HP + static_cast<float>(hero_cur_HP)));
  hero_total_MaxHP = hero_total_HP;
  hero_total_speed = hero_cur_speed + hero_Equip_speed;
  hero_total_crit = hero_cur_crit + hero_Equip_crit;
  hero_total_wpn = hero_cur_wpn + hero_Equip_wpn;
  hero_total_def = hero_cur_def + hero_Equip_def;
  // These three have no hero part, so the equipment sum is the whole total.
  hero_total_item_cool = hero_Equip_item_cool;
  hero_total_reload_speed = hero_Equip_reload_speed;
  hero_total_item_power = hero_Equip_item_power;
  hero_total_ExpAdd = 1.0f;
}

// Adds experience and climbs as many levels as it pays for, answering true if at least one was
// gained. With thresholds 100 and then 150, adding 270 to an empty bar leaves 170 after the first
// level and 20 after the second.
bool HeroData::HeroAddExp(float amount) {
  // A negative hero_MaxEXP marks the last level; experience offered there is dropped, not stored
  // up.
  if (hero_MaxEXP < 0) return false;
  if (amount < 0) {
    LogSystem::Logger::LogWarning("Max level !");
    return false;
  }
  // The fraction is cut on each call, so adding 0.5 twice gains nothing.
  hero_cur_EXP += static_cast<std::int32_t>(std::trunc(amount));
  bool gained = false;
  // One large amount can pass several levels; stop at the last level (negative
  // MaxEXP) or at a level without a row.
  while (hero_MaxEXP >= 0 && static_cast<float>(hero_cur_EXP) >= hero_MaxEXP) {
    std::int32_t nextRow = hero_ID * 1000 + hero_cur_level + 1;
    // Tested before the threshold is subtracted, so a missing row costs the hero no experience.
    if (!hero_up::Instance().FindRow(std::to_string(nextRow))) {
      LogSystem::Logger::LogError("hero level row " + std::to_string(nextRow) + " is missing; no level-up");
      break;
    }
    // This must come before LoadHeroUpData, which replaces hero_MaxEXP with the threshold of the
    // new level.
    hero_cur_EXP = static_cast<std::int32_t>(static_cast<float>(hero_cur_EXP) - hero_MaxEXP);
    hero_cur_level += 1;
    hero_all_ID = static_cast<float>(hero_ID * 1000 + hero_cur_level);
    LoadHeroUpData(nextRow);
    // The equipment sums are still good because no piece changed; only the level gains feed new
    // numbers into the totals.
    InitTotalData();
    gained = true;
  }
  return gained;
}

void HeroData::UpgradeEquip(std::int32_t slot, std::int32_t levels) {
  if (slot < 0 || slot >= 5) {
    LogSystem::Logger::LogError("equipment slot " + std::to_string(slot) + " does not exist");
    return;
  }
  m_equipsData[static_cast<size_t>(slot)].EquipUpGrade(static_cast<float>(levels));
  // The sums are rebuilt even when the upgrade was refused, which just gives the same numbers
  // again. Equipment goes first because the totals read its sums.
  InitEquipData();
  InitTotalData();
}
