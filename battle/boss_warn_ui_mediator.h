#pragma once
// The boss warning banner (BOSSWARN_UI), opened by the boss start task with
// the warning time as ProxyData.delay: it plays its banner transition t0 and
// closes itself that many seconds of game time later. Opened without data it
// stays until closed by other means. A close still pending when the banner is
// closed otherwise is dropped, so it cannot cut a later banner short.
#include "framework/ui/gui_mediator.h"

namespace BossWarnUI {
class UI_BossWarnUI;
}

class BossWarnUIMediator : public FGUIMediator {
 public:
  static constexpr const char* kHideTimer = "BossWarnHideSelf";

  BossWarnUI::UI_BossWarnUI* view() const;
  void OnShow() override;
  void OnHide() override;

 private:
  mutable BossWarnUI::UI_BossWarnUI* m_view = nullptr;
};
