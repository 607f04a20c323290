/*
 * Reads and writes the player's progress in the engine's preference store and takes from the
 * config tables what the store does not hold. Simple values go straight to the store, while mode
 * records, online-time rewards, first-gift progress and tutorial steps also live in members that
 * are changed first and then written back. Mode records load on first use through EnsureModes; the
 * online and first-gift members hold stored values only after LoadOnlineData and LoadFirstGift
 * have run. Weapon, mission and VIP work goes to services, and is skipped when a service is
 * absent.
 */
#include "profile/save_manager.h"

#include <algorithm>
#include <charconv>

#include "config/config_manager.h"
#include "config/row_binding.h"
#include "engine/context.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "engine/random.h"
#include "engine/logger.h"
#include "profile/luck_bag_manager.h"
#include "profile/pref_keys.h"
#include "profile/save_utilty.h"
#include "profile/services.h"

using engine::Prefs;
namespace keys = prefkeys;

namespace {
// Only a stored 1 is true; a missing key or another number is false.
bool Flag(std::string_view key) { return Prefs::GetInt(key, 0) == 1; }
void SetFlag(std::string_view key, bool v) { Prefs::SetInt(key, v ? 1 : 0); }

// The text before the first "|" read as a flag: empty is false.
bool TextFlag(std::string_view key) {
  std::string t = Prefs::GetString(key);
  std::string first = t.substr(0, t.find('|'));
  // Lower-casing lets the "True" written by saveNewBiePresent and saveVIPPresent match. It touches
  // ASCII letters only, so the locale plays no part.
  for (auto& c : first) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return first == "true";
}

// An inclusive random integer in [lo, hi]. A range whose upper end lies below
// its lower one (a reward_ID2 of -1 next to a reward id) names the lower end only.
std::int32_t DrawInclusive(std::int32_t lo, std::int32_t hi) {
  if (hi < lo) return lo;
  // The added 1 makes hi itself drawable: 3 and 5 ask for the range 3 to 6 and can give 3, 4 or 5.
  return engine::Random::Range(lo, hi + 1);
}

// A mode row: its name, number of levels and lock state.
constexpr auto kModeRow =
    config::Bind<ModeData>(config::Int(&ModeData::ID, "ID"), config::Text(&ModeData::ModeName, "ModeName").Or(""),
                           config::Int(&ModeData::LevelCount, "LevelCount"), config::Int(&ModeData::LockState, "LockState"));
}  // namespace

// The name is escaped because the comma separates the fields. StringToData relies on this order of
// name, week score, record score and rank; m_id is not part of the text.
std::string RankData::ToDataString() const {
  return profile::UrlEscape(m_nikeName) + "," + std::to_string(m_weekScore) + "," + std::to_string(m_recodeScore) +
         "," + std::to_string(m_rank);
}

bool RankData::StringToData(const std::vector<std::string>& parts) {
  if (parts.size() < 4) return false;
  // The numbers are parsed into a local array before a member changes, so a rejected record leaves
  // the object as it was. Parts after the fourth are ignored.
  std::int32_t v[3];
  for (int i = 0; i < 3; ++i) {
    const auto& p = parts[static_cast<size_t>(i) + 1];
    auto r = std::from_chars(p.data(), p.data() + p.size(), v[i]);
    // The whole field must be a number: "12x" stops at the x and is refused, as are an empty field
    // and a value too large for 32 bits.
    if (p.empty() || r.ec != std::errc() || r.ptr != p.data() + p.size()) return false;
  }
  m_nikeName = profile::UrlUnescape(parts[0]);
  m_weekScore = v[0];
  m_recodeScore = v[1];
  m_rank = v[2];
  return true;
}

SaveManager& SaveManager::Instance() { return engine::Slot<SaveManager>(); }

// ---- profile records ----

