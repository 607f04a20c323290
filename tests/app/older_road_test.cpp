// The older road played by the strikepoint executable on the shipped data,
// as a player meets it: the title scene, the older lobby's mode choice, then
// the endless battle from the ranking, or a campaign level from the level map.
// Each run is on a fixed seed, against the local server (as the main job
// runs), and logs no warning and no error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "planted_progress.h"
#include "road_lines.h"
#include "table_cells.h"
#include "support/local_server.h"
#include "support/pipe_io.h"
#include "support/world_fixture.h"

namespace {

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The number after `key` in `line` ("score 120" -> 120); -1 without it.
int After(const std::string& line, const std::string& key) {
  const size_t at = line.find(key);
  return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + key.size());
}

class OlderRoadProcess : public ::testing::Test {
 protected:
  // On a copy of the shipped data, which a test may plant.
  OlderRoadProcess() {
    std::filesystem::copy(SP_TEST_DATA_DIR, data(), std::filesystem::copy_options::recursive);
  }
  std::filesystem::path data() const { return dir_.path() / "data"; }
  std::filesystem::path save() const { return dir_.path() / "save"; }
  testing_support::CommandOutcome Run(const std::vector<std::string>& args) const {
    std::string command = Quoted(SP_BINARY_DIR "/app/strikepoint") + " --fast --data " + Quoted(data().string()) +
                          " --save " + Quoted(save().string()) + " --date-server " +
                          Quoted(server_.DateUrl());
    for (const auto& a : args) command += " " + Quoted(a);
    return testing_support::RunCommand(command + " 2>&1");
  }
  // Lines the engine's log marks as warnings or errors, and failed loads.
  static std::vector<std::string> Complaints(const std::string& output) {
    std::vector<std::string> bad;
    for (const char* mark : {"warning: ", "error: "})
      for (const std::string& line : app_test::LinesStarting(output, mark)) bad.push_back(line);
    for (size_t at = output.find("加载失败"); at != std::string::npos; at = output.find("加载失败", at + 1))
      bad.push_back(output.substr(output.rfind('\n', at) + 1, 80));
    return bad;
  }

  testing_support::TempDir dir_;
  testing_support::LocalServer server_;
};

// From the title through the mode choice and the ranking into the endless
// battle: waves come in and are fought until the player falls, the score
// board counts the score, the best wave is stored, and the ranking back in the
// older lobby shows the new highest score.
TEST_F(OlderRoadProcess, TheEndlessModeIsPlayedFromTheTitleUntilThePlayerFalls) {
  ASSERT_TRUE(server_.running());
  // The shipped game: the endless levels grow until the finger falls.
  const testing_support::CommandOutcome r = Run({"--seed", "3", "--play", "endless"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Complaints(r.output), std::vector<std::string>{}) << r.output;
  for (const char* step : {" s] tap title start", " s] tap mode endless", " s] tap ranking battle",
                           " s] endless battle in scene PlayScene_Base on the canvas controls",
                           " s] wave 1 released", " s] result: endless battle ended", " s] tap endless board ok"})
    EXPECT_NE(r.output.find(step), std::string::npos) << step << "\n" << r.output;
  const auto summary = app_test::LinesStarting(r.output, "play: endless ");
  ASSERT_EQ(summary.size(), 1u) << r.output;
  const std::string& line = summary[0];
  EXPECT_EQ(line.rfind("play: endless ended, score ", 0), 0u) << line;
  EXPECT_GT(After(line, ", score "), 0) << line;
  EXPECT_GE(After(line, ", wave "), 2) << "several endless levels: " << line;
  EXPECT_EQ(After(line, ", best wave "), After(line, ", wave ")) << "the first run's wave is the best one: " << line;
  EXPECT_NE(line.find(", ended by player dead"), std::string::npos) << line;
  // The ranking is shown again, with the run's score as the highest.
  const auto ranking = app_test::LinesStarting(r.output, "road: ");
  ASSERT_FALSE(ranking.empty());
  EXPECT_EQ(After(ranking.back(), "ranking: highest score "), After(line, ", score ")) << r.output;
}

// From the title through the mode choice and the level map's difficult half
// into a campaign level the profile has reached (the map selects it), fought on the battle screen
// of the start from "Enter", and through its result screen back to the hall.
TEST_F(OlderRoadProcess, ADifficultLevelIsPlayedFromTheTitleAndBack) {
  ASSERT_TRUE(server_.running());
  ASSERT_EQ(Run({}).status, 0) << "the first run makes the save";
  app_test::PlantProgressTo(data(), save(), 41);
  if (HasFatalFailure()) return;
  const testing_support::CommandOutcome r = Run({"--seed", "0", "TitleScene", "--play", "41"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Complaints(r.output), std::vector<std::string>{}) << r.output;
  std::vector<size_t> at;
  for (const char* step : {" s] tap title start", " s] tap mode adventure", " s] tap level map difficult",
                           " s] tap level map fight", " s] screen Battle open",
                           " s] battle of level 41 in scene PlayScene_", " s] result: level 41 won",
                           " s] tap level complete quit", " s] screen Hall open", " s] level 41 passed"}) {
    at.push_back(r.output.find(step, at.empty() || at.back() == std::string::npos ? 0 : at.back()));
    EXPECT_NE(at.back(), std::string::npos) << "in order: " << step << "\n" << r.output;
  }
  const auto summary = app_test::LinesStarting(r.output, "play: level 41 ");
  ASSERT_EQ(summary.size(), 1u) << r.output;
  EXPECT_EQ(summary[0].rfind("play: level 41 won, ", 0), 0u) << summary[0];
  EXPECT_EQ(r.output.find("stopped: "), std::string::npos) << r.output;
}

}  // namespace
