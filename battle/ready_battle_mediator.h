#pragma once
// The pre-battle screen (READYBATTLE_UI), opened by the hall's play button
// and the level-complete screen's next button for GlobalData's selected
// level. It shows that level's three objectives and sells the medical kit and
// the air bomb for diamonds. It has no start button: on each show it asks the
// top bar for its back button ("SetBackBtn" true) and opens the bottom bar in
// its pre-battle form (BOTTOMMENU_UI, mainIndex 1), whose fight button closes
// this screen and starts the battle. It never closes itself.
#include "battle/battle_item_shop.h"

namespace ReadyBattle {
class UI_ReadyBattle;
}

class ReadyBattleMediator : public BattleItemShop {
 public:
  ReadyBattle::UI_ReadyBattle* view() const;
  void OnShow() override;

 protected:
  Common::UI_Com_buyHP* medicalWidget() const override;
  Common::UI_Com_buyAirbomb* airBombWidget() const override;

 private:
  mutable ReadyBattle::UI_ReadyBattle* m_view = nullptr;
};