void SaveManager::SavePlayerData(const GameDefine::P_RoleData& role) {
  Prefs::SetInt(keys::kRoleUniqueID, role.m_UniqueID);
  Prefs::SetInt(keys::kRoleID, role.m_roleID);
  Prefs::SetInt(keys::kRoleLevel, role.m_level);
  Prefs::SetInt(keys::kRoleCurExp, role.m_curExp);
  // The slot index is part of the key, so slots 0 to 4 are separate entries, and LoadPlayerData
  // must read the same five.
  for (int i = 0; i < 5; ++i) Prefs::SetInt(keys::RoleEquipID(i), role.m_equipID[static_cast<size_t>(i)]);
}
GameDefine::P_RoleData SaveManager::LoadPlayerData() {
  GameDefine::P_RoleData r;
  r.m_UniqueID = Prefs::GetInt(keys::kRoleUniqueID);
  r.m_roleID = Prefs::GetInt(keys::kRoleID);
  r.m_level = Prefs::GetInt(keys::kRoleLevel);
  r.m_curExp = Prefs::GetInt(keys::kRoleCurExp);
  for (int i = 0; i < 5; ++i) r.m_equipID[static_cast<size_t>(i)] = Prefs::GetInt(keys::RoleEquipID(i));
  return r;
}
void SaveManager::SaveWeaponData(const std::array<GameDefine::P_WeaponData, 3>& w) {
  for (int i = 0; i < 3; ++i) {
    Prefs::SetInt(keys::WeaponSlotID(i), w[static_cast<size_t>(i)].m_weaponID);
    Prefs::SetInt(keys::WeaponSlotLevel(i), w[static_cast<size_t>(i)].m_level);
  }
}
std::array<GameDefine::P_WeaponData, 3> SaveManager::LoadWeapondata() {
  std::array<GameDefine::P_WeaponData, 3> w{};
  for (int i = 0; i < 3; ++i) {
    w[static_cast<size_t>(i)].m_weaponID = Prefs::GetInt(keys::WeaponSlotID(i));
    w[static_cast<size_t>(i)].m_level = Prefs::GetInt(keys::WeaponSlotLevel(i));
  }
  return w;
}
void SaveManager::SaveItemData(const std::array<GameDefine::P_ItemData, 3>& items) {
  for (int i = 0; i < 3; ++i) {
    Prefs::SetInt(keys::ItemSlotID(i), items[static_cast<size_t>(i)].m_itemID);
    Prefs::SetInt(keys::ItemSlotNum(i), items[static_cast<size_t>(i)].m_itemNum);
  }
}
std::array<GameDefine::P_ItemData, 3> SaveManager::LoadItemData() {
  std::array<GameDefine::P_ItemData, 3> items{};
  for (int i = 0; i < 3; ++i) {
    items[static_cast<size_t>(i)].m_itemID = Prefs::GetInt(keys::ItemSlotID(i));
    items[static_cast<size_t>(i)].m_itemNum = Prefs::GetInt(keys::ItemSlotNum(i));
  }
  return items;
}
void SaveManager::SavePlayerInfo(const GameDefine::P_PlayerInfo& info) {
  Prefs::SetInt(keys::kGold, info.m_GoldMoney);
  Prefs::SetInt(keys::kDiamonds, info.m_Diamonds);
  Prefs::SetInt(keys::kTouchSen, info.m_TouchSen);
  // The three switches are stored as 1 or 0, the form Flag expects when LoadPlayerInfo reads them
  // back.
  SetFlag(keys::kMusicClose, info.m_IsMusicClose);
  SetFlag(keys::kEffectClose, info.m_IsEffectclose);
  SetFlag(keys::kPopBuyUI, info.m_IsPopBuyUI);
}
GameDefine::P_PlayerInfo SaveManager::LoadPlayerInfo() {
  GameDefine::P_PlayerInfo info;
  info.m_GoldMoney = Prefs::GetInt(keys::kGold);
  info.m_Diamonds = Prefs::GetInt(keys::kDiamonds);
  info.m_TouchSen = Prefs::GetInt(keys::kTouchSen);
  info.m_IsMusicClose = Flag(keys::kMusicClose);
  info.m_IsEffectclose = Flag(keys::kEffectClose);
  info.m_IsPopBuyUI = Flag(keys::kPopBuyUI);
  return info;
}
void SaveManager::SaveGameData(const GameDefine::P_GameData& d) {
  Prefs::SetInt(keys::kKillNum, d.m_KillNum);
  Prefs::SetInt(keys::kHeadShootNum, d.m_HeadShootNum);
  Prefs::SetInt(keys::kLevelNoS, d.m_level_no_s);
  Prefs::SetInt(keys::kLevelNoD, d.m_level_no_d);
}
GameDefine::P_GameData SaveManager::LoadGameData() {
  GameDefine::P_GameData d;
  d.m_KillNum = Prefs::GetInt(keys::kKillNum);
  d.m_HeadShootNum = Prefs::GetInt(keys::kHeadShootNum);
  d.m_level_no_s = Prefs::GetInt(keys::kLevelNoS);
  d.m_level_no_d = Prefs::GetInt(keys::kLevelNoD);
  return d;
}
void SaveManager::SaveFirstGame(std::int32_t value) { Prefs::SetInt(keys::kFirstgame, value); }
std::int32_t SaveManager::LoadFirstGame() { return Prefs::GetInt(keys::kFirstgame); }

// ---- mode records ----

void SaveManager::InitModeData() {
  // Rebuilds the modes from the config table with zeroed progress, dropping what was in memory. On
  // its own it reads nothing from the store, so a save straight after it would write zeros;
  // LoadModeData fills in the stored values.
  auto& table = config::tables::mode::Instance();
  ModeCount = table.num();
  ModeGroup.assign(static_cast<size_t>(ModeCount), ModeData{});
  for (int i = 0; i < ModeCount; ++i) {
    ModeData& m = ModeGroup[static_cast<size_t>(i)];
    // Table rows count from 1 while ModeGroup and the stored keys count from 0: row "1" becomes
    // ModeGroup[0] and is stored under "Mode0".
    kModeRow.Read(table, std::to_string(i + 1), m);
    // A mode without levels keeps empty vectors, so the range checks in SetModeLevel and
    // SetModeStar refuse every level of it.
    if (m.LevelCount > 0) {
      m.LevelStates.assign(static_cast<size_t>(m.LevelCount), 0);
      m.LevelStars.assign(static_cast<size_t>(m.LevelCount), 0);
    }
  }
}

