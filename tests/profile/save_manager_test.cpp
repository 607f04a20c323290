/*
 * Runs the save manager through longer sequences, such as day changes, level progress, online
 * rewards and ranking awards, and tests the array and mode text forms beneath it directly. Tests
 * set up a store, a fake clock or small config tables, call the manager, then compare its answers
 * with the raw keys. Restart() stands for a new game run: stored values survive it, while fakes
 * are installed again afterwards. Fakes and tables have to be in place before the call that uses
 * them. The fixtures further down add ranking and mode tables to the common profile set-up.
 */
#include "profile/save_manager.h"

#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "profile/mode_data.h"
#include "profile/pref_keys.h"
#include "profile/save_utilty.h"
#include "profile_fixture.h"
#include "config/temp_data.h"
#include "support/installed_fake.h"

#include <algorithm>
#include <memory>

using engine::Prefs;
using profile_test::ProfileTest;

namespace {
// The counts live in the test's own object, so they keep adding up across restarts and show how
// many resets ran in total.
class RecordingMissions final : public profile::DailyMissions {
 public:
  void ClearDailyAwardData() override { ++award; }
  void ClearDailyIstartData() override { ++start; }
  int award = 0, start = 0;
};
}  // namespace

TEST_F(ProfileTest, DailyResetRunsOnceOnANewLocalDayFromTheProfileStart) {
  RecordingMissions missions;
  testing_support::InstallFake<profile::DailyMissions>(missions);
  auto& save = SaveManager::Instance();
  PlayerDataManager::GetInstance().StartUp();  // first day: the stamp is written
  // The stamp is year * 10000 + day of the year. Day 65 of the leap year 2024 is March 5 (31 + 29
  // + 5), giving 20240065.
  EXPECT_EQ(Prefs::GetInt(prefkeys::kDayStamp), 2024 * 10000 + 65);
  save.addDailyDataByType(5, 3);
  save.addDailyDataByType(8, 1);

  Restart();
  // The same object is installed for the new run, so a reset wrongly made on the same day would
  // raise the counts checked at the end.
  testing_support::InstallFake<profile::DailyMissions>(missions);
  engine::Clock::Advance(3600);  // same day
  PlayerDataManager::GetInstance().StartUp();
  EXPECT_EQ(SaveManager::Instance().loadDailyDataByType(5), 3);

  Restart();
  testing_support::InstallFake<profile::DailyMissions>(missions);
  engine::Clock::Advance(24 * 3600);
  PlayerDataManager::GetInstance().StartUp();
  EXPECT_EQ(SaveManager::Instance().loadDailyDataByType(5), 0);
  EXPECT_EQ(SaveManager::Instance().loadDailyDataByType(8), 0);
  EXPECT_EQ(missions.award, 2);  // first run and the new day
  EXPECT_EQ(missions.start, 2);
}

TEST_F(ProfileTest, DailyResetAcrossTheYearEnd) {
  auto& save = SaveManager::Instance();
  // The clock starts at 23:00 with no offset, so the two hours added below cross both midnight and
  // the year.
  engine::Clock::SetFake(engine::ToUnix(2023, 12, 31, 23, 0, 0), 0);
  EXPECT_TRUE(save.checkTodayDayOfYear());
  save.addDailyDataByType(2, 4);
  // The check writes the stamp as it answers, so a second call on the same day says no and leaves
  // the counter alone.
  EXPECT_FALSE(save.checkTodayDayOfYear());
  engine::Clock::Advance(2 * 3600);
  EXPECT_TRUE(save.checkTodayDayOfYear());
  EXPECT_EQ(save.loadDailyDataByType(2), 0);
  // The year has to lead the stamp: 20230365 is below 20240001, while the bare day would fall from
  // 365 to 1.
  EXPECT_LT(DayStampOf(2023, 365), DayStampOf(2024, 1));
}

