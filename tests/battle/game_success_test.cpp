// The level-complete screen: the result is stored whole at the show, then the
// title, stars and experience bar play through the level-up pop-ups, and Quit
// or Next leave the battle.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/game_level_up_mediator.h"
#include "battle/game_mode_manager.h"
#include "battle/game_success_mediator.h"
#include "battle/result_common.h"
#include "battle/won_level.h"
#include "profile/luck_bag_manager.h"
#include "profile/save_manager.h"
#include "engine/scene.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/vip_manage.h"
#include "result_fixture.h"
#include "support/case_names.h"
#include "ui_packages/GameLevelUp.h"
#include "ui_packages/GameSuccess.h"

namespace {

using result_test::Replace;

// Fixture for the level-complete screen. A test fills the battle record and the drops first,
// because the result is worked out when the screen is shown; it then opens the screen through Open
// or Win, drives it with RunToEnd, and reads the profile and the save back through Now, State and
// Stars.
class GameSuccessTest : public result_test::ResultTest {
 protected:
  // Level 1's objectives: every enemy killed, a combo of 3, two head shots.
  void Meet(int objectives) {
    // The count is cumulative: Meet(2) meets the first and second objectives and leaves the third
    // unmet. Unmet ones are written too, so a call replaces whatever the record held.
    auto& s = GameStatistics::data();
    s.m_killAllEnemy = objectives >= 1;
    s.m_maxCommboCount = objectives >= 2 ? 3 : 0;
    s.m_hitHeadCount = objectives >= 3 ? 2 : 0;
  }
  // 3 diamonds, 2 grenades (401) and a lucky bag of 2 picked up.
  void PickUp() {
    // Diamonds go in through a different call from the grenades and the bag. On the screen they
    // have their own text, while the other two become cells of the reward list.
    auto& drops = DropItemDataManger::Instance();
    drops.AddDropItemNumByType(8888, 3);
    drops.AddDropRealItemNumByType(401, 2);
    drops.AddDropRealItemNumByType(1234, 2);
  }
  // Shows the screen directly, without the battle-end event, for tests that don't care how it was
  // reached.
  GameSuccessMediator* Open() {
    GUIManager::Call(UINames::GAMESUCCESS_UI, true);
    return Shown();
  }
  // The end of the battle the mode manager runs: the victory animation's
  // POPSUCESSBOARD, the screen a frame later.
  GameSuccessMediator* Win() {
    // The event has to find a listener, so the mode manager must exist before this call. The
    // screen must still be closed right after the send, which pins the delay.
    GlobalEventRegistry::Send(EventName::POPSUCESSBOARD);
    EXPECT_FALSE(IsOpen(UINames::GAMESUCCESS_UI));
    return Shown();
  }
  // EXPECT is used because a fatal assertion can't stand in a function that returns a value. The
  // result may therefore be null, and callers assert on it before using it.
  GameSuccessMediator* Shown() {
    Step(3);
    auto* m = Mediator<GameSuccessMediator>(UINames::GAMESUCCESS_UI);
    EXPECT_NE(m, nullptr);
    return m;
  }
  GameSuccess::UI_GameSuccess* View(GameSuccessMediator* m) { return m->view(); }
  // Plays the sequence to its end, continuing every level-up pop-up; answers
  // the pop-ups' old and new levels and the level label when each opened.
  struct PopUp {
    int oldLevel, newLevel;
    std::string label;
    bool operator==(const PopUp&) const = default;
  };
  // Steps frame by frame until the mediator reports its end. The cap of 3600 frames turns a stuck
  // sequence into a failure instead of a hang. A pop-up is looked up afresh every frame and passed
  // over until it waits for its Continue, so it is recorded when its texts are set and then
  // clicked.
  std::vector<PopUp> RunToEnd(GameSuccessMediator* m) {
    std::vector<PopUp> seen;
    for (int frame = 0; frame < 60 * 60 && !m->finished(); ++frame) {
      Step();
      auto* up = Mediator<GameLevelUpMediator>(UINames::GAMELEVELUP_UI);
      if (!up || !up->awaitingContinue()) continue;
      seen.push_back({up->oldLevel(), up->newLevel(), View(m)->m_egdCom->m_playerLv->text()});
      // The buttons stay hidden while the bar goes on.
      EXPECT_FALSE(View(m)->m_btnsCom->m_quitBtn->visible());
      up->view()->m_continueBtn->FireClick(true, true);
    }
    EXPECT_TRUE(m->finished());
    StepFor(2);  // the last tween
    return seen;
  }
  // The tests use 0 for a locked level, 1 for an open one and 2 for a won one.
  int State(int level) {
    SaveManager& save = SaveManager::Instance();
    save.ModeGroup.clear();  // read back what is stored
    return save.loadLevelStatusForLevel(level);
  }
  // Drops the cached groups for the same reason as State, so a star count held only in memory
  // would not pass.
  int Stars(int level) {
    SaveManager& save = SaveManager::Instance();
    save.ModeGroup.clear();
    return save.loadLevelStarForLevel(level);
  }
  // Everything a win can grant, compared as a whole, so a single check catches a missing grant, a
  // doubled one or one that landed in the wrong place.
  struct Wallet {
    std::int32_t gold, diamonds, grenades, luckBag, level, exp;
    bool operator==(const Wallet&) const = default;
  };
  // The values fill Wallet by position and nearly all are plain integers, so the order here must
  // follow the field order; a swap would still compile.
  Wallet Now() {
    return {profile().GoldMoney(), profile().Diamonds(), items().getItemNumById(401), LuckBagManager::getNumber(),
            profile().P_playerData.m_level, profile().P_playerData.m_curExp};
  }
  // Edits a copy of the whole role record and hands it back, so the hero's other fields keep their
  // values, then saves it.
  void SetHero(int level, int exp) {
    GameDefine::P_RoleData role = profile().P_playerData;
    role.m_level = level;
    role.m_curExp = exp;
    profile().SetPlayerData(role);
    profile().SavePlayerData();
  }
};

// Follows one win from the battle-end event to the menu. The grant is checked three times: at the
// show, after the animations and after a restart, so a grant made late, twice or only in memory
// fails.
TEST_F(GameSuccessTest, TheWinRoadStoresTheWholeResultAtTheShowThenPlaysToQuit) {
  GameModeManager::Instance();  // the battle's mode manager, there from its start
  Meet(2);
  PickUp();
  // Must be set before the show. The level's 50 experience x 7 is 350: 100 completes level 1, 200
  // completes level 2, and 50 remain at level 3.
  GlobalData::Instance().m_expRatio = 7;  // 350 experience: level 1 -> 3, 50 over
  Adverts();
  const Wallet before = Now();
  // The expected level 3 and 50 experience below hold only for a hero starting at level 1, so a
  // different start stops the test here.
  ASSERT_EQ(before.level, 1);
  ASSERT_EQ(State(1), 1);
  ASSERT_EQ(State(2), 0);
  GameSuccessMediator* m = Win();
  ASSERT_NE(m, nullptr);

  // Stored at once, before any animation.
  const Wallet granted{before.gold + 100, before.diamonds + 3, before.grenades + 2, before.luckBag + 2, 3, 50};
  EXPECT_EQ(Now(), granted);
  EXPECT_EQ(SaveManager::Instance().loadSuccessNum(), 1);  // the win, with its grant
  EXPECT_EQ(State(1), 2);
  EXPECT_EQ(Stars(1), 2);
  EXPECT_EQ(State(2), 1);
  EXPECT_EQ(AdCalls("showInterstitial"), 1);

  auto* v = View(m);
  EXPECT_EQ(v->m_successTitleCom->m_titleBg->m_titleBG2->m_levelNum->text(), "MAP 1/1");
  EXPECT_TRUE(v->m_target1->m_targetFinish->visible());
  EXPECT_TRUE(v->m_target2->m_targetFinish->visible());
  EXPECT_FALSE(v->m_target3->m_targetFinish->visible());
  EXPECT_EQ(v->m_target1->m_missionTxt->text(), "Kill all enemies");
  EXPECT_EQ(v->m_egdCom->m_c1->selectedIndex(), 0);
  EXPECT_EQ(v->m_egdCom->m_gold->text(), "100");
  EXPECT_EQ(v->m_egdCom->m_diamond->text(), "3");
  // The profile already holds level 3, yet the label and the bar start from the level and
  // experience before the grant, since the animation replays the gain.
  EXPECT_EQ(v->m_egdCom->m_playerLv->text(), "1");
  EXPECT_DOUBLE_EQ(v->m_egdCom->m_expProgChang->value(), 0);
  // Two cells for three kinds of pick-up: the diamonds are shown in their own text and not listed
  // here.
  ASSERT_EQ(v->m_rewardList->numItems(), 2);
  auto* grenade = dynamic_cast<Common::UI_Com_reward*>(v->m_rewardList->GetChildAt(0));
  auto* bag = dynamic_cast<Common::UI_Com_reward*>(v->m_rewardList->GetChildAt(1));
  ASSERT_TRUE(grenade && bag);
  EXPECT_EQ(grenade->m_name->text(), "Grenade");
  EXPECT_EQ(grenade->m_count->text(), "2");
  EXPECT_EQ(grenade->m_icon->url(), "item_grenade");
  EXPECT_EQ(bag->m_name->text(), "Lucky Bag");
  EXPECT_EQ(bag->m_icon->url(), "luckBag");
  auto* title = v->m_successTitleCom.get();
  EXPECT_FALSE(title->m_star_1->visible());
  EXPECT_FALSE(v->m_btnsCom->m_quitBtn->visible());
  EXPECT_FALSE(v->m_btnsCom->m_nextBtn->visible());
  // Quit before the end does nothing.
  m->OnClickQuit();
  EXPECT_NE(GlobalData::Instance().m_nextScene, "Menu");

  // Two level-ups, each announced from the level before it.
  EXPECT_EQ(RunToEnd(m), (std::vector<PopUp>{{1, 2, "2"}, {2, 3, "3"}}));
  EXPECT_TRUE(title->m_star_1->visible());
  EXPECT_TRUE(title->m_star_2->visible());
  EXPECT_FALSE(title->m_star_3->visible());
  // The bar is a percentage of the current level's need: 50 of the 300 for level 3 is about 16.67.
  EXPECT_NEAR(v->m_egdCom->m_expProgChang->value(), 50.0 / 300 * 100, 1e-3);
  EXPECT_TRUE(v->m_btnsCom->m_quitBtn->visible());
  EXPECT_TRUE(v->m_btnsCom->m_nextBtn->visible());
  EXPECT_EQ(Now(), granted);  // every grant once

  // The click picks the next scene and clears the battle record at once, while the screen itself
  // stays for about half a second: still open after 0.45 s, gone after 0.55 s.
  v->m_btnsCom->m_quitBtn->FireClick(true, true);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "Menu");
  EXPECT_FALSE(GameStatistics::GetKillAllEnemy());
  StepFor(0.45);
  EXPECT_TRUE(IsOpen(UINames::GAMESUCCESS_UI));
  StepFor(0.1);
  EXPECT_FALSE(IsOpen(UINames::GAMESUCCESS_UI));
  // Closing the result must not open the hall by itself; the hall and its two bars come once the
  // Menu scene is active.
  EXPECT_EQ(Opens(UINames::HALL_UI), 0);
  StepFor(3);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_EQ(Opens(UINames::HALL_UI), 1);
  EXPECT_EQ(Opens(UINames::TOPMENU_UI), 1);
  EXPECT_EQ(Opens(UINames::BOTTOMMENU_UI), 1);

