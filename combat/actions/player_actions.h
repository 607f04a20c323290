#pragma once
// The fifteen states of the player's action machine. Each sets the animator
// value of its animation when it starts ("State" for the whole body, "UpState"
// for the upper body; left or right variants from "Dir") and asks the player
// controller for the matching work. The upper-body actions (reload, swap,
// upper-body idle) record UPACTIONEVENT and ignore ACTIONEVENT.
#include "combat/actions/base_action.h"

class ActionIdle final : public BaseAction {
 public:
  explicit ActionIdle(engine::Animator* a) : BaseAction(a, RoleActionType::E_Idle) {}
  void ActionHandle() override;
};

class ActionFire final : public BaseAction {
 public:
  explicit ActionFire(engine::Animator* a) : BaseAction(a, RoleActionType::E_Fire) {}
  void ActionHandle() override;
};

class ActionRun final : public BaseAction {
 public:
  explicit ActionRun(engine::Animator* a) : BaseAction(a, RoleActionType::E_Run) {}
  void ActionHandle() override;
};

// Turns into a crouch 0.15 s after it starts, whatever the table does meanwhile.
class ActionSlide final : public BaseAction {
 public:
  static constexpr double kCrouchDelay = 0.15;
  explicit ActionSlide(engine::Animator* a) : BaseAction(a, RoleActionType::E_Slide) {}
  void ActionHandle() override;
};

class ActionCrouch final : public BaseAction {
 public:
  static constexpr double kFireAgainDelay = 0.2;
  explicit ActionCrouch(engine::Animator* a) : BaseAction(a, RoleActionType::E_Crouch) {}
  void ActionHandle() override;
  void ActionEndHandle() override;
  void ActionBreakHandle() override { ActionEndHandle(); }
};

// Its normal end is the revive.
class ActionDead final : public BaseAction {
 public:
  explicit ActionDead(engine::Animator* a) : BaseAction(a, RoleActionType::E_Dead) {}
  void ActionHandle() override;
  void ActionEndHandle() override;
};

// Aiming turns the aim assist off; the end or break gives the player's own
// setting back (an assist the player switched off stays off).
class AssistPause {
 public:
  void Pause();
  void Restore();

 private:
  bool m_paused = false;
};

class ActionGrendeAim final : public BaseAction {
 public:
  explicit ActionGrendeAim(engine::Animator* a) : BaseAction(a, RoleActionType::E_GrenadesAim) {}
  void ActionHandle() override;
  void ActionEndHandle() override;
  void ActionBreakHandle() override;

 private:
  AssistPause m_assist;
};

// Cannot be ended by an Allow row until the grenade has left the hand.
class ActionGrendeFire final : public BaseAction {
 public:
  explicit ActionGrendeFire(engine::Animator* a) : BaseAction(a, RoleActionType::E_GrenadesFire) {}
  void ActionHandle() override;
  void ActionEndHandle() override;
  void ActionBreakHandle() override;
};

// Cannot be ended by an Allow row until its aim animation has ended.
class ActionRPGAim final : public BaseAction {
 public:
  explicit ActionRPGAim(engine::Animator* a) : BaseAction(a, RoleActionType::E_RPG_Aim) {}
  void ActionHandle() override;
  void ActionEndHandle() override;
  void ActionBreakHandle() override;

 private:
  AssistPause m_assist;
};

class ActionRPGFire final : public BaseAction {
 public:
  explicit ActionRPGFire(engine::Animator* a) : BaseAction(a, RoleActionType::E_RPG_Fire) {}
  void ActionHandle() override;
  void ActionEndHandle() override;
  void ActionBreakHandle() override;
};

class ActionVictory final : public BaseAction {
 public:
  explicit ActionVictory(engine::Animator* a) : BaseAction(a, RoleActionType::E_Vectory) {}
  void ActionHandle() override;
};

// The avatar skill.
class ActionCall final : public BaseAction {
 public:
  static constexpr int kGuideStep = 52;
  explicit ActionCall(engine::Animator* a) : BaseAction(a, RoleActionType::E_AvatarSkill) {}
  void ActionHandle() override;
};

// The reload: the upper-body animation lasts the held weapon's reload time;
// the upper body returns to idle after 1 s (2 s while the controller's reload
// budget stays above 0), and after 5 s active the action asks for the
// upper-body idle every frame.
class ActionReload final : public BaseAction {
 public:
  static constexpr const char* kClip = "reload_crouch_right";
  static constexpr float kMaxActive = 5.0f;
  explicit ActionReload(engine::Animator* a) : BaseAction(a, RoleActionType::E_Reload) {}
  void ActionHandle() override;
  void Update() override;
  void StateRecover(const std::any& name) override;
  void ActionEndHandle() override;
  void ActionBreakHandle() override { ActionEndHandle(); }
  void EventReceve(ActionEvent, int) override {}
  void EventUpReceve(ActionEvent eventID, int roleID) override { BaseAction::EventReceve(eventID, roleID); }

  float m_ReloadCount = -1;
  float m_timeCount = kMaxActive;
  bool m_IsActUI = true;
  float m_RecoverTime = 1.0f;
  engine::AnimatorStateInfo m_aniInfo;
};

class ActionSwap final : public BaseAction {
 public:
  static constexpr float kRecoverDelay = 0.2f;
  explicit ActionSwap(engine::Animator* a) : BaseAction(a, RoleActionType::E_SwapWeapon) {}
  void ActionHandle() override;
  void ActionEndHandle() override;
  void StateRecover(const std::any& name) override;
  void EventReceve(ActionEvent, int) override {}
  void EventUpReceve(ActionEvent eventID, int roleID) override { BaseAction::EventReceve(eventID, roleID); }
};

class ActionUpIdle final : public BaseAction {
 public:
  explicit ActionUpIdle(engine::Animator* a) : BaseAction(a, RoleActionType::E_UpIdle) {}
  void ActionHandle() override;
  void EventReceve(ActionEvent, int) override {}
  void EventUpReceve(ActionEvent eventID, int roleID) override { BaseAction::EventReceve(eventID, roleID); }
};

// The length in seconds of the controller's clip (state) of that name, first
// match over the layers; 0 when there is none.
float ClipLength(const engine::Animator* animator, std::string_view clip);