void SaveManager::LoadModeData() {
  // Has to come first: it sizes the vectors that the loop below indexes.
  InitModeData();
  for (int m = 0; m < ModeCount; ++m) {
    ModeData& mode = ModeGroup[static_cast<size_t>(m)];
    // A mode without levels is skipped, not the end of loading: SaveModeData
    // writes every mode that has levels, and a later mode left unread would
    // have its stored progress overwritten with zeros.
    if (mode.LevelCount < 1) continue;
    for (int l = 0; l < mode.LevelCount; ++l) {
      mode.LevelStates[static_cast<size_t>(l)] = Prefs::GetInt(keys::ModeLevelState(m, l));
      mode.LevelStars[static_cast<size_t>(l)] = Prefs::GetInt(keys::ModeLevelStar(m, l));
      // Level 1 of a mode never stays at state 0, even in a new profile. The 1 is set in memory
      // only and reaches the store with the next SaveModeData.
      if (l == 0 && mode.LevelStates[0] == 0) mode.LevelStates[0] = 1;
    }
  }
}

// Writes the state and stars of all modes, not just the changed one. The modes must therefore have
// been loaded before, which the setters ensure through EnsureModes.
void SaveManager::SaveModeData() {
  for (int m = 0; m < static_cast<int>(ModeGroup.size()); ++m) {
    const ModeData& mode = ModeGroup[static_cast<size_t>(m)];
    if (mode.LevelCount <= 0) continue;
    for (int l = 0; l < mode.LevelCount; ++l) {
      Prefs::SetInt(keys::ModeLevelState(m, l), mode.LevelStates[static_cast<size_t>(l)]);
      Prefs::SetInt(keys::ModeLevelStar(m, l), mode.LevelStars[static_cast<size_t>(l)]);
    }
  }
}

// Modes count from 0 and levels from 1, so level 3 changes states[2]. An unknown mode is ignored
// silently, an unknown level is logged, and neither writes to the store.
void SaveManager::SetModeLevel(int mode, int level, std::int32_t state) {
  EnsureModes();
  if (mode < 0 || mode >= static_cast<int>(ModeGroup.size())) return;
  auto& states = ModeGroup[static_cast<size_t>(mode)].LevelStates;
  if (level < 1 || level > static_cast<int>(states.size())) {
    LogSystem::Logger::LogError("level " + std::to_string(level) + " is not a level of mode " + std::to_string(mode));
    return;
  }
  states[static_cast<size_t>(level) - 1] = state;
  SaveModeData();
}

// Follows the same numbering and refusals as SetModeLevel, but for the star counts.
void SaveManager::SetModeStar(int mode, int level, std::int32_t count) {
  EnsureModes();
  if (mode < 0 || mode >= static_cast<int>(ModeGroup.size())) return;
  auto& stars = ModeGroup[static_cast<size_t>(mode)].LevelStars;
  if (level < 1 || level > static_cast<int>(stars.size())) {
    LogSystem::Logger::LogError("level " + std::to_string(level) + " is not a level of mode " + std::to_string(mode));
    return;
  }
  stars[static_cast<size_t>(level) - 1] = count;
  SaveModeData();
}

void SaveManager::EnsureModes() {
  // An empty group stands for "not loaded yet". If the mode table has no rows the group stays
  // empty and each call tries again.
  if (ModeGroup.empty()) LoadModeData();
}
// The pointer leads into ModeGroup, so it must not be kept across a LoadModeData, which rebuilds
// the vector. It is null when there are no modes.
ModeData* SaveManager::Mode0() {
  EnsureModes();
  return ModeGroup.empty() ? nullptr : &ModeGroup[0];
}

void SaveManager::saveLevelStatus(int level, std::int32_t state) { SetModeLevel(0, level, state); }
// Returns the live vector, not a copy: later saves show through the reference, and a reload of the
// modes can invalidate it. The static empty list gives callers something valid to refer to when
// there is no mode 0.
const std::vector<std::int32_t>& SaveManager::loadLevelStatus() {
  static const std::vector<std::int32_t> none;
  ModeData* m = Mode0();
  return m ? m->LevelStates : none;
}
std::int32_t SaveManager::loadLevelStatusForLevel(int level) {
  const auto& s = loadLevelStatus();
  // A level outside the list reads as 0, the same as a level whose state was never set.
  return level >= 1 && level <= static_cast<int>(s.size()) ? s[static_cast<size_t>(level) - 1] : 0;
}
void SaveManager::saveLevelStar(int level, std::int32_t count) { SetModeStar(0, level, count); }
const std::vector<std::int32_t>& SaveManager::loadLevelStar() {
  static const std::vector<std::int32_t> none;
  ModeData* m = Mode0();
  return m ? m->LevelStars : none;
}
std::int32_t SaveManager::loadLevelStarForLevel(int level) {
  const auto& s = loadLevelStar();
  return level >= 1 && level <= static_cast<int>(s.size()) ? s[static_cast<size_t>(level) - 1] : 0;
}
std::int32_t SaveManager::GetAllStarCount() {
  const auto& s = loadLevelStar();
  std::int32_t sum = 0;
  // Adds up only the first m_maxLevelCount levels; stars of the difficult levels stored after them
  // are not counted.
  for (int i = 0; i < m_maxLevelCount && i < static_cast<int>(s.size()); ++i) sum += s[static_cast<size_t>(i)];
  return sum;
}
// The list of mode 0 holds the general levels first and the difficult ones after them,
// m_maxLevelCount of each. This scans the first part downwards, so the highest nonzero state wins
// whatever lies below it.
std::int32_t SaveManager::getGeneralMaxLevel() {
  const auto& s = loadLevelStatus();
  for (int l = std::min<int>(m_maxLevelCount, static_cast<int>(s.size())); l >= 1; --l)
    if (s[static_cast<size_t>(l) - 1] != 0) return l;
  return 0;
}
std::int32_t SaveManager::getDifficultMaxLevel() {
  const auto& s = loadLevelStatus();
  // The result is counted within the difficult part: if m_maxLevelCount were 40, a nonzero state
  // at level 43 would give 3. A list too short to reach that part skips the loop and gives 0.
  for (int l = std::min<int>(2 * m_maxLevelCount, static_cast<int>(s.size())); l > m_maxLevelCount; --l)
    if (s[static_cast<size_t>(l) - 1] != 0) return l - m_maxLevelCount;
  return 0;
}
std::int32_t SaveManager::GetMaxLevel() {
  std::int32_t d = getDifficultMaxLevel();
  // Progress in the difficult part wins even when its number is smaller: difficult 2 with general
  // 40 gives 2.
  return d != 0 ? d : getGeneralMaxLevel();
}

