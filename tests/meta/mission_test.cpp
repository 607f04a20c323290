/*
 * Checks the mission rules without a screen: which missions are listed, in what order and state,
 * and what collecting one pays. Tests set the saved counters, the VIP purchase or the clock,
 * refresh the lists through Daily, Main or Find, and pass an entry to ReceiveAward. The manager's
 * lists are shared state that changes only with a refresh as far as these helpers go, so each
 * helper refreshes before it reads. The mission manager and the energy store are the real ones, so
 * the daily reset and the free window act on the missions too.
 */
#include "meta/mission_manager.h"

#include <gtest/gtest.h>

#include "engine/http.h"
#include "meta/energy_mgr.h"
#include "meta_fixture.h"

namespace {

using State = MissionDataManager::EN_missionState;
using Type = MissionDataManager::EN_MissionType;

// The shipped missions: daily 1 (VIP, target 1), 2 (battles today, 50),
// 3 (kills today, 10), 4 (free window 0, 1); main chain 1 rows 5-7 (daily
// counter 3: 1, 5, 10), chain 2 rows 8-9 (daily counter 4: 100, 500) and a
// chain 4 after it with no chain 3.
class MissionTest : public testing_support::MetaTest {
 protected:
  // At 09:00 the free window is still shut, so mission 4 starts unfinished unless a test moves the
  // clock.
  void SetUp() override {
    engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, 9, 0, 0, 0), 0);
    MetaTest::SetUp();
  }
  void StartProfile() override {
    MetaTest::StartProfile();
    // The real store and missions answer the economy and the daily reset, as in the game.
    engine::Context::Current().Install<meta::EnergyStore, EnergyMgr>();
    engine::Context::Current().Install<profile::DailyMissions, MissionManager>();
    engine::Http::UseScripted();
    EnergyMgr::Instance().Init();
  }
  MissionManager& missions() { return MissionManager::Instance(); }
  static std::vector<int> Ids(const std::vector<STR_MissionContent>& list) {
    std::vector<int> ids;
    for (const auto& m : list) ids.push_back(m.id);
    return ids;
  }
  static std::vector<State> States(const std::vector<STR_MissionContent>& list) {
    std::vector<State> s;
    for (const auto& m : list) s.push_back(m.state);
    return s;
  }
  std::vector<int> Daily() {
    missions().RefreshCurrentDailyMission();
    return Ids(missions().m_dailyMissionList);
  }
  std::vector<int> Main() {
    missions().RefreshCurrentMainMission();
    return Ids(missions().m_mainMissionList);
  }
  // Refreshes both lists first, so the entry shows the current counters. The result refers into
  // the manager's list; a test that uses it past another refresh keeps a copy.
  const STR_MissionContent& Find(int id) {
    missions().RefreshCurrentDailyMission();
    missions().RefreshCurrentMainMission();
    for (const auto* list : {&missions().m_dailyMissionList, &missions().m_mainMissionList})
      for (const auto& m : *list)
        if (m.id == id) return m;
    // Throwing fails the test with the id, where a reference to nothing could not be returned.
    throw std::runtime_error("mission not listed: " + std::to_string(id));
  }
  void SetDaily(int type, int value) {
    auto& save = SaveManager::Instance();
    // Passes the difference because the store adds: this sets the counter to value whatever it
    // held.
    save.addDailyDataByType(type, value - save.loadDailyDataByType(type));
  }
};

TEST_F(MissionTest, TheListsHoldTheDailyMissionsAndTheFirstLinkOfEachChain) {
  // Both lists are read here before the test refreshes anything. Row 10, the first link of chain
  // 4, is still among the main missions and is gone after the refresh in Main.
  EXPECT_EQ(Ids(missions().m_dailyMissionList), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Ids(missions().m_mainMissionList), (std::vector<int>{5, 8, 10}));
  const auto& first = missions().m_dailyMissionList[0];
  EXPECT_EQ(first.describe, "Daily task 1");
  ASSERT_EQ(first.objList.size(), 3u);
  // The list keeps three slots, and a slot without a reward carries -1 as its count.
  EXPECT_EQ(first.objList[1].objectNum, -1);
  // Walking the chains from 1 never reaches chain 4.
  EXPECT_EQ(Main(), (std::vector<int>{5, 8}));
}

