#include "screens/arsenal/older_weapon_canvas.h"

#include <algorithm>
#include <cmath>

#include "combat/weapons/weapon_data_manager.h"
#include "combat/weapons/weapon_ids.h"
#include "config/config_manager.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/buy_manager.h"
#include "meta/pop_ui_manager.h"
#include "meta/services.h"
#include "profile/player_data_manager.h"
#include "screens/arsenal/arsenal_common.h"
#include "screens/arsenal/older_canvas_common.h"
#include "screens/arsenal/upgrade_info_mediator.h"
#include "screens/arsenal/weapon_info_mediator.h"

namespace {

using older_canvas::Find;
using older_canvas::SetActive;
using older_canvas::SetText;

constexpr const char* kLevelUpSound = "UI_levelup_wpn";

WeaponDataManager& Weapons() { return WeaponDataManager::Instance(); }

// The guns of a class (0..2).
std::int32_t ClassSize(std::int32_t weaponClass) {
  auto& w = Weapons();
  switch (weaponClass) {
    case 0: return static_cast<std::int32_t>(w.m_dicWeaponTuji.size());
    case 1: return static_cast<std::int32_t>(w.m_dicWeaponSniper.size());
    case 2: return static_cast<std::int32_t>(w.m_dicWeaponMachine.size());
    default: return 0;
  }
}

std::int32_t ShownWeapon() {
  auto& w = Weapons();
  return weapon_ids::WeaponId(w.m_currentWeaponType, w.m_currentUiWeapon);
}

// The gun in the loadout slot of a class; 0 for an empty slot.
std::int32_t SlotWeapon(std::int32_t weaponClass) {
  if (weaponClass < 0 || weaponClass > 2) return 0;
  const std::int32_t value = PlayerDataManager::GetInstance().P_weaponData[static_cast<size_t>(weaponClass)].m_weaponID;
  return value >= 1000 ? value / 1000 : 0;
}

bool IsEquipped(std::int32_t weaponId) {
  return PlayerDataManager::GetInstance().IsEquipedWeapon(weapon_ids::LoadoutId(weaponId));
}

void Refreshed() {
  GlobalEventRegistry::Send(EventName::WEAPONLEFTRIGHT);
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
}

}  // namespace

// ---- WeaponChange ----

void WeaponChange::Awake() {
  if (auto* b = GetComponent<engine::canvas::Button>()) b->AddListener(this, &WeaponChange::Click);
}

void WeaponChange::OnEnable() {
  Colour();
  GlobalEventRegistry::Register(EventName::WEAPONLEFTRIGHT, EventOwner(this), MethodTag("Colour"), [this] { Colour(); });
}

void WeaponChange::OnDisable() {
  GlobalEventRegistry::Unregister(EventName::WEAPONLEFTRIGHT, EventOwner(this), MethodTag("Colour"));
}

void WeaponChange::Colour() {
  auto* image = GetComponent<engine::canvas::Image>();
  if (image == nullptr) return;
  auto& w = Weapons();
  const std::string& name = object()->name();
  const bool atEnd = name == "ButtonWpLeft" ? w.m_currentUiWeapon <= 0
                     : name == "ButtonWpRight" ? w.m_currentUiWeapon >= ClassSize(w.m_currentWeaponType) - 1
                                               : false;
  image->color = {1, 1, 1, atEnd ? kDimAlpha : 1.f};
}

void WeaponChange::Click() {
  const std::string& name = object()->name();
  if (name != "ButtonWpLeft" && name != "ButtonWpRight") return;
  Weapons().weponChange(name == "ButtonWpLeft" ? -1 : 1);
  Refreshed();
  older_canvas::PlayButton();
}

// ---- WeaponchangeType ----

void WeaponchangeType::Awake() {
  for (int tab = 0; tab < kTabs; ++tab) {
    if (engine::Object* o = Find(*this, "ImageWep" + std::to_string(tab)))
      if (auto* b = o->GetComponent<engine::canvas::Button>()) {
        engine::Handle<WeaponchangeType> self(this);
        b->AddListener([self, tab] {
          if (auto* s = self.get()) s->Tap(tab);
        });
      }
  }
}

