#pragma once
// Tests of whole games over one save folder: each StartGame is a new process
// (a new game context with its own log, the shipped data and the folder's
// SQLite store) started at scene "Enter". The log of the run is printed when
// a test fails.
#include <gtest/gtest.h>

#include <any>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_context.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs_batch.h"
#include "framework/ui/notice_manager.h"
#include "support/world_fixture.h"

namespace app_test {

class GameProcessTest : public ::testing::Test {
 protected:
  ~GameProcessTest() override {
    if (HasFailure() && log_)
      for (const auto& e : log_->entries()) std::cerr << "log: " << e.text << "\n";
  }
  // Ends the game before (if any) and starts the next one at "Enter"; the
  // caller steps it on.
  void StartProcess() {
    ASSERT_TRUE(NewProcess());
    ASSERT_TRUE(engine::SceneManager::LoadScene("Enter"));
  }
  // The new game with its log over the folder's store, before any scene;
  // false when the store cannot be opened.
  bool NewProcess() {
    log_.reset();
    game_.reset();
    game_ = std::make_unique<app::GameContext>();
    log_.emplace();
    engine::Log::SetEcho(false);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    return engine::PrefsBatch::UseSqlite(save_.path());
  }

  testing_support::TempDir save_;
  std::unique_ptr<app::GameContext> game_;  // the game of the current run
  std::optional<engine::LogCapture> log_;   // its log
};

// The short prompts the game shows, recorded in order (the real prompt is a
// toolkit view with nothing to read back); the other kinds are dropped.
class RecordingNotices : public INoticeManager {
 public:
  explicit RecordingNotices(std::vector<std::string>* shown) : shown_(shown) {}
  void ShowPrompt(int, const std::any&, float, engine::ui::Color, int) override {}
  void ShowPrompt(const std::string&, engine::ui::Vec2, engine::ui::Color, engine::ui::Vec2, int) override {}
  void ShowPrompt(const std::string& message) override { shown_->push_back(message); }

 private:
  std::vector<std::string>* shown_;
};

}  // namespace app_test
