#pragma once
// The online-time reward screen (SIGN_UI): one row per step of today's
// online-time rewards with its threshold in minutes, its first two rewards, a
// countdown while it is the step being counted towards and a receive button.
// A claim (only of a claimable step) grants every reward of the step, stores
// it claimed and flies diamond and coin icons to the screen's currency bar;
// each flight is followed by PLAYERDATACHANGE one second of real time later,
// whether or not the screen is still shown.
#include <cstdint>
#include <string>

#include "engine/listeners.h"
#include "framework/ui/gui_mediator.h"

namespace Sign {
class UI_Sign;
}  // namespace Sign

class SignMediator : public FGUIMediator {
 public:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

  Sign::UI_Sign* view() const;

  // "mm:ss" of the seconds left, on whole seconds (never "00:60"), never negative.
  static std::string CountdownText(float secondsLeft);
  // "TOTAL LOGIN [color=#F86321]{minutes}[/color] \rMINUTES".
  static std::string ThresholdText(float seconds);

  void RefreshList();
  void RenderRow(int index, engine::ui::GObject* item);
  // Claims step `index`; false (nothing granted) unless it is claimable.
  bool Claim(int index);
  void RefreshMoney();

 private:
  void Fly(engine::ui::GObject* from, engine::ui::GObject* to, const std::string& item, int count);
  void AddListener();
  void RemoveListener();
  engine::Subscriptions m_subscriptions;
  mutable Sign::UI_Sign* m_view = nullptr;
};
