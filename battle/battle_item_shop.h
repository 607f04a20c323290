#pragma once
// What the pre-battle screen and the in-battle purchase pop-up share: the two
// buy widgets of the Common package (the medical kit and the air bomb), their
// owned counts and their buy buttons.
#include <initializer_list>

#include "battle/battle_item_lots.h"
#include "framework/ui/gui_mediator.h"

namespace Common {
class UI_Com_buyHP;
class UI_Com_buyAirbomb;
}  // namespace Common

class BattleItemShop : public FGUIMediator {
 public:
  void OnClickBuyMedical();
  void OnClickBuyAirBomb();
  // The owned counts of items 403 and 901 into the two count texts.
  void RefreshItemCount();

 protected:
  virtual Common::UI_Com_buyHP* medicalWidget() const = 0;
  virtual Common::UI_Com_buyAirbomb* airBombWidget() const = 0;
  // After a lot was bought and granted.
  virtual void OnBought() { RefreshItemCount(); }
  // Whether the buy buttons sell now.
  virtual bool Selling() const { return true; }

  // Sets (replacing any earlier handler) the clicks of the two buy buttons.
  void SetBuyHandlers();
  // Scales each object to (f, f) for the design factor f = (root width ÷
  // (root height ÷ 1280)) ÷ 720 when f < 1, else to (1, 1).
  static void FitToDesign(std::initializer_list<engine::ui::GObject*> objects);

 private:
  void Buy(const BattleItemLot& lot);
};
