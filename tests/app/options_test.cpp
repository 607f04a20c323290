/*
 * Checks how command-line words become an app::Options, along with the usage text and the default
 * and validity rules for the data and save folders. Argument tests pass through the Parse helper,
 * which builds an argv, hands it to app::ParseOptions and gives back either filled options or
 * nothing plus an error text. Single tests cover the plain rules, while two parameterized suites
 * hold tables: one of accepted --play forms with the scene and road they lead to, one of refused
 * command lines with a piece of the message expected. The folder tests read the running program's
 * path, a temporary folder and environment variables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/case_names.h"
#include "support/world_fixture.h"

namespace {

// Takes args by value so that data() yields writable characters, as argv requires. They die on
// return, so a result read afterwards must own its strings. {"--play", "3"} becomes an argc of 3.
std::optional<app::Options> Parse(std::vector<std::string> args, std::string* error) {
  // The program's name fills argv[0], which by convention is not an argument; without it the first
  // word under test would stand in that place. The cast only satisfies the char* type: a literal
  // must not be written to.
  std::vector<char*> argv{const_cast<char*>("strikepoint")};
  // By reference, since pointers into a loop copy would dangle after each pass.
  for (auto& a : args) argv.push_back(a.data());
  return app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, ParsesEveryOption) {
  std::string err;
  auto o = Parse({"--data", "/d", "--save", "/s", "--seed", "42", "--frames", "10", "--fast", "Menu"}, &err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->dataDir, "/d");
  EXPECT_EQ(o->saveDir, "/s");
  EXPECT_EQ(o->seed, 42u);
  // A flag of its own, because the number alone cannot tell a seed that was asked for from one
  // that was not.
  EXPECT_TRUE(o->seedGiven);
  EXPECT_FALSE(Parse({"Menu"}, &err)->seedGiven) << "without --seed a run draws its own";
  EXPECT_EQ(o->frames, 10);
  EXPECT_TRUE(o->fast);
  EXPECT_EQ(o->scene, "Menu");
}

// Addresses are kept as typed: the path stays, the trailing slash of the date server stays, and
// none is added to the gift server. An address that is not given is left empty.
TEST(Options, TakesTheServerAddresses) {
  std::string err;
  auto o = Parse({"--game-server", "http://127.0.0.1:9300/tenvo", "--date-server", "http://127.0.0.1:8091/",
                  "--gift-server", "http://127.0.0.1:8080"},
                 &err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->gameServer, "http://127.0.0.1:9300/tenvo");
  EXPECT_EQ(o->dateServer, "http://127.0.0.1:8091/");
  EXPECT_EQ(o->giftServer, "http://127.0.0.1:8080");
  EXPECT_TRUE(Parse({}, &err)->gameServer.empty());
}

TEST(Options, DefaultsToEnterAndRunsUntilQuit) {
  std::string err;
  auto o = Parse({}, &err);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->scene, "Enter");
  EXPECT_EQ(o->frames, -1);
  // Zero can mean "no level to play" because --play 0 is itself refused.
  EXPECT_EQ(o->play, 0);
  EXPECT_FALSE(o->fast);
}

TEST(Options, PlayTakesALevelFromEnter) {
  std::string err;
  auto o = Parse({"--play", "3", "Enter"}, &err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->play, 3);
  EXPECT_EQ(o->playLast, 0);  // one level, not a range
  EXPECT_EQ(o->scene, "Enter");
}

// One row of the road table. Rows are filled by position, so the two flags at the end must keep
// their order: endless first, then older.
struct RoadCase {
  const char* name;
  std::vector<std::string> args;
  std::string scene;
  int play;
  bool endless, older;
};

// Which road a --play takes: the hall's from Enter, the older one from the title.
class PlayRoads : public testing::TestWithParam<RoadCase> {};

TEST_P(PlayRoads, FollowTheSceneAndTheValue) {
  const RoadCase& c = GetParam();
  std::string err;
  auto o = Parse(c.args, &err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->scene, c.scene);
  EXPECT_EQ(o->play, c.play);
  EXPECT_EQ(o->playEndless, c.endless);
  // Worked out from the finished options, so it is checked after the fields it may depend on.
  EXPECT_EQ(app::TakesOlderRoad(*o), c.older);
}

// Without a scene word the start follows the play value: a level gives Enter, endless gives
// TitleScene. The last row shows that this is settled by the final --play: "endless" then "2" ends
// at Enter with the endless flag off, so nothing of the earlier value remains.
INSTANTIATE_TEST_SUITE_P(Cases, PlayRoads,
                         testing::Values(RoadCase{"levelFromEnter", {"--play", "3"}, "Enter", 3, false, false},
                                         RoadCase{"levelFromTheTitle", {"TitleScene", "--play", "41"}, "TitleScene", 41, false, true},
                                         RoadCase{"endless", {"--play", "endless"}, "TitleScene", 0, true, true},
                                         RoadCase{"endlessFromTheTitle", {"--play=endless", "TitleScene"}, "TitleScene", 0, true, true},
                                         // The last --play holds.
                                         RoadCase{"endlessThenALevel", {"--play", "endless", "--play", "2"}, "Enter", 2, false, false}),
                         testing_support::CaseName{});

// Both ends are included and may be equal: "7-7" stores 7 and 7, whereas a plain "--play 3" leaves
// playLast at 0.
TEST(Options, PlayTakesARangeOfLevels) {
  const struct {
    const char* text;
    int first, last;
  } cases[] = {{"1-40", 1, 40}, {"7-7", 7, 7}, {"12-80", 12, 80}};
  for (const auto& c : cases) {
    std::string err;
    auto o = Parse({"--play", c.text}, &err);
    ASSERT_TRUE(o) << c.text << ": " << err;
    EXPECT_EQ(o->play, c.first) << c.text;
    EXPECT_EQ(o->playLast, c.last) << c.text;
  }
}

// The message is only a fragment that the error must contain, so the wording around it may change
// freely.
struct BadCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

class BadOptions : public ::testing::TestWithParam<BadCase> {};

// A refusal has two halves: no options come back, and the error names the cause.
TEST_P(BadOptions, AreRefusedWithAMessage) {
  std::string err;
  EXPECT_FALSE(Parse(GetParam().args, &err));
  EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

// Near neighbours differ on purpose. "--frames" at the end lacks a value, while "--frames=" has an
// empty one and fails as a number. "7x" is refused although it begins with a digit. "--play -3"
// takes "-3" as the value, so the complaint is about the level and not about an unknown option.
// After "--" a second scene is still one too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    ::testing::Values(BadCase{"unknownOption", {"--bogus"}, "unknown option '--bogus'"},
                      BadCase{"framesWithoutValue", {"--frames"}, "--frames needs a value"},
                      BadCase{"negativeFrames", {"--frames", "-3"}, "--frames needs"},
                      BadCase{"framesNotANumber", {"--frames", "7x"}, "--frames needs"},
                      BadCase{"seedNotANumber", {"--seed", "abc"}, "--seed needs"},
                      BadCase{"secondScene", {"A", "B"}, "unexpected argument 'B'"},
                      BadCase{"serverWithoutScheme", {"--gift-server", "127.0.0.1:8080"}, "--gift-server needs"},
                      BadCase{"serverWithoutValue", {"--game-server"}, "--game-server needs a value"},
                      BadCase{"playLevelZero", {"--play", "0"}, "--play needs a level number"},
                      BadCase{"playNotANumber", {"--play", "one"}, "--play needs a level number"},
                      BadCase{"playWithoutValue", {"--play"}, "--play needs a value"},
                      BadCase{"playRangeBackwards", {"--play", "5-3"}, "--play needs a level number"},
                      BadCase{"playRangeFromZero", {"--play", "0-3"}, "--play needs a level number"},
                      BadCase{"playRangeOpen", {"--play", "2-"}, "--play needs a level number"},
                      BadCase{"playRangeNegative", {"--play", "-3"}, "--play needs a level number"},
                      BadCase{"playRangeTwoDashes", {"--play", "1-2-3"}, "--play needs a level number"},
                      BadCase{"playWithFrames", {"--play", "1", "--frames", "9"}, "do not go together"},
                      BadCase{"playFromAnotherScene", {"--play", "1", "Menu"}, "--play starts at scene Enter or TitleScene"},
                      BadCase{"endlessFromEnter", {"--play", "endless", "Enter"}, "--play endless starts at scene TitleScene"},
                      BadCase{"endlessWithFrames", {"--play", "endless", "--frames", "9"}, "do not go together"},
                      BadCase{"rangeFromTheTitle", {"--play", "1-3", "TitleScene"}, "--play A-B starts at scene Enter"},
                      BadCase{"playEndlessMisspelt", {"--play", "Endless"}, "or endless, not 'Endless'"},
                      BadCase{"emptyInlineValue", {"--frames="}, "--frames needs a whole number"},
                      BadCase{"flagWithValue", {"--fast=1"}, "--fast takes no value"},
                      BadCase{"unknownWithValue", {"--bogus=1"}, "unknown option '--bogus'"},
                      BadCase{"secondSceneAfterTheEnd", {"A", "--", "B"}, "unexpected argument 'B'"}),
    testing_support::CaseName{});

// "--name=value" is "--name value"; a value may itself hold "=" or start with "-".
TEST(Options, TakeTheirValueAfterAnEqualsSign) {
  std::string err;
  // Only the first "=" splits, so "--data=/d=1" yields "/d=1" and the query in the server address
  // survives.
  auto o = Parse({"--data=/d=1", "--save=-s", "--seed=7", "--play=2", "--game-server=http://h:1/a?b=c"}, &err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->dataDir, "/d=1");
  EXPECT_EQ(o->saveDir, "-s");
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->play, 2);
  EXPECT_EQ(o->gameServer, "http://h:1/a?b=c");
}

// After "--" a word is a scene even if it looks like an option; frames staying at -1 shows that
// "--frames" was not read as one.
TEST(Options, DoubleDashEndsTheOptions) {
  std::string err;
  auto o = Parse({"--fast", "--", "--frames"}, &err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->scene, "--frames");
  EXPECT_EQ(o->frames, -1);
  // The first "--" ends the options, the second is then an ordinary word.
  o = Parse({"--", "--"}, &err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->scene, "--");
}

TEST(Options, VersionAndHelp) {
  std::string err;
  auto o = Parse({"--version"}, &err);
  ASSERT_TRUE(o) << err;
  // Parsing only raises the flag and returns normally.
  EXPECT_TRUE(o->version);
  EXPECT_FALSE(o->help);
  // rfind from position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(app::VersionLine().rfind("strikepoint ", 0), 0u);
  // The exit codes the program keeps, each with its meaning.
  const std::string usage = app::Usage();
  // Fragments ending in a newline pin the whole rest of the line; the one for code 3 has none, so
  // more text may follow it.
  for (const char* line : {"  0  done (with --play: every level won)\n",
                           "  1  the start or the road failed, or a level was lost\n",
                           "  2  bad options, or the data folder is missing or is not a game data folder\n",
                           "  3  progress was not saved", "  4  another game runs on the save folder\n",
                           "  5  the save folder cannot be written\n", "  6  content of the data folder is refused\n"})
    EXPECT_NE(usage.find(line), std::string::npos) << line;
}

// The default data folder is found from the program's own folder, not from
// where it was built: here the test program's folder.
TEST(Options, DefaultDataFolderIsBesideTheProgramsFolder) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  // A program at /b/tests/x gives /b/share/strikepoint/data. The path is normalized as text alone,
  // so the folder need not exist.
  const std::filesystem::path expected = (self.parent_path() / "../share/strikepoint/data").lexically_normal();
  EXPECT_EQ(app::DefaultDataDir(), expected.string());
  std::string err;
  EXPECT_EQ(Parse({}, &err)->dataDir, expected.string());
}

// Built up step by step to show that both parts are required: an empty folder fails, scenes alone
// fail, and adding a table passes. The table is empty, so its content is not judged. A folder that
// does not exist gives false.
TEST(Options, AGameDataFolderHoldsScenesAndTables) {
  testing_support::TempDir dir;
  EXPECT_FALSE(app::IsGameDataFolder(dir.path().string()));
  dir.Write("scenes/Enter.json", "{}");
  EXPECT_FALSE(app::IsGameDataFolder(dir.path().string()));
  dir.Write("tables/a.csv", "");
  EXPECT_TRUE(app::IsGameDataFolder(dir.path().string()));
  EXPECT_TRUE(app::IsGameDataFolder(SP_TEST_DATA_DIR));
  EXPECT_FALSE(app::IsGameDataFolder((dir.path() / "none").string()));
}

// XDG_DATA_HOME wins while it is set, so it must be removed before the HOME fallback can show.
// Both variables are overwritten, which keeps the result independent of the machine's own
// environment.
TEST(Options, SaveFolderFollowsXdgThenHome) {
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(app::DefaultSaveDir(), "/xdg/strikepoint");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/p", 1);
  EXPECT_EQ(app::DefaultSaveDir(), "/home/p/.local/share/strikepoint");
}

}  // namespace
