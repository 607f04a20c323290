// A purchase is one stored unit: a child process buys in a burst on the SQLite
// preferences and acknowledges each purchase once it returned. It is killed with
// SIGKILL either by the parent after some acknowledgements or by itself right
// before its n-th write to the file (so every point inside a purchase is hit);
// the parent then finds gold, diamonds and bag matching exactly the purchases
// that were stored, with no purchase half applied.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cerrno>
#include <filesystem>

#include "meta_fixture.h"
#include "support/killing_store.h"
#include "support/pipe_io.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MetaTest;

constexpr std::int32_t kGold = 9'000'000, kDiamonds = 900'000;

using testing_support::ReadAll;
using testing_support::WriteAll;

using testing_support::KillingStore;

// Param: > 0 the parent kills after that many acknowledgements; < 0 the child
// kills itself before write number -param of the burst.
class PurchaseDurability : public MetaTest, public ::testing::WithParamInterface<int> {
 protected:
  void Open() {
    ResetAll();
    ASSERT_TRUE(engine::PrefsBatch::UseSqlite(dir_));
    InstallServices();
    StartProfile();
  }
  [[noreturn]] void BuyUntilKilled(int fd) {
    engine::Log::SetEcho(false);
    ResetAll();
    auto file = engine::SqlitePrefsStore::Open(dir_);
    if (!file) ::_exit(3);
    const int killAt = GetParam() < 0 ? -GetParam() : 1 << 30;
    engine::Prefs::UseStore(
        std::make_unique<engine::JournaledPrefsStore>(std::make_unique<KillingStore>(std::move(file), killAt)));
    InstallServices();
    StartProfile();
    profile().MoneyChange(kGold - profile().GoldMoney());
    profile().DiamondsChange(kDiamonds - profile().Diamonds());
    const std::array<std::int32_t, 3> ready{items().getItemNumById(401), items().getItemNumById(501),
                                            items().getItemNumById(502)};
    if (!WriteAll(fd, ready.data(), sizeof ready)) ::_exit(4);
    KillingStore::armed = true;
    for (std::int32_t seq = 0;; ++seq) {
      const bool ok = buy().GoodBuy(seq % 2 == 0 ? EN_KindType::e_ItemPre : EN_KindType::e_SVD);
      if (!ok) ::_exit(5);
      if (!WriteAll(fd, &seq, sizeof seq)) ::_exit(4);
    }
  }
  fs::path dir_ = fs::temp_directory_path() / ("sp-buy-kill-" + std::to_string(::getpid()));
};

TEST_P(PurchaseDurability, NoPurchaseIsHalfApplied) {
  fs::remove_all(dir_);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    BuyUntilKilled(fds[1]);
  }
  ::close(fds[1]);
  std::array<std::int32_t, 3> base{};
  ASSERT_TRUE(ReadAll(fds[0], base.data(), sizeof base));
  std::int32_t acked = 0, seq = 0;
  while (acked < GetParam() && ReadAll(fds[0], &seq, sizeof seq)) ++acked;
  if (GetParam() > 0) {
    ASSERT_EQ(::kill(child, SIGKILL), 0);
  }
  while (ReadAll(fds[0], &seq, sizeof seq)) ++acked;
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

  Open();
  const std::int32_t packs = SaveManager::Instance().LoadSGoodById(15).m_count;
  const std::int32_t kits = SaveManager::Instance().LoadSGoodById(37).m_count;
  EXPECT_GE(packs + kits, acked);
  EXPECT_LE(packs + kits, acked + 1);
  EXPECT_EQ(profile().GoldMoney(), kGold - 5000 * packs);
  EXPECT_EQ(profile().Diamonds(), kDiamonds - 100 * kits);
  EXPECT_EQ(items().getItemNumById(401), base[0] + 3 * packs);
  EXPECT_EQ(items().getItemNumById(501), base[1] + 5 * kits);
  EXPECT_EQ(items().getItemNumById(502), base[2] + 2 * kits);
  ResetAll();  // a new run: the file is closed before its folder goes
  fs::remove_all(dir_);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, PurchaseDurability, ::testing::Values(1, 7, 40, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11,
                                                                  -12, -13, -14, -15, -16, -17, -18, -19, -20, -21,
                                                                  -22, -23, -24, -25, -26, -27, -28, -29, -30),
                         [](const auto& info) {
                           return info.param > 0 ? "After" + std::to_string(info.param) + "Purchases"
                                                 : "BeforeWrite" + std::to_string(-info.param);
                         });

}  // namespace
