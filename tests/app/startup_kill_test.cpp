// The start from "Enter" to the hall killed (SIGKILL) right before each of its
// writes to the SQLite store, k over every write an uninterrupted start makes:
// a new player's first start, the first start of a new day and a start that
// finds an online-reward table of another count than the stored one. The file
// is then read with SQLite itself: it passes its integrity check, holds
// exactly what the store had made durable before write k, and each group the
// start stores (the new profile with its "Firstgame" flag, the daily reset,
// the online-reward migration) is wholly there or wholly absent. A restart
// from it reaches the hall and stores what an uninterrupted start stores.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/game_context.h"
#include "config/config_manager.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/prefs_batch.h"
#include "framework/startup/main.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/pref_keys.h"
#include "support/killing_store.h"
#include "support/store_file.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::KillingStore;
using testing_support::TempDir;

// 2024-03-10 12:00 UTC, and the day after.
constexpr std::int64_t kDay1 = 1710072000;
constexpr std::int64_t kDay2 = kDay1 + 24 * 3600;

using Pairs = testing_support::StoredPairs;
using FileRead = testing_support::StoreFile;
using testing_support::Diff;
using testing_support::Lookup;
using testing_support::SameOn;

FileRead ReadFile(const fs::path& dir) { return testing_support::ReadStoreFile(dir); }

struct Start {
  bool hall = false;
  std::vector<std::string> failures;
  int writes = 0;
};

// One process's start from "Enter" over the file in `dir` at the wall-clock
// instant `now`, until the hall is open; killed before write `killAt` if that
// comes first. `afterWrite` is told of each write made.
Start StartGame(const fs::path& dir, int killAt, std::int64_t now,
                const std::function<void(const KillingStore::Write&)>& afterWrite = {}) {
  Start s;
  app::GameContext game;
  engine::Log::SetEcho(false);
  engine::Clock::SetFake(now);
  engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
  auto file = engine::SqlitePrefsStore::Open(dir);
  if (!file) {
    s.failures.push_back("the store does not open");
    return s;
  }
  auto killing = std::make_unique<KillingStore>(std::move(file), killAt, afterWrite);
  const KillingStore* store = killing.get();
  engine::Prefs::UseStore(std::make_unique<engine::JournaledPrefsStore>(std::move(killing)));
  game.startup().onFailed = [&s](std::string_view text) { s.failures.emplace_back(text); };
  if (!engine::SceneManager::LoadScene("Enter")) s.failures.push_back("scene Enter does not load");
  for (int frame = 0; frame < 600 && !s.hall && s.failures.empty(); ++frame) {
    engine::World::Get().Step(1.0 / 60.0);
    const Main* main = Main::instance();
    s.hall = main && main->startupDone() && GUIManager::isOpen(UINames::HALL_UI) &&
             engine::Assets::runningCount() == 0;
  }
  s.writes = store->writes();
  return s;
}

// A group of keys the start stores together; `marker` holds its new value once
// it is stored. No keys: every key the file holds after the start.
struct Group {
  std::string name;
  std::string marker;
  std::set<std::string> keys;
};

class StartupKill : public ::testing::Test {
 protected:
  // Runs the start from `base_` once to count its writes and note what the file
  // holds after each, then once per write killed right before it.
  void KillAtEveryWrite(std::int64_t now, std::vector<Group> groups) {
    const FileRead before = ReadFile(base_.path());
    TempDir whole;
    fs::copy(base_.path(), whole.path(), fs::copy_options::recursive);
    std::vector<Pairs> durable{before.pairs};  // the file after 0, 1, 2... writes
    const Start dry = StartGame(whole.path(), 0, now, [&](const KillingStore::Write& w) {
      // Inside a group the file does not change until its commit.
      durable.push_back(w.inGroup ? durable.back() : ReadFile(whole.path()).pairs);
    });
    ASSERT_TRUE(dry.hall) << (dry.failures.empty() ? "the hall did not open" : dry.failures.front());
    ASSERT_GT(dry.writes, 0);
    ASSERT_EQ(durable.size(), static_cast<size_t>(dry.writes) + 1);
    const FileRead after = ReadFile(whole.path());
    ASSERT_EQ(after.integrity, "ok");

    // Each group: once its marker changes it is complete, so the file after
    // that write shows the whole group.
    std::vector<Pairs> complete;
    for (Group& g : groups) {
      if (g.keys.empty())
        for (const auto& [key, value] : after.pairs) g.keys.insert(key);
      ASSERT_NE(Lookup(before.pairs, g.marker), Lookup(after.pairs, g.marker)) << g.name << " is not stored";
      size_t at = 0;
      while (Lookup(durable[at], g.marker) == Lookup(before.pairs, g.marker)) ++at;
      complete.push_back(durable[at]);
      for (const std::string& key : g.keys)
        EXPECT_NE(Lookup(before.pairs, key), Lookup(durable[at], key)) << g.name << ": " << key << " is not part of it";
    }

    // The kills, a few at a time, each on a copy of the file before the start.
    constexpr int kAtOnce = 6;
    std::vector<std::unique_ptr<TempDir>> trials;
    std::vector<pid_t> children;
    std::vector<int> statuses(static_cast<size_t>(dry.writes), -1);
    auto reap = [&](size_t i) {
      int status = 0;
      if (::waitpid(children[i], &status, 0) == children[i]) statuses[i] = status;
    };
    for (int k = 1; k <= dry.writes; ++k) {
      trials.push_back(std::make_unique<TempDir>());
      fs::copy(base_.path(), trials.back()->path(), fs::copy_options::recursive);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        StartGame(trials.back()->path(), k, now);
        ::_exit(0);
      }
      children.push_back(child);
      if (children.size() > kAtOnce) reap(children.size() - 1 - kAtOnce);
    }
    for (size_t i = children.size() > kAtOnce ? children.size() - kAtOnce : 0; i < children.size(); ++i) reap(i);

