/*
 * Keeps the player's guns in memory as three id-ordered class lists plus one record of part ids
 * per gun, and mirrors both into stored preferences. LoadWeapons fills them first; the other
 * methods then look guns up by id, and a class plus a position gives the gun being browsed. An
 * upgrade works on the row cached by ChosePartByWeapon, so that call must come first, for the same
 * gun and part: price, materials and chance come from the cache, while the level raised is the
 * stored one. Parts are numbered 1 to 7 in most calls but indexed from 0 in storage.
 */
#include "combat/weapons/weapon_data_manager.h"

#include <algorithm>

#include "combat/services/guide_mode_flags.h"
#include "combat/weapons/weapon_records.h"
#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/context.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "engine/random.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "engine/logger.h"
#include "profile/cost_row.h"
#include "profile/player_data_manager.h"
#include "profile/pref_keys.h"
#include "profile/save_manager.h"
#include "profile/save_utilty.h"

namespace {

using config::tables::cost;
using config::tables::wpn_parts;
using config::tables::wpnConfig;
using PDM = PlayerDataManager;

// The bonus column each part gives.
const char* PartColumn(std::int32_t part) {
  // The numbers follow EN_WEAPONPART, so part 2 (Magazine) reads magazine_size_add. Anything
  // outside 1 to 7 gives null, which both attribute getters turn into -1 before they touch the
  // table.
  switch (part) {
    case 1: return "penetrate_add";
    case 2: return "magazine_size_add";
    case 3: return "crit_add";
    case 4: return "recoil_add";
    case 5: return "accuracy_add";
    case 6: return "fire_rate_add";
    case 7: return "reload_speed_add";
    default: return nullptr;
  }
}

// The config tables are looked up by text key, so numeric ids pass through here first.
std::string Id(std::int32_t v) { return std::to_string(v); }

using Part = WeaponDataManager::ST_WEAPONPART;

// One part level (wpn_parts). The chance is a number of its own (0.8 is
// 80 %), not cut to an integer.
constexpr auto kPartRow = config::Bind<Part>(
    config::Int(&Part::m_id, "wpn_parts_type"), config::Int(&Part::m_level, "wpn_parts_lv"),
    config::Int(&Part::m_combat, "wpn_combat_add"), config::Int(&Part::m_attack, "fire_power_add"),
    config::Float(&Part::m_penetrate, "penetrate_add"), config::Float(&Part::m_crit, "crit_add"),
    config::Float(&Part::m_rateSpeed, "fire_rate_add"), config::Float(&Part::m_size, "magazine_size_add"),
    config::Float(&Part::m_reloadSpeed, "reload_speed_add"), config::Float(&Part::m_accuracy, "accuracy_add"),
    config::Float(&Part::m_recoil, "recoil_add"), config::Int(&Part::m_needGold, "wpn_up_gold"),
    config::Int(&Part::m_needDiamond, "wpn_up_diamond"), config::Float(&Part::m_success, "wpn_success"),
    config::Text(&Part::m_costID, "cost_ID"));
// A second binding over the same struct: it fills the material list from the cost table, under the
// key that kPartRow has read into m_costID.
constexpr auto kPartCostRow = profile::CostRow(&Part::m_reqestCount, &Part::m_requestMaters);

// Without an item service the player counts as owning nothing, so a part that needs materials
// cannot be upgraded.
std::int32_t ItemCount(std::int32_t id) {
  auto* items = engine::Service<profile::ItemCounts>();
  return items ? items->getItemNumById(id) : 0;
}

// A negative objectNum takes items away; CostMater relies on this to pay. Without a reward service
// the change is lost and only the warning remains.
void Grant(const GameDefine::ObjectInfo& info) {
  if (auto* objects = engine::Service<profile::ObjectGrants>()) {
    objects->AddObjectByObjectInfo(info);
  } else {
    LogSystem::Logger::LogWarning("no reward service: item " + std::to_string(info.objectId) + " change " +
                                  std::to_string(info.objectNum) + " dropped");
  }
}

// Static, so that m_curUiWeapon can return a reference that stays valid. Its id is 0 and it is
// locked, so weaponEquip refuses it.
const WeaponDataManager::CL_WEAPONINFO& LockedRecord() {
  static const WeaponDataManager::CL_WEAPONINFO none{};
  return none;
}

}  // namespace

WeaponDataManager& WeaponDataManager::Instance() { return engine::Slot<WeaponDataManager>(); }

WeaponDataManager::WeaponDataManager() = default;
WeaponDataManager::~WeaponDataManager() = default;

void WeaponDataManager::SetRollForTests(std::function<float()> roll) { m_roll = std::move(roll); }

