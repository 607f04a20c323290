#pragma once
// The in-battle item purchase (BUYITEMPOP_UI), opened by the HUD's item
// buttons with none of the item left: mainIndex 0 shows the medical kit, 1
// the air bomb. While it is open game time stands still. It sells one lot by
// the pre-battle screen's rules; a purchase sends PLAYERDATACHANGE (the HUD
// redraws its buttons) and closes it, as does a tap on the background. Short
// of diamonds the diamond offer opens above it and it stays open.
//
// Time is stopped by setting the time scale, not through the nested pause
// counter. When the pop-up closes, by itself or by anyone else, it gives back
// what it took: scale 0 while the counter holds a pause, else the scale in
// force when it opened (so a pausing tutorial step stays paused).
#include "engine/listeners.h"
#include "battle/battle_item_shop.h"

namespace BuyItemPop {
class UI_BuyItemPop;
}

class BuyItemPopMediator : public BattleItemShop {
 public:
  BuyItemPop::UI_BuyItemPop* view() const;
  void OnShow() override;
  void OnHide() override;

  void OnClickClose();
  void RefreshCurrency();

 protected:
  Common::UI_Com_buyHP* medicalWidget() const override;
  Common::UI_Com_buyAirbomb* airBombWidget() const override;
  void OnBought() override;
  bool Selling() const override { return m_holdingTime; }

 private:
  void StopTime();
  void RestoreTime();
  mutable BuyItemPop::UI_BuyItemPop* m_view = nullptr;
  engine::Subscriptions m_subscriptions;
  bool m_holdingTime = false;
  double m_scaleBefore = 1;
};