void WeaponchangeType::OnEnable() {
  RefreshRedPoints();
  GlobalEventRegistry::Register(EventName::PLAYERDATACHANGE, EventOwner(this), MethodTag("RefreshRedPoints"),
                                [this] { RefreshRedPoints(); });
}

void WeaponchangeType::OnDisable() {
  GlobalEventRegistry::Unregister(EventName::PLAYERDATACHANGE, EventOwner(this), MethodTag("RefreshRedPoints"));
}

void WeaponchangeType::Tap(int tab) {
  auto& w = Weapons();
  if (tab == 0) {
    w.weponChangeType(0);
    w.m_showAllWeapon = true;
  } else if (tab >= 1 && tab <= 3) {
    w.weponChangeType(tab - 1);
    w.m_showAllWeapon = false;
  } else if (tab == 4) {
    if (engine::Object* o = Find(*this, "ImageWep4")) {
      if (auto* image = o->GetComponent<engine::canvas::Image>()) {
        image->SetEnabled(true);
        image->color.w = 1;
      }
    }
    flashAlpha = 1;
    flashing = true;
  }
  older_canvas::PlayButton();
  GlobalEventRegistry::Send(EventName::WEAPONUIREFRESH);
  GlobalEventRegistry::Send(EventName::WEAPONLEFTRIGHT);
  // The highlight sits on the tab of the class shown, 8 above it.
  const int shownTab = w.m_showAllWeapon ? 0 : w.m_currentWeaponType + 1;
  engine::Object* marker = Find(*this, "selected");
  engine::Object* at = Find(*this, "ImageWep" + std::to_string(shownTab));
  if (marker && at) marker->transform().SetLocalPosition(at->transform().localPosition() + glm::vec3(0, 8, 0));
}

void WeaponchangeType::Update() {
  if (!flashing) return;
  flashAlpha = std::max(0.f, flashAlpha - 0.01f);
  engine::Object* o = Find(*this, "ImageWep4");
  auto* image = o ? o->GetComponent<engine::canvas::Image>() : nullptr;
  if (image) image->color.w = flashAlpha;
  if (flashAlpha <= 0) {
    flashing = false;
    if (image) image->SetEnabled(false);
  }
}