// Each call draws a new number. A result from CanSuccess therefore says nothing about the roll a
// later WeaponPartUpgrade makes.
float WeaponDataManager::Roll() { return m_roll ? m_roll() : engine::Random::Range(0.f, 1.f); }

// ---------------------------------------------------------------------------
// Life and storage

void WeaponDataManager::weaponDataInitLocal() {
  // Only the gun lists are emptied; m_parts keeps its levels.
  m_dicWeaponTuji.clear();
  m_dicWeaponSniper.clear();
  m_dicWeaponMachine.clear();
  m_dicWeaponShot.clear();
  SaveManager::Instance().loadWeaponData();
}

// Rebuilds m_parts from the weapon table, so the gun rows there decide which guns have part levels
// at all.
void WeaponDataManager::LoadWeapons() {
  engine::PrefsBatch batch;
  m_parts.clear();
  const auto& table = wpnConfig::Instance();
  for (int row = 0; row < table.num(); ++row) {
    const std::string text = table.get(row, "wpn_ID").value_or("");
    // Keeps ids of at most four characters: 1101 passes, while a weapon-level id such as 1101001
    // is skipped and gets no part record of its own.
    if (text.empty() || text.size() >= 5) continue;
    std::int32_t id = 0;
    try {
      id = std::stoi(text);
    } catch (const std::exception&) {
      // std::stoi throws on text that doesn't start with a number or is out of range; such a row
      // is passed over and the rest still load.
      continue;
    }
    ST_SAVEPARTS parts;
    parts.m_weaponUniteID = id;
    // p is the zero-based index, so p = 0 is part 1. A key not stored yet takes the default for
    // that gun and part.
    for (int p = 0; p < WEAPONPARTALLNUM; ++p)
      parts.m_level[p] = engine::Prefs::GetInt(prefkeys::WeaponPart(id, p), prefkeys::WeaponPartDefault(id, p));
    m_parts.push_back(parts);
  }
  // The lists must be loaded before saveWeaponData runs: saving empty lists would write zero ids,
  // which the next load reads as guns at their default lock state.
  loadWeaponData();
  SaveWeaponLevels();
  saveWeaponData();
}

void WeaponDataManager::loadWeaponData() {
  loadDiction(m_dicWeaponTuji, KeyTujiGun, WEAPON_TUJI_NUM);
  loadDiction(m_dicWeaponSniper, KeySniperGun, WEAPON_SNIPER_NUM);
  loadDiction(m_dicWeaponMachine, KeyMachineGun, WEAPON_MACHINE_NUM);
  // Id 0 means no gun has been shown yet, so the first gun of class 0 is taken. A reload keeps an
  // earlier choice.
  if (m_curUiWeaponId == 0) m_curUiWeaponId = 1101;
}

// Besides writing the lists, this refreshes m_haveFiveStarGun, because saveDiction checks the star
// level of every owned gun it writes.
void WeaponDataManager::saveWeaponData() {
  engine::PrefsBatch batch;
  saveDiction(m_dicWeaponTuji, KeyTujiGun, WEAPON_TUJI_NUM);
  saveDiction(m_dicWeaponSniper, KeySniperGun, WEAPON_SNIPER_NUM);
  saveDiction(m_dicWeaponMachine, KeyMachineGun, WEAPON_MACHINE_NUM);
}

void WeaponDataManager::SaveWeaponLevels() {
  engine::PrefsBatch batch;
  // The array under kWeaponLevel is written as eighteen zeros; the real levels go into one key per
  // gun and part below.
  SaveUtilty::SetIntArray(prefkeys::kWeaponLevel, std::vector<std::int32_t>(WEAPONALLNUM, 0));
  for (const ST_SAVEPARTS& parts : m_parts)
    for (int p = 0; p < WEAPONPARTALLNUM; ++p)
      engine::Prefs::SetInt(prefkeys::WeaponPart(parts.m_weaponUniteID, p), parts.m_level[p]);
}