// ---- daily data ----

bool SaveManager::checkTodayDayOfYear() {
  std::int32_t today = DayStamp();
  // The stamp only moves forward, so a clock set back to an earlier day does not reset the
  // counters again. The function returns true once for each new day.
  if (Prefs::GetInt(keys::kDayStamp, 0) >= today) return false;
  // One stored group: a date stored without its counters would keep
  // yesterday's counts for the whole day.
  engine::PrefsBatch batch;
  Prefs::SetInt(keys::kDayStamp, today);
  for (int t = 1; t <= 8; ++t) Prefs::SetInt(keys::DailyData(t), 0);
  // Mission flags belong to the service; when it is absent the eight counters are still cleared.
  if (auto* missions = engine::Service<profile::DailyMissions>()) {
    missions->ClearDailyAwardData();
    missions->ClearDailyIstartData();
  }
  return true;
}
std::int32_t SaveManager::loadDailyDataByType(int type) { return Prefs::GetInt(keys::DailyData(type)); }
// The count is added to the stored one, so a negative count takes away.
void SaveManager::addDailyDataByType(int type, std::int32_t count) {
  Prefs::SetInt(keys::DailyData(type), loadDailyDataByType(type) + count);
}
std::int32_t SaveManager::LoadTodayFaileNum() { return Prefs::GetInt(keys::kTodayBattleFaile); }
// The argument is an increment, not the new total: with 2 stored, passing 1 stores 3.
// SaveGiftPopCount works the same way.
void SaveManager::SaveTodayFaileNum(std::int32_t count) {
  Prefs::SetInt(keys::kTodayBattleFaile, LoadTodayFaileNum() + count);
}
void SaveManager::ResetTodayFialeNum() { Prefs::SetInt(keys::kTodayBattleFaile, 0); }
std::int32_t SaveManager::LoadGiftPopCount(int id) { return Prefs::GetInt(keys::GiftPopID(id)); }
void SaveManager::SaveGiftPopCount(int id, std::int32_t add) {
  Prefs::SetInt(keys::GiftPopID(id), LoadGiftPopCount(id) + add);
}
void SaveManager::ResetGiftPopCount(int id) { Prefs::SetInt(keys::GiftPopID(id), 0); }
void SaveManager::saveMissionAwardDataById(int id, bool flag) { SetFlag(keys::MissionIsGet(id), flag); }
bool SaveManager::getMissionAwardDataById(int id) { return Flag(keys::MissionIsGet(id)); }
void SaveManager::saveMissionIsStartById(int id, bool flag) { SetFlag(keys::MissionIsStart(id), flag); }
bool SaveManager::getMissionIsStartById(int id) { return Flag(keys::MissionIsStart(id)); }
void SaveManager::saveLastGetVipAwardDate(const VipDate& d) {
  // Packs the date into one decimal number: year 2000, month 3, day 9 becomes 20000309, which the
  // getter splits again by division and remainder.
  Prefs::SetInt(keys::kLastGetVipAwardDate, d.year * 10000 + d.month * 100 + d.day);
}
VipDate SaveManager::getLastGetVipAwardDate() {
  std::int32_t v = Prefs::GetInt(keys::kLastGetVipAwardDate);
  // A stored 0 stands for "no award yet" and gives a default VipDate.
  if (v == 0) return VipDate{};
  return VipDate{v / 10000, (v % 10000) / 100, v % 100};
}
// Resets what follows the online day. The counters and the day stamp handled by
// checkTodayDayOfYear are not touched, and of the gift pop-ups only id 43 starts again.
void SaveManager::OnNewOnlineDay() {
  ResetTodayFialeNum();
  ResetGiftPopCount(43);
  ResetOnlineData();
}

