// The title-scene start path: once-per-process guards, the intro video and
// the platform ids, and the menu-scene load.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/table_rows.h"
#include "engine/application.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform_services.h"
#include "engine/prefs.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/data/global_data.h"
#include "framework/startup/startup_services.h"
#include "framework/title/loading_onces.h"
#include "framework/title/title_main.h"
#include "framework/title/title_platform.h"
#include "framework/ui/loading_view.h"
#include "support/world_fixture.h"

namespace {

// Stands in for the startup services and records what the title code asks of them. The ids list
// keeps the order of calls across all four setters, so a test can check what was sent first and
// last.
struct TitleServices : StartupServices {
  int dataRuns = 0, checks = 0;
  bool musicOn = true;
  std::vector<std::string> ids;
  // The single step counts how often the game data is loaded. Its lambda holds this, so the steps
  // must not be run after the services object is gone.
  std::vector<GameDataStep> GameDataSteps() override { return {{"probe", [this] { ++dataRuns; }}}; }
  void CheckToday() override { ++checks; }
  bool PlatformMusicOn() override { return musicOn; }
  void SetChannel(const std::string& c) override { ids.push_back("channel=" + c); }
  void SetCrashReportAppId(const std::string& c) override { ids.push_back("crash=" + c); }
  void SetAnalyticsAppId(int s, const std::string& c) override { ids.push_back(std::to_string(s) + "=" + c); }
  void SetVersion(const std::string& v) override { ids.push_back("version=" + v); }
};

// The sizes are read back by the tests: bottomGrid supplies the screen size of 1600 by 900, and
// the SliderContent width of 500 bounds how far the loading bar moves while its y stays at -30.
constexpr const char* kTitle = R"({"objects": [
  {"name": "TitleMain", "components": [{"type": "TitleMain"}],
   "children": [
     {"name": "bottomGrid", "components": [{"type": "RectTransform", "fields": {"width": 1600, "height": 900}}]},
     {"name": "SliderContent", "components": [{"type": "RectTransform", "fields": {"width": 500, "y": -30}}]},
     {"name": "StartButton", "components": [{"type": "Button"}]}]}]})";

class TitleTest : public testing_support::WorldTest {
 protected:
  // Component types are registered first, because the scenes and the template name them as
  // strings. Only two of the activity's requests get a prepared reply here. The template object is
  // called "x" so that a test can tell whether the title code gives it its real name. The two
  // listeners store the flag they receive, which is true for sound switched off.
  TitleTest() {
    RegisterStartupComponents();
    services = std::make_shared<TitleServices>();
    engine::Context::Current().Install<StartupServices>(services);
    activity->replies = {{"getchannelid", "42"}, {"getgameversion", "2.1"}};
    WriteScene("TitleScene", kTitle);
    WriteScene("MenuScene", R"({"objects": [{"name": "Menu"}]})");
    WriteTemplate("LoadingOnce/LoadingOnce", R"({"name": "x", "components": [{"type": "LoadingOnces"}]})");
    GlobalEventRegistry::Register(EventName::MUSIC, EventOwner(this), "m", [this](bool off) { music.push_back(off); });
    GlobalEventRegistry::Register(EventName::EFFECT, EventOwner(this), "e", [this](bool off) { effect.push_back(off); });
  }
  // ASSERT_TRUE in a helper leaves only the helper, so after a failed load the calling test
  // carries on. The single frame lets the components of the new scene start.
  void EnterTitle() {
    ASSERT_TRUE(engine::SceneManager::LoadScene("TitleScene"));
    Step(1);
  }
  std::shared_ptr<TitleServices> services;
  // These default initialisers run after the base fixture is built and before the constructor
  // body, which already uses activity.
  engine::VideoPlayback* video = &engine::VideoPlayback::Current();
  engine::PlatformActivity* activity = &engine::PlatformActivity::Current();
  std::vector<bool> music, effect;
};