// Rebuilds one class list from two parallel stored arrays, where entry i of the ids belongs to
// entry i of the locks. Clearing the map invalidates any pointer or reference into it that
// FindWeapon or m_curUiWeapon handed out earlier.
void WeaponDataManager::loadDiction(std::map<std::int32_t, CL_WEAPONINFO>& map, const char* stem,
                                    std::int32_t count) {
  const std::int32_t base = std::string_view(stem) == KeyTujiGun ? 1101 : std::string_view(stem) == KeySniperGun ? 1201 : 1301;
  const std::vector<std::int32_t> ids = SaveUtilty::GetIntArray(prefkeys::GunIds(stem));
  const std::vector<bool> locks = SaveUtilty::GetBoolArray(prefkeys::GunLocks(stem));
  map.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    CL_WEAPONINFO info;
    const size_t at = static_cast<size_t>(i);
    // A missing entry or an id of 0 falls back to the default gun of that position. With nothing
    // stored, position 2 of the sniper list becomes 1203, locked; 1101 is the one gun that starts
    // unlocked.
    if (at < ids.size() && at < locks.size() && ids[at] != 0) {
      info.m_id = ids[at];
      info.m_isLock = locks[at];
    } else {
      info.m_id = base + i;
      info.m_isLock = info.m_id != 1101;
    }
    // The obtain state has a key per gun id instead of a place in the arrays, so it can be read
    // only once the id is settled.
    info.m_obtainState = engine::Prefs::GetInt(prefkeys::ObtainState(info.m_id), prefkeys::ObtainStateDefault(info.m_id));
    // The id is the key, so an id stored twice leaves one record, the later one, and the list is
    // shorter than count.
    map[info.m_id] = info;
  }
}

void WeaponDataManager::saveDiction(std::map<std::int32_t, CL_WEAPONINFO>& map, const char* stem,
                                    std::int32_t count) {
  // The arrays have a fixed length. Unused places keep id 0, which loadDiction reads as not
  // stored.
  std::vector<std::int32_t> ids(static_cast<size_t>(count), 0);
  std::vector<bool> locks(static_cast<size_t>(count), false);
  size_t i = 0;
  for (const auto& [id, info] : map) {
    // Guns beyond count have no place in the arrays and are not written.
    if (i >= ids.size()) break;
    ids[i] = id;
    locks[i] = info.m_isLock;
    ++i;
    // This can only raise the flag. A gun with a star level of 5 counts once it is unlocked, so
    // unlocking one sets the flag through the save that follows.
    if (!info.m_isLock && getWeaponStarLevel(id) == 5) m_haveFiveStarGun = true;
    engine::Prefs::SetInt(prefkeys::ObtainState(id), info.m_obtainState);
  }
  SaveUtilty::SetIntArray(prefkeys::GunIds(stem), ids);
  SaveUtilty::SetBoolArray(prefkeys::GunLocks(stem), locks);
}

// ---------------------------------------------------------------------------
// Navigation

std::map<std::int32_t, WeaponDataManager::CL_WEAPONINFO>* WeaponDataManager::MapOfClass(std::int32_t c) {
  // The one place that ties a class number to its list. Any other number gives null, which callers
  // must check before use.
  switch (c) {
    case 0: return &m_dicWeaponTuji;
    case 1: return &m_dicWeaponSniper;
    case 2: return &m_dicWeaponMachine;
    default: return nullptr;
  }
}
const std::map<std::int32_t, WeaponDataManager::CL_WEAPONINFO>* WeaponDataManager::MapOfClass(std::int32_t c) const {
  // Shares the switch of the other overload; the result goes out as a pointer to const, so a const
  // caller still cannot change the list.
  return const_cast<WeaponDataManager*>(this)->MapOfClass(c);
}

// The class is derived from the id first, so only one list is searched. The pointer leads to the
// live record and holds until that list is loaded again.
const WeaponDataManager::CL_WEAPONINFO* WeaponDataManager::FindWeapon(std::int32_t id) const {
  const auto* map = MapOfClass(weapon_ids::ClassOf(id));
  if (map == nullptr) return nullptr;
  auto it = map->find(id);
  return it == map->end() ? nullptr : &it->second;
}

const WeaponDataManager::CL_WEAPONINFO& WeaponDataManager::m_curUiWeapon() const {
  const CL_WEAPONINFO* info = FindWeapon(m_curUiWeaponId);
  return info ? *info : LockedRecord();
}

// Always starts at the first gun of the class. The fields are set before the event goes out, so a
// listener that reads them finds the new gun. WEAPONNUM is left as it was.
void WeaponDataManager::weponChangeType(std::int32_t weaponClass) {
  m_currentUiWeapon = 0;
  m_currentWeaponType = weaponClass;
  m_curUiWeaponId = weapon_ids::WeaponId(weaponClass, 0);
  GlobalEventRegistry::Send(EventName::WEAPONTYPECHANGE);
}

// The index is not clamped, unlike in weponChange. If the resulting id is in no list,
// m_curUiWeapon answers with the default locked record.
void WeaponDataManager::weaponGotoIndex(std::int32_t index) {
  m_currentUiWeapon = index;
  m_curUiWeaponId = CurrentGunId();
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
}

std::int32_t WeaponDataManager::ClassSize(std::int32_t weaponClass) const {
  const auto* map = MapOfClass(weaponClass);
  return map ? static_cast<std::int32_t>(map->size()) : 0;
}