  // The same totals after a restart show that the grant was saved and that reloading doesn't grant
  // it again.
  Restart();
  EXPECT_EQ(Now(), granted);
  EXPECT_EQ(State(2), 1);
}

// The panel's amounts take the drop ratio but not the VIP share, which is shown beside them as a
// percentage. Gold reads 200 with +20% while 240 is granted, and diamonds read 6 with +100% while
// 12 are granted.
TEST_F(GameSuccessTest, VipPanelShowsTheBaseAmountsWithTheBonusesWhileTheShareIsGranted) {
  VipManage::GetInstance().SetIsBuyVip(true);
  GlobalData::Instance().m_dropRatio = 2;
  Meet(1);
  PickUp();
  const Wallet before = Now();
  GameSuccessMediator* m = Open();
  ASSERT_NE(m, nullptr);
  auto* egd = View(m)->m_egdCom.get();
  EXPECT_EQ(egd->m_c1->selectedIndex(), 1);
  EXPECT_EQ(egd->m_expEtxt->text(), "+50%");
  EXPECT_EQ(egd->m_goldEtxt->text(), "+20%");
  EXPECT_EQ(egd->m_diamonEtxt->text(), "+100%");
  EXPECT_EQ(egd->m_gold->text(), "200");   // 100 x ratio 2
  EXPECT_EQ(egd->m_diamond->text(), "6");  // 3 x ratio 2
  auto* bag = dynamic_cast<Common::UI_Com_reward*>(View(m)->m_rewardList->GetChildAt(1));
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->m_count->text(), "4");
  const Wallet now = Now();
  EXPECT_EQ(now.gold, before.gold + 240);        // trunc(100 x 1.2) x 2
  EXPECT_EQ(now.diamonds, before.diamonds + 12);  // trunc(2 x 3) x 2
  EXPECT_EQ(now.grenades, before.grenades + 4);
  EXPECT_EQ(now.luckBag, before.luckBag + 2);     // the lucky bag takes no ratio
}

