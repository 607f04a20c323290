#pragma once
// The item info and sell screen (ITEMINFO_UI): one bag entry with its icon,
// texts, owned count and unit price; the sell panel picks a count from 1 to
// the owned count and shows the gold it brings.
#include <cstdint>

#include "engine/listeners.h"
#include "framework/ui/gui_mediator.h"

namespace ItemInfo {
class UI_ItemInfo;
class UI_Com_itemInfo;
class UI_Com_sellInfo;
}  // namespace ItemInfo

class ItemInfoMediator : public FGUIMediator {
 public:
  void OnShow() override;
  void OnHide() override;

  // The entry shown; its count is read from the inventory each time.
  std::int32_t itemId = 0;
  std::int32_t sellCount = 1;

  void OnClickClose();
  void OnClickSell();
  void OnClickBuy();
  void OnClickUse();
  void OnClickConfirm();
  void OnClickSub();
  void OnClickAdd();
  void OnClickMax();
  void OnClickCloseSellInfo();
  void OnSellUpdate();

  // The seconds of game time after a hide before the inventory is no longer heard.
  static constexpr double kUnregisterDelay = 0.1;

 private:
  ItemInfo::UI_ItemInfo* Root() const;
  ItemInfo::UI_Com_itemInfo* Info() const;
  ItemInfo::UI_Com_sellInfo* Sell() const;
  std::int32_t Owned() const;
  void SetSellInfo();
  void StopListening();

  engine::Subscriptions m_subscriptions;
  bool m_shown = false;
  // Counts hides: a delayed removal belongs to the hide that scheduled it.
  int m_hideCount = 0;
};
