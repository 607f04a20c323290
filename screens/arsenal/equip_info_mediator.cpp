/*
 * Shows one piece of equipment and carries its upgrades through to the hero record. OnShow takes
 * the piece from the screen data, and InitInfo redraws everything from its main, now and next
 * records. The level button pays and, on the gold way, rolls; Succeeded then raises the piece,
 * redraws it and raises the hero's slot. The max button only starts a purchase, whose levels are
 * applied when the EquipLevelUpMax event comes in. Both ways rely on selectIndex, which InitInfo
 * derives from the piece id.
 */
#include "screens/arsenal/equip_info_mediator.h"

#include <cmath>

#include "engine/context.h"
#include "engine/prefs_batch.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/core/tools.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/graph_host.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/buy_manager.h"
#include "meta/item_manager.h"
#include "profile/hero_data.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "profile/services.h"
#include "screens/arsenal/arsenal_common.h"
#include "ui_packages/Common.h"
#include "ui_packages/EquipInfo.h"

// Indexed by slot, in the same order as the stat array in EquipExtraText; a change to one order
// needs the same change in the other.
const char* const TextAll::EQUIP_OTHER_NAME[5] = {"Crit Rate:", "Reloading:", "Item Cooling:", "Moving Speed:",
                                                  "Item Bonus:"};

namespace {
constexpr const char* kGoldIcon = "ui://ee4hz1whkmdpe";
constexpr const char* kDiamondIcon = "ui://ee4hz1whkmdpd";
constexpr const char* kLevelUpSound = "UI_levelup_wpn";
// Icons of the pieces the arsenal opens, by slot (piece 203 has none).
constexpr const char* kIcons[5] = {"ui://ektcjh59kmdp7", "ui://ektcjh59kmdp8", "", "ui://ektcjh59kmdp9",
                                   "ui://ektcjh59kmdpa"};

// The service may be absent; the upgrade then goes on without being counted in the statistics.
void Statistics(std::int32_t add) {
  if (auto* acts = engine::Service<profile::ActivityStatistics>())
    acts->StatisticsData(EquipInfoMediator::kUpgradeEquip, add);
}

}  // namespace

// Needs a view of class UI_EquipInfo, because the cast result is used at once.
EquipInfo::UI_Com_equipInfo* EquipInfoMediator::Info() const {
  auto* root = dynamic_cast<EquipInfo::UI_EquipInfo*>(view());
  return root->m_equipInfoScaleCom->m_equipInfoCom.get();
}

void EquipInfoMediator::OnShow() {
  arsenal::ScaleToDesign(Info());
  AddListener();
  dynamic_cast<EquipInfo::UI_EquipInfo*>(view())->m_t0->Play(
      [] { GlobalEventRegistry::Send(EventText::UIWaitEvent, 19); });
  // The pointer form of any_cast gives null for another type instead of throwing. A show without a
  // piece in its data therefore keeps the equipData of the last one, and with none at all InitInfo
  // is not run.
  if (data() && data()->equipData.has_value()) {
    if (auto* piece = std::any_cast<std::shared_ptr<EquipUIData>>(&data()->equipData)) equipData = *piece;
  }
  if (equipData) InitInfo();
}

void EquipInfoMediator::OnHide() { RemoveListener(); }

void EquipInfoMediator::AddListener() {
  auto* info = Info();
  // Handlers are replaced, not added, on every show.
  info->m_btnClose->onClick.Set([this](auto&) { HideSelf(); });
  info->m_maxBtn->onClick.Set([this](auto&) { OnClickMaxBtn(); });
  info->m_levelUpBtn->onClick.Set([this](auto&) { OnClickLevelUpBtn(); });
  // OnHide empties the set, so entries still in it mean a show without a hide in between;
  // returning keeps the handler from being registered twice.
  if (!m_subscriptions.empty()) return;
  m_subscriptions += GlobalEventRegistry::Subscribe(EventText::EquipLevelUpMax, EventOwner(this), "OnEquipLevelUpMax",
                                                    [this] { OnEquipLevelUpMax(); });
}

void EquipInfoMediator::RemoveListener() {
  m_subscriptions.Clear();
}

// A slot outside 0..4, such as the -1 of an unknown piece, falls back to stat 0, so the array is
// not read out of bounds. The sign is dropped per record before the two are combined: -0.5 and
// -0.25 count as 0.5 and 0.25.
std::string EquipExtraText(std::int32_t slot, const ST_EQUIPINFO& a, const ST_EQUIPINFO& b) {
  const int stat = slot < 0 || slot > 4 ? 0 : slot;
  auto extra = [stat](const ST_EQUIPINFO& r) {
    const float v[5] = {r.m_crit, r.m_reloadSpeed, r.m_cool, r.m_heroSpeed, r.m_itemPower};
    return std::fabs(v[stat]);
  };
  if (stat == 0 || stat == 4) return Tools::getPercentToFloat(extra(a) + extra(b));
  return Tools::GetTwoValueAdd(extra(a), extra(b));
}