TEST_F(TitleTest, InitialisesOncePerProcessAndPlaysTheVideoEveryTime) {
  EnterTitle();
  EXPECT_EQ(GlobalData::Instance().m_curScene, "TitleScene");
  ASSERT_NE(LoadingOnces::Instance(), nullptr);
  // The object was made from the template named "x", so this name was set by the code that created
  // it.
  EXPECT_EQ(LoadingOnces::Instance()->object()->name(), "LoadingOnces");
  EnterTitle();
  // The scene was entered twice, but the data steps ran only on the first entry, while the video
  // below was started on both.
  EXPECT_EQ(services->dataRuns, 1);
  // Guards the indexing of calls below.
  ASSERT_EQ(video->calls.size(), 2u);
  // The first start on a device cannot skip the video; later ones can.
  EXPECT_EQ(video->calls[0].control, static_cast<int>(FullScreenMovieControlMode::Hidden));
  EXPECT_EQ(video->calls[1].control, static_cast<int>(FullScreenMovieControlMode::CancelOnInput));
  EXPECT_EQ(video->calls[0].path, "cg.mp4");
  // This stored preference is what survives from the first start and what makes the second one
  // skippable.
  EXPECT_EQ(engine::Prefs::GetInt("seeCg"), 1);
  // Off Android: no activity and no sound switches.
  EXPECT_TRUE(activity->requests.empty());
  EXPECT_TRUE(music.empty());
  EXPECT_TRUE(effect.empty());
}

TEST_F(TitleTest, OnAndroidAsksTheActivityOnceAndSendsThePlatformMusicSetting) {
  // The platform is set before the first entry, because the once-only part of the start would not
  // run again for a later change.
  engine::Application::SetPlatform(engine::Platform::Android);
  services->musicOn = false;
  EnterTitle();
  EnterTitle();
  // Five requests in a fixed order after two entries, so the second entry asked for nothing.
  EXPECT_EQ(activity->requests, (std::vector<std::string>{"getchannelid", "getcrashreportappid", "getanalyticsappid",
                                                          "getstatisticsappid", "getgameversion"}));
  // The channel is passed on first and the version last, each carrying the activity's reply.
  EXPECT_EQ(services->ids.front(), "channel=42");
  EXPECT_EQ(services->ids.back(), "version=2.1");
  // PlatformMusicOn returned false and the event carries "off", so the value arrives inverted as
  // true. The single element shows that the second entry sent nothing more.
  EXPECT_EQ(music, (std::vector<bool>{true}));
  EXPECT_EQ(effect, (std::vector<bool>{true}));
}

TEST_F(TitleTest, StartButtonLoadsTheMenuSceneAfterTheMinimumTime) {
  EnterTitle();
  auto* button = engine::Object::FindByName("StartButton")->GetComponent<engine::canvas::Button>();
  button->Click();
  // The click takes effect at once, without a frame: the target is named, the daily check runs and
  // the screen size is copied from bottomGrid.
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "MenuScene");
  EXPECT_EQ(services->checks, 1);
  EXPECT_FLOAT_EQ(LoadingOnces::Instance()->screenWidth, 1600);
  EXPECT_FLOAT_EQ(LoadingOnces::Instance()->screenHeight, 900);
  Step(4 * 60);  // 4 s of game time: still the title
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "TitleScene");
  auto* bar = engine::Object::FindByName("SliderContent")->GetComponent<engine::canvas::RectTransform>();
  // Partway through the wait the bar lies strictly between its start and its width of 500, and
  // only x has moved.
  EXPECT_GT(bar->anchoredPosition.x, 0);
  EXPECT_LT(bar->anchoredPosition.x, 500);
  EXPECT_FLOAT_EQ(bar->anchoredPosition.y, -30);
  // Together with the 4 s above this makes 6 s, by which time the minimum wait is over and the
  // scene has changed.
  Step(2 * 60);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MenuScene");
}

TEST_F(TitleTest, TheMenuButtonSendsTheTutorialStep) {
  WriteScene("Choose", R"({"objects": [{"name": "EnterChoose", "components": [{"type": "EnterChoose"}, {"type": "Button"}]}]})");
  std::vector<int> steps;
  GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(this), "g", [&](int s) { steps.push_back(s); });
  ASSERT_TRUE(engine::SceneManager::LoadScene("Choose"));
  Step(1);
  // One click sends the event exactly once, with step 4 as its argument.
  engine::Object::FindByName("EnterChoose")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(steps, (std::vector<int>{4}));
}

// EnterGame goes through the shipped loading scene, which shows a tip and holds
// the next scene back for its minimum game time.
struct LoadingSceneCase {
  const char* next;
  double minimum;
  std::vector<std::string> tips;
  const char* shown;
};

