// A won level is stored whole or not at all, whatever kills the game: a child
// process shows the level-complete screen on the SQLite preferences, plays it
// to the end and quits to the hall, and is killed with SIGKILL right before
// one of its writes or at one of its frames. The parent then finds either the
// level passed with its stars, the next level open and every reward granted
// once, or none of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "battle/game_level_up_mediator.h"
#include "battle/game_success_mediator.h"
#include "engine/prefs_batch.h"
#include "engine/scene.h"
#include "profile/luck_bag_manager.h"
#include "result_fixture.h"
#include "support/killing_store.h"
#include "support/pipe_io.h"
#include "ui_packages/GameLevelUp.h"
#include "ui_packages/GameSuccess.h"

namespace {

namespace fs = std::filesystem;

struct Profile {
  std::int32_t gold, diamonds, grenades, luckBag, level, exp, state1, stars1, state2;
  bool operator==(const Profile&) const = default;
};

class ResultKill : public result_test::ResultTest {
 protected:
  void TearDown() override {
    ResetAll();  // the file is closed before its folder goes
    fs::remove_all(dir_);
    ResultTest::TearDown();
  }
  void Open() {
    ResetAll();
    ASSERT_TRUE(engine::PrefsBatch::UseSqlite(dir_));
    InstallServices();
    StartProfile();
  }
  Profile Read() {
    SaveManager& save = SaveManager::Instance();
    save.ModeGroup.clear();
    return {profile().GoldMoney(),
            profile().Diamonds(),
            items().getItemNumById(401),
            LuckBagManager::getNumber(),
            profile().P_playerData.m_level,
            profile().P_playerData.m_curExp,
            save.loadLevelStatusForLevel(1),
            save.loadLevelStarForLevel(1),
            save.loadLevelStatusForLevel(2)};
  }

  // What the child reports after a run it was not killed in.
  struct Report {
    int writes = 0, frames = 0;
    int shownAt = 0;           // the frame the screen showed in
    std::vector<int> commits;  // the writes that commit a group
  };

  // The child: the whole result from the show to the hall; killed before write
  // `killWrite` or at frame `killFrame` after the show (0: neither).
  [[noreturn]] void RunChild(int killWrite, int killFrame, int reportFd) {
    engine::Log::SetEcho(false);
    ResetAll();
    testing_support::KillingStore* store = nullptr;
    std::vector<int> commits;
    store = testing_support::UseKillingSqlite(dir_, [&store, &commits](const testing_support::KillingStore::Write& w) {
      if (w.kind == 'G' && store) commits.push_back(store->writes());
    });
    if (!store) ::_exit(3);
    InstallServices();
    StartProfile();
    auto& s = GameStatistics::data();
    s.m_killAllEnemy = true;
    s.m_maxCommboCount = 3;
    auto& drops = DropItemDataManger::Instance();
    drops.AddDropItemNumByType(8888, 3);
    drops.AddDropRealItemNumByType(401, 2);
    drops.AddDropRealItemNumByType(1234, 2);
    GlobalData::Instance().m_expRatio = 7;
    commits.clear();
    store->Arm(killWrite);
    GUIManager::Call(UINames::GAMESUCCESS_UI, true);
    int frame = 0;
    auto step = [&] {
      if (++frame == killFrame) ::raise(SIGKILL);
      Step();
    };
    GameSuccessMediator* m = nullptr;
    for (int i = 0; i < 10 && !m; ++i) {
      step();
      m = Mediator<GameSuccessMediator>(UINames::GAMESUCCESS_UI);
    }
    if (!m) ::_exit(4);
    const int shownAt = frame;
    for (int i = 0; i < 60 * 60 && !m->finished(); ++i) {
      step();
      if (auto* up = Mediator<GameLevelUpMediator>(UINames::GAMELEVELUP_UI); up && up->awaitingContinue())
        up->view()->m_continueBtn->FireClick(true, true);
    }
    if (!m->finished()) ::_exit(5);
    m->view()->m_btnsCom->m_quitBtn->FireClick(true, true);
    for (int i = 0; i < 60 * 4; ++i) step();
    if (engine::SceneManager::ActiveSceneName() != "Menu") ::_exit(6);
    if (reportFd >= 0) {
      const int head[4] = {store->writes(), frame, shownAt, static_cast<int>(commits.size())};
      if (!testing_support::WriteAll(reportFd, head, sizeof head) ||
          !testing_support::WriteAll(reportFd, commits.data(), commits.size() * sizeof(int)))
        ::_exit(7);
    }
    ::_exit(0);
  }

