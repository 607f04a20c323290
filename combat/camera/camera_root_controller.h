#pragma once
// The camera rig on "CameraRoot", parent of the battle camera: turning it
// turns the view. Look input passes through UpDateCameraRoot within the
// scene's look limits; the aim assist picks the nearest visible enemy and
// turns toward it (only while the player's "AssistAim" setting is on); two
// scripted turns go back to the battle centre and celebrate a victory. The
// look speed is the player's stored setting.
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

class FPSCameraController;
class PlayerData;

namespace combat {

// An enemy the aim assist may turn to.
struct AimEnemy {
  engine::Handle<engine::Object> root;
  engine::Handle<engine::Object> hitPoint;                 // the head
  std::vector<engine::Handle<engine::Object>> bodyPoints;  // the torso points, in order
  float hp = 0;
};

// EnemyBornManager as the aim assist sees it; installed by the layer that
// knows the spawner (none: no enemies to aim at).
class EnemyRoster {
 public:
  virtual ~EnemyRoster() = default;
  // The boss introduction shows.
  virtual bool BossShow() = 0;
  // The living released enemies, in the spawner's order.
  virtual std::vector<AimEnemy> ActiveEnemies() = 0;
  // A camera clip of the introduction has ended.
  virtual void EndBossShow() {}
};

struct AimTargets {
  static AimTargets& Instance();
  EnemyRoster* roster = nullptr;
};

}  // namespace combat

class CameraRootController : public engine::Component {
 public:
  enum class AssistAimStatus : std::int32_t { None = 0, Detect = 1, Move = 2, Finish = 3 };
  static constexpr float kDefaultSpeed = 50;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void FixedUpdate() override;

  // One look step; delta in screen fractions.
  void UpDateCameraRoot(glm::vec2 delta);
  // The limit rule of the look step (a value past a bound may wrap by 360 once).
  static float limitValue(float value, float upper, float lower, float centre);
  float CameraMoveSpeed() const { return m_cameraMoveSpeed; }
  // Stores the look speed in the profile ("PlayerInfo_m_TouchSen", truncated) and applies it.
  void CameraMoveSpeed(float value);
  void RotateToCenter();
  void OnDrag();
  void OnDrop();
  // Look input is idle.
  bool AimMoveEnable() const;
  static float GetAngleUnit() { return 10; }
  static float GetSpeedUnit() { return 10; }

  void Aimed(std::int32_t value) { m_IsAimed = value == 1; }
  void EventGameSucess();
  void DetectEnemy();
  void MoveAim();

  AssistAimStatus aimStatus = AssistAimStatus::Detect;
  float m_cameraMoveSpeed = kDefaultSpeed;
  float m_cameraSpeedFactor = 1;
  glm::vec3 m_RootAngle{0}, m_limitOrgAngles{0};
  glm::vec3 m_limitAnglesUp{60, 60, 0}, m_limitAnglesDown{60, 60, 0};
  float m_UpAngle = 100, m_DownAngle = 45;
  float yFactor = 0.5f;
  engine::Handle<FPSCameraController> CameraController;
  engine::Handle<PlayerData> m_playerData;
  bool m_IsAimed = false;
  bool m_IsArrTarget = false;
  bool m_bDraging = false;
  float aimAssistSpeed = 20;
  glm::quat targetRot{1, 0, 0, 0};
  glm::vec3 targetAngle{0};
  // The aim point on the chosen enemy (none: the screen centre).
  engine::Handle<engine::Object> m_TargetTransform;
  engine::Handle<engine::Object> m_bodyPosTr;
  glm::vec3 m_ScrennCenter{0};
  bool once = false;
  bool m_IsSmoothRotate = false;
  glm::vec3 m_targetRotation{0};
  glm::vec3 m_vectoyPosition{-0.72f, -0.4f, 1}, m_vectoyRotation{-8, 0, 0};
  glm::vec3 m_RotationDis{0};

 private:
  engine::Routine Redetect();
  engine::Routine lerpRotation(float time);
  engine::Routine InterpolationChange(glm::vec3 position, float time);
  bool AssistOn() const;
  engine::Subscriptions m_subscriptions;
  bool m_negated = false;
  std::int64_t m_lookFrame = -1;  // the frame of the last look input that moved
};