// One case of the amounts table. The coin and experience cells are text so that a case can leave
// them empty; gold and diamonds are what is granted, the shown pair what the panel displays.
struct Amounts {
  const char* name;
  bool vip;
  float dropRatio, expRatio;
  const char *coin, *exp;
  int diamondDrops;
  int gold, shownGold, diamonds, shownDiamonds;
  float experience;
};
class WonLevelAmounts : public GameSuccessTest, public ::testing::WithParamInterface<Amounts> {};

// Works without the screen: JudgeWonLevel computes the result from the level table, the VIP flag,
// the ratios and the drops, and GrantWonLevel then applies it. All inputs must be in place before
// the judging.
TEST_P(WonLevelAmounts, FollowTheLevelTheVipShareAndTheRatios) {
  const Amounts& c = GetParam();
  // Swaps in a table with a single row for level 1, the level being played, so the case's cells
  // are the ones read.
  Replace("level", std::string("levels\nID,reward_coin,reward_exp\n1,") + c.coin + "," + c.exp + "\n");
  VipManage::GetInstance().SetIsBuyVip(c.vip);
  GlobalData::Instance().m_dropRatio = c.dropRatio;
  GlobalData::Instance().m_expRatio = c.expRatio;
  DropItemDataManger::Instance().AddDropItemNumByType(8888, c.diamondDrops);
  const battle::WonLevel r = battle::JudgeWonLevel();
  EXPECT_EQ(r.gold, c.gold);
  EXPECT_EQ(r.shownGold, c.shownGold);
  EXPECT_EQ(r.diamonds, c.diamonds);
  EXPECT_EQ(r.shownDiamonds, c.shownDiamonds);
  EXPECT_FLOAT_EQ(r.experience, c.experience);
  // Granting never takes anything away.
  const Wallet before = Now();
  battle::GrantWonLevel(r);
  EXPECT_EQ(Now().gold, before.gold + c.gold);
  EXPECT_EQ(Now().diamonds, before.diamonds + c.diamonds);
}

