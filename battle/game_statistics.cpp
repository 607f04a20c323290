/*
 * Counts what the player does in a battle and judges the level's objectives from it. The add
 * methods raise counters in the shared data() record and pass the same amount on to the activity
 * statistics; kills and head shots also go to the saved profile and the daily counters.
 * MissionInfo reads that record to decide whether an objective is met and builds its text from the
 * "level" sheet. ResetData has to run between battles, or the counts carry over.
 */
#include "battle/game_statistics.h"

#include <charconv>

#include "combat/player/player_data.h"
#include "combat/weapons/weapon_records.h"
#include "config/config_manager.h"
#include "engine/context.h"
#include "engine/prefs_batch.h"
#include "framework/data/game_define.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "profile/services.h"

namespace {

// Enemy kinds with a head-shot counter of their own.
constexpr std::int32_t kCure = 2, kSnipe = 3, kGrenade = 4, kMachi = 5, kRpg = 6;
// Activity statistics kinds.
constexpr std::int32_t kActHeadShoot = 4, kActCureBag = 6, kActKillEnemy = 7, kActGrenade = 9;
// The kill count past which each kill triggers the older tutorial's step 15.
constexpr std::int32_t kGuideKills = 11;
constexpr std::int32_t kGuideKillStep = 15;

using Daily = GameDefine::DailyDataType;

void Activity(std::int32_t kind, std::int32_t n) {
  if (auto* act = engine::Service<profile::ActivityStatistics>()) act->StatisticsData(kind, n);
}

void AddDaily(Daily type, std::int32_t n) { SaveManager::Instance().addDailyDataByType(static_cast<int>(type), n); }

// Stores the profile's whole game data, so callers must raise their field in P_gameData before
// calling.
void SaveGameData() {
  auto& profile = PlayerDataManager::GetInstance();
  SaveManager::Instance().SaveGameData(profile.P_gameData);
}

}  // namespace

// A head-shot kill moves both the kill and the head-shot counters. The outer batch spans the two
// calls, each of which opens one of its own.
void GameStatistics::addKill(bool head, std::int32_t enemyType) {
  engine::PrefsBatch batch;
  addKillEnemyCount(1);
  if (head) addHitHeadCount(1, enemyType);
}

void GameStatistics::addKillEnemyCount(std::int32_t enemyCount) {
  engine::PrefsBatch batch;
  Data& d = data();
  // Tested before the count is raised: with single kills the eleventh sees 10 and sends nothing,
  // while the twelfth sees 11 and sends the step, as does each one after it.
  if (d.m_killEnemyCount >= kGuideKills) GlobalEventRegistry::Send(EventText::GUIDE_START, kGuideKillStep);
  d.m_killEnemyCount += enemyCount;
  PlayerDataManager::GetInstance().P_gameData.m_KillNum += enemyCount;
  SaveGameData();
  AddDaily(Daily::e_killNum, enemyCount);
  Activity(kActKillEnemy, enemyCount);
}

void GameStatistics::setMaxCommboCount(std::int32_t commboCount) {
  Data& d = data();
  // Only a new best of this battle is stored: combos of 3, 5 and 4 save 3 and then 5.
  if (commboCount <= d.m_maxCommboCount) return;
  d.m_maxCommboCount = commboCount;
  SaveManager::Instance().saveCommboNum(commboCount);
}

void GameStatistics::addHitHeadCount(std::int32_t hitEnemyCount, std::int32_t enemyType) {
  engine::PrefsBatch batch;
  Data& d = data();
  d.m_hitHeadCount += hitEnemyCount;
  // A kind without its own counter still counts in the total, so the total can exceed the sum of
  // the separate counters.
  switch (enemyType) {
    case kCure: d.m_addHPHitHeadCount += hitEnemyCount; break;
    case kSnipe: d.m_snipeHitHeadCount += hitEnemyCount; break;
    case kGrenade: d.m_grenadeHitHeadCount += hitEnemyCount; break;
    case kMachi: d.m_MACHI_HitHeadCount += hitEnemyCount; break;
    case kRpg: d.m_rpgHitHeadCount += hitEnemyCount; break;
    default: break;
  }
  PlayerDataManager::GetInstance().P_gameData.m_HeadShootNum += hitEnemyCount;
  SaveGameData();
  AddDaily(Daily::e_headShoot, hitEnemyCount);
  Activity(kActHeadShoot, hitEnemyCount);
}

// Takes an objective type, not an enemy kind, and the two numberings differ: snipers are enemy
// kind 3 but objective type 6, while objective type 3 asks for the total.
std::int32_t GameStatistics::GetHitHeadCount(std::int32_t missionType) {
  const Data& d = data();
  switch (missionType) {
    case 3: return d.m_hitHeadCount;
    case 5: return d.m_grenadeHitHeadCount;
    case 6: return d.m_snipeHitHeadCount;
    case 13: return d.m_addHPHitHeadCount;
    case 14: return d.m_rpgHitHeadCount;
    case 16: return d.m_MACHI_HitHeadCount;
    default: return 0;
  }
}

