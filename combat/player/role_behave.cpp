/*
 * Turns commands for a role into integer parameters of its animator and passes two animation
 * callbacks on as crouch actions. Awake binds the callback names once and calls the RegisterAll
 * hook, Start fetches the animator, and Update hands each frame to Controll, which a subclass can
 * override. Commands that write a parameter go through Set, which fetches the animator itself if
 * needed. Reload and weapon swap write the upper-body parameter, and RecoverState puts it back to
 * 0 after a short delay.
 */
#include "combat/player/role_behave.h"

#include <glm/geometric.hpp>

#include "combat/player/player_data.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

using RAT = GameDefine::RoleActionType;

namespace {
struct RoleBehaveAnimationEvents {
  bool registered = false;
};
}  // namespace

// Each role's Awake comes here, and the flag lets only the first call register. Several entries
// point to virtual methods, and a call through such a pointer still reaches the override of a
// subclass.
void RoleBehave::RegisterAnimationEvents() {
  auto& done = engine::Slot<RoleBehaveAnimationEvents>();
  if (done.registered) return;
  done.registered = true;
  using engine::AnimationEvents;
  using R = RoleBehave;
  const std::pair<const char*, void (R::*)()> methods[] = {
      {"AniGrenadeFireEnd", &R::AniGrenadeFireEnd}, {"AniEventRPGFireEnd", &R::AniEventRPGFireEnd},
      {"AniEventAimBegin", &R::AniEventAimBegin},   {"AniEventFireBegin", &R::AniEventFireBegin},
      {"AniGrenadeAimEnd", &R::AniGrenadeAimEnd},   {"AniEventCrouchBegin", &R::AniEventCrouchBegin},
      {"AniEventReloadBegin", &R::AniEventReloadBegin}, {"AniEventStandEnd", &R::AniEventStandEnd},
      {"AniGrenadeFire", &R::AniGrenadeFire},       {"AniEventFireEnd", &R::AniEventFireEnd},
      {"AniEventSucessEnd", &R::AniEventSucessEnd}, {"AniEventDieEnd", &R::AniEventDieEnd},
      {"AniEventSwapEnd", &R::AniEventSwapEnd},     {"AniEventCrouchEnd", &R::AniEventCrouchEnd},
      {"AniEventThrowEnd", &R::AniEventThrowEnd},   {"ThrowGrenades", &R::ThrowGrenades},
  };
  for (const auto& [name, fn] : methods) AnimationEvents::Register<R>(name, fn);
}

void RoleBehave::Reflect(engine::Fields& f) {
  f.Field("m_targetPosition", m_targetPosition);
  f.Field("m_RoleID", m_RoleID);
}

void RoleBehave::Awake() {
  RegisterAnimationEvents();
  if (!RoleData) RoleData = engine::Handle<PlayerData>(GetComponent<PlayerData>());
  RegisterAll();
}

void RoleBehave::Start() {
  m_animator = engine::Handle<engine::Animator>(GetComponent<engine::Animator>());
  if (engine::Animator* a = m_animator.get()) a->SetLayerWeight(1, 1.0f);
}

void RoleBehave::Update() { Controll(); }

void RoleBehave::OnDestroy() { UnregisterAll(); }

// Fetching on demand lets a command work before Start has run. Without an animator on the object
// the command is dropped.
void RoleBehave::Set(const std::string& name, int value) {
  if (!m_animator) m_animator = engine::Handle<engine::Animator>(GetComponent<engine::Animator>());
  if (engine::Animator* a = m_animator.get()) a->SetInteger(name, value);
}

int RoleBehave::GetRoleState() const {
  const engine::Animator* a = m_animator.get();
  return a ? a->GetInteger(Behave_state) : 0;
}

// Measured in a straight line with height included, so a target on another level is never at
// distance 0.
float RoleBehave::GetTargetDis() const { return glm::distance(transform().position(), m_targetPosition); }

void RoleBehave::RoleIdle() { Set(Behave_state, static_cast<int>(RAT::E_Idle)); }
void RoleBehave::RoleFire(bool fire) { Set(Behave_state, static_cast<int>(fire ? RAT::E_Fire : RAT::E_Idle)); }
// A direction of 0, the initial value, counts as right here and in the slide and crouch commands.
void RoleBehave::RoleRun() { Set(Behave_state, static_cast<int>(runDir >= 0 ? RAT::E_RunRight : RAT::E_RunLeft)); }
void RoleBehave::RoleSlide() {
  Set(Behave_state, static_cast<int>(runDir >= 0 ? RAT::E_SlideRight : RAT::E_SlideLeft));
}
void RoleBehave::RoleCrouch(bool crouch) {
  const RAT s = !crouch ? RAT::E_Idle : runDir < 0 ? RAT::E_CrouchLeft : RAT::E_CrouchRight;
  Set(Behave_state, static_cast<int>(s));
}
void RoleBehave::RoleDie() { Set(Behave_state, static_cast<int>(RAT::E_Dead)); }
void RoleBehave::RoleDead() { RoleDie(); }
void RoleBehave::RoleGrenadesAim() { Set(Behave_state, static_cast<int>(RAT::E_GrenadesAim)); }
void RoleBehave::RoleGrenadesFire() { Set(Behave_state, static_cast<int>(RAT::E_GrenadesFire)); }

