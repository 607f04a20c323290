/*
 * Turns endless scores into simulated ranks and keeps one week of ranking state between the config
 * tables and the save. Init fills the bracket arrays first, because Load ranks the player and
 * generates rivals from them. During the week SetPlayerScore raises the score and opens power
 * stages, while the award methods move states from not complete to claimable to claimed. Changes
 * are made on the members and then written through SaveManager.
 */
#include "meta/rank_manager.h"

#include <algorithm>
#include <string>

#include "config/config_manager.h"
#include "engine/clock.h"
#include "engine/context.h"
#include "engine/prefs_batch.h"
#include "engine/random.h"
#include "engine/logger.h"

namespace {

using config::tables::ranking_list;

std::string Id(std::int32_t n) { return std::to_string(n); }

}  // namespace

RankManager& RankManager::Instance() { return engine::Slot<RankManager>(); }

RankManager::~RankManager() = default;

void RankManager::Init() {
  LoadConfigScore();
  Load();
  Save();
}

// Row ids start at 1 and are stored at index id - 1. The zeros size both arrays and clear an
// earlier load; with 4 rows, ids 1 to 3 are read and index 3 keeps 0 for both bounds.
void RankManager::LoadConfigScore() {
  auto& table = ranking_list::Instance();
  const int n = table.num();
  m_arrayMinScore.assign(static_cast<size_t>(n), 0);
  m_arrayMaxScore.assign(static_cast<size_t>(n), 0);
  // The last bracket starts at 0 whatever its row says.
  for (int id = 1; id < n; ++id) {
    m_arrayMinScore[static_cast<size_t>(id - 1)] = table.getIntById(Id(id), "player_points1");
    m_arrayMaxScore[static_cast<size_t>(id - 1)] = table.getIntById(Id(id), "player_points2");
  }
  // This check includes the last row, because GetRank uses the step of that bracket too. A bad row
  // is logged and loading goes on.
  for (int id = 1; id <= n; ++id)
    if (table.getIntById(Id(id), "ranking_points") <= 0)
      LogSystem::Logger::LogError("ranking_list row " + Id(id) + ": ranking_points must be above 0");
}

// The first minimum the score reaches wins, so the rows must run from the highest down. With
// minimums 1000, 500 and 0, a score of 700 fails the first, passes the second and gives 2.
std::int32_t RankManager::GetCsvID(std::int32_t score) const {
  for (size_t i = 0; i < m_arrayMinScore.size(); ++i)
    if (m_arrayMinScore[i] <= score) return static_cast<std::int32_t>(i) + 1;
  return 0;
}

std::int32_t RankManager::GetRank(std::int32_t score) const {
  if (m_arrayMinScore.empty()) return 1;
  std::int32_t id = GetCsvID(score);
  // A negative score ranks with the last bracket.
  if (id == 0) id = static_cast<std::int32_t>(m_arrayMinScore.size());
  auto& table = ranking_list::Instance();
  // The rank starts at `points_ranking2` and improves by one for each full step above the
  // bracket's minimum. With a minimum of 500, a top of 100 and a step of 10, scores 530 to 539 all
  // give 100 - 3 = 97. The 64-bit types keep the subtraction from overflowing.
  const std::int64_t top = table.getIntById(Id(id), "points_ranking2");
  const std::int64_t step = table.getIntById(Id(id), "ranking_points");
  const std::int64_t above = static_cast<std::int64_t>(score) - m_arrayMinScore[static_cast<size_t>(id - 1)];
  // A bracket without a positive step (refused at load) keeps its top rank.
  const std::int64_t rank = step > 0 ? top - above / step : top;
  return rank < 2 ? 1 : static_cast<std::int32_t>(rank);
}

// The two halves come from separate row draws, and a missing cell puts the text "-1" in its place.
// Nothing is stored here; saving is up to the caller.
std::string RankManager::ComposeName() const {
  auto& names = config::tables::name::Instance();
  const int rows = names.num();
  if (rows < 1) return "Player";
  const float r = engine::Random::Value();
  const char* column = r >= 0.3f ? "name_man" : "name_woman";
  std::string name = names.getById(Id(engine::Random::Range(1, rows + 1)), column).value_or("-1");
  name += "\u00B7";
  name += names.getById(Id(engine::Random::Range(1, rows + 1)), "surname_single").value_or("-1");
  return name;
}

// Rival i is placed in bracket i, starting with the highest. With 3 brackets, five rivals use
// indexes 0, 1, 2, 2, 2; without brackets both bounds are 0.
void RankManager::CreateEnemy() {
  EnemyRankDatas.assign(static_cast<size_t>(EnemyRankCount), RankData{});
  for (size_t i = 0; i < EnemyRankDatas.size(); ++i) {
    RankData& rival = EnemyRankDatas[i];
    rival.m_nikeName = ComposeName();
    // A table with fewer brackets than rivals gives the rest the last one.
    const size_t b = std::min(i, m_arrayMinScore.empty() ? 0 : m_arrayMinScore.size() - 1);
    const std::int32_t lo = m_arrayMinScore.empty() ? 0 : m_arrayMinScore[b];
    const std::int32_t hi = m_arrayMaxScore.empty() ? 0 : m_arrayMaxScore[b];
    rival.m_weekScore = engine::Random::Range(lo, hi);
    rival.m_recodeScore = rival.m_weekScore;
    rival.m_rank = GetRank(rival.m_recodeScore);
  }
}

