// The fail screen on a lost battle: the revive offer's real-time countdown,
// the free revive through the scripted rewarded video, the bought revive, the
// fail board and its ways out, with the pause count back where it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/battle_flow_components.h"
#include "battle/game_fail_mediator.h"
#include "battle/game_mode_manager.h"
#include "combat/combat_components.h"
#include "config/function_switch.h"
#include "config/table_rows.h"
#include "enemies/enemy_components.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "framework/effects/effect_components.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/time/pause_game_manager.h"
#include "meta/vip_manage.h"
#include "profile/pref_keys.h"
#include "result_fixture.h"
#include "support/case_names.h"
#include "ui_packages/GameFail.h"

namespace {

using result_test::Replace;

class GameFailTest : public result_test::ResultTest {
 protected:
  void SetUp() override {
    ResultTest::SetUp();
    Count(EventName::RESURGENCE, "Resurgence");
    Count(EventName::POPFAILBOARD, "PopFailBoard");
    // The battle's mode manager, which pauses the game on the fail board.
    modes_ = &GameModeManager::Instance();
    ASSERT_EQ(Pauses(), 0);
  }
  int Pauses() { return PauseGameManager::Instance().pauseCount(); }
  double Scale() { return engine::Time::timeScale(); }
  // A loss without death: the mode manager opens the revive offer.
  GameFailMediator* LoseWithoutDeath() {
    GlobalEventRegistry::Send(EventName::GAMEFAIL_NODEAD);
    return Shown();
  }
  // A death without revive: the action layer opens the board and sends POPFAILBOARD.
  GameFailMediator* DieWithoutRevive() {
    auto data = std::make_shared<ProxyData>();
    data->mainIndex = 1;
    GUIManager::Call(UINames::GAMEFAIL_UI, true, data);
    GlobalEventRegistry::Send(EventName::POPFAILBOARD);
    return Shown();
  }
  GameFailMediator* Shown() {
    for (int i = 0; i < 5 && !Mediator<GameFailMediator>(UINames::GAMEFAIL_UI); ++i) Step();
    return Mediator<GameFailMediator>(UINames::GAMEFAIL_UI);
  }
  GameFail::UI_Com_btnCom* Buttons(GameFailMediator* m) { return m->view()->m_btnCom.get(); }
  void Click(engine::ui::GButton* b) {
    ASSERT_TRUE(b->visible());
    b->FireClick(true, true);
  }
  // Real seconds at time scale 0 (the world's game time does not move).
  void RealSeconds(double s) { StepFor(s); }

