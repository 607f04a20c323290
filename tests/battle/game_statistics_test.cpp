// The battle's counters with their lifetime, daily and activity side effects,
// and the 16 objective types as a table of cases with their boundaries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/game_statistics.h"
#include "combat/economy_fixture.h"
#include "combat/player/player_data.h"
#include "config/config_manager.h"
#include "engine/context.h"
#include "engine/object.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/services.h"
#include "support/installed_fake.h"

namespace {

using GS = GameStatistics;

// Keeps each call as a kind and an amount, in order of arrival. Comparing the whole list therefore
// also proves that nothing else was reported.
struct RecordingActivities : profile::ActivityStatistics {
  void StatisticsData(std::int32_t kind, std::int32_t n) override { seen.emplace_back(kind, n); }
  std::vector<std::pair<int, int>> seen;
};

// Drives the static battle counters and records what leaves them: reports to the activities and
// requests for a guide step. Lifetime and daily counts are read back from the profile and the
// save.
class Statistics : public testing_support::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    testing_support::InstallFake<profile::ActivityStatistics>(acts_);
    GlobalEventRegistry::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("guide"),
                                  [this](int step) { guides_.push_back(step); });
  }
  void TearDown() override {
    // acts_ belongs to the fixture, so it has to be uninstalled before the fixture is destroyed.
    // The order mirrors SetUp, with the base class last.
    engine::Context::Current().Uninstall<profile::ActivityStatistics>();
    EconomyTest::TearDown();
  }
  // The battle's player with an equipped weapon of that type, answering GETPLAYERDATA.
  void Player(std::int32_t weaponType) {
    auto* o = engine::Object::Create("Police");
    player_ = o->AddComponent<PlayerData>();
    player_->initAll(profile().P_playerData, profile().P_weaponData);
    // The type is set after initAll, which fills in the player's weapon data from the profile.
    player_->WeaponData()->wpn_type = weaponType;
    GlobalEventRegistry::RegisterAnswer<engine::Handle<PlayerData>>(
        EventName::GETPLAYERDATA.name, EventOwner(this), MethodTag("data"),
        [this] { return engine::Handle<PlayerData>(player_); });
  }
  // The tests below read type 5 for kills and type 4 for head shots.
  int Daily(int type) { return SaveManager::Instance().loadDailyDataByType(type); }

  RecordingActivities acts_;
  std::vector<int> guides_;
  PlayerData* player_ = nullptr;
};

TEST_F(Statistics, KillsFeedTheLifetimeDailyAndActivityCountersAndTheTwelfthTriggersTheGuide) {
  // Eleven kills stay below the threshold. The 12th and the 13th each request step 15, so the
  // request repeats with every further kill and is not a single event.
  for (int i = 0; i < 11; ++i) GS::addKillEnemyCount(1);
  EXPECT_TRUE(guides_.empty());
  GS::addKillEnemyCount(1);  // the 12th
  GS::addKillEnemyCount(1);
  EXPECT_EQ(guides_, (std::vector<int>{15, 15}));
  EXPECT_EQ(GS::GetKillEnemyCount(), 13);
  EXPECT_EQ(profile().P_gameData.m_KillNum, 13);
  EXPECT_EQ(SaveManager::Instance().LoadGameData().m_KillNum, 13);  // saved at once
  EXPECT_EQ(Daily(5), 13);
  ASSERT_EQ(acts_.seen.size(), 13u);
  EXPECT_EQ(acts_.seen.back(), (std::pair<int, int>{7, 1}));
}

TEST_F(Statistics, AHeadShotCountsForAllAndForItsKindOnly) {
  // The arguments are the amount and the kind of enemy, while GetHitHeadCount takes an objective
  // type. Kind 2 is counted under objective 13, so the medic shows there and not under 5.
  GS::addHitHeadCount(1, 2);  // a medic
  EXPECT_EQ(GS::GetHitHeadCount(), 1);
  EXPECT_EQ(GS::GetHitHeadCount(13), 1);
  EXPECT_EQ(GS::GetHitHeadCount(5), 0);
  EXPECT_TRUE(MissionInfo::isFinishMission(13, 1));
  EXPECT_FALSE(MissionInfo::isFinishMission(5, 1));
  GS::addHitHeadCount(2, 1);  // a kind without its own counter
  // Objective 3 is the total over all kinds: 1 medic plus 2 of kind 1 make 3.
  EXPECT_EQ(GS::GetHitHeadCount(3), 3);
  EXPECT_EQ(GS::GetHitHeadCount(7), 0);  // not a head-shot objective
  EXPECT_EQ(SaveManager::Instance().LoadGameData().m_HeadShootNum, 3);
  EXPECT_EQ(Daily(4), 3);
  // Each report carries the amount of its own call, 1 and then 2, not the running total of 3.
  EXPECT_EQ(acts_.seen, (std::vector<std::pair<int, int>>{{4, 1}, {4, 2}}));
}