TEST_F(MissionTest, AChainShowsItsNextLinkOnceOneIsCollectedAndKeepsTheLastOne) {
  // Ten meets all three targets of chain 1 (1, 5 and 10) at once, yet the links still come up one
  // at a time, each only after the one before it was collected.
  SetDaily(3, 10);
  const std::int32_t diamonds = profile().Diamonds();
  for (int id : {5, 6, 7}) {
    ASSERT_EQ(Main().front(), id);
    EXPECT_EQ(missions().m_mainMissionList.front().state, State::e_completeUnGet);
    ASSERT_TRUE(missions().ReceiveAward(Find(id)));
  }
  // With no link left to show, chain 1 keeps row 7 as collected, and that state puts it behind the
  // unfinished row 8.
  EXPECT_EQ(Main(), (std::vector<int>{8, 7}));
  EXPECT_EQ(States(missions().m_mainMissionList), (std::vector<State>{State::e_unComplete, State::e_alreadyGet}));
  EXPECT_EQ(profile().Diamonds(), diamonds + 10 + 20 + 30);
  EXPECT_EQ(items().getItemNumById(501) >= 3, true);
}

TEST_F(MissionTest, ListsAreOrderedCollectableThenUnfinishedThenCollectedInTableOrder) {
  SaveManager::Instance().saveVIPPresent();
  SetDaily(5, 10);
  SetDaily(2, 50);
  // Missions 1, 2 and 3 are all collectable at this point, and 4 waits for its window. Collecting
  // 3 moves it to the end, behind the unfinished 4.
  ASSERT_TRUE(missions().ReceiveAward(Find(3)));
  EXPECT_EQ(Daily(), (std::vector<int>{1, 2, 4, 3}));
  EXPECT_EQ(States(missions().m_dailyMissionList),
            (std::vector<State>{State::e_completeUnGet, State::e_completeUnGet, State::e_unComplete, State::e_alreadyGet}));
  ASSERT_TRUE(missions().ReceiveAward(Find(1)));
  // Equal states keep the order they had: 1 stood before 3.
  EXPECT_EQ(Daily(), (std::vector<int>{2, 4, 1, 3}));
}

TEST_F(MissionTest, RedPointsShowWhileARewardWaits) {
  // e_null asks about daily and main missions together, while e_max matches neither and gives
  // false even when a reward waits.
  EXPECT_FALSE(missions().IsAnyMissionCompleteNotGetByType(Type::e_null));
  SetDaily(4, 100);  // chain 2's first link
  EXPECT_FALSE(missions().IsAnyMissionCompleteNotGetByType(Type::e_daily));
  EXPECT_TRUE(missions().IsAnyMissionCompleteNotGetByType(Type::e_mainLine));
  EXPECT_TRUE(missions().IsAnyMissionCompleteNotGetByType(Type::e_null));
  EXPECT_FALSE(missions().IsAnyMissionCompleteNotGetByType(Type::e_max));
  ASSERT_TRUE(missions().ReceiveAward(Find(8)));
  // The next link of chain 2 needs 500 and the counter stands at 100, so the point goes out with
  // the collected reward.
  EXPECT_FALSE(missions().IsAnyMissionCompleteNotGetByType(Type::e_null));
}

TEST_F(MissionTest, ARewardIsCollectedOnceAndOnlyWhenReached) {
  const std::int32_t gold = profile().GoldMoney();
  Count(EventName::PLAYERDATACHANGE, "change");
  // A copy taken before the purchase. It is passed on unchanged three times with different
  // results, so ReceiveAward must go by the stored progress and not by the state in its argument.
  STR_MissionContent vip = Find(1);
  EXPECT_FALSE(missions().ReceiveAward(vip));  // not bought
  EXPECT_EQ(Seen("change"), 0);
  SaveManager::Instance().saveVIPPresent();
  EXPECT_TRUE(missions().ReceiveAward(vip));
  // How many events one grant sends is left open; what counts is that a grant sends some and a
  // refused second try adds none.
  const int announced = Seen("change");
  EXPECT_GT(announced, 0);
  EXPECT_FALSE(missions().ReceiveAward(vip));
  EXPECT_EQ(profile().GoldMoney(), gold + 200);
  EXPECT_EQ(Seen("change"), announced);
  EXPECT_TRUE(MissionManager::IsMissionAwardGet(1));
}