// Sends no event, unlike weaponGotoIndex, so a caller that needs a refresh has to trigger it. With
// six guns in class 0 and position 5 shown, a step of 1 gives 6: with m_showAllWeapon set this
// enters class 1 at position 0, otherwise it stays at 5. A larger step across the border lands on
// the same gun.
void WeaponDataManager::weponChange(std::int32_t step) {
  const std::int32_t size = ClassSize(m_currentWeaponType);
  WEAPONNUM = size;
  // Leaves before the clamp below, whose upper bound would be -1 and so under its lower bound,
  // which std::clamp does not allow.
  if (size == 0) return;
  const std::int32_t to = m_currentUiWeapon + step;
  // Showing all guns, the classes follow each other: past the last gun of a
  // class comes the first of the next, before the first the last of the one before.
  if (m_showAllWeapon && to >= size && m_currentWeaponType + 1 < weapon_ids::kClassCount &&
      ClassSize(m_currentWeaponType + 1) > 0) {
    ++m_currentWeaponType;
    m_currentUiWeapon = 0;
  } else if (m_showAllWeapon && to < 0 && m_currentWeaponType > 0 && ClassSize(m_currentWeaponType - 1) > 0) {
    --m_currentWeaponType;
    // The class has already been lowered, so this is the size of the list being entered and the
    // position is its last gun.
    m_currentUiWeapon = ClassSize(m_currentWeaponType) - 1;
  } else {
    m_currentUiWeapon = std::clamp(to, 0, size - 1);
  }
  // Read again because the step may have moved to another class.
  WEAPONNUM = ClassSize(m_currentWeaponType);
  m_curUiWeaponId = CurrentGunId();
}

bool WeaponDataManager::IsFirstShown() const {
  return m_currentUiWeapon <= 0 && (!m_showAllWeapon || m_currentWeaponType <= 0);
}

// For an empty class the last position is -1, so position 0 already counts as the end.
bool WeaponDataManager::IsLastShown() const {
  return m_currentUiWeapon >= ClassSize(m_currentWeaponType) - 1 &&
         (!m_showAllWeapon || m_currentWeaponType >= weapon_ids::kClassCount - 1);
}

void WeaponDataManager::weaponChangeCompareMode(std::int32_t mode) {
  // Choosing the mode already set sends no refresh.
  if (mode == m_compareModel) return;
  m_compareModel = mode;
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
}

namespace {
struct WeaponIdRow {
  std::int32_t id = -1;
};
constexpr auto kWeaponIdRow = config::Bind<WeaponIdRow>(config::Int(&WeaponIdRow::id, "wpn_ID"));
}  // namespace

std::int32_t WeaponDataManager::m_currentDataIndex() const {
  const auto& table = wpnConfig::Instance();
  const std::int32_t shown = CurrentGunId();
  for (int row = 0; row < table.num(); ++row) {
    // A fresh record per row starts at -1, so an id read from one row cannot carry over into the
    // next.
    WeaponIdRow r;
    kWeaponIdRow.ReadAt(table, row, r);
    if (r.id == shown) return row;
  }
  return -1;
}

// Built from the class and position, not from m_curUiWeaponId.
std::int32_t WeaponDataManager::getCurrentWeaponWithLevelId() const { return weapon_ids::LoadoutId(CurrentGunId()); }

void WeaponDataManager::MarkLookedAt(std::int32_t weaponId) {
  auto* map = MapOfClass(weapon_ids::ClassOf(weaponId));
  if (map == nullptr) return;
  auto it = map->find(weaponId);
  // Only a new gun changes state. One not obtained or already looked at returns here, which also
  // avoids writing all three lists again.
  if (it == map->end() || it->second.m_obtainState != 1) return;
  it->second.m_obtainState = 2;
  saveWeaponData();
}

// ---------------------------------------------------------------------------
// Loadout and ownership

bool WeaponDataManager::weponEquip() {
  // The class number serves as the slot: class 0 goes to slot 0, class 1 to slot 1, class 2 to
  // slot 2.
  return weaponEquip(m_curUiWeapon(), m_currentWeaponType);
}

bool WeaponDataManager::weaponEquip(const CL_WEAPONINFO& info, std::int32_t slot) {
  const CL_WEAPONINFO* live = FindWeapon(info.m_id);
  // The lock is read from the live record because the info passed in may be a copy from before an
  // unlock. An id in no list falls back to what the caller says.
  const bool locked = live ? live->m_isLock : info.m_isLock;
  auto& profile = PDM::GetInstance();
  const std::int32_t loadoutId = weapon_ids::LoadoutId(info.m_id);
  // The loadout has slots 0 to 2; another slot cannot take the gun.
  if (slot < 0 || slot > 2) return false;
  // A gun already in the loadout is refused too, so false does not have to mean locked.
  if (locked || profile.IsEquipedWeapon(loadoutId)) return false;
  profile.ChangeWeaponInPackage(slot, loadoutId);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  GlobalEventRegistry::Send(EventName::WEAPONEQUIPCHANGE);
  return true;
}