// VIP gives 100 x 1.2 = 120 gold, 50 x 1.5 = 75 experience and 3 x 2 = 6 diamonds. The experience
// ratio gives 150 x 2 = 300. A drop ratio of 1.5 turns 101 gold into 151.5 and 3 diamonds into
// 4.5, cut to 151 and 4. Empty cells count as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, WonLevelAmounts,
    ::testing::Values(Amounts{"VipGoldShare", true, 1, 1, "100", "50", 0, 120, 100, 0, 0, 75},
                      Amounts{"VipDoublesDiamonds", true, 1, 1, "100", "50", 3, 120, 100, 6, 3, 75},
                      Amounts{"ExperienceRatio", false, 1, 2, "100", "150", 0, 100, 100, 0, 0, 300},
                      Amounts{"DropRatioRoundsDown", false, 1.5f, 1, "101", "50", 3, 151, 151, 4, 4, 50},
                      Amounts{"MissingCellsGrantNothing", false, 1, 1, "", "", 0, 0, 0, 0, 0, 0}),
    testing_support::CaseName{});

// What the save holds before the win, the objectives met in this win, and what the save must hold
// afterwards. The target is level 2, the one that level 1 unlocks.
struct Record {
  const char* name;
  int state, stars, met;
  int targetBefore;
  int stateAfter, starsAfter, targetAfter;
};
class WonLevelRecords : public GameSuccessTest, public ::testing::WithParamInterface<Record> {};

