#include "combat/actions/player_actions.h"

#include "combat/player/player_data.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "profile/player_data_manager.h"

using AE = GameDefine::ActionEvent;
using RAT = GameDefine::RoleActionType;

namespace {
constexpr const char* kState = "State";
constexpr const char* kUpState = "UpState";
}  // namespace

float ClipLength(const engine::Animator* animator, std::string_view clip) {
  if (!animator || !animator->controller()) return 0;
  for (const auto& layer : animator->controller()->layers)
    for (const auto& state : layer.states)
      if (state.name == clip) return state.length;
  return 0;
}

void ActionIdle::ActionHandle() {
  SetState(kState, 0);
  if (auto* c = controller()) {
    c->CameraMoveFirst(0);
    c->ShowSniperAimCross();
  }
}

void ActionFire::ActionHandle() {
  SetState(kState, 2);
  if (auto* c = controller()) c->Shoot();
}

void ActionRun::ActionHandle() {
  SetState(kState, GetDir() == -1 ? 12 : 11);
  auto* c = controller();
  if (c) {
    if (c->m_DirMove <= 0) c->LeftMoveAct();
    else c->RightMoveAct();
  }
  if (GetDir() == -1) GlobalEventRegistry::Send(EventName::UILEFTMOVE);
  else GlobalEventRegistry::Send(EventName::UIRIGHTMOVE);
  GlobalEventRegistry::Send(EventName::AGENTMOVE);
  if (auto* rc = controller()) {
    rc->CameraMoveThird();
    rc->RunByDirection();
  }
}

void ActionSlide::ActionHandle() {
  SetState(kState, GetDir() == -1 ? 92 : 91);
  After(kCrouchDelay, "SlideToCrouch", [this] { SendAction(AE::Event_Crouch); });
}

void ActionCrouch::ActionHandle() {
  SetState(kState, GetDir() == -1 ? 32 : 31);
  if (auto* c = controller()) {
    c->CameraMoveThird();
    c->ShowSniperAimCross();
    c->m_IsCanFire = false;
  }
  GlobalEventRegistry::Send(EventName::UICROUCH);
}

void ActionCrouch::ActionEndHandle() {
  After(kFireAgainDelay, "CanFire", [c = m_RoleController] {
    if (RoleController* rc = c.get()) rc->m_IsCanFire = true;
  });
}

void ActionDead::ActionHandle() {
  SetState(kState, 10);
  if (auto* c = controller()) c->DeadHandle();
}

void ActionDead::ActionEndHandle() {
  if (auto* c = controller()) c->Resurgence();
}

void AssistPause::Pause() {
  auto& profile = PlayerDataManager::GetInstance();
  if (m_paused || !profile.IsAssistAim()) return;
  profile.SetIsAssistAim(false);
  m_paused = true;
}

void AssistPause::Restore() {
  if (!m_paused) return;
  m_paused = false;
  PlayerDataManager::GetInstance().SetIsAssistAim(true);
}

void ActionGrendeAim::ActionHandle() {
  SetState(kState, 6);
  if (auto* c = controller()) {
    c->CameraMoveThird();
    c->GrenadeAim();
  }
  m_assist.Pause();
}

void ActionGrendeAim::ActionEndHandle() { m_assist.Restore(); }

void ActionGrendeAim::ActionBreakHandle() {
  if (auto* c = controller()) {
    c->DestoryGrenades();
    c->ChangeWeaponByCurID();
  }
  GlobalEventRegistry::Send(EventName::GRENADE_GIVEUP);
  m_assist.Restore();
}

void ActionGrendeFire::ActionHandle() {
  SetState(kState, 7);
  m_IsCanChange = false;  // until GrenadeThrowOut
  if (auto* c = controller()) c->GrenadeFire();
}

void ActionGrendeFire::ActionEndHandle() {
  if (auto* c = controller()) c->ChangeWeaponByCurID();
  m_IsCanChange = false;
}

void ActionGrendeFire::ActionBreakHandle() {
  auto* c = controller();
  if (!m_IsCanChange && c) c->DestoryGrenades();  // still in the hand
  GlobalEventRegistry::Send(EventName::GRENADE_GIVEUP);
  if (c) c->ChangeWeaponByCurID();
  m_IsCanChange = false;
}

