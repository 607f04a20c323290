#pragma once
// The hall screen (HALL_UI), the lobby's home. It shows the campaign as eight
// chapter pages of five level cells, selects the frontier level (the first
// reached and not passed one) and lets the player select any reached level,
// shows the shown chapter's star box and pays it out, the online-time reward
// button with its countdown, the VIP and cheap-gift offer buttons, and opens
// offer pop-ups by itself once the tutorial is finished. Every show also
// opens the top and bottom bars; the play button goes on to the pre-battle
// screen.
//
// When created it sends the player's stored music and effect switches and
// starts hosting the addressed hero model and VIP effect. While shown it
// hears "UpdateCountdown" (the online button), PLAYERDATACHANGE (the offer
// buttons) and "AutoPopValuePackage" (an offer pop-up), and sends the hero's
// idle trigger every 15 to 25 s.
//
// The star box follows the chapter flags shared with the older level map: a
// chapter with all 15 stars becomes claimable, and a claim pays the chapter's
// diamonds once (the stored flag, not the drawn box, decides).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/object.h"
#include "framework/ui/gui_mediator.h"

namespace Hall {
class UI_Hall;
class UI_Com_level;
}  // namespace Hall

class HallMediator : public FGUIMediator {
 public:
  static constexpr std::int32_t kChapters = 8;
  static constexpr std::int32_t kLevelsPerChapter = 5;
  static constexpr std::int32_t kLastLevel = 40;
  static constexpr std::int32_t kBoxRewardId = 8888;
  // The tutorial step of a finished tutorial.
  static constexpr std::int32_t kGuideFinished = 888;
  static constexpr std::int32_t kVipWeapon = 1102;

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void Update() override;

  Hall::UI_Hall* view() const;

  // The list settled on chapter `chapter` (1..8): the locked notice, the
  // chapter name, the level cells, the page dots and the star box.
  void ShowChapter(std::int32_t chapter);
  // Fills the five level cells of the shown chapter.
  void RenderLevels();
  void InitBoxReward();
  void SetLeftRightBtn();
  // The star box's click: pays a claimable box, else previews its reward.
  void OnClickBox();
  // The online button: the counting step's time left, the claimable count.
  void UpdateCountdown();
  // The automatic offer pop-up (on every show and on "AutoPopValuePackage").
  void AutoPop();
  void OnClickPlay();
  void OnClickLeft();
  void OnClickRight();

  // "[color=#FFFFFF,#FF6B1B]{stars}[/color]/15".
  static std::string StarText(std::int32_t stars);
  // The automatic pop-up for the draw r (0..99): opens the pack offer page it
  // picks and answers that page, or -1 when nothing opens.
  int PopFor(int r);

  // "UpdateCountdown" ticks heard while shown.
  int countdownTicks = 0;
  std::vector<std::int32_t> m_levelstatus;
  std::vector<std::int32_t> m_levelStar;
  std::int32_t currentChapter = 1;
  std::int32_t maxChapter = 1;
  std::int32_t maxLevel = 1;
  std::int32_t currentLevel = 1;
  // The first automatic pop-up of the run is still to come.
  bool beFirstIn = true;
  // Seconds until the next idle-animation signal.
  float current = 5;
  std::string modelPath = "MainUIPlayerModel2";
  std::string vipEffectPath = "Assets/Res/Effect/UI/ef_vip_texbig.prefab";
  // The hosted hero model; null until it has arrived.
  engine::Object* obj() const { return m_obj.get(); }
  engine::Object* vipEffect() const { return m_vipEffect.get(); }

 private:
  void FindFrontier();
  void RenderChapter(int index, engine::ui::GObject* item);
  void RenderLevel(int index, engine::ui::GObject* item);
  void ShowPageDots();
  void ShowOfferButtons();
  void AddListener();
  engine::Subscriptions m_subscriptions;
  engine::Handle<engine::Object> m_obj;
  engine::Handle<engine::Object> m_vipEffect;
  mutable Hall::UI_Hall* m_view = nullptr;
};
