/*
 * Drives an Animator through small JSON controllers and checks states, blends, parameters and
 * timed events after steps of known length. The fixture writes the controller file, registers the
 * event methods by name and only then sets the controller, so each test starts in the default
 * state. Time moves only through Step, and the fired events end up in the Receiver's list, where
 * their order and number can be compared. Further tests swap controllers at run time, load
 * malformed ones and create an animator from a scene file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "support/world_fixture.h"

using engine::Animator;
using engine::AnimationEvents;
using engine::Object;

namespace {

// Receives the animation events by name.
class Receiver : public engine::Component {
 public:
  void AniEventStep() { calls.push_back("step"); }
  void AniEventFireEnd() { calls.push_back("fireEnd"); }
  // Keeps order and repeats, so an event fired twice is as visible as one that is missing.
  std::vector<std::string> calls;
};

// The numbers are chosen for the tests. "idle" lasts 1, so seconds and normalized time agree
// there. "fire" has its event exactly at its end, 0.5, and leaves through exit time 1. The
// any-to-fire transition has no duration, while the other two blend for 0.2 and 0.1. "DownMask"
// names no default state.
constexpr const char* kRole = R"({
  "parameters": [{"name": "State", "type": "int"}, {"name": "Dir", "type": "float", "default": 0.5},
                 {"name": "Armed", "type": "bool"}, {"name": "New Trigger", "type": "trigger"}],
  "layers": [
    {"name": "Base Layer", "default": "idle", "states": [
       {"name": "idle", "length": 1, "loop": true, "events": [{"time": 0.5, "method": "AniEventStep"}]},
       {"name": "fire", "length": 0.5, "events": [{"time": 0.5, "method": "AniEventFireEnd"}]},
       {"name": "move_cover", "length": 2, "loop": true}],
     "transitions": [
       {"from": "any", "to": "fire", "conditions": [{"param": "State", "mode": "equals", "value": 2}]},
       {"from": "fire", "to": "idle", "exitTime": 1, "duration": 0.2},
       {"from": "idle", "to": "move_cover", "duration": 0.1, "conditions": [{"param": "New Trigger"}]}]},
    {"name": "DownMask", "weight": 0, "states": [{"name": "crouchleftforword", "length": 1, "loop": true}]}]
})";

class AnimatorTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    // The file must exist before SetController, which finds "role" as anim/role.json.
    data_.Write("anim/role.json", kRole);
    AnimationEvents::Register<Receiver>("AniEventStep", &Receiver::AniEventStep);
    AnimationEvents::Register<Receiver>("AniEventFireEnd", &Receiver::AniEventFireEnd);
    o_ = Object::Create("role");
    rx_ = o_->AddComponent<Receiver>();
    anim_ = o_->AddComponent<Animator>();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on a loaded
    // controller.
    ASSERT_TRUE(anim_->SetController("role"));
  }
  Object* o_ = nullptr;
  Receiver* rx_ = nullptr;
  Animator* anim_ = nullptr;
};

TEST_F(AnimatorTest, DefaultsLayersAndParameters) {
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  // With no "default" in the file, the layer starts in the first state of its list.
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(1).IsName("crouchleftforword"));
  EXPECT_EQ(anim_->layerCount(), 2);
  EXPECT_EQ(anim_->GetLayerIndex("DownMask"), 1);
  EXPECT_EQ(anim_->GetLayerWeight(1), 0);
  anim_->SetLayerWeight(1, 1);
  EXPECT_EQ(anim_->GetLayerWeight(1), 1);
  EXPECT_EQ(anim_->GetFloat("Dir"), 0.5f);
  anim_->SetInteger("State", 7);
  EXPECT_EQ(anim_->GetInteger("State"), 7);
  anim_->SetBool("Armed", true);
  EXPECT_TRUE(anim_->GetBool("Armed"));
  // Wrong type or unknown name: nothing changes.
  anim_->SetFloat("State", 3);
  // The float 3 did not reach the int parameter, which keeps its 7. Setters do not convert between
  // types.
  EXPECT_EQ(anim_->GetInteger("State"), 7);
  anim_->SetInteger("Nope", 1);
  // Setting an unknown name does not create it, so reading it back gives 0.
  EXPECT_EQ(anim_->GetInteger("Nope"), 0);
  EXPECT_FALSE(anim_->Play("nope"));
  // Layer 5 of two layers gives an info marked invalid, so callers can test for it.
  EXPECT_FALSE(anim_->GetCurrentAnimatorStateInfo(5).valid);
}

TEST_F(AnimatorTest, EventsFireOncePerPassAtTheirTime) {
  Step(1, 0.4);
  EXPECT_TRUE(rx_->calls.empty());
  Step(1, 0.2);  // 0.6: passes 0.5
  EXPECT_EQ(rx_->calls.size(), 1u);
  Step(1, 0.3);  // 0.9
  EXPECT_EQ(rx_->calls.size(), 1u);
  Step(1, 0.7);  // 1.6: the second pass's 0.5 (1.5)
  EXPECT_EQ(rx_->calls.size(), 2u);
  // One long step must not swallow events. Going from 1.6 to 3.6 crosses two event times, so the
  // count rises from 2 to 4.
  Step(1, 2.0);  // 3.6: passes 2.5 and 3.5
  EXPECT_EQ(rx_->calls.size(), 4u);
  // Normalized time does not wrap on a looping state: its whole part counts finished passes, and
  // .6 is the place in the current one.
  EXPECT_NEAR(anim_->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.6f, 1e-4);
  // Speed scales time; 0 stops it.
  anim_->speed = 0;
  Step(10, 0.5);
  EXPECT_EQ(rx_->calls.size(), 4u);
}

TEST_F(AnimatorTest, TransitionsByParameterExitTimeAndTrigger) {
  anim_->SetInteger("State", 2);
  Step(1, 0.1);
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("fire"));
  // Without this the any-to-fire condition would still hold once idle is back, and fire would
  // start again.
  anim_->SetInteger("State", 0);
  Step(1, 0.45);  // reaches the end: its end event fires once
  EXPECT_EQ(rx_->calls, std::vector<std::string>{"fireEnd"});
  Step(1, 0.05);  // exit time reached: blending back to idle
  EXPECT_TRUE(anim_->IsInTransition(0));
  // During a blend the state being left is still the current one, and the target is seen only as
  // the next one. Code that asks for the current state sees the switch when the blend ends.
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("fire"));
  EXPECT_TRUE(anim_->GetNextAnimatorStateInfo(0).IsName("idle"));
  // Longer than the 0.2 blend, so idle takes over within this step.
  Step(1, 0.25);
  EXPECT_FALSE(anim_->IsInTransition(0));
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  // Blending out of the finished state must not fire its end event again. Idle has not reached its
  // own event at 0.5 yet either.
  EXPECT_EQ(rx_->calls, std::vector<std::string>{"fireEnd"});

  anim_->SetTrigger("New Trigger");
  // 0.2 outlasts the 0.1 blend, so a single step both takes the trigger and finishes the
  // transition.
  Step(1, 0.2);
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("move_cover"));
  EXPECT_FALSE(anim_->GetBool("New Trigger"));  // consumed
}

TEST_F(AnimatorTest, PlayAndCrossFade) {
  // The name carries its layer, so -1 can stand for no particular layer. The last argument is
  // normalized: 0.25 of a state of length 2 is half a second in.
  ASSERT_TRUE(anim_->Play("Base Layer.move_cover", -1, 0.25f));
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("move_cover"));
  EXPECT_NEAR(anim_->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5);
  // The 0.3 counts in seconds. As a share of move_cover's length 2 it would be 0.6, and the blend
  // would still be running after the two steps of 0.2.
  ASSERT_TRUE(anim_->CrossFade("idle", 0.3f));
  Step(1, 0.2);
  EXPECT_TRUE(anim_->IsInTransition(0));
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("move_cover"));
  EXPECT_NEAR(anim_->GetNextAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5);
  Step(1, 0.2);
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  EXPECT_FALSE(anim_->GetNextAnimatorStateInfo(0).valid);
  // A cross-fade on another layer by index.
  ASSERT_TRUE(anim_->CrossFade("crouchleftforword", 0.1f, 1));
  // The blend shows at once, before any frame has been stepped.
  EXPECT_TRUE(anim_->IsInTransition(1));
  EXPECT_FALSE(anim_->CrossFade("idle", 0.1f, 1));  // not on that layer
}

TEST_F(AnimatorTest, ControllersSwapAtRunTimeAndEventsWithoutReceiverWarn) {
  data_.Write("anim/other.json", R"({"layers": [{"name": "Base Layer", "states": [
      {"name": "die_stand", "length": 0.5, "events": [{"time": 0.1, "method": "AniEventDieEnd"}]}]}]})");
  // Set before the swap, so that the check below shows that parameters of the old controller do
  // not live on in the new one.
  anim_->SetInteger("State", 2);
  ASSERT_TRUE(anim_->SetController("other"));
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("die_stand"));
  EXPECT_FALSE(anim_->HasParameter("State"));
  Step(1, 0.2);
  // The step passes the event at 0.1, but no method is registered under that name. The event is
  // dropped with one warning that names the method and the object.
  EXPECT_EQ(log_.Count(engine::LogType::Warning, "'AniEventDieEnd' on 'role' has no receiver"), 1u);
  EXPECT_TRUE(rx_->calls.empty());
}

// The cases differ in what is wrong, and each reason is only a part of the expected message. The
// "badevent" case does name a method, but its time 2 lies past the state's length 1.
TEST_F(AnimatorTest, MalformedControllersAreRefusedWithFileAndReason) {
  struct Case {
    const char* name;
    const char* json;
    const char* reason;
  } cases[] = {
      {"broken", "{\"layers\": [", "malformed JSON"},
      {"nolayers", R"({"layers": []})", "'layers' must be a non-empty list"},
      {"badtype", R"({"parameters": [{"name": "X", "type": "colour"}], "layers": [{"name": "B", "states": [{"name": "s"}]}]})",
       "unknown type 'colour'"},
      {"badstate", R"({"layers": [{"name": "B", "states": [{"name": "s", "length": 0}]}]})", "length must be above 0"},
      {"badto", R"({"layers": [{"name": "B", "states": [{"name": "s"}], "transitions": [{"from": "s", "to": "t", "exitTime": 1}]}]})",
       "unknown state"},
      {"badparam", R"({"layers": [{"name": "B", "states": [{"name": "s"}], "transitions": [{"to": "s", "conditions": [{"param": "P"}]}]}]})",
       "unknown parameter 'P'"},
      {"badevent", R"({"layers": [{"name": "B", "states": [{"name": "s", "length": 1, "events": [{"time": 2, "method": "M"}]}]}]})",
       "an event needs a method"},
  };
  for (const auto& c : cases) {
    data_.Write(std::string("anim/") + c.name + ".json", c.json);
    std::string error;
    EXPECT_EQ(engine::AnimatorController::Load(c.name, &error), nullptr) << c.name;
    // The file is named after the case, so the message must point to the very file that was
    // refused.
    EXPECT_NE(error.find(std::string("anim/") + c.name + ".json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(engine::AnimatorController::Load("missing", &error), nullptr);
  EXPECT_NE(error.find("not found"), std::string::npos);
  // A failed SetController also drops the controller that was set before: "role" was loaded in
  // SetUp, yet no state is valid afterwards.
  EXPECT_FALSE(anim_->SetController("missing"));
  EXPECT_FALSE(anim_->GetCurrentAnimatorStateInfo(0).valid);
  Step(2);  // an animator without a controller just idles
}

TEST_F(AnimatorTest, SceneFilesDeclareAnimators) {
  // Makes the component type known by name, so that the scene loader can build "Animator" from the
  // file.
  engine::RegisterAnimationComponents();
  WriteScene("Anim", R"({"objects": [{"name": "enemy", "components": [
      {"type": "Animator", "fields": {"controller": "role", "speed": 2}}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Anim"));
  auto* a = Object::FindByName("enemy")->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  Step(1, 0.25);
  // Speed 2 over 0.25 seconds gives 0.5 on a state of length 1, which shows that the fields from
  // the file were applied.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5);
}

}  // namespace
