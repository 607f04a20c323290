#pragma once
// The pack offer screen (POPINFO_UI): one of four packs sold for real money,
// chosen by mainIndex: 0 the VIP pack, 1 the big gold pack, 2 the big
// diamond pack, 3 the cheap gift (any other value shows that page and sells
// nothing). The buy button, titled "$" and the price, buys the pack and the
// screen closes on the purchase (BUYSTATE, from any screen); a purchase the
// currency ceiling refuses leaves it open. A tap on the background closes it.
#include <cstdint>
#include <string>

#include "engine/listeners.h"
#include "framework/ui/gui_mediator.h"
#include "meta/buy_manager.h"

namespace PopInfo {
class UI_PopInfo;
class UI_Com_popInfo;
}  // namespace PopInfo

class PopInfoMediator : public FGUIMediator {
 public:
  void OnShow() override;
  void OnHide() override;

  PopInfo::UI_PopInfo* view() const;
  PopInfo::UI_Com_popInfo* card() const;

  // The goods kind sold on page `mainIndex` (e_Null off the four pages).
  static EN_KindType KindOf(int mainIndex);
  // "$" and the price in its shortest decimal form ("$4.99", "$10").
  static std::string PriceTitle(float price);

  bool OnClickBuy();

  int selectType = 0;
  BuyManager::KindsInfo m_kindInfo;

 private:
  // BUYSTATE is heard while shown.
  engine::Subscriptions m_subscriptions;
  mutable PopInfo::UI_PopInfo* m_view = nullptr;
};
