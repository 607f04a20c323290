#pragma once
// The older canvas menus of the scene "MenuScene": the main menu with its top
// strip, the three loadout slots and six function buttons, and the sub-menus
// (weapons, equipment, items, missions, shop, hero, ranking, level map) that
// MainSceneControl instantiates from their templates on first use. The menu
// state lives in the current context.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/canvas_ui.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/pointer.h"

namespace engine {
class Object;
}
enum class EN_KindType : std::int32_t;

// The sub-menus.
enum class MenuKind : std::int32_t { Shop, Mission, Rank, Item, Equip, Weapon, Role, Level, Count };

// The menus' shared state: which canvas is current, and the scene objects found at start.
struct OlderMenuState {
  static OlderMenuState& Get();
  engine::Handle<engine::Object> currentMenu, lastMenu, mainMenu;
  engine::Handle<engine::Object> menus[static_cast<int>(MenuKind::Count)];
  engine::Handle<engine::Object> imageSelect, gunUi, playerUi, effectMainButton;
  engine::Handle<class MainSceneControl> control;
  engine::Handle<class MainFunc> starter;  // the button that started the current menu scene
};

// Holds the menu camera and the sub-menu templates; creates each sub-menu
// canvas on its first request and answers the same canvas afterwards.
class MainSceneControl : public engine::Component {
 public:
  std::string shopTemplate = "menu/ShopCanvas", missionTemplate = "menu/MissionCanvas",
              rankTemplate = "common/RankUI", itemTemplate = "menu/BagCanvas", equipTemplate = "menu/EquipCanvas",
              weaponTemplate = "menu/WeaponCanvas", roleTemplate = "menu/RoleCanvas",
              levelTemplate = "menu/LevelMap";
  std::string menuCamera = "MenuCamera";  // the object whose camera the canvases use
  void Reflect(engine::Fields& f) override;
  void Awake() override;

  static MainSceneControl* Instance();
  engine::Object* Instantiate(MenuKind kind);
  engine::Object* InstantiateShop() { return Instantiate(MenuKind::Shop); }
  engine::Object* InstantiateMission() { return Instantiate(MenuKind::Mission); }
  engine::Object* InstantiateRank() { return Instantiate(MenuKind::Rank); }
  engine::Object* InstantiateItem() { return Instantiate(MenuKind::Item); }
  engine::Object* InstantiateEquip() { return Instantiate(MenuKind::Equip); }
  engine::Object* InstantiateWeapon() { return Instantiate(MenuKind::Weapon); }
  engine::Object* InstantiateRole() { return Instantiate(MenuKind::Role); }
  engine::Object* InstantiateLevel() { return Instantiate(MenuKind::Level); }
  const std::string& TemplateOf(MenuKind kind) const;
};

// The camera a sub-menu canvas draws with (set by MainSceneControl).
class MenuCanvas : public engine::Component {
 public:
  engine::Handle<engine::Object> worldCamera;
};

// One function button "Imagefuc1".."Imagefuc6"; the statics drive the menus.
class MainFunc : public engine::Component, public engine::PointerHandler {
 public:
  std::string m_objName;
  void Start() override;
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

  // The button's sub-menu becomes the current menu.
  void Press();

  // Finds the canvases and cameras; the tutorial start or, after a battle, the level map.
  static void StartMenu();
  static void back();
  static void gotoWeapon(std::int32_t typeId, std::int32_t index);
  static void gotoShop(std::int32_t type);
  static void GotoShopGood(std::int32_t type, EN_KindType kind);
  static void gotoMission();
  static void gotoEquip();
  static void gotoLevel(std::int32_t levelId);
  // Makes a sub-menu (or the main menu) current.
  static engine::Object* ChangeMenu(MenuKind kind);
  static engine::Object* current() { return OlderMenuState::Get().currentMenu.get(); }
  static bool mainIsCurrent();
  // Ends the menus' slide at once, when one is running.
  static void FinishTransition();

