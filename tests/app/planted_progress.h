#pragma once
// A campaign won up to a level, planted in a save folder that a first run of
// the game made: the levels before it passed with one star each, the level
// itself open. Written by the game's own profile in a game of its own, as if
// played, so that a test reaches a late level without playing all before it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_context.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs_batch.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/save_manager.h"

namespace app_test {

inline void PlantProgressTo(const std::filesystem::path& data, const std::filesystem::path& save, int level) {
  app::GameContext game;
  engine::Log::SetEcho(false);
  engine::DataFiles::SetRoot(data.string());
  ASSERT_TRUE(engine::PrefsBatch::UseSqlite(save.string()));
  ASSERT_TRUE(engine::SceneManager::LoadScene("Enter"));
  for (int f = 0; f < 1200 && !(Main::instance() && Main::instance()->startupDone() &&
                                GUIManager::isOpen(UINames::HALL_UI) && engine::Assets::runningCount() == 0);
       ++f)
    engine::World::Get().Step(1.0 / 60);
  ASSERT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  for (int l = 1; l < level; ++l) {
    SaveManager::Instance().saveLevelStatus(l, 2);
    SaveManager::Instance().saveLevelStar(l, 1);
  }
  SaveManager::Instance().saveLevelStatus(level, 1);
  engine::World::Get().Step(1.0 / 60);
  engine::World::Get().SendQuit();
}

}  // namespace app_test
