/*
 * Builds the upgrade view of a piece of equipment from the equip, equip_up and cost tables and
 * answers whether its next step can be paid for. The constructor fills the piece's own values and
 * its highest level; SetUpData then loads the current and next level rows, and the price, material
 * and chance checks read the current one. Whoever changes m_mainData.m_level must therefore
 * refresh the maximum flag and then call SetUpData. The free functions at the end do this for the
 * levels saved in the profile.
 */
#include "profile/equip_ui_data.h"

#include <algorithm>

#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/context.h"
#include "profile/cost_row.h"
#include "engine/random.h"
#include "engine/logger.h"
#include "profile/player_data_manager.h"
#include "profile/services.h"

using config::tables::cost;
using config::tables::equip;
using config::tables::equip_up;

namespace {

using Info = ST_EQUIPINFO;

// The piece's own values (equip, by id).
constexpr auto kPieceRow = config::Bind<Info>(
    config::Int(&Info::m_type, "equip_type"), config::Int(&Info::m_power, "equip_combat"),
    config::Int(&Info::m_hp, "hero_HP_add"), config::Text(&Info::m_name, "equip_name").Or(""),
    config::Float(&Info::m_defense, "hero_def_add"), config::Float(&Info::m_crit, "hero_crit_add"),
    config::Float(&Info::m_reloadSpeed, "hero_reload_speed_add"), config::Float(&Info::m_cool, "hero_item_cool_add"),
    config::Float(&Info::m_heroSpeed, "hero_speed_add"), config::Float(&Info::m_itemPower, "hero_item_power_add"),
    config::Float(&Info::m_hero_wpn, "hero_wpn_add"));

// One level of a piece (equip_up, by row index) and the materials of its step.
constexpr auto kLevelRow = config::Bind<Info>(
    config::Int(&Info::m_id, "equip_ID"), config::Int(&Info::m_level, "equip_LV"),
    config::Int(&Info::m_power, "equip_combat_add"), config::Int(&Info::m_hp, "hero_HP_add"),
    config::Float(&Info::m_defense, "hero_def_add"), config::Float(&Info::m_crit, "hero_crit_add"),
    config::Float(&Info::m_reloadSpeed, "hero_reload_speed_add"), config::Float(&Info::m_cool, "hero_item_cool_add"),
    config::Float(&Info::m_heroSpeed, "hero_speed_add"), config::Float(&Info::m_itemPower, "hero_item_power_add"),
    config::Int(&Info::m_need_diamond, "equip_diamond"), config::Int(&Info::m_need_gold, "equip_gold"),
    config::Text(&Info::m_costID, "cost_ID").Or(""), config::Float(&Info::m_success, "equip_success"));
constexpr auto kLevelCostRow = profile::CostRow(&Info::m_request_count, &Info::m_request_maters);

}  // namespace

// m_nowData and m_nextData stay empty here; they are filled by SetUpData once the caller has
// settled the level. SetMaxData has to run before SetEquipMaxState, which compares against the
// level it finds.
EquipUIData::EquipUIData(std::int32_t pieceId) {
  m_mainData.m_id = pieceId;
  m_mainData.m_level = 1;
  kPieceRow.Read(equip::Instance(), std::to_string(pieceId), m_mainData);
  SetMaxData();
  SetEquipMaxState();
}

// Keeps the index of the row with the highest equip_LV for this piece, so the table need not be
// sorted: levels 1, 3, 2 in rows 4, 5, 6 keep row 5.
void EquipUIData::SetMaxData() {
  auto& t = equip_up::Instance();
  int kept = 0;
  std::int32_t best = 0;
  for (int i = 0; i < t.num(); ++i) {
    if (t.getInt(i, "equip_ID") != m_mainData.m_id) continue;
    std::int32_t lv = t.getInt(i, "equip_LV");
    if (lv > best) {
      best = lv;
      kept = i;
    }
  }
  m_maxData = GetEquipInfoById(kept);
}

void EquipUIData::SetEquipMaxState() {
  if (m_maxData.m_level <= m_mainData.m_level) m_isMax = true;
}

void EquipUIData::SetUpData() {
  auto recordOf = [this](std::int32_t level) {
    std::int32_t index = GetEquipIndexByLevel(level);
    if (index < 0) {
      LogSystem::Logger::LogError("equipment " + std::to_string(m_mainData.m_id) + " has no level " +
                                  std::to_string(level));
      return ST_EQUIPINFO{};
    }
    return GetEquipInfoById(index);
  };
  m_nowData = recordOf(m_mainData.m_level);
  // At the highest level m_nextData is left as it was, so test m_isMax before reading it.
  if (!m_isMax) m_nextData = recordOf(m_mainData.m_level + 1);
}

std::int32_t EquipUIData::GetEquipIndexByLevel(std::int32_t level) const {
  auto& t = equip_up::Instance();
  for (int i = 0; i < t.num(); ++i)
    if (t.getInt(i, "equip_LV") == level && t.getInt(i, "equip_ID") == m_mainData.m_id) return i;
  return -1;
}