 private:
  static void SetCurrent(engine::Object* menu);
  static void initEnterLevel();
  static void OnModeAnim(std::int32_t mode);
  engine::Subscriptions m_subscriptions;  // the starter's
};

// The back button.
class MenuBack : public engine::Component {
 public:
  void Awake() override;
  void Back();
};

// On MAINMENUBACK addressed to its object, goes back to the main menu (the
// level map and missions canvases).
class MenuBackTarget : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  virtual void OnBack();

 private:
  void Back() { OnBack(); }
  engine::Subscription m_back;
};

// The hero sub-menu: back leaves the equipment pose first.
class RoleUI : public MenuBackTarget {
 public:
  void OnBack() override;
};

// The level map's battle button.
class StartBattle : public engine::Component {
 public:
  void Awake() override;
  void Go();
};

// The purchase success board.
class SuccessBuyBorad : public engine::Component {
 public:
  void OnEnable() override;
  void Awake() override;
  void Close();
  bool animationOn = true;  // off while game time is stopped
};

// The top strip: gold, diamonds, level, experience and the buy buttons.
class MainUiTop : public engine::Component {
 public:
  // The goods kind the no-ads button grants; 0: none in the goods table, the
  // press only records the purchase. The button shows while no purchase was
  // ever made ("IsCostMoney" 0 when the strip starts).
  std::int32_t noAdsKind = 0;
  // Opens every level at start; read from data and applied only in development builds.
  bool is_Develop = false;
  void Reflect(engine::Fields& f) override;
  void Start() override;
  void Refresh();
  // 0 diamonds, 1 gold, 2 energy.
  void BuyClick(std::int32_t index);
  void NoAds();
  bool noAdsShown() const { return m_noAdsShown; }

 private:
  engine::Subscriptions m_subscriptions;
  bool m_noAdsShown = false;
};

// One loadout slot (0..2).
class MainWeaponData : public engine::Component {
 public:
  std::int32_t m_weaponIndexId = 0;
  void Reflect(engine::Fields& f) override;
  void Start() override;
  void Refresh();
  // The slot's value: weapon row id x 1000 + level; 0 when empty.
  std::int32_t SlotValue() const;

 private:
  engine::Subscriptions m_subscriptions;
};

// A slot's level-up and switch buttons.
class MainWeaponLevelUp : public engine::Component {
 public:
  void Awake() override;
  void Click();
};
class MianWeaponSwitch : public engine::Component {
 public:
  void Awake() override;
  void Click();
};

// The main menu panel: red points, offers, the online countdown and its buttons.
class MainUiControl : public engine::Component {
 public:
  std::string storeUrl = "market://search?q=pub:shooter";
  void Reflect(engine::Fields& f) override { f.Field("storeUrl", storeUrl); }
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void RefreshRedPoints();
  void RefreshOffers();
  void RefreshOnline();

 private:
  engine::Subscriptions m_subscriptions;
};

class AudioPlayEffect : public engine::Component {
 public:
  void Awake() override;
  static void AudioPlay();
};

// An empty marker.
class FootPoint : public engine::Component {};

// One tab button of a tab row: a click selects it and deselects its siblings
// (its text takes the selected colour, its "line" and "icon" images fade in).
class BottomBtn : public engine::Component {
 public:
  static constexpr glm::vec4 selectColor{0.19607843f, 0.9882353f, 1, 1};
  static constexpr glm::vec4 defaultColor{0.80784315f, 0.92941177f, 1, 1};
  static constexpr float kFadeSeconds = 0.2f;
  void Awake() override;
  void OnClick();
  void OnBtnClick(std::int32_t index);
  std::int32_t btnIndex = 0;

 private:
  engine::Handle<engine::canvas::Text> m_text;
  engine::Handle<engine::canvas::Image> m_line, m_icon;
  engine::Handle<engine::Object> m_redpoint;  // found, not switched
  engine::Subscriptions m_subscriptions;
};

// Registers the menus' components by class name.
void RegisterOlderMenuComponents();