TEST_F(Statistics, TheBestComboIsKeptAndStoredOnlyWhenLarger) {
  // An earlier best of 6 is in the save. The 4 becomes this battle's best without touching it, the
  // 3 changes neither, and the 9 beats both.
  SaveManager::Instance().saveCommboNum(6);
  GS::setMaxCommboCount(4);
  GS::setMaxCommboCount(3);
  EXPECT_EQ(GS::GettMaxCommboCount(), 4);
  EXPECT_EQ(SaveManager::Instance().loadCommboNum(), 6);
  GS::setMaxCommboCount(9);
  EXPECT_EQ(SaveManager::Instance().loadCommboNum(), 9);
}

TEST_F(Statistics, GrenadesAndKitsReachTheActivitiesRocketsAndDrumsDoNot) {
  GS::addGreanadeCount(1);
  GS::addHpItemCount(2);
  GS::addRPGCount(1);
  GS::addCrateCount(1);
  EXPECT_EQ(acts_.seen, (std::vector<std::pair<int, int>>{{9, 1}, {6, 2}}));
  EXPECT_EQ(GS::GetGreanadeCount(), 1);
  EXPECT_EQ(GS::GetHpItemCount(), 2);
  EXPECT_EQ(GS::GetRPGCount(), 1);
  EXPECT_EQ(GS::GetCrateCount(), 1);
}

TEST_F(Statistics, ResetClearsTheBattleButKeepsTheOneWeaponFlagAndTheLifetimeCounts) {
  GS::setOnlyUseWeapon(true);
  GS::addKillEnemyCount(3);
  for (int kind : {2, 3, 4, 5, 6}) GS::addHitHeadCount(1, kind);
  GS::SetKillAllEnemy();
  GS::setHpPercent(90);
  GS::setCostTime(30);
  GS::setMaxCommboCount(5);
  GS::data().beFreeReborn = true;
  GS::ResetData();
  // A parameter of 1 is the smallest target for a count, so a single head shot or combo left over
  // from before the reset would turn one of these true.
  for (int type : {1, 2, 3, 5, 6, 7, 8, 13, 14, 16}) EXPECT_FALSE(MissionInfo::isFinishMission(type, 1)) << type;
  EXPECT_EQ(GS::GetKillEnemyCount(), 0);
  EXPECT_FALSE(GS::data().beFreeReborn);
  EXPECT_TRUE(GS::getIsOnlyWeapon());
  EXPECT_EQ(profile().P_gameData.m_KillNum, 3);
  EXPECT_EQ(SaveManager::Instance().loadCommboNum(), 5);
}

// ---- the objective types ---------------------------------------------------------

struct ObjectiveCase {
  const char* name;
  int type;
  float param;
  // Called inside the test, after SetUp, and not while the table is being built.
  std::function<void()> battle;  // what the battle did
  bool met;
};

void Heads(int n, int kind) { GS::addHitHeadCount(n, kind); }

