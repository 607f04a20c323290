// A chapter's star box pays once, whatever kills the game: a child process
// claims an earned box on the SQLite preferences and is killed right before its
// n-th write (or not at all); after a restart the parent finds either the box
// claimed with its diamonds paid or neither, and a claim then pays only a box
// that was not claimed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "meta/star_award.h"
#include "meta_fixture.h"
#include "support/killing_store.h"

namespace {

namespace fs = std::filesystem;

// Param: the write the child dies before; 0 for no kill.
class StarBoxDurability : public testing_support::MetaTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    ResetAll();  // the file is closed before its folder goes
    fs::remove_all(dir_);
    MetaTest::TearDown();
  }
  void Open() {
    ResetAll();
    ASSERT_TRUE(engine::PrefsBatch::UseSqlite(dir_));
    InstallServices();
    StartProfile();
  }
  [[noreturn]] void ClaimUntilKilled() {
    engine::Log::SetEcho(false);
    ResetAll();
    testing_support::KillingStore* store = testing_support::UseKillingSqlite(dir_);
    if (!store) ::_exit(3);
    InstallServices();
    StartProfile();
    store->Arm(GetParam());
    const bool first = ChapterBox::Claim(1, 8888);
    const bool second = ChapterBox::Claim(1, 8888);
    ::_exit(first && !second ? 0 : 6);
  }
  fs::path dir_ = fs::temp_directory_path() / ("sp-box-kill-" + std::to_string(::getpid()));
};

TEST_P(StarBoxDurability, TheBoxIsPaidWithItsFlagOrNotAtAll) {
  fs::remove_all(dir_);
  Open();
  testing_support::PassChapter(1, 15);
  ASSERT_EQ(ChapterBox::Refresh(1, ChapterBox::Stars(1)), 1);
  const std::int32_t before = profile().Diamonds();
  ResetAll();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ClaimUntilKilled();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

  Open();
  const std::int32_t reward = ChapterBox::Diamonds(1);
  ASSERT_GT(reward, 0);
  const std::int32_t flag = SaveManager::Instance().GetChapterDimandFlag(1);
  ASSERT_TRUE(flag == 1 || flag == 2) << flag;
  EXPECT_EQ(profile().Diamonds(), before + (flag == 2 ? reward : 0));
  // Reopened: a claimed box pays nothing, an unclaimed one pays once.
  EXPECT_EQ(ChapterBox::Claim(1, 8888), flag == 1);
  EXPECT_FALSE(ChapterBox::Claim(1, 8888));
  EXPECT_EQ(profile().Diamonds(), before + reward);
  EXPECT_EQ(SaveManager::Instance().GetChapterDimandFlag(1), 2);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, StarBoxDurability, ::testing::Values(0, 1, 2, 3, 4, 5, 6),
                         [](const auto& info) {
                           return info.param == 0 ? std::string("NoKill") : "BeforeWrite" + std::to_string(info.param);
                         });

}  // namespace
