/*
 * Runs coroutines on a component and builds scenes and templates from JSON text, checking when
 * each piece of work happens. Routines start inside StartRoutine and go on as Step or StepFor
 * moves the world; destroying or deactivating their owner ends them. Scene tests go from written
 * text to loaded objects, whose Recorder components note their hooks. Hook order is checked
 * through one shared log, so entries from earlier work must be cleared before an exact comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/world_fixture.h"

using engine::Component;
using engine::Object;
using engine::Routine;

namespace {

std::vector<std::string> g_log;

class Host : public Component {};

// The coroutine frame holds a copy of the pointer only, so the int must stay alive for as long as
// the routine can resume. The flag stays 0 when the routine is stopped during its wait.
Routine WaitGame(double s, int* flag) {
  co_await engine::WaitForSeconds{s};
  *flag = 1;
}
Routine WaitReal(double s, int* flag) {
  co_await engine::WaitForRealSeconds{s};
  *flag = 1;
}
// Notes the frame number before each wait, so three entries take two steps after the start, and a
// third step is needed to leave the last wait and end.
Routine Frames(std::vector<int64_t>* seen) {
  for (int i = 0; i < 3; ++i) {
    seen->push_back(engine::Time::frameCount());
    co_await engine::WaitFrame{};
  }
}

class Routines : public testing_support::WorldTest {
 protected:
  Host* host() {
    if (!host_) host_ = Object::Create("host")->AddComponent<Host>();
    return host_;
  }
  Host* host_ = nullptr;
};

TEST_F(Routines, FirstSegmentRunsInsideStartThenOncePerFrame) {
  std::vector<int64_t> seen;
  auto h = host()->StartRoutine(Frames(&seen));
  EXPECT_EQ(seen, std::vector<int64_t>{0});
  Step();
  Step();
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_TRUE(h.running());
  Step();
  EXPECT_FALSE(h.running());
}

TEST_F(Routines, GameTimeWaitsHoldAtTimeScaleZeroRealTimeWaitsDoNot) {
  int game = 0, real = 0;
  host()->StartRoutine(WaitGame(0.5, &game));
  host()->StartRoutine(WaitReal(0.5, &real));
  // At scale 0 the full second counts for the real-time wait alone. After that the game wait still
  // needs all its 0.5: 0.4 is too little, 0.4 + 0.2 = 0.6 is enough.
  world().SetTimeScale(0);
  world().StepFor(1.0);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  world().SetTimeScale(1);
  world().StepFor(0.4);
  EXPECT_EQ(game, 0);
  world().StepFor(0.2);
  EXPECT_EQ(game, 1);
}

TEST_F(Routines, ZeroSecondWaitResumesNextFrame) {
  int flag = 0;
  host()->StartRoutine(WaitGame(0, &flag));
  EXPECT_EQ(flag, 0);
  Step();
  EXPECT_EQ(flag, 1);
}

TEST_F(Routines, EndOfFrameWaitRunsAfterLateUpdate) {
  class Late : public Component {
   public:
    void LateUpdate() override { g_log.push_back("late"); }
  };
  g_log.clear();
  Object::Create("l")->AddComponent<Late>();
  // This frame's own "late" entry is dropped by the second clear, so the log compared at the end
  // covers one frame.
  Step();
  g_log.clear();
  auto body = []() -> Routine {
    g_log.push_back("before");
    co_await engine::WaitEndOfFrame{};
    g_log.push_back("eof");
  };
  host()->StartRoutine(body());
  Step();
  EXPECT_EQ(g_log, (std::vector<std::string>{"before", "late", "eof"}));
}

TEST_F(Routines, WaitUntilAndWaitRoutine) {
  bool go = false;
  int stage = 0;
  // The bool comes in as a parameter, which is copied into the coroutine frame; a capture would
  // live in the lambda object and dangle if that went away before the routine ended.
  auto inner = [](bool* g) -> Routine { co_await engine::WaitUntil{[g] { return *g; }}; };
  auto h = host()->StartRoutine(inner(&go));
  auto outer = [](engine::RoutineHandle r, int* s) -> Routine {
    co_await engine::WaitRoutine{r};
    *s = 1;
  };
  host()->StartRoutine(outer(h, &stage));
  Step(3);
  EXPECT_EQ(stage, 0);
  go = true;
  // The inner routine must end in this step. Its waiter is checked one step later, so the test
  // leaves open in which of the two it resumes.
  Step();
  EXPECT_FALSE(h.running());
  Step();
  EXPECT_EQ(stage, 1);
}

TEST_F(Routines, StopByHandleAllAtOnceAndWithTheComponent) {
  // One flag for each way of ending: a by its handle, b by StopAllRoutines, c by destroying its
  // object. Two seconds are twice each wait, so a survivor would make the sum nonzero.
  int a = 0, b = 0, c = 0;
  auto ha = host()->StartRoutine(WaitGame(1, &a));
  host()->StartRoutine(WaitGame(1, &b));
  ha.Stop();
  EXPECT_FALSE(ha.running());
  host()->StopAllRoutines();
  Object* other = Object::Create("other");
  auto* h2 = other->AddComponent<Host>();
  h2->StartRoutine(WaitGame(1, &c));
  Object::Destroy(other);
  world().StepFor(2);
  EXPECT_EQ(a + b + c, 0);
  EXPECT_EQ(world().routineCount(), 0u);
}

TEST_F(Routines, DeactivatingTheObjectStopsItsRoutines) {
  int a = 0;
  host()->StartRoutine(WaitGame(0.1, &a));
  // Switching the object off and on again within one frame is enough to end the routine; it does
  // not pick up its wait afterwards.
  host()->object()->SetActive(false);
  host()->object()->SetActive(true);
  world().StepFor(1);
  EXPECT_EQ(a, 0);
  // An inactive object cannot start one.
  host()->object()->SetActive(false);
  EXPECT_FALSE(host()->StartRoutine(WaitGame(0.1, &a)));
  EXPECT_EQ(log_.Count(engine::LogType::Error, "inactive"), 1u);
}

TEST_F(Routines, ExceptionEndsOnlyThatRoutine) {
  int ok = 0;
  auto bad = []() -> Routine {
    // The wait puts the throw into a later step, outside StartRoutine, so it is the world's
    // stepping that has to contain it and log it.
    co_await engine::WaitFrame{};
    throw std::runtime_error("routine broke");
  };
  host()->StartRoutine(bad());
  host()->StartRoutine(WaitGame(0.05, &ok));
  world().StepFor(0.2);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "routine broke"), 1u);
}

// --- scenes ---------------------------------------------------------------------

class Recorder : public Component {
 public:
  void Awake() override { g_log.push_back(object()->name() + ":Awake"); }
  void OnEnable() override { g_log.push_back(object()->name() + ":OnEnable"); }
  void Start() override { g_log.push_back(object()->name() + ":Start"); }
  void OnDestroy() override { g_log.push_back(object()->name() + ":OnDestroy"); }
  // Ties the JSON field names to members. A name in the text that is not listed here is reported,
  // as is a value of the wrong type, and the scene still loads.
  void Reflect(engine::Fields& f) override {
    f.Field("count", count);
    f.Field("label", label);
    f.Field("offset", offset);
    f.Field("flag", flag);
  }
  int count = 0;
  std::string label;
  glm::vec3 offset{0};
  bool flag = false;
};

class Scenes : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    g_log.clear();
    engine::ComponentRegistry::Register<Recorder>("Recorder");
    WriteScene("One", R"({"objects": [
      {"name": "keeper", "persistent": true, "components": [{"type": "Recorder"}]},
      {"name": "a", "position": [1, 2, 3], "layer": 8, "tag": "Player",
       "components": [{"type": "Recorder", "fields": {"count": 7, "label": "hi", "offset": [1, 0, 0], "flag": true}}],
       "children": [{"name": "a1", "active": false}]}
    ]})");
    WriteScene("Two", R"({"objects": [{"name": "b", "components": [{"type": "Recorder"}]}]})");
    WriteScene("Broken", R"({"objects": [ {"name": )");
  }
};

TEST_F(Scenes, LoadAtOnceBuildsObjectsWithFields) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("One"));
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "One");
  Object* a = Object::FindByName("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->layer(), 8);
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
  auto* r = a->GetComponent<Recorder>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 7);
  EXPECT_EQ(r->label, "hi");
  EXPECT_EQ(r->offset, glm::vec3(1, 0, 0));
  EXPECT_TRUE(r->flag);
  ASSERT_NE(a->FindChild("a1"), nullptr);
  EXPECT_FALSE(a->FindChild("a1")->activeSelf());
}

TEST_F(Scenes, MissingAndBrokenScenesAreReported) {
  EXPECT_FALSE(engine::SceneManager::LoadScene("Nope"));
  EXPECT_FALSE(engine::SceneManager::LoadScene("Broken"));
  // Counted before the asynchronous load below asks for the same missing name.
  EXPECT_EQ(log_.Count(engine::LogType::Error, "Nope"), 1u);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "Broken"), 1u);
  auto op = engine::SceneManager::LoadSceneAsync("Nope");
  bool completed = false;
  // Set after the load was asked for and still called, with failed() already true at that moment.
  op->completed = [&](engine::AsyncOperation& o) { completed = o.failed(); };
  Step(5);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_TRUE(completed);
}

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentThenActivatesInOrder) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("One"));
  // Lets the first-frame Start hooks of scene One run now, so they do not land in the log after
  // the clear.
  Step();
  g_log.clear();
  auto& loader = world().scenes();
  loader.AddLoadedListener([](const std::string& n) { g_log.push_back("loaded:" + n); });
  auto op = engine::SceneManager::LoadSceneAsync("Two");
  // With activation held, loading stops at 0.9 and the old scene lives on, with no hook run.
  // Releasing it lets one step destroy, build, notify and finish.
  op->SetAllowSceneActivation(false);
  float last = 0;
  for (int i = 0; i < 10; ++i) {
    Step();
    EXPECT_GE(op->progress(), last);
    last = op->progress();
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(Object::FindByName("a"), nullptr);
  EXPECT_TRUE(g_log.empty());
  op->SetAllowSceneActivation(true);
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Two");
  // Old scene destroyed (the persistent keeper stays), new objects created and
  // enabled, then the notice; first-frame hooks wait for the next frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:OnDestroy", "b:Awake", "b:OnEnable", "loaded:Two"}));
  EXPECT_EQ(Object::FindByName("a"), nullptr);
  EXPECT_NE(Object::FindByName("keeper"), nullptr);
  g_log.clear();
  Step();
  EXPECT_EQ(g_log, std::vector<std::string>{"b:Start"});
}

TEST_F(Scenes, TemplatesInstantiateWithHooksAndMissingPathsAnswerNone) {
  WriteTemplate("actor/thing", R"({"name": "thing", "components": [{"type": "Recorder", "fields": {"count": 2}}],
                                   "children": [{"name": "part"}]})");
  WriteTemplate("actor/derived", R"({"template": "actor/thing", "name": "derived"})");
  Object* t = engine::Resources::Instantiate("actor/thing", {5, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->transform().position().x, 5);
  // Both hooks have run by the time Instantiate returns, without a Step; Start is not among them.
  EXPECT_EQ(g_log, (std::vector<std::string>{"thing:Awake", "thing:OnEnable"}));
  EXPECT_NE(t->FindChild("part"), nullptr);
  Object* d = engine::Resources::Instantiate("actor/derived");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->name(), "derived");
  EXPECT_EQ(d->GetComponent<Recorder>()->count, 2);
  EXPECT_EQ(engine::Resources::Instantiate("actor/missing"), nullptr);
  EXPECT_FALSE(engine::Resources::Exists("actor/missing"));
}

TEST_F(Scenes, ATemplateHoldingItselfTwiceIsRefusedWithoutBuildingOnTowardsBillions) {
  // Each copy would hold two more of itself, so 30 levels down there would be 2^30 copies, over a
  // billion. The include chain is found before a Recorder wakes.
  WriteTemplate("twice", R"({"name": "twice", "components": [{"type": "Recorder"}],
                             "children": [{"template": "twice"}, {"template": "twice"}]})");
  WriteScene("Loop", R"({"objects": [{"name": "first"}, {"template": "twice"}]})");
  const size_t before = world().objectCount();
  EXPECT_EQ(engine::Resources::Instantiate("twice", {1, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(log_.Count(engine::LogType::Error,
                       "template 'twice': templates include each other: 'twice' -> 'twice'; refused"),
            1u);
  // A scene holding it is refused whole: no object of it stays.
  ASSERT_TRUE(engine::SceneManager::LoadScene("Loop"));
  EXPECT_EQ(log_.Count(engine::LogType::Error, "scene 'Loop': templates include each other: 'twice' -> 'twice'"),
            1u);
  // The object stands before the looping entry in the scene, yet it is gone too, although
  // LoadScene answered true.
  EXPECT_EQ(Object::FindByName("first"), nullptr);
  Step();
  EXPECT_EQ(world().objectCount(), before);
  for (const std::string& entry : g_log) EXPECT_EQ(entry.find("Awake"), std::string::npos) << entry;
}

TEST_F(Scenes, TheObjectBoundCountsEveryObjectOfOneInstantiation) {
  // grid = 1 + 7 rows * (1 + 2856 leaves) = 20000 objects, the most allowed.
  std::string leaves;
  for (int i = 0; i < 2856; ++i) leaves += std::string(i ? "," : "") + R"({"name": "leaf"})";
  WriteTemplate("row", R"({"name": "row", "children": [)" + leaves + "]}");
  std::string rows;
  for (int i = 0; i < 7; ++i) rows += std::string(i ? "," : "") + R"({"template": "row"})";
  WriteTemplate("grid", R"({"name": "grid", "children": [)" + rows + "]}");
  // Children given here are added to the inherited ones, which makes 20000 + 1 = 20001, one past
  // the bound.
  WriteTemplate("grid+1", R"({"template": "grid", "children": [{"name": "one more"}]})");
  const size_t before = world().objectCount();
  Object* grid = engine::Resources::Instantiate("grid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(world().objectCount(), before + 20000);
  EXPECT_EQ(engine::Resources::Instantiate("grid+1"), nullptr);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "template 'grid+1': builds more than 20000 objects"), 1u);
  // Each instantiation has its own count.
  EXPECT_NE(engine::Resources::Instantiate("row"), nullptr);
}

TEST_F(Scenes, UnknownComponentsAndFieldsAreReportedNotFatal) {
  // The name cuont matches no field and "x" is no number. Each problem is logged by name, and the
  // load still succeeds with the object in place.
  WriteScene("Odd", R"({"objects": [{"name": "o", "components": [{"type": "Nope"},
                       {"type": "Recorder", "fields": {"cuont": 1, "count": "x"}}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Odd"));
  EXPECT_NE(Object::FindByName("o"), nullptr);
  EXPECT_TRUE(log_.Contains("Nope"));
  EXPECT_TRUE(log_.Contains("cuont"));
  EXPECT_TRUE(log_.Contains("'count' should be a number"));
}

}  // namespace