  GameModeManager* modes_ = nullptr;
};

TEST_F(GameFailTest, TheLossRoadRevivesFreeThenPaidThenShowsTheBoardAndExitsWithThePauseGivenBack) {
  Adverts();
  ASSERT_EQ(engine::Prefs::GetInt(prefkeys::kGameFirstReBorn, 0), 0);
  GameFailMediator* m = LoseWithoutDeath();
  ASSERT_NE(m, nullptr);
  auto* v = m->view();
  EXPECT_EQ(Scale(), 0);
  EXPECT_EQ(Pauses(), 1);
  EXPECT_EQ(v->m_c1->selectedIndex(), 0);
  EXPECT_EQ(Buttons(m)->m_c1->selectedIndex(), 0);
  EXPECT_TRUE(Buttons(m)->m_freeBtn->visible());
  EXPECT_EQ(v->m_failTopCom->m_failTitle->m_mapName->text(), "MAP 1/1");
  // The price the revive button charges (goods 18: 20 diamonds).
  EXPECT_EQ(v->m_reviveNotice->text(), "20 diamonds resurrection once, two additional\rmedical kits will be given");
  EXPECT_EQ(v->m_timeLeft->text(), "0 0 : 0 5 Auto Off");
  // The countdown follows real time while game time stands.
  const double gameTime = engine::Time::time();
  RealSeconds(1.05);
  EXPECT_EQ(v->m_timeLeft->text(), "0 0 : 0 4 Auto Off");
  RealSeconds(1.05);
  EXPECT_EQ(v->m_timeLeft->text(), "0 0 : 0 3 Auto Off");
  EXPECT_EQ(engine::Time::time(), gameTime);

  // Free revive: the video is earned, the next frames revive.
  Click(Buttons(m)->m_freeBtn.get());
  Step(3);
  EXPECT_EQ(AdCalls("showRewardedVideo"), 1);
  EXPECT_EQ(Seen("Resurgence"), 1);
  EXPECT_FALSE(IsOpen(UINames::GAMEFAIL_UI));
  EXPECT_EQ(Scale(), 1);
  EXPECT_EQ(Pauses(), 0);
  EXPECT_FALSE(Main::Run().m_isReborn);
  EXPECT_TRUE(GameStatistics::data().beFreeReborn);
  EXPECT_EQ(LastOpen(UINames::BATTLE_UI)->backType, 1);  // the HUD goes on

  // Second loss: no free revive any more; the revive is bought (goods 18 the first time).
  m = LoseWithoutDeath();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Pauses(), 1);
  EXPECT_EQ(Buttons(m)->m_c1->selectedIndex(), GameFailMediator::kFreeUsedPage);
  EXPECT_FALSE(Buttons(m)->m_freeBtn->visible());
  EXPECT_EQ(m->view()->m_timeLeft->text(), "0 0 : 0 5 Auto Off");
  const int kits = items().getItemNumById(403);
  const int diamonds = profile().Diamonds();
  Click(Buttons(m)->m_reviveBtn.get());
  EXPECT_EQ(items().getItemNumById(403), kits + 2);
  EXPECT_EQ(profile().Diamonds(), diamonds - 20);  // the goods' price
  EXPECT_NE(engine::Prefs::GetInt(prefkeys::kGameFirstReBorn, 0), 0);
  Step(2);
  EXPECT_EQ(Seen("Resurgence"), 2);
  EXPECT_EQ(Pauses(), 0);
  EXPECT_EQ(Scale(), 1);

  // Third loss: the later revive offer, left to run out.
  m = LoseWithoutDeath();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->view()->m_reviveNotice->text(),
            "30 diamonds for one resurrection, two additional\rmedical kits will be given");  // goods 33
  const int boards = Seen("PopFailBoard");
  RealSeconds(4.5);
  EXPECT_EQ(m->view()->m_c1->selectedIndex(), 0);
  RealSeconds(0.6);
  EXPECT_EQ(m->view()->m_c1->selectedIndex(), 1);
  EXPECT_EQ(Seen("PopFailBoard"), boards + 1);
  EXPECT_EQ(GlobalData::Instance().m_totalBattleFaile, 1);
  EXPECT_EQ(Pauses(), 1);  // one pause for the whole loss
  RealSeconds(3);
  EXPECT_EQ(Seen("PopFailBoard"), boards + 1);
  EXPECT_TRUE(Buttons(m)->m_againBtn->visible());
  EXPECT_TRUE(Buttons(m)->m_exitBtn->visible());
  EXPECT_FALSE(Buttons(m)->m_reviveBtn->visible());
  // A revive granted now is not acted on.
  Main::Run().m_isReborn = true;
  Step(2);
  EXPECT_EQ(Seen("Resurgence"), 2);
  Main::Run().m_isReborn = false;

  Click(Buttons(m)->m_exitBtn.get());
  EXPECT_EQ(AdCalls("showInterstitial"), 1);
  EXPECT_EQ(Pauses(), 0);
  EXPECT_FALSE(GameStatistics::data().beFreeReborn);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "Menu");
  RealSeconds(0.45);
  EXPECT_TRUE(IsOpen(UINames::GAMEFAIL_UI));
  RealSeconds(0.1);
  EXPECT_FALSE(IsOpen(UINames::GAMEFAIL_UI));
  RealSeconds(3);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_EQ(Scale(), 1);
  EXPECT_EQ(Opens(UINames::HALL_UI), 1);
  EXPECT_EQ(Opens(UINames::BOTTOMMENU_UI), 1);
  // Pausing in the next battle stops and restarts game time.
  PauseGameManager::Instance().PauseGame();
  EXPECT_EQ(Scale(), 0);
  PauseGameManager::Instance().ResumeGame();
  EXPECT_EQ(Scale(), 1);
}

