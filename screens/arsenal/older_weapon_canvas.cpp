/*
 * Drives the older arsenal page: stepping through guns, switching class, equipping, buying,
 * comparing and raising parts. The components hold little state of their own; the gun on screen is
 * derived each time from the class and index kept in the weapon manager. A tap changes that
 * manager state, then events make the other components redraw themselves from it. Components that
 * listen subscribe in OnEnable and clear in OnDisable, and they draw once on being enabled so that
 * changes made while they were hidden are picked up. Purchases at the shop end later, through
 * events that apply the bought levels.
 */
#include "screens/arsenal/older_weapon_canvas.h"

#include <algorithm>
#include <cmath>

#include "combat/weapons/weapon_data_manager.h"
#include "combat/weapons/weapon_ids.h"
#include "combat/services/guide_mode_flags.h"
#include "config/config_manager.h"
#include "engine/audio.h"
#include "engine/canvas_ui.h"
#include "engine/context.h"
#include "engine/object.h"
#include "engine/prefs_batch.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "engine/logger.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "meta/buy_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/services.h"
#include "profile/player_data_manager.h"
#include "screens/arsenal/arsenal_common.h"
#include "screens/arsenal/older_canvas_common.h"
#include "screens/arsenal/older_equip_canvas.h"
#include "screens/arsenal/upgrade_info_mediator.h"
#include "screens/arsenal/weapon_info_mediator.h"

namespace {

using older_canvas::Find;
using older_canvas::SetActive;
using older_canvas::SetText;

constexpr const char* kLevelUpSound = "UI_levelup_wpn";

WeaponDataManager& Weapons() { return WeaponDataManager::Instance(); }

// A component of the object at `path` under `o`; null when missing.
template <class T>
T* ChildAt(engine::Object* o, std::string_view path) {
  engine::Object* child = o ? o->Find(path) : nullptr;
  return child ? child->GetComponent<T>() : nullptr;
}

// Joins the browsed class and the index within it into one gun id. It is worked out anew on each
// call, so a handler acts on the gun shown at the moment of the tap.
std::int32_t ShownWeapon() {
  auto& w = Weapons();
  return weapon_ids::WeaponId(w.m_currentWeaponType, w.m_currentUiWeapon);
}

// The gun in the loadout slot of a class; 0 for an empty slot.
std::int32_t SlotWeapon(std::int32_t weaponClass) {
  // The class is used as an array index below, so anything outside the three slots is answered as
  // an empty slot first.
  if (weaponClass < 0 || weaponClass > 2) return 0;
  const std::int32_t value = PlayerDataManager::GetInstance().P_weaponData[static_cast<size_t>(weaponClass)].m_weaponID;
  // The slot stores the gun id times 1000 plus a remainder, and integer division drops the
  // remainder: 1102001 gives 1102. Values under 1000 hold no gun id and count as empty.
  return value >= 1000 ? value / 1000 : 0;
}

// The loadout is searched by loadout id, so the plain gun id has to be converted first.
bool IsEquipped(std::int32_t weaponId) {
  return PlayerDataManager::GetInstance().IsEquipedWeapon(weapon_ids::LoadoutId(weaponId));
}

// The first event recolours the previous and next arrows, the second redraws the panels and stat
// rows. Send them after the manager has changed, because the listeners read its state straight
// away.
void Refreshed() {
  GlobalEventRegistry::Send(EventName::WEAPONLEFTRIGHT);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
}

// Puts the model of a gun ("items/" + wpn_model) under the anchor, in place
// of the one shown before.
void ShowModel(const engine::Component& c, std::string_view anchorPath, engine::Handle<engine::Object>& model,
               std::int32_t& shown, std::int32_t weaponId) {
  engine::Object* anchor = Find(c, anchorPath);
  // An unchanged gun keeps its model, which spares a rebuild on each refresh. The handle is tested
  // too, so a model that was destroyed elsewhere, or could not be created last time, is built
  // again.
  if (anchor == nullptr || (weaponId == shown && model.get())) return;
  // The old model goes before the handle is overwritten; afterwards nothing here could reach it
  // and both would stand under the anchor.
  if (engine::Object* old = model.get()) engine::Object::Destroy(old);
  model = engine::Resources::Instantiate("items/" + arsenal::WeaponText(weaponId, "wpn_model"), anchor);
  shown = weaponId;
}

// The compare arrow and difference of a value against the gun in the slot
// of the shown class; hidden for the equipped gun and an empty slot.
void ShowCompare(const engine::Component& c, std::string_view arrowPath, std::string_view textPath, bool hide,
                 double shown, double compared, const std::string& difference) {
  SetActive(c, arrowPath, !hide);
  SetActive(c, textPath, !hide);
  if (hide) return;
  SetText(c, textPath, difference);
  // The arrow tells how the shown gun fares: 120 against 150 in the slot gives "down", 150 against
  // 120 gives "up". Equal values also give "up".
  if (auto* arrow = older_canvas::ImageAt(c, arrowPath)) arrow->sprite = compared > shown ? "down" : "up";
}

// The service may be absent, so callers test the pointer before showing a popup.
meta::PresentBoards* Boards() { return engine::Service<meta::PresentBoards>(); }

}  // namespace

// ---- WeaponChange ----

void WeaponChange::Awake() {
  if (auto* b = GetComponent<engine::canvas::Button>()) b->AddListener(this, &WeaponChange::Click);
}

void WeaponChange::OnEnable() {
  // Colours before any event arrives, since the browsed gun may have changed while this button was
  // disabled.
  Colour();
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::WEAPONLEFTRIGHT, EventOwner(this), MethodTag("Colour"), [this] { Colour(); });
}