// Writes the earlier record straight into the save, grants a win of level 1 and reads the stored
// values after a restart.
TEST_P(WonLevelRecords, KeepTheBestStarsAndOpenOnlyLockedTargets) {
  const Record& c = GetParam();
  SaveManager& save = SaveManager::Instance();
  save.SetModeLevel(0, 1, c.state);
  save.SetModeStar(0, 1, c.stars);
  save.SetModeLevel(0, 2, c.targetBefore);
  // Filled by hand instead of being judged, so the star count comes from the case and not from the
  // battle record.
  battle::WonLevel r;
  r.level = 1;
  r.stars = c.met;
  battle::GrantWonLevel(r);
  Restart();
  EXPECT_EQ(State(1), c.stateAfter);
  EXPECT_EQ(Stars(1), c.starsAfter);
  EXPECT_EQ(State(2), c.targetAfter);
}

// Stars keep the higher count: 2 stored and 1 met stays 2, while 3 met raises it to 3. The target
// moves from 0 to 1 but is left alone at 1 or 2, so a replay can't turn a won level back into a
// merely open one. A win with no objective met still counts and still unlocks.
INSTANTIATE_TEST_SUITE_P(Cases, WonLevelRecords,
                         ::testing::Values(Record{"FirstWin", 1, 0, 2, 0, 2, 2, 1},
                                           Record{"ReplayWithFewerKeepsTheStars", 2, 2, 1, 1, 2, 2, 1},
                                           Record{"ReplayWithMoreRaisesThem", 2, 2, 3, 2, 2, 3, 2},
                                           Record{"NoObjectiveMet", 1, 0, 0, 0, 2, 0, 1}),
                         testing_support::CaseName{});

// A starting level and experience, a gain, and the bar movements it must produce. The sign in
// steps tells a level-up, as {2, 100}, from a last partial fill, as {-3, 16.67}.
struct Road {
  const char* name;
  int level, cur;
  float gain;
  std::vector<std::pair<int, float>> steps;  // level after the step (negative: inside the level), bar target
  float total;
};
class ExperienceRoads : public GameSuccessTest, public ::testing::WithParamInterface<Road> {};

