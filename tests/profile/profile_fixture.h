#pragma once
// A fresh profile for each test: the game's data tables, a fake clock, an
// SQLite preference store in a private save folder, no services installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "profile/services.h"
#include "support/world_fixture.h"

namespace profile_test {

// 2024-03-05 12:00:00 UTC.
inline constexpr std::int64_t kStart = 1709640000;

inline void ResetProfileState() {
  PlayerDataManager::ResetForTests();
  SaveManager::ResetForTests();
  profile::Services::Reset();
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProfileState();
    testing_support::StartNextRun(run_);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Clock::SetFake(kStart, 0);
    engine::Random::InitState(7);
    ASSERT_TRUE(engine::Prefs::UseSqlite(save_.path()));
  }
  void TearDown() override { ResetProfileState(); }

  // A new run on the same save folder: fresh context, store connection and managers.
  void Restart() {
    ResetProfileState();
    testing_support::StartNextRun(run_);
    ASSERT_TRUE(engine::Prefs::UseSqlite(save_.path()));
  }

  // Counts PLAYERDATACHANGE sends.
  int* CountChanges() {
    auto* n = &changes_;
    GlobalEventRegistry::Register(EventName::PLAYERDATACHANGE, EventOwner(this), "count", [n] { ++*n; });
    return n;
  }

  testing_support::TempDir save_;
  // The run's store closes before its folder goes.
  std::unique_ptr<engine::Context> run_;
  int changes_ = 0;
};

}  // namespace profile_test