void WeaponChange::OnDisable() {
  // The callbacks hold a plain pointer to this component, so they must not stay registered once it
  // is disabled.
  m_subscriptions.Clear();
}

void WeaponChange::Colour() {
  auto* image = GetComponent<engine::canvas::Image>();
  if (image == nullptr) return;
  auto& w = Weapons();
  const std::string& name = object()->name();
  // The object's name decides which end of the list matters. An object with another name is not
  // dimmed.
  const bool atEnd = name == "ButtonWpLeft" ? w.IsFirstShown() : name == "ButtonWpRight" ? w.IsLastShown() : false;
  // Dimming touches just the alpha, about 0.27 at an end; the button itself stays clickable.
  image->color = {1, 1, 1, atEnd ? kDimAlpha : 1.f};
}

void WeaponChange::Click() {
  const std::string& name = object()->name();
  // One component serves both arrows, told apart by name. Any other name is ignored, without a
  // step or a sound.
  if (name != "ButtonWpLeft" && name != "ButtonWpRight") return;
  Weapons().weponChange(name == "ButtonWpLeft" ? -1 : 1);
  // Must follow the step, because Colour asks the manager whether the new gun is first or last.
  Refreshed();
  if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
  older_canvas::PlayButton();
}

// ---- WeaponchangeType ----

void WeaponchangeType::Awake() {
  for (int tab = 0; tab < kTabs; ++tab) {
    // Tabs are looked up by number, and one that is missing or has no button is skipped without
    // disturbing the rest.
    if (engine::Object* o = Find(*this, "ImageWep" + std::to_string(tab)))
      if (auto* b = o->GetComponent<engine::canvas::Button>()) {
        // The listener sits on the tab's button, a different object that may outlive this
        // component, so it holds a handle and does nothing once the component is gone.
        engine::Handle<WeaponchangeType> self(this);
        b->AddListener([self, tab] {
          if (auto* s = self.get()) s->Tap(tab);
        });
      }
  }
}

void WeaponchangeType::OnEnable() {
  RefreshRedPoints();
  MoveHighlight();
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, EventOwner(this), MethodTag("RefreshRedPoints"),
                                     [this] { RefreshRedPoints(); });
}

void WeaponchangeType::OnDisable() {
  m_subscriptions.Clear();
}

// Tab 0 shows all guns starting from class 0, tabs 1 to 3 show classes 0 to 2, so tab 3 selects
// class 2. Tab 4 selects no class and just flashes.
void WeaponchangeType::Tap(int tab) {
  auto& w = Weapons();
  if (tab == 0) {
    w.weponChangeType(0);
    // Set after the class change, so the value given here is the one the highlight and the lists
    // see.
    w.m_showAllWeapon = true;
  } else if (tab >= 1 && tab <= 3) {
    w.weponChangeType(tab - 1);
    w.m_showAllWeapon = false;
  } else if (tab == 4) {
    if (engine::Object* o = Find(*this, "ImageWep4")) {
      if (auto* image = o->GetComponent<engine::canvas::Image>()) {
        // The end of the last fade disabled this image, so it has to be enabled again before it
        // can flash.
        image->SetEnabled(true);
        image->color.w = 1;
      }
    }
    // A tap during a fade starts it over from full alpha; Update does the rest.
    flashAlpha = 1;
    flashing = true;
  }
  older_canvas::PlayButton();
  // Sent for tab 4 as well, where the class is unchanged and the listeners redraw the same gun.
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  GlobalEventRegistry::Send(EventName::WEAPONLEFTRIGHT);
  MoveHighlight();
}

void WeaponchangeType::MoveHighlight() {
  auto& w = Weapons();
  // The reverse of the mapping in Tap: class 1 gives tab 2. Tab 4 cannot come out of it for
  // classes 0 to 2, so the highlight stays on the class tab after a tap on tab 4.
  const int shownTab = w.m_showAllWeapon ? 0 : w.m_currentWeaponType + 1;
  engine::Object* marker = Find(*this, "selected");
  engine::Object* at = Find(*this, "ImageWep" + std::to_string(shownTab));
  if (!marker || !at) return;
  marker->transform().SetLocalPosition(at->transform().localPosition() + glm::vec3(0, 8, 0));
  auto* to = marker->GetComponent<engine::canvas::RectTransform>();
  // Canvas objects are also placed by their anchored position, so the same offset of 8 is applied
  // there when both the marker and the tab have a RectTransform.
  if (const auto* from = at->GetComponent<engine::canvas::RectTransform>(); to && from)
    to->anchoredPosition = from->anchoredPosition + glm::vec2(0, 8);
}

void WeaponchangeType::Update() {
  if (!flashing) return;
  // The step is per frame and not scaled by time: a full fade takes about 100 frames, some 1.7
  // seconds at 60 frames per second. The clamp to 0 keeps the alpha from going negative.
  flashAlpha = std::max(0.f, flashAlpha - 0.01f);
  engine::Object* o = Find(*this, "ImageWep4");
  auto* image = o ? o->GetComponent<engine::canvas::Image>() : nullptr;
  if (image) image->color.w = flashAlpha;
  if (flashAlpha <= 0) {
    // The flag is cleared even if the image is missing, so Update goes back to its early return.
    flashing = false;
    if (image) image->SetEnabled(false);
  }
}

void WeaponchangeType::RefreshRedPoints() {
  for (int tab = 0; tab < kTabs; ++tab) {
    // Tabs 1..3 stand for classes 0..2; "all" is class 0 as well.
    const int weaponClass = tab == 0 ? 0 : tab - 1;
    // Tab 4 would map to class 3, so it is ruled out before the manager is asked; so is the last
    // class number. Their marks are switched off.
    const bool up = weaponClass != WeaponDataManager::WEAPON_TYPE_NUM - 1 && tab < 4 &&
                    Weapons().IsWeaponTypeUp(weaponClass);
    SetActive(*this, "ImageWep" + std::to_string(tab) + "/redPoint", up);
  }
}

