#pragma once
// The slow-motion flight of the last bullet of a battle: the bullet model
// leaves the player's muzzle toward the hit point with the battle camera
// riding it, and the killed enemy learns of the arrival (target event
// LASTBULLETEND) only then. Parked under the muzzle between flights.
#include <any>
#include <functional>
#include <optional>

#include <glm/vec3.hpp>

#include "combat/services/last_bullet_camera.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

// Reads the hit point out of the kill's message record (the damage code's
// record, boxed); installed by the layer that knows the record.
struct KillMessageReader {
  static KillMessageReader& Instance();
  std::function<std::optional<glm::vec3>(const std::any&)> hitPos;
};

class BulletEffect : public engine::Component, public LastBulletCamera {
 public:
  static constexpr float kArrive = 0.25f;    // the flight ends this near the hit point
  static constexpr float kNear = 5;          // the camera leaves the kill view this near
  static constexpr float kMaxStep = 0.008f;  // longest time step of the flight
  static constexpr double kHoming = 0.0075;  // seconds between two homing turns

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // LastBulletCamera: the bullet can fly (it knows the muzzle and is active).
  bool WillPlay() override;

  void EventTarget(const std::any& message);
  void EventSetEnemy(engine::Handle<engine::Object> enemy) { m_EnemyObject = enemy; }
  void EventLastbullet();
  void EventLastbulletEnd(const std::any& message);
  engine::Handle<engine::Object> EventBullet() { return engine::Handle<engine::Object>(object()); }
  void BulletUpdate();

  engine::Handle<engine::Object> m_parentTransform, m_TailObject, m_BulletTransform, m_EnemyObject;
  bool m_IsMoveBullet = false;
  std::any m_ms;
  glm::vec3 m_hitPos{0};
  glm::vec3 m_orgPosition{0, 0.35f, 0};
  glm::vec3 m_orgAngles{90, 0, 0};
  float m_limitTime = 0;
  float m_speedFactor = 1000;
  float m_curDis = 0;
  float m_lastDis = 10000;

 private:
  void ShootBullet();
  void Park();
  engine::Subscriptions m_subscriptions;
};

// The enemy layer's kill camera: the BulletEffect of the scene in play.
class KillCameraLink final : public LastBulletCamera {
 public:
  bool WillPlay() override;
};
