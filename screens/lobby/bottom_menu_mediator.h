#pragma once
// The bottom bar (BOTTOMMENU_UI): five tabs (hero, weapons, map = the hall,
// missions, shop); a tap on another tab closes the old tab's screen and
// opens the new one. Red points mark an unlocked weapon that can be upgraded
// and a mission reward that waits; "GoShop" taps the shop tab. Opened by the
// pre-battle screen (mainIndex 1) it shows the fight button, the road from
// the lobby into the selected level's battle scene.
#include <cstdint>

#include "engine/listeners.h"
#include "framework/ui/gui_mediator.h"
#include "framework/ui/ui_key.h"

namespace BottomMenu {
class UI_BottomMenu;
}

class BottomMenuMediator : public FGUIMediator {
 public:
  static constexpr int kTabs = 5;
  static constexpr int kMapTab = 2;

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

  BottomMenu::UI_BottomMenu* view() const;

  // The screen of tab `index` (0..4).
  static const FGUIKey& TabScreen(int index);
  // The tab button of `index` (0..4).
  engine::ui::GButton* TabButton(int index) const;

  void OnTabChange(int index);
  void GoShop();
  void RefreshRedPoint();
  // Some unlocked weapon has a part that can be upgraded now.
  static bool CheckWeaponRedPoint();
  void OnClickFight();

  // The selected tab; kept for the whole run.
  int selectTab = kMapTab;

 private:
  engine::Subscriptions m_subscriptions;
  mutable BottomMenu::UI_BottomMenu* m_view = nullptr;
};