// From level 2 with 150, a gain of 300 spends 50 to finish the level and leaves 250 of 300, or
// 83.33%. A gain of 350 ends exactly on a level-up, and no empty partial step may follow it.
TEST_P(ExperienceRoads, GoThroughEveryLevelUpAndStopAtTheTop) {
  const Road& c = GetParam();
  battle::ExperienceRoad road(c.level, static_cast<float>(c.cur), c.gain);
  // The total is the experience that can be used, not the gain: at level 39 with 3800 of 3900,
  // only 100 of 500 counts and the other 400 are dropped.
  EXPECT_FLOAT_EQ(road.Total(), c.total);
  std::vector<std::pair<int, float>> steps;
  // The guard ends the loop if the road never finishes; the done() check at the end then fails.
  for (int guard = 0; guard < 100 && !road.done(); ++guard) {
    const auto s = road.Next();
    // Rounded to two decimals so that the steps can be compared exactly: 50 / 300 x 100 becomes
    // 16.67.
    steps.emplace_back(s.levelUp ? s.level : -s.level, std::round(s.barTarget * 100) / 100);
  }
  EXPECT_EQ(steps, c.steps);
  EXPECT_TRUE(road.done());
}

// Hero 1 needs 100 x level experience at each level; level 40 is the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExperienceRoads,
    ::testing::Values(Road{"TwoLevelUpsThenInside", 1, 0, 350, {{2, 100.f}, {3, 100.f}, {-3, 16.67f}}, 350},
                      Road{"FillsThenTheRestGoesOn", 2, 150, 300, {{3, 100.f}, {-3, 83.33f}}, 300},
                      Road{"EndsExactlyOnALevelUp", 2, 150, 350, {{3, 100.f}, {4, 100.f}}, 350},
                      Road{"TopLevelDropsTheRest", 39, 3800, 500, {{40, 100.f}}, 100},
                      Road{"AtTheTopNothingMoves", 40, 0, 100, {}, 0},
                      Road{"NoGain", 5, 10, 0, {}, 0}),
    testing_support::CaseName{});

// The reward of 5000 far exceeds the 100 missing at level 39. The surplus must neither stay as
// experience at the top level nor raise a second pop-up.
TEST_F(GameSuccessTest, ReachingLevelFortyIsStoredWithOneLevelUp) {
  SetHero(39, 3800);
  Replace("level", "levels\nID,reward_coin,reward_exp,unlock_1_type,unlock_1_param\n1,10,5000,1,2\n");
  GameSuccessMediator* m = Open();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(profile().P_playerData.m_level, 40);
  EXPECT_EQ(RunToEnd(m), (std::vector<PopUp>{{39, 40, "40"}}));
  Restart();
  EXPECT_EQ(profile().P_playerData.m_level, 40);
  EXPECT_EQ(profile().P_playerData.m_curExp, 0);
}

// The star animation has nothing to play here, and the sequence must still reach the buttons. The
// level is stored as won with zero stars.
TEST_F(GameSuccessTest, WithNoObjectiveMetNoStarShowsAndTheSequenceStillEnds) {
  Meet(0);
  GameSuccessMediator* m = Open();
  ASSERT_NE(m, nullptr);
  RunToEnd(m);
  auto* title = View(m)->m_successTitleCom.get();
  EXPECT_FALSE(title->m_star_1->visible());
  EXPECT_EQ(Stars(1), 0);
  EXPECT_EQ(State(1), 2);
  EXPECT_TRUE(View(m)->m_btnsCom->m_quitBtn->visible());
}

