#pragma once
// The equipment upgrade screen (EQUIPINFO_UI): one piece at its current and
// next level with the materials of the step. A level is bought with gold and
// materials (with a success roll) or, when those fall short and the step has
// a diamond price, with diamonds; "Max" buys the last level at once.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/object.h"
#include "framework/ui/gui_mediator.h"
#include "screens/arsenal/arsenal_common.h"
#include "profile/equip_ui_data.h"

namespace EquipInfo {
class UI_Com_equipInfo;
}

// The English labels of the equipment screens.
struct TextAll {
  static const char* const EQUIP_OTHER_NAME[5];
  static constexpr const char* EQIP_MAX = "MAX";
  static constexpr const char* EQIP_LEVELUP = "Equipment upgrade";
  static constexpr const char* EQIP_LEVELUPCCONSUME = "Consumption:";
};

// The extra stat of slot `slot` (0..4) over two level records: the sum of
// their absolute values, a percentage for slots 0 and 4, else a number.
std::string EquipExtraText(std::int32_t slot, const ST_EQUIPINFO& a, const ST_EQUIPINFO& b);

class EquipInfoMediator : public FGUIMediator {
 public:
  void OnInit() override;
  // The activity statistics kind of equipment upgrades.
  static constexpr std::int32_t kUpgradeEquip = 3;
  // The daily counter of equipment upgrades.
  static constexpr int kDailyEquipUp = arsenal::kDailyEquipUp;

  void OnShow() override;
  void OnHide() override;

  void InitInfo();
  void OnClickLevelUpBtn();
  void OnClickMaxBtn();
  void OnEquipLevelUpMax();
  // Gold and every material of the current step in hand.
  bool CheckGoldAndMatial() const;

  std::shared_ptr<EquipUIData> equipData;
  // The piece's slot 0..4; -1 for a piece id outside 201..205, which the
  // screen shows but does not upgrade.
  std::int32_t selectIndex = -1;
  // Level-up effects played (the sound goes with each).
  int levelUpEffects = 0;
  // The hosted upgrade effect; null until it has arrived.
  engine::Object* effect() const { return m_effect.get(); }

 private:
  EquipInfo::UI_Com_equipInfo* Info() const;
  void AddListener();
  void RemoveListener();
  void RenderMaterial(int index, engine::ui::GObject* cell);
  std::string ExtraText(const ST_EQUIPINFO& a, const ST_EQUIPINFO& b) const;
  void Succeeded();
  void PlayLevelUp();
  engine::Subscriptions m_subscriptions;
  engine::Handle<engine::Object> m_effect;
};