// ---- WeaponCompare ----

void WeaponCompare::Awake() {
  if (auto* b = GetComponent<engine::canvas::Button>()) b->AddListener(this, &WeaponCompare::Click);
}

void WeaponCompare::Click() {
  older_canvas::PlayButton();
  // The object's name picks the mode. With any other name the tap makes its sound and the compare
  // mode stays as it was.
  const std::string& name = object()->name();
  if (name == "ButtonMaxComp") Weapons().weaponChangeCompareMode(WeaponDataManager::WEAPONCOMPAREMAX);
  else if (name == "ButtonLevelComp") Weapons().weaponChangeCompareMode(WeaponDataManager::WEAPONCOMPARELEVEL);
}

// ---- WeponEquip and WeponLevelUp ----

void WeponEquip::Awake() {
  // The lambda drops the result of Click, which a direct caller can still use to learn whether the
  // gun was equipped.
  if (auto* b = GetComponent<engine::canvas::Button>()) b->AddListener([this] { Click(); });
}

bool WeponEquip::Click() {
  // weponEquip puts the gun into the slot numbered by its class.
  if (!Weapons().weponEquip()) return false;
  // Played after the equip succeeded, so a refused equip stays silent.
  older_canvas::PlayButton();
  return true;
}

// Runs on Start and again on each enable, so an effect left active does not reappear with the
// button.
void WeponLevelUp::Hide() { SetActive(*this, effect, false); }

// ---- WeaponDataSingle ----

void WeaponDataSingle::OnEnable() {
  // Fills the row at once; the subscription covers just the changes that come later.
  updateUi();
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::WEAPONUIREFRESH, EventOwner(this), MethodTag("updateUi"), [this] { updateUi(); });
}

void WeaponDataSingle::OnDisable() {
  m_subscriptions.Clear();
}

void WeaponDataSingle::updateUi() {
  // The id comes from the scene data and indexes the column list below. A row with an id outside 0
  // to 7 is left as it stands.
  if (m_dataId < 0 || m_dataId >= 8) return;
  auto& w = Weapons();
  const std::int32_t shown = ShownWeapon();
  const std::string column = WeaponInfoMediator::m_useField[m_dataId];
  const bool maxMode = w.m_compareModel == WeaponDataManager::WEAPONCOMPAREMAX;
  // Gives the current and the maximum value of this stat; the compare mode picks between the two
  // further down.
  const auto row = WeaponInfoMediator::RowValues(shown, m_dataId);
  const double base = arsenal::WeaponFloat(shown, column);
  // Upgrade rows are numbered gun id times 1000 plus level, so gun 1102 reads row 1102002, its
  // level 2. The bonus is added to the base value: base 100 with a bonus of 4 gives 104, a fill of
  // 0.52 against a maximum of 200.
  const double firstStep = base + config::tables::wpn_up::Instance().getFloatById(
                                      std::to_string(shown * 1000 + 2), column + "_add");
  // Turns a value into a fill of 0 to 1. A maximum of 0 cannot be divided by: the bar is then full
  // for a value of 0 and empty for any other. A result that is not finite gives an empty bar, and
  // one above 1 is cut to 1.
  auto fill = [](double v, double max) {
    if (max == 0) return v == 0 ? 1.f : 0.f;
    const double r = v / max;
    return std::isfinite(r) ? static_cast<float>(std::clamp(r, 0.0, 1.0)) : 0.f;
  };
  const double value = maxMode ? row.maximum : row.current;
  // In maximum mode the value shown is the maximum itself, so the bar is full without a division.
  if (auto* bar = older_canvas::ImageAt(*this, "barPower")) bar->fillAmount = maxMode ? 1.f : fill(row.current, row.maximum);
  if (auto* bar = older_canvas::ImageAt(*this, "barPowerUp")) bar->fillAmount = fill(firstStep, row.maximum);

  // Rows 1 and 2 are shares and are written as percentages, both for the value and for the
  // difference.
  const bool rate = m_dataId == 1 || m_dataId == 2;
  SetText(*this, "Text", rate ? arsenal::PercentText(value) : arsenal::StatText(value));

  const std::int32_t weaponClass = w.m_currentWeaponType;
  // The rival is the gun in the slot of the browsed class, so a gun is not measured against one of
  // another class.
  const std::int32_t compared = SlotWeapon(weaponClass);
  const bool hide = IsEquipped(shown) || compared == 0;
  double otherValue = 0;
  if (!hide) {
    // Read in the same mode as the shown gun, so that a maximum is compared with a maximum and a
    // current value with a current value.
    const auto other = WeaponInfoMediator::RowValues(compared, m_dataId);
    otherValue = maxMode ? other.maximum : other.current;
  }
  // The text carries the size of the gap and the arrow its direction: 30 against 45 is written as
  // 15 with "down".
  const double diff = std::abs(value - otherValue);
  ShowCompare(*this, "ImageUpOrDown", "TextSpeedUp", hide, value, otherValue,
              rate ? arsenal::PercentText(diff) : arsenal::StatText(diff));
}

// ---- WeaponCanvasUI ----

void WeaponCanvasUI::Awake() {
  older_canvas::OnClick(*this, "weaponInfoPanel/buyButton", [this] { Buy(); });
  older_canvas::OnClick(*this, "weaponInfoPanel/dressButton", [this] { Dress(); });
  older_canvas::OnClick(*this, "weaponInfoPanel/upgradeButton", [this] { OpenUpgrade(); });
  older_canvas::OnClick(*this, "ItemGetUi/Panel/Button", [this] { SetActive(*this, "ItemGetUi", false); });
  older_canvas::OnClick(*this, "gun", [this] { LookWeapon(); });
  // The item source panel starts closed whatever state the scene saved it in; ShowItemSource opens
  // it.
  SetActive(*this, "ItemGetUi", false);
}