void WeaponchangeType::RefreshRedPoints() {
  for (int tab = 0; tab < kTabs; ++tab) {
    // Tabs 1..3 stand for classes 0..2; "all" is class 0 as well.
    const int weaponClass = tab == 0 ? 0 : tab - 1;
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
  const std::string& name = object()->name();
  if (name == "ButtonMaxComp") Weapons().weaponChangeCompareMode(WeaponDataManager::WEAPONCOMPAREMAX);
  else if (name == "ButtonLevelComp") Weapons().weaponChangeCompareMode(WeaponDataManager::WEAPONCOMPARELEVEL);
}

// ---- WeponEquip and WeponLevelUp ----

void WeponEquip::Awake() {
  if (auto* b = GetComponent<engine::canvas::Button>()) b->AddListener([this] { Click(); });
}

bool WeponEquip::Click() {
  // weponEquip puts the gun into the slot numbered by its class.
  if (!Weapons().weponEquip()) return false;
  older_canvas::PlayButton();
  return true;
}

void WeponLevelUp::Hide() { SetActive(*this, effect, false); }

// ---- WeaponDataSingle ----

void WeaponDataSingle::OnEnable() {
  updateUi();
  GlobalEventRegistry::Register(EventName::WEAPONUIREFRESH, EventOwner(this), MethodTag("updateUi"), [this] { updateUi(); });
}

void WeaponDataSingle::OnDisable() {
  GlobalEventRegistry::Unregister(EventName::WEAPONUIREFRESH, EventOwner(this), MethodTag("updateUi"));
}

void WeaponDataSingle::updateUi() {
  if (m_dataId < 0 || m_dataId >= 8) return;
  auto& w = Weapons();
  const std::int32_t shown = ShownWeapon();
  const std::string column = WeaponInfoMediator::m_useField[m_dataId];
  const bool maxMode = w.m_compareModel == WeaponDataManager::WEAPONCOMPAREMAX;
  const auto row = WeaponInfoMediator::RowValues(shown, m_dataId);
  const double base = arsenal::WeaponFloat(shown, column);
  const double firstStep = base + config::tables::wpn_up::Instance().getFloatById(
                                      std::to_string(shown * 1000 + 2), column + "_add");
  auto fill = [](double v, double max) {
    if (max == 0) return v == 0 ? 1.f : 0.f;
    const double r = v / max;
    return std::isfinite(r) ? static_cast<float>(std::clamp(r, 0.0, 1.0)) : 0.f;
  };
  const double value = maxMode ? row.maximum : row.current;
  if (auto* bar = older_canvas::ImageAt(*this, "barPower")) bar->fillAmount = maxMode ? 1.f : fill(row.current, row.maximum);
  if (auto* bar = older_canvas::ImageAt(*this, "barPowerUp")) bar->fillAmount = fill(firstStep, row.maximum);

  const bool rate = m_dataId == 1 || m_dataId == 2;
  SetText(*this, "Text", rate ? arsenal::PercentText(value) : arsenal::StatText(value));

  const std::int32_t weaponClass = w.m_currentWeaponType;
  const std::int32_t compared = SlotWeapon(weaponClass);
  const bool hide = IsEquipped(shown) || compared == 0;
  SetActive(*this, "ImageUpOrDown", !hide);
  SetActive(*this, "TextSpeedUp", !hide);
  if (hide) return;
  const auto other = WeaponInfoMediator::RowValues(compared, m_dataId);
  const double otherValue = maxMode ? other.maximum : other.current;
  const double diff = std::abs(value - otherValue);
  SetText(*this, "TextSpeedUp", rate ? arsenal::PercentText(diff) : arsenal::StatText(diff));
  if (auto* arrow = older_canvas::ImageAt(*this, "ImageUpOrDown")) arrow->sprite = otherValue > value ? "down" : "up";
}

// ---- WeaponCanvasUI ----

void WeaponCanvasUI::Awake() {
  older_canvas::OnClick(*this, "weaponInfoPanel/buyButton", [this] { Buy(); });
  older_canvas::OnClick(*this, "weaponInfoPanel/dressButton", [this] { Dress(); });
  older_canvas::OnClick(*this, "weaponInfoPanel/upgradeButton", [this] { OpenUpgrade(); });
  older_canvas::OnClick(*this, "ItemGetUi/Panel/Button", [this] { SetActive(*this, "ItemGetUi", false); });
  SetActive(*this, "ItemGetUi", false);
}

void WeaponCanvasUI::OnEnable() {
  EventOwner me(this);
  GlobalEventRegistry::Register(EventName::WEAPONUIREFRESH, me, MethodTag("Redraw"), [this] { Redraw(); });
  GlobalEventRegistry::Register(EventName::ITEMSOURCEOFGETOPEN, me, MethodTag("ShowItemSource"),
                                [this](int id) { ShowItemSource(id); });
  GlobalEventRegistry::RegisterTarget(object(), EventName::MAINMENUBACK, me, MethodTag("MainMenuBack"),
                                      [this] { MainMenuBack(); });
  Redraw();
}

void WeaponCanvasUI::OnDisable() {
  EventOwner me(this);
  GlobalEventRegistry::Unregister(EventName::WEAPONUIREFRESH, me, MethodTag("Redraw"));
  GlobalEventRegistry::Unregister(EventName::ITEMSOURCEOFGETOPEN, me, MethodTag("ShowItemSource"));
  GlobalEventRegistry::UnregisterTarget<0>(object(), EventName::MAINMENUBACK, me, MethodTag("MainMenuBack"));
}

void WeaponCanvasUI::Redraw() {
  auto& w = Weapons();
  const std::int32_t id = ShownWeapon();
  const WeaponDataManager::CL_WEAPONINFO* record = w.FindWeapon(id);
  const bool owned = record && !record->m_isLock;
  if (engine::Object* anchor = Find(*this, "gun"); anchor && id != m_modelWeapon) {
    if (engine::Object* old = model.get()) engine::Object::Destroy(old);
    model = engine::Resources::Instantiate("items/" + arsenal::WeaponText(id, "wpn_model"), anchor);
    m_modelWeapon = id;
  }
  SetText(*this, "weaponInfoPanel/name", arsenal::WeaponText(id, "wpn_name"));
  SetText(*this, "weaponInfoPanel/type", arsenal::WeaponText(id, "type_name"));
  SetText(*this, "weaponInfoPanel/star", std::to_string(arsenal::WeaponInt(id, "highest_star")));
  SetText(*this, "weaponInfoPanel/introduce", arsenal::WeaponText(id, "wpn_introduce"));
  SetText(*this, "weaponInfoPanel/combat", std::to_string(arsenal::WeaponInt(id, "wpn_combat") + w.GetWeaponCurCombat(id)));
  const bool equipped = IsEquipped(id);
  SetActive(*this, "weaponInfoPanel/dressButton", owned && !equipped);
  SetActive(*this, "weaponInfoPanel/dressed", owned && equipped);
  bool allMax = true;
  for (std::int32_t p = 1; p <= WeaponDataManager::WEAPONPARTALLNUM; ++p) allMax = allMax && w.IsWeaponPartMax(p, id);
  SetActive(*this, "weaponInfoPanel/upgradeButton", owned && !allMax);
  SetActive(*this, "weaponInfoPanel/upgradeButton/redTip", owned && w.IsWeaponUp(id));
  SetActive(*this, "weaponInfoPanel/max", owned && allMax);
  SetActive(*this, "weaponInfoPanel/notOwned", !owned);
  // Guns given by the VIP package and the sign-in have no price.
  const bool pay = !owned && id == 1102, sign = !owned && id == 1301;
  SetActive(*this, "weaponInfoPanel/special/pay", pay);
  SetActive(*this, "weaponInfoPanel/special/sign", sign);
  SetActive(*this, "weaponInfoPanel/special/wujin", false);
  SetActive(*this, "weaponInfoPanel/special/xinbin", false);
  SetActive(*this, "weaponInfoPanel/buyButton", !owned && !pay && !sign);
  if (!owned) {
    const auto goods = BuyManager::GetKindsById(static_cast<EN_KindType>(arsenal::WeaponInt(id, "wpn_shop_ID")));
    // The price as the purchase charges it.
    SetText(*this, "weaponInfoPanel/buyButton/price", std::to_string(BuyManager::ChargeOf(goods.goodUnit, goods.goodPrice)));
  }
}

void WeaponCanvasUI::Buy() {
  older_canvas::PlayButton();
  BuyManager::GetInstance().GoodBuy(static_cast<EN_KindType>(arsenal::WeaponInt(ShownWeapon(), "wpn_shop_ID")));
}

void WeaponCanvasUI::Dress() {
  if (Weapons().weponEquip()) older_canvas::PlayButton();
}

void WeaponCanvasUI::OpenUpgrade() {
  older_canvas::PlayButton();
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kUpgradeGuide);
  SetActive(*this, "weaponInfoPanel", false);
  SetActive(*this, "weaponUpgradePanel", true);
}

