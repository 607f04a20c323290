// A day's sign-in pays once whatever is killed or reopened: a child process
// signs in on the SQLite preferences and is killed with SIGKILL right before
// its n-th write to the file (or not at all). The parent then finds either the
// whole sign-in (reward, counts and date) or none of it, and signing in again
// on the reopened board, twice, leaves exactly one day paid.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/prefs_batch.h"
#include "meta/meta_fixture.h"
#include "screens/lobby/attendance.h"
#include "support/killing_store.h"

namespace {

namespace fs = std::filesystem;

// 2024-03-10, noon UTC: row 1 of "sign_in_31" pays 11 diamonds.
constexpr std::int64_t kToday = 1710072000;
constexpr std::int32_t kDayReward = 11;

class AttendanceKill : public testing_support::MetaTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { engine::Clock::SetFake(kToday); }
  void TearDown() override {
    ResetAll();  // the file is closed before its folder goes
    fs::remove_all(dir_);
    MetaTest::TearDown();
  }
  void Open() {
    ResetAll();
    engine::Clock::SetFake(kToday);
    ASSERT_TRUE(engine::PrefsBatch::UseSqlite(dir_));
    InstallServices();
    StartProfile();
  }
  [[noreturn]] void SignInUntilKilled() {
    engine::Log::SetEcho(false);
    ResetAll();
    engine::Clock::SetFake(kToday);
    testing_support::KillingStore* store = testing_support::UseKillingSqlite(dir_);
    if (!store) ::_exit(3);
    InstallServices();
    StartProfile();
    store->Arm(GetParam());
    if (!AttendanceBook::SignIn(engine::Clock::Now())) ::_exit(4);
    ::_exit(0);
  }
  fs::path dir_ = fs::temp_directory_path() / ("sp-sign-kill-" + std::to_string(::getpid()));
};

TEST_P(AttendanceKill, TheDayIsPaidOnce) {
  fs::remove_all(dir_);
  Open();
  const std::int32_t base = profile().Diamonds();
  ResetAll();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) SignInUntilKilled();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const bool killed = WIFSIGNALED(status);
  ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "child status " << status;
  if (GetParam() == 0) {
    EXPECT_FALSE(killed);
  }

  Open();
  const engine::DateTime today = engine::Clock::Now();
  const bool stored = AttendanceBook::SignedOn(today);
  if (!killed) {
    EXPECT_TRUE(stored);
  }
  EXPECT_EQ(profile().Diamonds(), base + (stored ? kDayReward : 0));
  EXPECT_EQ(AttendanceBook::MonthDays(), stored ? 1 : 0);
  EXPECT_EQ(AttendanceBook::TotalDays(), stored ? 1 : 0);
  EXPECT_EQ(AttendanceBook::SignIn(today), !stored);
  EXPECT_FALSE(AttendanceBook::SignIn(today));
  EXPECT_EQ(profile().Diamonds(), base + kDayReward);
  EXPECT_EQ(AttendanceBook::MonthDays(), 1);
  EXPECT_EQ(AttendanceBook::TotalDays(), 1);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, AttendanceKill, ::testing::Range(0, 10), [](const auto& info) {
  return info.param == 0 ? std::string("NotKilled") : "BeforeWrite" + std::to_string(info.param);
});

}  // namespace