void WeaponCanvasUI::OnEnable() {
  EventOwner me(this);
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::WEAPONUIREFRESH, me, MethodTag("Redraw"), [this] { Redraw(); });
  m_subscriptions += GlobalEventRegistry::Subscribe(EventName::ITEMSOURCEOFGETOPEN, me, MethodTag("ShowItemSource"),
                                                    [this](int id) { ShowItemSource(id); });
  // Bound to this object as the target, unlike the two subscriptions above, so a back event sent
  // to another page does not close this one.
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::MAINMENUBACK, me, MethodTag("MainMenuBack"),
                                           [this] { MainMenuBack(); });
  Redraw();
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kShownGuide);
  // The next tutorial step waits half a second after the first is finished. The timer carries a
  // method name so that OnDisable can find and cancel it.
  TimerUtil::In(kGuideDelay, TimerUtil::Callback(me, kGuideMethod, [] {
                  GlobalEventRegistry::Send(EventText::GUIDE_START, kOpenedGuide);
                }));
}

void WeaponCanvasUI::OnDisable() {
  m_subscriptions.Clear();
  // Without this, leaving the page within half a second would start a tutorial step for a page no
  // longer shown.
  TimerUtil::CancelAll(kGuideMethod);
}

// An empty result means the gun has no special source, which lets Redraw offer it for sale.
std::string WeaponCanvasUI::SourceMark(std::int32_t weaponId) {
  // Given by the VIP package and by the monthly sign-in.
  switch (weaponId) {
    case 1102: return "pay";
    case 1301: return "sign";
    default: return "";
  }
}

void WeaponCanvasUI::Redraw() {
  auto& w = Weapons();
  const std::int32_t id = ShownWeapon();
  const WeaponDataManager::CL_WEAPONINFO* record = w.FindWeapon(id);
  // A gun without a record counts as not owned, the same as a locked one.
  const bool owned = record && !record->m_isLock;
  ShowModel(*this, "gun", model, m_modelWeapon, id);
  SetText(*this, "weaponInfoPanel/name", arsenal::WeaponText(id, "wpn_name"));
  SetText(*this, "weaponInfoPanel/type", arsenal::WeaponText(id, "type_name"));
  SetText(*this, "weaponInfoPanel/star", std::to_string(arsenal::WeaponInt(id, "highest_star")));
  SetText(*this, "weaponInfoPanel/level", "Lv." + std::to_string(w.getCurrentWeaponLevel()));
  SetText(*this, "weaponInfoPanel/introduce", arsenal::WeaponText(id, "wpn_introduce"));
  // The rating is the gun's own base plus what the manager reports for its present upgrades.
  SetText(*this, "weaponInfoPanel/combat", std::to_string(arsenal::WeaponInt(id, "wpn_combat") + w.GetWeaponCurCombat(id)));
  const bool equipped = IsEquipped(id);
  SetActive(*this, "weaponInfoPanel/dressButton", owned && !equipped);
  SetActive(*this, "weaponInfoPanel/dressed", owned && equipped);
  bool allMax = true;
  // The gun is finished when each of its parts is at its maximum; a single part below it keeps the
  // upgrade button.
  for (std::int32_t p = 1; p <= WeaponDataManager::WEAPONPARTALLNUM; ++p) allMax = allMax && w.IsWeaponPartMax(p, id);
  // For an owned gun exactly one of the upgrade button and the "max" label is shown; for one not
  // owned, neither.
  SetActive(*this, "weaponInfoPanel/upgradeButton", owned && !allMax);
  SetActive(*this, "weaponInfoPanel/upgradeButton/redTip", owned && w.IsWeaponUp(id));
  SetActive(*this, "weaponInfoPanel/max", owned && allMax);
  SetActive(*this, "weaponInfoPanel/notOwned", !owned);
  // A gun obtained elsewhere shows where from instead of a price.
  const std::string source = owned ? "" : SourceMark(id);
  // Each mark is set on or off in every pass, so the mark of the gun shown before does not linger.
  for (const char* mark : {"pay", "sign", "wujin", "xinbin"})
    SetActive(*this, std::string("weaponInfoPanel/special/") + mark, source == mark);
  SetActive(*this, "weaponInfoPanel/buyButton", !owned && source.empty());
  // An owned gun has its buy button hidden, so its price is not looked up.
  if (!owned) {
    const auto goods = BuyManager::GetKindsById(static_cast<EN_KindType>(arsenal::WeaponInt(id, "wpn_shop_ID")));
    // The price as the purchase charges it.
    SetText(*this, "weaponInfoPanel/buyButton/price", std::to_string(BuyManager::ChargeOf(goods.goodUnit, goods.goodPrice)));
  }
}

void WeaponCanvasUI::Buy() {
  older_canvas::PlayButton();
  // The goods kind comes from the gun's own table row, the same column the price above is taken
  // from.
  BuyManager::GetInstance().GoodBuy(static_cast<EN_KindType>(arsenal::WeaponInt(ShownWeapon(), "wpn_shop_ID")));
}

void WeaponCanvasUI::Dress() {
  if (Weapons().weponEquip()) older_canvas::PlayButton();
}

void WeaponCanvasUI::OpenUpgrade() {
  older_canvas::PlayButton();
  // The tap itself completes the tutorial step, before the panels are swapped.
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kUpgradeGuide);
  SetActive(*this, "weaponInfoPanel", false);
  SetActive(*this, "weaponUpgradePanel", true);
}

