/*
 * Presents one weapon with its attack value and eight stat rows, and offers to buy, equip or
 * upgrade it. OnShow takes the weapon id from the data passed in and fills the page; later events
 * redraw the numbers or the buttons for that id. Whether current or maximum values appear depends
 * on m_compareModel, which lives in WeaponDataManager, so SetATK and RenderRow have to run again
 * after it changes. The equip picker is a second page of the same view, switched through the
 * root's m_c1.
 */
#include "screens/arsenal/weapon_info_mediator.h"

#include <algorithm>
#include <cmath>

#include "combat/weapons/weapon_data_manager.h"
#include "combat/weapons/weapon_ids.h"
#include "config/config_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/buy_manager.h"
#include "profile/player_data_manager.h"
#include "screens/arsenal/arsenal_common.h"
#include "ui_packages/Common.h"
#include "ui_packages/Weapon.h"
#include "ui_packages/WeaponInfo.h"

namespace {
constexpr const char* kGoldIcon = "ui://ee4hz1whkmdpe";
constexpr const char* kDiamondIcon = "ui://ee4hz1whkmdpd";
using Unit = GameDefine::EN_UnitType;
}  // namespace

// The row number indexes this array, m_attributeName and m_fieldArray together. Row 3, for
// example, is fire_rate, shown as "Rate of fire", with its bonus from part 6.
const char* const WeaponInfoMediator::m_useField[8] = {"fire_power", "penetrate",     "crit",     "fire_rate",
                                                       "magazine_size", "reload_speed", "accuracy", "recoil"};
const char* const WeaponInfoMediator::m_attributeName[8] = {
    "Damage", "Penetration Rate", "Crit", "Rate of fire", "Clip Capacity", "Change Speed", "Precision", "Recoil"};

WeaponInfo::UI_WeaponInfo* WeaponInfoMediator::Root() const { return dynamic_cast<WeaponInfo::UI_WeaponInfo*>(view()); }
WeaponInfo::UI_Com_weaponInfo* WeaponInfoMediator::Info() const {
  return Root()->m_attributeScaleCom->m_attributeCom.get();
}

void WeaponInfoMediator::OnShow() {
  arsenal::ScaleToDesign(Info());
  arsenal::ScaleToDesign(Root()->m_changeWeaponScaleCom->m_changeWeaponCom.get());
  AddListener();
  if (!data()) return;
  // The pointer form of any_cast gives null for another type instead of throwing, and weaponId
  // then stays as it was. Just the id is taken, since the record in the data is a copy that can
  // grow old.
  if (const auto* record = std::any_cast<WeaponDataManager::CL_WEAPONINFO>(&data()->weaponData))
    weaponId = record->m_id;
  // Returns to the info page in case the screen was last left with the equip picker open.
  Root()->m_c1->SetSelectedIndex(0);
  Root()->m_t0->Play([] {
    GlobalEventRegistry::Send(EventText::UIWaitEvent, 8);
    GlobalEventRegistry::Send(EventText::UIWaitEvent, 28);
  });
  auto* info = Info();
  arsenal::SetIcon(info->m_gunItemCom->m_icon.get(), arsenal::WeaponText(weaponId, "wpn_config"));
  const std::int32_t stars = arsenal::WeaponInt(weaponId, "highest_star");
  // Pages start at 0 for three stars, so a five-star weapon selects page 2.
  arsenal::SelectPage(info->m_gunItemCom->m_c1, stars - 3);
  arsenal::ShowStars(info, stars);
  info->m_name->SetText(arsenal::WeaponText(weaponId, "wpn_name"));
  // The mode is kept in the manager and outlives this screen, so the tab is set to match it and
  // not the other way round.
  const bool maxMode = WeaponDataManager::Instance().m_compareModel == WeaponDataManager::WEAPONCOMPAREMAX;
  (maxMode ? info->m_attributeTab->m_maxTab : info->m_attributeTab->m_attributeTab)->SetSelected(true);
  SetATK();
  InitAttributeList();
  InitBtnState();
}

void WeaponInfoMediator::OnHide() { RemoveListener(); }

