// A process killed in the middle of a burst of currency changes leaves the
// stored gold and diamonds at the amounts it acknowledged (or one change
// further: the change that was stored but not yet acknowledged).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs.h"
#include "profile/pref_keys.h"
#include "profile_fixture.h"
#include "support/pipe_io.h"

using profile_test::ProfileTest;

namespace {

struct Ack {
  char currency;  // 'g' gold, 'd' diamonds
  std::int32_t amount;
};

[[noreturn]] void RunChild(const std::filesystem::path& dir, int out) {
  if (!engine::Prefs::UseSqlite(dir)) _exit(3);
  auto& p = PlayerDataManager::GetInstance();
  p.StartUp();
  for (int i = 0; i < 100000; ++i) {
    bool gold = i % 2 == 0;
    std::int32_t delta = (i % 7 == 3) ? -1 : 3;
    bool ok = gold ? p.MoneyChange(delta) : p.DiamondsChange(delta);
    if (!ok) continue;
    Ack a{gold ? 'g' : 'd', gold ? p.GoldMoney() : p.Diamonds()};
    if (!testing_support::WriteAll(out, &a, sizeof a)) _exit(4);
  }
  _exit(0);
}

}  // namespace

TEST_F(ProfileTest, KilledDuringCurrencyBurstKeepsAcknowledgedAmounts) {
  // The child opens its own connection; the parent holds none across the fork.
  engine::Prefs::UseMemory();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    RunChild(save_.path(), fds[1]);
  }
  close(fds[1]);

  std::int32_t gold = -1, diamonds = -1;
  int acks = 0;
  Ack a{};
  auto readAck = [&] {
    if (!testing_support::ReadAll(fds[0], &a, sizeof a)) return false;
    (a.currency == 'g' ? gold : diamonds) = a.amount;
    ++acks;
    return true;
  };
  while (acks < 120 && readAck()) {
  }
  ASSERT_EQ(acks, 120) << "the child stopped early";
  kill(child, SIGKILL);
  while (readAck()) {
  }
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  Restart();
  std::int32_t storedGold = engine::Prefs::GetInt(prefkeys::kGold);
  std::int32_t storedDiamonds = engine::Prefs::GetInt(prefkeys::kDiamonds);
  // The one change in flight moves an amount by -1 or +3.
  auto consistent = [](std::int32_t stored, std::int32_t acked) {
    return stored == acked || stored == acked + 3 || stored == acked - 1;
  };
  EXPECT_TRUE(consistent(storedGold, gold)) << storedGold << " vs " << gold;
  EXPECT_TRUE(consistent(storedDiamonds, diamonds)) << storedDiamonds << " vs " << diamonds;
  // The profile starts from what was stored.
  PlayerDataManager::GetInstance().StartUp();
  EXPECT_EQ(PlayerDataManager::GetInstance().GoldMoney(), storedGold);
  EXPECT_EQ(PlayerDataManager::GetInstance().Diamonds(), storedDiamonds);
}
