#pragma once
// A started profile on the shipped tables over a journaled memory store, with
// the weapon, item, reward and VIP services installed; events seen are counted.
// Each run (the first one and every restart) has a context of its own; the
// stored values live in the fixture and outlive the runs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "combat/weapons/weapon_data_manager.h"
#include "config/config_manager.h"
#include "engine/context.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "profile/services.h"
#include "support/shared_store.h"
#include "support/world_fixture.h"

namespace testing_support {

class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    InstallServices();
    StartProfile();
  }
  // The run ends while the fixture's fakes it refers to still live.
  void TearDown() override { run_.reset(); }

  // Overridden by the meta tests to install their services too.
  // The weapon records answer the profile as in the game.
  virtual void InstallServices() {
    engine::Context::Current().Install<profile::WeaponStore, WeaponDataManager>();
    WeaponDataManager::Instance();
  }

  // Every manager and service of the run goes with its context; a new run
  // context takes its place, over the same stored values.
  void ResetAll() {
    StartNextRun(run_);
    engine::Log::SetEcho(false);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    engine::Prefs::UseStore(std::make_unique<engine::JournaledPrefsStore>(
        std::make_unique<SharedStore>(&stored_, /*persists=*/false)));
  }

  // The start-up order of the game data: weapons, items, the profile.
  virtual void StartProfile() {
    WeaponDataManager::Instance().weaponDataInitLocal();
    PlayerDataManager::GetInstance().StartUp();
  }

  // A process restart: every service forgets its memory, the store stays.
  void Restart() {
    ResetAll();
    InstallServices();
    StartProfile();
  }

  PlayerDataManager& profile() { return PlayerDataManager::GetInstance(); }
  WeaponDataManager& weapons() { return WeaponDataManager::Instance(); }
  void SetGold(std::int32_t v) { ASSERT_TRUE(profile().MoneyChange(v - profile().GoldMoney())); }
  void SetDiamonds(std::int32_t v) { ASSERT_TRUE(profile().DiamondsChange(v - profile().Diamonds())); }

  // Counts sends of a no-argument event.
  template <class E>
  void Count(const E& e, const std::string& name) {
    GlobalEventRegistry::Register(e, EventOwner(this), MethodTag(name), [this, name] { ++seen_[name]; });
  }
  int Seen(const std::string& name) { return seen_[name]; }

  std::map<std::string, int> seen_;
  engine::PrefMap stored_;                // what the runs stored
  std::unique_ptr<engine::Context> run_;  // the current run's managers and services
};

}  // namespace testing_support
