// Each battle scene is shown by one HUD layer, the one its content carries:
// the toolkit's HUD screen on "PlayScene_1", the older canvas on
// "PlayScene_Canvas". Both HUDs count head shots and combos from the kill
// event, so a kill must reach the profile's counters once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_canvas.h"
#include "battle/game_mode_manager.h"
#include "battle/game_statistics.h"
#include "combat/damage/damage_info.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "framework/data/game_define.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "game_process.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"

namespace {

using Daily = GameDefine::DailyDataType;

struct Counts {
  int heads, kills, profileHeads, profileKills, dailyHeads, dailyKills, combo;
};
Counts Now() {
  auto& save = SaveManager::Instance();
  const auto& game = PlayerDataManager::GetInstance().P_gameData;
  return {GameStatistics::GetHitHeadCount(),
          GameStatistics::GetKillEnemyCount(),
          game.m_HeadShootNum,
          game.m_KillNum,
          save.loadDailyDataByType(static_cast<int>(Daily::e_headShoot)),
          save.loadDailyDataByType(static_cast<int>(Daily::e_killNum)),
          GameStatistics::GettMaxCommboCount()};
}

struct LayerCase {
  const char* scene;
  bool canvas;  // the scene carries the older canvas HUD
};

class HudLayer : public app_test::GameProcessTest {
 protected:
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  // The game started to its hall, then the battle scene loaded with its first wave out.
  EnemyBornManager* Battle(const char* scene) {
    StartProcess();
    engine::Random::InitState(3);
    for (int f = 0; f < 600 && !(Main::instance() && Main::instance()->startupDone() &&
                                 GUIManager::isOpen(UINames::HALL_UI) && engine::Assets::runningCount() == 0);
         ++f)
      Step();
    if (!GUIManager::isOpen(UINames::HALL_UI)) return nullptr;
    GlobalData::Instance().m_levelNum = 1;
    if (!engine::SceneManager::LoadScene(scene)) return nullptr;
    for (int f = 0; f < 600 && engine::Assets::runningCount() > 0; ++f) Step();
    Step(2);
    EnemyBornManager* spawner = EnemyBornManager::instance();
    if (!spawner) return nullptr;
    GameModeManager::GameMode(static_cast<std::int32_t>(GameModeManager::E_MODE::NORMAL));
    GlobalEventRegistry::Send(EventName::NEWLEVEL);
    for (int f = 0; f < 60 * 10 && spawner->m_enemys.size() < 2; ++f) Step();
    PlayerDataManager::GetInstance().m_gameState = GameDefine::E_GameState::E_God;
    return spawner;
  }
};
class BattleHudLayer : public HudLayer, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(BattleHudLayer, OneHudShowsTheBattleAndEachHeadShotKillCountsOnce) {
  const LayerCase c = GetParam();
  EnemyBornManager* spawner = Battle(c.scene);
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(SceneUI::Live() != nullptr, c.canvas);
  EXPECT_EQ(GUIManager::isOpen(UINames::BATTLE_UI), !c.canvas) << "the toolkit HUD only where no canvas HUD is";
  std::vector<EnemyModel*> enemies;
  for (auto& h : spawner->m_enemys)
    if (EnemyModel* m = h.get()) enemies.push_back(m);
  ASSERT_GE(enemies.size(), 2u);

  const Counts before = Now();
  // An explosion of the player's kills with the head-shot flag.
  const DamageInfo boom(nullptr, DamageType::PlayerExplosion, nullptr, 100000);
  enemies[0]->Dead(3, boom);
  Step();
  enemies[1]->Dead(3, boom);
  Step();
  const Counts after = Now();
  EXPECT_EQ(after.heads - before.heads, 2) << "the battle's head shots, read by the objectives";
  EXPECT_EQ(after.profileHeads - before.profileHeads, 2);
  EXPECT_EQ(after.dailyHeads - before.dailyHeads, 2);
  EXPECT_EQ(after.kills - before.kills, 2);
  EXPECT_EQ(after.profileKills - before.profileKills, 2);
  EXPECT_EQ(after.dailyKills - before.dailyKills, 2);
  EXPECT_EQ(after.combo, 2) << "two kills in one combo window";

  // Events that reopen the toolkit HUD in battle (a boss show's end, a
  // revive) leave the canvas scene with its own HUD.
  GUIManager::Call(UINames::BATTLE_UI, true);
  Step();
  EXPECT_EQ(GUIManager::isOpen(UINames::BATTLE_UI), !c.canvas);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BattleHudLayer,
                         ::testing::Values(LayerCase{"PlayScene_1", false}, LayerCase{"PlayScene_Canvas", true}),
                         [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.canvas ? "Canvas" : "Toolkit"); });

// Leaving the canvas scene gives the toolkit HUD back to the next battle.
TEST_F(HudLayer, TheNextToolkitBattleAfterACanvasBattleOpensItsHud) {
  ASSERT_NE(Battle("PlayScene_Canvas"), nullptr);
  ASSERT_FALSE(GUIManager::isOpen(UINames::BATTLE_UI));
  ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene_1"));
  for (int f = 0; f < 600 && engine::Assets::runningCount() > 0; ++f) Step();
  Step(2);
  EXPECT_EQ(SceneUI::Live(), nullptr);
  EXPECT_TRUE(GUIManager::isOpen(UINames::BATTLE_UI));
}

}  // namespace
