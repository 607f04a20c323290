/*
 * Runs an engine world frame by frame and compares the hooks it calls and the state it reports
 * with exact expected results. Probe components write their hooks to the shared g_events list as
 * they happen, while Counter components just count updates. Most tests build objects, call Step
 * and compare; clearing the list between phases limits the next comparison to one action. Hooks
 * that run inside a call, such as Awake in AddComponent, are checked before the next Step, those
 * that belong to a frame after it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/case_names.h"
#include "support/world_fixture.h"

using engine::Component;
using engine::Handle;
using engine::Object;
using engine::World;

namespace {

std::vector<std::string> g_events;

// Records every hook as "<object>:<hook>".
class Probe : public Component {
 public:
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update() override {
    if (recordUpdates) Rec("Update");
    // Thrown after the recording, so a failing update can still appear in the list.
    if (throwInUpdate) throw std::runtime_error("boom");
  }
  void LateUpdate() override {
    if (recordUpdates) Rec("LateUpdate");
  }
  void FixedUpdate() override {
    ++fixedSteps;
    // Reads the frame time from inside the physics step, where it should equal the step length and
    // not the length of the frame.
    fixedDelta = engine::Time::deltaTime();
    if (recordFixed) Rec("FixedUpdate");
  }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
  void OnApplicationFocus(bool f) override { Rec(f ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Rec("Quit"); }

  void Rec(const std::string& hook) { g_events.push_back(object()->name() + ":" + hook); }

  // Switched off by tests that want just the lifecycle hooks in the list.
  bool recordUpdates = true;
  bool recordFixed = false;
  bool throwInUpdate = false;
  int fixedSteps = 0;
  double fixedDelta = 0;
};

// Counts updates; no other hooks.
class Counter : public Component {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

class WorldCore : public testing_support::WorldTest {
 protected:
  void SetUp() override { g_events.clear(); }
};

TEST_F(WorldCore, HookOrderFromCreationToDestruction) {
  Object* o = Object::Create("a");
  o->AddComponent<Probe>();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));  // inside AddComponent
  Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
  g_events.clear();
  Object::Destroy(o);
  // Both hooks run inside Destroy, and the Step further down adds nothing to them.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
  g_events.clear();
  Step();
  EXPECT_TRUE(g_events.empty());
}

TEST_F(WorldCore, InactiveObjectsAndDisabledComponentsGetNoFrameHooks) {
  Object* o = Object::Create("a");
  auto* p = o->AddComponent<Probe>();
  Step();
  g_events.clear();
  p->SetEnabled(false);
  Step(2);
  // The single entry comes from SetEnabled itself; the two frames after it add none.
  EXPECT_EQ(g_events, std::vector<std::string>{"a:OnDisable"});
  g_events.clear();
  p->SetEnabled(true);
  o->SetActive(false);
  Step();
  // Both entries come from the calls above: enabling works at once because the object is still
  // active, then deactivating the object disables the component. The frame itself adds nothing.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:OnEnable", "a:OnDisable"}));
  g_events.clear();
  o->SetActive(true);
  Step();
  // Start ran once already: no second Start.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:OnEnable", "a:Update", "a:LateUpdate"}));
}

// The child's own flag stays true while its parent is off, so it is inactive through the hierarchy
// alone. Awake is held back at AddComponent and runs when the parent is switched on.
TEST_F(WorldCore, AwakeWaitsForFirstActivation) {
  Object* parent = Object::Create("p");
  parent->SetActive(false);
  Object* child = Object::Create("c", parent);
  child->AddComponent<Probe>();
  EXPECT_TRUE(g_events.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
}

// An object created during Update wakes at once but has to wait for the next frame for Start, and
// so gets no Update or LateUpdate in the frame that created it.
TEST_F(WorldCore, StartRunsBeforeFirstUpdateEvenWhenAddedDuringAFrame) {
  class Spawner : public Component {
   public:
    void Update() override {
      // Spawns once; otherwise the second frame would add another "late" object and its hooks to
      // the list.
      if (!done) {
        done = true;
        Object::Create("late")->AddComponent<Probe>();
      }
    }
    bool done = false;
  };
  Object::Create("s")->AddComponent<Spawner>();
  Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  g_events.clear();
  Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

struct PhysicsCase {
  const char* name;
  double scale;
  int frames;
  int expectedSteps;
};

class PhysicsSteps : public WorldCore, public ::testing::WithParamInterface<PhysicsCase> {};

// The number of steps is the scaled time divided by the step length. HalfTime: 10 x 0.02 x 0.5 =
// 0.1, which holds 5 steps of 0.02. DoubleTime: 5 x 0.02 x 2 = 0.2, which holds 10.
TEST_P(PhysicsSteps, StepsFollowScaledTime) {
  const auto& c = GetParam();
  world().SetFixedDeltaTime(0.02);
  auto* p = Object::Create("a")->AddComponent<Probe>();
  p->recordUpdates = false;
  world().SetTimeScale(c.scale);
  Step(c.frames, 0.02);
  EXPECT_EQ(p->fixedSteps, c.expectedSteps);
  if (c.expectedSteps > 0) {
    EXPECT_DOUBLE_EQ(p->fixedDelta, 0.02);  // the frame time inside a step is the step
  }
  EXPECT_NEAR(world().time(), c.frames * 0.02 * c.scale, 1e-9);
  // Unscaled time ignores the scale, so it moves on even in the StoppedTime case.
  EXPECT_NEAR(world().unscaledTime(), c.frames * 0.02, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Scales, PhysicsSteps,
                         ::testing::Values(PhysicsCase{"NormalTime", 1.0, 10, 10}, PhysicsCase{"HalfTime", 0.5, 10, 5},
                                           PhysicsCase{"StoppedTime", 0.0, 10, 0},
                                           PhysicsCase{"DoubleTime", 2.0, 5, 10}),
                         testing_support::CaseName{});

TEST_F(WorldCore, PhysicsStepsComeBeforeUpdates) {
  auto* p = Object::Create("a")->AddComponent<Probe>();
  p->recordFixed = true;
  Step(1, 0.02);  // first frame: Start, then exactly one step
  g_events.clear();
  // 0.05 holds two whole steps of 0.02; the remaining 0.01 is too short for a third. Both steps
  // run before the frame's single Update.
  Step(1, 0.05);
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"a:FixedUpdate", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

// Three logged errors show that the failing component is called again on every frame, and three
// updates show that the other object misses none.
TEST_F(WorldCore, ExceptionInOneComponentLeavesOthersRunning) {
  auto* bad = Object::Create("bad")->AddComponent<Probe>();
  bad->recordUpdates = false;
  bad->throwInUpdate = true;
  auto* good = Object::Create("good")->AddComponent<Counter>();
  Step(3);
  EXPECT_EQ(good->updates, 3);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "boom"), 3u);
  // The log also has to name the hook that threw.
  EXPECT_TRUE(log_.Contains("Update"));
}

// The exception is caught inside AddComponent, which still returns the component. It gets its
// updates in both frames, and the error is logged once because Awake is not repeated.
TEST_F(WorldCore, ExceptionInAwakeIsLoggedAndTheComponentStaysUsable) {
  class BadAwake : public Component {
   public:
    void Awake() override { throw std::logic_error("no awake"); }
    void Update() override { ++updates; }
    int updates = 0;
  };
  auto* c = Object::Create("x")->AddComponent<BadAwake>();
  ASSERT_NE(c, nullptr);
  Step(2);
  EXPECT_EQ(c->updates, 2);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "no awake"), 1u);
}

TEST_F(WorldCore, HandlesOfDestroyedObjectsAnswerGone) {
  Object* o = Object::Create("a");
  auto* c = o->AddComponent<Counter>();
  Handle<Object> ho(o);
  Handle<Counter> hc(c);
  // A handle to a derived type converts to one of its base type and has to follow the same
  // component.
  Handle<Component> hbase = hc;
  ASSERT_EQ(ho.get(), o);
  ASSERT_EQ(hc.get(), c);
  Object::Destroy(o);
  // Handles answer gone right after Destroy, before a frame has passed, and destroying the object
  // covers its component too.
  EXPECT_TRUE(ho.gone());
  EXPECT_TRUE(hc.gone());
  EXPECT_TRUE(hbase.gone());
  Step();
  // The freed slot is reused by a new object; the old handle stays gone.
  Object* n = Object::Create("b");
  EXPECT_TRUE(ho.gone());
  EXPECT_EQ(Handle<Object>(n).get(), n);
  EXPECT_FALSE(Handle<Object>().assigned());
}

// The object created after the second context exists could occupy the same position as "a" did in
// the first; the old handle must not resolve to it.
TEST_F(WorldCore, HandlesDoNotSurviveIntoANewContext) {
  Handle<Object> h(Object::Create("a"));
  engine::Context next;
  Object::Create("b");
  EXPECT_TRUE(h.gone());
}

TEST_F(WorldCore, DestroyingAComponentAloneKeepsTheObject) {
  Object* o = Object::Create("a");
  auto* p = o->AddComponent<Probe>();
  Step();
  g_events.clear();
  Object::DestroyComponent(p);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
  // Lookups miss the component at once, while the component list itself is checked after a frame
  // has passed.
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  Step();
  EXPECT_TRUE(o->components().empty());
  EXPECT_EQ(Object::FindByName("a"), o);
}

TEST_F(WorldCore, DestroyDuringUpdateStopsLaterHooksThatFrame) {
  class Killer : public Component {
   public:
    void Update() override {
      if (victim) Object::Destroy(victim);
      // This is a raw pointer, so it is cleared after use; the next frame would otherwise pass a
      // destroyed object to Destroy.
      victim = nullptr;
    }
    Object* victim = nullptr;
  };
  auto* k = Object::Create("k")->AddComponent<Killer>();
  Object* v = Object::Create("v");
  auto* counter = v->AddComponent<Counter>();
  Handle<Counter> hc(counter);
  k->victim = v;
  // The killer's object is created first and destroys the other one from within Update, while the
  // frame is still running.
  Step();
  EXPECT_TRUE(hc.gone());
  Step(2);  // freed; no crash under the sanitizers
}

TEST_F(WorldCore, TreeFindsAndParenting) {
  Object* root = Object::Create("root");
  Object* a = Object::Create("a", root);
  Object* b = Object::Create("b", a);
  Object* c = Object::Create("target", b);
  Object::Create("other-target");
  EXPECT_EQ(root->FindChild("a"), a);
  // FindChild looks at direct children alone. "b" is a grandchild and needs a path, as in Find, or
  // FindDescendant, which searches at any depth.
  EXPECT_EQ(root->FindChild("b"), nullptr);
  EXPECT_EQ(root->Find("a/b/target"), c);
  EXPECT_EQ(root->Find("a/x"), nullptr);
  EXPECT_EQ(root->FindDescendant("target"), c);
  EXPECT_EQ(Object::FindByName("target"), c);
  // Switching off "a" makes "target" two levels below it inactive as well, which separates the
  // searches that follow.
  a->SetActive(false);
  EXPECT_EQ(Object::FindByName("target"), nullptr);  // active objects only
  EXPECT_EQ(Object::FindAnyByName("target"), c);     // active or not, the exact name
  EXPECT_EQ(Object::FindAnyByName("targe"), nullptr);
  // Matches part of a name and includes inactive objects, so both "target" and "other-target" are
  // found.
  auto all = Object::FindAllContaining("target");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], c);  // scene order
  EXPECT_EQ(all[1]->name(), "other-target");
}

TEST_F(WorldCore, SetParentKeepsOrResetsTheWorldPosition) {
  Object* p = Object::Create("p");
  p->transform().SetPosition({10, 0, 0});
  // The parent is turned as well as moved, so keeping the world position means undoing a rotation
  // and not just an offset.
  p->transform().SetEulerAngles({0, 90, 0});
  Object* c = Object::Create("c");
  c->transform().SetPosition({1, 2, 3});
  c->SetParent(p, true);
  glm::vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  EXPECT_NEAR(w.z, 3, 1e-4);
  Object* d = Object::Create("d");
  d->transform().SetLocalPosition({0, 0, 1});
  // With false the local values stay and the world position changes. The parent's turn takes local
  // (0,0,1) to (1,0,0), and adding its position gives x = 10 + 1 = 11 and z = 0.
  d->SetParent(p, false);
  glm::vec3 dw = d->transform().position();  // local (0,0,1) turned 90 degrees about Y
  EXPECT_NEAR(dw.x, 11, 1e-4);
  EXPECT_NEAR(dw.z, 0, 1e-4);
  EXPECT_FALSE(p->IsChildOf(c));
  // c is already a child of p, so the request is refused: the parent stays null and one error is
  // logged.
  p->SetParent(c);  // would make a cycle
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_EQ(log_.Count(engine::LogType::Error, "descendant"), 1u);
}

// Moves a subtree between an inactive and an active parent. The Probe on "view" shows the hooks at
// the top of the subtree, the Counter on "leaf" shows that the change reaches the level below.
TEST_F(WorldCore, ReparentingAcrossActivityEnablesAndDisablesTheSubtree) {
  Object* hidden = Object::Create("hidden");
  hidden->SetActive(false);
  Object* shown = Object::Create("shown");
  Object* view = Object::Create("view", hidden);
  Object* leaf = Object::Create("leaf", view);
  auto* counter = leaf->AddComponent<Counter>();
  view->AddComponent<Probe>()->recordUpdates = false;
  Step();
  EXPECT_EQ(counter->updates, 0);
  EXPECT_TRUE(g_events.empty());
  // The first time the subtree becomes active, so Awake runs here along with OnEnable.
  view->SetParent(shown, false);
  EXPECT_TRUE(leaf->activeInHierarchy());
  EXPECT_EQ(g_events, (std::vector<std::string>{"view:Awake", "view:OnEnable"}));
  Step(2);
  EXPECT_EQ(counter->updates, 2);
  g_events.clear();
  view->SetParent(hidden, false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_EQ(g_events, std::vector<std::string>{"view:OnDisable"});
  Step(2);
  // Still 2 after two more frames, because moving back under the inactive parent stopped the
  // updates.
  EXPECT_EQ(counter->updates, 2);
}

TEST_F(WorldCore, TransformAxesAndEuler) {
  Object* o = Object::Create("o");
  // An unrotated object faces +Z; a turn of 90 degrees about Y takes that to +X.
  o->transform().SetEulerAngles({0, 90, 0});
  glm::vec3 f = o->transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
  o->transform().SetEulerAngles({90, 0, 0});
  f = o->transform().forward();
  EXPECT_NEAR(f.y, -1, 1e-5);  // pitching down by +90
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 5, 180), glm::vec3(45, 270, 0)}) {
    o->transform().SetEulerAngles(e);
    glm::vec3 back = o->transform().eulerAngles();
    // Compares rotations and not angles, since different angle triples can describe the same
    // rotation, such as 270 and -90 degrees about Y. A quaternion and its negative are also the
    // same rotation, hence the absolute value of the dot product.
    glm::quat q1 = engine::Transform::FromEuler(e), q2 = engine::Transform::FromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
  }
  o->transform().SetPosition({0, 0, 0});
  // The target lies straight behind an unrotated object, so this asks for a half turn.
  o->transform().LookAt({0, 0, -5});
  f = o->transform().forward();
  EXPECT_NEAR(f.z, -1, 1e-5);
  o->transform().LookAt({3, 0, 0});
  EXPECT_NEAR(o->transform().forward().x, 1, 1e-5);
  EXPECT_NEAR(o->transform().up().y, 1, 1e-5);
}

TEST_F(WorldCore, ComponentLookupsInChildrenAndParents) {
  Object* root = Object::Create("root");
  Object* mid = Object::Create("mid", root);
  Object* leaf = Object::Create("leaf", mid);
  auto* counter = leaf->AddComponent<Counter>();
  EXPECT_EQ(root->GetComponentInChildren<Counter>(), counter);
  EXPECT_EQ(leaf->GetComponentInParent<Counter>(), counter);
  auto* top = root->AddComponent<Probe>();
  // The search goes up through all ancestors: the Probe is on the root, two levels above the leaf.
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), top);
  mid->SetActive(false);
  // Inactive objects are skipped by default, and "leaf" is inactive through "mid". Passing true
  // includes them.
  EXPECT_EQ(root->GetComponentInChildren<Counter>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Counter>(true), counter);
  // Asking for the base type matches every component in the tree: the Probe on the root and the
  // Counter on the leaf.
  EXPECT_EQ(root->GetComponentsInChildren<Component>(true).size(), 2u);
}

TEST_F(WorldCore, ComponentsByRegisteredClassName) {
  engine::ComponentRegistry::Register<Counter>("Counter");
  Object* o = Object::Create("o");
  Component* c = o->AddComponent("Counter");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->className(), "Counter");
  EXPECT_EQ(o->GetComponentByName("Counter"), c);
  // An unregistered name gives null and leaves a log entry that contains the name, rather than
  // throwing.
  EXPECT_EQ(o->AddComponent("Nope"), nullptr);
  EXPECT_TRUE(log_.Contains("Nope"));
}

TEST_F(WorldCore, FocusAndQuitReachLiveComponents) {
  Object::Create("a")->AddComponent<Probe>();
  Object* b = Object::Create("b");
  b->AddComponent<Probe>();
  // Deactivated after its component was added, so the component has already woken but must still
  // get no notices.
  b->SetActive(false);
  Step();
  g_events.clear();
  world().SendFocus(false);
  world().SendQuit();
  // Focus false arrives as Blur. Both notices run inside the Send calls, without a frame in
  // between.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:Blur", "a:Quit"}));
}

}  // namespace
