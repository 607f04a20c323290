#pragma once
// The hall screen (HALL_UI). When created it sends the player's stored
// music and effect switches; on every show it marks the hall as visited for
// the start object's countdown tick and listens for "UpdateCountdown" until
// hidden.
#include "framework/ui/gui_mediator.h"

class HallMediator : public FGUIMediator {
 public:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

  // "UpdateCountdown" ticks heard while shown.
  int countdownTicks = 0;

 private:
  void UpdateCountdown();
  bool m_listening = false;
};
