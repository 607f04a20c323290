/*
 * Checks how the FunctionSwitch singleton fills its fields from the BUILD_CONFIG and GAME_CONFIG
 * tables and from the engine's flags. A test writes its tables into a temporary data folder first
 * and then calls Instance(), whose first call in a run does the reading. To see changed tables or
 * flags a test starts another run through NextRun(). The platform name is the exception: it
 * follows the engine's settings within one run.
 */
#include "config/function_switch.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/log.h"
#include "temp_data.h"

namespace config {
namespace {

using engine::LogCapture;
using engine::LogType;

class FunctionSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
  // A new run over the test's data folder: the next Instance() sets the
  // switches up again from the tables.
  std::unique_ptr<engine::Context> NextRun() const {
    // The context comes first because the echo setting and the data folder are then applied to the
    // new run. The caller holds the returned pointer for as long as it works with that run's
    // switches.
    auto run = std::make_unique<engine::Context>();
    engine::Log::SetEcho(false);
    data_.UseInThisRun();
    return run;
  }
  config_test::TempData data_;
};

TEST_F(FunctionSwitchTest, TutorialSwitchFollowsIsGuide) {
  struct Case {
    const char* cell;
    bool guide;
  };
  // The switch is on for 1 and 2 but off for 0 and -1, so a nonzero cell alone does not turn it
  // on.
  for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"-1", false}, Case{"2", true}}) {
    data_.Table("BUILD_CONFIG", std::string("build\nID,isGuide,sdk\n1,") + c.cell + ",0\n");
    auto run = NextRun();
    EXPECT_EQ(FunctionSwitch::Instance().m_isGuide, c.guide) << c.cell;
  }
}

TEST_F(FunctionSwitchTest, ReadsVersionAndSdkAndDefaults) {
  data_.Table("BUILD_CONFIG", "build\nID,isGuide,sdk\n1,0,2\n");
  data_.Table("GAME_CONFIG", "game\nID,gameversion\n1, 1.0.5\n");
  auto& s = FunctionSwitch::Instance();
  EXPECT_EQ(s.VERSION, " 1.0.5");  // the cell as it stands
  EXPECT_EQ(s.SDK, 2);
  // GAME_CONFIG here has no channel, game_id or server_url column, so this value and the next two
  // are the built-in defaults.
  EXPECT_EQ(s.CHANNEL, "999");
  EXPECT_EQ(s.GAMEID, "1003");
  EXPECT_EQ(s.URL_Http, "https://localhost:9300/tenvo");
  EXPECT_EQ(FunctionSwitch::AUDIOMGR, "AudioMgr");
  EXPECT_EQ(&s, &FunctionSwitch::Instance());
}

// The platform is asked of the engine; only the desktop editor stands in for Android.
TEST_F(FunctionSwitchTest, PlatformIsTheEnginesNameAndAndroidInTheEditor) {
  struct Case {
    engine::Platform platform;
    bool editor;
    std::string_view name;
  };
  for (const Case c : {Case{engine::Platform::Android, false, "Android"},
                       Case{engine::Platform::Desktop, false, "LinuxPlayer"},
                       Case{engine::Platform::Desktop, true, "Android"}}) {
    engine::Application::SetPlatform(c.platform);
    engine::Application::SetEditor(c.editor);
    EXPECT_EQ(FunctionSwitch::PLATFORM(), c.name) << c.name << " editor " << c.editor;
  }
}

TEST_F(FunctionSwitchTest, DebugFollowsTheEnginesDevelopmentBuildFlag) {
  for (bool development : {false, true}) {
    auto run = NextRun();
    // The flag is set after the run begins and before its first Instance() call, which is when
    // m_isDebug takes its value.
    engine::Application::SetDevelopmentBuild(development);
    EXPECT_EQ(FunctionSwitch::Instance().m_isDebug, development);
  }
}

TEST_F(FunctionSwitchTest, SettingsComeFromGameConfigWhenGiven) {
  data_.Table("BUILD_CONFIG", "build\nID,isGuide,sdk\n1,0,0\n");
  data_.Table("GAME_CONFIG",
              "game\nID,gameversion,channel,game_id,server_url,crash_report_app_id\n"
              "1,2.0,12,77,https://game.example:443/api,abc\n");
  auto& s = FunctionSwitch::Instance();
  EXPECT_EQ(s.CHANNEL, "12");
  EXPECT_EQ(s.GAMEID, "77");
  EXPECT_EQ(s.URL_Http, "https://game.example:443/api");
  EXPECT_EQ(s.CrashReportAppId, "abc");
  LogCapture log;
  s.SetServerUrl("http://plain.example/tenvo");
  // A plain http address is still accepted; it only costs one warning.
  EXPECT_EQ(s.URL_Http, "http://plain.example/tenvo");
  EXPECT_EQ(log.Count(LogType::Warning, "is not encrypted"), 1u);
}

TEST_F(FunctionSwitchTest, MissingOrBadBuildConfigFallsBackToOff) {
  LogCapture log;
  // Neither table has been written yet, so the row itself is missing and the error says "(no row)"
  // in place of a line number.
  auto& missing = FunctionSwitch::Instance();
  EXPECT_FALSE(missing.m_isGuide);
  EXPECT_EQ(missing.SDK, 0);
  EXPECT_EQ(missing.VERSION, "");
  EXPECT_EQ(log.Count(LogType::Error, "BUILD_CONFIG (no row) column isGuide"), 1u);

  data_.Table("BUILD_CONFIG", "build\nID,isGuide,sdk\n1,yes,x\n");
  auto run = NextRun();
  {
    LogCapture log;  // the new run's log
    auto& bad = FunctionSwitch::Instance();
    EXPECT_FALSE(bad.m_isGuide);
    EXPECT_EQ(bad.SDK, 0);
    EXPECT_EQ(log.Count(LogType::Error, "BUILD_CONFIG line 3 column sdk"), 1u);
  }
}

}  // namespace
}  // namespace config
