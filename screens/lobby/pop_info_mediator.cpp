/*
 * Fills the offer card from the page index given at opening, keeps the goods looked up for it, and
 * hands their kind to the purchase when the button is tapped. OnShow wires the buttons and the
 * listener before it reads the data, OnClickBuy relies on the goods OnShow stored, and OnHide
 * drops the listener.
 */
#include "screens/lobby/pop_info_mediator.h"

#include <charconv>

#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "screens/lobby/lobby_common.h"
#include "ui_packages/PopInfo.h"

PopInfo::UI_PopInfo* PopInfoMediator::view() const {
  // The cast is kept once it succeeds; while it gives null it is tried again on the next call.
  if (!m_view) m_view = dynamic_cast<PopInfo::UI_PopInfo*>(GUIMediator::view());
  return m_view;
}

PopInfo::UI_Com_popInfo* PopInfoMediator::card() const {
  PopInfo::UI_PopInfo* root = view();
  return root ? root->m_popComScale->m_popInfoCom.get() : nullptr;
}

EN_KindType PopInfoMediator::KindOf(int mainIndex) {
  switch (mainIndex) {
    case 0: return EN_KindType::e_VIPPre;
    case 1: return EN_KindType::e_BigGOld;
    case 2: return EN_KindType::e_BigDiamond;
    case 3: return EN_KindType::e_CheapGift;
    default: return EN_KindType::e_Null;
  }
}

std::string PopInfoMediator::PriceTitle(float price) {
  char text[64];
  // to_chars writes no terminating zero, so the string is built from the range between text and
  // end.
  auto [end, ec] = std::to_chars(text, text + sizeof text, price);
  return "$" + (ec == std::errc() ? std::string(text, end) : std::string("-1"));
}

void PopInfoMediator::OnShow() {
  PopInfo::UI_Com_popInfo* info = card();
  if (info == nullptr) return;
  lobby::FitToDesign(info);
  view()->m_bgBtn->onClick.Set([this](engine::ui::EventContext&) { HideSelf(); });
  info->m_buyBtn->onClick.Set([this](engine::ui::EventContext&) { OnClickBuy(); });
  // Removed at once when hidden: the registry lets a listener go while
  // BUYSTATE is being sent to it.
  if (m_subscriptions.empty()) {
    m_subscriptions +=
        GlobalEventRegistry::Subscribe(EventName::BUYSTATE, EventOwner(this), "OnBuyState", [this] { HideSelf(); });
  }
  if (!data()) return;
  selectType = data()->mainIndex;
  // An index off the pages leaves the controller as it is, while KindOf turns the same index into
  // e_Null for the lookup below.
  if (selectType >= 0 && selectType < info->m_c1->pageCount()) info->m_c1->SetSelectedIndex(selectType);
  m_kindInfo = BuyManager::GetKindsById(KindOf(selectType));
  info->m_buyBtn->SetTitle(PriceTitle(m_kindInfo.goodPrice));
}

void PopInfoMediator::OnHide() {
  m_subscriptions.Clear();
}

bool PopInfoMediator::OnClickBuy() {
  // Off the four pages there is no goods row to buy.
  if (static_cast<std::int32_t>(m_kindInfo.kindId) <= 0) return false;
  return BuyManager::GetInstance().ShopBuy(m_kindInfo.kindId);
}