void WeaponInfoMediator::AddListener() {
  auto* info = Info();
  info->m_btnClose->onClick.Set([this](auto&) { HideSelf(); });
  info->m_attributeTab->m_attributeTab->onChanged.Set([this](engine::ui::EventContext& ctx) {
    if (ctx.sender->asButton()->selected()) OnCompareChanged(WeaponDataManager::WEAPONCOMPARELEVEL);
  });
  info->m_attributeTab->m_maxTab->onChanged.Set([this](engine::ui::EventContext& ctx) {
    if (ctx.sender->asButton()->selected()) OnCompareChanged(WeaponDataManager::WEAPONCOMPAREMAX);
  });
  info->m_buyBtn->onClick.Set([this](auto&) { OnClickBuy(); });
  info->m_equipBtn->onClick.Set([this](auto&) { OnClickEquip(); });
  info->m_upgradeBtn->onClick.Set([this](auto&) { OnClickUpgrade(); });
  Root()->m_bgBtn2->onClick.Set([this](auto&) { OnClickCloseEquip(); });
  auto* picker = Root()->m_changeWeaponScaleCom->m_changeWeaponCom.get();
  picker->m_mainItem->onClick.Set([this](auto&) { OnSelectEquip(0); });
  picker->m_subItem->onClick.Set([this](auto&) { OnSelectEquip(1); });
  if (!m_subscriptions.empty()) return;
  EventOwner me(this);
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::PLAYERDATACHANGE, me, "OnDataChange", [this] { InitBtnState(); });
  m_subscriptions +=
      GlobalEventRegistry::Subscribe(EventName::WEAPONUIREFRESH, me, "OnDataChange", [this] { InitBtnState(); });
  // The upgrade screen sends this after a part has risen. Ownership is not affected, so the
  // buttons are left out.
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::RefreshWeaponInfo, me, "RefreshWeaponInfo", [this] {
    SetATK();
    InitAttributeList();
  });
}

void WeaponInfoMediator::RemoveListener() {
  m_subscriptions.Clear();
}

void WeaponInfoMediator::SetATK() {
  if (weaponId == 0) return;
  auto& weapons = WeaponDataManager::Instance();
  std::int32_t attack = arsenal::WeaponInt(weaponId, "wpn_combat");
  if (weapons.m_compareModel == WeaponDataManager::WEAPONCOMPAREMAX) {
    // GetPartMaxLevel's result serves as a wpn_parts row id here, not as a level to display. The
    // bonuses add up on the base: 500 with parts giving 20 and 30 makes 550.
    for (std::int32_t p = 1; p <= WeaponDataManager::WEAPONPARTALLNUM; ++p)
      attack += config::tables::wpn_parts::Instance().getIntById(std::to_string(weapons.GetPartMaxLevel(p, weaponId)),
                                                                 "wpn_combat_add");
  } else {
    attack += weapons.GetWeaponCurCombat(weaponId);
  }
  Info()->m_atk->SetText(std::to_string(attack));
}

WeaponInfoMediator::Row WeaponInfoMediator::RowValues(std::int32_t weaponId, int row) {
  auto& weapons = WeaponDataManager::Instance();
  // row must be 0..7, as it is not checked here. A base of 30 with a bonus of 5 now and 20 at most
  // gives {35, 50}, which BarValue turns into 70.
  const double base = arsenal::WeaponFloat(weaponId, m_useField[row]);
  if (row == 0) return {base + weapons.GetWeaponCurAttack(weaponId, 0), base + weapons.GetWeaponMaxAttack(weaponId)};
  // Row 0 was handled above because its bonus comes from the whole weapon; the remaining rows each
  // take theirs from a single part.
  const std::int32_t part = m_fieldArray[row];
  return {base + weapons.GetPartCurAttachAttr(weaponId, 0, part), base + weapons.GetPartMaxAttachAttr(weaponId, part)};
}

// A maximum of 0 has no ratio, and a stat that falls as its part rises
// (recoil) can stand above its maximum: the bar stays within 0..100.
double WeaponInfoMediator::BarValue(const Row& r) {
  // A stat that is 0 now and at its maximum has nothing left to gain and shows a full bar.
  if (r.maximum == 0) return r.current == 0 ? 100 : 0;
  const double v = r.current / r.maximum * 100;
  // std::clamp does not remove a NaN, hence the separate test. A current 12 against a maximum of 8
  // gives 150 and is cut to 100.
  return std::isfinite(v) ? std::clamp(v, 0.0, 100.0) : 0;
}

void WeaponInfoMediator::InitAttributeList() {
  if (weaponId == 0) return;
  auto* list = Info()->m_attributeList.get();
  list->RemoveChildrenToPool();
  list->itemRenderer = [this](int index, engine::ui::GObject* cell) { RenderRow(index, cell); };
  list->SetNumItems(8);
}

void WeaponInfoMediator::RenderRow(int index, engine::ui::GObject* obj) {
  auto* cell = dynamic_cast<WeaponInfo::UI_Com_attributeItem*>(obj);
  if (cell == nullptr || index < 0 || index >= 8) return;
  cell->m_name->SetText(m_attributeName[index]);
  const Row r = RowValues(index);
  const bool maxMode = WeaponDataManager::Instance().m_compareModel == WeaponDataManager::WEAPONCOMPAREMAX;
  cell->m_valueProg->TweenValue(BarValue(r), 0.2f);
  // In this mode the maximum itself is the value shown, so the bar heads for full whatever the
  // current ratio is.
  if (maxMode) cell->m_valueProg->TweenValue(100, 0.2f);
  const double shown = maxMode ? r.maximum : r.current;
  // Rows 1 and 2 are penetration and crit, the same two stats that the upgrade screen writes as
  // percentages.
  cell->m_value1->SetText(index == 1 || index == 2 ? arsenal::PercentText(shown) : arsenal::StatText(shown));
}

