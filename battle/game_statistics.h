#pragma once
// What the player did in the current battle, and the level objectives judged
// from it. The counters belong to the current context and grow through one
// battle until a screen that leaves the battle calls ResetData; the lifetime,
// daily and activity counters are fed at each call.
#include <cstdint>
#include <string>

#include "combat/services/battle_services.h"

class GameStatistics {
 public:
  struct Data {
    bool beFreeReborn = false;  // the free revive was used in this battle
    bool m_killAllEnemy = false;
    std::int32_t m_killEnemyCount = 0;
    std::int32_t m_maxCommboCount = 0;
    std::int32_t m_hitHeadCount = 0;
    std::int32_t m_grenadeHitHeadCount = 0;
    std::int32_t m_snipeHitHeadCount = 0;
    std::int32_t m_addHPHitHeadCount = 0;
    std::int32_t m_rpgHitHeadCount = 0;
    std::int32_t m_MACHI_HitHeadCount = 0;
    std::int32_t m_crateCount = 0;
    std::int32_t m_hpPercent = 0;
    std::int32_t m_costTime = 0;
    std::int32_t m_grenadeCount = 0;
    std::int32_t m_hpItemCount = 0;
    std::int32_t m_rpgCount = 0;
    bool m_only_weapon = false;
  };
  static Data& data() { return engine::Slot<Data>(); }

  // The 12th kill and every later one also send GUIDE_START with 15.
  static void addKillEnemyCount(std::int32_t enemyCount);
  // One kill, and its head shot when `head`, stored as one group.
  static void addKill(bool head, std::int32_t enemyType);
  static std::int32_t GetKillEnemyCount() { return data().m_killEnemyCount; }
  static void setOnlyUseWeapon(bool isOnly) { data().m_only_weapon = isOnly; }
  static bool getIsOnlyWeapon() { return data().m_only_weapon; }
  static void SetKillAllEnemy() { data().m_killAllEnemy = true; }
  static bool GetKillAllEnemy() { return data().m_killAllEnemy; }
  // Keeps the larger combo, also as the best combo ever.
  static void setMaxCommboCount(std::int32_t commboCount);
  static std::int32_t GettMaxCommboCount() { return data().m_maxCommboCount; }
  static void addCrateCount(std::int32_t crateCount) { data().m_crateCount += crateCount; }
  static std::int32_t GetCrateCount() { return data().m_crateCount; }
  // All head shots, and the counter of the enemy's kind (2, 3, 4, 5, 6).
  static void addHitHeadCount(std::int32_t hitEnemyCount, std::int32_t enemyType);
  static std::int32_t GetHitHeadCount() { return data().m_hitHeadCount; }
  // The head-shot counter an objective type reads; 0 for other types.
  static std::int32_t GetHitHeadCount(std::int32_t missionType);
  static void setHpPercent(std::int32_t hpPercent) { data().m_hpPercent = hpPercent; }
  static std::int32_t GetHpPercent() { return data().m_hpPercent; }
  static void setCostTime(std::int32_t time) { data().m_costTime = time; }
  static std::int32_t GetCostTime() { return data().m_costTime; }
  static void addGreanadeCount(std::int32_t grenadeCount);
  static std::int32_t GetGreanadeCount() { return data().m_grenadeCount; }
  static void addHpItemCount(std::int32_t hpItemCount);
  static std::int32_t GetHpItemCount() { return data().m_hpItemCount; }
  static void addRPGCount(std::int32_t rpgCount) { data().m_rpgCount += rpgCount; }
  static std::int32_t GetRPGCount() { return data().m_rpgCount; }
  // Every battle counter back to 0 / false; the one-weapon flag stays.
  static void ResetData();
};

// The statistics as the player's controller and the enemies feed them.
class BattleStatisticsService final : public combat::BattleStatistics {
 public:
  void setOnlyUseWeapon(bool isOnly) override { GameStatistics::setOnlyUseWeapon(isOnly); }
  void addKillEnemyCount(std::int32_t count) override { GameStatistics::addKillEnemyCount(count); }
  void addKill(bool head, std::int32_t enemyType) override { GameStatistics::addKill(head, enemyType); }
  void addHpItemCount() override { GameStatistics::addHpItemCount(1); }
  void addRPGCount(std::int32_t count) override { GameStatistics::addRPGCount(count); }
  void addGreanadeCount(std::int32_t count) override { GameStatistics::addGreanadeCount(count); }
  void addCrateCount(std::int32_t count) override { GameStatistics::addCrateCount(count); }
  void setHpPercent(std::int32_t percent) override { GameStatistics::setHpPercent(percent); }
};

// The level objectives (table `level`, obj_<n>_type and obj_<n>_param).
class MissionInfo {
 public:
  // Objective n (1..3) of a level as text; the empty text for a missing cell.
  static std::string GetMissionInfo(std::int32_t levelNum, std::int32_t missionCount);
  static std::string GetMissionText(std::int32_t missionType, float missionValue);
  // Whether the current battle meets the objective; type 9 asks the battle's
  // player for the equipped weapon and is unmet without one.
  static bool isFinishMission(std::int32_t missionType, float missionValue);
  // 1: reward_coin, 2: reward_exp (-1 when missing); 0 for other kinds.
  static float GetMissonAward(std::int32_t levelNum, std::int32_t awardType);
  // The shortest decimal text of a value ("5", "2.5").
  static std::string NumberText(float value);
};
