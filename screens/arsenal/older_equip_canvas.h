#pragma once
// The older menus' equipment upgrade panel over the five saved pieces
// 201..205, and its material cell.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "profile/equip_ui_data.h"

namespace engine {
class Object;
}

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
  static constexpr int kStartGuide = 39;
  static constexpr int kSelectGuide = 38;
  static constexpr int kGoldGuide = 39;
  static constexpr int kBackGuide = 29;
  static constexpr int kGuideModeEquip = 2;
  static constexpr int kMaxStatistics = 40;
  static constexpr double kSmallEffectDelay = 0.5;
  static constexpr const char* kShortMaterials = "Insufficient upgrade materials, please go to the level to collect!";
  // The piece marks and frames on the figure, and the trails, by slot (the
  // gloves have no frame).
  static constexpr const char* kMarks[kEquipPieceCount] = {"eyeMarkSmall", "armorMarkSmall", "bduMarkSmall",
                                                           "shoeMarkSmall", "gloveMarkSmall"};
  static constexpr const char* kFrames[kEquipPieceCount] = {"eyeFrame", "armorFrame", "budFrame", "shoeFrame", ""};
  static constexpr const char* kTrails[kEquipPieceCount] = {"eyeTrail", "armorTrail", "bduTrail", "shoeTrail",
                                                            "gloveTrail"};

  // Set in the canvas: the material cell, the big and small upgrade effects
  // and the delay of the upgrade sound.
  std::string materTemplate = "menu/EquipMaterItem";
  std::string bigEffect = "menu/EquipBigEffect";
  std::string smallEffect = "menu/EquipSmallEffect";
  float m_levelUpDelay = 0.3f;

  // The panel of the current scene; null when it holds none.
  static EquipManager* Instance();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  void Reflect(engine::Fields& f) override {
    f.Field("materTemplate", materTemplate);
    f.Field("bigEffect", bigEffect);
    f.Field("smallEffect", smallEffect);
    f.Field("levelUpDelay", m_levelUpDelay);
  }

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

  // The effect objects made from the templates; null when a template is missing.
  engine::Object* bigEffectObject() const { return m_big.get(); }
  engine::Object* smallEffectObject() const { return m_small.get(); }

  std::vector<EquipUIData> m_equipDatas;
  int m_selectIndex = 0;

 private:
  // Raises piece `slot` by `levels` in the view and the hero record and
  // counts the upgrade; answers whether anything was raised.
  bool Raise(int slot, std::int32_t levels);
  // The big effect now, the small one and the sound later.
  void PlayLevelUp(int slot);
  void PlaySmallEffect(int slot);
  void PlayLevelUpSound();
  void OnBoughtMax();
  void OnAllMaxBought();
  void ShowSelection();
  void ShowTexts();
  void ShowMaterials();
  engine::Handle<engine::Object> m_big, m_small;
  engine::Subscriptions m_subscriptions;
};

// Registers EquipManager and EquipMaterItem by their class names.
void RegisterOlderEquipComponents();
