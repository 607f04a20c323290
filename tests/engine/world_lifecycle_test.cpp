// Lifecycle edges: notices during teardown, scene switches from inside hooks,
// inactive template instances and unusable time values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/case_names.h"
#include "support/world_fixture.h"

using engine::Component;
using engine::Handle;
using engine::Object;

namespace {

// Shared by the tests in this namespace and not reset between them, so a test that reads it clears
// it first. Entries are in call order and mostly have the form "o:OnDisable".
std::vector<std::string> g_events;

class Watcher : public Component {
 public:
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update() override { Rec("Update"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
  void OnApplicationFocus(bool) override { Rec("Focus"); }
  void OnApplicationQuit() override { Rec("Quit"); }
  void Rec(const std::string& hook) { g_events.push_back(object()->name() + ":" + hook); }
};

// --- notices that reach a component an earlier receiver took down ------------------

enum class Teardown { DestroyComponent, DeactivateObject, DestroyObject };

// Takes a component or its whole object down from inside a notice. victim matters for
// DestroyComponent alone; the other two choices act on the object that holds this component, which
// takes its siblings down as well.
class TearsDown : public Component {
 public:
  // Both notices lead to the same Act, so one test body can cover focus and quit.
  void OnApplicationFocus(bool) override { Act(); }
  void OnApplicationQuit() override { Act(); }
  void Act() {
    switch (what) {
      case Teardown::DestroyComponent: Object::DestroyComponent(victim.get()); break;
      case Teardown::DeactivateObject: object()->SetActive(false); break;
      case Teardown::DestroyObject: Object::Destroy(object()); break;
    }
  }
  Teardown what = Teardown::DestroyComponent;
  Handle<Watcher> victim;
};

// The tuple holds the kind of teardown and whether the notice is quit (true) or focus (false),
// which gives 3 x 2 = 6 cases.
class NoticeTeardown : public testing_support::WorldTest,
                       public ::testing::WithParamInterface<std::tuple<Teardown, bool>> {};

TEST_P(NoticeTeardown, ASiblingTakenDownByAnEarlierReceiverGetsNoNotice) {
  const auto [what, quit] = GetParam();
  g_events.clear();
  Object* o = Object::Create("o");
  // Must be added before the Watcher: the test relies on notices reaching the components of an
  // object in the order they were added.
  auto* first = o->AddComponent<TearsDown>();
  auto* watcher = o->AddComponent<Watcher>();
  first->what = what;
  first->victim = watcher;
  // Lets the watcher get through its Start and first Update, so that after the clear below the
  // list holds just what the notice caused.
  Step();
  g_events.clear();
  if (quit)
    world().SendQuit();
  else
    world().SendFocus(true);
  // The watcher was enabled, so each of the three teardowns has to disable it. Finding OnDisable
  // already here, with no Step in between, shows that the teardown ran inside the notice call.
  EXPECT_EQ(g_events.front(), "o:OnDisable");
  // Checked by exclusion because the rest of the list depends on the case: deactivating leaves the
  // component alive, while the two destroying cases also run OnDestroy.
  for (const auto& e : g_events) EXPECT_TRUE(e != "o:Quit" && e != "o:Focus") << e;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoticeTeardown,
                         ::testing::Combine(::testing::Values(Teardown::DestroyComponent, Teardown::DeactivateObject,
                                                              Teardown::DestroyObject),
                                            ::testing::Bool()),
                         [](const auto& i) {
                           const Teardown what = std::get<0>(i.param);
                           const char* name = what == Teardown::DestroyComponent   ? "DestroyComponent"
                                              : what == Teardown::DeactivateObject ? "DeactivateObject"
                                                                                   : "DestroyObject";
                           // Joins both parameters into a unique test name, for example
                           // DestroyObject with true becomes "DestroyObjectOnQuit".
                           return std::string(name) + (std::get<1>(i.param) ? "OnQuit" : "OnFocus");
                         });

// --- synchronous scene loads from inside the old scene -------------------------------

// Switches to the scene "Next" from its own update or routine, then keeps using itself.
class Switcher : public Component {
 public:
  void Start() override {
    if (fromRoutine) StartRoutine(SwitchLater());
  }
  // The switched flag stops a second load, should this component be updated again after the
  // switch.
  void Update() override {
    if (!fromRoutine && !switched) Switch();
  }
  // Switches after one frame of waiting. The second wait is there to be abandoned: the owner is
  // destroyed by then, and the entry after it would show up in g_events if the routine were
  // resumed anyway.
  engine::Routine SwitchLater() {
    co_await engine::WaitFrame{};
    Switch();
    co_await engine::WaitFrame{};
    g_events.push_back("routine resumed after its owner was destroyed");
  }
  // Touches its own members and its object after LoadScene has destroyed them, which is the
  // behaviour under test. The entry is written after the load returns, so it lands behind whatever
  // the new scene logged while it was being built.
  void Switch() {
    ok = engine::SceneManager::LoadScene("Next");
    switched = true;  // the caller is destroyed but still readable until the frame ends
    g_events.push_back(object()->name() + ":switched");
  }
  // The scene text sets fromRoutine through this, so the string has to match the key under
  // "fields" in the test.
  void Reflect(engine::Fields& f) override { f.Field("fromRoutine", fromRoutine); }
  bool fromRoutine = false;
  bool switched = false;
  bool ok = false;
};

class SceneSwitchFromHook : public testing_support::WorldTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Scene files name components by these strings, so both types must be registered before a
    // scene that uses them is loaded.
    g_events.clear();
    engine::ComponentRegistry::Register<Switcher>("Switcher");
    engine::ComponentRegistry::Register<Watcher>("Watcher");
  }
};

TEST_P(SceneSwitchFromHook, TheCallerOutlivesItsCallAndTheNewSceneStartsNextFrame) {
  const bool fromRoutine = GetParam();
  // The raw string is cut in two so that the parameter can be inserted as a bare JSON true or
  // false.
  WriteScene("Old", std::string(R"({"objects": [{"name": "switcher", "components": [{"type": "Switcher",
      "fields": {"fromRoutine": )") + (fromRoutine ? "true" : "false") + R"(}}]},
      {"name": "bystander", "components": [{"type": "Watcher"}]}]})");
  WriteScene("Next", R"({"objects": [{"name": "fresh", "components": [{"type": "Watcher"}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Old"));
  // A handle and not a raw pointer, because the component is destroyed during the steps below and
  // the handle can still be asked about it.
  Handle<Switcher> switcher = Object::FindByName("switcher")->GetComponent<Switcher>();
  // Enough frames for the longer path: the routine starts, waits for a frame and switches, and the
  // new scene still has a frame left for its Start.
  Step(3);
  EXPECT_TRUE(switcher.gone());
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Next");
  EXPECT_EQ(Object::FindByName("bystander"), nullptr);
  ASSERT_NE(Object::FindByName("fresh"), nullptr);
  // The old scene is torn down inside the call; the new one wakes there and
  // starts on the next frame. The routine ends with its owner.
  auto at = [&](const std::string& e) {
    // Index of the first matching entry, or the size of the list when there is none. The check on
    // the routine's entry below uses the second case to show that it was not written.
    return std::find(g_events.begin(), g_events.end(), e) - g_events.begin();
  };
  // Teardown of the old scene finishes before the new one wakes, so objects of the two scenes do
  // not overlap in their hooks.
  EXPECT_LT(at("bystander:OnDestroy"), at("fresh:Awake"));
  EXPECT_LT(at("fresh:OnEnable"), at("switcher:switched"));
  EXPECT_LT(at("switcher:switched"), at("fresh:Start"));
  EXPECT_EQ(at("routine resumed after its owner was destroyed"), static_cast<long>(g_events.size()));
  // A switch from inside a hook counts as normal use, so it must not leave an error in the log.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(FromUpdateOrRoutine, SceneSwitchFromHook, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "FromRoutine" : "FromUpdate"); });

