#pragma once
// The weapon info screen (WEAPONINFO_UI): one weapon's icon, stars, name,
// attack and eight stat rows, at the parts' current levels or at their
// maximum, and the action that fits: buy a locked weapon, equip an owned one
// into the main or sub slot, or open its part upgrades.
#include <cstdint>
#include <string>

#include "engine/listeners.h"
#include "framework/ui/gui_mediator.h"

namespace WeaponInfo {
class UI_WeaponInfo;
class UI_Com_weaponInfo;
}  // namespace WeaponInfo

class WeaponInfoMediator : public FGUIMediator {
 public:
  static constexpr std::int32_t MAXLEVEL = 40;
  static const char* const m_useField[8];
  static const char* const m_attributeName[8];
  // The part whose bonus each row adds; 0 for the damage row (all parts).
  static constexpr std::int32_t m_fieldArray[8] = {0, 1, 3, 6, 2, 7, 5, 4};

  void OnShow() override;
  void OnHide() override;

  // The weapon shown (its record is read live from the weapon manager).
  std::int32_t weaponId = 0;

  void SetATK();
  void InitAttributeList();
  void InitBtnState();
  void OnClickBuy();
  void OnClickEquip();
  void OnSelectEquip(std::int32_t slot);
  void OnClickCloseEquip();
  void OnClickUpgrade();
  void OnCompareChanged(std::int32_t mode);

  // The value a stat row shows and its bar (0..100) in the compare mode.
  struct Row {
    double current = 0, maximum = 0;
  };
  Row RowValues(int row) const { return RowValues(weaponId, row); }
  // Of any weapon: base plus the bonus at the parts' current levels, and at level 40.
  static Row RowValues(std::int32_t weaponId, int row);
  static double BarValue(const Row& r);

 private:
  WeaponInfo::UI_WeaponInfo* Root() const;
  WeaponInfo::UI_Com_weaponInfo* Info() const;
  void AddListener();
  void RemoveListener();
  void RenderRow(int index, engine::ui::GObject* cell);
  void FillSlotCell(engine::ui::GObject* cell, std::int32_t loadoutValue);
  engine::Subscriptions m_subscriptions;
};
