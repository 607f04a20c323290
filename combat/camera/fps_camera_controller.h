#pragma once
// The battle camera on "Main Camera", below the rig "CameraRoot": field of
// view (scope, victory zoom, kill view), the recoil kick of each shot and its
// return, the swing after nearby explosions, the third-person sideways shift,
// the screen-shake tremor and the camera's part of the kill camera. It also
// fires the player's gun (Shoot on the same object).
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/render/render.h"
#include "framework/effects/effect_components.h"

class PlayerData;
class Shoot;

// Animates a camera's field of view toward `target`: when the target is
// below the current value it first waits `delay` seconds; then for `time`
// seconds each frame adds speed x frame time / time (kept in [lower,
// upper]); at the end the value is the target exactly.
engine::Routine CameraMoveFov(engine::Handle<engine::Camera> camera, float target, float speed, float time,
                              float lower, float upper, float delay);

class FPSCameraController : public engine::Component {
 public:
  static constexpr float kRightShift = 1.17f;   // third-person shift to the left
  static constexpr float kSnap = 0.08f;         // kick return snaps within this many degrees
  static constexpr float kExplosionRange = 25;  // farther explosions do not swing the view
  static constexpr float kKillFov = 30;
  static constexpr const char* kBulletLerpStep = "CameraBulletLerp";  // the timer name of its ride to the bullet
  static constexpr int kBloodTextLayer = 20;    // hidden during the kill camera

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- called by the player controller
  bool IsFirst() const { return m_IsFirst; }
  // Type 1: the rocket scope (toggles with 15 as the scope value); type 0:
  // clears the rocket mark only.
  void CameraMoveFirst(std::int32_t type);
  // Toggles the scope.
  void CameraMoveFirst();
  // Back to the normal view.
  void CameraMoveThird();
  // Reads the held weapon's recoil, starts the kick and fires the gun.
  void ShootFire();
  void ChangeWeapon2();
  // Screen-shake tremor: kept local position plus the offset of each frame.
  void BeginDetlaShack();
  void AddDetlaPos(const glm::vec3& p) { m_deltaPos = p; }
  void EndDetlaShack();

  // ---- tuning panel
  void SetSmooth(float value) { sensitivity = value; }
  static float GetSmoothUnit() { return 0.5f; }
  static float GetFovUnit() { return 10.0f; }

  // ---- event handlers
  void EventCameraMove(std::int32_t direction);
  void EventGameSucess();
  void EventExplosionShake(std::int32_t type, glm::vec3 position);
  void EventMessageHandle(std::int32_t type);
  void EventTargetDis(float distance);
  void EventGetClose(float value);
  void HideBooldTxt();
  void EventLastbullet();
  void EventLastbulletEnd();

  engine::Camera* camera() const;

  // ---- state
  engine::Handle<engine::Object> m_parentTransform, followTarget;
  engine::Handle<Shoot> m_shoot;
  engine::Handle<PlayerData> m_playerdata;
  float minFov = 15, maxFov = 48;
  float m_VectoryFovBegin = 50, m_vectoryFovEnd = 15;
  float sensitivity = 0.25f;
  bool m_IsFirst = false;
  bool m_ChangeCamera = false;
  bool m_IsRPG = false;
  float smooth = 0.25f;
  glm::vec3 m_OrignAngle{0}, m_CurAngle{0};
  glm::vec3 m_OrignPosition{0}, m_LeftPosition{0}, m_RightPosition{0}, m_TargetPosition{0};
  glm::vec3 m_moveper_value{0};
  bool m_IsCameraMove = false;
  float m_MaxupValue = 3.0f, m_upValue = 0.3f, m_dowmValue = 0.1f, m_shakeValue = 0.3f, m_back_speed = 0.25f,
        m_recoil = 0;
  float m_curshakeTime = 2.5f;
  bool m_IsBackToNormal = true;
  float maxShake = 0.75f, axeShake = 1.0f;
  float m_ShakeFactor = 0.7f, m_preFactor = 0.7f;
  bool m_isExplosion = false;
  glm::vec3 shakeRotate{5, 0, 0}, shakeBaseRotate{0};
  float ShakeValue = 0, m_preValue = 0;
  float m_limitTime = 0;
  glm::vec3 m_deltaPos{0}, m_deltaShackOrgPos{0}, m_deltaOrgRotation{0};
  bool m_IsDeltaShack = false;
  engine::Handle<engine::Object> m_bulllet, m_bullletCameraRoot;
  glm::vec3 m_bulletPosiotion{0, -0.005f, -0.6f};
  float m_BulletTargetDis = 0;
  int RotateDir = -1;
  float RotateSpeef = 0.01f;
  float RotateY = 0;
  bool m_IsLastBullet = false;
  // The culling mask from before the kill camera hid the blood texts.
  bool m_cullingHidden = false;
  int m_savedCullingMask = -1;

  // Angles in -180..180.
  static glm::vec3 Normalized(glm::vec3 e);

 private:
  engine::Routine Shake(float v);
  engine::Routine GameSucessBegin(float step);
  engine::Routine GameSucessEnd(float step);
  void GameSucess();
  void EventTimeRecor();
  void BeginRotate() { m_IsLastBullet = true; }
  void UpdateSideShift();
  void UpdateOrbit();
  void UpdateExplosion();
  void UpdateKickReturn();
  void UpdateTremor();
  void UpdateScope();
  void RestoreCulling();
  engine::Subscriptions m_subscriptions;
  // The kill camera's ride to the bullet: a lerp of the camera's own, which
  // no other user of the shared helper can overwrite or cancel.
  GameCommomHandle m_bulletLerp;
};
