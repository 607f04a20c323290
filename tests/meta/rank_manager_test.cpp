/*
 * Checks how a score turns into a bracket and a rank, how rivals, awards and score stages are
 * created and stored, and how claims and the weekly reset change them. The tests work on the one
 * shared manager: they feed it scores or award ids, read its public lists, and use Restart to see
 * what the preferences bring back. Two scores run through everything: the week's best, which opens
 * stages and is cleared each week, and the record, which outlives the week and decides the rank.
 */
#include "meta/rank_manager.h"

#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/random.h"
#include "meta_fixture.h"
#include "profile/pref_keys.h"
#include "support/case_names.h"

namespace {

using State = RankManager::EN_AWARDSTATE;

// The ranking over the shipped tables: brackets from 50000 (rank 1, 500 a
// step) down to 0 (rank 501, 50 a step); stages at 500, 2000, 4500, 8000, 12500.
class RankTest : public testing_support::MetaTest {
 protected:
  void StartProfile() override {
    MetaTest::StartProfile();
    // Each run draws from another stream, so what is read back is no new draw.
    engine::Random::InitState(++runs_);
    // Init comes last because a first run draws names and scores from the random stream, which
    // therefore has to be seeded before it.
    rank().Init();
  }
  RankManager& rank() { return RankManager::Instance(); }
  std::string Stored(std::string_view key) { return engine::Prefs::GetString(key); }
  int runs_ = 0;
};

// A csvId of 0 stands for a score that no bracket covers.
struct RankCase {
  const char* name;
  std::int32_t score;
  std::int32_t csvId;
  std::int32_t rank;
};

class RankOfScore : public RankTest, public ::testing::WithParamInterface<RankCase> {};

// The rank is the bracket's rank at its minimum score, less one for each full step above that
// minimum, and never better than 1.
TEST_P(RankOfScore, BracketMinimumStepAndFloor) {
  const RankCase& c = GetParam();
  EXPECT_EQ(rank().GetCsvID(c.score), c.csvId);
  EXPECT_EQ(rank().GetRank(c.score), c.rank);
}

// In the second bracket 30400 is one full step of 400 above 30000, so rank 4 becomes 3, while
// 30399 is still short of it. 49999 would be 49 steps up and is held at 1. In the last bracket
// 1999 / 50 gives 39 steps, and 501 - 39 is 462.
INSTANTIATE_TEST_SUITE_P(Ranking, RankOfScore,
                         ::testing::Values(RankCase{"TopBracketMinimum", 50000, 1, 1},
                                           RankCase{"FarAboveTheTopFloorsAtOne", 1000000, 1, 1},
                                           RankCase{"SecondBracketMinimum", 30000, 2, 4},
                                           RankCase{"OneStepUpImprovesByOne", 30400, 2, 3},
                                           RankCase{"PartStepCutsTowardZero", 30399, 2, 4},
                                           RankCase{"JustBelowTheTopFloorsAtOne", 49999, 2, 1},
                                           RankCase{"ThirdBracket", 15300, 3, 10},
                                           RankCase{"FifthBracketMinimum", 2000, 5, 101},
                                           RankCase{"FifthBracketOneStep", 2100, 5, 100},
                                           RankCase{"ZeroIsTheLastBracketTop", 0, 6, 501},
                                           RankCase{"LastBracketBelowSecondRow", 1999, 6, 462},
                                           RankCase{"NegativeHasNoBracket", -1, 0, 501}),
                         testing_support::CaseName{});

TEST_F(RankTest, AFirstRunGeneratesThePlayerAndFiveRivalsAndStoresThem) {
  // Taken as a copy, as are the three lists below, because the values must outlast the restart
  // they are compared across.
  const RankData player = rank().PlayerRankData;
  // A generated name has a middle dot between its parts.
  EXPECT_NE(player.m_nikeName.find("\u00B7"), std::string::npos);
  EXPECT_EQ(player.m_weekScore, 0);
  EXPECT_EQ(player.m_rank, 501);
  ASSERT_EQ(rank().EnemyRankDatas.size(), 5u);
  // Rival i gets a score from bracket i. The upper bound is exclusive and already one below the
  // next bracket, so the second rival lies between 30000 and 49998.
  const std::int32_t lo[] = {50000, 30000, 15000, 8000, 2000};
  const std::int32_t hi[] = {80000, 49999, 29999, 14999, 7999};
  for (size_t i = 0; i < 5; ++i) {
    const RankData& r = rank().EnemyRankDatas[i];
    EXPECT_GE(r.m_weekScore, lo[i]) << i;
    EXPECT_LT(r.m_weekScore, hi[i]) << i;
    EXPECT_EQ(r.m_recodeScore, r.m_weekScore);
    EXPECT_EQ(r.m_rank, rank().GetRank(r.m_weekScore));
    EXPECT_FALSE(r.m_nikeName.empty());
  }
  ASSERT_EQ(rank().RankAwards.size(), 6u);
  ASSERT_EQ(rank().PowerStages.size(), 5u);
  const auto rivals = rank().EnemyRankDatas;
  const auto awards = rank().RankAwards;
  const auto stages = rank().PowerStages;
  EXPECT_FALSE(Stored(prefkeys::kEnemyRankData).empty());

  Restart();
  EXPECT_EQ(rank().PlayerRankData, player);
  EXPECT_EQ(rank().EnemyRankDatas, rivals);
  for (size_t i = 0; i < awards.size(); ++i) {
    EXPECT_EQ(rank().RankAwards[i].m_state, awards[i].m_state);
    EXPECT_EQ(rank().RankAwards[i].m_rewardID, awards[i].m_rewardID);
  }
  for (size_t i = 0; i < stages.size(); ++i) {
    EXPECT_EQ(rank().PowerStages[i].m_point, stages[i].m_point);
    EXPECT_EQ(rank().PowerStages[i].m_rewardID, stages[i].m_rewardID);
  }
}

TEST_F(RankTest, OnlyABetterWeekScoreCountsAndTheRankFollowsTheRecord) {
  rank().SetPlayerScore(900);
  // Raising the record by hand separates it from the week's score, so the checks below can tell
  // which of the two is used.
  rank().PlayerRankData.m_recodeScore = 1500;
  // A score equal to the week's best changes and stores nothing.
  engine::Prefs::SetInt(prefkeys::kRankWeekScore, 12);
  // Any save would overwrite the planted 12, so its survival shows that neither call reached the
  // preferences.
  rank().SetPlayerScore(900);
  rank().SetPlayerScore(800);
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kRankWeekScore), 12);
  EXPECT_EQ(rank().PlayerRankData.m_weekScore, 900);

  rank().SetPlayerScore(1000);
  EXPECT_EQ(rank().PlayerRankData.m_weekScore, 1000);
  EXPECT_EQ(rank().PlayerRankData.m_recodeScore, 1500);
  // The record of 1500 gives 501 - 30 = 471; the week's 1000 would give only 481.
  EXPECT_EQ(rank().PlayerRankData.m_rank, rank().GetRank(1500));
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kRankWeekScore), 1000);

  rank().SetPlayerScore(2100);
  EXPECT_EQ(rank().PlayerRankData.m_recodeScore, 2100);
  // 2100 beats the record and lies one step of 100 above 2000, so rank 101 improves to 100.
  EXPECT_EQ(rank().PlayerRankData.m_rank, 100);
}