TEST_F(GameFailTest, AVideoWithoutRewardLeavesTheOfferRunning) {
  Adverts();
  engine::AdMediation::Current().videoOutcome = engine::VideoOutcome::NotEarned;
  GameFailMediator* m = LoseWithoutDeath();
  ASSERT_NE(m, nullptr);
  Click(Buttons(m)->m_freeBtn.get());
  Step(3);
  EXPECT_EQ(Seen("Resurgence"), 0);
  EXPECT_TRUE(IsOpen(UINames::GAMEFAIL_UI));
  EXPECT_FALSE(GameStatistics::data().beFreeReborn);
  RealSeconds(5.1);
  EXPECT_TRUE(m->onBoard());
}

struct Refusal {
  const char* name;
  const char* goods;  // the revive goods' row 18, or none for the shipped one
  std::int32_t gold, diamonds;
};
class RefusedRevive : public GameFailTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedRevive, EndsTheBuyingStateSoTheCountdownGoesOn) {
  const Refusal& c = GetParam();
  config::FunctionSwitch::Instance().SDK = 1;
  if (*c.goods)
    Replace("goods",
            std::string("goods\nID,goods_ID,product_ID,show_type,rebuy,pre_name,describe,word_describe,unit,price,"
                        "reward_ID,object_type_1,object_ID_1,object_nub_1\n") +
                c.goods + "\n");
  SetGold(c.gold);
  SetDiamonds(c.diamonds);
  GameFailMediator* m = LoseWithoutDeath();
  ASSERT_NE(m, nullptr);
  Click(Buttons(m)->m_reviveBtn.get());
  EXPECT_FALSE(m->m_isBuyIng);
  EXPECT_TRUE(profile().m_IsGameOver);
  EXPECT_EQ(profile().GoldMoney(), c.gold);
  EXPECT_EQ(profile().Diamonds(), c.diamonds);
  RealSeconds(5.1);
  EXPECT_TRUE(m->onBoard());
  EXPECT_EQ(Seen("Resurgence"), 0);
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kGameFirstReBorn, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRevive,
    ::testing::Values(Refusal{"ShortOfDiamonds", "", 100, 19},
                      // A real-money pack whose gold would pass the ceiling.
                      Refusal{"OverTheCeiling", "18,18,p18,1,1,RevivePack,a,b,1,1,-1,2,0,100",
                              PlayerDataManager::kCurrencyMax, 100}),
    testing_support::CaseName{});

struct NoticeCase {
  const char* name;
  const char* goods;  // the revive goods' row 18, or none for the shipped one
  bool vip;
  const char* text;  // the first revive's notice
  std::int32_t diamondsCharged;
};
class ReviveNotice : public GameFailTest, public ::testing::WithParamInterface<NoticeCase> {};

// The notice names what the revive button then charges.
TEST_P(ReviveNotice, ShowsThePriceTheRevivePays) {
  const NoticeCase& c = GetParam();
  if (*c.goods)
    Replace("goods",
            std::string("goods\nID,goods_ID,product_ID,show_type,rebuy,pre_name,describe,word_describe,unit,price,"
                        "reward_ID,object_type_1,object_ID_1,object_nub_1\n") +
                c.goods + "\n");
  VipManage::GetInstance().SetIsBuyVip(c.vip);
  SetDiamonds(100);
  GameFailMediator* m = LoseWithoutDeath();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->view()->m_reviveNotice->text(),
            std::string(c.text) + " resurrection once, two additional\rmedical kits will be given");
  Click(Buttons(m)->m_reviveBtn.get());
  EXPECT_EQ(profile().Diamonds(), 100 - c.diamondsCharged);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReviveNotice,
                         ::testing::Values(NoticeCase{"Diamonds", "", false, "20 diamonds", 20},
                                           // The VIP price, truncated as charged.
                                           NoticeCase{"VipDiamonds", "", true, "16 diamonds", 16},
                                           NoticeCase{"RealMoney", "18,18,p18,1,1,RevivePack,a,b,1,0.99,-1,4,403,2",
                                                      false, "$0.99", 0}),
                         testing_support::CaseName{});

