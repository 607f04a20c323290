#pragma once
// The hall screen (HALL_UI). When created it sends the player's stored
// music and effect switches and starts hosting the addressed hero model; on
// every show it marks the hall as visited for the start object's countdown
// tick, listens for "UpdateCountdown" until hidden, and shows the frontier
// chapter's star box. While shown it sends the hero's idle trigger every 15 to
// 25 s.
//
// The star box follows the chapter flags shared with the older level map: a
// chapter with all 15 stars becomes claimable, and a claim pays the chapter's
// diamonds once (the stored flag, not the drawn box, decides).
#include <cstdint>
#include <string>

#include "engine/handle.h"
#include "engine/object.h"
#include "framework/ui/gui_mediator.h"

namespace Hall {
class UI_Hall;
}

class HallMediator : public FGUIMediator {
 public:
  static constexpr std::int32_t kChapters = 8;
  static constexpr std::int32_t kBoxRewardId = 8888;

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void Update() override;

  // Shows chapter `chapter` (1..8): its star box and the red points of the
  // chapters beside it.
  void ShowChapter(std::int32_t chapter);
  void InitBoxReward();
  void SetLeftRightBtn();
  // The star box's click: pays a claimable box, else previews its reward.
  void OnClickBox();

  // "[color=#FFFFFF,#FF6B1B]{stars}[/color]/15".
  static std::string StarText(std::int32_t stars);

  // "UpdateCountdown" ticks heard while shown.
  int countdownTicks = 0;
  std::int32_t currentChapter = 1;
  std::int32_t maxChapter = 1;
  std::int32_t maxLevel = 1;
  // Seconds until the next idle-animation signal.
  float current = 5;
  std::string modelPath = "MainUIPlayerModel2";
  // The hosted hero model; null until it has arrived.
  engine::Object* obj() const { return m_obj.get(); }

 private:
  Hall::UI_Hall* Root() const;
  void UpdateCountdown();
  void FindFrontier();
  bool m_listening = false;
  engine::Handle<engine::Object> m_obj;
};