// Back undoes one level at a time: with the upgrade panel open it returns to the info panel, and
// the next back leaves the page.
void WeaponCanvasUI::MainMenuBack() {
  engine::Object* upgrade = Find(*this, "weaponUpgradePanel");
  if (upgrade && upgrade->activeSelf()) {
    upgrade->SetActive(false);
    SetActive(*this, "weaponInfoPanel", true);
    // Levels, rating and the upgrade button may have changed during upgrades, and this component
    // does not listen for profile changes, so it redraws on return.
    Redraw();
    return;
  }
  older_canvas::Back();
}

void WeaponCanvasUI::ShowItemSource(int itemId) {
  SetActive(*this, "ItemGetUi", true);
  older_canvas::FillItemSource(*this, "ItemGetUi/Panel", itemId);
}

void WeaponCanvasUI::LookWeapon() { Weapons().MarkLookedAt(ShownWeapon()); }

// ---- WeaponPartUI ----

const char* const WeaponPartUI::kPartNames[kParts] = {"Barrel",        "Clip",    "Gun body", "Buttstock",
                                                      "Optical sight", "Trigger", "Grip"};
// Indexed by part number minus 1, in the same order as the part names: part 2 reads "Clip" and
// "Clip capacity:". Both lists must be reordered together.
const char* const WeaponPartUI::kStatNames[kParts] = {"Penetration rate:", "Clip capacity:",  "Crit rate:",
                                                      "Rear seat force:",  "Precision:",      "Shooting speed:",
                                                      "Change speed:"};

std::int32_t WeaponPartUI::Weapon() const { return ShownWeapon(); }

void WeaponPartUI::Awake() {
  // One cell per part, in a row.
  if (engine::Object* grid = Find(*this, "part/grid")) {
    // The cells are created in part order, since DrawCells takes a child's position in the grid as
    // its part number. The row is centred on part 4: with a step of 90, part 1 lies at -270, part
    // 4 at 0 and part 7 at 270.
    for (int p = 1; p <= kParts; ++p) {
      engine::Object* cell = engine::Resources::Instantiate(partTemplate, grid);
      // Stops instead of skipping, because a gap would shift the later cells to the wrong part.
      if (cell == nullptr) break;
      if (auto* rect = cell->GetComponent<engine::canvas::RectTransform>())
        rect->anchoredPosition = {(static_cast<float>(p) - 4) * kCellStep, 0};
      if (auto* b = cell->GetComponent<engine::canvas::Button>()) {
        // The button belongs to the cell, so its listener keeps a handle and checks that the panel
        // still exists.
        engine::Handle<WeaponPartUI> self(this);
        b->AddListener([self, p] {
          if (auto* s = self.get()) s->SelectPart(p);
        });
      }
    }
  }
  older_canvas::OnClick(*this, "partInfo/buttonGrid/upgradeButton", [this] { GoldUpgrade(); });
  older_canvas::OnClick(*this, "partInfo/buttonGrid/diamondUpgrade", [this] { DiamondUpgrade(); });
  older_canvas::OnClick(*this, "onceButton", [this] { OnceMax(); });
  older_canvas::OnClick(*this, "allButton", [this] { AllMax(); });
}

void WeaponPartUI::OnEnable() {
  EventOwner me(this);
  // Covers gold, materials and levels changed anywhere, which affect the price colour, the red
  // points and the buttons.
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, me, MethodTag("Redraw"), [this] { Redraw(); });
  // The gun shown may change under the open panel.
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::WEAPONUIREFRESH, me, MethodTag("Redraw"), [this] { Redraw(); });
  // The bought maximum reaches the part here, whichever screens the scene holds.
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventText::PartLevelUpMax, me, MethodTag("OnBoughtMax"), [this] { OnBoughtMax(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::SDKPAYHANDLE, me, MethodTag("OnPay"), [this](EN_KindType kind, EN_PAYSTATE state) {
    // Payment events arrive for other goods and other outcomes too; just a successful purchase of
    // the all-parts kind is acted on.
    if (kind == EN_KindType::e_WEAPONALLMAX && state == EN_PAYSTATE::e_success) OnAllMaxPaid();
  });
  // The selected part is kept while the panel is closed, so it opens where the player left it,
  // drawn by way of SelectPart.
  SelectPart(part);
  GlobalEventRegistry::Send(EventText::GUIDE_START, kOpenedGuide);
}

void WeaponPartUI::OnDisable() {
  m_subscriptions.Clear();
}

void WeaponPartUI::SelectPart(int p) {
  // Part numbers start at 1, and DrawInfo indexes the name lists with part minus 1. The clamp
  // keeps that inside the lists: 0 becomes 1 and 9 becomes 7.
  part = std::clamp(p, 1, kParts);
  Redraw();
}

// Keep this order: DrawInfo has the manager load the selected part, and DrawMaterials then reads
// the material list from that loaded data.
void WeaponPartUI::Redraw() {
  DrawCells();
  DrawInfo();
  DrawMaterials();
}

void WeaponPartUI::DrawCells() {
  engine::Object* grid = Find(*this, "part/grid");
  if (grid == nullptr) return;
  auto& w = Weapons();
  const std::int32_t id = Weapon();
  const auto& cells = grid->children();
  // Bounded by both counts, as the grid may hold fewer cells than there are parts if creation
  // stopped early, and the name list ends at kParts.
  for (size_t i = 0; i < cells.size() && i < static_cast<size_t>(kParts); ++i) {
    engine::Object* cell = cells[i];
    const auto p = static_cast<std::int32_t>(i) + 1;
    if (auto* icon = ChildAt<engine::canvas::Image>(cell, "icon"))
      icon->sprite = arsenal::WeaponText(id, "wpn_parts_" + std::to_string(p));
    if (auto* name = ChildAt<engine::canvas::Text>(cell, "name")) name->text = kPartNames[i];
    if (auto* level = ChildAt<engine::canvas::Text>(cell, "level"))
      level->text = "Lv." + std::to_string(weapon_ids::LevelOf(w.GetPartTrueID(p, id)));
    if (engine::Object* red = cell->Find("redPoint")) red->SetActive(w.IsPartUp(id, p));
    if (engine::Object* selected = cell->Find("selected")) selected->SetActive(p == part);
  }
}

