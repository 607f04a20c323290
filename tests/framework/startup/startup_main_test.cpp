// The start object's own behaviour, without the game layers: the countdown
// tick, the order of its first frame and the failure report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/engine.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/data/global_data.h"
#include "framework/startup/main.h"
#include "framework/startup/startup_services.h"
#include "framework/title/loading_onces.h"
#include "support/world_fixture.h"

namespace {

// Writes calls into one journal, so a test can compare their order across different services. The
// vector belongs to the test and must live as long as calls can arrive.
struct Recorder : StartupServices {
  std::vector<std::string>* journal;
  explicit Recorder(std::vector<std::string>* j) : journal(j) {}
  // The middle step throws, which lets the tests show that "two" still runs after a failure.
  std::vector<GameDataStep> GameDataSteps() override {
    return {{"one", [this] { journal->push_back("one"); }},
            {"broken", [] { throw std::runtime_error("bad table"); }},
            {"two", [this] { journal->push_back("two"); }}};
  }
  // The two values differ, so mixing up the music and effect switches would show in the journal.
  SoundSwitches SavedSoundSwitches() override { return {true, false}; }
  void SetGuideId(int step) override { journal->push_back("guide:" + std::to_string(step)); }
  void SetGuideThrowGrend(int v) override { journal->push_back("grenade:" + std::to_string(v)); }
  void UnlockAllWeaponsAndCurrencies() override { journal->push_back("unlock"); }
  void OnStartupFailed(std::string_view t) override { journal->push_back("failed:" + std::string(t)); }
};

class MainTest : public testing_support::WorldTest {
 protected:
  Main* MakeMain(bool debugGuide = false, bool debugLoad = false) {
    // The flags are set after AddComponent has created Main but before a frame runs, so the first
    // Step sees them while creation itself does not.
    engine::Object* o = engine::Object::Create("Main");
    Main* m = o->AddComponent<Main>();
    m->BeDebugGuide = debugGuide;
    m->DebugLoad = debugLoad;
    m->DebugGuideId = 7;
    return m;
  }
  int ticks = 0;
  void CountTicks() {
    GlobalEventRegistry::Register(EventText::UpdateCountdown, EventOwner(this), "tick", [this] { ++ticks; });
  }
};

TEST_F(MainTest, CreationPreparesTheProcess) {
  Main* m = MakeMain();
  EXPECT_EQ(Main::instance(), m);
  // No Step has run, so the scene name and the frame rate were set by creation alone.
  EXPECT_EQ(GlobalData::Instance().m_curScene, "Enter");
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST_F(MainTest, MainBindsNoHandlerOfItsOwnAndTakesTheEventsItIsGiven) {
  Main* m = MakeMain();
  EXPECT_TRUE(m->helper.funcs.empty());
  int pings = 0;
  m->Add(UtilityQuib::UEvent("main.ping"), [&](const UtilityQuib::UEvent&) { ++pings; });
  UtilityQuib::EventObject sender;
  sender.SendTo(m, UtilityQuib::UEvent("main.ping"));
  // No handler is bound to "main.pong", so it is passed over and the count stays at 1.
  sender.SendTo(m, UtilityQuib::UEvent("main.pong"));
  EXPECT_EQ(pings, 1);
}

TEST_F(MainTest, FirstFrameRunsStepsInOrderThenSendsTheStoredSwitches) {
  std::vector<std::string> journal;
  // Installed before the first frame, because the steps and switches are fetched from the current
  // context's services while that frame runs.
  engine::Context::Current().Install<StartupServices>(std::make_shared<Recorder>(&journal));
  GlobalEventRegistry::Register(EventName::MUSIC, EventOwner(this), "m",
                                [&](bool off) { journal.push_back(std::string("MUSIC:") + (off ? "1" : "0")); });
  GlobalEventRegistry::Register(EventName::EFFECT, EventOwner(this), "e",
                                [&](bool off) { journal.push_back(std::string("EFFECT:") + (off ? "1" : "0")); });
  MakeMain(/*debugGuide=*/true, /*debugLoad=*/true);
  Step(1);
  // The broken step is logged; the rest still runs; the debug grant follows the chain start.
  std::vector<std::string> head(journal.begin(), journal.begin() + 8);
  // "guide:7" and "grenade:0" come from the guide debug flag and precede the data steps; "broken"
  // leaves no entry as it throws. The stored switches go out only after the steps. Entries after
  // the eighth are not compared.
  EXPECT_EQ(head, (std::vector<std::string>{"guide:7", "grenade:0", "one", "two", "MUSIC:1", "EFFECT:0", "unlock",
                                            "guide:888"}));
  EXPECT_TRUE(log_.Contains("init step broken failed: bad table"));
}

// Services that report the steps and the loading progress themselves (the
// executable prints them) replace the log lines; by default they are logged.
struct Reporting : Recorder {
  using Recorder::Recorder;
  void OnGameDataStep(std::string_view name) override { journal->push_back("step:" + std::string(name)); }
  // std::to_string prints a double with six decimals, so 0.25 is recorded as "progress:0.250000".
  void OnLoadingProgress(double fraction) override { journal->push_back("progress:" + std::to_string(fraction)); }
};

TEST_F(MainTest, EachStepAndProgressIsLoggedOnceUnlessTheServicesReportIt) {
  std::vector<std::string> journal;
  engine::Context::Current().Install<StartupServices>(std::make_shared<Recorder>(&journal));
  Startup::RunGameDataSteps();
  Startup::services().OnLoadingProgress(0.25);
  EXPECT_EQ(log_.Count(engine::LogType::Info, "init: one"), 1u);
  // The step's name is announced before the step runs, so the one that throws is announced as
  // well.
  EXPECT_EQ(log_.Count(engine::LogType::Info, "init: broken"), 1u);
  EXPECT_EQ(log_.Count(engine::LogType::Info, "loading 25%"), 1u);

  // Both records are emptied so that the checks below see just the second run.
  log_.Clear();
  journal.clear();
  // Installing under the same interface type replaces the Recorder from above.
  engine::Context::Current().Install<StartupServices>(std::make_shared<Reporting>(&journal));
  Startup::RunGameDataSteps();
  Startup::services().OnLoadingProgress(0.25);
  // "step:broken" is followed directly by "step:two": the step was announced but failed before it
  // could write anything itself.
  EXPECT_EQ(journal, (std::vector<std::string>{"step:one", "one", "step:broken", "step:two", "two", "progress:0.250000"}));
  EXPECT_FALSE(log_.Contains("init: "));
  EXPECT_FALSE(log_.Contains("loading 25%"));
  // The failure is logged even though these services report the steps themselves; OnGameDataStep
  // replaces just the announcement.
  EXPECT_TRUE(log_.Contains("init step broken failed: bad table"));
}

TEST_F(MainTest, AMissingStartAssetIsReported) {
  std::vector<std::string> journal;
  engine::Context::Current().Install<StartupServices>(std::make_shared<Recorder>(&journal));
  Main* m = MakeMain();
  // Loading goes on over several frames, so the failure need not be there after the first one.
  Step(10);
  ASSERT_FALSE(m->startupFailure().empty());
  // Looks for the file name within the message, which may hold more text around it.
  EXPECT_NE(m->startupFailure().find("Common_9l0j2f.ogg"), std::string::npos);
  // The services get the same text that startupFailure() keeps, and nothing is recorded after it.
  EXPECT_EQ(journal.back(), "failed:" + m->startupFailure());
  EXPECT_FALSE(m->startupDone());
}

TEST_F(MainTest, CountdownTicksAfterMoreThanTheIntervalOnceTheHallWasShown) {
  Main* m = MakeMain();
  CountTicks();
  Step(120);  // nothing before the hall
  EXPECT_EQ(ticks, 0);
  // The 120 frames before this did not feed the timer. It starts from zero here: 59 frames of 1/60
  // s make about 0.983 s, too little for a tick, and the 60th brings it to 1.0 s.
  m->firstGoHall = true;
  // 0.99 s is not enough; the tick comes on the frame that passes it.
  Step(59, 1.0 / 60.0);
  EXPECT_EQ(ticks, 0);
  Step(1, 1.0 / 60.0);
  EXPECT_EQ(ticks, 1);
  // The timer is set back to zero rather than reduced by the interval, so a long frame does not
  // shorten the next wait.
  EXPECT_FLOAT_EQ(m->m_beginTime, 0.0f);
  // The remainder is dropped: a second tick needs another full interval.
  Step(60, 1.0 / 60.0);
  EXPECT_EQ(ticks, 2);
}

TEST_F(MainTest, NoCountdownWhileGameTimeStands) {
  Main* m = MakeMain();
  CountTicks();
  m->firstGoHall = true;
  // The countdown adds scaled time, so at scale 0 each of the 300 frames adds nothing.
  engine::Time::SetTimeScale(0);
  Step(300);
  EXPECT_EQ(ticks, 0);
  engine::Time::SetTimeScale(1);
  Step(60);
  // Just one tick after 60 frames: the time that stood still was not saved up and paid out later.
  EXPECT_EQ(ticks, 1);
}

}  // namespace