// --- template instances marked inactive -----------------------------------------------

class InactiveTemplateUse : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    g_events.clear();
    engine::ComponentRegistry::Register<Watcher>("Watcher");
    // The Watcher sits on the child, not on the root. The tests switch off the root alone, so the
    // log shows whether that reaches the child before it can wake.
    WriteTemplate("kit", R"({"name": "kit", "children": [{"name": "part", "components": [{"type": "Watcher"}]}]})");
  }
  // Expects the root of a fresh "kit" instance that was made inactive. The child is reached
  // through its parent because a search by name skips inactive objects, which is itself checked
  // here.
  void ExpectAsleepThenWakes(Object* kit) {
    ASSERT_NE(kit, nullptr);
    Object* part = kit->FindChild("part");
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(kit->activeInHierarchy());
    EXPECT_FALSE(part->activeInHierarchy());
    EXPECT_EQ(Object::FindByName("part"), nullptr);
    Step(2);
    // Also covers the time of creation: a child that was built awake and put to sleep afterwards
    // would have left Awake, OnEnable and OnDisable here.
    EXPECT_TRUE(g_events.empty());
    kit->SetActive(true);
    Step();
    // Activation gives the child its whole first life in order. Awake and OnEnable come from
    // SetActive, Start and Update from the Step after it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"part:Awake", "part:OnEnable", "part:Start", "part:Update"}));
  }
};

