#pragma once
// The player's root ("Player"): walks its navigation agent to the cover
// target of the player data, reports the arrival, turns towards the battle
// centre when a stage begins and sways while the sniper scope is open.
#include <cstdint>
#include <map>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/routine.h"

class PlayerData;
namespace engine {
class NavMeshAgent;
}

// The battle-centre marker of a scene: answers BATTLEGROUNDCENTER with the
// scene's point "CenterPoint_<n>" of the current wave, n the cell
// BattleGroundCenter of the wave's first row in the sheet. A cell that names
// no such point (the campaign sheets hold coordinates there) answers the
// marker's own object, the scene's one centre.
class BattleGroundCenter : public engine::Component {
 public:
  void Awake() override;
  engine::Object* Center();

 private:
  void CollectPoints();

  engine::Subscription m_center;
  bool m_collected = false;
  std::map<int, engine::Handle<engine::Object>> m_points;
};

class PlayerRootController : public engine::Component {
 public:
  static constexpr int kStillFrames = 5;           // more still frames than this end a move
  static constexpr float kArrivalDistance = 0.5f;  // remaining path at arrival
  static constexpr float kTurnDone = 1.0f;         // degrees left when the turn ends
  static constexpr double kSwayTime = 2.0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  virtual void EventSlideBegin() {}
  virtual void EventSlideEnd() {}
  virtual void EventSniperAim(bool aim);
  void EventRun();
  void EventRotateToCenter(std::int32_t tag);

  float m_SniperShake = 1.0f;
  float m_SniperShakeFactor = 1.0f;
  bool m_IsShakeSnip = false;
  glm::vec3 m_RootOrignAngle{0.0f};
  engine::Handle<engine::NavMeshAgent> agent;
  glm::vec3 m_curposition{0.0f};
  bool m_beginMove = true;
  std::int32_t m_equCount = 0;
  engine::Handle<PlayerData> m_playerdata;
  bool m_IsSmoothRotate = false;
  glm::quat m_targetRotation{1, 0, 0, 0};
  engine::Handle<engine::Object> m_BattleCenter;
  glm::vec3 m_relativePos{0.0f};
  std::int32_t m_RotateTag = 0;

 private:
  engine::Routine Sway(double duration);
  engine::RoutineHandle m_sway;
  engine::Subscriptions m_subscriptions;
};