TEST_F(ProfileTest, FreshStoreOpensOnlyTheFirstLevel) {
  auto& save = SaveManager::Instance();
  // No explicit load is needed: asking for a level brings the modes in, and the first level is
  // opened because nothing is stored for it.
  EXPECT_EQ(save.loadLevelStatusForLevel(1), 1);
  EXPECT_EQ(save.loadLevelStatusForLevel(2), 0);
  EXPECT_EQ(save.GetMaxLevel(), 1);
  EXPECT_EQ(save.ModeCount, 2);
  EXPECT_EQ(save.ModeGroup[0].LevelCount, 80);
}

TEST_F(ProfileTest, SetModeLevelRewritesEveryLevelKeyAndMaxLevelsScanBothHalves) {
  auto& save = SaveManager::Instance();
  save.saveLevelStatus(7, 2);
  for (int l = 0; l < 80; ++l) EXPECT_TRUE(Prefs::HasKey(prefkeys::ModeLevelState(0, l))) << l;
  EXPECT_EQ(Prefs::GetInt(prefkeys::ModeLevelState(0, 6)), 2);
  EXPECT_EQ(save.getGeneralMaxLevel(), 7);
  EXPECT_EQ(save.getDifficultMaxLevel(), 0);
  save.saveLevelStatus(41, 1);
  EXPECT_EQ(save.getDifficultMaxLevel(), 1);
  // The answer drops from 7 to 1 here, because level 41 is the first of the second half and that
  // half takes over as soon as it has an open level.
  EXPECT_EQ(save.GetMaxLevel(), 1);
  save.saveLevelStar(1, 3);
  save.saveLevelStar(40, 2);
  save.saveLevelStar(41, 3);  // past the 40 counted levels
  // The total is 3 from level 1 plus 2 from level 40.
  EXPECT_EQ(save.GetAllStarCount(), 5);
  // Level 81 would map to index 80, one past the last key, so nothing may be written for it.
  save.saveLevelStatus(81, 1);  // not a level: refused
  EXPECT_FALSE(Prefs::HasKey(prefkeys::ModeLevelState(0, 80)));
}

