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
#include "engine/context.h"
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

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::StartNextRun(run_);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Clock::SetFake(kStart, 0);
    engine::Random::InitState(7);
    ASSERT_TRUE(engine::Prefs::UseSqlite(save_.path()));
  }
  // The run ends, its store closed, before the save folder goes.
  void TearDown() override { EndRun(); }

  // A new run on the same save folder: fresh context, store connection and
  // managers; the clock and the random stream go on.
  void Restart() {
    testing_support::StartNextRun(run_);
    ASSERT_TRUE(engine::Prefs::UseSqlite(save_.path()));
  }

  // Counts PLAYERDATACHANGE sends.
  int* CountChanges() {
    auto* n = &changes_;
    GlobalEventRegistry::Register(EventName::PLAYERDATACHANGE, EventOwner(this), "count", [n] { ++*n; });
    return n;
  }

  // The end of a run: its managers and services go with its context.
  void EndRun() { run_.reset(); }

  std::unique_ptr<engine::Context> run_;  // the current run's managers and services
  testing_support::TempDir save_;
  int changes_ = 0;
};

}  // namespace profile_test
