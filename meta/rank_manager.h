#pragma once
// The weekly ranking, computed on the device: the player's best endless score
// of the week against five generated rivals and a table of score brackets
// (`ranking_list`, listed from the highest down) that turns any score into a
// simulated rank. Rank awards (one per bracket) and power stages (score
// thresholds of `endless_reward`) hold the rewards the ranking screens pay.
//
// Award and stage states are EN_AWARDSTATE values. The week turns over only
// when Reset() runs (the daily first login on a Monday); the record score is
// never reset.
#include <cstdint>
#include <vector>

#include "framework/data/game_define.h"
#include "profile/save_manager.h"

class RankManager final {
 public:
  enum EN_AWARDSTATE : std::int32_t { e_UnComplete = 0, e_Complete = 1, e_GetAward = 2, e_Null = 3 };

  // The current context's instance, created on first use.
  static RankManager& Instance();
  ~RankManager();

  // Start-up: the brackets, the stored (or first generated) week, saved back.
  void Init();
  // A finished endless battle's score; only a better week score counts.
  void SetPlayerScore(std::int32_t score);
  // The week's turn-over: week score 0, new rivals, new awards and stages.
  void Reset();
  // The daily first login's weekly step: Reset() when the local clock
  // (engine::Clock) is on a Monday; answers whether it ran.
  bool ResetIfMonday();
  // A new generated name for the player, saved.
  void RandomPlayerName();

  // The bracket (row id, from 1) of a score; 0 for a negative score.
  std::int32_t GetCsvID(std::int32_t score) const;
  // The simulated rank of a score, never below 1.
  std::int32_t GetRank(std::int32_t score) const;

  // Award `index` (from 1) becomes claimable unless claimed or empty; every
  // other award with a reward goes back to not complete. Saved.
  void RefreshRankAward(std::int32_t index);
  // Marks a claimable award claimed (its reward is paid by the caller). Saved.
  void GetRankAward(std::int32_t id);
  // Marks the claimable stages of `points` claimed. Saved.
  void GetPowerStage(std::int32_t points);
  // Stages whose threshold `score` reaches become claimable. Saved.
  void RefreshPowerStage(std::int32_t score);

  // The reward list of row `confID` of table `reward`; empty without a row.
  static std::vector<GameDefine::ObjectInfo> GetReward(std::int32_t confID);

  // Player, rivals, awards and stages, stored together.
  void Save();

  void LoadConfigScore();
  void Load();
  std::string ComposeName() const;
  void CreateEnemy();

  std::vector<std::int32_t> m_arrayMinScore;
  std::vector<std::int32_t> m_arrayMaxScore;
  RankData PlayerRankData;
  std::vector<RankData> EnemyRankDatas;
  std::int32_t EnemyRankCount = 5;
  std::vector<ST_RANKAWARD> RankAwards;
  std::vector<ST_POWERSTAGE> PowerStages;

 private:
  void ResetRankAward();
  void ResetPowerStage();
  void SaveAwards();
  void SaveStages();
};
