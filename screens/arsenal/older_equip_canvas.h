#pragma once
// The older menus' equipment upgrade panel over the five saved pieces
// 201..205, and its material cell.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "profile/equip_ui_data.h"

// A material cell: "background" (grade board), "foreground" (item sprite),
// "count" ("owned/needed", red when short) and "name". A click asks for the
// item's source panel.
class EquipMaterItem : public engine::Component {
 public:
  void Awake() override;
  void Show(std::int32_t itemId, std::int32_t needed);
  std::int32_t itemId = 0;
};

class EquipManager : public engine::Component {
 public:
  static constexpr int kSelectGuide = 38;
  static constexpr int kGoldGuide = 39;
  static constexpr int kBackGuide = 29;
  static constexpr int kMaxStatistics = 40;
  static constexpr const char* kShortMaterials = "Insufficient upgrade materials, please go to the level to collect!";
  // The template of a material cell.
  std::string materTemplate = "menu/EquipMaterItem";

  // The panel of the current scene; null when it holds none.
  static EquipManager* Instance();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Reflect(engine::Fields& f) override { f.Field("materTemplate", materTemplate); }

  void Select(int slot);
  void Refresh();
  void GoldUpgrade();
  void DiamondUpgrade();
  // Buys the last level of the selected piece (real money).
  void OnceMax();
  // Buys the last level of every piece (real money).
  void AllMax();
  // Raises the selected piece to its last level.
  void OnceUpgradeMax();
  void ShowItemSource(std::int32_t itemId);

  std::vector<EquipUIData> m_equipDatas;
  int m_selectIndex = 0;
  int levelUpEffects = 0;

 private:
  // Raises piece `slot` by `levels` in the view and the hero record.
  void Raise(int slot, std::int32_t levels);
  void OnBoughtMax();
};

// Registers EquipManager and EquipMaterItem by their class names.
void RegisterOlderEquipComponents();
