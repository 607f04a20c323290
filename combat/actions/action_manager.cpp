/*
 * Runs a character's actions as a state machine driven by queued events. Awake builds the actions
 * and subscribes to the registry; each Update then runs the actions, looks up the current event
 * and the active actions in the StateData rows, and ends or starts actions as those rows say.
 * m_EventID, the current event, is shared by queueing, matching and advancing, so it must hold
 * still during a step. The debug keys and several animation callbacks send events back into the
 * same queue instead of switching actions themselves.
 */
#include "combat/actions/action_manager.h"

#include <string>

#include "combat/actions/player_actions.h"
#include "combat/actions/state_data.h"
#include "combat/services/battle_services.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"

using AE = GameDefine::ActionEvent;
using RAT = GameDefine::RoleActionType;
using Cond = GameDefine::ConditiopnID;
using EndType = GameDefine::ActionEndType;

namespace {

// The animation-event methods of ActionManager are registered once per context.
struct ActionAnimationEvents {
  bool registered = false;
};

}  // namespace

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::Reflect(engine::Fields& f) { f.Field("m_RoleID", m_RoleID); }

void ActionManager::RegisterAnimationEvents() {
  auto& done = engine::Slot<ActionAnimationEvents>();
  if (done.registered) return;
  done.registered = true;
  using engine::AnimationEvents;
  using M = ActionManager;
  // The strings are the names the clips call, so they must stay as they are even if a method is
  // renamed. Calling through a pointer to a virtual method still reaches a subclass's override.
  const std::pair<const char*, void (M::*)()> methods[] = {
      {"AniEventFireBegin", &M::AniEventFireBegin},   {"AniGrenadeFireEnd", &M::AniGrenadeFireEnd},
      {"AniAvatarCallEnd", &M::AniAvatarCallEnd},     {"AniEventRPGAimEnd", &M::AniEventRPGAimEnd},
      {"GrenadeThrowOut", &M::GrenadeThrowOut},       {"AniEventSwapEnd", &M::AniEventSwapEnd},
      {"AniEventSucessEnd", &M::AniEventSucessEnd},   {"AniEventDieEnd", &M::AniEventDieEnd},
      {"AniEventAimBegin", &M::AniEventAimBegin},     {"AniEventCrouchBegin", &M::AniEventCrouchBegin},
      {"AniEventReloadBegin", &M::AniEventReloadBegin}, {"AniEventReloadEnd", &M::AniEventReloadEnd},
      {"AniEventRPGFireEnd", &M::AniEventRPGFireEnd}, {"AniEventStandEnd", &M::AniEventStandEnd},
      {"AniGrenadeAimEnd", &M::AniGrenadeAimEnd},     {"AniGrenadeFire", &M::AniGrenadeFire},
      {"AniEventFireEnd", &M::AniEventFireEnd},       {"AniEventCrouchEnd", &M::AniEventCrouchEnd},
      {"AniEventThrowEnd", &M::AniEventThrowEnd},     {"ThrowGrenades", &M::ThrowGrenades},
  };
  for (const auto& [name, fn] : methods) AnimationEvents::Register<M>(name, fn);
}

// Looks up only the handles that are still unset, then passes both to every action, so it can be
// called repeatedly. Awake needs it twice: first to have an animator for the constructors, then to
// reach the actions, since the list is empty the first time. Start tries again for a component
// that was absent during Awake.
void ActionManager::Bind() {
  if (!m_animator) m_animator = engine::Handle<engine::Animator>(GetComponent<engine::Animator>());
  if (!m_RoleController) m_RoleController = engine::Handle<RoleController>(GetComponent<RoleController>());
  for (BaseAction* a : m_ActionList) {
    a->m_animator = m_animator;
    a->m_RoleController = m_RoleController;
  }
}

// Ownership goes to the vector, and the returned pointer stays valid when the vector grows because
// only the unique_ptr moves, not the action.
template <class T>
static T* Make(std::vector<std::unique_ptr<BaseAction>>& owned, engine::Animator* animator) {
  auto action = std::make_unique<T>(animator);
  T* raw = action.get();
  owned.push_back(std::move(action));
  return raw;
}

