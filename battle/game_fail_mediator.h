#pragma once
// The fail screen (GAMEFAIL_UI). It stops game time and, on its offer page,
// offers a revive for 5 s of real time: bought as goods at their own price
// (kind 18 for the first on the device, 33 later) or, once a battle, free for
// a rewarded video. A refused purchase leaves the countdown running.
// A granted revive (Main::Run().m_isReborn) closes it on the next frame, gives
// back the loss's pause, restarts game time and sends RESURGENCE. When the
// countdown runs out, or when opened on its board page (mainIndex 1), it shows
// the fail board: Exit to the hall, weapon upgrade to the arsenal, Again to
// replay the level in the mode it was played in. Leaving gives back the
// loss's pause too, so the pause count is as it was before the loss.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/listeners.h"
#include "framework/ui/gui_mediator.h"

namespace GameFail {
class UI_GameFail;
}

class GameFailMediator : public FGUIMediator {
 public:
  static constexpr int kOfferPage = 0, kBoardPage = 1, kFreeUsedPage = 2;
  static constexpr int kCountdown = 5;
  // The revive offer's text for the goods kind the revive button buys: the
  // price as that purchase charges it ("20 diamonds", "3000 gold", "$0.99").
  static std::string ReviveNotice(bool first, int kind);

  GameFail::UI_GameFail* view() const;

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void Update() override;

  void ReSize();
  void AddListener();
  void AfterReborn();
  // Buys revive goods (18 or 33).
  void ClickButton(int kind);
  // The goods kind the revive button buys now.
  int ReviveKind() const;
  void OnClickFreeBtn();
  void OnClickGunUp();
  void OnClickHeroUp() {}
  void OnClickExit();
  void OnClickAgain();
  void SetBuyState() { m_isBuyIng = false; }

  // "0 0 : 0 {seconds} Auto Off".
  static std::string CountdownText(int seconds);
  bool onBoard() const;

  bool m_first = true;
  int m_duringTime = kCountdown;
  double m_exeTime = 0;
  bool m_isBuyIng = false;

 private:
  // The button row's page; each page shows its own buttons.
  void ShowButtons(int page);
  void Leave(const std::string& nextScene, std::function<void()> loaded);
  void RemoveListener();
  bool m_shown = false, m_leaving = false;
  engine::Subscriptions m_subscriptions;
  mutable GameFail::UI_GameFail* m_view = nullptr;
};
