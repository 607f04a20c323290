#pragma once
// The older canvas arsenal: components on the objects of the older menu's
// weapon page, over the browsing state of the weapon manager. Equipping here
// always uses the loadout slot of the weapon's class (0, 1 or 2).
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/object.h"

// Previous ("ButtonWpLeft") or next ("ButtonWpRight") weapon of the class;
// a click also plays the object's own sound source.
class WeaponChange : public engine::Component {
 public:
  static constexpr float kDimAlpha = 70.f / 255.f;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Full white; dimmed where a step would stay on the gun shown.
  void Colour();
  void Click();

 private:
  engine::Subscriptions m_subscriptions;
};

// The class tabs "ImageWep0".."ImageWep4" with the highlight "selected" and a
// red mark "redPoint" under each tab.
class WeaponchangeType : public engine::Component {
 public:
  static constexpr int kTabs = 5;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Tap(int tab);
  void RefreshRedPoints();
  // Puts the highlight 8 above the tab of the class shown ("all": tab 0).
  void MoveHighlight();
  // The alpha the flashing tab 4 falls from (per frame, 0.01).
  float flashAlpha = 0;
  bool flashing = false;

 private:
  engine::Subscriptions m_subscriptions;
};

// "ButtonMaxComp" or "ButtonLevelComp": the compare mode.
class WeaponCompare : public engine::Component {
 public:
  void Awake() override;
  void Click();
};

// Equips the weapon shown into the slot of its class.
class WeponEquip : public engine::Component {
 public:
  void Awake() override;
  // Whether it was equipped.
  bool Click();
};

// A level-up button that only hides its effect child `effect`.
class WeponLevelUp : public engine::Component {
 public:
  std::string effect = "effect";
  void Start() override { Hide(); }
  void OnEnable() override { Hide(); }
  void Reflect(engine::Fields& f) override { f.Field("effect", effect); }

 private:
  void Hide();
};

// One stat row ("barPower", "barPowerUp", "Text", "TextSpeedUp",
// "ImageUpOrDown") of the weapon shown against the one in its class's slot.
class WeaponDataSingle : public engine::Component {
 public:
  static constexpr std::int32_t MAXLEVEL = 40;
  int m_dataId = 0;  // row 0..7
  void OnEnable() override;
  void OnDisable() override;
  void Reflect(engine::Fields& f) override { f.Field("dataId", m_dataId); }
  void updateUi();

 private:
  engine::Subscriptions m_subscriptions;
};

// The weapon info panel "weaponInfoPanel" with the part upgrade panel
// "weaponUpgradePanel" and the item source panel "ItemGetUi". Shown, it
// finishes the tutorial's "weapon canvas shown" step and, a little later,
// starts its "weapon canvas opened" step.
class WeaponCanvasUI : public engine::Component {
 public:
  static constexpr int kUpgradeGuide = 36;
  static constexpr int kShownGuide = 36;
  static constexpr int kOpenedGuide = 38;
  static constexpr double kGuideDelay = 0.5;
  static constexpr const char* kGuideMethod = "WeaponCanvasGuideStart";
  // The source marks of guns that are not sold (under "weaponInfoPanel/special/").
  static std::string SourceMark(std::int32_t weaponId);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Redraw();
  void Buy();
  void Dress();
  void OpenUpgrade();
  // Closes the upgrade panel when open, else goes back to the older main menu.
  void MainMenuBack();
  void ShowItemSource(int itemId);
  // A newly obtained weapon shown counts as seen.
  void LookWeapon();
  // The model under the anchor "gun" ("items/" + wpn_model of the gun shown).
  engine::Handle<engine::Object> model;

 private:
  std::int32_t m_modelWeapon = 0;
  engine::Subscriptions m_subscriptions;
};

// The part upgrade panel of the weapon shown: a cell per part under
// "part/grid" (icon, name, level, red point, selection), the selected part's
// values now and at the next level in "partInfo", its materials, and the
// gold, diamond, once-max and all-max buttons. Shown, it starts the
// tutorial's "part upgrade opened" step.
class WeaponPartUI : public engine::Component {
 public:
  static constexpr int kGoldGuide = 50;
  static constexpr int kOpenedGuide = 50;
  static constexpr int kParts = 7;
  static constexpr float kCellStep = 90, kMaterStep = 110;
  static constexpr const char* kShortMaterials = "Insufficient upgrade materials, please go to the level to collect!";
  static const char* const kPartNames[kParts];
  static const char* const kStatNames[kParts];
  std::string partTemplate = "menu/WeaponPartItem";
  std::string materTemplate = "menu/EquipMaterItem";
  int part = 1;  // 1..7
  void Reflect(engine::Fields& f) override {
    f.Field("partTemplate", partTemplate);
    f.Field("materTemplate", materTemplate);
  }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void SelectPart(int p);
  void Redraw();
  void GoldUpgrade();
  void DiamondUpgrade();
  // Buys the maximum of the selected part (a real-money goods kind).
  void OnceMax();
  // Buys the maximum of every part.
  void AllMax();
  int levelUpEffects = 0;

 private:
  std::int32_t Weapon() const;
  void DrawCells();
  void DrawInfo();
  void DrawMaterials();
  void Raised(std::int32_t levels);
  void OnBoughtMax();
  void OnAllMaxPaid();
  engine::Subscriptions m_subscriptions;
};

// The first-generation weapon panel: the gun shown with its model, texts and
// level-1 price, and its combat rating against the gun in its class's slot.
// "ButtonEquip" buys a locked gun for that price in gold and equips an owned
// one into its class's slot.
class WeaponMainUi : public engine::Component {
 public:
  static constexpr const char* kDefaultModel = "items/wpn_model_M4A1";
  static constexpr float kMaxStars = 6;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Redraw();
  void Equip();
  // The rating: wpn_combat plus the level-1 wpn_combat_add of wpn_up.
  static std::int32_t Combat(std::int32_t weaponId);
  // The level-1 wpn_money of wpn_up; -1 without a row.
  static std::int32_t Price(std::int32_t weaponId);
  engine::Handle<engine::Object> model;

 private:
  std::int32_t m_modelWeapon = 0;
  engine::Subscriptions m_subscriptions;
};

// Registers the components above by their class names.
void RegisterOlderWeaponComponents();