TEST_F(MissionTest, ARewardWithoutACountGrantsNothing) {
  SaveManager::Instance().saveVIPPresent();
  STR_MissionContent vip = Find(1);
  // The amounts are taken from the entry passed in, so the test can swap the rewards. Counts of -1
  // and 0 are skipped without failing the collection, and only the 5 diamonds are paid.
  vip.objList = {{GameDefine::EN_ObjectType::ObjectGold, 2, -1},
                 {GameDefine::EN_ObjectType::ObjectDiamond, 1, 0},
                 {GameDefine::EN_ObjectType::ObjectDiamond, 1, 5}};
  const std::int32_t gold = profile().GoldMoney(), diamonds = profile().Diamonds();
  ASSERT_TRUE(missions().ReceiveAward(vip));
  EXPECT_EQ(profile().GoldMoney(), gold);
  EXPECT_EQ(profile().Diamonds(), diamonds + 5);
}

TEST_F(MissionTest, TheVipMissionIsCollectableAgainOnTheNextDay) {
  SaveManager::Instance().saveVIPPresent();
  // The day is checked before the counter is set, so a reset at this point cannot clear the 50
  // battles needed below.
  SaveManager::Instance().checkTodayDayOfYear();
  SetDaily(2, 50);
  ASSERT_TRUE(missions().ReceiveAward(Find(1)));
  EXPECT_EQ(Find(1).state, State::e_alreadyGet);
  engine::Clock::Advance(24 * 3600);
  ASSERT_TRUE(SaveManager::Instance().checkTodayDayOfYear());
  // The purchase outlasts the reset while the collected flag does not, so mission 1 is ready at
  // once; mission 2 has to be earned again.
  EXPECT_EQ(Find(1).state, State::e_completeUnGet);
  EXPECT_EQ(Find(2).state, State::e_unComplete);  // the day's counters start again
}

TEST_F(MissionTest, TheWindowMissionFollowsTheFreeWindow) {
  engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, 11, 59, 0, 0), 0);
  EXPECT_EQ(Find(4).condition.conditionCurrentNum, 0);
  EXPECT_EQ(Find(4).state, State::e_unComplete);
  // One minute takes the clock to 12:00 exactly, and the window is open from that minute on.
  engine::Clock::Advance(60);
  EXPECT_EQ(Find(4).condition.conditionCurrentNum, 1);
  // The mission's number follows the window's own state: 0 while shut, 1 while open and 2 once the
  // window is marked as used.
  EnergyMgr::Instance().SetTimeOver(EN_TASKENERGY::Morning, 2);
  ASSERT_TRUE(missions().ReceiveAward(Find(4)));
  EXPECT_EQ(Find(4).condition.conditionCurrentNum, 2);
  EXPECT_EQ(Find(4).state, State::e_alreadyGet);
}

TEST_F(MissionTest, ConditionsReadTheGamesCounters) {
  auto& data = MissionDataManager::Instance();
  using C = MissionDataManager::EN_missionConditionId;
  EXPECT_EQ(data.GetMissionConditionNumById(C::e_generalMaxLevel), 0);
  SaveManager::Instance().saveLevelStatus(11, 1);
  EXPECT_EQ(data.GetMissionConditionNumById(C::e_generalMaxLevel), 2);
  // The casts pass plain numbers as condition ids; 112 and -4 both have to read as 0 instead of
  // failing.
  EXPECT_EQ(data.GetMissionConditionNumById(static_cast<C>(112)), 0);
  EXPECT_EQ(data.GetMissionConditionNumById(static_cast<C>(-4)), 0);
  SetDaily(8, 6);
  EXPECT_EQ(data.GetMissionConditionNumById(C::e_dailyUseItem), 6);
  // Compared with the weapon manager's own count, so the test does not depend on how many weapons
  // a new profile owns.
  EXPECT_EQ(data.GetMissionConditionNumById(C::e_weaponNum), weapons().getWeaponHaveNum());
}

}  // namespace
