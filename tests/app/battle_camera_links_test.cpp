// The game wires the battle camera to the enemy layer.
#include <gtest/gtest.h>

#include <any>

#include "app/game_context.h"
#include "combat/camera/bullet_effect.h"
#include "combat/camera/camera_effects.h"
#include "combat/camera/camera_root_controller.h"
#include "combat/ui/battle_widgets.h"
#include "enemies/damage_handler.h"
#include "enemies/enemy_services.h"
#include "engine/log.h"
#include "engine/object.h"

namespace {

// Building the GameContext is the only setup, so whatever is found afterwards must have been wired
// by its constructor.
TEST(BattleCameraLinks, TheKillCameraAndTheAimAssistReachTheEnemyLayer) {
  engine::Log::SetEcho(false);
  app::GameContext game;
  LastBulletCamera* camera = engine::Service<LastBulletCamera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(camera->WillPlay());  // no kill bullet in the scene: the last enemy dies at once
  combat::EnemyRoster* roster = combat::AimTargets::Instance().roster;
  ASSERT_NE(roster, nullptr);
  EXPECT_FALSE(roster->BossShow());
  EXPECT_TRUE(roster->ActiveEnemies().empty());
  DamageHandler::MessageStu message;
  message.hitPos = {1, 2, 3};
  // The reader takes a std::any, so the camera side needs no knowledge of the message type. A
  // payload of another type, such as the int below, must give an empty result rather than throw.
  const auto& read = KillMessageReader::Instance().hitPos;
  ASSERT_TRUE(read);
  EXPECT_EQ(read(std::any(message)), glm::vec3(1, 2, 3));
  EXPECT_FALSE(read(std::any(5)).has_value());
}

// The answer has to follow the rig's lifetime: over without one, not over while it exists, over
// again once it is destroyed.
TEST(BattleCameraLinks, TheEnemiesWaitForTheCameraManagersScriptedMove) {
  engine::Log::SetEcho(false);
  app::GameContext game;
  EnemyCameraActions* actions = engine::Service<EnemyCameraActions>();
  ASSERT_NE(actions, nullptr);
  EXPECT_TRUE(actions->GetActionIsOver());  // no move, no rig
  CameraManager& manager = CameraManager::Instance();
  engine::Object* rig = engine::Object::Create("rig");
  manager.m_CameraAnimationRoot = engine::Handle<engine::Object>(rig);
  EXPECT_FALSE(actions->GetActionIsOver());  // a camera clip is playing
  // The manager's handle is not reset by hand; destroying the object must be enough to end the
  // wait.
  engine::Object::Destroy(rig);
  EXPECT_TRUE(actions->GetActionIsOver());
}

TEST(BattleCameraLinks, TheCloseUpReadsTheCrouchButtonAndReachesTheSpawner) {
  engine::Log::SetEcho(false);
  app::GameContext game;
  const auto& hooks = CloseUpManager::Hooks::Instance();
  ASSERT_TRUE(hooks.isCrouched);
  ASSERT_TRUE(hooks.showLuckBagUi);
  EXPECT_FALSE(hooks.isCrouched());  // no button: standing
  hooks.showLuckBagUi(false);        // no spawner: nothing to hide
  // The button is created after the hooks were wired, so the hook has to look it up when called.
  auto* crouch = engine::Object::Create("crouchButton")->AddComponent<CrouchButtonPress>();
  // Testing both values rules out a hook that gives a fixed answer once a button exists.
  for (bool crouched : {true, false}) {
    crouch->m_isCrouch = crouched;
    EXPECT_EQ(hooks.isCrouched(), crouched);
  }
}

}  // namespace
