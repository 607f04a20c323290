// The camera and effect tasks of the trees and the boss's body effects, on
// stepped game time.
#include <gtest/gtest.h>

#include <string>

#include "combat/camera/camera_effects.h"
#include "enemies/enemy_markers.h"
#include "engine/anim/animator.h"
#include "engine/scene.h"
#include "framework/data/global_data.h"
#include "tree_fixture.h"

namespace {

using engine::bt::BehaviorTree;
using engine::bt::Status;
using testing_support::TreeTest;

// Ticks single camera, effect and idle tasks on an enemy by hand and checks what they leave in the
// scene. SetUp registers effect templates and moves the clock to 1; the timed tests then step to
// just before and just after the moment they expect a change. EffectOnBoss switches effects that
// already hang on the enemy, hidden, while the world and hang-point effects appear as new objects
// found by name.
class PresentationTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    RegisterEnemyMarkerComponents();
    // Each template holds nothing but its name, which is its resource path, so a test can find a
    // spawned effect with FindByName on that same path.
    for (const char* path : {"effect/ef_King_shieldatk555", "effect/ef_King_Down_idle", "effect/ef_King_Axe_Warn",
                             "effect/ef_Cowboy_ranshaoping"})
      engine::World::Get().scenes().AddTemplate(
          path, *engine::Value::ParseJson(std::string(R"({"name": ")") + path + "\"}"));
    // The times in the tests count from here: an effect of 0.5 started at once ends at 1.5.
    StepTo(1);
  }
  static int Count(const std::string& name) {
    int n = 0;
    for (engine::Object* o : engine::Object::FindAllContaining(name))
      if (o->name().find(name) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(PresentationTest, ABossEffectShowsForItsTimeAndAnUnknownOneDoesNothing) {
  EnemyModel* m = Enemy({"1"});
  auto* fx = m->object()->AddComponent<EffectOnBoss>();
  for (const char* id : {"dust", "shield", "warn"}) {
    ASSERT_NE(fx->GetEff(id), nullptr) << id;
    EXPECT_FALSE(fx->GetEff(id)->activeSelf()) << id;
    EXPECT_EQ(fx->GetEff(id)->parent(), m->object()) << id;
  }
  // An unknown id is answered with false by SetEff, while PlayEffect has no result to check and
  // only has to return quietly.
  EXPECT_FALSE(fx->SetEff("wudi", true));
  fx->PlayEffect("nothing", 1);

  BehaviorTree* t = OneTask(m, R"({"type": "PlayEffect", "fields": {"m_effectName": "dust", "m_destroy": 0.5}})");
  EXPECT_EQ(t->Tick(), Status::Success);
  EXPECT_TRUE(fx->GetEff("dust")->activeSelf());
  // Played at 1 for 0.5, the effect is due to hide at 1.5, so 1.4 and 1.6 bracket the moment. It
  // is hidden and not destroyed: GetEff still returns it afterwards.
  StepTo(1.4);
  EXPECT_TRUE(fx->GetEff("dust")->activeSelf());
  StepTo(1.6);
  EXPECT_FALSE(fx->GetEff("dust")->activeSelf());
}

TEST_F(PresentationTest, AWorldEffectAppearsAfterItsDelayWithoutPitchAndGoesAfterItsLife) {
  EnemyModel* m = Enemy({"1"}, {3, 0, -20});
  m->object()->transform().SetEulerAngles({30, 90, 0});
  // Delay and life add up: ticked at 1, the effect appears at 1.5 and, with a life of 1, is gone
  // by 2.5. The task reports success at once and does not wait for either.
  BehaviorTree* t = OneTask(m, R"({"type": "PlayEffect", "fields": {"m_effectName": "cowboyranshaoping",
      "m_destroy": 1, "m_bWorld": true, "m_delayPlay": 0.5}})");
  EXPECT_EQ(t->Tick(), Status::Success);
  StepTo(1.4);
  EXPECT_EQ(engine::Object::FindByName("effect/ef_Cowboy_ranshaoping"), nullptr);
  StepTo(1.6);
  engine::Object* e = engine::Object::FindByName("effect/ef_Cowboy_ranshaoping");
  ASSERT_NE(e, nullptr);
  // A world effect has no parent, so it takes the enemy's place but does not hang on him.
  EXPECT_EQ(e->parent(), nullptr);
  EXPECT_NEAR(glm::distance(e->transform().position(), glm::vec3(3, 0, -20)), 0, 1e-4);
  // Of the enemy's turn of 30 and 90 only the yaw of 90 is taken over, which keeps the effect
  // upright when the body is tilted.
  EXPECT_NEAR(e->transform().eulerAngles().x, 0, 0.01);
  EXPECT_NEAR(e->transform().eulerAngles().y, 90, 0.01);
  StepTo(2.7);
  EXPECT_EQ(engine::Object::FindByName("effect/ef_Cowboy_ranshaoping"), nullptr);
}