void ActionRPGAim::ActionHandle() {
  SetState(kState, 100);
  m_IsCanChange = false;  // until AniEventRPGAimEnd
  if (auto* c = controller()) {
    c->RPGAim();
    c->CameraMoveFirst(1);
  }
  GlobalEventRegistry::Send(EventName::SNIPERAIM, false);
  m_assist.Pause();
}

void ActionRPGAim::ActionEndHandle() { m_assist.Restore(); }

void ActionRPGAim::ActionBreakHandle() {
  GlobalEventRegistry::Send(EventName::RPG_GIVEUP);
  if (auto* c = controller()) {
    c->DestoryRPG();
    c->ChangeWeaponByCurID();
  }
  m_IsCanChange = false;
  m_assist.Restore();
}

void ActionRPGFire::ActionHandle() {
  SetState(kState, 101);
  if (auto* c = controller()) c->RPGFire();
}

void ActionRPGFire::ActionEndHandle() {
  if (auto* c = controller()) {
    c->DestoryRPG();
    c->ChangeWeaponByCurID();
  }
}

void ActionRPGFire::ActionBreakHandle() {
  GlobalEventRegistry::Send(EventName::RPG_GIVEUP);
  ActionEndHandle();
}

void ActionVictory::ActionHandle() {
  SetState(kState, 1000);
  if (engine::Animator* a = m_animator.get()) a->SetTrigger("New Trigger");
  if (auto* c = controller()) {
    c->CameraMoveThird();
    c->ChangeWeaponByCurID();
  }
}

void ActionCall::ActionHandle() {
  SetState(kState, 102);
  GlobalEventRegistry::Send(EventText::SkillAct);
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGuideStep);
  if (auto* c = controller()) {
    c->AddShock();
    c->CameraMoveThird();
    c->ShowSniperAimCross();
    c->m_IsCanFire = false;
  }
}

void ActionReload::ActionHandle() {
  auto data = GlobalEventRegistry::Ask(EventName::GETPLAYERDATA);
  const PlayerData* player = data.get();
  const float reloadTime = player && player->WeaponData() ? player->WeaponData()->Weapon_reload_speed() : 0;
  // A weapon without a reload time keeps the clip at its own speed.
  const float clip = ClipLength(m_animator.get(), kClip);
  if (engine::Animator* a = m_animator.get()) a->SetFloat("reloadSpeed", reloadTime > 0 ? clip / reloadTime : 1.0f);
  auto* c = controller();
  m_ReloadCount = c ? c->Reload() : 0;
  m_RecoverTime = m_ReloadCount > 0 ? 2.0f : 1.0f;
  ChangeStateRecover(kUpState, GetDir() == -1 ? RAT::E_ReloadLeft : RAT::E_ReloadRight, true, m_RecoverTime);
  m_timeCount = kMaxActive;
  if (m_IsActUI) {
    GlobalEventRegistry::Send(EventName::UIADDBULLET, c ? c->m_ReloadType : 0);
    m_IsActUI = false;
  }
}

void ActionReload::Update() {
  if (!m_Act) return;
  if (engine::Animator* a = m_animator.get()) m_aniInfo = a->GetCurrentAnimatorStateInfo(1);
  m_timeCount -= static_cast<float>(engine::World::Get().deltaTime());
  if (m_timeCount < 0) SendUpAction(AE::Event_UpIdle);
}

void ActionReload::StateRecover(const std::any& /*name*/) {
  SendUpAction(AE::Event_UpIdle);
  if (auto* c = controller()) c->ReloadTimeReset();
  m_IsActUI = true;
}

void ActionReload::ActionEndHandle() {
  SendUpAction(AE::Event_UpIdle);
  recoveries().CancelAll();  // this character's: the swap's return too
  m_IsActUI = true;
  m_ReloadCount = 0;
}

void ActionSwap::ActionHandle() {
  ChangeStateRecover(kUpState, RAT::E_SwapWeapon, true, kRecoverDelay);
  if (auto* c = controller()) c->SwapWeapon();
  GlobalEventRegistry::Send(EventName::UICHANGEWEAPON);
}

void ActionSwap::ActionEndHandle() {
  if (auto* c = controller()) c->SwapWeaponEnd();
}

void ActionSwap::StateRecover(const std::any& /*name*/) { SendUpAction(AE::Event_UpIdle); }

void ActionUpIdle::ActionHandle() { SetState(kUpState, -10); }