void WeaponPartUI::DrawInfo() {
  auto& w = Weapons();
  const std::int32_t id = Weapon();
  // Loads the data of the selected part and of its next level into the manager, where the two
  // references below point. They are not copies, so choosing another part would change what they
  // show.
  w.ChosePartByWeapon(part, id);
  const auto& now = w.m_curPartData;
  const auto& next = w.m_nextPartData;
  const bool max = w.IsWeaponPartMax(part, id);
  const auto i = static_cast<size_t>(part - 1);
  // Rows of one part follow each other level by level, so row + 1 is used below as the next level.
  const std::int32_t row = w.GetPartConfigID(id, part);
  if (auto* icon = older_canvas::ImageAt(*this, "partInfo/icon"))
    icon->sprite = arsenal::WeaponText(id, "wpn_parts_" + std::to_string(part));
  SetText(*this, "partInfo/name", kPartNames[i]);
  SetText(*this, "partInfo/accuracyName", kStatNames[i]);
  SetText(*this, "partInfo/level", "Lv." + std::to_string(weapon_ids::LevelOf(row)));
  SetText(*this, "partInfo/fire", std::to_string(now.m_combat));
  SetText(*this, "partInfo/damage", std::to_string(now.m_attack));
  SetText(*this, "partInfo/accuracy", UpgradeInfoMediator::PartAttributeText(part, row));
  // At the maximum there is no next level, so all four "next" texts say "MAX" and the row after
  // the last is not read.
  SetText(*this, "partInfo/levelNext", max ? "MAX" : "Lv." + std::to_string(weapon_ids::LevelOf(row) + 1));
  SetText(*this, "partInfo/fireNext", max ? "MAX" : std::to_string(next.m_combat));
  SetText(*this, "partInfo/damageNext", max ? "MAX" : std::to_string(next.m_attack));
  SetText(*this, "partInfo/accuracyNext", max ? "MAX" : UpgradeInfoMediator::PartAttributeText(part, row + 1));
  SetActive(*this, "partInfo/max", max);
  SetActive(*this, "partInfo/buttonGrid", !max);
  // Exactly one of the three blocks shows: the maximum label, the note that no materials are
  // needed, or the list of materials.
  SetActive(*this, "partInfo/noMaters", !max && now.m_requestMaters.empty());
  SetActive(*this, "partInfo/needMaters", !max && !now.m_requestMaters.empty());
  // Short gold turns the price red and no more. The button stays usable, and GoldUpgrade answers
  // the tap with a popup.
  const bool poor = PlayerDataManager::GetInstance().GoldMoney() < now.m_needGold;
  SetText(*this, "partInfo/buttonGrid/upgradeButton/Text",
          std::string(poor ? "<color=#ff0000>" : "<color=#ffffff>") + std::to_string(now.m_needGold) + "</color>");
  SetActive(*this, "partInfo/buttonGrid/diamondUpgrade", !max && w.IsShowQuickUpgrade());
  SetText(*this, "partInfo/buttonGrid/diamondUpgrade/Text", std::to_string(now.m_needDiamond));
  SetActive(*this, "onceButton", !max);
  // Looks at all parts of the gun, not just the selected one, so the all-parts offer remains while
  // any other part can still rise.
  bool allMax = true;
  for (std::int32_t p = 1; p <= kParts; ++p) allMax = allMax && w.IsWeaponPartMax(p, id);
  SetActive(*this, "allButton", !allMax);
}

void WeaponPartUI::DrawMaterials() {
  engine::Object* row = Find(*this, "partInfo/needMaters");
  if (row == nullptr) return;
  // Walks a copy of the child list, because destroying a child may change the list being walked.
  for (engine::Object* old : std::vector<engine::Object*>(row->children())) engine::Object::Destroy(old);
  auto& w = Weapons();
  // Tested after the old cells are gone, so a part that has just reached its maximum ends up with
  // an empty row.
  if (w.IsWeaponPartMax(part, Weapon())) return;
  float x = 0;
  for (const auto& m : w.m_curPartData.m_requestMaters) {
    engine::Object* cell = engine::Resources::Instantiate(materTemplate, row);
    if (cell == nullptr) break;
    // Cells are laid out from the left at x = 0, 110, 220 and so on.
    if (auto* rect = cell->GetComponent<engine::canvas::RectTransform>()) rect->anchoredPosition = {x, 0};
    x += kMaterStep;
    // Each cell needs one tap receiver; a template that already has it does not get a second.
    if (cell->GetComponent<older_canvas::CanvasTap>() == nullptr) cell->AddComponent<older_canvas::CanvasTap>();
    if (auto* item = cell->GetComponent<EquipMaterItem>()) item->Show(m.m_id, m.m_count);
  }
}

// The common end of all four upgrade paths. The redraw happens in any case, while sound, effect,
// statistics and red points follow just when at least one level was counted.
void WeaponPartUI::Raised(std::int32_t levels) {
  Redraw();
  if (levels <= 0) return;
  AudioMusicManager::PlayEffectByID(kLevelUpSound);
  ++levelUpEffects;
  if (engine::Object* effect = Find(*this, "effect"))
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
  older_canvas::Statistics(UpgradeInfoMediator::kUpgradeWeaponPart, levels);
  GlobalEventRegistry::Send(EventText::RefreshRedPoint);
}

