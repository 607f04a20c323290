#pragma once
// The canvas battle HUD on "joyStickControl": the full-screen input mask, the
// drag area's touch switch, and the ammunition display shared by the fire,
// reload, special-bullet and weapon-switch widgets. Installed as the battle
// HUD service while it lives.
#include <cstdint>

#include "combat/services/battle_services.h"
#include "engine/component.h"
#include "engine/handle.h"

class AddBulletButtonPress;
class ChangeWeapon;
class Joystick;
class SpecialBulletButtonPress;

class BattleUIManager : public engine::Component, public combat::BattleHud {
 public:
  // HideMaskType: E_Top -100 ... E_Arrive 11, E_commom 12.
  static constexpr std::int32_t E_Top = -100;
  static constexpr std::int32_t E_Arrive = 11;
  static constexpr std::int32_t E_commom = 12;

  std::int32_t m_hideMaskType = E_Top;
  engine::Handle<engine::Object> m_EventMask;  // child "EventMask"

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
  bool m_registered = false;
};

// Registers the HUD manager and the widgets by their class names.
void RegisterBattleWidgets();