void ActionManager::Awake() {
  RegisterAnimationEvents();
  // EventReceve drops every event while this flag is set, so it is cleared before the machine
  // starts.
  PlayerDataManager::GetInstance().m_IsGameOver = false;
  Bind();
  engine::Animator* animator = m_animator.get();
  m_actFire = Make<ActionFire>(m_owned, animator);
  m_actIdle = Make<ActionIdle>(m_owned, animator);
  m_actGrendeAim = Make<ActionGrendeAim>(m_owned, animator);
  m_actGrendeFire = Make<ActionGrendeFire>(m_owned, animator);
  m_actRun = Make<ActionRun>(m_owned, animator);
  m_actSlide = Make<ActionSlide>(m_owned, animator);
  m_actCrouch = Make<ActionCrouch>(m_owned, animator);
  m_actDead = Make<ActionDead>(m_owned, animator);
  m_actReload = Make<ActionReload>(m_owned, animator);
  m_actRPGAim = Make<ActionRPGAim>(m_owned, animator);
  m_actRPGFire = Make<ActionRPGFire>(m_owned, animator);
  m_actSwap = Make<ActionSwap>(m_owned, animator);
  m_actVictory = Make<ActionVictory>(m_owned, animator);
  m_actUpIdle = Make<ActionUpIdle>(m_owned, animator);
  m_ActionCall = Make<ActionCall>(m_owned, animator);
  // This order is the order of Update and of the table checks, so it decides which active action
  // can reject an event first.
  m_ActionList = {m_actIdle,   m_actFire,   m_actGrendeAim, m_actGrendeFire, m_actRun,
                  m_actSlide,  m_actCrouch, m_actDead,      m_actReload,     m_actRPGAim,
                  m_actRPGFire, m_actSwap,  m_actVictory,   m_actUpIdle,     m_ActionCall};
  for (BaseAction* a : m_ActionList) {
    a->SetRecoveries(m_recoveries);
    // A SetRoleID call made before Awake finds no actions to update; this copy hands them the id.
    a->m_RoleID = m_RoleID;
  }
  Bind();
  // The two idle actions are started directly, without an event, and only after Bind has given
  // them their handles.
  m_actUpIdle->OnStart();
  m_actIdle->OnStart();

  // Both kinds of event share one handler and one queue, so they are consumed in the order they
  // arrive.
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::ACTIONEVENT, this, &ActionManager::EventReceve);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::UPACTIONEVENT, this, &ActionManager::EventReceve);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::ROLEACTIONDIR, this, &ActionManager::EventSetRoleDir);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::NO_REBORN, this, &ActionManager::NoReborn);
  m_reborn = true;
}

void ActionManager::Start() { Bind(); }

void ActionManager::OnDestroy() {
  // Runs while m_owned still holds the actions; they are freed later, with the manager.
  for (BaseAction* a : m_ActionList) a->OnDestory();
}

void ActionManager::SetRoleID(int roleID) {
  m_RoleID = roleID;
  for (BaseAction* a : m_ActionList) a->m_RoleID = roleID;
}

BaseAction* ActionManager::Find(RoleActionType type) const {
  for (BaseAction* a : m_ActionList)
    if (a->m_ActionType == type) return a;
  return nullptr;
}

void ActionManager::EventReceve(ActionEvent eventID, int roleID) {
  if (PlayerDataManager::GetInstance().m_IsGameOver || roleID != m_RoleID) return;
  if (m_EventList.size() >= kMaxQueued) {
    LogSystem::Logger::LogWarning("action queue full; event " + std::to_string(static_cast<int>(eventID)) +
                                  " dropped");
    return;
  }
  m_EventList.push_back(eventID);
  // During a step the current event must not change under the matching code, so Update picks the
  // next one at its end. Outside a step, an event sent to an empty queue becomes current at once.
  if (!m_inStep) m_EventID = m_EventList.front();
}

void ActionManager::EventSetRoleDir(float dir, int roleID) {
  if (roleID != m_RoleID) return;
  if (engine::Animator* a = m_animator.get()) a->SetFloat("Dir", dir);
}