class LoadingScene : public TitleTest, public ::testing::WithParamInterface<LoadingSceneCase> {
 protected:
  LoadingScene() {
    // Uses the real scene file from the test data directory, so the object names and positions
    // checked below are those of that file and have to change with it.
    std::ifstream in(std::string(SP_TEST_DATA_DIR) + "/scenes/loading.json");
    std::stringstream text;
    text << in.rdbuf();
    WriteScene("loading", text.str());
    WriteScene("Start", R"({"objects": [{"name": "Enter", "components": [{"type": "EnterGame"}, {"type": "Button"}]}]})");
    // The target scene depends on the parameter and has to exist before the loading scene tries to
    // enter it.
    WriteScene(GetParam().next, R"({"objects": [{"name": "Next"}]})");
    std::vector<testing_support::TableRow> rows;
    // Row ids start at 1, so the first tip has id 1; with an empty list the table is set without
    // rows.
    for (size_t i = 0; i < GetParam().tips.size(); ++i)
      rows.push_back({{"ID", std::to_string(i + 1)}, {"tips_word", GetParam().tips[i]}});
    testing_support::SetTable("tips", "ID", rows);
  }
};

TEST_P(LoadingScene, ShowsATipAndWaitsTheMinimumGameTime) {
  const LoadingSceneCase& c = GetParam();
  ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
  Step(1);
  engine::Object::FindByName("Enter")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(services->checks, 1);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "loading");
  // Must happen before the next frame, in which the loading scene starts and reads its target.
  GlobalData::Instance().m_nextScene = c.next;  // EnterGame always names the menu scene
  const double start = engine::Time::time();
  Step(1);
  EXPECT_EQ(engine::Object::FindByName("TextTip")->GetComponent<engine::canvas::Text>()->text, c.shown);
  // The limit of 10 s keeps a load that never ends from hanging the test; the check on the active
  // scene then fails instead.
  while (engine::SceneManager::ActiveSceneName() == "loading" && engine::Time::time() - start < 10) {
    auto* bar = engine::Object::FindByName("SliderContent")->GetComponent<engine::canvas::RectTransform>();
    // The bar moves along x only and may not pass 666. It is looked up again in each round because
    // the scene may have changed during the step.
    EXPECT_FLOAT_EQ(bar->anchoredPosition.y, -300);
    EXPECT_LE(bar->anchoredPosition.x, 666);
    Step(1);
  }
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), c.next);
  // The elapsed time must lie between the minimum and half a second more, for example from 5.0 up
  // to 5.5 for PlayScene_1, so both leaving early and lingering fail.
  EXPECT_GE(engine::Time::time() - start, c.minimum);
  EXPECT_LT(engine::Time::time() - start, c.minimum + 0.5);
}

// Two rows lead to MenuScene, so the tip count in the name keeps them apart: MenuScene_2tips and
// MenuScene_0tips. Test names within a suite have to be unique.
INSTANTIATE_TEST_SUITE_P(
    Scenes, LoadingScene,
    ::testing::Values(LoadingSceneCase{"MenuScene", 1.0, {"first", "never shown"}, "first"},
                      LoadingSceneCase{"PlayScene_1", 5.0, {"only"}, "only"},
                      LoadingSceneCase{"MenuScene", 1.0, {}, ""}),
    [](const auto& i) { return std::string(i.param.next) + "_" + std::to_string(i.param.tips.size()) + "tips"; });

TEST_F(TitleTest, TheStoreButtonOpensThePackagePage) {
  WriteScene("Store", R"({"objects": [{"name": "Store", "components": [
    {"type": "HighRecommentInLoading", "fields": {"_highlyGamePackageId": "com.example.game"}}, {"type": "Button"}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Store"));
  Step(1);
  engine::Object::FindByName("Store")->GetComponent<engine::canvas::Button>()->Click();
  // The package id from the scene's field is appended to the store address, and one click opens
  // exactly one page.
  EXPECT_EQ(engine::Application::openedUrls(), (std::vector<std::string>{"market://details?id=com.example.game"}));
}

}  // namespace

namespace {

// The settings object switches the engine's log itself: with isLogEnabled off
// no line of any level reaches the log, neither the game's nor the engine's.
TEST_F(TitleTest, TheSettingsObjectSwitchesTheEngineLog) {
  // Off comes first, so the second round also proves that the log can be switched on again, and
  // the test ends with it enabled.
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    const std::string scene = enabled ? "LogOn" : "LogOff";
    WriteScene(scene, std::string(R"({"objects": [{"name": "Settings", "components": [{"type": "LoadingOnces",
      "fields": {"isLogEnabled": )") + (enabled ? "true" : "false") + "}}]}]}");
    engine::LogCapture capture;
    ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
    Step(1);
    EXPECT_EQ(engine::Log::enabled(), enabled);
    // Drops the lines written while the scene loaded, so only the two lines below are counted:
    // both when enabled, neither when disabled.
    capture.Clear();
    LogSystem::Logger::LogError("game line");
    engine::Log::Warning("engine line");
    EXPECT_EQ(capture.entries().size(), enabled ? 2u : 0u);
  }
}

}  // namespace
