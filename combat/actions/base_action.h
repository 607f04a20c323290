#pragma once
// One state of the player's action machine. An action is active from OnStart
// until OnEnd; while active it records the action events of its role. The
// machine (ActionManager) starts and ends actions by the transition table.
#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "combat/player/role_controller.h"
#include "engine/anim/animator.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "framework/data/game_define.h"

// The delayed returns ("StateRecover") scheduled by the actions of one
// character; cancelling them leaves those of other characters alone.
class ActionRecoveries {
 public:
  int generation() const { return m_generation; }
  void CancelAll() { ++m_generation; }

 private:
  int m_generation = 0;
};

class BaseAction {
 public:
  using ActionEvent = GameDefine::ActionEvent;
  using RoleActionType = GameDefine::RoleActionType;
  using ActionEndType = GameDefine::ActionEndType;

  BaseAction(engine::Animator* animator, RoleActionType type);
  virtual ~BaseAction();
  BaseAction(const BaseAction&) = delete;
  BaseAction& operator=(const BaseAction&) = delete;

  virtual void OnStart();
  virtual void ActionHandle() {}
  virtual void ActionEndHandle() {}
  virtual void ActionBreakHandle() {}
  virtual void Update() {}
  virtual void OnEnd(ActionEndType type);
  virtual void EventUpActionReceve(RoleActionType /*actionID*/, int /*roleID*/) {}
  virtual void EventActionReceve(RoleActionType actionID, int roleID);
  virtual void EventUpReceve(ActionEvent /*eventID*/, int /*roleID*/) {}
  virtual void EventReceve(ActionEvent eventID, int roleID);
  // The scheduled return of ChangeStateRecover; the argument is the parameter name.
  virtual void StateRecover(const std::any& /*name*/) {}

  // Removes the event registrations (also done at destruction).
  void OnDestory();
  // Sets animator integer `name` to `state`; when isRecover, StateRecover(name)
  // runs once after `delay` seconds unless this character's recoveries are
  // cancelled first.
  void ChangeStateRecover(const std::string& name, RoleActionType state, bool isRecover, float delay);
  // -1 when the animator float "Dir" is below 0, else 1.
  int GetDir() const;

  // Shares the recoveries of the character's other actions.
  void SetRecoveries(std::shared_ptr<ActionRecoveries> recoveries) { m_recoveries = std::move(recoveries); }
  ActionRecoveries& recoveries() { return *m_recoveries; }

  engine::Handle<engine::Animator> m_animator;
  RoleActionType m_ActionType;
  ActionEvent m_EventID = ActionEvent::Event_Empty;
  int m_RoleID = 0;
  bool m_Act = false;
  engine::Handle<RoleController> m_RoleController;
  bool m_IsCanChange = true;

 protected:
  // Action event / up-action event N with this action's role id.
  void SendAction(ActionEvent e) const;
  void SendUpAction(ActionEvent e) const;
  void SetState(std::string_view parameter, int value) const;
  RoleController* controller() const { return m_RoleController.get(); }
  // Runs fn after `delay` seconds of game time while this action lives.
  void After(double delay, const std::string& name, std::function<void()> fn);

 private:
  std::shared_ptr<ActionRecoveries> m_recoveries = std::make_shared<ActionRecoveries>();
  std::shared_ptr<BaseAction*> m_alive;  // expires with the action
  engine::Subscriptions m_subscriptions;
};