// ---- online-time rewards ----

void SaveManager::LoadOnlineData() {
  auto& table = config::tables::online_time_reward::Instance();
  int rows = table.num();
  m_onlineCondition.assign(static_cast<size_t>(rows), 0.f);
  for (int i = 0; i < rows; ++i)
    m_onlineCondition[static_cast<size_t>(i)] = table.getFloatById(std::to_string(i + 1), "online_time_seconds");
  OnlineTime = Prefs::GetFloat(keys::kOnlineCountDownTime, 0.f);
  OnlineStates.assign(static_cast<size_t>(rows), 0);
  // States are kept by index, so they are trusted only while the table has as many rows as when
  // they were stored: 5 stored against 6 rows discards them all.
  if (Prefs::GetInt(keys::kOnlineCount) == rows) {
    for (int i = 0; i < rows; ++i) OnlineStates[static_cast<size_t>(i)] = Prefs::GetInt(keys::OnlineState(i));
  } else {
    // The discarded states and time are stored with the new count, as one
    // group: the count alone would make the next run read the old states as
    // this table's.
    engine::PrefsBatch batch;
    Prefs::SetInt(keys::kOnlineCount, rows);
    OnlineTime = 0;
    SaveOnlineData();
  }
}
// Stores the states and the time but not their number; LoadOnlineData alone writes that, when it
// finds a different row count.
void SaveManager::SaveOnlineData() {
  for (size_t i = 0; i < OnlineStates.size(); ++i) Prefs::SetInt(keys::OnlineState(static_cast<int>(i)), OnlineStates[i]);
  Prefs::SetFloat(keys::kOnlineCountDownTime, OnlineTime);
}
void SaveManager::SetOnlineStates(int index, std::int32_t state) {
  if (index < 0 || static_cast<size_t>(index) >= OnlineStates.size()) return;
  // An unchanged state skips the write. A changed one also stores the current OnlineTime, since
  // SaveOnlineData writes both.
  if (OnlineStates[static_cast<size_t>(index)] == state) return;
  OnlineStates[static_cast<size_t>(index)] = state;
  SaveOnlineData();
}
// Changes at most one reward per call. With thresholds 60 and 120, time 70 and states 1 and 0, the
// first call moves reward 0 to state 2 and the next moves reward 1 to state 1. The walk ends at
// the first threshold not yet reached, so it suits thresholds that rise from row to row.
void SaveManager::CheckState() {
  for (size_t i = 0; i < OnlineStates.size() && i < m_onlineCondition.size(); ++i) {
    if (OnlineTime < m_onlineCondition[i]) {
      if (OnlineStates[i] == 0) SetOnlineStates(static_cast<int>(i), 1);
      return;
    }
    if (OnlineStates[i] == 1) {
      SetOnlineStates(static_cast<int>(i), 2);
      return;
    }
  }
}
void SaveManager::ResetOnlineData() {
  // The vector keeps its length, so LoadOnlineData must have run before for the stored states to
  // be cleared along with the time.
  std::fill(OnlineStates.begin(), OnlineStates.end(), 0);
  OnlineTime = 0;
  SaveOnlineData();
}

// ---- ranking ----