TEST_F(InactiveTemplateUse, SceneObjectBuiltFromATemplateKeepsItsChildrenAsleep) {
  WriteScene("S", R"({"objects": [{"template": "kit", "active": false}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("S"));
  // FindAllContaining returns inactive objects too, which FindByName does not. If nothing matches,
  // at(0) throws and the test fails instead of reading past the end.
  ExpectAsleepThenWakes(Object::FindAllContaining("kit").at(0));
}

TEST_F(InactiveTemplateUse, TemplateDerivedFromATemplateKeepsItsChildrenAsleep) {
  // Builds on "kit" and overrides just the active flag, so the child has to come from the base
  // template and still be asleep.
  WriteTemplate("kit_off", R"({"template": "kit", "active": false})");
  ExpectAsleepThenWakes(engine::Resources::Instantiate("kit_off"));
}

// --- hooks while a tree is being destroyed -------------------------------------------

// Turns another component off and on again from its own disable hook.
class Toggler : public Component {
 public:
  // The target may be gone by the time this hook runs, so it is asked for through the handle
  // first.
  void OnDisable() override {
    if (auto* t = target.get()) {
      t->SetEnabled(false);
      t->SetEnabled(true);
    }
  }
  Handle<Component> target;
};

class DestroyingTree : public testing_support::WorldTest {};

// The child's disable hook toggles the watcher on the parent while the parent is being destroyed.
// Had the watcher come back on, the list would contain parent:OnEnable and a second
// parent:OnDisable.
TEST_F(DestroyingTree, AComponentOfADestroyedObjectCannotBeEnabledAgain) {
  g_events.clear();
  Object* parent = Object::Create("parent");
  auto* watcher = parent->AddComponent<Watcher>();
  Object::Create("child", parent)->AddComponent<Toggler>()->target = watcher;
  Step();
  g_events.clear();
  Object::Destroy(parent);
  EXPECT_EQ(g_events, (std::vector<std::string>{"parent:OnDisable", "parent:OnDestroy"}));
  // A further frame must not add hooks for the destroyed tree, so the count stays at two.
  Step();
  EXPECT_EQ(g_events.size(), 2u);
}

// --- kept across scene changes after re-parenting -------------------------------------

class KeptAfterReparenting : public testing_support::WorldTest {
 protected:
  // Loading a scene without objects leaves just what was kept, so survival can be read from a
  // handle.
  void SetUp() override { WriteScene("Empty", R"({"objects": []})"); }
};

// The item is not marked itself. It comes under the kept root when its parent panel is moved
// there, and it must hold on to that status after being moved out to the top level.
TEST_F(KeptAfterReparenting, AGrandchildTakenOutOfAKeptTreeIsKept) {
  Object* keep = Object::Create("keep");
  Object::DontDestroyOnLoad(keep);
  Object* panel = Object::Create("panel");
  Object* item = Object::Create("item", panel);
  panel->SetParent(keep);
  item->SetParent(nullptr);
  Handle<Object> kept = item;
  ASSERT_TRUE(engine::SceneManager::LoadScene("Empty"));
  Step();
  ASSERT_FALSE(kept.gone());
  EXPECT_TRUE(kept->persistent());
}

// The reverse case: kit is marked as kept, then placed under an ordinary scene root. Its child
// follows the scene from then on, even after it is moved out to the top level.
TEST_F(KeptAfterReparenting, AGrandchildTakenOutOfASceneTreeGoesWithTheScene) {
  Object* sceneRoot = Object::Create("sceneRoot");
  Object* kit = Object::Create("kit");
  Object::DontDestroyOnLoad(kit);
  Object* part = Object::Create("part", kit);
  kit->SetParent(sceneRoot);
  part->SetParent(nullptr);
  Handle<Object> gone = part;
  ASSERT_TRUE(engine::SceneManager::LoadScene("Empty"));
  Step();
  EXPECT_TRUE(gone.gone());
}

// --- unusable time values ---------------------------------------------------------------

struct ScaleCase {
  const char* name;
  double set;
  // Serves as the expected scale and also as the expected world time, because the test runs
  // exactly one unscaled second.
  double expected;
};

class TimeScaleValues : public testing_support::WorldTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleValues, NonFiniteScalesAreIgnoredNegativeOnesStopTime) {
  // A starting scale other than 1 tells an ignored value apart from a reset to normal speed: NaN
  // has to leave 0.5 in place.
  world().SetTimeScale(0.5);
  world().SetTimeScale(GetParam().set);
  EXPECT_EQ(world().timeScale(), GetParam().expected);
  // 4 frames of 0.25 make one unscaled second, so world time ends up equal to the scale: 0.5 after
  // an ignored value, 0 after -2 and 2 after 2.
  Step(4, 0.25);
  EXPECT_DOUBLE_EQ(world().time(), GetParam().expected);
  EXPECT_TRUE(std::isfinite(world().time()));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeScaleValues,
                         ::testing::Values(ScaleCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 0.5},
                                           ScaleCase{"Infinity", std::numeric_limits<double>::infinity(), 0.5},
                                           ScaleCase{"MinusInfinity", -std::numeric_limits<double>::infinity(), 0.5},
                                           ScaleCase{"Negative", -2, 0}, ScaleCase{"Double", 2, 2}),
                         testing_support::CaseName{});

class FrameSteps : public testing_support::WorldTest {};

TEST_F(FrameSteps, NonFiniteFrameStepsAndPhysicsStepsAreIgnored) {
  // The infinite value is dropped and the step in force before, 0.02, stays.
  world().SetFixedDeltaTime(std::numeric_limits<double>::infinity());
  EXPECT_EQ(world().fixedDeltaTime(), 0.02);
  // Both frames are counted but add no time, hence a frame count of 2 with both clocks at 0.
  world().Step(std::numeric_limits<double>::quiet_NaN());
  world().Step(std::numeric_limits<double>::infinity());
  EXPECT_EQ(world().frameCount(), 2);
  EXPECT_EQ(world().time(), 0);
  EXPECT_EQ(world().unscaledTime(), 0);
  // A NaN that had got into the clock would spread to every later sum, so one normal frame has to
  // give exactly 0 + 0.5.
  world().Step(0.5);
  EXPECT_DOUBLE_EQ(world().time(), 0.5);
}

}  // namespace