TEST_F(ProfileTest, OnlineRewardsMoveOneStateAtATime) {
  auto& save = SaveManager::Instance();
  save.LoadOnlineData();
  ASSERT_EQ(save.OnlineStates.size(), 3u);
  save.CheckState();
  EXPECT_EQ(save.OnlineStates[0], 1);
  // 301 seconds is enough for the first reward. It becomes ready, and the second stays at 0
  // because the call ends at its first change.
  save.OnlineTime = 301;
  save.CheckState();
  EXPECT_EQ(save.OnlineStates[0], 2);
  EXPECT_EQ(save.OnlineStates[1], 0);
  // Marking the first reward as taken makes the next check pass over it and start the second.
  save.SetOnlineStates(0, 3);
  save.CheckState();
  EXPECT_EQ(save.OnlineStates[1], 1);
  EXPECT_EQ(Prefs::GetInt(prefkeys::OnlineState(1)), 1);
  // A table with another number of rows than stored discards the states.
  Prefs::SetInt(prefkeys::kOnlineCount, 5);
  save.LoadOnlineData();
  EXPECT_EQ(save.OnlineStates, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(save.OnlineTime, 0.f);
}

TEST_F(ProfileTest, CountersOffersAndCodes) {
  auto& save = SaveManager::Instance();
  EXPECT_EQ(save.loadFailNum(), 0);
  save.saveFailNum();
  save.saveFailNum();
  EXPECT_EQ(save.loadFailNum(), 2);
  // Counters kept as text are read up to the first '|', so whatever follows the 12 is ignored.
  Prefs::SetString(prefkeys::kGameSuccessNum, "12|junk");
  EXPECT_EQ(save.loadSuccessNum(), 12);
  save.saveCommboNum(5);
  save.saveCommboNum(3);
  EXPECT_EQ(save.loadCommboNum(), 5);
  save.SetCostMoney(6);
  EXPECT_EQ(save.GiftState, 1);
  // State 2 is final for spending: the next SetCostMoney() adds to the sum but must not set the
  // state back to 1.
  save.GiftState = 2;
  save.SetCostMoney(1);
  EXPECT_EQ(save.GiftState, 2);
  EXPECT_FALSE(save.loadVIPPresent());
  save.saveVIPPresent();
  EXPECT_TRUE(save.loadVIPPresent());
  EXPECT_FALSE(save.IsHaveCdKeyInDB("ABC"));
  save.SaveCdKeyInDB("ABC");
  save.SaveCdKeyInDB("DEF");
  EXPECT_TRUE(save.IsHaveCdKeyInDB("DEF"));
  EXPECT_EQ(save.getLastGetVipAwardDate(), (VipDate{1970, 1, 1}));
  save.saveLastGetVipAwardDate({2024, 3, 5});
  EXPECT_EQ(save.getLastGetVipAwardDate(), (VipDate{2024, 3, 5}));
  // This first read stores the start steps 1 and 1, so the save below changes the second and
  // leaves the first.
  EXPECT_EQ(save.loadGuide(2), 1);
  save.saveGuide(2, 9);
  EXPECT_EQ(SaveUtilty::GetIntArray(prefkeys::kGuideData), (std::vector<std::int32_t>{1, 9}));
  // The battle guide step has a key of its own and does not follow the steps saved above.
  EXPECT_EQ(save.GetGuideId(), 1);
}

TEST_F(ProfileTest, RankingRoundTripsNamesAndGuardsTheCount) {
  auto& save = SaveManager::Instance();
  // The comma and the quotes are characters that a text format could take for its own separators,
  // so the name has to be escaped to come back equal.
  RankData me{7, "Ann, the \"ace\"", 10, 20, 3};
  save.SaveRankData(me);
  EXPECT_EQ(save.LoadRankData(), me);
  save.SaveArrayRank({me, RankData{0, "Bo", 1, 2, 4}});
  auto rivals = save.LoadArrayRank(1);  // fewer than stored: no overrun
  ASSERT_EQ(rivals.size(), 1u);
  EXPECT_EQ(rivals[0].m_nikeName, me.m_nikeName);
}

TEST(SaveUtilty, ArrayForms) {
  // This is a plain TEST without the profile fixture, so it has to switch the store to memory
  // itself.
  engine::Prefs::UseMemory();
  // An empty array is refused and reported with false. Callers cannot clear a key this way; the
  // old value stays.
  EXPECT_FALSE(SaveUtilty::SetIntArray("k", {}));
  EXPECT_TRUE(SaveUtilty::SetIntArray("k", {1, -2, 3}));
  EXPECT_EQ(engine::Prefs::GetString("k"), "1|-2|3");
  EXPECT_FALSE(SaveUtilty::SetIntArray("k", {}));  // keeps the old value
  EXPECT_EQ(SaveUtilty::GetIntArray("k"), (std::vector<std::int32_t>{1, -2, 3}));
  // For an absent key the last two arguments are the fill value and the length, giving two
  // elements of 4.
  EXPECT_EQ(SaveUtilty::GetIntArray("none", 4, 2), (std::vector<std::int32_t>{4, 4}));
  SaveUtilty::SetBoolArray("b", {true, false});
  EXPECT_EQ(engine::Prefs::GetString("b"), "True|False");
  engine::Prefs::SetString("b", "TRUE|false");
  EXPECT_EQ(SaveUtilty::GetBoolArray("b"), (std::vector<bool>{true, false}));
  SaveUtilty::SetFloatArray("f", {0.5f, 2.25f});
  EXPECT_EQ(SaveUtilty::GetFloatArray("f"), (std::vector<float>{0.5f, 2.25f}));
  engine::Prefs::SetString("s", "one line");
  EXPECT_EQ(SaveUtilty::GetStringArray("s").size(), 1u);
  // A part that does not convert stops the read there instead of failing it.
  engine::Prefs::SetString("bad", "1|2|");
  EXPECT_EQ(SaveUtilty::GetIntArray("bad"), (std::vector<std::int32_t>{1, 2}));
  SaveUtilty::SetVector3("v", {1, 2, 3});
  EXPECT_EQ(SaveUtilty::GetVector3("v"), glm::vec3(1, 2, 3));
  EXPECT_EQ(SaveUtilty::GetVector3("none"), glm::vec3(0));
}

TEST(ModeData, ChapterStarsUnlockAndTextForms) {
  ModeData m;
  m.LevelCount = 5;
  m.LevelStates = {2, 2, 1, 0, 0};
  m.LevelStars = {3, 2, 0, 3, 3};
  // Stars count only for passed levels, those in state 2: 3 + 2 = 5. Levels 4 and 5 also carry 3
  // stars each but are in state 0, so they add nothing.
  EXPECT_EQ(m.GetPassLevelStart(1), 5);
  EXPECT_EQ(m.GetPassLevelStart(2), 0);
  EXPECT_EQ(m.GetChapterTotalStart(3), 45);
  EXPECT_EQ(m.GetUnlockLevel(), 3);
  EXPECT_TRUE(m.GetlevelIsUnlock(2));
  // Level 3 is open with state 1, yet the answer is false: this method asks for state 2, while
  // GetUnlockLevel() looks for the open one.
  EXPECT_FALSE(m.GetlevelIsUnlock(3));
  EXPECT_FALSE(m.GetlevelIsUnlock(0));
  EXPECT_FALSE(m.GetlevelIsUnlock(6));
  m.LevelStates[4] = 2;
  EXPECT_TRUE(m.GetlevelIsUnlock(5));
  // ToString() takes an index from 0, unlike the level numbers above, and writes the state before
  // the stars.
  EXPECT_EQ(m.ToString(0), "2:3");
  EXPECT_EQ(m.ArrayToString(), "2:3|2:2|1:0|0:3|2:3");
  ModeData copy = m;
  std::fill(copy.LevelStates.begin(), copy.LevelStates.end(), 0);
  copy.StringToArray(m.ArrayToString() + "|1:1|1:1");  // extra parts ignored
  EXPECT_EQ(copy.LevelStates, m.LevelStates);
  // Every level passed: the last level, not level 1.
  m.LevelStates = {2, 2, 2, 2, 2};
  EXPECT_EQ(m.GetUnlockLevel(), 5);
  m.LevelStates = {0, 0, 0, 0, 0};
  EXPECT_EQ(m.GetUnlockLevel(), 1);
  // A later passed level does not move the campaign on while none is open.
  m.LevelStates = {0, 2, 0, 0, 0};
  EXPECT_EQ(m.GetUnlockLevel(), 1);
  m.LevelStates = {2, 2, 0, 0, 0};
  EXPECT_EQ(m.GetUnlockLevel(), 1);
  // The open level is found even behind a closed one, so the 0 at level 2 does not end the search.
  m.LevelStates = {2, 0, 1, 0, 0};
  EXPECT_EQ(m.GetUnlockLevel(), 3);
}

namespace {
// Owns every weapon except the listed ones.
class OwnedWeapons final : public profile::WeaponStore {
 public:
  explicit OwnedWeapons(std::vector<std::int32_t> missing) : missing_(std::move(missing)) {}
  void SetPartLevel(std::int32_t, std::int32_t, std::int32_t) override {}
  void LoadWeapons() override {}
  void SaveWeaponLevels() override {}
  void SaveWeaponLocks() override {}
  // The question is negative: true means that the weapon is missing, so an id on the list answers
  // true.
  bool IsNoHaveGunById(std::int32_t id) override {
    return std::find(missing_.begin(), missing_.end(), id) != missing_.end();
  }
  std::unique_ptr<profile::LoadoutWeapon> NewLoadoutWeapon() override { return nullptr; }

 private:
  std::vector<std::int32_t> missing_;
};

// Reward tables of the ranking: rows 1..5 with the given reward ranges.
class RankTables : public ProfileTest {
 protected:
  // The base set-up runs first and the tables are laid over it; TearDown() undoes this in reverse,
  // dropping the tables while the profile set-up still stands.
  void SetUp() override {
    ProfileTest::SetUp();
    data_ = std::make_unique<config_test::TempData>();
    // A -1 in the second column means there is no upper end, so rank 2 has a single reward; -1 in
    // both columns means no reward, as for rank 3.
    data_->Table("ranking_list",
                 "ranks\nID,reward_ID1,reward_ID2\n1,10201,10203\n2,10202,-1\n3,-1,-1\n4,10204,10204\n5,10205,10205\n");
    data_->Table("endless_reward", "stages\nID,points,reward_ID1,reward_ID2\n1,500,10301,10303\n2,2000,10302,-1\n"
                                   "3,4500,-1,-1\n");
  }
  void TearDown() override {
    data_.reset();
    ProfileTest::TearDown();
  }
  std::unique_ptr<config_test::TempData> data_;
};
}  // namespace

TEST_F(RankTables, RankAwardsDrawFromTheirRangeAndGiveTheWeaponRewards) {
  // Both missing weapons matter: without 1306 rank 1 gets 10100 in place of its draw, and without
  // 1106 rank 5 gets 10500 in place of 10205.
  OwnedWeapons weapons({1106, 1306});
  testing_support::InstallFake<profile::WeaponStore>(weapons);
  auto& save = SaveManager::Instance();
  auto awards = save.LoadRankAward();
  ASSERT_EQ(awards.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(awards[static_cast<size_t>(i)].m_rank, i + 1);
  EXPECT_EQ(awards[0].m_rewardID, 10100);  // 1306 not owned
  EXPECT_EQ(awards[1].m_rewardID, 10202);  // no upper end: the lower one
  EXPECT_EQ(awards[1].m_state, 0);
  EXPECT_EQ(awards[2].m_rewardID, -1);
  // With no reward to give, the award starts in state 3, so it is never offered for taking.
  EXPECT_EQ(awards[2].m_state, 3);
  EXPECT_EQ(awards[3].m_rewardID, 10204);
  EXPECT_EQ(awards[4].m_rewardID, 10500);  // 1106 not owned

  // Stored awards are read back; only the first one follows weapon 1304.
  awards[1].m_state = 2;
  // The weapon reward is replaced by one from the range, so the next load shows whether the stored
  // value is kept or worked out again.
  awards[0].m_rewardID = 10203;
  save.SaveRankAward(awards);
  EXPECT_EQ(SaveUtilty::GetIntArray(prefkeys::kRankAwards), (std::vector<std::int32_t>{0, 2, 3, 0, 0}));
  auto again = save.LoadRankAward();
  EXPECT_EQ(again[0].m_rewardID, 10203);
  EXPECT_EQ(again[1].m_state, 2);
  EXPECT_EQ(again[4].m_rewardID, 10500);
  // Under this fake 1106 and 1306 count as owned and 1304 does not, so the change of the first
  // award to 10100 on a stored list can come from 1304 alone.
  OwnedWeapons no1304({1304});
  testing_support::InstallFake<profile::WeaponStore>(no1304);
  EXPECT_EQ(save.LoadRankAward()[0].m_rewardID, 10100);
}

TEST_F(RankTables, RankAwardsRandomRewardStaysInsideItsRange) {
  auto& save = SaveManager::Instance();
  // Nothing is saved inside the loop, so each pass draws again; repeating it makes a draw outside
  // 10201 to 10203 likely to show up.
  for (int run = 0; run < 20; ++run) {
    auto awards = save.LoadRankAward();  // nothing stored: drawn afresh
    EXPECT_GE(awards[0].m_rewardID, 10201);
    EXPECT_LE(awards[0].m_rewardID, 10203);
  }
}

TEST_F(RankTables, StoredArraysLongerThanTheTableAreReadElementByElement) {
  auto& save = SaveManager::Instance();
  // Six stored values meet five table rows. Values are matched by index and the sixth is ignored,
  // so the last award reads state 2 and reward 15.
  SaveUtilty::SetIntArray(prefkeys::kRankAwards, {1, 2, 3, 1, 2, 3});
  SaveUtilty::SetIntArray(prefkeys::kRankAwardsReward, {11, 12, 13, 14, 15, 16});
  auto awards = save.LoadRankAward();
  ASSERT_EQ(awards.size(), 5u);
  EXPECT_EQ(awards[4].m_state, 2);
  EXPECT_EQ(awards[4].m_rewardID, 15);

  SaveUtilty::SetIntArray(prefkeys::kPowerStages, {2, 1, 0, 9});
  SaveUtilty::SetIntArray(prefkeys::kPowerStagesReward, {21, 22, 23, 24});
  auto stages = save.LoadPowerStage();
  ASSERT_EQ(stages.size(), 3u);
  EXPECT_EQ(stages[0].m_state, 2);
  EXPECT_EQ(stages[2].m_rewardID, 23);
  EXPECT_EQ(stages[1].m_point, 2000);
  // Shorter than the table: drawn afresh.
  SaveUtilty::SetIntArray(prefkeys::kPowerStages, {2});
  EXPECT_EQ(save.LoadPowerStage()[0].m_state, 0);
}

TEST_F(RankTables, PowerStagesDrawFromTheirRange) {
  auto& save = SaveManager::Instance();
  auto stages = save.LoadPowerStage();
  ASSERT_EQ(stages.size(), 3u);
  EXPECT_EQ(stages[0].m_id, 1);
  EXPECT_GE(stages[0].m_rewardID, 10301);
  EXPECT_LE(stages[0].m_rewardID, 10303);
  EXPECT_EQ(stages[1].m_rewardID, 10302);
  EXPECT_EQ(stages[2].m_rewardID, -1);
  save.SavePowerStage(stages);
  // The reward was drawn at random, so it is compared with the value from before the save; a
  // second draw could differ.
  EXPECT_EQ(save.LoadPowerStage()[0].m_rewardID, stages[0].m_rewardID);
}

namespace {
// Three modes, the middle one without levels.
class ModeTables : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    data_ = std::make_unique<config_test::TempData>();
    // The empty mode sits between two others, so code that stops at it, instead of passing over
    // it, would lose the third mode.
    data_->Table("mode", "game modes\nID,ModeName,LevelCount,LockState\n1,Campaign,3,0\n2,Empty,0,1\n3,Hard,2,0\n");
  }
  void TearDown() override {
    data_.reset();
    ProfileTest::TearDown();
  }
  std::unique_ptr<config_test::TempData> data_;
};
}  // namespace