void RankManager::Load() {
  SaveManager& save = SaveManager::Instance();
  PlayerRankData = save.LoadRankData();
  if (PlayerRankData.m_nikeName.empty()) {
    PlayerRankData.m_nikeName = ComposeName();
    PlayerRankData.m_rank = GetRank(PlayerRankData.m_weekScore);
  }
  EnemyRankDatas = save.LoadArrayRank(EnemyRankCount);
  if (EnemyRankDatas.empty()) CreateEnemy();
  RankAwards = save.LoadRankAward();
  PowerStages = save.LoadPowerStage();
  // Needs the week score and the stages loaded above; a stored threshold the score already reaches
  // becomes claimable here.
  RefreshPowerStage(PlayerRankData.m_weekScore);
}

void RankManager::SetPlayerScore(std::int32_t score) {
  RankData& p = PlayerRankData;
  if (score <= p.m_weekScore) return;
  engine::PrefsBatch batch;
  p.m_weekScore = score;
  if (p.m_weekScore > p.m_recodeScore) p.m_recodeScore = p.m_weekScore;
  p.m_rank = GetRank(p.m_recodeScore);
  RefreshPowerStage(p.m_weekScore);
  Save();
}

void RankManager::Reset() {
  engine::PrefsBatch batch;
  PlayerRankData.m_weekScore = 0;
  PlayerRankData.m_rank = GetRank(0);
  CreateEnemy();
  ResetRankAward();
  ResetPowerStage();
  // Must follow the draw of the new stages, so that those with a threshold of 0 are claimable from
  // the start of the week.
  RefreshPowerStage(0);
  Save();
}

// Nothing records that the reset ran, so a second call on the same Monday resets again; the caller
// limits it to once a day.
bool RankManager::ResetIfMonday() {
  if (engine::Clock::Now().dayOfWeek != 1) return false;
  Reset();
  return true;
}

void RankManager::RandomPlayerName() {
  PlayerRankData.m_nikeName = ComposeName();
  SaveManager::Instance().SaveRankData(PlayerRankData);
}

void RankManager::ResetRankAward() { RankAwards = SaveManager::Instance().DrawRankAward(); }
void RankManager::ResetPowerStage() { PowerStages = SaveManager::Instance().DrawPowerStage(); }

void RankManager::RefreshPowerStage(std::int32_t score) {
  for (auto& s : PowerStages)
    if (s.m_point <= score && s.m_state == e_UnComplete) s.m_state = e_Complete;
  SaveStages();
}

// With index 2, the states claimable, not complete, empty become not complete, claimable, empty.
void RankManager::RefreshRankAward(std::int32_t index) {
  for (size_t i = 0; i < RankAwards.size(); ++i) {
    ST_RANKAWARD& a = RankAwards[i];
    if (static_cast<std::int32_t>(i) + 1 != index) {
      if (a.m_state != e_Null) a.m_state = e_UnComplete;
    } else if (a.m_state != e_Null && a.m_state != e_GetAward) {
      a.m_state = e_Complete;
    }
  }
  SaveAwards();
}

void RankManager::GetRankAward(std::int32_t id) {
  if (id >= 1 && static_cast<size_t>(id) <= RankAwards.size()) {
    ST_RANKAWARD& a = RankAwards[static_cast<size_t>(id - 1)];
    if (a.m_rewardID != -1 && a.m_state == e_Complete) a.m_state = e_GetAward;
  }
  SaveAwards();
}

void RankManager::GetPowerStage(std::int32_t points) {
  for (auto& s : PowerStages)
    if (s.m_point == points && s.m_state == e_Complete) s.m_state = e_GetAward;
  SaveStages();
}

std::vector<GameDefine::ObjectInfo> RankManager::GetReward(std::int32_t confID) {
  auto& table = config::tables::reward::Instance();
  const std::string id = Id(confID);
  std::vector<GameDefine::ObjectInfo> out;
  const std::int32_t n = table.getIntById(id, "reward_nub");
  // Column names carry the unit's number: a `reward_nub` of 2 reads `reward_type1` and then
  // `reward_type2`, with their ids and counts. A count of 0 gives an empty list.
  for (std::int32_t k = 1; k <= n; ++k) {
    GameDefine::ObjectInfo o;
    o.objectType = static_cast<GameDefine::EN_ObjectType>(table.getIntById(id, "reward_type" + Id(k)));
    o.objectId = table.getIntById(id, "reward_ID" + Id(k));
    o.objectNum = table.getIntById(id, "reward_number" + Id(k));
    out.push_back(o);
  }
  return out;
}

void RankManager::Save() {
  engine::PrefsBatch batch;
  SaveManager& save = SaveManager::Instance();
  save.SaveRankData(PlayerRankData);
  save.SaveArrayRank(EnemyRankDatas);
  SaveAwards();
  SaveStages();
}

void RankManager::SaveAwards() { SaveManager::Instance().SaveRankAward(RankAwards); }
void RankManager::SaveStages() { SaveManager::Instance().SavePowerStage(PowerStages); }