void WeaponCanvasUI::MainMenuBack() {
  engine::Object* upgrade = Find(*this, "weaponUpgradePanel");
  if (upgrade && upgrade->activeSelf()) {
    upgrade->SetActive(false);
    SetActive(*this, "weaponInfoPanel", true);
    Redraw();
    return;
  }
  older_canvas::Back();
}

void WeaponCanvasUI::ShowItemSource(int itemId) {
  SetActive(*this, "ItemGetUi", true);
  SetText(*this, "ItemGetUi/Panel/name", arsenal::ItemText(itemId, "items_name"));
}

void WeaponCanvasUI::LookWeapon() { Weapons().MarkLookedAt(ShownWeapon()); }

// ---- WeaponPartUI ----

std::int32_t WeaponPartUI::Weapon() const { return ShownWeapon(); }

void WeaponPartUI::Awake() {
  older_canvas::OnClick(*this, "partInfo/buttonGrid/upgradeButton", [this] { GoldUpgrade(); });
  older_canvas::OnClick(*this, "partInfo/buttonGrid/diamondUpgrade", [this] { DiamondUpgrade(); });
  older_canvas::OnClick(*this, "onceButton", [this] { OnceMax(); });
  older_canvas::OnClick(*this, "allButton", [this] { AllMax(); });
}