TEST_F(ModeTables, AModeWithoutLevelsDoesNotCostLaterModesTheirProgress) {
  // Keys use the position of the mode, so index 2 is the row with ID 3.
  Prefs::SetInt(prefkeys::ModeLevelState(2, 0), 2);
  Prefs::SetInt(prefkeys::ModeLevelStar(2, 1), 3);
  auto& save = SaveManager::Instance();
  save.saveLevelStatus(2, 1);  // loads every mode, then rewrites every level key
  ASSERT_EQ(save.ModeGroup.size(), 3u);
  EXPECT_TRUE(save.ModeGroup[1].LevelStates.empty());
  // The stored 2 survives, and the first level is not set back to open.
  EXPECT_EQ(save.ModeGroup[2].LevelStates, (std::vector<std::int32_t>{2, 0}));
  EXPECT_EQ(Prefs::GetInt(prefkeys::ModeLevelState(2, 0)), 2);
  EXPECT_EQ(Prefs::GetInt(prefkeys::ModeLevelStar(2, 1)), 3);
  EXPECT_EQ(Prefs::GetInt(prefkeys::ModeLevelState(0, 1)), 1);
  // A mode without levels gets no keys, not even the one for a first level that is opened in other
  // modes.
  EXPECT_FALSE(Prefs::HasKey(prefkeys::ModeLevelState(1, 0)));
}
