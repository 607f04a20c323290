/*
 * Connects camera and aim-assist hooks to the enemy layer through small adapters and callbacks
 * that look up their target at the moment of the call. A spawner or crouch button that is absent
 * then gives a neutral answer: no boss show, no enemies, not crouched. Two links go into the
 * context as services; the others are set on shared singletons.
 */
#include "app/battle_camera_links.h"

#include "combat/camera/bullet_effect.h"
#include "combat/camera/camera_effects.h"
#include "combat/camera/camera_root_controller.h"
#include "combat/ui/battle_widgets.h"
#include "engine/context.h"
#include "enemies/damage_handler.h"
#include "enemies/enemy_born_manager.h"
#include "enemies/enemy_model.h"
#include "enemies/enemy_services.h"

namespace app {

namespace {

// The spawner's living released enemies as the aim assist sees them.
class SpawnerRoster final : public combat::EnemyRoster {
 public:
  bool BossShow() override {
    EnemyBornManager* spawner = EnemyBornManager::instance();
    return spawner && spawner->bossShow;
  }
  void EndBossShow() override {
    if (EnemyBornManager* spawner = EnemyBornManager::instance()) spawner->bossShow = false;
  }
  std::vector<combat::AimEnemy> ActiveEnemies() override {
    std::vector<combat::AimEnemy> out;
    EnemyBornManager* spawner = EnemyBornManager::instance();
    if (!spawner) return out;
    // The list is a fresh snapshot for each call. A handle that yields no model is skipped, so the
    // aim assist gets no entry without an enemy behind it.
    for (const auto& h : spawner->m_enemys) {
      EnemyModel* model = h.get();
      if (!model) continue;
      combat::AimEnemy e;
      e.root = model->object();
      e.hitPoint = model->m_hitPoint;
      e.bodyPoints = model->m_bodys;
      e.hp = model->Enemy_CurrentHp();
      out.push_back(std::move(e));
    }
    return out;
  }
};

// The tree tasks wait for the camera manager's scripted move.
class CameraActionsLink final : public EnemyCameraActions {
 public:
  bool GetActionIsOver() override { return CameraManager::Instance().GetActionIsOver(); }
};

}  // namespace

void InstallBattleCameraLinks(engine::Context& context) {
  context.Install<LastBulletCamera, KillCameraLink>();
  context.Install<EnemyCameraActions, CameraActionsLink>();
  // The context makes the roster and AimTargets is given only its address, so that address is good
  // only while the context lives.
  combat::AimTargets::Instance().roster = &context.Emplace<SpawnerRoster>();
  // The tutorial close-up hides the spawner's lucky-bag marker and crouches
  // the player again unless the crouch button already holds the crouch.
  auto& closeUp = CloseUpManager::Hooks::Instance();
  closeUp.showLuckBagUi = [](bool show) {
    if (EnemyBornManager* spawner = EnemyBornManager::instance()) spawner->showLuckBagUi(show);
  };
  closeUp.isCrouched = [] {
    engine::Object* button = engine::Object::FindByName("crouchButton");
    const auto* crouch = button ? button->GetComponent<CrouchButtonPress>() : nullptr;
    return crouch && crouch->getCrouchStatus();
  };
  KillMessageReader::Instance().hitPos = [](const std::any& message) -> std::optional<glm::vec3> {
    // The pointer form of any_cast gives null for another message type instead of throwing, so
    // such a message simply has no hit position.
    if (const auto* m = std::any_cast<DamageHandler::MessageStu>(&message)) return m->hitPos;
    return std::nullopt;
  };
}

}  // namespace app
