// The game wires the battle camera to the enemy layer.
#include <gtest/gtest.h>

#include <any>

#include "app/game_context.h"
#include "combat/camera/bullet_effect.h"
#include "combat/camera/camera_root_controller.h"
#include "enemies/damage_handler.h"
#include "enemies/enemy_services.h"
#include "engine/log.h"

namespace {

TEST(BattleCameraLinks, TheKillCameraAndTheAimAssistReachTheEnemyLayer) {
  engine::Log::SetEcho(false);
  app::GameContext game;
  LastBulletCamera* camera = EnemyServices::Instance().lastBullet;
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(camera->WillPlay());  // no kill bullet in the scene: the last enemy dies at once
  combat::EnemyRoster* roster = combat::AimTargets::Instance().roster;
  ASSERT_NE(roster, nullptr);
  EXPECT_FALSE(roster->BossShow());
  EXPECT_TRUE(roster->ActiveEnemies().empty());
  DamageHandler::MessageStu message;
  message.hitPos = {1, 2, 3};
  const auto& read = KillMessageReader::Instance().hitPos;
  ASSERT_TRUE(read);
  EXPECT_EQ(read(std::any(message)), glm::vec3(1, 2, 3));
  EXPECT_FALSE(read(std::any(5)).has_value());
}

}  // namespace