TEST_F(RankTest, StagesOpenByTheWeekScoreAndAreClaimedOnce) {
  // 2000 is exactly the second stage's threshold, and reaching it is enough; the third needs 4500.
  rank().SetPlayerScore(2000);
  EXPECT_EQ(rank().PowerStages[0].m_state, State::e_Complete);
  EXPECT_EQ(rank().PowerStages[1].m_state, State::e_Complete);
  EXPECT_EQ(rank().PowerStages[2].m_state, State::e_UnComplete);
  // The argument is the stage's score, not its index in the list.
  rank().GetPowerStage(2000);
  EXPECT_EQ(rank().PowerStages[1].m_state, State::e_GetAward);
  rank().GetPowerStage(4500);  // not reached: stays
  EXPECT_EQ(rank().PowerStages[2].m_state, State::e_UnComplete);
  rank().SetPlayerScore(5000);  // a claimed stage stays claimed
  EXPECT_EQ(rank().PowerStages[1].m_state, State::e_GetAward);
  EXPECT_EQ(rank().PowerStages[2].m_state, State::e_Complete);
  Restart();
  EXPECT_EQ(rank().PowerStages[1].m_state, State::e_GetAward);
  EXPECT_EQ(rank().PowerStages[2].m_state, State::e_Complete);
}