  // Runs a child from the stored base profile; answers whether it was killed.
  bool Fork(int killWrite, int killFrame, Report* report = nullptr) {
    int fds[2] = {-1, -1};
    if (report && ::pipe(fds) != 0) ADD_FAILURE() << "pipe";
    ResetAll();
    const pid_t child = ::fork();
    if (child == 0) {
      if (fds[0] >= 0) ::close(fds[0]);
      RunChild(killWrite, killFrame, fds[1]);
    }
    if (fds[1] >= 0) ::close(fds[1]);
    if (report) {
      int head[4] = {0, 0, 0, 0};
      EXPECT_TRUE(testing_support::ReadAll(fds[0], head, sizeof head));
      report->writes = head[0];
      report->frames = head[1];
      report->shownAt = head[2];
      report->commits.assign(static_cast<size_t>(std::max(0, head[3])), 0);
      EXPECT_TRUE(testing_support::ReadAll(fds[0], report->commits.data(), report->commits.size() * sizeof(int)));
      ::close(fds[0]);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status);
    EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "child status " << status;
    return killed;
  }

  // A fresh base profile on the file; answers it.
  Profile Base() {
    ResetAll();
    fs::remove_all(dir_);
    Open();
    return Read();
  }

  fs::path dir_ = fs::temp_directory_path() / ("sp-result-kill-" + std::to_string(::getpid()));
};

TEST_F(ResultKill, TheLevelAndEveryRewardAreStoredTogetherOrNotAtAll) {
  const Profile base = Base();
  ASSERT_EQ(base.state1, 1);
  ASSERT_EQ(base.state2, 0);
  const Profile won{base.gold + 100, base.diamonds + 3, base.grenades + 2, base.luckBag + 2, 3, 50, 2, 2, 1};

  Report report;
  ASSERT_FALSE(Fork(0, 0, &report));
  Open();
  ASSERT_EQ(Read(), won);
  ASSERT_GT(report.writes, 0);
  ASSERT_FALSE(report.commits.empty());
  ASSERT_GT(report.frames, 60);

  // Before the first writes, around every commit, the last write; then frames
  // from the first one after the show to the hall.
  std::set<int> writes{1, 2, report.writes};
  for (int c : report.commits)
    for (int w : {c - 1, c, c + 1})
      if (w >= 1 && w <= report.writes) writes.insert(w);
  const int shown = report.shownAt;
  std::set<int> frames{shown + 1, shown + 2, shown + 10, shown + 30, report.frames / 2, report.frames - 1};
  for (int f = shown + 60; f < report.frames; f += 60) frames.insert(f);

  auto check = [&](const std::string& where, bool killed) {
    SCOPED_TRACE(where + (killed ? " (killed)" : " (not killed)"));
    Open();
    const Profile now = Read();
    EXPECT_TRUE(now == won || now == base) << "gold " << now.gold << " diamonds " << now.diamonds << " level "
                                           << now.level << " state " << now.state1;
    if (!killed) {
      EXPECT_EQ(now, won);
    }
  };
  for (int w : writes) {
    Base();
    check("before write " + std::to_string(w), Fork(w, 0));
  }
  // The result is stored at the show: a kill at any frame after it finds it whole.
  for (int f : frames) {
    Base();
    Fork(0, f);
    Open();
    EXPECT_EQ(Read(), won) << "killed at frame " << f << " (shown at " << shown << ")";
  }
}

}  // namespace