// Most types come as a pair, one case exactly at the target and one just short of it. Counts and
// health must reach the parameter: 80 passes and 79 fails. Time must not exceed it: 120 passes and
// 121 fails. A time that was never recorded fails although zero lies below 120. Types 15 and 17
// fail even with a parameter of 0, which any count would reach.
const ObjectiveCase kObjectives[] = {
    {"KillAllUnmet", 1, 0, [] {}, false},
    {"KillAll", 1, 0, [] { GS::SetKillAllEnemy(); }, true},
    {"ComboAtTarget", 2, 3, [] { GS::setMaxCommboCount(3); }, true},
    {"ComboBelow", 2, 4, [] { GS::setMaxCommboCount(3); }, false},
    {"HeadShotsAtTarget", 3, 2, [] { Heads(2, 1); }, true},
    {"HeadShotsBelow", 3, 3, [] { Heads(2, 1); }, false},
    {"DrumsAtTarget", 4, 2, [] { GS::addCrateCount(2); }, true},
    {"DrumsBelow", 4, 3, [] { GS::addCrateCount(2); }, false},
    {"GrenadiersByHead", 5, 1, [] { Heads(1, 4); }, true},
    {"GrenadiersNotBySnipers", 5, 1, [] { Heads(1, 3); }, false},
    {"SnipersByHead", 6, 1, [] { Heads(1, 3); }, true},
    {"SnipersBelow", 6, 2, [] { Heads(1, 3); }, false},
    {"HpAtEighty", 7, 80, [] { GS::setHpPercent(80); }, true},
    {"HpBelowEighty", 7, 80, [] { GS::setHpPercent(79); }, false},
    {"TimeAt120", 8, 120, [] { GS::setCostTime(120); }, true},
    {"TimePast120", 8, 120, [] { GS::setCostTime(121); }, false},
    {"TimeNeverRecorded", 8, 120, [] {}, false},
    {"GrenadesAtTarget", 10, 2, [] { GS::addGreanadeCount(2); }, true},
    {"GrenadesBelow", 10, 3, [] { GS::addGreanadeCount(2); }, false},
    {"KitsAtTarget", 11, 1, [] { GS::addHpItemCount(1); }, true},
    {"KitsBelow", 11, 2, [] { GS::addHpItemCount(1); }, false},
    {"RocketsAtTarget", 12, 1, [] { GS::addRPGCount(1); }, true},
    {"RocketsBelow", 12, 2, [] { GS::addRPGCount(1); }, false},
    {"MedicsByHead", 13, 1, [] { Heads(1, 2); }, true},
    {"MedicsNotByGrenadiers", 13, 1, [] { Heads(1, 4); }, false},
    {"RocketSoldiersByHead", 14, 2, [] { Heads(2, 6); }, true},
    {"RocketSoldiersBelow", 14, 3, [] { Heads(2, 6); }, false},
    {"TypeFifteenNever", 15, 0, [] { Heads(5, 5); }, false},
    {"MachineGunnersByHead", 16, 1, [] { Heads(1, 5); }, true},
    {"MachineGunnersNotByRockets", 16, 1, [] { Heads(1, 6); }, false},
    {"UnknownTypeNever", 17, 0, [] { GS::SetKillAllEnemy(); }, false},
    {"MissingCellNever", -1, -1, [] { GS::SetKillAllEnemy(); }, false},
};

// Each case runs as a test of its own with the full SetUp and TearDown of Statistics.
class Objectives : public Statistics, public testing::WithParamInterface<ObjectiveCase> {};

TEST_P(Objectives, MetAtTheBoundary) {
  const ObjectiveCase& c = GetParam();
  c.battle();
  EXPECT_EQ(MissionInfo::isFinishMission(c.type, c.param), c.met);
}

// The case name becomes part of the test name, so it has to be unique within the table and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, Objectives, testing::ValuesIn(kObjectives),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter is compared with the type of the equipped weapon: 1 asks for assault rifles and 2
// for sniper rifles. With player false nobody answers GETPLAYERDATA, and the objective counts as
// not met.
struct WeaponCase {
  const char* name;
  bool player;
  int weaponType;
  bool swapped;
  float param;
  bool met;
};

class WeaponObjective : public Statistics, public testing::WithParamInterface<WeaponCase> {};