TEST_F(RankTest, OnlyTheCurrentAwardIsClaimableAndAClaimSurvivesARefresh) {
  // Award ids count from 1 while the list counts from 0, so award 3 is at index 2.
  rank().RefreshRankAward(3);
  EXPECT_EQ(rank().RankAwards[2].m_state, State::e_Complete);
  EXPECT_EQ(rank().RankAwards[1].m_state, State::e_UnComplete);
  rank().GetRankAward(2);  // not claimable
  EXPECT_EQ(rank().RankAwards[1].m_state, State::e_UnComplete);
  rank().GetRankAward(3);
  EXPECT_EQ(rank().RankAwards[2].m_state, State::e_GetAward);
  // Refreshing to the same award must keep the claim, or each refresh would let it be collected
  // again.
  rank().RefreshRankAward(3);
  EXPECT_EQ(rank().RankAwards[2].m_state, State::e_GetAward);
  // Moving to another rank forgets the claim at the old one.
  rank().RefreshRankAward(4);
  EXPECT_EQ(rank().RankAwards[2].m_state, State::e_UnComplete);
  EXPECT_EQ(rank().RankAwards[3].m_state, State::e_Complete);
  Restart();
  EXPECT_EQ(rank().RankAwards[3].m_state, State::e_Complete);
}

TEST_F(RankTest, TheWeekTurnsOverOnAMondayOnly) {
  rank().SetPlayerScore(5000);
  // One stage is claimed and one award made claimable before the turn, so the reset has both kinds
  // of state to clear.
  rank().GetPowerStage(500);
  rank().RefreshRankAward(5);
  const auto rivals = rank().EnemyRankDatas;
  engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, 9), 0);  // a Tuesday
  EXPECT_FALSE(rank().ResetIfMonday());
  EXPECT_EQ(rank().PlayerRankData.m_weekScore, 5000);
  // 4 March plus six days is 10 March, a Monday.
  engine::Clock::Advance(6 * 86400);  // the next Monday
  EXPECT_TRUE(rank().ResetIfMonday());
  const RankData& p = rank().PlayerRankData;
  EXPECT_EQ(p.m_weekScore, 0);
  EXPECT_EQ(p.m_recodeScore, 5000);
  // The rank drops to the bottom although the record of 5000 is kept; it stays there until a new
  // score comes in.
  EXPECT_EQ(p.m_rank, 501);
  EXPECT_NE(rank().EnemyRankDatas, rivals);
  for (const auto& a : rank().RankAwards) EXPECT_EQ(a.m_state, State::e_UnComplete);
  for (const auto& s : rank().PowerStages) EXPECT_EQ(s.m_state, State::e_UnComplete);
  Restart();
  EXPECT_EQ(rank().PlayerRankData.m_weekScore, 0);
  EXPECT_EQ(rank().PowerStages[0].m_state, State::e_UnComplete);
  // The next score ranks by the record again.
  rank().SetPlayerScore(100);
  // The record gives 101 - 3000 / 100 = 71, where the new score of 100 alone would give 499.
  EXPECT_EQ(rank().PlayerRankData.m_rank, rank().GetRank(5000));
}

TEST_F(RankTest, ARewardRowGivesItsTriplesInColumnOrderAndNoRowGivesNone) {
  const auto list = RankManager::GetReward(10001);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (GameDefine::ObjectInfo{GameDefine::EN_ObjectType::ObjectGold, 2, 500}));
  EXPECT_EQ(list[1], (GameDefine::ObjectInfo{GameDefine::EN_ObjectType::ObjectItem, 401, 1}));
  // An unknown id gives an empty list, not an error, so callers can loop over the result without a
  // check.
  EXPECT_TRUE(RankManager::GetReward(-1).empty());
  EXPECT_TRUE(RankManager::GetReward(42).empty());
}

TEST_F(RankTest, ANewNameIsStored) {
  engine::Random::InitState(99);
  const std::string before = rank().PlayerRankData.m_nikeName;
  // A draw may hit the old name again, so up to five are allowed; the fixed seed makes the outcome
  // repeatable.
  for (int i = 0; i < 5 && rank().PlayerRankData.m_nikeName == before; ++i) rank().RandomPlayerName();
  EXPECT_NE(rank().PlayerRankData.m_nikeName, before);
  Restart();
  EXPECT_NE(rank().PlayerRankData.m_nikeName, before);
}

}  // namespace