ST_EQUIPINFO EquipUIData::GetEquipInfoById(std::int32_t rowIndex) const {
  ST_EQUIPINFO r;
  auto& t = equip_up::Instance();
  if (rowIndex < 0 || rowIndex >= t.num()) return r;
  kLevelRow.ReadAt(t, rowIndex, r);
  // The cost row is looked up by m_costID, which the level row has just filled, so the two reads
  // cannot be swapped.
  kLevelCostRow.Read(cost::Instance(), r.m_costID, r);
  return r;
}

// Without an item service each material counts as 0 owned, so a positive demand fails. A level
// with no materials passes.
bool EquipUIData::CheckMater() const {
  auto* items = engine::Service<profile::ItemCounts>();
  for (const auto& m : m_nowData.m_request_maters)
    if ((items ? items->getItemNumById(m.m_id) : 0) < m.m_count) return false;
  return true;
}

// Takes the materials by granting negative amounts: a demand of 3 is sent as -3. Stock is not
// tested here, so CheckMater belongs before this call.
void EquipUIData::CostMater() const {
  auto* objects = engine::Service<profile::ObjectGrants>();
  for (const auto& m : m_nowData.m_request_maters) {
    GameDefine::ObjectInfo info{GameDefine::EN_ObjectType::ObjectItem, m.m_id, -m.m_count};
    if (objects) {
      objects->AddObjectByObjectInfo(info);
    } else {
      LogSystem::Logger::LogWarning("no reward service: material " + std::to_string(m.m_id) + " not taken");
    }
  }
}

// Moves only this view: gold, materials and the saved profile are untouched. The flag is refreshed
// first because SetUpData uses it to decide on the next row; going from 9 to a highest level of
// 10, it then loads row 10 and does not look for level 11.
void EquipUIData::LevelUp() {
  m_mainData.m_level += 1;
  SetEquipMaxState();
  SetUpData();
}

void EquipUIData::OnceMaxLevel() {
  m_mainData.m_level = m_maxData.m_level;
  SetEquipMaxState();
  SetUpData();
}

// Price and materials come from m_nowData, whose row describes the step out of the current level,
// so SetUpData must have run for the present level.
bool EquipUIData::CheckUpgradeCondition() const {
  return !m_isMax && IsMoneyEnough() && CheckMater();
}

bool EquipUIData::CanSuccess() const {
  // Uniform in [0, 1], both ends included.
  float roll = static_cast<float>(engine::Random::Range(0, (1 << 24) + 1)) / static_cast<float>(1 << 24);
  // The highest roll is exactly 1, so the inclusive comparison lets a chance of 1 succeed on each
  // roll.
  return roll <= m_nowData.m_success;
}

bool EquipUIData::IsMoneyEnough() const {
  return PlayerDataManager::GetInstance().GoldMoney() >= m_nowData.m_need_gold;
}
bool EquipUIData::IsShowQuickUpgrade() const { return m_nowData.m_need_diamond != -1; }
std::int32_t EquipUIData::GetEquipCanUpCout() const { return m_maxData.m_level - m_nowData.m_level; }

// Record 0 carries the piece's own values from equip, records 1 to 3 carry level rows from
// equip_up. An unknown record or stat number answers 0.
float EquipUIData::GetOtherInfo(std::int32_t record, std::int32_t stat) const {
  const ST_EQUIPINFO* r = nullptr;
  switch (record) {
    case 0: r = &m_mainData; break;
    case 1: r = &m_nowData; break;
    case 2: r = &m_nextData; break;
    case 3: r = &m_maxData; break;
    default: return 0;
  }
  switch (stat) {
    case 0: return r->m_crit;
    case 1: return r->m_reloadSpeed;
    case 2: return r->m_cool;
    case 3: return r->m_heroSpeed;
    case 4: return r->m_itemPower;
    default: return 0;
  }
}

EquipUIData SavedEquipData(std::int32_t slot) {
  EquipUIData d(kFirstEquipPiece + slot);
  const auto& saved = PlayerDataManager::GetInstance().P_playerData.m_equipID;
  if (slot >= 0 && static_cast<size_t>(slot) < saved.size()) {
    // Level 0 (a profile that never stored one) has no row.
    const std::int32_t level = saved[static_cast<size_t>(slot)] % 100;
    // The last two digits of the stored value are the level: 201007 % 100 gives 7.
    if (level >= 1) d.m_mainData.m_level = level;
  }
  // The constructor judged the flag for level 1, so it is judged again for the saved level before
  // the rows are loaded.
  d.SetEquipMaxState();
  d.SetUpData();
  return d;
}

std::int32_t GetAllEquipUpCount() {
  std::int32_t left = 0;
  for (std::int32_t slot = 0; slot < kEquipPieceCount; ++slot)
    left += std::max(0, SavedEquipData(slot).GetEquipCanUpCout());
  return left;
}

bool EquipCanUpgrade() {
  // Stops at the first piece that qualifies, so later slots may not be built at all.
  for (std::int32_t slot = 0; slot < kEquipPieceCount; ++slot)
    if (SavedEquipData(slot).CheckUpgradeCondition()) return true;
  return false;
}