TEST_P(WeaponObjective, LooksAtTheEquippedWeaponAndTheOneWeaponFlag) {
  const WeaponCase& c = GetParam();
  if (c.player) Player(c.weaponType);
  // The flag is set first in every case, so a swap is the only thing that can clear it.
  // SniperAfterASwap differs from SniperOnly in nothing else.
  GS::setOnlyUseWeapon(true);
  if (c.swapped) GS::setOnlyUseWeapon(false);
  EXPECT_EQ(MissionInfo::isFinishMission(9, c.param), c.met);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeaponObjective,
                         testing::Values(WeaponCase{"SniperOnly", true, 2, false, 2, true},
                                         WeaponCase{"SniperAfterASwap", true, 2, true, 2, false},
                                         WeaponCase{"RifleWhenSnipersAsked", true, 1, false, 2, false},
                                         WeaponCase{"RifleOnly", true, 1, false, 1, true},
                                         WeaponCase{"OutsideABattle", false, 0, false, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Needs no fixture, as the text depends only on the type and the parameter. The number is a float
// but prints in its shortest form: 5 without decimals, 2.5 as it is and 1000000 without an
// exponent. A type or weapon without a text gives an empty string.
TEST(ObjectiveTexts, JoinTheFixedPartsAndTheShortestNumber) {
  const std::pair<std::pair<int, float>, const char*> cases[] = {
      {{1, 0}, "Kill all enemies"},
      {{2, 5}, "Continuous kill 5 enemies"},
      {{3, 2.5f}, "Head shot 2.5 enemies"},
      {{4, 3}, "Exploding 3 oil drums"},
      {{5, 1}, "Head shot 1 grenade soldiers"},
      {{6, 2}, "Head shot 2 snipers"},
      {{7, 80}, "HP more than 80% mission completed"},
      {{8, 120}, "Mission completed in 120 seconds"},
      {{9, 1}, "Use only assault rifles"},
      {{9, 2}, "Use only sniper rifles"},
      {{9, 3}, ""},
      {{10, 2}, "Using a grenade 2 times"},
      {{11, 1}, "Use treatment 1 times"},
      {{12, 5}, "Using RPG5 times"},
      {{13, 1}, "Head shot 1 medical soldier"},
      {{14, 4}, "Head shot 4 rocket soldiers"},
      {{15, 4}, ""},
      {{16, 2}, "Head shot 2 machine gun soldier"},
      {{-1, -1}, ""},
      {{2, 1000000}, "Continuous kill 1000000 enemies"},
  };
  for (const auto& [in, text] : cases)
    EXPECT_EQ(MissionInfo::GetMissionText(in.first, in.second), text) << in.first << " " << in.second;
}

class LevelObjectives : public Statistics {
 protected:
  void SetUp() override {
    Statistics::SetUp();
    config::CSVReader& level = config::ConfigManager::GetCsvData("level");
    // Rows loaded earlier are dropped first, so that levels 1 and 2 are the only ones and level 9
    // is surely missing.
    level.Clear();
    level.LoadText("level",
        "levels\n"
        "ID,reward_coin,reward_exp,obj_1_type,obj_1_param,obj_2_type,obj_2_param,obj_3_type,obj_3_param\n"
        "1,100,50,1,0,2,3,8,120\n"
        "2,,,3,2,,,12,1\n");
  }
};

TEST_F(LevelObjectives, TextsAndAwardsComeFromTheLevelRowWithFallbacks) {
  // The arguments are the level and the number of the objective, which picks the obj_N columns.
  // Level 1, objective 2 reads type 2 with parameter 3, hence a combo of 3.
  EXPECT_EQ(MissionInfo::GetMissionInfo(1, 1), "Kill all enemies");
  EXPECT_EQ(MissionInfo::GetMissionInfo(1, 2), "Continuous kill 3 enemies");
  EXPECT_EQ(MissionInfo::GetMissionInfo(1, 3), "Mission completed in 120 seconds");
  EXPECT_EQ(MissionInfo::GetMissionInfo(2, 1), "Head shot 2 enemies");
  EXPECT_EQ(MissionInfo::GetMissionInfo(2, 2), "");  // empty cells
  EXPECT_EQ(MissionInfo::GetMissionInfo(2, 3), "Using RPG1 times");
  EXPECT_EQ(MissionInfo::GetMissionInfo(9, 1), "");  // no such level
  // Award 1 is the coin column and award 2 the experience column. A third award has no column and
  // gives 0, while an empty cell or an unknown level gives -1.
  EXPECT_EQ(MissionInfo::GetMissonAward(1, 1), 100);
  EXPECT_EQ(MissionInfo::GetMissonAward(1, 2), 50);
  EXPECT_EQ(MissionInfo::GetMissonAward(1, 3), 0);
  EXPECT_EQ(MissionInfo::GetMissonAward(2, 1), -1);
  EXPECT_EQ(MissionInfo::GetMissonAward(9, 2), -1);
}

TEST_F(Statistics, TheInstalledServiceFeedsTheBattleCounters) {
  // The service is called through the combat interface and the result read through GS, which shows
  // that both work on the same counters.
  BattleStatisticsService service;
  combat::Services::Instance().statistics = &service;
  combat::Services::Instance().statistics->setOnlyUseWeapon(true);
  combat::Services::Instance().statistics->addKillEnemyCount(2);
  EXPECT_TRUE(GS::getIsOnlyWeapon());
  EXPECT_EQ(GS::GetKillEnemyCount(), 2);
}

}  // namespace
