// The strikepoint executable run as a process on copies of the data folder:
// how it ends when the start cannot reach the hall.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;     // exit status, or -1 when it did not exit normally
  std::string output;  // standard output and error together
};

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class GameProcess : public ::testing::Test {
 protected:
  GameProcess() { fs::copy(SP_TEST_DATA_DIR, data(), fs::copy_options::recursive); }

  fs::path data() const { return dir_.path() / "data"; }
  fs::path save() const { return dir_.path() / "save"; }

  Outcome Run(const std::vector<std::string>& args) const {
    std::string command = Quoted(SP_BINARY_DIR "/app/strikepoint") + " --fast --data " + Quoted(data().string()) +
                          " --save " + Quoted(save().string());
    for (const auto& a : args) command += " " + Quoted(a);
    command += " 2>&1";
    Outcome r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }

  testing_support::TempDir dir_;
};

TEST_F(GameProcess, AFirstSceneWithoutTheMainObjectFailsAtOnce) {
  Outcome r = Run({"Menu"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("strikepoint: scene 'Menu' has no main object, so the hall never opens"),
            std::string::npos)
      << r.output;
  // With a frame count the same scene runs its frames.
  r = Run({"--frames", "5", "Menu"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("strikepoint: 5 frames"), std::string::npos) << r.output;
}

TEST_F(GameProcess, AHallThatNeverOpensEndsTheRunAfter3600Frames) {
  dir_.Write("data/ui/Hall_fui.bytes", "not a package");  // found before the generated one
  Outcome r = Run({});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("start-up: failed: the hall did not open within 3600 frames"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("strikepoint: 3600 frames"), std::string::npos) << r.output;
}

}  // namespace
