#pragma once
// The canvas battle HUD on "joyStickControl": the full-screen input mask, the
// drag area's touch switch, and the ammunition display shared by the fire,
// reload, special-bullet and weapon-switch widgets. Installed as the battle
// HUD service while it lives.
#include <cstdint>

#include "combat/services/battle_services.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

class AddBulletButtonPress;
class ChangeWeapon;
class Joystick;
class SpecialBulletButtonPress;

class BattleUIManager : public engine::Component, public combat::BattleHud {
 public:
  // HideMaskType: the mask levels, lowest first.
  static constexpr std::int32_t E_Top = -100;
  static constexpr std::int32_t E_Camera = 0;
  static constexpr std::int32_t E_CameraRoot = 1;
  static constexpr std::int32_t E_PlayerRoot = 2;
  static constexpr std::int32_t E_Player = 3;
  static constexpr std::int32_t E_GameMode = 4;
  static constexpr std::int32_t E_EnemyMan = 5;
  static constexpr std::int32_t E_BulletEffect = 6;
  static constexpr std::int32_t E_Reborn = 7;
  static constexpr std::int32_t E_Pause = 8;
  static constexpr std::int32_t E_HP = 9;
  static constexpr std::int32_t E_BulletBtn = 10;
  static constexpr std::int32_t E_Arrive = 11;
  static constexpr std::int32_t E_commom = 12;

  std::int32_t m_hideMaskType = E_commom;
  engine::Handle<engine::Object> m_EventMask;  // child "EventMask"

  // The battle HUD of the scene up, or null.
  static BattleUIManager* Live();
  void Awake() override;
  void OnDestroy() override;

  void HideEventMask(bool hide, std::int32_t type) override;
  void SetTouchEnable(bool enable) override;
  // Shows the magazine count after a shot.
  void Fire();
  // Resets the weapon widget's fill and shows the count.
  void ChangeWeapon();
  void CommonBulletClick();
  void SpecialBulletClick();
  void SweaponWeapon(std::int32_t type);
  // End of the battle: an untouched special clip goes back to the bag.
  void GameCount();

 private:
  template <class T>
  T* Widget() const;
  engine::Subscriptions m_subscriptions;
};

// Registers the HUD manager and the widgets by their class names.
void RegisterBattleWidgets();
