/*
 * Shows one bag item and lets the player sell some of it or leave for the shop or the weapons.
 * OnShow takes the item id from the screen data; texts, prices and counts are looked up by that id
 * in the items table and the inventory. Page 0 of the root controller is the plain view and page 1
 * the sell panel, whose chosen amount lives in sellCount and is redrawn by SetSellInfo. The count
 * left after a sale comes back through the ITEMUPDATEUI event, on which OnSellUpdate refreshes the
 * number or closes the screen.
 */
#include "screens/arsenal/item_info_mediator.h"

#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"
#include "meta/item_manager.h"
#include "screens/arsenal/arsenal_common.h"
#include "ui_packages/Common.h"
#include "ui_packages/ItemInfo.h"

namespace {
const char* TabTitle(int mainIndex) {
  switch (mainIndex) {
    case 1: return "Props";
    case 2: return "Gun Parts";
    case 3: return "Medals";
    case 4: return "Clips";
    default: return "";
  }
}
// The button set by the signs of items_use and items_buy.
int ButtonSet(std::int32_t use, std::int32_t buy) {
  // Zero counts with the positive values; only a negative cell, such as the -1 of a missing one,
  // means no. Use -1 with buy 5 gives set 0, both at 0 give 1, use 0 with buy -1 gives 2, and both
  // negative give 3.
  if (use < 0) return buy >= 0 ? 0 : 3;
  return buy >= 0 ? 1 : 2;
}
}  // namespace

ItemInfo::UI_ItemInfo* ItemInfoMediator::Root() const { return dynamic_cast<ItemInfo::UI_ItemInfo*>(view()); }
ItemInfo::UI_Com_itemInfo* ItemInfoMediator::Info() const {
  return Root()->m_itemInfoScaleCom->m_itemInfoCom.get();
}
ItemInfo::UI_Com_sellInfo* ItemInfoMediator::Sell() const {
  return Root()->m_sellInfoScaleCom->m_sellInfoCom.get();
}
// Asked anew at each call, so the sell limits follow the inventory as it changes.
std::int32_t ItemInfoMediator::Owned() const { return ItemManager::instance().getItemNumById(itemId); }

void ItemInfoMediator::OnShow() {
  auto* info = Info();
  auto* sell = Sell();
  arsenal::ScaleToDesign(info);
  arsenal::ScaleToDesign(sell);
  // Raised at once so that a removal timer still running from the last hide finds the screen shown
  // and leaves the subscription alone.
  m_shown = true;
  info->m_btnClose->onClick.Set([this](auto&) { OnClickClose(); });
  info->m_sellBtn->onClick.Set([this](auto&) { OnClickSell(); });
  info->m_buyBtn->onClick.Set([this](auto&) { OnClickBuy(); });
  info->m_useBtn->onClick.Set([this](auto&) { OnClickUse(); });
  sell->m_confirmBtn->onClick.Set([this](auto&) { OnClickConfirm(); });
  sell->m_subBtn->onClick.Set([this](auto&) { OnClickSub(); });
  sell->m_addBtn->onClick.Set([this](auto&) { OnClickAdd(); });
  sell->m_maxBtn->onClick.Set([this](auto&) { OnClickMax(); });
  Root()->m_bgBtn2->onClick.Set([this](auto&) { OnClickCloseSellInfo(); });
  // A removal still pending from the last hide is void now (see OnHide).
  if (m_subscriptions.empty()) {
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventName::ITEMUPDATEUI, EventOwner(this), "OnSellUpdate", [this] { OnSellUpdate(); });
  }

  // Without data the buttons are wired but no item is drawn.
  if (!data()) return;
  if (const auto* entry = std::any_cast<ItemMember>(&data()->bagItemData)) itemId = entry->getId();
  // The cached view may have been hidden with the sell panel open, so each show goes back to the
  // plain page.
  Root()->m_c1->SetSelectedIndex(0);
  info->m_title->SetText(TabTitle(data()->mainIndex));
  arsenal::FillItemCell(info->m_item.get(), itemId);
  info->m_name->SetText(arsenal::ItemText(itemId, "items_name"));
  info->m_haveNum->SetText(std::to_string(Owned()));
  info->m_desc->SetText(arsenal::ItemText(itemId, "items_describe"));
  info->m_sellMoney->SetText(arsenal::ItemText(itemId, "items_sell"));
  info->m_c1->SetSelectedIndex(ButtonSet(arsenal::ItemInt(itemId, "items_use"), arsenal::ItemInt(itemId, "items_buy")));
}