void WeaponPartUI::GoldUpgrade() {
  // Sent on the tap, whatever comes of the upgrade, so the tutorial is not held up by missing
  // materials or a failed roll.
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGoldGuide);
  auto& w = Weapons();
  const std::int32_t id = Weapon();
  if (w.IsWeaponPartMax(part, id)) return;
  // CheckMater takes no part, so the selected one has to be loaded into the manager first.
  w.ChosePartByWeapon(part, id);
  // Materials are tested before gold; a player short of both is told about the materials.
  if (!w.CheckMater()) {
    if (auto* pop = Boards()) pop->ShowPresentPopUI(meta::PresentBoards::EN_PopType::e_CustomDialog, kShortMaterials);
    return;
  }
  auto& profile = PlayerDataManager::GetInstance();
  // The upgrade answers just yes or no, so the gold before it is kept to tell two failures apart:
  // 500 before and 500 after means nothing was paid, 500 before and 300 after means the roll
  // failed.
  const std::int32_t goldBefore = profile.GoldMoney();
  if (w.WeaponPartUpgrade(part, id)) {
    Raised(1);
  } else if (profile.GoldMoney() == goldBefore) {
    // Nothing was paid: the gold is short.
    if (auto* pop = Boards()) pop->ShowPresentPopUI(meta::PresentBoards::EN_PopType::e_ABigGold, "");
  } else {
    // A failed roll: paid, the level stays.
    Redraw();
  }
}

void WeaponPartUI::DiamondUpgrade() {
  auto& w = Weapons();
  const std::int32_t id = Weapon();
  w.ChosePartByWeapon(part, id);
  // The same conditions that show the button are tested again, since the part may have reached its
  // maximum or the offer ended after the last redraw.
  if (!w.IsShowQuickUpgrade() || w.IsWeaponPartMax(part, id)) return;
  // Copied before the upgrade, which may replace the loaded part data; the popup below needs the
  // price of the step that was tried.
  const std::int32_t price = w.m_curPartData.m_needDiamond;
  if (w.QuickPartUpgrade(part, id)) {
    Raised(1);
  } else if (auto* pop = dynamic_cast<::PopUiManager*>(Boards())) {
    // The gift popup belongs to PopUiManager and not to the general board interface, hence the
    // cast. With another board, or none, the failure shows nothing.
    pop->ShowDiamondGift(static_cast<float>(price));
  }
}

void WeaponPartUI::OnceMax() {
  // A part already at its maximum must not lead to a purchase.
  if (Weapons().IsWeaponPartMax(part, Weapon())) return;
  GuideModeFlags::SetGuideModeStatus(1);
  auto& buy = BuyManager::GetInstance();
  // Marks the coming purchase as one for a single part, which OnBoughtMax requires. It is set
  // before the purchase starts, so the mark is there however soon the answer comes.
  buy.OnceUpgrade = 1;
  buy.ShopBuy(EN_KindType::e_OnceMaxLevel);
}

void WeaponPartUI::OnBoughtMax() {
  // The event is ignored unless the mark from OnceMax is set.
  if (BuyManager::GetInstance().OnceUpgrade != 1) return;
  auto& w = Weapons();
  const std::int32_t id = Weapon();
  // Nothing to raise, so no effect is played and no upgrades are counted.
  if (w.IsWeaponPartMax(part, id)) return;
  w.OnceUpgradeMax(part, id);
  // A bought maximum counts as 40 upgrades, as on the current screens.
  Raised(WeaponDataManager::WEAPONMAXLEVEL);
}

void WeaponPartUI::AllMax() {
  older_canvas::PlayButton();
  // This just opens the purchase; the parts rise in OnAllMaxPaid once the payment event reports
  // success.
  BuyManager::GetInstance().ShopBuy(EN_KindType::e_WEAPONALLMAX);
}

void WeaponPartUI::OnAllMaxPaid() {
  GuideModeFlags::SetGuideModeStatus(1);
  auto& w = Weapons();
  const std::int32_t id = Weapon();
  // Parts already at their maximum are not counted again.
  std::int32_t raised = 0;
  // Counted before the parts are raised, since afterwards none would be left below the maximum.
  // With five of seven parts unfinished this reports 5 * 40 = 200 upgrades; with none, Raised just
  // redraws.
  for (std::int32_t p = 1; p <= kParts; ++p) raised += !w.IsWeaponPartMax(p, id);
  w.OnceUpgradeAllMax();
  Raised(raised * WeaponDataManager::WEAPONMAXLEVEL);
}

// ---- WeaponMainUi ----

std::int32_t WeaponMainUi::Combat(std::int32_t weaponId) {
  // For gun 1102 the bonus comes from row 1102001. The gun's real level plays no part, so both
  // sides of the comparison are rated at level 1.
  return arsenal::WeaponInt(weaponId, "wpn_combat") +
         config::tables::wpn_up::Instance().getIntById(std::to_string(weaponId * 1000 + 1), "wpn_combat_add");
}

std::int32_t WeaponMainUi::Price(std::int32_t weaponId) {
  return config::tables::wpn_up::Instance().getIntById(std::to_string(weaponId * 1000 + 1), "wpn_money");
}

void WeaponMainUi::Awake() {
  // A placeholder until the first Redraw. The remembered gun id is still 0 then, so ShowModel sees
  // a different gun and replaces it.
  if (engine::Object* anchor = Find(*this, "gun")) model = engine::Resources::Instantiate(kDefaultModel, anchor);
  older_canvas::OnClick(*this, "ButtonEquip", [this] { Equip(); });
}

