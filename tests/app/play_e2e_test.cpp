// The whole road of level 1 played by the scripted finger, over the SQLite
// store of one save folder: from "Enter" through the hall, the pre-battle
// screen, the battle and the result screen back to the hall; then a second run
// of the game on the same folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_context.h"
#include "app/scripted_player.h"
#include "battle/game_fail_mediator.h"
#include "battle/game_success_mediator.h"
#include "battle/won_level.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "engine/random.h"
#include "framework/data/game_define.h"
#include "framework/data/global_data.h"
#include "framework/startup/main.h"
#include "framework/time/pause_game_manager.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "ui_packages/GameFail.h"
#include "road_lines.h"
#include "support/world_fixture.h"

namespace {

class PlayE2E : public ::testing::Test {
 protected:
  ~PlayE2E() override {
    if (HasFailure())
      for (const auto& line : road_) std::cerr << line << "\n";
  }

  // One process of the game on the save folder, from "Enter" to the open hall.
  void StartGame() {
    game_.reset();
    game_ = std::make_unique<app::GameContext>();
    engine::Log::SetEcho(false);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Random::InitState(3);
    ASSERT_TRUE(engine::PrefsBatch::UseSqlite(save_.path()));
    ASSERT_TRUE(engine::SceneManager::LoadScene("Enter"));
    for (int f = 0; f < 600 && !HallOpen(); ++f) Step();
    ASSERT_TRUE(HallOpen());
  }
  static bool HallOpen() {
    return Main::instance() && Main::instance()->startupDone() && GUIManager::isOpen(UINames::HALL_UI) &&
           engine::Assets::runningCount() == 0;
  }
  void Step() { engine::World::Get().Step(1.0 / 60.0); }

  // Plays level 1 from the open hall until the player is back (or gives up).
  app::PlaySummary Play(bool fire) {
    app::PlayPlan plan;
    plan.fire = fire;
    app::ScriptedPlayer player(plan, [this](const std::string& line) {
      timed_.push_back(line);
      road_.push_back(app_test::Untimed(line));
    });
    won_.reset();
    for (int f = 0; f < 60 * 60 * 12 && !player.done(); ++f) {
      Step();
      player.Step();
      if (GUIManager::isOpen(UINames::GAMESUCCESS_UI))
        if (auto* m = dynamic_cast<GameSuccessMediator*>(GUIManager::GetMediator(UINames::GAMESUCCESS_UI)))
          won_ = m->result();
    }
    EXPECT_TRUE(player.done());
    EXPECT_EQ(player.problem(), "");
    road_.push_back(player.SummaryLine());
    return player.summary();
  }
  // The open fail screen once its revive offer has run out.
  GameFailMediator* FailBoard() {
    GameFailMediator* m = nullptr;
    for (int f = 0; f < 60 * 30 && !(m && m->onBoard()); ++f) {
      Step();
      m = dynamic_cast<GameFailMediator*>(GUIManager::GetMediator(UINames::GAMEFAIL_UI));
    }
    return m && m->onBoard() ? m : nullptr;
  }
  bool Road(const std::string& line) const { return std::find(road_.begin(), road_.end(), line) != road_.end(); }
  // The lines appear in the road in this order (others between them).
  bool InOrder(const std::vector<std::string>& lines) const {
    auto at = road_.begin();
    for (const auto& line : lines) {
      at = std::find(at, road_.end(), line);
      if (at == road_.end()) {
        ADD_FAILURE() << "not in the road (in this order): " << line;
        return false;
      }
      ++at;
    }
    return true;
  }
  static int Stored(const char* key) { return std::stoi(engine::Prefs::GetString(key, "0")); }

