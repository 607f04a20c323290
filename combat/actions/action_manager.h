#pragma once
// The player's action machine: the component on the character that owns the
// fifteen actions, queues the action events of its role and once per frame
// matches the head of the queue against the transition table (StateData),
// ending and starting actions.
//
// Each frame consumes the event that was at the head of the queue when the
// frame began; events sent during the frame wait for later frames. Every
// event is queued, equal ones too, so each acts in a frame of its own; at most
// kMaxQueued events wait (more than a second of frames at 60 a second),
// later ones are dropped with a warning.
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "combat/actions/base_action.h"
#include "combat/actions/debug_keys.h"
#include "engine/component.h"
#include "engine/listeners.h"

class ActionIdle;
class ActionFire;
class ActionGrendeAim;
class ActionGrendeFire;
class ActionRun;
class ActionSlide;
class ActionCrouch;
class ActionDead;
class ActionReload;
class ActionRPGAim;
class ActionRPGFire;
class ActionSwap;
class ActionVictory;
class ActionUpIdle;
class ActionCall;

class ActionManager : public engine::Component {
 public:
  using ActionEvent = GameDefine::ActionEvent;
  using RoleActionType = GameDefine::RoleActionType;
  static constexpr int kPlayerRole = 11;
  static constexpr std::size_t kMaxQueued = 64;

  ActionManager();
  ~ActionManager() override;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Queues an event of this machine's role unless the battle is over.
  void EventReceve(ActionEvent eventID, int roleID);
  void EventSetRoleDir(float dir, int roleID);
  void NoReborn() { m_reborn = false; }
  // Whether the first row for (the current event, the action's type) lets the
  // frame go on (true when no row matches).
  bool CheckList(const BaseAction& action) const;
  // Collects the rows for (the current event, the action's type).
  void ActList(BaseAction& action);
  // Applies the collected rows in order.
  void ActList();
  void ActByActionID(RoleActionType type);
  // The role id of this machine and of its actions.
  void SetRoleID(int roleID);
  // The grenade has left the hand: the throw may be ended.
  void GrenadeThrowOut();

  // The debug keyboard (role 11 only; see debug_keys.h).
  virtual void Controll() { DebugControll<kDevelopmentBuild>(); }
  // Reads the keys only when `Compiled` and the application is a development
  // build; DebugControll<false> reads nothing.
  template <bool Compiled>
  void DebugControll();

  // Animation-event callbacks (called by name from the character's clips).
  void AniEventFireBegin();
  void AniGrenadeFireEnd();
  void AniAvatarCallEnd();
  void AniEventRPGAimEnd();
  virtual void AniEventSwapEnd();
  virtual void AniEventSucessEnd();
  virtual void AniEventDieEnd();
  void AniEventAimBegin() {}
  void AniEventCrouchBegin() {}
  void AniEventReloadBegin() {}
  void AniEventReloadEnd() {}
  void AniEventRPGFireEnd() {}
  virtual void AniEventStandEnd() {}
  void AniGrenadeAimEnd() {}
  virtual void AniGrenadeFire() {}
  virtual void AniEventFireEnd() {}
  virtual void AniEventCrouchEnd() {}
  virtual void AniEventThrowEnd() {}
  virtual void ThrowGrenades() {}

  // Registers the callbacks above as animation-event methods of this class
  // (once per context).
  static void RegisterAnimationEvents();

  const std::deque<ActionEvent>& queue() const { return m_EventList; }
  const std::vector<BaseAction*>& actions() const { return m_ActionList; }
  BaseAction* Find(RoleActionType type) const;

  engine::Handle<engine::Animator> m_animator;
  std::vector<BaseAction*> m_ActionList;
  int m_RoleID = kPlayerRole;
  engine::Handle<RoleController> m_RoleController;
  ActionEvent m_EventID = ActionEvent::Event_Idle;
  bool m_AllowAct = true;
  std::deque<ActionEvent> m_EventList;  // the event queue
  std::vector<std::size_t> ActionIndexList;
  std::vector<BaseAction*> ActionList;
  bool m_reborn = true;
  bool m_IsFire = false;

  ActionFire* m_actFire = nullptr;
  ActionIdle* m_actIdle = nullptr;
  ActionGrendeAim* m_actGrendeAim = nullptr;
  ActionGrendeFire* m_actGrendeFire = nullptr;
  ActionRun* m_actRun = nullptr;
  ActionSlide* m_actSlide = nullptr;
  ActionCrouch* m_actCrouch = nullptr;
  ActionDead* m_actDead = nullptr;
  ActionReload* m_actReload = nullptr;
  ActionRPGAim* m_actRPGAim = nullptr;
  ActionRPGFire* m_actRPGFire = nullptr;
  ActionSwap* m_actSwap = nullptr;
  ActionVictory* m_actVictory = nullptr;
  ActionUpIdle* m_actUpIdle = nullptr;
  ActionCall* m_ActionCall = nullptr;

 private:
  void Bind();
  void Send(ActionEvent e) const;
  void SendUp(ActionEvent e) const;

  std::vector<std::unique_ptr<BaseAction>> m_owned;
  std::shared_ptr<ActionRecoveries> m_recoveries = std::make_shared<ActionRecoveries>();
  bool m_inStep = false;
  engine::Subscriptions m_subscriptions;
};