// Only the first matching row decides, and only C_Reject blocks. Further rows for the same pair
// are not looked at here, though ActList collects them.
bool ActionManager::CheckList(const BaseAction& action) const {
  const StateData& data = StateData::GetInstance();
  for (std::size_t i = 0; i < data.size(); ++i)
    if (data.m_EventList[i] == m_EventID && data.m_ActionList[i] == action.m_ActionType)
      return data.m_ConditionIDList[i] != Cond::C_Reject;
  return true;
}

void ActionManager::ActList(BaseAction& action) {
  const StateData& data = StateData::GetInstance();
  for (std::size_t i = 0; i < data.size(); ++i)
    if (data.m_EventList[i] == m_EventID && data.m_ActionList[i] == action.m_ActionType) {
      // The two lists run in parallel: entry k of one is the row, entry k of the other the action
      // it applies to. Collecting before applying keeps actions started by one row from adding
      // rows to the same frame.
      ActionIndexList.push_back(i);
      ActionList.push_back(&action);
    }
}

void ActionManager::ActList() {
  const StateData& data = StateData::GetInstance();
  for (std::size_t k = 0; k < ActionIndexList.size(); ++k) {
    const std::size_t row = ActionIndexList[k];
    BaseAction* action = ActionList[k];
    switch (data.m_ConditionIDList[row]) {
      case Cond::C_NO:
      case Cond::C_Allow:
        // An action that may not change yet stops the whole pass, not just its own row: if the
        // second of three rows stops here, the first stays applied and the third is skipped.
        // Update still consumes the event.
        if (!action->m_IsCanChange) return;
        action->OnEnd(EndType::T_End);
        break;
      // Reached when a reject row is not the first for its pair, since CheckList has already
      // stopped the frame for a first one.
      case Cond::C_Reject: return;
      case Cond::C_Break:
      // Unlike the allow case, this ends the action without asking m_IsCanChange.
      case Cond::C_Force: action->OnEnd(EndType::T_Break); break;
      default: break;
    }
    ActByActionID(data.m_EndActionList[row]);
  }
}

void ActionManager::ActByActionID(RoleActionType type) {
  // Iterates over a copy, so the loop stays valid even if starting an action leads to a change of
  // m_ActionList.
  const std::vector<BaseAction*> actions = m_ActionList;
  for (BaseAction* a : actions)
    if (a->m_ActionType == type) a->EventActionReceve(type, m_RoleID);
}

void ActionManager::Update() {
  // Comes before hadHead is read, so an event from a debug key can be consumed in this same frame.
  if (m_RoleID == kPlayerRole) Controll();
  const bool hadHead = !m_EventList.empty();
  m_inStep = true;
  for (BaseAction* a : m_ActionList) {
    a->Update();
    if (a->m_Act) {
      m_AllowAct = CheckList(*a);
      // A rejection ends the walk: actions later in the list get no Update this frame, and no rows
      // are applied.
      if (!m_AllowAct) break;
    }
  }
  if (m_AllowAct) {
    ActionIndexList.clear();
    ActionList.clear();
    for (BaseAction* a : m_ActionList)
      if (a->m_Act) ActList(*a);
    ActList();
  }
  m_inStep = false;
  // Only an event that was waiting at the start is removed, whether or not a row matched it. With
  // Run and Idle queued, Run is popped and Idle becomes current. If the queue began empty and an
  // action sent Run during the step, Run is kept and becomes current for the next frame.
  if (hadHead) {
    m_EventList.pop_front();
    m_EventID = m_EventList.empty() ? AE::Event_Empty : m_EventList.front();
  } else if (!m_EventList.empty()) {
    m_EventID = m_EventList.front();
  }
}

void ActionManager::GrenadeThrowOut() {
  // Until this is set, an allow row cannot end the throw, because ActList stops at an action that
  // may not change.
  if (m_actGrendeFire) m_actGrendeFire->m_IsCanChange = true;
}

