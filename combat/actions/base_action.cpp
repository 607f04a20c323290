#include "combat/actions/base_action.h"

#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

BaseAction::BaseAction(engine::Animator* animator, RoleActionType type)
    : m_animator(animator), m_ActionType(type), m_alive(std::make_shared<BaseAction*>(this)) {
  const EventOwner owner(static_cast<const void*>(this));
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::ACTIONEVENT, owner, MethodTag("EventReceve"),
                                                    [this](ActionEvent e, int role) { EventReceve(e, role); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::UPACTIONEVENT, owner, MethodTag("EventUpReceve"),
                                                    [this](ActionEvent e, int role) { EventUpReceve(e, role); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::ACTIONBYID, owner, MethodTag("EventActionReceve"),
                                     [this](RoleActionType a, int role) { EventActionReceve(a, role); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::UPACTIONBYID, owner, MethodTag("EventUpActionReceve"),
                                     [this](RoleActionType a, int role) { EventUpActionReceve(a, role); });
}

BaseAction::~BaseAction() = default;

void BaseAction::OnDestory() { m_subscriptions.Clear(); }

void BaseAction::OnStart() {
  m_Act = true;
  ActionHandle();
}

void BaseAction::OnEnd(ActionEndType type) {
  m_EventID = ActionEvent::Event_Empty;
  m_Act = false;
  if (type == ActionEndType::T_Break) ActionBreakHandle();
  else ActionEndHandle();
}

void BaseAction::EventActionReceve(RoleActionType actionID, int roleID) {
  if (roleID == m_RoleID && actionID == m_ActionType) OnStart();
}

void BaseAction::EventReceve(ActionEvent eventID, int roleID) {
  if (roleID == m_RoleID && m_Act) m_EventID = eventID;
}

void BaseAction::ChangeStateRecover(const std::string& name, RoleActionType state, bool isRecover, float delay) {
  SetState(name, static_cast<int>(state));
  if (!isRecover) return;
  const int generation = m_recoveries->generation();
  std::weak_ptr<ActionRecoveries> scope = m_recoveries;
  After(delay, "StateRecover", [this, name, generation, scope] {
    auto live = scope.lock();
    if (live && live->generation() == generation) StateRecover(std::any(name));
  });
}

void BaseAction::After(double delay, const std::string& name, std::function<void()> fn) {
  std::weak_ptr<BaseAction*> alive = m_alive;
  TimerUtil::In(delay, TimerUtil::Callback(EventOwner(static_cast<const void*>(this)), name,
                                           [alive, fn = std::move(fn)] {
                                             if (!alive.expired()) fn();
                                           }));
}

int BaseAction::GetDir() const {
  const engine::Animator* a = m_animator.get();
  return a && a->GetFloat("Dir") < 0 ? -1 : 1;
}

void BaseAction::SendAction(ActionEvent e) const { GlobalEventRegistry::Send(EventName::ACTIONEVENT, e, m_RoleID); }

void BaseAction::SendUpAction(ActionEvent e) const {
  GlobalEventRegistry::Send(EventName::UPACTIONEVENT, e, m_RoleID);
}

void BaseAction::SetState(std::string_view parameter, int value) const {
  if (engine::Animator* a = m_animator.get()) a->SetInteger(parameter, value);
}
