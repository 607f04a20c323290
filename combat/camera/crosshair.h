#pragma once
// The battle crosshair: the aim probe that finds where the aim lands and
// reports entering and leaving enemies and crates, the fire crosshair whose
// arms spread with each shot (its spread widens the player's bullet
// scatter), and the holder of the crosshair images.
#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/physics/physics.h"

class CameraRootController;
class PlayerData;
namespace engine::canvas {
class Image;
class RectTransform;
}  // namespace engine::canvas

class CrosshairColorChange : public engine::Component {
 public:
  void Awake() override;
  // Tints all six crosshair images.
  void crossHair(const glm::vec4& color);
  void Hide() { object()->SetActive(false); }

  engine::Handle<engine::canvas::Image> m_crouchSprite, m_grenadeCrossHair, m_fireLeftSprite, m_fireRightSprite,
      m_fireUpSprite, m_fireDownSprite;

 private:
  engine::Subscriptions m_subscriptions;
};

class CrossHairSight : public engine::Component {
 public:
  static constexpr float kRange = 600;
  static constexpr float kNudge = 0.15f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  glm::vec3 GetSightPoint() const { return m_sightPoint; }
  bool IsFloor() const;
  engine::Handle<engine::Object> GetSelf() { return engine::Handle<engine::Object>(object()); }
  // One sideways probe (scope view only) and a nudge of the view toward what it finds.
  void aimAssist(bool right);
  void ScanAim();

  engine::Handle<CrosshairColorChange> m_crossHairNode;
  engine::RaycastHit m_hit;
  engine::Handle<engine::Object> m_currentSightObject;
  glm::vec3 m_sightPoint{0};
  int m_sightName = -1;
  engine::Handle<CameraRootController> m_camera;
  float sceenWidth = 1280;
  engine::Handle<PlayerData> m_playerData;

 private:
  // Casts from origin along the sight; answers the hit object's layer, or -1 for no hit.
  int Probe(const glm::vec3& origin);
  // What a probe that hit another layer (or nothing) does to the aim point and the state.
  void Miss(const glm::vec3& origin, int layer);
  void crossHairEnter(engine::Object* hit);
  void crossHairExit();
  static void GuideStep();
  engine::Subscriptions m_subscriptions;
};

class FireCrosshairEffect : public engine::Component {
 public:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  // A shot of a carbine or machine gun: starts or extends the kick.
  void FireEffect();
  void GunFireHand();
  float GetCrossHairDistance() const;
  // The spread limit of the held weapon.
  float MaxSpread() const;

  float m_fireDistance = 1.2f;
  float m_recoverDistance = 0.8f;
  float m_fireTime = 0.055f;
  engine::Handle<engine::Object> m_fireLeft, m_fireRight, m_fireUp, m_fireDown;
  glm::vec3 m_fireLeftPos{0}, m_fireRightPos{0}, m_fireUpPos{0}, m_fireDownPos{0};
  glm::vec3 m_sightTempPos{1, 1, 1};
  engine::Handle<PlayerData> m_playerData;
  double m_scaleTime = 0;
  glm::vec2 m_hitV{56, 56};
  engine::Handle<engine::Object> m_crossFireHit;
  engine::Handle<engine::canvas::Image> m_crossFireHitImg;
  float m_spread = 0;  // the limit taken at the last shot

 private:
  engine::Subscriptions m_subscriptions;
};