std::string EquipInfoMediator::ExtraText(const ST_EQUIPINFO& a, const ST_EQUIPINFO& b) const {
  return EquipExtraText(selectIndex, a, b);
}

// Decides both the price InitInfo shows and the branch a click takes, so that button and purchase
// agree. It only asks; the spending is done in OnClickLevelUpBtn.
bool EquipInfoMediator::CheckGoldAndMatial() const {
  if (!equipData) return false;
  return PlayerDataManager::GetInstance().MoneyEnough(equipData->m_nowData.m_need_gold) && equipData->CheckMater();
}

// Needs equipData, which its callers check. Totals are the base record plus a level record: a
// power of 100 in main, 20 in now and 25 in next shows 120 beside 125.
void EquipInfoMediator::InitInfo() {
  auto* info = Info();
  const ST_EQUIPINFO& main = equipData->m_mainData;
  const ST_EQUIPINFO& now = equipData->m_nowData;
  const ST_EQUIPINFO& next = equipData->m_nextData;
  const std::int32_t id = main.m_id;
  // Id 204 gives slot 3; 200 or 206 gives -1, which leaves icon and label empty and makes the
  // upgrade handlers return early.
  selectIndex = id >= 201 && id <= 205 ? id - 201 : -1;
  arsenal::SetIcon(info->m_icon.get(), selectIndex >= 0 ? kIcons[selectIndex] : "");
  info->m_name->SetText(main.m_name);
  info->m_level->SetText(std::to_string(now.m_level));
  info->m_battleNow->SetText(std::to_string(main.m_power + now.m_power));
  info->m_lvNow->SetText(std::to_string(main.m_level));
  info->m_hpNow->SetText(std::to_string(main.m_hp + now.m_hp));
  info->m_armorNow->SetText(Tools::FormatDecimal(main.m_defense + now.m_defense));
  info->m_lastAtt->SetText(selectIndex >= 0 ? TextAll::EQUIP_OTHER_NAME[selectIndex] : "");
  info->m_lastNow->SetText(ExtraText(main, now));
  // At the last level the next-level texts are not filled, so m_nextData need not hold a real step
  // then.
  if (equipData->m_isMax) {
    info->m_c1->SetSelectedIndex(1);
  } else {
    info->m_c1->SetSelectedIndex(0);
    info->m_battleNext->SetText(std::to_string(main.m_power + next.m_power));
    info->m_lvNext->SetText(std::to_string(main.m_level + 1));
    info->m_hpNext->SetText(std::to_string(main.m_hp + next.m_hp));
    info->m_armorNext->SetText(Tools::FormatDecimal(main.m_defense + next.m_defense));
    info->m_lastNext->SetText(ExtraText(main, next));
    info->m_notice->SetVisible(now.m_request_count == 0);
  }
  auto* list = info->m_consumeList.get();
  // The old cells go back to the pool first, and the renderer must be set before SetNumItems,
  // which calls it for each index.
  list->RemoveChildrenToPool();
  list->itemRenderer = [this](int index, engine::ui::GObject* cell) { RenderMaterial(index, cell); };
  list->SetNumItems(static_cast<int>(now.m_request_maters.size()));

  auto* button = info->m_levelUpBtn.get();
  // Diamonds are offered only when gold or a material falls short and the step has a diamond
  // price, -1 meaning none. Without one the gold price stays up even if it cannot be paid, and the
  // click then tells what is missing.
  if (!CheckGoldAndMatial() && now.m_need_diamond != -1) {
    button->m_cost->SetText(std::to_string(now.m_need_diamond));
    button->SetTitle("DIAMOND UP");
    arsenal::SetIcon(button->m_currency.get(), kDiamondIcon);
    info->m_notice2->SetVisible(!equipData->m_isMax);
  } else {
    info->m_notice2->SetVisible(false);
    button->m_cost->SetText(std::to_string(now.m_need_gold));
    button->SetTitle("GOLD UP");
    arsenal::SetIcon(button->m_currency.get(), kGoldIcon);
  }
}

void EquipInfoMediator::RenderMaterial(int index, engine::ui::GObject* obj) {
  auto* cell = dynamic_cast<Common::UI_Com_consumeItem*>(obj);
  if (cell == nullptr || !equipData) return;
  const auto& maters = equipData->m_nowData.m_request_maters;
  if (index < 0 || index >= static_cast<int>(maters.size())) return;
  const auto& m = maters[static_cast<size_t>(index)];
  arsenal::FillMaterialCell(cell, m.m_id, m.m_count);
}

