// The scene switch behind a loading bar, on its own: the minimum time on each
// clock, the bar's course, and the ends of a failed or abandoned load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/loading/scene_load.h"
#include "support/case_names.h"
#include "support/world_fixture.h"

namespace {

// Gives the load routine a component to run on.
class Host : public engine::Component {};

class SceneLoadTest : public testing_support::WorldTest {
 protected:
  SceneLoadTest() {
    WriteScene("Next", R"({"objects": [{"name": "Next"}]})");
    engine::Object* o = engine::Object::Create("Host");
    // The host must survive the scene switch; otherwise its routine would end with the old scene
    // and never report the activation.
    engine::Object::DontDestroyOnLoad(o);
    host = o->AddComponent<Host>();
  }
  // The callbacks write into the fixture, and alive is left unset, so a load runs to its end
  // unless a test supplies that check.
  SceneLoadBar Load(std::string scene, double minimum, bool realTime = false) {
    return {.scene = std::move(scene),
            .minimum = minimum,
            .realTime = realTime,
            .place = [this](double v) { bar.push_back(v); },
            .failed = [this] { ++failures; },
            .activated = [this] { activatedIn = engine::SceneManager::ActiveSceneName(); }};
  }
  Host* host = nullptr;
  std::vector<double> bar;
  int failures = 0;
  // Stays empty until activated is called, then holds the scene that was active at that moment.
  std::string activatedIn;
};

struct ClockCase {
  const char* name;
  bool realTime;
  double timeScale;
  double minimum;
  // False where the chosen clock stands still, so the minimum never passes.
  bool activeAfterMinimum;
};

class SceneLoadClock : public SceneLoadTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(SceneLoadClock, HoldsTheSceneForTheMinimumOnItsClockWhileTheBarCreepsToNinety) {
  const ClockCase& c = GetParam();
  world().SetTimeScale(c.timeScale);
  host->StartRoutine(LoadSceneBehindBar(Load("Next", c.minimum, c.realTime)));
  // Stops just short of the minimum: 1.95 for a minimum of 2. With no minimum the argument is
  // -0.05, yet the bar must already have received its first 0.
  world().StepFor(c.minimum - 0.05);
  EXPECT_NE(engine::SceneManager::ActiveSceneName(), "Next");
  EXPECT_TRUE(activatedIn.empty());
  ASSERT_FALSE(bar.empty());
  EXPECT_EQ(bar.front(), 0);
  for (size_t i = 1; i < bar.size(); ++i) {
    EXPECT_GE(bar[i], bar[i - 1]);
    // The small margin allows for rounding on the way to 0.9.
    EXPECT_LE(bar[i], 0.9 + 1e-6);
  }
  // Goes 0.45 past the minimum. With game time stopped the load is still waiting, which does not
  // count as a failure.
  world().StepFor(0.5);
  if (c.activeAfterMinimum) {
    EXPECT_EQ(activatedIn, "Next");
    EXPECT_EQ(bar.back(), 1);
  } else {
    EXPECT_NE(engine::SceneManager::ActiveSceneName(), "Next");
    EXPECT_TRUE(activatedIn.empty());
  }
  EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Clocks, SceneLoadClock,
                         ::testing::Values(ClockCase{"GameTime", false, 1, 2, true},
                                           ClockCase{"GameTimeStopped", false, 0, 2, false},
                                           ClockCase{"RealTimeWithGameTimeStopped", true, 0, 2, true},
                                           ClockCase{"NoMinimum", false, 1, 0, true}),
                         testing_support::CaseName{});

TEST_F(SceneLoadTest, AMissingSceneIsLoggedAndEndsTheLoad) {
  host->StartRoutine(LoadSceneBehindBar(Load("NoSuchScene", 1)));
  // Three seconds outlast the minimum of 1, so a late activation or a second failure report would
  // show.
  world().StepFor(3);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(activatedIn.empty());
  ASSERT_FALSE(bar.empty());
  EXPECT_LT(bar.back(), 0.1);  // never filled
  EXPECT_TRUE(log_.Contains("loading scene 'NoSuchScene' failed"));
}

TEST_F(SceneLoadTest, AnAbandonedLoadStopsQuietlyAndNeverActivates) {
  bool alive = true;
  SceneLoadBar load = Load("Next", 1);
  // Refers to the local flag, which must therefore outlive the routine.
  load.alive = [&alive] { return alive; };
  engine::RoutineHandle routine = host->StartRoutine(LoadSceneBehindBar(std::move(load)));
  world().StepFor(0.5);
  alive = false;
  // The load gets one frame to notice the flag; placements are counted only after it, so a last
  // one within that frame is allowed.
  Step(1);
  const size_t placed = bar.size();
  world().StepFor(3);
  EXPECT_FALSE(routine.running());
  EXPECT_EQ(bar.size(), placed);
  EXPECT_NE(engine::SceneManager::ActiveSceneName(), "Next");
  // Abandoning is neither failure nor success, so neither callback may run.
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(activatedIn.empty());
}

}  // namespace