TEST_F(PresentationTest, AHangPointEffectNeedsItsPoint) {
  EnemyModel* m = Enemy({"1"});
  const std::string node = R"({"type": "HangPointEffect", "fields": {"m_delayTime": 1}})";
  // Without a Bone001 below the enemy the task fails, unlike the unknown effect id at the end,
  // which still succeeds.
  EXPECT_EQ(OneTask(m, node)->Tick(), Status::Failure);
  // The bone sits below an arm, so a search of the enemy's direct children alone would miss it.
  engine::Object* arm = engine::Object::Create("arm", m->object());
  engine::Object* bone = engine::Object::Create("Bone001", arm);
  EXPECT_EQ(OneTask(m, node)->Tick(), Status::Success);
  engine::Object* e = engine::Object::FindByName("effect/ef_Cowboy_ranshaoping");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parent(), bone);
  // An unknown effect id: nothing made, still success.
  EXPECT_EQ(OneTask(m, R"({"type": "HangPointEffect", "fields": {"m_effectId": "none"}})")->Tick(), Status::Success);
}

TEST_F(PresentationTest, ACameraActionIsSkippedInTheEndlessMode) {
  EnemyModel* m = Enemy({"1"});
  // The endless half has to run first: the adventure half leaves m_cameraObj set on the shared
  // manager, and the null check would then fail.
  GlobalData::SetModeType(EN_MODETYPE::E_Infinite);
  EXPECT_EQ(OneTask(m, R"({"type": "AcCameraAct"})")->Tick(), Status::Success);
  EXPECT_EQ(CameraManager::Instance().m_cameraObj.get(), nullptr);
  GlobalData::SetModeType(EN_MODETYPE::E_Adventure);
  EXPECT_EQ(OneTask(m, R"({"type": "AcCameraAct", "fields": {"m_ActionID": 1}})")->Tick(), Status::Success);
  EXPECT_NE(CameraManager::Instance().m_cameraObj.get(), nullptr);
}

// A missing camera or effect must not turn into Failure, because that would end a Sequence holding
// one of these tasks.
TEST_F(PresentationTest, TheCameraActionAndEffectTasksSucceedWithoutTheirObjects) {
  EnemyModel* m = Enemy({"1"});
  EXPECT_EQ(OneTask(m, R"({"type": "AcPlayCameraAction"})")->Tick(), Status::Success);
  EXPECT_EQ(OneTask(m, R"({"type": "ShowEffect", "fields": {"m_IsShow": true}})")->Tick(), Status::Success);
}

}  // namespace

// The shipped soldier's controller: the base layer and two upper-body masks.
// The idle tasks turn the base layer and leave the masks, which have no such
// state, as they were, warning of nothing; every frame of a kidnapper's
// guard runs them.
TEST_F(PresentationTest, TheIdleTasksFadeTheBaseLayerOnlyAndWarnOfNothing) {
  const struct {
    const char* task;
    const char* state;
  } cases[] = {{"AcPlayIdle", "Idle"}, {"AcPlayMachiIdle", "stand_jiqiang"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.task);
    EnemyModel* m = Enemy({"1"});
    // The animator is on a child, so the tasks have to look below the enemy's own object.
    auto* animator = engine::Object::Create("body", m->object())->AddComponent<engine::Animator>();
    ASSERT_TRUE(animator->SetController("enemy_normal"));
    ASSERT_EQ(animator->layerCount(), 3);
    // Starting from Run makes the final state prove a change, since a layer already idling would
    // pass without one.
    ASSERT_TRUE(animator->Play("Base Layer.Run", 0));
    Step();
    BehaviorTree* t = OneTask(m, std::string(R"({"type": ")") + c.task + "\"}");
    ASSERT_TRUE(t);
    // Repeated ticks must neither fail nor keep restarting the fade, or the base layer would not
    // get to its idle state in the frames that follow.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->Tick(), Status::Success);
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(c.state));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Empty0"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(2).IsName("Empty0"));
    // The log is not cleared between the two cases, so a warning from the first would also show in
    // the second.
    EXPECT_EQ(log_.Count(engine::LogType::Warning), 0u);
  }
}