void WeaponPartUI::OnEnable() {
  EventOwner me(this);
  GlobalEventRegistry::Register(EventName::PLAYERDATACHANGE, me, MethodTag("Redraw"), [this] { Redraw(); });
  // The bought maximum reaches the part here, whichever screens the scene holds.
  GlobalEventRegistry::Register(EventText::PartLevelUpMax, me, MethodTag("OnBoughtMax"), [this] { OnBoughtMax(); });
  GlobalEventRegistry::Register(EventName::SDKPAYHANDLE, me, MethodTag("OnPay"), [this](EN_KindType kind, EN_PAYSTATE state) {
    if (kind != EN_KindType::e_WEAPONALLMAX || state != EN_PAYSTATE::e_success) return;
    auto& w = Weapons();
    const std::int32_t id = Weapon();
    // Parts already at their maximum are not counted again.
    std::int32_t raised = 0;
    for (std::int32_t p = 1; p <= WeaponDataManager::WEAPONPARTALLNUM; ++p) raised += !w.IsWeaponPartMax(p, id);
    w.OnceUpgradeAllMax();
    Raised(raised * WeaponDataManager::WEAPONMAXLEVEL);
  });
  SelectPart(part);
}

void WeaponPartUI::OnDisable() {
  EventOwner me(this);
  GlobalEventRegistry::Unregister(EventName::PLAYERDATACHANGE, me, MethodTag("Redraw"));
  GlobalEventRegistry::Unregister(EventText::PartLevelUpMax, me, MethodTag("OnBoughtMax"));
  GlobalEventRegistry::Unregister(EventName::SDKPAYHANDLE, me, MethodTag("OnPay"));
}

void WeaponPartUI::SelectPart(int p) {
  part = std::clamp(p, 1, static_cast<int>(WeaponDataManager::WEAPONPARTALLNUM));
  Weapons().ChosePartByWeapon(part, Weapon());
  Redraw();
}

void WeaponPartUI::Redraw() {
  auto& w = Weapons();
  const std::int32_t id = Weapon();
  w.ChosePartByWeapon(part, id);
  const auto& now = w.m_curPartData;
  const bool max = w.IsWeaponPartMax(part, id);
  SetText(*this, "partInfo/level", "Lv." + std::to_string(weapon_ids::LevelOf(w.GetPartTrueID(part, id))));
  SetActive(*this, "partInfo/max", max);
  SetActive(*this, "partInfo/buttonGrid", !max);
  SetActive(*this, "partInfo/noMaters", !max && now.m_requestMaters.empty());
  SetActive(*this, "partInfo/needMaters", !max && !now.m_requestMaters.empty());
  const bool poor = PlayerDataManager::GetInstance().GoldMoney() < now.m_needGold;
  SetText(*this, "partInfo/buttonGrid/upgradeButton/Text",
          std::string(poor ? "<color=#ff0000>" : "<color=#ffffff>") + std::to_string(now.m_needGold) + "</color>");
  SetActive(*this, "partInfo/buttonGrid/diamondUpgrade", !max && w.IsShowQuickUpgrade());
  SetText(*this, "partInfo/buttonGrid/diamondUpgrade/Text", std::to_string(now.m_needDiamond));
  SetActive(*this, "onceButton", !max);
  bool allMax = true;
  for (std::int32_t p = 1; p <= WeaponDataManager::WEAPONPARTALLNUM; ++p) allMax = allMax && w.IsWeaponPartMax(p, id);
  SetActive(*this, "allButton", !allMax);
}