void WeaponMainUi::OnEnable() {
  EventOwner me(this);
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::WEAPONUIREFRESH, me, MethodTag("Redraw"), [this] { Redraw(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::WEAPONEQUIPCHANGE, me, MethodTag("Redraw"), [this] { Redraw(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, me, MethodTag("Redraw"), [this] { Redraw(); });
  // Drawn after subscribing, to show whatever changed while the panel was disabled.
  Redraw();
}

void WeaponMainUi::OnDisable() {
  m_subscriptions.Clear();
}

void WeaponMainUi::Redraw() {
  auto& w = Weapons();
  const std::int32_t id = ShownWeapon();
  const WeaponDataManager::CL_WEAPONINFO* record = w.FindWeapon(id);
  // As on the newer-looking info panel, a missing record is treated like a locked gun.
  const bool owned = record && !record->m_isLock;
  const bool equipped = IsEquipped(id);
  ShowModel(*this, "gun", model, m_modelWeapon, id);
  const std::int32_t level = w.getCurrentWeaponLevel();
  // The top level is a divisor below; at least 1 keeps a missing or zero table value from dividing
  // by zero.
  const std::int32_t top = std::max(1, arsenal::WeaponInt(id, "highest_level"));
  SetText(*this, "TextWpName", arsenal::WeaponText(id, "wpn_name"));
  SetText(*this, "TextTypeName", arsenal::WeaponText(id, "type_name"));
  SetText(*this, "TextWpLevel", "Lv." + std::to_string(level));
  SetText(*this, "TextDes", arsenal::WeaponText(id, "wpn_introduce"));
  if (auto* stars = older_canvas::ImageAt(*this, "ImageStar0"))
    stars->fillAmount = std::clamp(static_cast<float>(arsenal::WeaponInt(id, "highest_star")) / kMaxStars, 0.f, 1.f);
  if (auto* exp = older_canvas::ImageAt(*this, "ImageWpLevelExp"))
    exp->fillAmount = std::clamp(static_cast<float>(level) / static_cast<float>(top), 0.f, 1.f);
  SetActive(*this, "ef_barMax", level >= top);
  SetActive(*this, "ef_buttonMax", level >= top);
  const std::int32_t price = Price(id);
  // This colours the price and does not block the button; the payment itself decides in Equip.
  const bool poor = PlayerDataManager::GetInstance().GoldMoney() < price;
  SetText(*this, "TextPrice",
          std::string(poor ? "<color=#ff0000>" : "<color=#ffffff>") + std::to_string(price) + "</color>");
  SetActive(*this, "ImagePriceBoard", !owned);
  SetActive(*this, "ImageLock", !owned);
  SetActive(*this, "ImageEquipWord", equipped);
  const std::int32_t combat = Combat(id);
  SetText(*this, "TextPower", std::to_string(combat));
  const std::int32_t compared = SlotWeapon(w.m_currentWeaponType);
  const bool hide = equipped || compared == 0;
  // No rating is looked up when the comparison is hidden, as the slot may hold no gun at all.
  const std::int32_t other = hide ? 0 : Combat(compared);
  ShowCompare(*this, "ImagePowerUp", "TextPowerUp", hide, combat, other, std::to_string(std::abs(combat - other)));
}

// One button with two roles, decided by the lock: an owned gun is equipped, a locked one is
// bought. A bought gun is not equipped by the same tap.
void WeaponMainUi::Equip() {
  auto& w = Weapons();
  const std::int32_t id = ShownWeapon();
  const WeaponDataManager::CL_WEAPONINFO* record = w.FindWeapon(id);
  if (record == nullptr) return;
  if (!record->m_isLock) {
    if (w.weponEquip()) older_canvas::PlayButton();
    return;
  }
  const std::int32_t price = Price(id);
  // A table without the row gives -1. Passed on, that would become a change of +1 and add gold, so
  // the purchase stops here with a warning.
  if (price < 0) {
    LogSystem::Logger::LogWarning("older weapon panel: no price for " + std::to_string(id));
    return;
  }
  {
    // Paid and granted as one.
    engine::PrefsBatch batch;
    // The gold is taken first, and the unlock is reached just when that succeeded. A refusal
    // offers gold and leaves the gun locked.
    if (!PlayerDataManager::GetInstance().MoneyChange(-price)) {
      if (auto* pop = Boards()) pop->ShowPresentPopUI(meta::PresentBoards::EN_PopType::e_ABigGold, "");
      return;
    }
    w.weaponUnLock(id);
  }
  older_canvas::PlayButton();
  // Sent once the batch has ended and the gun is unlocked, so the listeners, this panel among
  // them, redraw it as owned.
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
}

// The strings are the keys the components are registered under, separate from the C++ type names.
// Spellings such as "WeponEquip" are part of the key and must be kept as they are.
void RegisterOlderWeaponComponents() {
  engine::ComponentRegistry::Register<WeaponChange>("WeaponChange");
  engine::ComponentRegistry::Register<WeaponchangeType>("WeaponchangeType");
  engine::ComponentRegistry::Register<WeaponCompare>("WeaponCompare");
  engine::ComponentRegistry::Register<WeponEquip>("WeponEquip");
  engine::ComponentRegistry::Register<WeponLevelUp>("WeponLevelUp");
  engine::ComponentRegistry::Register<WeaponDataSingle>("WeaponDataSingle");
  engine::ComponentRegistry::Register<WeaponCanvasUI>("WeaponCanvasUI");
  engine::ComponentRegistry::Register<WeaponPartUI>("WeaponPartUI");
  engine::ComponentRegistry::Register<WeaponMainUi>("WeaponMainUi");
}