void RoleBehave::RoleReload() {
  // A layer with weight 0 adds nothing to the pose, so the weight is raised before the upper-body
  // code is written.
  if (engine::Animator* a = m_animator.get()) a->SetLayerWeight(1, 1.0f);
  ChangeStateRecover(behave_Upstate, RAT::E_Reload, true);
}

void RoleBehave::RoleSwapWeapon() { ChangeStateRecover(behave_Upstate, RAT::E_SwapWeapon, true); }

void RoleBehave::RoleWalk() {
  // Fades to the state by name and leaves the parameter alone, so GetRoleState still returns the
  // last code written.
  if (engine::Animator* a = m_animator.get()) a->CrossFade("move_cover", 0.1f);
}

void RoleBehave::ChangeClip() {
  engine::Animator* a = m_animator.get();
  if (!a || !a->controller()) return;
  // The controller is shared and const, so the change is made on a copy; other animators that use
  // the same controller keep their death clip.
  auto copy = std::make_shared<engine::AnimatorController>(*a->controller());
  for (auto& layer : copy->layers)
    for (auto& state : layer.states)
      if (state.name == "die_stand") {
        // A new clip without a positive length keeps the old length, while loop, speed and events
        // are taken over in any case. The state keeps its name, so ChangeClip finds it again on a
        // later call.
        state.length = newClip.length > 0 ? newClip.length : state.length;
        state.loop = newClip.loop;
        state.speed = newClip.speed;
        state.events = newClip.events;
      }
  a->SetController(std::shared_ptr<const engine::AnimatorController>(std::move(copy)));
}

void RoleBehave::ChangeStateRecover(const std::string& name, RAT state) { Set(name, static_cast<int>(state)); }

void RoleBehave::ChangeStateRecover(const std::string& name, RAT state, bool isRecover) {
  Set(name, static_cast<int>(state));
  // Without the recovery, as on an inactive object or through the other overload, the code stays
  // set until something else writes it.
  if (isRecover && object()->activeInHierarchy()) StartRoutine(RecoverState(name));
}

// The name is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first wait. The wait before the loop leaves the starting
// frame's time out. At 0.04 s a frame the timer goes 0.11, 0.07, 0.03, -0.01, so the reset comes
// on the fourth frame; while time is stopped it does not come at all.
engine::Routine RoleBehave::RecoverState(std::string name) {
  float timer = kRecoverDelay;
  co_await engine::WaitFrame{};
  while (true) {
    timer -= static_cast<float>(engine::World::Get().deltaTime());
    if (timer <= 0) break;
    co_await engine::WaitFrame{};
  }
  Set(name, 0);
}

void RoleBehave::AniGrenadeFireEnd() {
  GlobalEventRegistry::Send(EventName::ACTIONEVENT, GameDefine::ActionEvent::Event_Crouch, m_RoleID);
}

void RoleBehave::AniEventRPGFireEnd() {
  GlobalEventRegistry::Send(EventName::ACTIONEVENT, GameDefine::ActionEvent::Event_Crouch, m_RoleID);
}

template <bool Compiled>
void RoleBehave::DebugControll() {
  // With Compiled false the whole body is discarded, so no key handling is generated for that
  // variant.
  if constexpr (Compiled) {
    if (!DebugKeysLive<Compiled>()) return;
    using K = engine::Keyboard;
    if (K::GetKeyDown("a")) m_IsArrived = true;
    if (K::GetKeyUp("a")) m_IsArrived = false;
    if (K::GetKeyDown("s")) Set(Behave_state, static_cast<int>(RAT::E_GrenadesAim));
    if (K::GetKeyUp("s")) Set(Behave_state, static_cast<int>(RAT::E_GrenadesFire));
    if (K::GetKeyDown("space")) RoleCrouch(true);
    if (K::GetKeyUp("space")) Set(Behave_state, 0);
    if (K::GetKeyDown("f")) {
      m_IsShoot = true;
      Set(Behave_state, static_cast<int>(RAT::E_Fire));
    }
    if (K::GetKeyUp("f")) Set(Behave_state, 0);
    if (K::GetKeyDown("k")) m_IsShoot = false;
    if (K::GetKeyDown("r")) RoleReload();
    if (K::GetKeyDown("c")) ChangeClip();
    if (K::GetKeyDown("d")) m_IsDead = true;
    if (K::GetKeyUp("d")) m_IsDead = false;
  }
}

// Controll calls this template from the header, where only its declaration is visible, so the
// instantiations are emitted here for other sources to link against.
template void RoleBehave::DebugControll<false>();
#if defined(SP_DEVELOPMENT_BUILD)
template void RoleBehave::DebugControll<true>();
#endif
