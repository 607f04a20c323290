#pragma once
// The level-complete screen (GAMESUCCESS_UI), opened once a level is won. At
// its show it judges the objectives (one star each) and stores the whole
// result at once: the level passed with its best stars, the levels it opens,
// gold, diamonds, the drops and the experience (GrantWonLevel). Only then do
// the title, the stars and the experience bar play, the bar going through the
// level-up pop-up (GAMELEVELUP_UI) for every level gained; the buttons show at
// the end. Quit goes back to the hall, Next to the next level's pre-battle
// screen with a fresh battle record.
#include <cstdint>
#include <optional>

#include "battle/won_level.h"
#include "engine/handle.h"
#include "framework/ui/gui_mediator.h"

namespace engine {
class Object;
}
namespace GameSuccess {
class UI_GameSuccess;
}

class GameSuccessMediator : public FGUIMediator {
 public:
  GameSuccess::UI_GameSuccess* view() const;

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

  void ReSize();
  void AddListener();
  void InitStarAndMission();
  void IniEDG();
  void InitDropItem();
  // One step of the experience bar; reopened by the level-up pop-up's callback.
  void HandleExpAni();
  // The end of the sequence: the buttons show (the rewards were stored at the show).
  void LevelEnd();
  void EnableButton();
  void OnClickQuit();
  void OnClickNext();

  // The stored result of this showing.
  const battle::WonLevel& result() const { return m_result; }
  // Whether the sequence reached its end.
  bool finished() const { return m_finished; }
  engine::Object* starEffect(int n) const;

  float m_extraExp = 0;         // experience the bar has still to show
  std::int32_t m_playerLevel = 0;  // the player level when the screen opened
  std::int32_t m_finishMissionCount = 0;

 private:
  void ShowStar(int n);
  engine::ui::GProgressBar* Bar() const;
  battle::WonLevel m_result;
  std::optional<battle::ExperienceRoad> m_road;
  engine::Handle<engine::Object> m_levelUpEff;
  engine::Handle<engine::Object> m_starEffects[3];
  int m_showing = 0;  // counts showings, so that callbacks of an earlier one do nothing
  bool m_finished = false, m_leaving = false;
  mutable GameSuccess::UI_GameSuccess* m_view = nullptr;
};