void WeaponInfoMediator::InitBtnState() {
  const WeaponDataManager::CL_WEAPONINFO* record = WeaponDataManager::Instance().FindWeapon(weaponId);
  if (record == nullptr) return;
  auto* info = Info();
  // Has to stand before the general locked case, which would otherwise offer these two weapons for
  // sale. Once unlocked they take the same path as other owned weapons.
  if (record->m_isLock && (weaponId == 1102 || weaponId == 1301)) {
    info->m_c1->SetSelectedIndex(3);
    info->m_notice->SetText(weaponId == 1102 ? "Vip package get" : "Sign-in reward");
    return;
  }
  if (record->m_isLock) {
    info->m_c1->SetSelectedIndex(0);
    const auto goods = BuyManager::GetKindsById(static_cast<EN_KindType>(arsenal::WeaponInt(weaponId, "wpn_shop_ID")));
    auto* buy = info->m_buyBtn.get();
    // The price as the purchase charges it (the VIP discount truncated).
    if (goods.goodUnit == Unit::UnitGold || goods.goodUnit == Unit::UnitDiamond) {
      buy->m_cost->SetText(std::to_string(BuyManager::ChargeOf(goods.goodUnit, goods.goodPrice)));
      arsenal::SetIcon(buy->m_currency.get(), goods.goodUnit == Unit::UnitGold ? kGoldIcon : kDiamondIcon);
    } else {
      // No price in gold or diamonds: nothing of another weapon stays shown.
      buy->m_cost->SetText("");
      arsenal::SetIcon(buy->m_currency.get(), "");
    }
    return;
  }
  // The loadout stores a longer number than the weapon id, so the id is converted before the
  // comparison.
  const bool equipped = PlayerDataManager::GetInstance().IsEquipedWeapon(weapon_ids::LoadoutId(weaponId));
  info->m_c1->SetSelectedIndex(equipped ? 2 : 1);
}

void WeaponInfoMediator::OnClickBuy() {
  BuyManager::GetInstance().GoodBuy(static_cast<EN_KindType>(arsenal::WeaponInt(weaponId, "wpn_shop_ID")));
}

void WeaponInfoMediator::OnCompareChanged(std::int32_t mode) {
  // The mode comes first because both redraws below read it. Setting the same count of 8 again
  // draws the rows anew with the renderer from InitAttributeList.
  WeaponDataManager::Instance().weaponChangeCompareMode(mode);
  SetATK();
  Info()->m_attributeList->SetNumItems(8);
}

void WeaponInfoMediator::FillSlotCell(engine::ui::GObject* obj, std::int32_t value) {
  auto* cell = dynamic_cast<Weapon::UI_Com_weaponItem*>(obj);
  if (cell == nullptr || value < 1000) return;
  // Dropping the last three digits leaves the weapon id: 1301002 gives 1301. Values under 1000
  // carry no weapon and were turned away above.
  const std::int32_t w = value / 1000;
  const std::int32_t stars = arsenal::WeaponInt(w, "highest_star");
  cell->m_levelUpNotice->SetVisible(false);
  arsenal::SelectPage(cell->m_c1, stars - 3);
  arsenal::ShowStars(cell, stars);
  arsenal::SetIcon(cell->m_icon.get(), arsenal::WeaponText(w, "wpn_config"));
}

void WeaponInfoMediator::OnClickEquip() {
  Root()->m_t1->Play();
  Root()->m_c1->SetSelectedIndex(1);
  auto& profile = PlayerDataManager::GetInstance();
  auto* picker = Root()->m_changeWeaponScaleCom->m_changeWeaponCom.get();
  FillSlotCell(picker->m_mainItem.get(), profile.GetFirstWeaponIDs());
  FillSlotCell(picker->m_subItem.get(), profile.GetSecondWeaponIDs());
}

void WeaponInfoMediator::OnSelectEquip(std::int32_t slot) {
  auto& weapons = WeaponDataManager::Instance();
  const WeaponDataManager::CL_WEAPONINFO* record = weapons.FindWeapon(weaponId);
  // Slot 0 is the main weapon and 1 the sub weapon. When the manager refuses, the picker stays
  // open for another choice.
  if (record != nullptr && weapons.weaponEquip(*record, slot)) Root()->m_c1->SetSelectedIndex(0);
}

void WeaponInfoMediator::OnClickCloseEquip() { Root()->m_c1->SetSelectedIndex(0); }

void WeaponInfoMediator::OnClickUpgrade() {
  auto data = std::make_shared<ProxyData>();
  // UpgradeInfoMediator::OnShow reads the weapon id from mainIndex, so it has to be set before the
  // call.
  data->mainIndex = weaponId;
  GUIManager::Call(UINames::UPGRADEINFO_UI, true, data);
}