// Next stays in the current scene: it advances the level number, clears the battle record and
// swaps the result for the pre-battle screen.
TEST_F(GameSuccessTest, NextOpensTheNextLevelsPreBattleScreenWithAFreshBattleRecord) {
  Meet(3);
  int backBtn = 0;
  // Adding the flag counts the sends of true and ignores those of false.
  GlobalEventRegistry::Register(EventText::SetBackBtn, EventOwner(this), "back", [&backBtn](bool on) { backBtn += on; });
  GameSuccessMediator* m = Open();
  ASSERT_NE(m, nullptr);
  RunToEnd(m);
  // Made dirty after the sequence and just before the click, so the zeros and false values checked
  // below can only come from Next.
  auto& stats = GameStatistics::data();
  stats.beFreeReborn = true;
  stats.m_killEnemyCount = 12;
  profile().m_battlebuffID = 609;
  View(m)->m_btnsCom->m_nextBtn->FireClick(true, true);
  // Checked before any frame is stepped: the level number, the next scene and the resets must be
  // done within the click itself.
  EXPECT_EQ(GlobalData::levelNum(), 2);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "PlayScene_1");
  EXPECT_FALSE(GameStatistics::data().beFreeReborn);
  EXPECT_EQ(GameStatistics::GetKillEnemyCount(), 0);
  EXPECT_FALSE(GameStatistics::GetKillAllEnemy());
  EXPECT_EQ(profile().m_battlebuffID, 0);
  Step(3);
  EXPECT_FALSE(IsOpen(UINames::GAMESUCCESS_UI));
  const auto* top = LastOpen(UINames::TOPMENU_UI);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->backType, 1);
  EXPECT_EQ(backBtn, 1);
  EXPECT_EQ(Opens(UINames::READYBATTLE_UI), 1);
  // The scene stays: nothing is loaded until the pre-battle screen starts.
  EXPECT_EQ(Opens(UINames::HALL_UI), 0);
}

// An unlock entry of -1, -1 means there is no following level.
TEST_F(GameSuccessTest, TheLastLevelOffersNoNext) {
  Replace("level", "levels\nID,reward_coin,reward_exp,unlock_1_type,unlock_1_param\n1,10,5,-1,-1\n");
  GameSuccessMediator* m = Open();
  ASSERT_NE(m, nullptr);
  RunToEnd(m);
  EXPECT_TRUE(View(m)->m_btnsCom->m_quitBtn->visible());
  EXPECT_FALSE(View(m)->m_btnsCom->m_nextBtn->visible());
  // Calls the handler past the hidden button: it must refuse by itself, leaving the level number
  // at 1 and the pre-battle screen closed.
  m->OnClickNext();
  EXPECT_EQ(GlobalData::levelNum(), 1);
  EXPECT_EQ(Opens(UINames::READYBATTLE_UI), 0);
}

struct Title {
  const char* name;
  int level;
  const char* text;
};
// MapTitle is worked out from the level number alone, so the battle fixture isn't needed.
class MapTitles : public ::testing::TestWithParam<Title> {};
TEST_P(MapTitles, NameTheChapterAndTheLevelInIt) { EXPECT_EQ(battle::MapTitle(GetParam().level), GetParam().text); }
// A chapter has five levels, counted from 1. Level 8 is (8 - 1) / 5 + 1 = 2 and (8 - 1) % 5 + 1 =
// 3. Level 10 guards the boundary: it is the fifth of chapter 2, not the start of chapter 3.
INSTANTIATE_TEST_SUITE_P(Cases, MapTitles,
                         ::testing::Values(Title{"First", 1, "MAP 1/1"}, Title{"Level8", 8, "MAP 2/3"},
                                           Title{"LastOfAChapter", 10, "MAP 2/5"}, Title{"Level12", 12, "MAP 3/2"}),
                         testing_support::CaseName{});

// ---- the level-up pop-up ---------------------------------------------------------------

class LevelUpPopUp : public GameSuccessTest {
 protected:
  // Opens the pop-up as a caller would: the new level travels in mainIndex and the action for
  // Continue in callback. The old level isn't passed; the pop-up takes it from PopUiManager.
  GameLevelUpMediator* OpenPopUp(int level, std::function<void()> callback) {
    auto data = std::make_shared<ProxyData>();
    data->mainIndex = level;
    data->callback = std::move(callback);
    GUIManager::Call(UINames::GAMELEVELUP_UI, true, data);
    Step(3);
    return Mediator<GameLevelUpMediator>(UINames::GAMELEVELUP_UI);
  }
};