RankData SaveManager::LoadRankData() {
  RankData r;
  r.m_id = Prefs::GetInt(keys::kRankId);
  r.m_nikeName = profile::UrlUnescape(Prefs::GetString(keys::kRankNikeName));
  r.m_weekScore = Prefs::GetInt(keys::kRankWeekScore);
  r.m_recodeScore = Prefs::GetInt(keys::kRankRecodeScore);
  r.m_rank = Prefs::GetInt(keys::kRankRank);
  return r;
}
void SaveManager::SaveRankData(const RankData& r) {
  Prefs::SetInt(keys::kRankId, r.m_id);
  // The name is stored escaped, and LoadRankData reverses it; the two must change together.
  Prefs::SetString(keys::kRankNikeName, profile::UrlEscape(r.m_nikeName));
  Prefs::SetInt(keys::kRankWeekScore, r.m_weekScore);
  Prefs::SetInt(keys::kRankRecodeScore, r.m_recodeScore);
  Prefs::SetInt(keys::kRankRank, r.m_rank);
}
std::vector<RankData> SaveManager::LoadArrayRank(int count) {
  // With nothing stored the result is an empty vector, whatever count asks for. Otherwise it has
  // exactly count entries, the unfilled ones at their defaults.
  if (Prefs::GetString(keys::kEnemyRankData).empty()) return {};
  auto texts = SaveUtilty::GetStringArray(keys::kEnemyRankData);
  // A negative count is raised to 0, since converting it to size_t would ask for an enormous
  // vector.
  std::vector<RankData> out(static_cast<size_t>(std::max(count, 0)));
  if (texts.size() > out.size())
    LogSystem::Logger::LogWarning("EnemyRankData holds " + std::to_string(texts.size()) + " rivals, " +
                                  std::to_string(out.size()) + " asked; the rest are dropped");
  for (size_t i = 0; i < texts.size() && i < out.size(); ++i) {
    // A record that cannot be read leaves a default entry at its own index, so the rivals after it
    // keep their places.
    if (!out[i].StringToData(SaveUtilty::Split(texts[i], ',')))
      LogSystem::Logger::LogError("EnemyRankData element " + std::to_string(i) + " is not a rival record");
  }
  return out;
}
void SaveManager::SaveArrayRank(const std::vector<RankData>& ranks) {
  std::vector<std::string> texts;
  for (const auto& r : ranks) texts.push_back(r.ToDataString());
  SaveUtilty::SetStringArray(keys::kEnemyRankData, texts);
}
std::vector<ST_POWERSTAGE> SaveManager::LoadPowerStage() {
  // A complete set is built first because ids and points come from the table; stored states and
  // rewards are then laid over it. A fresh draw is not stored here, so rewards can differ between
  // loads until SavePowerStage has run.
  std::vector<ST_POWERSTAGE> out = DrawPowerStage();
  auto states = SaveUtilty::GetIntArray(keys::kPowerStages);
  auto rewards = SaveUtilty::GetIntArray(keys::kPowerStagesReward);
  // Stored arrays are read element by element; arrays shorter than the table
  // (rows added by a table update) cannot be and are drawn afresh.
  bool stored = !states.empty() && !rewards.empty() && states.size() >= out.size() && rewards.size() >= out.size();
  if (!stored) return out;
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].m_state = states[i];
    out[i].m_rewardID = rewards[i];
  }
  return out;
}
std::vector<ST_POWERSTAGE> SaveManager::DrawPowerStage() {
  auto& table = config::tables::endless_reward::Instance();
  int rows = table.num();
  std::vector<ST_POWERSTAGE> out(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    auto& s = out[static_cast<size_t>(i)];
    s.m_id = i + 1;
    s.m_point = table.getInt(i, "points");
    s.m_state = 0;
    std::int32_t lo = table.getInt(i, "reward_ID1");
    // A first reward id of -1 means the row has no reward, and nothing is drawn for it.
    s.m_rewardID = lo == -1 ? -1 : DrawInclusive(lo, table.getInt(i, "reward_ID2"));
  }
  return out;
}
void SaveManager::SavePowerStage(const std::vector<ST_POWERSTAGE>& stages) {
  // Two parallel arrays are written, tied together by index. Ids and points are left out because
  // DrawPowerStage takes them from the table again.
  std::vector<std::int32_t> states, rewards;
  for (const auto& s : stages) {
    states.push_back(s.m_state);
    rewards.push_back(s.m_rewardID);
  }
  SaveUtilty::SetIntArray(keys::kPowerStages, states);
  SaveUtilty::SetIntArray(keys::kPowerStagesReward, rewards);
}
namespace {
bool LacksWeapon(std::int32_t id) {
  // An absent weapon service counts as "not lacking", so the reward replacements below are then
  // not made.
  auto* weapons = engine::Service<profile::WeaponStore>();
  return weapons && weapons->IsNoHaveGunById(id);
}
}  // namespace
std::vector<ST_RANKAWARD> SaveManager::LoadRankAward() {
  auto states = SaveUtilty::GetIntArray(keys::kRankAwards);
  auto rewards = SaveUtilty::GetIntArray(keys::kRankAwardsReward);
  const size_t rows = static_cast<size_t>(config::tables::ranking_list::Instance().num());
  // Both arrays must cover every row of the table, or the awards are drawn anew. Longer arrays are
  // accepted and their extra elements ignored.
  bool stored = !states.empty() && states.size() >= rows && rewards.size() >= rows;
  if (!stored) return DrawRankAward();
  std::vector<ST_RANKAWARD> out(rows);
  for (size_t i = 0; i < rows; ++i) {
    out[i].m_rank = static_cast<std::int32_t>(i) + 1;
    out[i].m_state = states[i];
    out[i].m_rewardID = rewards[i];
  }
  if (!out.empty() && LacksWeapon(1304)) out[0].m_rewardID = 10100;
  return out;
}
std::vector<ST_RANKAWARD> SaveManager::DrawRankAward() {
  auto& table = config::tables::ranking_list::Instance();
  int rows = table.num();
  std::vector<ST_RANKAWARD> out(static_cast<size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    auto& a = out[static_cast<size_t>(i)];
    a.m_rank = i + 1;
    std::int32_t lo = table.getInt(i, "reward_ID1");
    if (lo == -1) {
      a.m_rewardID = -1;
      // A rank without a reward starts in state 3, the others in state 0.
      a.m_state = 3;
    } else {
      a.m_state = 0;
      a.m_rewardID = DrawInclusive(lo, table.getInt(i, "reward_ID2"));
    }
  }
  // Index 4 is rank 5, hence the check for more than four rows. The replacement comes after the
  // loop so that it overrides the drawn reward.
  if (out.size() > 4 && LacksWeapon(1106)) out[4].m_rewardID = 10500;
  if (!out.empty() && LacksWeapon(1306)) out[0].m_rewardID = 10100;
  return out;
}
void SaveManager::SaveRankAward(const std::vector<ST_RANKAWARD>& awards) {
  std::vector<std::int32_t> states, rewards;
  for (const auto& a : awards) {
    states.push_back(a.m_state);
    rewards.push_back(a.m_rewardID);
  }
  // States and rewards have to be stored together: LoadRankAward draws everything anew when either
  // array is shorter than the table.
  SaveUtilty::SetIntArray(keys::kRankAwards, states);
  SaveUtilty::SetIntArray(keys::kRankAwardsReward, rewards);
}

