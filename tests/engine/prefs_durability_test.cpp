// A write that returned survives the process being killed: a child process
// writes preferences and acknowledges each one through a pipe once SetX has
// returned; the parent kills it with SIGKILL mid-stream and then finds every
// acknowledged write in the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "support/pipe_io.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogCapture;
using engine::LogType;
using engine::Prefs;

using testing_support::TempDir;

// Far more than the child gets through before it is killed.
constexpr uint32_t kMaxWrites = 50'000'000;

std::string KeyFor(uint32_t seq) { return "seq." + std::to_string(seq); }
float FloatFor(uint32_t seq) { return static_cast<float>(seq % 100000) + 0.25f; }
std::string TextFor(uint32_t seq) { return "value " + std::to_string(seq) + " \xE2\x9C\x93"; }

// The child: one pref per sequence number, cycling through the three types, and
// "last" overwritten each time. Never returns.
[[noreturn]] void WriteUntilKilled(const fs::path& dir, int ackFd) {
  Log::SetEcho(false);
  if (!Prefs::UseSqlite(dir)) ::_exit(3);
  for (uint32_t seq = 0; seq < kMaxWrites; ++seq) {
    switch (seq % 3) {
      case 0: Prefs::SetInt(KeyFor(seq), static_cast<int32_t>(seq)); break;
      case 1: Prefs::SetFloat(KeyFor(seq), FloatFor(seq)); break;
      default: Prefs::SetString(KeyFor(seq), TextFor(seq)); break;
    }
    Prefs::SetInt("last", static_cast<int32_t>(seq));
    if (!testing_support::WriteAll(ackFd, &seq, sizeof seq)) ::_exit(4);
  }
  ::_exit(5);
}

// Reads one acknowledgement; false at end of stream.
bool ReadAck(int fd, uint32_t& seq) { return testing_support::ReadAll(fd, &seq, sizeof seq); }

class PrefsDurability : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  TempDir dir_;
  // The run's store closes before its folder goes.
  engine::Context run_;
};

TEST_P(PrefsDurability, EveryAcknowledgedWriteSurvivesSigkill) {
  const uint32_t killAfter = GetParam();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    WriteUntilKilled(dir_.path(), fds[1]);
  }
  ::close(fds[1]);

  std::vector<uint32_t> acked;
  uint32_t seq = 0;
  while (acked.size() < killAfter && ReadAck(fds[0], seq)) acked.push_back(seq);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  // Acks already in the pipe when the kill landed count too.
  while (ReadAck(fds[0], seq)) acked.push_back(seq);
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child ended by itself, status " << status;
  ASSERT_GE(acked.size(), killAfter);
  for (size_t i = 0; i < acked.size(); ++i) ASSERT_EQ(acked[i], i) << "acks out of order";

  LogCapture log;
  ASSERT_TRUE(Prefs::UseSqlite(dir_.path()));
  EXPECT_EQ(log.Count(LogType::Error), 0u) << "the killed child's file must open cleanly";
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);

  const uint32_t lastAcked = acked.back();
  // The child may have finished one more write before the kill took it.
  const int32_t last = Prefs::GetInt("last", -1);
  EXPECT_GE(last, static_cast<int32_t>(lastAcked));
  EXPECT_LE(last, static_cast<int32_t>(lastAcked) + 1);
  for (uint32_t s : acked) {
    SCOPED_TRACE("sequence " + std::to_string(s));
    switch (s % 3) {
      case 0: ASSERT_EQ(Prefs::GetInt(KeyFor(s), -1), static_cast<int32_t>(s)); break;
      case 1: ASSERT_EQ(Prefs::GetFloat(KeyFor(s), -1.f), FloatFor(s)); break;
      default: ASSERT_EQ(Prefs::GetString(KeyFor(s)), TextFor(s)); break;
    }
  }
  // Nothing beyond what the child could have started.
  EXPECT_FALSE(Prefs::HasKey(KeyFor(lastAcked + 2)));
}

INSTANTIATE_TEST_SUITE_P(KillPoints, PrefsDurability, ::testing::Values(1u, 25u, 300u),
                         [](const auto& info) {
                           return "After" + std::to_string(info.param) + "Acks";
                         });

}  // namespace