void WeaponPartUI::Raised(std::int32_t levels) {
  Redraw();
  if (levels <= 0) return;
  AudioMusicManager::PlayEffectByID(kLevelUpSound);
  ++levelUpEffects;
  older_canvas::Statistics(UpgradeInfoMediator::kUpgradeWeaponPart, levels);
  GlobalEventRegistry::Send(EventText::RefreshRedPoint);
}

void WeaponPartUI::GoldUpgrade() {
  GlobalEventRegistry::Send(EventText::GUIDE_FINISH, kGoldGuide);
  auto& w = Weapons();
  const std::int32_t id = Weapon();
  if (w.IsWeaponPartMax(part, id)) return;
  w.ChosePartByWeapon(part, id);
  if (!w.CheckMater()) {
    if (auto* pop = meta::Services::Instance().popUi) pop->ShowPresentPopUI(meta::PopUiManager::EN_PopType::e_CustomDialog, kShortMaterials);
    return;
  }
  auto& profile = PlayerDataManager::GetInstance();
  const std::int32_t goldBefore = profile.GoldMoney();
  if (w.WeaponPartUpgrade(part, id)) {
    Raised(1);
  } else if (profile.GoldMoney() == goldBefore) {
    // Nothing was paid: the gold is short.
    if (auto* pop = meta::Services::Instance().popUi) pop->ShowPresentPopUI(meta::PopUiManager::EN_PopType::e_ABigGold, "");
  } else {
    // A failed roll: paid, the level stays.
    Redraw();
  }
}

void WeaponPartUI::DiamondUpgrade() {
  auto& w = Weapons();
  const std::int32_t id = Weapon();
  w.ChosePartByWeapon(part, id);
  if (!w.IsShowQuickUpgrade() || w.IsWeaponPartMax(part, id)) return;
  const std::int32_t price = w.m_curPartData.m_needDiamond;
  if (w.QuickPartUpgrade(part, id)) {
    Raised(1);
  } else if (auto* pop = dynamic_cast<::PopUiManager*>(meta::Services::Instance().popUi)) {
    pop->ShowDiamondGift(static_cast<float>(price));
  }
}

void WeaponPartUI::OnceMax() {
  if (Weapons().IsWeaponPartMax(part, Weapon())) return;
  auto& buy = BuyManager::GetInstance();
  buy.OnceUpgrade = 1;
  buy.ShopBuy(EN_KindType::e_OnceMaxLevel);
}

void WeaponPartUI::OnBoughtMax() {
  if (BuyManager::GetInstance().OnceUpgrade != 1) return;
  auto& w = Weapons();
  const std::int32_t id = Weapon();
  if (w.IsWeaponPartMax(part, id)) return;
  w.OnceUpgradeMax(part, id);
  // A bought maximum counts as 40 upgrades, as on the current screens.
  Raised(WeaponDataManager::WEAPONMAXLEVEL);
}

void WeaponPartUI::AllMax() {
  older_canvas::PlayButton();
  BuyManager::GetInstance().ShopBuy(EN_KindType::e_WEAPONALLMAX);
}

void RegisterOlderWeaponComponents() {
  engine::ComponentRegistry::Register<WeaponChange>("WeaponChange");
  engine::ComponentRegistry::Register<WeaponchangeType>("WeaponchangeType");
  engine::ComponentRegistry::Register<WeaponCompare>("WeaponCompare");
  engine::ComponentRegistry::Register<WeponEquip>("WeponEquip");
  engine::ComponentRegistry::Register<WeponLevelUp>("WeponLevelUp");
  engine::ComponentRegistry::Register<WeaponDataSingle>("WeaponDataSingle");
  engine::ComponentRegistry::Register<WeaponCanvasUI>("WeaponCanvasUI");
  engine::ComponentRegistry::Register<WeaponPartUI>("WeaponPartUI");
}
