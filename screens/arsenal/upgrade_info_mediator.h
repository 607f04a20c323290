#pragma once
// The part upgrade screen (UPGRADEINFO_UI): one weapon's seven parts, the
// selected part's current and next values and materials. A level is bought
// with gold and materials (with a success roll) or, when those fall short and
// the part has a diamond price, with diamonds; the maximum is bought at once.
#include <array>
#include <cstdint>
#include <string>

#include "combat/weapons/weapon_data_manager.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/object.h"
#include "framework/ui/gui_mediator.h"

namespace UpgradeInfo {
class UI_Com_upgradeInfo;
class UI_Btn_partTab;
}  // namespace UpgradeInfo

class UpgradeInfoMediator : public FGUIMediator {
 public:
  void OnInit() override;
  static constexpr std::int32_t PARTSNUM = 7;
  static const char* const partNames[PARTSNUM];
  static const char* const partInfoNames[PARTSNUM];
  static const char* const m_textExcelAtts[PARTSNUM];
  // The activity statistics kind of part upgrades.
  static constexpr std::int32_t kUpgradeWeaponPart = 1;
  // The stat column a part (1..7) shows, in a wpn_parts row: a percent with
  // one decimal for parts 1 and 3, else the plain number.
  static std::string PartAttributeText(std::int32_t part, std::int32_t rowId);

  void OnShow() override;
  void OnHide() override;

  std::int32_t wId = 0;
  std::int32_t partId = 0;

  void InitPartInfo();
  void OnPartTabChanged(std::int32_t index);
  void OnClickLevelUpBtn();
  void OnClickMaxBtn();
  void OnPartLevelUpMax();
  // Gold and every material of the record in hand.
  static bool CheckGoldAndMatial(const WeaponDataManager::ST_WEAPONPART& record);

  // Level-up effects played (the sound and the effect go with each).
  int levelUpEffects = 0;
  // The hosted upgrade effect; null until it has arrived.
  engine::Object* effect() const { return m_effect.get(); }

 private:
  UpgradeInfo::UI_Com_upgradeInfo* Info() const;
  std::array<UpgradeInfo::UI_Btn_partTab*, PARTSNUM> PartButtons() const;
  void AddListener();
  void RemoveListener();
  void SetRedState();
  void RenderMaterial(int index, engine::ui::GObject* cell);
  void Succeeded();
  void PlayLevelUp();
  engine::Subscriptions m_subscriptions;
  engine::Handle<engine::Object> m_effect;
};