void EquipInfoMediator::OnClickLevelUpBtn() {
  // The last level has no next step to buy; a piece without a slot is not saved.
  if (!equipData || equipData->m_isMax || selectIndex < 0) return;
  // The price, the materials and the new level are stored as one group.
  engine::PrefsBatch batch;
  auto& profile = PlayerDataManager::GetInstance();
  // A copy, so the price stays that of the clicked step whatever the calls below do to equipData.
  const ST_EQUIPINFO now = equipData->m_nowData;
  // A step without a diamond price comes in here even when something is short. That is why
  // materials and gold are tested again one by one, each with its own prompt.
  if (CheckGoldAndMatial() || now.m_need_diamond == -1) {
    // Materials are checked before MoneyChange takes the gold, so a refusal for missing materials
    // costs nothing.
    if (!equipData->CheckMater()) {
      NoticeManager::ShowPrompt("Insufficient upgrade materials, please go to the level to collect!");
      return;
    }
    if (!profile.MoneyChange(-now.m_need_gold)) {
      arsenal::OpenPackOffer(1);
      NoticeManager::ShowPrompt("Gold not enough!");
      return;
    }
    equipData->CostMater();
    if (!equipData->CanSuccess()) {
      // A failed roll: the price and the materials are spent, the level stays.
      arsenal::CountEquipUpgrade();
      InitInfo();
      GlobalEventRegistry::Send(EventText::RefreshRedPoint);
      return;
    }
  } else if (!profile.DiamondsChange(-now.m_need_diamond)) {
    arsenal::OpenPackOffer(2);
    NoticeManager::ShowPrompt("Diamond not enough!");
    return;
  }
  // Reached after a won roll or a diamond payment; the latter makes no roll and spends neither
  // gold nor materials.
  Succeeded();
}

// LevelUp has to come before InitInfo, which draws from the piece's records. The hero record then
// gets the same single level, and RefreshRedPoint goes out last so that its listeners find the new
// values.
void EquipInfoMediator::Succeeded() {
  equipData->LevelUp();
  InitInfo();
  arsenal::RaiseHeroEquip(selectIndex, 1);
  PlayLevelUp();
  Statistics(1);
  arsenal::CountEquipUpgrade();
  GlobalEventRegistry::Send(EventText::RefreshRedPoint);
}

// The sound and the counter do not wait for the effect: while m_effect is still null,
// PlayUpgradeEffect just answers false.
void EquipInfoMediator::PlayLevelUp() {
  AudioMusicManager::PlayEffectDefaultEmitter(kLevelUpSound);
  ++levelUpEffects;
  arsenal::PlayUpgradeEffect(m_effect.get());
}

void EquipInfoMediator::OnInit() {
  FGUIMediator::OnInit();
  // The effect may arrive after the mediator is gone. The handle then gives null and the callback
  // does nothing, where a captured this would dangle.
  engine::Handle<EquipInfoMediator> self(this);
  HostAddressedObject(Info()->m_effect.get(), arsenal::kUpgradeEffect, [self](engine::Object* effect) {
    if (auto* m = self.get()) m->m_effect = effect;
  });
}

void EquipInfoMediator::OnClickMaxBtn() {
  // A piece at its last level is not bought again.
  if (!equipData || equipData->m_isMax || selectIndex < 0) return;
  auto& buy = BuyManager::GetInstance();
  // Set before ShopBuy so that the purchase finds it in place. No level changes here; that is left
  // to OnEquipLevelUpMax.
  buy.OnceUpgrade = 2;
  buy.ShopBuy(EN_KindType::e_OnceMaxLevel);
}

void EquipInfoMediator::OnEquipLevelUpMax() {
  if (!equipData || selectIndex < 0) return;
  // Taken before OnceMaxLevel changes the piece: level 12 with a maximum of 40 gives 28, the
  // amount the hero record must rise by. At the maximum the gap is 0 and the event changes
  // nothing.
  const std::int32_t levels = equipData->m_maxData.m_level - equipData->m_nowData.m_level;
  if (levels <= 0) return;
  equipData->OnceMaxLevel();
  InitInfo();
  arsenal::RaiseHeroEquip(selectIndex, levels);
  PlayLevelUp();
  // The whole jump counts as one upgrade, however many levels it spans.
  arsenal::CountEquipUpgrade();
  Statistics(40);
  GlobalEventRegistry::Send(EventText::RefreshRedPoint);
}
