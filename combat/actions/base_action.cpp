#include "combat/actions/base_action.h"

#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

namespace {

// Removes a registration of this owner when the name still has callbacks (the
// registry may have been emptied under a live action).
template <class E>
void Drop(const E& e, const void* owner, const char* tag) {
  if (GlobalEventRegistry::ListenerCount(e) > 0) GlobalEventRegistry::Unregister(e, EventOwner(owner), MethodTag(tag));
}

}  // namespace

BaseAction::BaseAction(engine::Animator* animator, RoleActionType type)
    : m_animator(animator), m_ActionType(type), m_alive(std::make_shared<BaseAction*>(this)) {
  const EventOwner owner(static_cast<const void*>(this));
  GlobalEventRegistry::Register(EventName::ACTIONEVENT, owner, MethodTag("EventReceve"),
                                [this](ActionEvent e, int role) { EventReceve(e, role); });
  GlobalEventRegistry::Register(EventName::UPACTIONEVENT, owner, MethodTag("EventUpReceve"),
                                [this](ActionEvent e, int role) { EventUpReceve(e, role); });
  GlobalEventRegistry::Register(EventName::ACTIONBYID, owner, MethodTag("EventActionReceve"),
                                [this](RoleActionType a, int role) { EventActionReceve(a, role); });
  GlobalEventRegistry::Register(EventName::UPACTIONBYID, owner, MethodTag("EventUpActionReceve"),
                                [this](RoleActionType a, int role) { EventUpActionReceve(a, role); });
  m_registered = true;
}

BaseAction::~BaseAction() { OnDestory(); }

void BaseAction::OnDestory() {
  if (!m_registered) return;
  m_registered = false;
  Drop(EventName::ACTIONEVENT, this, "EventReceve");
  Drop(EventName::UPACTIONEVENT, this, "EventUpReceve");
  Drop(EventName::ACTIONBYID, this, "EventActionReceve");
  Drop(EventName::UPACTIONBYID, this, "EventUpActionReceve");
}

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
