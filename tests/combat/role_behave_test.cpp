/*
 * Drives one enemy object with an animator through its action commands and checks what they leave
 * behind: an action code, animator values, events and a replaced clip. SetUp loads the controller
 * before it adds the behaviour and then steps one frame, so commands act on a started component.
 * Reload is the one command here whose result is followed over later frames.
 */
#include <gtest/gtest.h>

#include "combat/player/role_behave.h"
#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

namespace {

class RoleBehaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::DataFiles::SetRoot(SP_TEST_DATA_DIR);
    role_ = engine::Object::Create("Enemy");
    anim_ = role_->AddComponent<engine::Animator>();
    ASSERT_TRUE(anim_->SetController("player"));
    behave_ = role_->AddComponent<RoleBehave>();
    behave_->m_RoleID = 7;
    Step();
  }
  void TearDown() override {
    engine::Log::SetEcho(true);
  }
  void Step(int n = 1) { engine::World::Get().StepFrames(n, 1.0 / 60.0); }
  engine::Object* role_ = nullptr;
  engine::Animator* anim_ = nullptr;
  RoleBehave* behave_ = nullptr;
};

TEST_F(RoleBehaveTest, CommandsWriteTheActionCodes) {
  behave_->RoleRun();
  EXPECT_EQ(behave_->GetRoleState(), 11);
  behave_->RoleSlide();
  EXPECT_EQ(behave_->GetRoleState(), 91);
  behave_->RoleCrouch(true);
  EXPECT_EQ(behave_->GetRoleState(), 31);
  behave_->RoleCrouch(false);
  EXPECT_EQ(behave_->GetRoleState(), 0);
  behave_->RoleFire(true);
  EXPECT_EQ(behave_->GetRoleState(), 2);
  behave_->RoleDead();
  EXPECT_EQ(behave_->GetRoleState(), 10);
  EXPECT_EQ(anim_->GetLayerWeight(1), 1.0f);
  EXPECT_FLOAT_EQ(behave_->GetTargetDis(), 0.0f);
  role_->transform().SetPosition(glm::vec3(3, 4, 0));
  // A 3-4-5 triangle: the distance is measured from the origin here, sqrt(9 + 16) = 5.
  EXPECT_FLOAT_EQ(behave_->GetTargetDis(), 5.0f);
}

TEST_F(RoleBehaveTest, EachReloadRecoversOnItsOwnTimer) {
  behave_->RoleReload();
  EXPECT_EQ(anim_->GetInteger("UpState"), 4);
  Step(5);
  behave_->RoleReload();
  Step(5);  // the first timer ran out
  EXPECT_EQ(anim_->GetInteger("UpState"), 0);
  // Frame 10: the second reload began at frame 5 and is still running. A value set by hand makes
  // its timer visible: by frame 15 it has put back 0. A single timer that ended by frame 10 would
  // leave the 5.
  anim_->SetInteger("UpState", 5);
  Step(5);  // the second one runs out too
  EXPECT_EQ(anim_->GetInteger("UpState"), 0);
}

TEST_F(RoleBehaveTest, ThrowAndRocketEndsSendCrouchForItsRole) {
  std::vector<std::pair<int, int>> sent;
  GlobalEventRegistry::Register(EventName::ACTIONEVENT, EventOwner(this), MethodTag("t"),
                                [&](GameDefine::ActionEvent e, int r) { sent.emplace_back(static_cast<int>(e), r); });
  // Both ends send code 3 with the 7 that SetUp stored as m_RoleID.
  behave_->AniGrenadeFireEnd();
  behave_->AniEventRPGFireEnd();
  EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{3, 7}, {3, 7}}));
}

TEST_F(RoleBehaveTest, ChangeClipReplacesTheDeathClip) {
  behave_->newClip.length = 3.5f;
  behave_->newClip.events = {{3.0f, "AniEventDieEnd"}};
  // Swaps the clip in this animator's controller. The load below must still see 1.5 s, so the
  // change may not reach the data that other animators load.
  behave_->ChangeClip();
  for (const auto& state : anim_->controller()->layers[0].states)
    if (state.name == "die_stand") {
      EXPECT_FLOAT_EQ(state.length, 3.5f);
      ASSERT_EQ(state.events.size(), 1u);
    }
  // The shared controller file stays as it was.
  auto shipped = engine::AnimatorController::Load("player");
  for (const auto& state : shipped->layers[0].states)
    if (state.name == "die_stand") {
      EXPECT_FLOAT_EQ(state.length, 1.5f);
    }
}

TEST_F(RoleBehaveTest, KeyboardOnlyInDevelopmentCode) {
  behave_->DebugControll<false>();
  EXPECT_FALSE(behave_->GetIsShoot());
}

}  // namespace