// ---- shop and offers ----

void SaveManager::LoadFirstGift() {
  // Must run before SetCostMoney, which adds to these members and then overwrites the stored
  // values with them.
  CostMoney = Prefs::GetFloat(keys::kFirstGiftCostMoney, 0.f);
  GiftState = Prefs::GetInt(keys::kFirstGiftState);
}
void SaveManager::SetCostMoney(float money) {
  // The amount is added to the running total, not set. Reaching the threshold gives state 1, but a
  // state of 2 is final here and is not pulled back by later spending.
  CostMoney += money;
  if (CostMoney >= kFirstGiftThreshold && GiftState != 2) GiftState = 1;
  SaveFirstGift();
}
void SaveManager::SaveFirstGift() {
  Prefs::SetFloat(keys::kFirstGiftCostMoney, CostMoney);
  Prefs::SetInt(keys::kFirstGiftState, GiftState);
}
void SaveManager::FirstBoughtDiamond() { Prefs::SetInt(keys::kFirstBuyDiamondState, 1); }
SGood SaveManager::LoadSGoodById(int kind) { return SGood{kind, Prefs::GetInt(keys::SGoodsCount(kind))}; }
void SaveManager::RecodeBuyCount(SGood& good, std::int32_t add) {
  // The caller's object is updated along with the store, so its count must already be the stored
  // one, as LoadSGoodById returns it.
  good.m_count += add;
  SaveSGood(good);
}
void SaveManager::SaveSGood(const SGood& good) { Prefs::SetInt(keys::SGoodsCount(good.m_id), good.m_count); }
void SaveManager::saveNewBiePresent() { Prefs::SetString(keys::kIsBuyNewbiePresent, "True"); }
bool SaveManager::loadNewBiePresent() { return TextFlag(keys::kIsBuyNewbiePresent); }
void SaveManager::saveVIPPresent() {
  Prefs::SetString(keys::kIsBuyVip, "True");
  // The store keeps the purchase for later runs, while this call tells the running VIP service at
  // once.
  if (auto* vip = engine::Service<profile::VipStatus>()) vip->SetIsBuyVip(true);
}
bool SaveManager::loadVIPPresent() { return TextFlag(keys::kIsBuyVip); }
bool SaveManager::IsHaveCdKeyInDB(std::string_view code) {
  auto codes = SaveUtilty::GetStringArray(keys::kCdKeyArray);
  // Codes are compared exactly, including upper and lower case.
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}
void SaveManager::SaveCdKeyInDB(std::string_view code) {
  auto codes = SaveUtilty::GetStringArray(keys::kCdKeyArray);
  // Appends without looking for a duplicate; IsHaveCdKeyInDB answers that question beforehand.
  codes.emplace_back(code);
  SaveUtilty::SetStringArray(keys::kCdKeyArray, codes);
}
bool SaveManager::GetCanPopNewbie() { return Prefs::GetInt(keys::kPopNewbie) == 0; }
// Takes no value and works one way: after this call GetCanPopNewbie returns false.
void SaveManager::SetCanPopNewbie() { Prefs::SetInt(keys::kPopNewbie, 1); }

// ---- counters ----

std::int32_t SaveManager::ReadCountText(std::string_view key) {
  // These counts are stored as text, and only the part before the first "|" is read, so "12|3"
  // gives 12. Empty text is a quiet 0; "12x" or a number beyond 32 bits is logged and also gives
  // 0.
  std::string t = Prefs::GetString(key);
  std::string first = t.substr(0, t.find('|'));
  if (first.empty()) return 0;
  std::int32_t v = 0;
  auto r = std::from_chars(first.data(), first.data() + first.size(), v);
  if (r.ec != std::errc() || r.ptr != first.data() + first.size()) {
    LogSystem::Logger::LogError("stored count " + std::string(key) + " is \"" + first + "\", read as 0");
    return 0;
  }
  return v;
}
// Adds one to the stored count. Text that cannot be read counts as 0, so the count then continues
// from 1.
void SaveManager::saveFailNum() { Prefs::SetString(keys::kGameFailNum, std::to_string(loadFailNum() + 1)); }
std::int32_t SaveManager::loadFailNum() { return ReadCountText(keys::kGameFailNum); }
void SaveManager::saveSuccessNum() { Prefs::SetString(keys::kGameSuccessNum, std::to_string(loadSuccessNum() + 1)); }
std::int32_t SaveManager::loadSuccessNum() { return ReadCountText(keys::kGameSuccessNum); }
void SaveManager::saveCommboNum(std::int32_t best) {
  // Only a higher value replaces the stored one, so a best of 8 survives a later 5.
  if (best > loadCommboNum()) Prefs::SetString(keys::kGameCommboNum, std::to_string(best));
}
std::int32_t SaveManager::loadCommboNum() { return ReadCountText(keys::kGameCommboNum); }
void SaveManager::addWeaponUpNum(std::int32_t n) { Prefs::SetInt(keys::kWeaponUpNum, loadWeaponUpNum() + n); }
std::int32_t SaveManager::loadWeaponUpNum() { return Prefs::GetInt(keys::kWeaponUpNum); }
void SaveManager::addEquipUpNum(std::int32_t n) { Prefs::SetInt(keys::kEquipUpNum, loadEquipUpNum() + n); }
std::int32_t SaveManager::loadEquipUpNum() { return Prefs::GetInt(keys::kEquipUpNum); }
void SaveManager::SaveMaxInfinite(std::int32_t wave) {
  Prefs::SetInt(keys::kMaxInfinite, std::max(wave, GetMaxInfinite()));
}
std::int32_t SaveManager::GetMaxInfinite() { return Prefs::GetInt(keys::kMaxInfinite); }