TEST_F(LevelUpPopUp, ComparesTheHeroAtTheLastAnnouncedAndTheNewLevelAndContinuesOnce) {
  // The last announced level serves as the old one. Opening the pop-up for 6 moves it on to 6,
  // which is how consecutive level-ups read 1 to 2 and then 2 to 3.
  PopUiManager::GetInstance().SetExeLv(5);
  int continued = 0;
  GameLevelUpMediator* m = OpenPopUp(6, [&continued] { ++continued; });
  ASSERT_NE(m, nullptr);
  auto* v = m->view();
  EXPECT_EQ(v->m_levelUpTopCom->m_oldLevel->text(), "LV.5");
  EXPECT_EQ(v->m_levelUpTopCom->m_newLevel->text(), "LV.6");
  EXPECT_EQ(PopUiManager::GetInstance().exeLv(), 6);
  // Hero 1 gains 20 hit points a level.
  EXPECT_EQ(std::stoi(v->m_levelUpInfoCom->m_hpNew->text()) - std::stoi(v->m_levelUpInfoCom->m_hpOld->text()), 20);
  EXPECT_EQ(v->m_levelUpInfoCom->m_hpOld->text(), GameLevelUpMediator::StatsAt(5).hp);
  // The new player carries no second weapon: the first one's rating and the hero's part.
  ASSERT_LE(profile().m_weaponData[1] ? profile().m_weaponData[1]->LoadoutWeaponId() : 0, 0);
  // With an empty second slot, the rating is the first weapon's combat value plus the hero's part
  // at the new level.
  const float hero = profile().GetHeroDataByLevel(6).hero_Equip_combat_add;
  EXPECT_EQ(v->m_levelUpInfoCom->m_damageNew->text(),
            MissionInfo::NumberText(profile().m_weaponData[0]->LoadoutCombat() + hero));
  // Both clicks arrive before a frame is stepped, while the pop-up is still there, so the second
  // must be ignored for the callback to run once.
  v->m_continueBtn->FireClick(true, true);
  v->m_continueBtn->FireClick(true, true);
  EXPECT_EQ(continued, 1);
  Step(3);
  EXPECT_FALSE(IsOpen(UINames::GAMELEVELUP_UI));
}

TEST_F(LevelUpPopUp, TheItemCoolingShowsWithoutItsSign) {
  // Worn before the pop-up opens, because its figures are filled in at the show.
  profile().P_playerData.m_equipID[0] = 201004;  // a worn piece at level 4 shortens the cooling
  GameLevelUpMediator* m = OpenPopUp(2, {});
  ASSERT_NE(m, nullptr);
  const float cooling = profile().GetHeroDataByLevel(2).hero_total_item_cool;
  // A cooling of zero or more would have no minus sign to drop, and the checks below would prove
  // nothing.
  ASSERT_LT(cooling, 0);
  EXPECT_EQ(m->view()->m_levelUpInfoCom->m_coolingNew->text(), MissionInfo::NumberText(-cooling));
  EXPECT_EQ(m->view()->m_levelUpInfoCom->m_coolingNew->text().find('-'), std::string::npos);
}

TEST_F(LevelUpPopUp, TheEffectPlaysOnceItHasArrivedAndAtEveryShow) {
  // Holding the asset back lets the pop-up open before its effect exists. It must show without it,
  // then create and play it within two frames of the release.
  engine::Assets::Hold(battle::kLevelUpEffect);
  GameLevelUpMediator* m = OpenPopUp(2, {});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->effect(), nullptr);
  engine::Assets::Unhold(battle::kLevelUpEffect);
  Step(2);
  ASSERT_NE(m->effect(), nullptr);
  auto particles = m->effect()->GetComponentsInChildren<engine::ParticleSystem>(true);
  ASSERT_FALSE(particles.empty());
  EXPECT_TRUE(particles[0]->isPlaying());
}

}  // namespace
