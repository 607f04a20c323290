#pragma once
// A light character that a behaviour tree drives along a fixed route: the
// role BaseEnemy (an animated figure with a navigation agent) and its route
// PathManager.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "framework/data/game_define.h"

namespace engine {
class Animator;
}

class BaseEnemy : public engine::Component {
 public:
  using RoleActionType = GameDefine::RoleActionType;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Reflect(engine::Fields& f) override { f.Field("m_RoleID", m_RoleID); }

  int GetRoleState() const;
  float GetTargetDis() const { return 10; }
  bool GetIsShoot() const { return m_IsShoot; }
  bool GetIsDead() const { return m_IsDead; }
  // Within 1 of the point in the horizontal plane (then remembered), or an
  // arrival remembered earlier.
  bool CheckIsArrived(const glm::vec3& point);

  void RoleActbyType(RoleActionType action);
  void RoleWalk();
  void RoleRun();
  void RoleSlide();
  void RoleCrouch(bool crouch);
  void RoleIdle();
  void RoleFire(bool fire);
  void RoleDie();
  void RoleDead();
  void RoleGrenadesAim();
  void RoleGrenadesFire();
  void RoleReload();
  void RoleSwapWeapon();
  void ChangeStateRecover(RoleActionType action, float time);
  // With `recover`, fades to the recover action's state 0.15 s later.
  void ChangeStateRecover(RoleActionType action, float time, RoleActionType recoverAction, bool recover);

  virtual void RegisterAll() {}
  virtual void UnregisterAll() {}

  // Animation events; the clips may call them.
  void ChangeClip() {}
  void AniGrenadeFireEnd() {}
  void AniEventAimBegin() {}
  void AniEventFireBegin() {}
  void AniGrenadeAimEnd() {}
  void AniEventCrouchBegin() {}
  void AniEventReloadBegin() {}
  void AniEventRPGFireEnd() {}
  void AniEventStandEnd() {}
  void AniGrenadeFire() {}
  void AniEventFireEnd() {}
  void AniEventSucessEnd() {}
  void AniEventDieEnd() {}
  void AniEventSwapEnd() {}
  void AniEventCrouchEnd() {}
  void AniEventThrowEnd() {}
  void ThrowGrenades() {}

  engine::Object* m_transform = nullptr;
  std::string Behave_state = "State";
  std::string behave_Upstate = "UpState";
  float runDir = 1;
  engine::Handle<engine::Animator> m_animator;
  std::int32_t m_RoleID = 0;
  bool m_IsDead = false, m_IsShoot = false, m_IsArrived = false;
  RoleActionType m_RoleActionType = RoleActionType::E_Empty;

 private:
  // Plays the action's state on every layer that has it.
  void Play(RoleActionType action, float time);
  float m_recoverLeft = -1;  // seconds to the recover fade; below 0 none waits
  RoleActionType m_recoverAction = RoleActionType::E_UpIdle;
};

// The route of a role. Field "waypoints": names of the scene objects that
// are its waypoints in order (found on the first frame).
class PathManager : public engine::Component {
 public:
  void Reflect(engine::Fields& f) override;
  void Start() override;

  // The cover objects of the scene, in scene order, become the waypoints.
  void InitAllPoints();
  // Every object of the scene whose name contains the text.
  void GetObjectByContainStr(const std::string& text);
  // The waypoint at the index; at or past the last (or below 0): the last one.
  glm::vec3 GetMovePoint(int index) const;
  glm::vec3 GetlastPoint() const;
  std::vector<glm::vec3> GetPathPoints() const;
  static float GetPathLength(const std::vector<glm::vec3>& points);
  // A point at t in [0, 1] on a smooth curve through the points.
  static glm::vec3 GetPoint(const std::vector<glm::vec3>& points, float t);

  std::vector<engine::Handle<engine::Object>> m_targetObj;
  std::vector<engine::Handle<engine::Object>> m_WayPointsTr;
  std::vector<glm::vec3> m_WayPointVct;
  glm::vec4 m_ColorLine{1, 0, 1, 0.5f};
  glm::vec4 m_ColorPoint{1, 0.5f, 0.5f, 0.5f};
  glm::vec3 m_ObjSize{0.7f, 0.7f, 0.7f};
  float m_Radius = 0.4f;
  int m_EnemyType = 0;

 private:
  std::vector<std::string> waypointNames_;
};

// Registers "EnemyTreeAgent", "BaseEnemy" and "PathManager" for scene files.
void RegisterEnemyTreeComponents();