// The registration goes a little later, not during the ITEMUPDATEUI dispatch
// that may have closed the screen; a show in between keeps it.
void ItemInfoMediator::OnHide() {
  m_shown = false;
  // Each hide takes its own number, and its timer acts only while that number is the latest. After
  // hide, show and hide again within the delay, the first timer does nothing and the second hide
  // still gets its full delay.
  const int hide = ++m_hideCount;
  TimerUtil::In(kUnregisterDelay, TimerUtil::Callback(EventOwner(this), "UnregisterAll", [this, hide] {
                  if (!m_shown && hide == m_hideCount) StopListening();
                }));
}

void ItemInfoMediator::StopListening() {
  m_subscriptions.Clear();
}

void ItemInfoMediator::OnClickClose() { HideSelf(); }

void ItemInfoMediator::OnClickBuy() {
  HideSelf();
  GlobalEventRegistry::Send(EventText::GoShop);
}

void ItemInfoMediator::OnClickUse() {
  HideSelf();
  GlobalEventRegistry::Send(EventText::GoWeapon);
}

void ItemInfoMediator::OnClickSell() {
  // Nothing left to sell: the inventory would refuse it anyway.
  if (Owned() < 1) return;
  auto* sell = Sell();
  Root()->m_t1->Play();
  Root()->m_c1->SetSelectedIndex(1);
  arsenal::FillItemCell(sell->m_item.get(), itemId);
  sell->m_name->SetText(arsenal::ItemText(itemId, "items_name"));
  sell->m_haveNum->SetText(std::to_string(Owned()));
  // Each opening starts at 1, which the check for at least one owned item makes a valid amount.
  sellCount = 1;
  SetSellInfo();
}

void ItemInfoMediator::SetSellInfo() {
  auto* sell = Sell();
  sell->m_sellCount->SetText(std::to_string(sellCount));
  // Widened before multiplying: 50000 pieces at 50000 each make 2500000000, more than 32 signed
  // bits hold.
  const std::int64_t total = static_cast<std::int64_t>(arsenal::ItemInt(itemId, "items_sell")) * sellCount;
  sell->m_moneyCount->SetText(std::to_string(total));
}

// Stops at 1, so the panel cannot offer a sale of nothing.
void ItemInfoMediator::OnClickSub() {
  if (sellCount <= 1) return;
  --sellCount;
  SetSellInfo();
}

void ItemInfoMediator::OnClickAdd() {
  if (sellCount >= Owned()) return;
  ++sellCount;
  SetSellInfo();
}

void ItemInfoMediator::OnClickMax() {
  // Tests for a difference and not for less, so an amount above the stock is brought down as well:
  // 5 chosen with 3 left becomes 3.
  if (sellCount == Owned()) return;
  sellCount = Owned();
  SetSellInfo();
}

void ItemInfoMediator::OnClickConfirm() {
  // Fetched before the sale, which may hide the screen through OnSellUpdate while sell is still
  // running.
  auto* root = Root();
  // A refused sale keeps the sell panel open under the prompt that says why.
  if (!ItemManager::instance().sell(sellCount, itemId)) return;
  // The sale may have closed the screen; the view stays cached either way.
  root->m_c1->SetSelectedIndex(0);
}

void ItemInfoMediator::OnClickCloseSellInfo() { Root()->m_c1->SetSelectedIndex(0); }

// May still run shortly after a hide, until the delayed removal. With nothing left there is no
// item to show, so the screen closes. Only the plain view's count is refreshed; the sell panel
// reads its own when it is next opened.
void ItemInfoMediator::OnSellUpdate() {
  const std::int32_t owned = Owned();
  if (owned <= 0) {
    HideSelf();
    return;
  }
  Info()->m_haveNum->SetText(std::to_string(owned));
}