TEST_F(GameFailTest, APendingPurchaseHoldsTheCountdownUntilItsAnswer) {
  GameFailMediator* m = LoseWithoutDeath();
  ASSERT_NE(m, nullptr);
  m->m_isBuyIng = true;
  RealSeconds(3);
  EXPECT_EQ(m->m_duringTime, GameFailMediator::kCountdown);
  GlobalEventRegistry::Send(EventName::BUYSTATE);
  EXPECT_FALSE(m->m_isBuyIng);
  // The second that was due ticks at once, the next one a second later.
  Step();
  EXPECT_EQ(m->m_duringTime, GameFailMediator::kCountdown - 1);
  RealSeconds(1.05);
  EXPECT_EQ(m->m_duringTime, GameFailMediator::kCountdown - 2);
}

TEST_F(GameFailTest, ADeathAfterAFreeReviveOpensTheBoardWithAgainAndExit) {
  GameStatistics::data().beFreeReborn = true;
  GameFailMediator* m = DieWithoutRevive();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->onBoard());
  EXPECT_EQ(Buttons(m)->m_c1->selectedIndex(), GameFailMediator::kBoardPage);
  EXPECT_TRUE(Buttons(m)->m_againBtn->visible());
  EXPECT_TRUE(Buttons(m)->m_exitBtn->visible());
  EXPECT_TRUE(m->view()->m_gunupBtn->visible());
  EXPECT_FALSE(m->view()->m_heroupBtn->visible());
  EXPECT_EQ(Pauses(), 1);
  // No countdown on the board.
  RealSeconds(6);
  EXPECT_EQ(m->view()->m_timeLeft->text(), "0 0 : 0 5 Auto Off");
}

TEST_F(GameFailTest, ABattleSceneThatEndsGivesTheLossPauseBack) {
  ASSERT_NE(DieWithoutRevive(), nullptr);
  ASSERT_EQ(Pauses(), 1);
  engine::Object::Destroy(modes_->object());
  Step();
  EXPECT_EQ(GameModeManager::Live(), nullptr);
  EXPECT_EQ(Pauses(), 0);
}

class FailLeave : public GameFailTest {
 protected:
  void SetUp() override {
    GameFailTest::SetUp();
    // Again loads the battle scene.
    engine::Random::InitState(3);
    RegisterCombatComponents();
    RegisterEnemyComponents();
    RegisterEffectComponents();
    RegisterBattleFlowComponents();
    testing_support::SetTable("enemy_endless", "ID", {});
  }
};

TEST_F(FailLeave, AgainReplaysTheLevelInItsModeWithAFreshRecordAndThePauseGivenBack) {
  GlobalData::Instance().m_curModeType = EN_MODETYPE::E_Zombie;
  GlobalData::Instance().m_nextScene = "Menu";  // whatever the last switch left
  GameStatistics::setCostTime(40);
  GameFailMediator* m = DieWithoutRevive();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(Pauses(), 1);
  Click(Buttons(m)->m_againBtn.get());
  EXPECT_EQ(GlobalData::CurModeType(), EN_MODETYPE::E_Zombie);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "PlayScene_1");
  EXPECT_EQ(GameStatistics::GetCostTime(), 0);
  EXPECT_EQ(Pauses(), 0);
  EXPECT_EQ(Scale(), 0);  // still stopped until the scene has changed
  m->view()->m_btnCom->m_againBtn->FireClick(true, true);  // a second tap does nothing more
  RealSeconds(0.6);
  EXPECT_FALSE(IsOpen(UINames::GAMEFAIL_UI));
  RealSeconds(4);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "PlayScene_1");
  EXPECT_EQ(Scale(), 1);
  EXPECT_EQ(Pauses(), 0);
  EXPECT_EQ(Opens(UINames::HALL_UI), 0);
}

TEST_F(FailLeave, WeaponUpgradeGoesToTheArsenalWithTheBottomBarsBackButton) {
  GameFailMediator* m = DieWithoutRevive();
  ASSERT_NE(m, nullptr);
  Click(m->view()->m_gunupBtn.get());
  EXPECT_EQ(Pauses(), 0);
  RealSeconds(4);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_EQ(Opens(UINames::WEAPON_UI), 1);
  ASSERT_NE(LastOpen(UINames::BOTTOMMENU_UI), nullptr);
  EXPECT_EQ(LastOpen(UINames::BOTTOMMENU_UI)->backType, 1);
  EXPECT_EQ(Opens(UINames::HALL_UI), 0);
  EXPECT_EQ(Scale(), 1);
}

}  // namespace