// Unlike kills, grenades and healing items touch neither the saved profile nor the daily counters.
void GameStatistics::addGreanadeCount(std::int32_t grenadeCount) {
  data().m_grenadeCount += grenadeCount;
  Activity(kActGrenade, grenadeCount);
}

void GameStatistics::addHpItemCount(std::int32_t hpItemCount) {
  data().m_hpItemCount += hpItemCount;
  Activity(kActCureBag, hpItemCount);
}

void GameStatistics::ResetData() {
  Data& d = data();
  // Carried across the reset, because Data{} would overwrite it; a value set before the battle's
  // reset survives.
  const bool only = d.m_only_weapon;
  d = Data{};
  d.m_only_weapon = only;
}

BattleStatisticsService::~BattleStatisticsService() {
  if (!engine::Context::HasCurrent()) return;
  // Unregisters only itself: if another service has taken the slot since, that one stays.
  if (auto* s = engine::Context::Current().Find<combat::Services>(); s && s->statistics == this) s->statistics = nullptr;
}

// ---- objectives ----------------------------------------------------------------

std::string MissionInfo::NumberText(float value) {
  // Without a precision, to_chars writes the shortest digits that give the same float back: 5
  // becomes "5" and 2.5 becomes "2.5". Fixed notation of a finite float needs fewer than 50
  // characters, so the buffer suffices.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

std::string MissionInfo::GetMissionInfo(std::int32_t levelNum, std::int32_t missionCount) {
  const config::CSVReader& level = config::ConfigManager::GetCsvData("level");
  const std::string row = std::to_string(levelNum);
  const std::string n = std::to_string(missionCount);
  // Objective 2 of level 7 reads row "7", columns "obj_2_type" and "obj_2_param".
  const std::int32_t type = level.getIntById(row, "obj_" + n + "_type");
  const std::int32_t param = level.getIntById(row, "obj_" + n + "_param");
  return GetMissionText(type, static_cast<float>(param));
}

std::string MissionInfo::GetMissionText(std::int32_t missionType, float missionValue) {
  const std::string p = NumberText(missionValue);
  switch (missionType) {
    case 1: return "Kill all enemies";
    case 2: return "Continuous kill " + p + " enemies";
    case 3: return "Head shot " + p + " enemies";
    case 4: return "Exploding " + p + " oil drums";
    case 5: return "Head shot " + p + " grenade soldiers";
    case 6: return "Head shot " + p + " snipers";
    case 7: return "HP more than " + p + "% mission completed";
    case 8: return "Mission completed in " + p + " seconds";
    // Here the value picks a weapon type instead of giving an amount, so a value other than 1 and
    // 2 has no text.
    case 9:
      if (missionValue == 1) return "Use only assault rifles";
      if (missionValue == 2) return "Use only sniper rifles";
      return "";
    case 10: return "Using a grenade " + p + " times";
    case 11: return "Use treatment " + p + " times";
    case 12: return "Using RPG" + p + " times";
    case 13: return "Head shot " + p + " medical soldier";
    case 14: return "Head shot " + p + " rocket soldiers";
    case 16: return "Head shot " + p + " machine gun soldier";
    default: return "";
  }
}

bool MissionInfo::isFinishMission(std::int32_t missionType, float missionValue) {
  const GameStatistics::Data& d = GameStatistics::data();
  const auto atLeast = [missionValue](std::int32_t count) { return static_cast<float>(count) >= missionValue; };
  switch (missionType) {
    case 1: return d.m_killAllEnemy;
    case 2: return atLeast(d.m_maxCommboCount);
    case 3: case 5: case 6: case 13: case 14: case 16: return atLeast(GameStatistics::GetHitHeadCount(missionType));
    case 4: return atLeast(d.m_crateCount);
    case 7: return atLeast(d.m_hpPercent);
    // Zero means that no time has been recorded; without the first test it would meet every limit.
    // With a limit of 60, a time of 45 passes and 61 fails.
    case 8: return d.m_costTime != 0 && static_cast<float>(d.m_costTime) <= missionValue;
    case 9: {
      // Looks at the weapon held when the question is asked, and m_only_weapon must hold as well.
      // The answer is false without a player or a weapon, so ask while the player still exists.
      PlayerData* player = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA).get();
      const HeroWeaponData* weapon = player ? player->WeaponData() : nullptr;
      return weapon && static_cast<float>(weapon->wpn_type) == missionValue && d.m_only_weapon;
    }
    case 10: return atLeast(d.m_grenadeCount);
    case 11: return atLeast(d.m_hpItemCount);
    case 12: return atLeast(d.m_rpgCount);
    default: return false;
  }
}

float MissionInfo::GetMissonAward(std::int32_t levelNum, std::int32_t awardType) {
  // Type 1 pays coins and type 2 experience; other types give 0 without reading the sheet.
  const char* column = awardType == 1 ? "reward_coin" : awardType == 2 ? "reward_exp" : nullptr;
  if (!column) return 0;
  return config::ConfigManager::GetCsvData("level").getFloatById(std::to_string(levelNum), column);
}
