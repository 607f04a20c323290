// Re-entrant calls from inside hooks, listeners and routines: destruction from
// a component's own teardown, scene changes started while another one runs,
// and activity flipped back from a disable hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "support/world_fixture.h"

using engine::Component;
using engine::Object;

namespace {

std::vector<std::string> g_log;

class DestroysSelfInOnDestroy : public Component {
 public:
  // Logs before it destroys itself, so a second run of the hook would leave a second entry, and
  // unbounded re-entry would not go unnoticed.
  void OnDestroy() override {
    g_log.push_back("OnDestroy");
    Object::DestroyComponent(this);
  }
};

class SelfTeardown : public testing_support::WorldTest {
 protected:
  // The list outlives a test, while a new fixture is built for each one, so clearing it here gives
  // each test an empty list.
  SelfTeardown() { g_log.clear(); }
};

TEST_F(SelfTeardown, DestroyingItselfFromItsOwnDestroyHookRunsTheHookOnce) {
  // Covers both ways into the hook: destroying the component alone, then destroying the object
  // that owns it.
  for (bool wholeObject : {false, true}) {
    g_log.clear();
    Object* o = Object::Create("o");
    auto* c = o->AddComponent<DestroysSelfInOnDestroy>();
    Step();
    if (wholeObject)
      Object::Destroy(o);
    else
      Object::DestroyComponent(c);
    EXPECT_EQ(g_log, std::vector<std::string>{"OnDestroy"}) << wholeObject;
    // Runs a frame after the destruction, before the next round creates another object with the
    // same name.
    Step();
  }
}

// --- scene changes started from inside another scene change -----------------------

class LoadsOnHook : public Component {
 public:
  // onAwake picks one of the two hooks. Without the test in OnDestroy, a component that loads on
  // Awake would ask for another load when its own scene is torn down.
  void Awake() override {
    if (onAwake) engine::SceneManager::LoadScene(target);
  }
  void OnDestroy() override {
    if (!onAwake) engine::SceneManager::LoadScene(target);
  }
  void Reflect(engine::Fields& f) override {
    f.Field("target", target);
    // The "Old" scene leaves this key out and relies on the default of false, which selects
    // OnDestroy.
    f.Field("onAwake", onAwake);
  }
  std::string target;
  bool onAwake = false;
};

class NestedSceneLoads : public testing_support::WorldTest {
 protected:
  NestedSceneLoads() {
    engine::ComponentRegistry::Register<LoadsOnHook>("LoadsOnHook");
    WriteScene("Old", R"({"objects": [{"name": "old1", "components": [{"type": "LoadsOnHook",
                  "fields": {"target": "Other"}}]}, {"name": "old2"}]})");
    WriteScene("New", R"({"objects": [{"name": "new1", "components": [{"type": "LoadsOnHook",
                  "fields": {"target": "Other", "onAwake": true}}]}, {"name": "new2"}]})");
    WriteScene("Plain", R"({"objects": [{"name": "plain"}]})");
    WriteScene("Other", R"({"objects": [{"name": "other"}]})");
    // Registered first, so in the listener test below heard_ gets its entry before the listener
    // that switches scenes.
    world().scenes().AddLoadedListener([this](const std::string& s) { heard_.push_back(s); });
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    world().ForEachObject([&](Object& o) { out.push_back(o.name()); });
    return out;
  }
  std::vector<std::string> heard_;
};

// Loading "Plain" tears down old1, whose OnDestroy loads "Other" within that call. The inner load
// wins: no "plain" object appears and "Plain" is not announced.
TEST_F(NestedSceneLoads, ALoadFromAnOldObjectsDestroyHookWinsOverTheLoadThatTearsItDown) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("Old"));
  Step();
  heard_.clear();
  // The outer call still returns true, although the active scene afterwards is the one from the
  // inner load.
  ASSERT_TRUE(engine::SceneManager::LoadScene("Plain"));
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Other");
  EXPECT_EQ(Names(), std::vector<std::string>{"other"});
  EXPECT_EQ(heard_, std::vector<std::string>{"Other"});
  // Shows that no object of the replaced scene turns up a frame later.
  Step();
  EXPECT_EQ(Names(), std::vector<std::string>{"other"});
}

// new1 loads "Other" from its Awake while "New" is still being built. Neither new1 nor new2 may
// remain, and "New" is not announced.
TEST_F(NestedSceneLoads, ALoadFromANewObjectsAwakeIsTheOnlySceneAnnounced) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("New"));
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Other");
  EXPECT_EQ(heard_, std::vector<std::string>{"Other"});
  Step();
  EXPECT_EQ(Names(), std::vector<std::string>{"other"});
}

// Three listeners run in order: heard_, the one that loads "Other", then later. "Plain" reaches
// the first two; the nested load announces "Other" to all three, and the rest of the notices for
// "Plain" are dropped, so later hears "Other" alone.
TEST_F(NestedSceneLoads, ALoadFromALoadedListenerEndsTheNoticesOfTheSceneItReplaced) {
  std::vector<std::string> later;
  bool once = true;
  world().scenes().AddLoadedListener([&](const std::string& s) {
    if (s == "Plain" && once) {
      once = false;
      engine::SceneManager::LoadScene("Other");
    }
  });
  world().scenes().AddLoadedListener([&](const std::string& s) { later.push_back(s); });
  ASSERT_TRUE(engine::SceneManager::LoadScene("Plain"));
  EXPECT_EQ(heard_, (std::vector<std::string>{"Plain", "Other"}));
  EXPECT_EQ(later, std::vector<std::string>{"Other"});
}

// --- activity switched back on from a disable hook ------------------------------

engine::Routine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await engine::WaitFrame{};
  }
}

class Stubborn : public Component {
 public:
  // Starts counting from zero with a new routine at each activation, including the one that
  // happens inside OnDisable.
  void OnEnable() override {
    ticks = 0;
    StartRoutine(Forever(&ticks));
  }
  void OnDisable() override {
    if (reactivate) {
      // Cleared before SetActive, so a later disable goes through normally and does not switch the
      // object back on again.
      reactivate = false;
      object()->SetActive(true);
    }
  }
  bool reactivate = false;
  int ticks = 0;
};

TEST_F(SelfTeardown, RoutinesStartedWhenADisableHookReactivatesTheObjectKeepRunning) {
  Object* o = Object::Create("o");
  auto* s = o->AddComponent<Stubborn>();
  Step();
  s->reactivate = true;
  // The hook turns the object on again before this call returns, which is why it is active on the
  // next line.
  o->SetActive(false);
  ASSERT_TRUE(o->activeInHierarchy());
  ASSERT_TRUE(s->isActiveAndEnabled());
  const int before = s->ticks;
  Step(3);
  // Exactly one tick per frame: 0 more would mean the new routine was stopped along with the old
  // one, 6 more that both were running.
  EXPECT_EQ(s->ticks, before + 3);
}

}  // namespace
