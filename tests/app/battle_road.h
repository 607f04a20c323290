#pragma once
// A game in one test: the game context over a fresh SQLite save, the shipped
// data, then the road a player takes from "Enter" to the hall and into a
// battle the way the fight button starts it (behind the loading screen).
#include <gtest/gtest.h>

#include "app/game_context.h"
#include "combat/player/player_data.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs_batch.h"
#include "engine/random.h"
#include "framework/data/global_data.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/ui_names.h"
#include "support/world_fixture.h"

namespace app_test {

class BattleRoad : public ::testing::Test {
 protected:
  BattleRoad() {
    engine::Log::SetEcho(false);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    EXPECT_TRUE(engine::PrefsBatch::UseSqlite(save_.path()));
    engine::Random::InitState(7);
  }

  // From "Enter" until the hall is open and the start-up is done.
  void ToHall() {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Enter"));
    for (int f = 0; f < 600 && !(Main::instance() && Main::instance()->startupDone() &&
                                 GUIManager::isOpen(UINames::HALL_UI) && engine::Assets::runningCount() == 0);
         ++f)
      Step();
    ASSERT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  }
  // The hall, then the battle of `level` as the fight button starts it.
  void StartBattle(int level = 1) {
    ToHall();
    if (HasFatalFailure()) return;
    GlobalData::levelNum(level);
    GlobalData::SetModeType(EN_MODETYPE::E_Adventure);
    GUIManager::Call(UINames::HALL_UI, false);
    LoadingView::Show(0);
    LoadingView::fgui()->StartLoadScene();
  }
  void Step() { engine::World::Get().Step(1.0 / 60.0); }
  static PlayerData* Police() {
    engine::Object* o = engine::Object::FindByName("Police");
    return o ? o->GetComponent<PlayerData>() : nullptr;
  }

  testing_support::TempDir save_;
  app::GameContext game_;
};

}  // namespace app_test