  testing_support::TempDir save_;
  std::unique_ptr<app::GameContext> game_;
  std::vector<std::string> road_;   // without the game time that leads each line
  std::vector<std::string> timed_;  // as printed
  std::optional<battle::WonLevel> won_;  // what the result screen of the last win granted
};

TEST_F(PlayE2E, ANewPlayerWinsLevelOneAndTheNextRunStartsInTheHallWithIt) {
  StartGame();
  ASSERT_TRUE(GlobalData::Instance().m_isNewPlayer);
  auto& player = PlayerDataManager::GetInstance();
  const std::int64_t gold = player.GoldMoney();
  const app::PlaySummary s = Play(true);
  EXPECT_EQ(s.result, "won");
  // The tutorial leads a new player: its spotlights are on the hall's play
  // button (step 2) and the pre-battle screen's fight button (step 4).
  EXPECT_TRUE(InOrder({"road: tap tutorial step 1: read \"Welcome, soldier! The city is under attack. Let's get you into the fight.\"", "road: tap tutorial step 2: press hall playBtn",
                       "road: screen ReadyBattle open", "road: tap tutorial step 3: read \"Every level has three objectives. Meet them all to earn three stars.\"",
                       "road: tap tutorial step 4: press bottom bottomTab.fightBtn", "road: screen Battle open",
                       "road: tap tutorial step 5: read \"Drag the screen to aim, then hold the fire button to shoot!\"", "road: wave 1 released", "road: wave 2 released",
                       "road: screen GameSuccess open", "road: result: level 1 won after 5 kills",
                       "road: tap level complete quit", "road: screen Hall open"}));
  EXPECT_EQ(s.kills, 5);
  EXPECT_GE(s.presses, 1);
  // Each line is led by the game time, which never goes back; the battle's
  // first frames show the player's full health, then each change of it.
  double last = 0;
  for (const auto& line : timed_) {
    const std::optional<double> t = app_test::TimeOf(line);
    ASSERT_TRUE(t) << line;
    EXPECT_GE(*t, last) << line;
    last = *t;
  }
  EXPECT_TRUE(InOrder({"road: screen Battle open", "road: health 100%", "road: result: level 1 won after 5 kills"}));
  std::vector<std::string> health;
  for (const auto& line : road_)
    if (line.rfind("road: health ", 0) == 0) health.push_back(line);
  for (size_t i = 1; i < health.size(); ++i) EXPECT_NE(health[i], health[i - 1]);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  // The profile: level 1 passed with the stars earned, level 2 open, the rewards in.
  auto& save = SaveManager::Instance();
  EXPECT_EQ(save.loadLevelStatusForLevel(1), 2);
  EXPECT_GE(save.loadLevelStarForLevel(1), 1);
  EXPECT_EQ(save.loadLevelStarForLevel(1), s.stars);
  EXPECT_EQ(save.loadLevelStatusForLevel(2), 1);
  EXPECT_TRUE(s.passed && s.nextUnlocked);
  EXPECT_GE(s.gold, 100);  // the level's coins, and what the enemies dropped
  EXPECT_EQ(player.GoldMoney(), gold + s.gold);
  ASSERT_TRUE(won_);
  EXPECT_EQ(s.gold, won_->gold);
  EXPECT_GE(s.experience, 50);
  EXPECT_EQ(s.failures, 0);
  // Every kill the road saw is counted, the last one (under the kill camera) too.
  EXPECT_EQ(save.LoadGameData().m_KillNum, 5);
  EXPECT_EQ(save.LoadGameData().m_HeadShootNum, s.headShots);
  EXPECT_EQ(save.loadDailyDataByType(static_cast<int>(GameDefine::DailyDataType::e_killNum)), 5);
  EXPECT_EQ(save.loadDailyDataByType(static_cast<int>(GameDefine::DailyDataType::e_headShoot)), s.headShots);
  EXPECT_EQ(save.loadSuccessNum(), 1);
  const std::int64_t goldAfter = player.GoldMoney();
  const int stars = s.stars;

  // The next run on the same folder: a returning player in the hall with that progress.
  road_.push_back("-- second run");
  StartGame();
  EXPECT_FALSE(GlobalData::Instance().m_isNewPlayer);
  auto& again = SaveManager::Instance();
  EXPECT_EQ(again.loadLevelStatusForLevel(1), 2);
  EXPECT_EQ(again.loadLevelStarForLevel(1), stars);
  EXPECT_EQ(again.loadLevelStatusForLevel(2), 1);
  EXPECT_EQ(PlayerDataManager::GetInstance().GoldMoney(), goldAfter);
  EXPECT_EQ(GlobalData::levelNum(), 2);  // the hall selects the frontier level
}

// A returning player still in the tutorial: the second road follows it by
// finger through the arsenal and the missions (each spotlight reachable on
// its screen, none under the bars) and back into a won battle.
TEST_F(PlayE2E, AReturningPlayerFollowsTheTutorialThroughTheLobbyAndWinsAgain) {
  StartGame();
  ASSERT_EQ(Play(true).result, "won");
  road_.push_back("-- second run");
  StartGame();
  const std::int64_t gold = PlayerDataManager::GetInstance().GoldMoney();
  const app::PlaySummary s = Play(true);
  EXPECT_EQ(s.result, "won");
  // The grant reported is the result's, whatever the lobby's tutorial spent.
  ASSERT_TRUE(won_);
  EXPECT_EQ(s.gold, won_->gold);
  EXPECT_EQ(s.diamonds, won_->diamonds);
  EXPECT_LT(PlayerDataManager::GetInstance().GoldMoney(), gold + s.gold) << "the lobby spent nothing here";
  EXPECT_TRUE(InOrder({"-- second run", "road: tap tutorial step 6: press bottom bottomTab.weaponTabBtn", "road: screen Weapon open",
                       "road: tap tutorial step 7: press weapon mainGun", "road: screen WeaponInfo open",
                       "road: tap tutorial step 9: press weaponInfo attributeScaleCom/attributeCom.upgradeBtn", "road: screen UpgradeInfo open",
                       "road: tap tutorial step 18: press weapon glassBtn", "road: screen EquipInfo open",
                       "road: tap tutorial step 24: press mission missionTab.mainBtn", "road: tap tutorial step 32: press bottom bottomTab.mapTabBtn",
                       "road: tap tutorial step 34: press bottom bottomTab.fightBtn", "road: tap tutorial step 35: read \"Enemies throw grenades. When one comes, run to another cover!\"",
                       "road: result: level 1 won after " + std::to_string(s.kills) + " kills",
                       "road: screen Hall open"}));
  EXPECT_TRUE(s.passed);
}

TEST_F(PlayE2E, APlayerWhoNeverFiresLosesAndComesBackToTheHall) {
  StartGame();
  const app::PlaySummary s = Play(false);
  EXPECT_EQ(s.result, "lost");
  EXPECT_EQ(s.presses, 0);
  EXPECT_EQ(s.kills, 0);
  EXPECT_TRUE(Road("road: screen GameFail open"));
  EXPECT_TRUE(Road("road: tap fail exit"));
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Menu");
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_EQ(SaveManager::Instance().loadLevelStatusForLevel(1), 1);
  EXPECT_EQ(SaveManager::Instance().loadLevelStatusForLevel(2), 0);
  EXPECT_FALSE(s.passed || s.nextUnlocked);
}

// The profile's counts of lost battles: the stored failures, today's failed
// battles and the daily fight counter.
void ExpectLosses(int n) {
  EXPECT_EQ(std::stoi(engine::Prefs::GetString("gameFailNum", "0")), n);
  EXPECT_EQ(engine::Prefs::GetInt("TodayBattleFaile"), n);
  EXPECT_EQ(SaveManager::Instance().loadDailyDataByType(static_cast<int>(GameDefine::DailyDataType::e_fightLevel)), n);
}

TEST_F(PlayE2E, ALostBattleIsCountedOnce) {
  StartGame();
  const app::PlaySummary s = Play(false);
  EXPECT_EQ(s.result, "lost");
  EXPECT_EQ(s.failures, 1);
  ExpectLosses(1);
  EXPECT_EQ(Stored("gameSuccessNum"), 0);
  EXPECT_EQ(PlayerDataManager::GetInstance().P_gameData.m_KillNum, 0);
  // Back in the hall with the game running: the loss gave back its pause.
  EXPECT_TRUE(HallOpen());
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 0);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

// Again replays the level in a new battle scene; each lost battle counts
// once, by its own scene's mode manager.
TEST_F(PlayE2E, EachBattleLostThroughAgainIsCountedOnce) {
  StartGame();
  app::PlayPlan plan;
  plan.fire = false;
  app::ScriptedPlayer player(plan, [this](const std::string& line) { road_.push_back(line); });
  // The finger takes the road into the battle; the fail board's buttons are pressed here.
  for (int f = 0; f < 60 * 60 * 12 && !GUIManager::isOpen(UINames::GAMEFAIL_UI); ++f) {
    Step();
    player.Step();
  }
  GameFailMediator* fail = FailBoard();
  ASSERT_NE(fail, nullptr);
  ExpectLosses(1);
  fail->view()->m_btnCom->m_againBtn->FireClick(true, true);
  for (int f = 0; f < 60 * 30 && GUIManager::isOpen(UINames::GAMEFAIL_UI); ++f) Step();
  for (int f = 0; f < 60 * 30 && !GUIManager::isOpen(UINames::BATTLE_UI); ++f) Step();
  ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "PlayScene_1");
  ExpectLosses(1);  // the new battle starts without counting

  for (int f = 0; f < 60 * 60 * 12 && !GUIManager::isOpen(UINames::GAMEFAIL_UI); ++f) Step();
  fail = FailBoard();
  ASSERT_NE(fail, nullptr);
  ExpectLosses(2);
  fail->view()->m_btnCom->m_exitBtn->FireClick(true, true);
  for (int f = 0; f < 60 * 30 && !HallOpen(); ++f) Step();
  EXPECT_TRUE(HallOpen());
  ExpectLosses(2);
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 0);
}

}  // namespace
