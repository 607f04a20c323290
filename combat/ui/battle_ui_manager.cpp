/*
 * Links the battle widgets below one HUD object, so that a widget can reach the others through the
 * manager. It settles which ammunition is selected, ordinary or special, and passes the matching
 * counts to the ChangeWeapon widget for firing and display. The two ammunition buttons own the
 * counts and call back here after they change them, so fields must be written before the call. It
 * also guards the event mask by level and lets the special button return a full magazine when the
 * battle ends.
 */
#include "combat/ui/battle_ui_manager.h"

#include "combat/ui/battle_widgets.h"
#include "engine/context.h"
#include "engine/live_instance.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

BattleUIManager* BattleUIManager::Live() { return engine::LiveInstance<BattleUIManager>::Get(); }

// Searches again at each call and keeps no pointer. The result can be null, so callers test it and
// skip a missing widget.
template <class T>
T* BattleUIManager::Widget() const {
  return object()->GetComponentInChildren<T>(true);
}

void BattleUIManager::Awake() {
  engine::LiveInstance<BattleUIManager>::Set(this);
  if (!Widget<Joystick>()) LogSystem::Logger::Log("Get Joystick fail");
  if (engine::Object* mask = object()->FindDescendant("EventMask")) m_EventMask = engine::Handle<engine::Object>(mask);
  if (m_hideMaskType > E_Arrive)
    if (engine::Object* mask = m_EventMask.get()) mask->SetActive(false);
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::GAMEOVER, this, &BattleUIManager::GameCount);
}

void BattleUIManager::OnDestroy() { engine::LiveInstance<BattleUIManager>::Clear(this); }

// A smaller type ranks higher: with the mask at level 1, a request of type 2 is dropped, while
// types 0 and 1 go through.
void BattleUIManager::HideEventMask(bool hide, std::int32_t type) {
  // A request above the current level waits for the one that holds the mask;
  // a hidden mask is back at the common level.
  if (type > m_hideMaskType) return;
  if (engine::Object* mask = m_EventMask.get()) mask->SetActive(!hide);
  m_hideMaskType = hide ? E_commom : type;
}

void BattleUIManager::SetTouchEnable(bool enable) {
  if (auto* drag = Widget<Joystick>()) drag->SetTouchEnable(enable);
}

void BattleUIManager::Fire() {
  // The leading colons are needed because the method ChangeWeapon hides the class of the same name
  // in here.
  auto* weapons = Widget<::ChangeWeapon>();
  if (!weapons) return;
  auto* special = Widget<SpecialBulletButtonPress>();
  if (special && special->GetIsLoadSpecialBullet()) weapons->Fire(special->CurBulletnum());
  else if (auto* reload = Widget<AddBulletButtonPress>()) weapons->Fire(reload->getCurrentBullet());
}

void BattleUIManager::ChangeWeapon() {
  auto* weapons = Widget<::ChangeWeapon>();
  if (!weapons) return;
  weapons->SetImageProgress(0);
  auto* special = Widget<SpecialBulletButtonPress>();
  // The flag is copied to the widget before the numbers, and the same flag picks whose count and
  // maximum are shown.
  weapons->m_IsLoadSpecialBullet = special && special->GetIsLoadSpecialBullet();
  if (weapons->m_IsLoadSpecialBullet) weapons->SetBulletNum(special->CurBulletnum(), special->m_MaxBulletnum);
  else if (auto* reload = Widget<AddBulletButtonPress>()) weapons->SetBulletNum(reload->m_currentBullet, reload->m_maxBullet);
}

void BattleUIManager::CommonBulletClick() {
  auto* special = Widget<SpecialBulletButtonPress>();
  // SelectBullet(false) clears the flag before the button updates itself, so that update does not
  // call the HUD's SpecialBulletClick in turn.
  if (special && special->GetIsLoadSpecialBullet()) special->SelectBullet(false);
  if (auto* reload = Widget<AddBulletButtonPress>()) reload->SelectBullet(true);
  ChangeWeapon();
}

void BattleUIManager::SpecialBulletClick() {
  if (auto* reload = Widget<AddBulletButtonPress>()) reload->SelectBullet(false);
  ChangeWeapon();
}

void BattleUIManager::SweaponWeapon(std::int32_t type) {
  if (auto* special = Widget<SpecialBulletButtonPress>()) special->SweapBullet(type);
}

void BattleUIManager::GameCount() {
  if (auto* special = Widget<SpecialBulletButtonPress>()) special->GameCount();
}

// Ties each widget class to the text name under which the component registry knows it.
void RegisterBattleWidgets() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<BattleUIManager>("BattleUIManager");
  ComponentRegistry::Register<FireButtonPress>("FireButtonPress");
  ComponentRegistry::Register<Joystick>("Joystick");
  ComponentRegistry::Register<CrouchButtonPress>("CrouchButtonPress");
  ComponentRegistry::Register<LeftDirectionButtonPress>("LeftDirectionButtonPress");
  ComponentRegistry::Register<RightDirectionButtonPress>("RightDirectionButtonPress");
  ComponentRegistry::Register<AddBulletButtonPress>("AddBulletButtonPress");
  ComponentRegistry::Register<AddHpButton>("AddHpButton");
  ComponentRegistry::Register<SpecialBulletButtonPress>("SpecialBulletButtonPress");
  ComponentRegistry::Register<ChangeWeapon>("ChangeWeapon");
  ComponentRegistry::Register<ChangeFunc>("ChangeFunc");
  ComponentRegistry::Register<ThrowGrenades>("ThrowGrenades");
  ComponentRegistry::Register<PlaySkills>("PlaySkills");
  ComponentRegistry::Register<AvatarBomb>("AvatarBomb");
}