// Opens the lock and marks the gun as new. Unlocking an owned gun again also resets it to new, so
// it shows as not looked at.
void WeaponDataManager::weaponUnLock(std::int32_t id) {
  engine::PrefsBatch batch;
  auto* map = MapOfClass(weapon_ids::ClassOf(id));
  if (map != nullptr) {
    auto& profile = PDM::GetInstance();
    if (profile.GetSecondWeaponIDs() < 0) {  // the sub slot is empty
      // Goes straight to the profile: the record is still locked at this point, so weaponEquip
      // would refuse it. Unlocking 1201 with an empty sub slot puts it into slot 1 and also starts
      // guide step 19.
      profile.ChangeWeaponInPackage(1, weapon_ids::LoadoutId(id));
      if (weapon_ids::ClassOf(id) == 1) GlobalEventRegistry::Send(EventText::GUIDE_START, 19);
      GlobalEventRegistry::Send(EventName::WEAPONEQUIPCHANGE);
    }
    auto it = map->find(id);
    if (it != map->end()) {
      it->second.m_isLock = false;
      it->second.m_obtainState = 1;
    }
  }
  saveWeaponData();
}

// An unknown id counts as not owned, the same as a locked gun.
bool WeaponDataManager::IsNoHaveGunById(std::int32_t id) {
  const CL_WEAPONINFO* info = FindWeapon(id);
  return info == nullptr || info->m_isLock;
}

std::int32_t WeaponDataManager::getWeaponHaveNum() const {
  std::int32_t n = 0;
  // The list is dereferenced without a check, so every class below kClassCount needs its case in
  // MapOfClass.
  for (int c = 0; c < weapon_ids::kClassCount; ++c)
    for (const auto& [id, info] : *MapOfClass(c)) n += info.m_isLock ? 0 : 1;
  return n;
}

std::int32_t WeaponDataManager::getWeaponStarLevel(std::int32_t id) const {
  return wpnConfig::Instance().getIntById(Id(id), "highest_star");
}

// Looks for exactly 4 stars among the owned guns of class 0; a five-star gun does not count.
bool WeaponDataManager::IsHaveFourStarTJGun() const {
  for (const auto& [id, info] : m_dicWeaponTuji)
    if (!info.m_isLock && getWeaponStarLevel(id) == 4) return true;
  return false;
}

bool WeaponDataManager::IsHaveFourStarJJGun() const {
  for (const auto& [id, info] : m_dicWeaponSniper)
    if (!info.m_isLock && getWeaponStarLevel(id) == 4) return true;
  return false;
}

