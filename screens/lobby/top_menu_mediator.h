#pragma once
// The top bar (TOPMENU_UI): the chosen hero's portrait, "LV.n", the
// experience bar, the VIP mark with its effect, gold and diamonds with their
// add buttons (each sends "GoShop" and opens the gold or diamond pack offer)
// and the settings button. While the pre-battle screen is shown ("SetBackBtn"
// true) a back button stands in for the settings button: in the lobby it
// goes back to the hall; opened in a battle scene with backType 1 it leaves
// the battle for the lobby scene.
#include <cstdint>
#include <string>

#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/object.h"
#include "framework/ui/gui_mediator.h"

namespace TopMenu {
class UI_TopMenu;
}

class TopMenuMediator : public FGUIMediator {
 public:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

  TopMenu::UI_TopMenu* view() const;

  void UpdateUi();
  void SetBackBtn(bool show);
  void RefreshCharacter();
  void OnClickBack();

  // The portrait page of a hero id: 0 SIMON, 1 LILY, 2 TOM (pages 0, 2, 1).
  static int PortraitPage(std::int32_t heroId);
  // The experience bar's value: current / needed x 100, kept within 0..100
  // (full when no further level needs experience).
  static double ExpPercent(double current, double needed);

  std::string vipEffectPath = "Assets/Res/Effect/UI/ef_vip_tex.prefab";
  engine::Object* vipEffect() const { return m_vipEffect.get(); }

 private:
  engine::Subscriptions m_subscriptions;
  engine::Handle<engine::Object> m_vipEffect;
  mutable TopMenu::UI_TopMenu* m_view = nullptr;
};
