#pragma once
// Drives a character's animator directly, without the action machine: each
// command writes one action code into "State" (whole body) or "UpState"
// (upper body). Tree-driven roles read its queries; two animation events feed
// the action machine. Its keyboard control exists only in development builds.
#include <glm/vec3.hpp>
#include <string>

#include "combat/actions/debug_keys.h"
#include "engine/anim/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "framework/data/game_define.h"

class PlayerData;

class RoleBehave : public engine::Component {
 public:
  static constexpr float kRecoverDelay = 0.15f;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  virtual void RegisterAll() {}
  virtual void UnregisterAll() {}
  virtual void AniEventStandEnd() {}
  virtual void AniGrenadeFire() {}
  virtual void AniEventFireEnd() {}
  virtual void AniEventSucessEnd() {}
  virtual void AniEventDieEnd() {}
  virtual void AniEventSwapEnd() {}
  virtual void AniEventCrouchEnd() {}
  virtual void AniEventThrowEnd() {}
  virtual void ThrowGrenades() {}
  virtual void Controll() { DebugControll<kDevelopmentBuild>(); }
  template <bool Compiled>
  void DebugControll();

  int GetRoleState() const;
  float GetTargetDis() const;
  bool GetIsShoot() const { return m_IsShoot; }
  bool GetIsArrived() const { return m_IsArrived; }
  bool GetIsDead() const { return m_IsDead; }

  void RoleIdle();
  void RoleFire(bool fire);
  void RoleRun();
  void RoleSlide();
  void RoleCrouch(bool crouch);
  void RoleDie();
  void RoleDead();
  void RoleGrenadesAim();
  void RoleGrenadesFire();
  void RoleReload();
  void RoleSwapWeapon();
  void RoleWalk();
  // Puts newClip in place of the clip "die_stand" of the animator's controller.
  void ChangeClip();

  void ChangeStateRecover(const std::string& name, GameDefine::RoleActionType state);
  void ChangeStateRecover(const std::string& name, GameDefine::RoleActionType state, bool isRecover);

  // Animation events: back to cover after a throw or a rocket shot.
  void AniGrenadeFireEnd();
  void AniEventRPGFireEnd();
  void AniEventAimBegin() {}
  void AniEventFireBegin() {}
  void AniGrenadeAimEnd() {}
  void AniEventCrouchBegin() {}
  void AniEventReloadBegin() {}

  static void RegisterAnimationEvents();

  engine::Handle<PlayerData> RoleData;
  glm::vec3 m_targetPosition{0.0f};
  bool m_IsChangeCover = false;
  int m_RoleID = 0;
  bool m_IsDead = false;
  bool m_IsShoot = false;
  bool m_IsArrived = false;
  engine::AnimState newClip;  // the clip ChangeClip puts in place of "die_stand"

 protected:
  std::string Behave_state = "State";
  std::string behave_Upstate = "UpState";
  float runDir = 0;
  engine::Handle<engine::Animator> m_animator;

 private:
  void Set(const std::string& name, int value);
  engine::Routine RecoverState(std::string name);
};
