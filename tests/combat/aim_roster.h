#pragma once
// Enemies as the aim assist sees them, placed by a test: a root with a head
// (collider on the enemy layer) and a body point.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "combat/camera/camera_root_controller.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "framework/core/layers.h"

namespace testing_support {

class AimRoster final : public combat::EnemyRoster {
 public:
  bool BossShow() override { return boss; }
  std::vector<combat::AimEnemy> ActiveEnemies() override { return enemies; }

  // An enemy standing at `at`; its head is 1.6 above.
  combat::AimEnemy& Add(const std::string& name, glm::vec3 at, float hp = 100) {
    engine::Object* root = engine::Object::Create(name);
    root->transform().SetPosition(at);
    engine::Object* head = engine::Object::Create("head", root);
    head->SetLayer(Layers::Enemy());
    head->transform().SetLocalPosition({0, 1.6f, 0});
    head->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    engine::Object* body = engine::Object::Create("body", root);
    body->SetLayer(Layers::Enemy());
    body->transform().SetLocalPosition({0, 1.1f, 0});
    enemies.push_back({root, head, {body}, hp});
    return enemies.back();
  }

  bool boss = false;
  std::vector<combat::AimEnemy> enemies;
};

}  // namespace testing_support