// Goes through the registry rather than straight to the queue, so other listeners hear the event
// too, and it returns through EventReceve with its role and queue limits.
void ActionManager::Send(ActionEvent e) const { GlobalEventRegistry::Send(EventName::ACTIONEVENT, e, m_RoleID); }
void ActionManager::SendUp(ActionEvent e) const { GlobalEventRegistry::Send(EventName::UPACTIONEVENT, e, m_RoleID); }

void ActionManager::AniEventFireBegin() {
  if (engine::Animator* a = m_animator.get()) a->SetFloat("FireSpeed", 4.0f);
}

void ActionManager::AniGrenadeFireEnd() {
  const engine::Animator* a = m_animator.get();
  // If layer 0 has already moved to another state, the late callback sends nothing.
  if (a && a->GetCurrentAnimatorStateInfo(0).IsName("FireGrenadeTree")) Send(AE::Event_Crouch);
}

void ActionManager::AniAvatarCallEnd() {
  if (!PlayerDataManager::GetInstance().m_IsGameOver) Send(AE::Event_Crouch);
}

void ActionManager::AniEventRPGAimEnd() {
  if (m_actRPGAim) m_actRPGAim->m_IsCanChange = true;
}

void ActionManager::AniEventSwapEnd() { SendUp(AE::Event_UpIdle); }

void ActionManager::AniEventSucessEnd() { GlobalEventRegistry::Send(EventName::POPSUCESSBOARD); }

void ActionManager::AniEventDieEnd() {
  // With a results service, exactly one board is requested: revive while m_reborn holds, otherwise
  // fail. Without one, the fail screen opens in both cases, with mainIndex 0 or 1 telling them
  // apart, and the fail event follows only when revival is ruled out.
  if (combat::ResultBoards* boards = combat::Services::Instance().results) {
    if (m_reborn)
      boards->ShowReviveBoard();
    else
      GlobalEventRegistry::Send(EventName::POPFAILBOARD);
    return;
  }
  auto data = std::make_shared<ProxyData>();
  data->mainIndex = m_reborn ? 0 : 1;
  GUIManager::Call(UINames::GAMEFAIL_UI, true, data);
  if (!m_reborn) GlobalEventRegistry::Send(EventName::POPFAILBOARD);
}

template <bool Compiled>
void ActionManager::DebugControll() {
  if constexpr (Compiled) {
    if (!DebugKeysLive<Compiled>()) return;
    using K = engine::Keyboard;
    if (K::GetKeyDown("g")) Send(AE::Event_GrendeAim);
    if (K::GetKeyDown("s")) Send(AE::Event_Slide);
    if (K::GetKeyDown("space")) Send(AE::Event_GrendeFire);
    if (K::GetKeyDown("f")) m_IsFire = true;
    if (K::GetKeyUp("f")) {
      m_IsFire = false;
      Send(AE::Event_Idle);
    }
    // Sends one fire event per frame while the key is held, and Update consumes one per frame, so
    // holding it does not by itself make the queue grow.
    if (m_IsFire) Send(AE::Event_Fire);
    if (K::GetKeyDown("r")) Send(AE::Event_RPGAim);
    if (K::GetKeyDown("t")) Send(AE::Event_RPGFire);
    if (K::GetKeyDown("a")) Send(AE::Event_Run);
    if (K::GetKeyDown("d")) Send(AE::Event_Crouch);
    if (K::GetKeyUp("e")) Send(AE::Event_Idle);
    if (K::GetKeyUp("q")) SendUp(AE::Event_Swap);
    if (K::GetKeyUp("w")) SendUp(AE::Event_Reload);
    if (K::GetKeyUp("v")) Send(AE::Event_Victory);
    if (K::GetKeyUp("o")) Send(AE::Event_Dead);
    if (K::GetKeyUp("p")) Send(AE::Event_Reborn);
    if (K::GetKeyDown("c")) GlobalEventRegistry::Send(EventName::SENDGUIDEAWARD, 1, 1104040);
  }
}

// The template body is in this source file, so other files can link only to the versions
// instantiated here; the true version exists only in development builds.
template void ActionManager::DebugControll<false>();
#if defined(SP_DEVELOPMENT_BUILD)
template void ActionManager::DebugControll<true>();
#endif