    std::set<Pairs> restarted;  // a restart from the same file does the same
    for (int k = 1; k <= dry.writes; ++k) {
      SCOPED_TRACE("killed before write " + std::to_string(k) + " of " + std::to_string(dry.writes));
      const int status = statuses[static_cast<size_t>(k) - 1];
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      const fs::path& dir = trials[static_cast<size_t>(k) - 1]->path();
      const FileRead killed = ReadFile(dir);
      ASSERT_EQ(killed.integrity, "ok");
      EXPECT_EQ(Diff(killed.pairs, durable[static_cast<size_t>(k) - 1]), "")
          << "the file is not what was durable before the write";
      for (size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        const bool stored = Lookup(killed.pairs, g.marker) != Lookup(before.pairs, g.marker);
        EXPECT_TRUE(SameOn(killed.pairs, stored ? complete[i] : before.pairs, g.keys))
            << g.name << (stored ? " is partly stored" : " is partly there though its marker is not");
      }

      if (!restarted.insert(killed.pairs).second) continue;
      const Start again = StartGame(dir, 0, now);
      EXPECT_TRUE(again.hall) << (again.failures.empty() ? "the hall did not open" : again.failures.front());
      const FileRead then = ReadFile(dir);
      EXPECT_EQ(then.integrity, "ok");
      EXPECT_EQ(Diff(then.pairs, after.pairs), "") << "the restart stores another profile than one whole start";
    }
  }

  // The file of a player who started once on day 1, changed as `change` does.
  void Prepare(const std::function<void()>& change) {
    ASSERT_TRUE(StartGame(base_.path(), 0, kDay1).hall);
    app::GameContext game;
    engine::Log::SetEcho(false);
    ASSERT_TRUE(engine::Prefs::UseSqlite(base_.path()));
    change();
  }

  TempDir base_;
};

std::set<std::string> DailyKeys() {
  std::set<std::string> keys{std::string(prefkeys::kDayStamp)};
  for (int t = 1; t <= 8; ++t) keys.insert(prefkeys::DailyData(t));
  return keys;
}

TEST_F(StartupKill, NewPlayersFirstStart) {
  // The new profile: every key a first start stores comes with its flag.
  KillAtEveryWrite(kDay1, {{"the new profile", std::string(prefkeys::kFirstgame), {}},
                           {"the daily reset", std::string(prefkeys::kDayStamp), DailyKeys()}});
}

TEST_F(StartupKill, ANewDaysStart) {
  // Yesterday's counters, and the daily missions 1 to 4 collected yesterday:
  // their collected flags are part of the day's reset.
  Prepare([] {
    for (int t = 1; t <= 8; ++t) engine::Prefs::SetInt(prefkeys::DailyData(t), 10 + t);
    for (int id = 1; id <= 4; ++id) engine::Prefs::SetInt(prefkeys::MissionIsGet(id), 1);
  });
  std::set<std::string> keys = DailyKeys();
  for (int id = 1; id <= 4; ++id) keys.insert(prefkeys::MissionIsGet(id));
  KillAtEveryWrite(kDay2, {{"the daily reset", std::string(prefkeys::kDayStamp), keys}});
}

TEST_F(StartupKill, AMigrationsStart) {
  int rows = 0;
  // Stored for a table of two rows more, with rewards taken and time counted.
  Prepare([&rows] {
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    rows = config::tables::online_time_reward::Instance().num();
    engine::Prefs::SetInt(prefkeys::kOnlineCount, rows + 2);
    for (int i = 0; i < rows + 2; ++i) engine::Prefs::SetInt(prefkeys::OnlineState(i), 2);
    engine::Prefs::SetFloat(prefkeys::kOnlineCountDownTime, 321.5f);
  });
  ASSERT_GT(rows, 0);
  Group migration{"the online-reward migration", std::string(prefkeys::kOnlineCount),
                  {std::string(prefkeys::kOnlineCount), std::string(prefkeys::kOnlineCountDownTime)}};
  for (int i = 0; i < rows; ++i) migration.keys.insert(prefkeys::OnlineState(i));
  KillAtEveryWrite(kDay1, {migration});
}

}  // namespace