bool WeaponDataManager::IsHaveNewWeaponByType(std::int32_t weaponClass) const {
  const auto* map = MapOfClass(weaponClass);
  if (map == nullptr) return false;
  for (const auto& [id, info] : *map)
    if (info.m_obtainState == 1) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Part levels and stats

WeaponDataManager::ST_SAVEPARTS* WeaponDataManager::PartsOf(std::int32_t w) {
  for (ST_SAVEPARTS& p : m_parts)
    if (p.m_weaponUniteID == w) return &p;
  return nullptr;
}
const WeaponDataManager::ST_SAVEPARTS* WeaponDataManager::PartsOf(std::int32_t w) const {
  return const_cast<WeaponDataManager*>(this)->PartsOf(w);
}

// Returns the part's row id in wpn_parts, not its level, and takes the zero-based index. An
// unknown gun or index gives 0, which callers pass on as an id without a row.
std::int32_t WeaponDataManager::GetPartID(std::int32_t w, std::int32_t partIndex) const {
  const ST_SAVEPARTS* parts = PartsOf(w);
  if (parts == nullptr || partIndex < 0 || partIndex >= WEAPONPARTALLNUM) return 0;
  return parts->m_level[static_cast<size_t>(partIndex)];
}

std::int32_t WeaponDataManager::GetPartMaxLevel(std::int32_t part, std::int32_t w) const {
  // This is the id of the row for level 40, not the number 40.
  return part == 0 ? 0 : weapon_ids::PartLevelId(w, part, WEAPONMAXLEVEL);
}

void WeaponDataManager::AddPartLevel(std::int32_t w, std::int32_t partIndex, std::int32_t add) {
  if (partIndex < 0 || partIndex >= WEAPONPARTALLNUM) return;
  for (ST_SAVEPARTS& parts : m_parts) {
    if (parts.m_weaponUniteID != w) continue;
    std::int32_t& id = parts.m_level[static_cast<size_t>(partIndex)];
    // The new level is checked before anything is written, and a step too far is refused whole,
    // not cut: level 39 plus 2 stays 39. Ids of successive levels are consecutive, so adding to
    // the id raises the level by the same amount.
    const std::int32_t level = weapon_ids::LevelOf(id) + add;
    if (level < 1 || level > WEAPONMAXLEVEL) {
      LogSystem::Logger::LogError("part level " + std::to_string(level) + " refused for weapon " + Id(w) +
                                  " part " + std::to_string(partIndex + 1));
      continue;
    }
    id += add;
  }
}

// Stores nothing despite its name; it returns a fresh record. The part row must be read first,
// since it supplies the m_costID that the cost row is looked up by.
WeaponDataManager::ST_WEAPONPART WeaponDataManager::SetPartData(std::int32_t id) {
  ST_WEAPONPART d;
  kPartRow.Read(wpn_parts::Instance(), Id(id), d);
  kPartCostRow.Read(cost::Instance(), d.m_costID, d);
  return d;
}

// Fills the cache that prices every upgrade. Upgrades do not refresh it, so it has to be called
// again after a success, or the next one is charged at the old level's price.
void WeaponDataManager::ChosePartByWeapon(std::int32_t part, std::int32_t w) {
  CurPartIndex = static_cast<EN_WEAPONPART>(part);
  const std::int32_t row = part == 0 ? 0 : GetPartID(w, part - 1);
  m_curPartData = SetPartData(row);
  // At level 40 there is no next row, so the next data repeats the current data and a comparison
  // shows no gain.
  m_nextPartData = weapon_ids::LevelOf(row) < WEAPONMAXLEVEL ? SetPartData(row + 1) : m_curPartData;
}

std::string WeaponDataManager::GetPartIcon(std::int32_t part) const {
  return wpnConfig::Instance().getById(Id(CurrentGunId()), "wpn_parts_" + std::to_string(part)).value_or("-1");
}

// The unnamed argument is ignored; the stored part id alone picks the row.
float WeaponDataManager::GetPartCurAttachAttr(std::int32_t w, std::int32_t, std::int32_t part) const {
  const char* column = PartColumn(part);
  if (column == nullptr) return -1;
  return wpn_parts::Instance().getFloatById(Id(GetPartConfigID(w, part)), column);
}

float WeaponDataManager::GetPartAttachByLevel(std::int32_t w, std::int32_t part, std::int32_t level) const {
  const char* column = PartColumn(part);
  if (column == nullptr) return -1;
  // Only the upper end is limited: level 45 reads the row of level 40.
  level = std::min(level, WEAPONMAXLEVEL);
  return wpn_parts::Instance().getFloatById(Id(weapon_ids::PartLevelId(w, part, level)), column);
}

// Adds up the fire power of the seven parts at their stored levels; the second argument has no
// effect.
std::int32_t WeaponDataManager::GetWeaponCurAttack(std::int32_t w, std::int32_t) const {
  std::int32_t sum = 0;
  for (std::int32_t p = 1; p <= WEAPONPARTALLNUM; ++p)
    sum += wpn_parts::Instance().getIntById(Id(GetPartConfigID(w, p)), "fire_power_add");
  return sum;
}

// Assumes all seven parts stand at the same level, whatever is stored. GetWeaponMaxAttack uses it
// with level 40.
std::int32_t WeaponDataManager::GetWeaponAttackByLevel(std::int32_t w, std::int32_t level) const {
  level = std::min(level, WEAPONMAXLEVEL);
  std::int32_t sum = 0;
  for (std::int32_t p = 1; p <= WEAPONPARTALLNUM; ++p)
    sum += wpn_parts::Instance().getIntById(Id(weapon_ids::PartLevelId(w, p, level)), "fire_power_add");
  return sum;
}

std::int32_t WeaponDataManager::GetWeaponCurCombat(std::int32_t w) const {
  std::int32_t sum = 0;
  for (std::int32_t p = 1; p <= WEAPONPARTALLNUM; ++p)
    sum += wpn_parts::Instance().getIntById(Id(GetPartConfigID(w, p)), "wpn_combat_add");
  return sum;
}

// ---------------------------------------------------------------------------
// Upgrades

void WeaponDataManager::CountUpgrade() {
  auto& save = SaveManager::Instance();
  save.addWeaponUpNum(1);
  save.addDailyDataByType(static_cast<int>(GameDefine::DailyDataType::e_weaponUp), 1);
}

bool WeaponDataManager::RaisePart(std::int32_t w, std::int32_t part) {
  const std::int32_t before = GetPartID(w, part - 1);
  AddPartLevel(w, part - 1, 1);
  // AddPartLevel returns nothing, so the id is compared before and after. Equal ids mean the step
  // was refused or the gun has no part record.
  return GetPartID(w, part - 1) != before;
}

// Upgrading the shown gun reports to the tutorial; the overload that names a gun does not.
bool WeaponDataManager::WeaponPartUpgrade(std::int32_t part) { return GoldUpgrade(part, CurrentGunId(), true); }

bool WeaponDataManager::WeaponPartUpgrade(std::int32_t part, std::int32_t w) { return GoldUpgrade(part, w, false); }

// False covers two outcomes: the upgrade could not be paid for, with nothing taken, or it was paid
// for and the roll failed, with gold and materials gone.
bool WeaponDataManager::GoldUpgrade(std::int32_t part, std::int32_t w, bool reportTutorial) {
  if (part == 0 || IsWeaponPartMax(part, w)) return false;
  // A part without a row (level -1, price -1) cannot be upgraded: its price
  // would be a gain.
  if (m_curPartData.m_level < 1 || m_curPartData.m_needGold < 0) return false;
  // Everything is checked before anything is taken: the price and the materials.
  auto& profile = PDM::GetInstance();
  if (!profile.CanChange(PDM::Currency::Gold, -static_cast<std::int64_t>(m_curPartData.m_needGold))) return false;
  if (!CheckMater()) return false;
  engine::PrefsBatch batch;
  // The payment can still be refused here, so it comes before the materials are taken.
  if (!profile.MoneyChange(-m_curPartData.m_needGold)) return false;
  CostMater();
  CountUpgrade();
  // The roll succeeds up to and including the chance: with 0.8, a roll of 0.8 passes and 0.81
  // fails. As the roll never exceeds 1, a chance of 1 cannot fail.
  if (Roll() > m_curPartData.m_success) return false;
  if (reportTutorial) GuideModeFlags::SetGuideModeStatus(1);
  RaisePart(w, part);
  SaveWeaponLevels();
  return true;
}

bool WeaponDataManager::QuickPartUpgrade(std::int32_t part) { return QuickPartUpgrade(part, CurrentGunId()); }

// The diamond path makes no roll and takes no materials, so once paid it goes straight to raising
// the level.
bool WeaponDataManager::QuickPartUpgrade(std::int32_t part, std::int32_t w) {
  // Level 40 is the top: a 41st level has no row. A price of -1 offers none.
  if (part == 0 || IsWeaponPartMax(part, w) || m_curPartData.m_needDiamond < 0) return false;
  auto& profile = PDM::GetInstance();
  if (!profile.CanChange(PDM::Currency::Diamonds, -static_cast<std::int64_t>(m_curPartData.m_needDiamond)))
    return false;
  engine::PrefsBatch batch;
  if (!profile.DiamondsChange(-m_curPartData.m_needDiamond)) return false;
  CountUpgrade();
  RaisePart(w, part);
  SaveWeaponLevels();
  return true;
}

void WeaponDataManager::OnceUpgradeMax(std::int32_t part) { OnceUpgradeMax(part, CurrentGunId()); }

// Raises the part to the top without taking any price. A part at level 37 is raised three times,
// yet the call counts as a single upgrade.
void WeaponDataManager::OnceUpgradeMax(std::int32_t part, std::int32_t w) {
  engine::PrefsBatch batch;
  for (int i = 0; i < WEAPONMAXLEVEL && part != 0 && !IsWeaponPartMax(part, w); ++i) {
    // Stops when a step has no effect, as for a gun without a part record, which would otherwise
    // log or search again on every pass.
    if (!RaisePart(w, part)) break;
  }
  CountUpgrade();
  SaveWeaponLevels();
}

void WeaponDataManager::OnceUpgradeAllMax() {
  engine::PrefsBatch batch;
  // Each part goes through its own call, so this counts seven upgrades.
  for (std::int32_t p = 1; p <= WEAPONPARTALLNUM; ++p) OnceUpgradeMax(p);
}

bool WeaponDataManager::IsWeaponPartMax(std::int32_t part, std::int32_t w) const {
  // Part 0 is never at its maximum, which is why the upgrade methods test for it separately.
  return part != 0 && weapon_ids::LevelOf(GetPartTrueID(part, w)) >= WEAPONMAXLEVEL;
}

bool WeaponDataManager::IsWeaponPartAllMax() const {
  for (std::int32_t p = 1; p <= WEAPONPARTALLNUM; ++p)
    if (!IsWeaponPartMax(p)) return false;
  return true;
}

bool WeaponDataManager::IsMoneyEnough() {
  // A price of -1 means there is none; negated, it would pay the player 1 gold. GoldEnough is the
  // check that takes nothing.
  if (m_curPartData.m_needGold < 0) return false;
  return PDM::GetInstance().MoneyChange(-m_curPartData.m_needGold);
}

bool WeaponDataManager::IsDiamondEnough() {
  if (m_curPartData.m_needDiamond < 0) return false;
  return PDM::GetInstance().DiamondsChange(-m_curPartData.m_needDiamond);
}

bool WeaponDataManager::GoldEnough(std::int32_t amount) const { return PDM::GetInstance().MoneyEnough(amount); }

// Takes the materials without checking stock, so CheckMater has to pass first.
void WeaponDataManager::CostMater() {
  for (const ST_WEAPONREQUESTINFO& m : m_curPartData.m_requestMaters)
    Grant({GameDefine::EN_ObjectType::ObjectItem, m.m_id, -m.m_count});
}

// An empty material list passes.
bool WeaponDataManager::CheckMater() const {
  for (const ST_WEAPONREQUESTINFO& m : m_curPartData.m_requestMaters)
    if (ItemCount(m.m_id) < m.m_count) return false;
  return true;
}

bool WeaponDataManager::CanSuccess() { return Roll() <= m_curPartData.m_success; }

// ---------------------------------------------------------------------------
// Red points and counts

bool WeaponDataManager::IsPartUp(std::int32_t w, std::int32_t part) const {
  if (part < 1 || part > WEAPONPARTALLNUM) return false;
  // Reads the part's own row instead of the cached one, so the red points work for any gun without
  // disturbing the part chosen for upgrade.
  const ST_WEAPONPART data = SetPartData(GetPartConfigID(w, part));
  if (data.m_level >= WEAPONMAXLEVEL) return false;
  for (const ST_WEAPONREQUESTINFO& m : data.m_requestMaters)
    if (ItemCount(m.m_id) < m.m_count) return false;
  return GoldEnough(data.m_needGold);
}

bool WeaponDataManager::IsWeaponUp(std::int32_t w) const {
  for (std::int32_t p = 1; p <= WEAPONPARTALLNUM; ++p)
    if (IsPartUp(w, p)) return true;
  return false;
}

bool WeaponDataManager::IsWeaponTypeUp(std::int32_t weaponClass) const {
  for (std::int32_t i = 0; i < weapon_ids::kGunsPerClass; ++i) {
    const std::int32_t w = weapon_ids::WeaponId(weaponClass, i);
    // Locked guns are passed over, so a class shows a red point only for guns the player owns.
    const CL_WEAPONINFO* info = FindWeapon(w);
    if (info && !info->m_isLock && IsWeaponUp(w)) return true;
  }
  return false;
}

std::int32_t WeaponDataManager::GetPartCanUpCount(std::int32_t w, std::int32_t part) const {
  if (part < 1 || part > WEAPONPARTALLNUM) return 0;
  // A part at level 37 answers 3, the steps left up to 40, whether or not they can be afforded.
  return WEAPONMAXLEVEL - wpn_parts::Instance().getIntById(Id(GetPartConfigID(w, part)), "wpn_parts_lv");
}

std::int32_t WeaponDataManager::GetWeaponCanUpCount(std::int32_t w) const {
  std::int32_t sum = 0;
  for (std::int32_t p = 1; p <= WEAPONPARTALLNUM; ++p) sum += GetPartCanUpCount(w, p);
  return sum;
}

std::int32_t WeaponDataManager::GetAllWeaponUpCount() const {
  // Only the player's guns have parts to upgrade; the enemy and turret guns of
  // wpnConfig have no part rows and add nothing.
  const auto& table = wpnConfig::Instance();
  std::int32_t sum = 0;
  for (int row = 0; row < table.num(); ++row) {
    std::int32_t w = 0;
    try {
      // A missing id becomes empty text, which std::stoi rejects with an exception, so such a row
      // is skipped like any other that is not a number.
      w = std::stoi(table.get(row, "wpn_ID").value_or(""));
    } catch (const std::exception&) {
      continue;
    }
    // Ownership is not asked, so locked guns add their open levels too.
    if (weapon_ids::IsPlayerGun(w)) sum += GetWeaponCanUpCount(w);
  }
  return sum;
}

std::unique_ptr<profile::LoadoutWeapon> WeaponDataManager::NewLoadoutWeapon() {
  // The caller owns the new object and sees it only through the LoadoutWeapon interface.
  return std::make_unique<HeroWeaponData>();
}
