// A mission collection is one stored unit: a child process collects missions
// on the SQLite preferences and kills itself right before its n-th write to the
// file, so every point inside a collection is hit; the parent then finds each
// mission's reward stored exactly when its collected flag is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/http.h"
#include "meta/energy_mgr.h"
#include "meta/mission_manager.h"
#include "meta_fixture.h"
#include "support/killing_store.h"

namespace {

namespace fs = std::filesystem;
using testing_support::KillingStore;

// Collected in this order; their rewards: 2 and 3 gold, 5 to 7 diamonds and item 501.
constexpr int kOrder[] = {2, 3, 5, 6, 7};

class MissionDurability : public testing_support::MetaTest, public ::testing::WithParamInterface<int> {
 protected:
  void StartProfile() override {
    MetaTest::StartProfile();
    engine::Http::UseScripted();
    EnergyMgr::Instance().Init();
  }
  const STR_MissionContent& Listed(int id) {
    auto& m = MissionManager::Instance();
    m.RefreshCurrentDailyMission();
    m.RefreshCurrentMainMission();
    for (const auto* list : {&m.m_dailyMissionList, &m.m_mainMissionList})
      for (const auto& c : *list)
        if (c.id == id) return c;
    ::_exit(6);
  }
  [[noreturn]] void CollectUntilKilled() {
    engine::Log::SetEcho(false);
    ResetAll();
    auto file = engine::SqlitePrefsStore::Open(dir_);
    if (!file) ::_exit(3);
    engine::Prefs::UseStore(
        std::make_unique<engine::JournaledPrefsStore>(std::make_unique<KillingStore>(std::move(file), GetParam())));
    InstallServices();
    StartProfile();
    auto& save = SaveManager::Instance();
    save.addDailyDataByType(2, 50);
    save.addDailyDataByType(5, 10);
    save.addDailyDataByType(3, 10);
    KillingStore::armed = true;
    for (int id : kOrder)
      if (!MissionManager::Instance().ReceiveAward(Listed(id))) ::_exit(5);
    ::_exit(0);
  }
  fs::path dir_ = fs::temp_directory_path() / ("sp-mission-kill-" + std::to_string(::getpid()));
};

TEST_P(MissionDurability, RewardAndCollectedFlagAreStoredTogether) {
  fs::remove_all(dir_);
  // The first run: a profile stored before the child starts.
  ResetAll();
  ASSERT_TRUE(engine::PrefsBatch::UseSqlite(dir_));
  InstallServices();
  StartProfile();
  const std::int32_t gold = profile().GoldMoney(), diamonds = profile().Diamonds();
  const std::int32_t parts = items().getItemNumById(501);
  ResetAll();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) CollectUntilKilled();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const bool killed = WIFSIGNALED(status);
  ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;

  ResetAll();
  ASSERT_TRUE(engine::PrefsBatch::UseSqlite(dir_));
  InstallServices();
  StartProfile();
  auto got = [](int id) { return MissionManager::IsMissionAwardGet(id) ? 1 : 0; };
  EXPECT_EQ(profile().GoldMoney(), gold + 400 * got(2) + 600 * got(3));
  EXPECT_EQ(profile().Diamonds(), diamonds + 10 * got(5) + 20 * got(6) + 30 * got(7));
  EXPECT_EQ(items().getItemNumById(501), parts + got(5) + got(6) + got(7));
  int collected = 0;
  for (int id : kOrder) collected += got(id);
  if (!killed) {
    EXPECT_EQ(collected, 5);
  }
  ResetAll();
  fs::remove_all(dir_);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, MissionDurability, ::testing::Range(1, 41),
                         [](const auto& info) { return "BeforeWrite" + std::to_string(info.param); });

}  // namespace