// ---- tutorial and flags ----

std::int32_t SaveManager::loadGuide(int type) {
  // Reads the store again on every call, replacing the copy in memory. Types count from 1, and one
  // outside the list reads as step 1.
  m_guide = SaveUtilty::GetIntArray(keys::kGuideData);
  if (m_guide.empty()) {
    // An empty store is seeded with two guides at step 1 and written back at once.
    m_guide = {1, 1};
    SaveUtilty::SetIntArray(keys::kGuideData, m_guide);
  }
  if (type < 1 || type > static_cast<int>(m_guide.size())) return 1;
  return m_guide[static_cast<size_t>(type) - 1];
}
void SaveManager::saveGuide(int type, std::int32_t step) {
  // The stored steps must be in memory first, because the whole array is written below and the
  // other guides would otherwise be lost.
  if (m_guide.empty()) loadGuide(1);
  if (type < 1) return;
  // Types skipped by the growth get step 1, the value loadGuide gives for unknown ones: steps 4, 2
  // with step 3 saved for type 4 become 4, 2, 1, 3.
  if (type > static_cast<int>(m_guide.size())) m_guide.resize(static_cast<size_t>(type), 1);
  m_guide[static_cast<size_t>(type) - 1] = step;
  SaveUtilty::SetIntArray(keys::kGuideData, m_guide);
}
void SaveManager::SetGuideId(std::int32_t step) { Prefs::SetInt(keys::kShootGuideId, step); }
// Without a stored step the shooting guide begins at 1.
std::int32_t SaveManager::GetGuideId() { return Prefs::GetInt(keys::kShootGuideId, 1); }
void SaveManager::SetGuideThrowGrend(std::int32_t value) { Prefs::SetInt(keys::kGuideThrowGrend, value); }
std::int32_t SaveManager::GetGuideThrowGrend() { return Prefs::GetInt(keys::kGuideThrowGrend); }
void SaveManager::SetGuidSpecial(std::string_view id) { Prefs::SetInt(keys::SpecialGuid(id), 1); }
bool SaveManager::IsGuidSpecial(std::string_view id) { return Flag(keys::SpecialGuid(id)); }
void SaveManager::SaveAssistAim(bool flag) { SetFlag(keys::kAssistAim, flag); }
bool SaveManager::GetAssistAim() { return Flag(keys::kAssistAim); }
void SaveManager::SetCharacterId(std::int32_t id) { Prefs::SetInt(keys::kCharacterId, id); }
std::int32_t SaveManager::GetCharacterId() { return Prefs::GetInt(keys::kCharacterId); }
void SaveManager::SetChapterDimandFlag(int chapter, std::int32_t flag) { Prefs::SetInt(keys::Chapter(chapter), flag); }
std::int32_t SaveManager::GetChapterDimandFlag(int chapter) { return Prefs::GetInt(keys::Chapter(chapter)); }
void SaveManager::saveLuckBag() { Prefs::SetInt(keys::kLuckBagNumber, LuckBagManager::getNumber()); }
// Overwrites the live number held by LuckBagManager, so a number not yet passed through
// saveLuckBag is lost.
void SaveManager::loadLuckBag() { LuckBagManager::setNumber(Prefs::GetInt(keys::kLuckBagNumber)); }

// ---- weapons ----

void SaveManager::loadWeaponData() {
  // The service loads before saveWeaponLevel runs, because that call first puts zeros over the
  // stored level array.
  if (auto* w = engine::Service<profile::WeaponStore>()) w->LoadWeapons();
  saveWeaponLevel();
  saveWeaponLock();
}
void SaveManager::saveWeaponLevel() {
  // The eighteen zeros go in before the service stores its levels; the reverse order would wipe
  // whatever it wrote under this key. Without the service the zeros remain.
  SaveUtilty::SetIntArray(keys::kWeaponLevel, std::vector<std::int32_t>(18, 0));
  if (auto* w = engine::Service<profile::WeaponStore>()) w->SaveWeaponLevels();
}
void SaveManager::saveWeaponLock() {
  if (auto* w = engine::Service<profile::WeaponStore>()) w->SaveWeaponLocks();
}

// Empties the whole preference store, not only the keys used here. Members already loaded, such as
// ModeGroup, keep their values, and a later save writes them back.
void SaveManager::ClearAllData() { Prefs::DeleteAll(); }
