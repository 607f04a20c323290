/*
 * Loads behaviour trees from JSON and checks what their ticks answer, how variables and globals
 * behave, how long task state lives and which assets are refused. A test writes its tree into the
 * data folder, hangs it on a new object through Owner, then ticks it directly or by stepping world
 * frames. The test's own tasks leave traces: Record writes its calls to the journal on the same
 * object, Count puts a private counter into a variable, and Undo pulls the tree away in the middle
 * of a tick. Task types must be registered before a tree that names them is loaded, which SetUp
 * takes care of.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bt/bt.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "support/world_fixture.h"

namespace bt = engine::bt;
using bt::Status;
using engine::Object;

namespace {

// Collects what the tasks of its object did.
class Journal : public engine::Component {
 public:
  // Entries stay in call order and pile up over the ticks, so a count over them covers the
  // object's whole life so far.
  std::vector<std::string> lines;
};

// Writes "<label>:start", "<label>:update" and "<label>:end" to the owner's
// journal and answers its "result".
class Record : public bt::Task {
 public:
  // Ties the JSON field names to members. A field name that is not bound makes the load fail, as
  // the "lable" case further down shows.
  void Bind(bt::TaskFields& f) override {
    f.Field("label", label_);
    f.Field("result", result_);
  }
  // Relies on the journal being on the object already, which is why Owner adds it before the tree.
  // Without one, Write does nothing.
  void OnAwake() override { journal_ = GetComponent<Journal>(); }
  void OnStart() override { Write("start"); }
  Status OnUpdate() override {
    Write("update");
    const std::string r = result_.Get();
    // Any text other than "failure" and "running" counts as success.
    return r == "failure" ? Status::Failure : r == "running" ? Status::Running : Status::Success;
  }
  void OnEnd() override { Write("end"); }

 private:
  void Write(const std::string& what) {
    if (journal_) journal_->lines.push_back(label_ + ":" + what);
  }
  std::string label_;
  // A Shared field can hold a literal or be tied to a variable with {"var": ...} or {"global":
  // ...}; without the field, the task succeeds.
  bt::Shared<std::string> result_{std::string("success")};
  Journal* journal_ = nullptr;
};

// Adds `step` to its own counter each tick and writes it to the "count" variable.
class Count : public bt::Task {
 public:
  void Bind(bt::TaskFields& f) override {
    f.Field("step", step_);
    f.Field("out", out_);
  }
  Status OnUpdate() override {
    // The sum is kept in the task and not read back from the variable. The variable therefore
    // shows how long this very task has lived: with step 10, its fourth tick writes 40 whatever
    // was there before, and a newly built task starts again at its first step.
    mine_ += step_.Get();
    out_.Set(mine_);
    return Status::Success;
  }

 private:
  bt::Shared<int> step_{1};
  bt::Shared<int> out_;
  int mine_ = 0;
};

// A game type with a text form.
struct CoverPoint {
  int index = -1;
};

// Destroys its owner ("destroy") or restarts its tree ("restart"), then
// writes to its own state, as a task that goes on after such a call would.
class Undo : public bt::Task {
 public:
  void Bind(bt::TaskFields& f) override { f.Field("what", what_); }
  Status OnUpdate() override {
    if (what_ == "destroy") Object::Destroy(owner());
    else tree()->Restart();
    // This write comes after the owner or the tree has been given up, so it is only valid if the
    // running task is kept alive until its tick ends.
    after_ = what_;
    return Status::Success;
  }

 private:
  std::string what_, after_;
};

class TreeTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    bt::TaskFactory::Register<Record>("Record");
    bt::TaskFactory::Register<Count>("Count");
    bt::TaskFactory::Register<Undo>("Undo");
  }
  // The path is given without folder and extension: "common/idle" is written to
  // trees/common/idle.json, and trees refer to each other by the same short form.
  void Tree(const std::string& path, const std::string& json) { data_.Write("trees/" + path + ".json", json); }
  // Leaves journal_ pointing at the newest owner's journal, so a test with several owners reads
  // only the last one through it. The check is an EXPECT because gtest's ASSERT macros cannot be
  // used in a function that returns a value.
  bt::BehaviorTree* Owner(const std::string& tree, const std::string& name = "enemy") {
    Object* o = Object::Create(name);
    journal_ = o->AddComponent<Journal>();
    auto* t = o->AddComponent<bt::BehaviorTree>();
    EXPECT_TRUE(t->SetTree(tree)) << tree;
    return t;
  }
  // Pastes label and result into the JSON as they are, so neither may contain quotes or
  // backslashes.
  static std::string R(const std::string& label, const std::string& result = "success") {
    return R"({"type": "Record", "fields": {"label": ")" + label + R"(", "result": ")" + result + R"("}})";
  }
  Journal* journal_ = nullptr;
};

// The updated labels matter as much as the status: a label missing from the list proves that the
// child was not reached. In "parallel fails with one", c is missing because b failed before its
// turn.
TEST_F(TreeTest, CompositesAndDecoratorsAnswerAsTheyShould) {
  struct Case {
    const char* name;
    std::string root;
    Status want;
    std::vector<std::string> updates;  // labels updated in the first tick
  } cases[] = {
      {"sequence stops at a failure", R"({"type": "Sequence", "children": [)" + R("a") + "," + R("b", "failure") + "," + R("c") + "]}",
       Status::Failure, {"a", "b"}},
      {"sequence all", R"({"type": "Sequence", "children": [)" + R("a") + "," + R("b") + "]}", Status::Success, {"a", "b"}},
      {"selector stops at a success", R"({"type": "Selector", "children": [)" + R("a", "failure") + "," + R("b") + "," + R("c") + "]}",
       Status::Success, {"a", "b"}},
      {"selector none", R"({"type": "Selector", "children": [)" + R("a", "failure") + "]}", Status::Failure, {"a"}},
      {"sequence waits on a running child", R"({"type": "Sequence", "children": [)" + R("a", "running") + "," + R("b") + "]}",
       Status::Running, {"a"}},
      {"parallel runs all", R"({"type": "Parallel", "children": [)" + R("a", "running") + "," + R("b") + "]}", Status::Running,
       {"a", "b"}},
      {"parallel fails with one", R"({"type": "Parallel", "children": [)" + R("a") + "," + R("b", "failure") + "," + R("c") + "]}",
       Status::Failure, {"a", "b"}},
      {"inverter", R"({"type": "Inverter", "children": [)" + R("a") + "]}", Status::Failure, {"a"}},
      {"return success", R"({"type": "ReturnSuccess", "children": [)" + R("a", "failure") + "]}", Status::Success, {"a"}},
      {"return failure", R"({"type": "ReturnFailure", "children": [)" + R("a") + "]}", Status::Failure, {"a"}},
      {"until failure keeps going", R"({"type": "UntilFailure", "children": [)" + R("a") + "]}", Status::Running, {"a"}},
      {"until failure ends", R"({"type": "UntilFailure", "children": [)" + R("a", "failure") + "]}", Status::Success, {"a"}},
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string path = "case" + std::to_string(i++);
    Tree(path, R"({"root": )" + c.root + "}");
    // A new owner per case gives each case an empty journal.
    auto* t = Owner(path);
    EXPECT_EQ(t->Tick(), c.want) << c.name;
    std::vector<std::string> updates;
    // ":update" has 7 characters, so "a:update" is cut down to "a"; start and end entries are
    // passed over.
    for (const auto& l : journal_->lines)
      if (l.size() > 7 && l.substr(l.size() - 7) == ":update") updates.push_back(l.substr(0, l.size() - 7));
    EXPECT_EQ(updates, c.updates) << c.name;
  }
}

TEST_F(TreeTest, ParallelAbortsTheOthersWhenOneFails) {
  Tree("p", R"({"root": {"type": "Parallel", "children": [)" + R("slow", "running") + "," +
                R"({"type": "Sequence", "children": [{"type": "Wait", "fields": {"waitTime": 0.5}},)" + R("bad", "failure") +
                "]}]}}");
  auto* t = Owner("p");
  EXPECT_EQ(t->Tick(), Status::Running);
  // One frame of 0.6 s outlasts the wait of 0.5 s, so the sequence goes on to "bad" in that same
  // tick and fails the parallel.
  world().StepFrames(1, 0.6);  // the tree ticks in the update phase
  EXPECT_EQ(t->lastStatus(), Status::Failure);
  // "slow" answers running for ever, so its end can only come from the abort, and nothing is
  // written after it.
  EXPECT_EQ(journal_->lines.back(), "slow:end");
}

TEST_F(TreeTest, RepeaterRunsItsChildOncePerTick) {
  Tree("rep", R"({"root": {"type": "Repeater", "fields": {"count": 3}, "children": [)" + R("a") + "]}}");
  auto* t = Owner("rep");
  // With restarting off, the fourth tick repeats the last status without running anything, which
  // the count of three updates confirms.
  t->restartWhenComplete = false;
  EXPECT_EQ(t->Tick(), Status::Running);
  EXPECT_EQ(t->Tick(), Status::Running);
  EXPECT_EQ(t->Tick(), Status::Success);
  EXPECT_EQ(t->Tick(), Status::Success);  // completed: no restart
  EXPECT_EQ(std::count(journal_->lines.begin(), journal_->lines.end(), "a:update"), 3);
}

TEST_F(TreeTest, RandomSelectorTriesEveryChildInASeededOrder) {
  Tree("rnd", R"({"root": {"type": "RandomSelector", "children": [)" + R("a", "failure") + "," + R("b", "failure") + "," +
                  R("c", "failure") + "," + R("d", "failure") + "]}}");
  // Seeds the generator just before the tree is made and ticked, so the order depends on the seed.
  // Every child fails, so the selector has to try all four, and the first letters of their update
  // lines spell the order, such as "cabd".
  auto order = [&](int seed) {
    engine::Random::InitState(seed);
    auto* t = Owner("rnd");
    EXPECT_EQ(t->Tick(), Status::Failure);
    std::string s;
    for (const auto& l : journal_->lines)
      if (l.find(":update") != std::string::npos) s += l[0];
    return s;
  };
  const std::string first = order(7);
  EXPECT_EQ(first.size(), 4u);
  EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), std::string("abcd").begin()));
  EXPECT_EQ(order(7), first);
  bool differs = false;
  // Four children have only 24 orders, so a single other seed could match by chance; one
  // difference among up to 19 seeds is enough.
  for (int seed = 1; seed < 20 && !differs; ++seed) differs = order(seed) != first;
  EXPECT_TRUE(differs);
}

TEST_F(TreeTest, ACompletedRootStartsAgainOnTheNextTick) {
  // The waiting convention: the condition fails until the wait is done, and the root re-runs each tick.
  Tree("loop", R"({"variables": [{"name": "ready", "type": "bool", "value": false}],
    "root": {"type": "Selector", "children": [
      {"type": "Sequence", "children": [{"type": "CompareVariable", "fields": {"variable": "ready", "value": true}},)" +
                   R("act") + R"(]},)" + R("idle", "failure") + "]}}");
  auto* t = Owner("loop");
  // In each frame the condition fails, the selector falls through to "idle", that fails too, and
  // the finished root starts over on the next tick: three frames, three starts.
  world().StepFrames(3);
  EXPECT_EQ(t->ticks(), 3);
  EXPECT_EQ(std::count(journal_->lines.begin(), journal_->lines.end(), "idle:start"), 3);
  // A value set from outside is seen by the next tick, so "act" runs in both of the following
  // frames.
  ASSERT_TRUE(t->Set<bool>("ready", true));
  world().StepFrames(2);
  EXPECT_EQ(std::count(journal_->lines.begin(), journal_->lines.end(), "act:update"), 2);
  EXPECT_EQ(t->lastStatus(), Status::Success);
}

TEST_F(TreeTest, WaitUsesGameTime) {
  Tree("wait", R"({"variables": [{"name": "delay", "type": "float", "value": 1.0}],
    "root": {"type": "Sequence", "children": [{"type": "Wait", "fields": {"waitTime": {"var": "delay"}}},)" + R("after") + "]}}");
  auto* t = Owner("wait");
  t->restartWhenComplete = false;
  // The wait begins in the first frame, so after three frames of 0.3 s only 0.6 s of it have
  // passed.
  world().StepFrames(3, 0.3);
  EXPECT_EQ(t->lastStatus(), Status::Running);
  world().SetTimeScale(0);
  // Ten frames would be 3 s of real time, far beyond the wait of 1 s, but at scale 0 they add
  // nothing.
  world().StepFrames(10, 0.3);
  EXPECT_EQ(t->lastStatus(), Status::Running);
  world().SetTimeScale(1);
  world().StepFrames(1, 0.3);  // started at 0.3: 0.9 s so far
  EXPECT_EQ(t->lastStatus(), Status::Running);
  // Now 1.2 s have passed. The wait ends, and "after" runs within the same tick.
  world().StepFrames(1, 0.3);
  EXPECT_EQ(t->lastStatus(), Status::Success);
  EXPECT_EQ(journal_->lines.back(), "after:end");
}

TEST_F(TreeTest, VariablesByNameAndTypeFromOutside) {
  // Teaches the variables a new type through two functions, text to value and value to text. The
  // JSON "value" and SetText go through the first, ToText through the second.
  bt::VariableTypes::Register<CoverPoint>(
      "CoverPoint",
      [](std::string_view s) -> std::optional<CoverPoint> {
        // rfind with position 0 matches only at the start of the text. An empty result makes
        // SetText answer false and leaves the old value, so after the refused "nine" the index is
        // still 9.
        if (s.rfind("cover", 0) != 0) return std::nullopt;
        // Skips the five letters of "cover": "cover3" becomes index 3.
        return CoverPoint{std::stoi(std::string(s.substr(5)))};
      },
      [](const CoverPoint& c) { return "cover" + std::to_string(c.index); });
  Tree("vars", R"({"variables": [
      {"name": "hp", "type": "int", "value": 10}, {"name": "speed", "type": "float"},
      {"name": "alert", "type": "bool"}, {"name": "label", "type": "string", "value": "x"},
      {"name": "dest", "type": "vector3", "value": [1, 2, 3]}, {"name": "turn", "type": "rotation", "value": [0, 90, 0]},
      {"name": "m_aimTarget", "type": "object"}, {"name": "hand", "type": "transform"},
      {"name": "cover", "type": "CoverPoint", "value": "cover3"}],
    "root": {"type": "Sequence", "children": [
      {"type": "CompareVariable", "fields": {"variable": "hp", "op": "less", "value": 5}},
      {"type": "CopyVariable", "fields": {"from": "m_aimTarget", "to": "m_aimTarget"}},
      {"type": "SetVariable", "fields": {"variable": "alert", "value": true}}]}})");
  auto* t = Owner("vars");
  // Get answers an optional, empty for an unknown name as well as for a type other than the
  // declared one; an int is not converted to float.
  EXPECT_EQ(t->Get<int>("hp"), 10);
  EXPECT_FALSE(t->Get<float>("hp"));  // wrong type: not found
  EXPECT_FALSE(t->Get<int>("nope"));
  EXPECT_EQ(t->Get<glm::vec3>("dest"), glm::vec3(1, 2, 3));
  // The rotation is written as angles in degrees but held as a quaternion, so the way back is
  // compared with a tolerance.
  EXPECT_NEAR(engine::Transform::ToEuler(*t->Get<glm::quat>("turn")).y, 90, 1e-3);
  EXPECT_EQ(t->Get<CoverPoint>("cover")->index, 3);
  EXPECT_EQ(t->GetVariable("cover")->ToText(), "cover3");
  EXPECT_TRUE(t->GetVariable("cover")->SetText("cover9"));
  EXPECT_FALSE(t->GetVariable("cover")->SetText("nine"));
  EXPECT_EQ(t->Get<CoverPoint>("cover")->index, 9);
  EXPECT_TRUE(t->GetVariable("dest")->SetText("4,5,6"));
  EXPECT_EQ(t->Get<glm::vec3>("dest"), glm::vec3(4, 5, 6));

  // The sequence stops at its first child, so the SetVariable at its end is not reached and alert
  // stays false.
  EXPECT_EQ(t->Tick(), Status::Failure);  // hp 10 is not below 5
  EXPECT_EQ(t->Get<bool>("alert"), false);
  EXPECT_TRUE(t->Set<int>("hp", 2));
  // Set is as strict about the type as Get: the float is refused and hp stays 2, which lets the
  // comparison pass below.
  EXPECT_FALSE(t->Set<float>("hp", 2.0f));
  Object* player = Object::Create("Player");
  EXPECT_TRUE(t->Set<engine::Handle<Object>>("m_aimTarget", player));
  EXPECT_TRUE(t->Set<bt::TransformRef>("hand", bt::TransformRef{player}));
  EXPECT_EQ(t->Get<bt::TransformRef>("hand")->get(), &player->transform());
  // This tick also copies m_aimTarget onto itself, which must leave it intact: it still names the
  // player afterwards.
  EXPECT_EQ(t->Tick(), Status::Success);
  EXPECT_EQ(t->Get<bool>("alert"), true);
  EXPECT_EQ(t->GetVariable("m_aimTarget")->ToText(), "Player");
  Object::Destroy(player);
  // The variable holds a handle, which answers null straight after the destruction, with no frame
  // in between.
  EXPECT_EQ(t->Get<engine::Handle<Object>>("m_aimTarget")->get(), nullptr);
}

TEST_F(TreeTest, FindObjectPutsTheObjectOfANameIntoAnObjectOrTransformVariable) {
  Tree("find", R"({"variables": [{"name": "aim", "type": "transform"}, {"name": "who", "type": "object"}],
    "root": {"type": "Sequence", "children": [
      {"type": "FindObject", "fields": {"variable": "aim", "name": "Player"}},
      {"type": "FindObject", "fields": {"variable": "who", "name": "Player"}}]}})");
  // The same task fills both kinds of variable: "aim" gets the object's transform, "who" the
  // object itself.
  auto* t = Owner("find");
  EXPECT_EQ(t->Tick(), Status::Failure);  // no such object yet: the variable stays empty
  EXPECT_EQ(t->Get<bt::TransformRef>("aim")->get(), nullptr);
  Object* player = Object::Create("Player");
  // The earlier failure completed the root, so this tick starts the search again and now finds the
  // player.
  EXPECT_EQ(t->Tick(), Status::Success);
  EXPECT_EQ(t->Get<bt::TransformRef>("aim")->get(), &player->transform());
  EXPECT_EQ(t->Get<engine::Handle<Object>>("who")->get(), player);
  // Gone again: the next search fails and keeps what was found (a handle that now answers nothing).
  Object::Destroy(player);
  EXPECT_EQ(t->Tick(), Status::Failure);
  EXPECT_EQ(t->Get<bt::TransformRef>("aim")->get(), nullptr);
}

TEST_F(TreeTest, OwnersOfOneAssetKeepSeparateStateAndShareGlobals) {
  Tree("count", R"({"variables": [{"name": "count", "type": "int"}],
    "globals": [{"name": "m_allNextTarget", "type": "int", "value": 0}],
    "root": {"type": "Sequence", "children": [
      {"type": "Count", "fields": {"out": {"var": "count"}}},
      {"type": "Count", "fields": {"step": 10, "out": {"global": "m_allNextTarget"}}}]}})");
  auto* a = Owner("count", "a");
  auto* b = Owner("count", "b");
  // The loaded asset is shared, while tasks and variables belong to each owner, as the different
  // counts below show.
  EXPECT_EQ(a->asset(), b->asset());
  world().StepFrames(3);
  // One more tick for a alone makes it the last writer of the global. Its second task has counted
  // 4 * 10 = 40, which replaces the 30 written by b; the two are not added up to 70.
  a->Tick();
  EXPECT_EQ(a->Get<int>("count"), 4);
  EXPECT_EQ(b->Get<int>("count"), 3);
  // Each tree's second Count task counts its own ticks into the same global.
  EXPECT_EQ(bt::Globals().Get<int>("m_allNextTarget"), 40);
  EXPECT_TRUE(bt::Globals().Set<int>("m_allNextTarget", 0));
  EXPECT_EQ(bt::Globals().Get<int>("m_allNextTarget"), 0);
}

TEST_F(TreeTest, RestartBuildsFreshTasksAndVariables) {
  Tree("life", R"({"variables": [{"name": "count", "type": "int"}, {"name": "m_firstArrive", "type": "bool"}],
    "root": {"type": "Count", "fields": {"out": {"var": "count"}}}})");
  auto* t = Owner("life");
  world().StepFrames(5);
  ASSERT_TRUE(t->Set<bool>("m_firstArrive", true));
  EXPECT_EQ(t->Get<int>("count"), 5);
  t->Restart();
  // Outside a tick, Restart takes effect at once: the variables are back at their defaults before
  // another frame runs.
  EXPECT_EQ(t->Get<int>("count"), 0);
  EXPECT_EQ(t->Get<bool>("m_firstArrive"), false);
  world().StepFrames(1);
  EXPECT_EQ(t->Get<int>("count"), 1);  // the task's own counter started over too

  // A body taken back to the pool and reused (disabled, then enabled) starts a new life.
  world().StepFrames(2);
  t->object()->SetActive(false);
  world().StepFrames(2);
  // 1 + 2 frames before the switch-off and none since. The variables can still be read while the
  // object is inactive; the reset comes with enabling, not with disabling.
  EXPECT_EQ(t->Get<int>("count"), 3);
  t->object()->SetActive(true);
  EXPECT_EQ(t->Get<int>("count"), 0);
  world().StepFrames(1);
  EXPECT_EQ(t->Get<int>("count"), 1);
  // Unless it is set to pause.
  t->pauseWhenDisabled = true;
  t->SetEnabled(false);
  t->SetEnabled(true);
  world().StepFrames(1);
  // With pausing, the count goes on from 1 to 2, so the variable and the task's own counter both
  // survived.
  EXPECT_EQ(t->Get<int>("count"), 2);
}

// The running tasks outlive a destruction or restart that happens during their tick.
TEST_F(TreeTest, ATaskMayDestroyItsOwnerOrRestartItsTree) {
  for (const char* what : {"destroy", "restart"}) {
    SCOPED_TRACE(what);
    Tree(std::string("undo_") + what, std::string(R"({"variables": [{"name": "count", "type": "int"}],
      "root": {"type": "Sequence", "children": [{"type": "Undo", "fields": {"what": ")") + what +
                                              R"("}}, {"type": "Count", "fields": {"out": {"var": "count"}}}]}})");
    auto* t = Owner(std::string("undo_") + what);
    // Taken before the tick, because in the "destroy" case t must not be used after it.
    engine::Handle<bt::BehaviorTree> h(t);
    // Success in both cases shows that the sequence went on to its second child after the first
    // had destroyed the owner or restarted the tree.
    EXPECT_EQ(t->Tick(), Status::Success);
    // Further frames must run cleanly with the owner gone as well as with the rebuilt tree.
    world().StepFrames(2);
    // One check for both cases: the handle must be empty after "destroy" and still valid after
    // "restart".
    EXPECT_EQ(h.get() == nullptr, std::string(what) == "destroy");
  }
}

TEST_F(TreeTest, SubtreesAreIncludedWithTheirVariables) {
  Tree("common/idle", R"({"variables": [{"name": "idleCount", "type": "int"}],
    "root": {"type": "Count", "fields": {"out": {"var": "idleCount"}}}})");
  Tree("main", R"({"root": {"type": "Sequence", "children": [)" + R("first") + R"(, {"type": "Subtree", "tree": "common/idle"}]}})");
  auto* t = Owner("main");
  EXPECT_EQ(t->Tick(), Status::Success);
  // The main tree declares no variables itself; idleCount comes in from the included file and is
  // found on the including tree.
  EXPECT_EQ(t->Get<int>("idleCount"), 1);
}

TEST_F(TreeTest, BadTreesAreRefusedWithFileAndReason) {
  std::string deep = R"({"type": "Sequence", "children": [)" + R("leaf") + "]}";
  // 70 inverters around a sequence and its leaf go well past the limit of 64 levels.
  for (int i = 0; i < 70; ++i) deep = R"({"type": "Inverter", "children": [)" + deep + "]}";
  // The circle runs through two files, so comparing a tree only with its direct parent would not
  // find it.
  Tree("loopA", R"({"root": {"type": "Subtree", "tree": "loopB"}})");
  Tree("loopB", R"({"root": {"type": "Sequence", "children": [{"type": "Subtree", "tree": "loopA"}]}})");
  struct Case {
    // Serves as file path and as label in the messages. The reason only has to appear somewhere in
    // the error text.
    const char* name;
    std::string json;
    const char* reason;
  } cases[] = {
      {"broken", R"({"root": {"type": )", "malformed JSON"},
      {"notobject", "[1, 2]", "not a JSON object"},
      {"noroot", R"({"variables": []})", "no 'root' node"},
      {"unknowntask", R"({"root": {"type": "Sequence", "children": [{"type": "FlyToMoon"}]}})", "unknown task type 'FlyToMoon'"},
      {"unknownvar", R"({"variables": [{"name": "v", "type": "colour"}], "root": )" + R("a") + "}",
       "unknown variable type 'colour'"},
      {"badvalue", R"({"variables": [{"name": "v", "type": "int", "value": "ten"}], "root": )" + R("a") + "}", "not a int"},
      {"deep", R"({"root": )" + deep + "}", "nested deeper than 64"},
      {"loopA", "", "includes itself"},
      {"missingsub", R"({"root": {"type": "Subtree", "tree": "nowhere"}})", "included tree 'nowhere': trees/nowhere.json: not found"},
      {"badfield", R"({"root": {"type": "Record", "fields": {"lable": "x"}}})", "unknown field 'lable'"},
      {"badliteral", R"({"root": {"type": "Count", "fields": {"step": "many"}}})", "field 'step' is not a int"},
      {"badref", R"({"root": {"type": "Count", "fields": {"out": {"var": "nothere"}}}})", "unknown variable 'nothere'"},
      {"mistyped", R"({"variables": [{"name": "f", "type": "float"}], "root": {"type": "Count", "fields": {"out": {"var": "f"}}}})",
       "wants a int variable"},
      {"twochildren", R"({"root": {"type": "Inverter", "children": [)" + R("a") + "," + R("b") + "]}}", "needs one child"},
      {"leafchildren", R"({"root": {"type": "Wait", "children": [)" + R("a") + "]}}", "takes no children"},
      {"emptycomposite", R"({"root": {"type": "Selector"}})", "needs children"},
      {"globalclash", R"({"globals": [{"name": "g", "type": "int"}, {"name": "g", "type": "bool"}], "root": )" + R("a") + "}",
       "already a int"},
      {"badcompare", R"({"variables": [{"name": "s", "type": "string"}], "root": {"type": "CompareVariable", "fields": {"variable": "s", "op": "greater", "value": "a"}}})",
       "has no order"},
      {"findint", R"({"variables": [{"name": "n", "type": "int"}], "root": {"type": "FindObject", "fields": {"variable": "n", "name": "Player"}}})",
       "neither an object nor a transform"},
      {"findnoname", R"({"variables": [{"name": "o", "type": "object"}], "root": {"type": "FindObject", "fields": {"variable": "o"}}})",
       "needs the field 'name'"},
  };
  for (const auto& c : cases) {
    // loopA has no text of its own here because its file was written above; writing an empty one
    // would break the circle it is meant to test.
    if (!c.json.empty()) Tree(c.name, c.json);
    std::string error;
    EXPECT_EQ(bt::TreeAsset::Load(c.name, &error), nullptr) << c.name;
    // The error must name the file that was asked for, even when the cause lies in an included
    // tree, as with "missingsub".
    EXPECT_NE(error.find(std::string("trees/") + c.name + ".json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  // A tree component given a refused asset does nothing.
  Object* o = Object::Create("o");
  auto* t = o->AddComponent<bt::BehaviorTree>();
  EXPECT_FALSE(t->SetTree("unknowntask"));
  // Inactive, not Failure: without an accepted asset there is no root that could answer.
  EXPECT_EQ(t->Tick(), Status::Inactive);
  world().StepFrames(2);
  EXPECT_GT(log_.Count(engine::LogType::Error, "behaviour tree refused"), 0u);
}

TEST_F(TreeTest, SceneFilesDeclareTreeOwners) {
  // The scene names its components by text, so their types must be registered before the scene is
  // loaded.
  bt::RegisterBehaviourTreeComponents();
  Tree("count", R"({"variables": [{"name": "count", "type": "int"}],
    "root": {"type": "Count", "fields": {"out": {"var": "count"}}}})");
  WriteScene("Trees", R"({"objects": [{"name": "zombie", "components": [
      {"type": "BehaviorTree", "fields": {"tree": "count", "restartWhenComplete": true}}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Trees"));
  auto* t = Object::FindByName("zombie")->GetComponent<bt::BehaviorTree>();
  ASSERT_NE(t, nullptr);
  world().StepFrames(4);
  // The root completes in each frame and starts again, yet the count reaches 4. Restarting a
  // completed root therefore keeps its tasks and their counters, unlike a call to Restart, which
  // builds new ones.
  EXPECT_EQ(t->Get<int>("count"), 4);
}

}  // namespace
