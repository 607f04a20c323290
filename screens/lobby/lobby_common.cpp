/*
 * Scales lobby screens to a 720 by 1280 design and carries the player from a battle back to the
 * menu scene. LeaveBattle resets the battle's data at once, then starts a routine that waits,
 * calls LoadNextScene and opens the hall and its bars. The target scene travels through
 * GlobalData's m_nextScene, so it must be set before loading starts.
 */
#include "screens/lobby/lobby_common.h"

#include <memory>
#include <string>

#include "battle/game_statistics.h"
#include "engine/routine.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/notice_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"

namespace lobby {

namespace {
// The callbacks are taken by value because the routine outlives the call that starts it;
// references could dangle after the wait.
engine::Routine LeaveAfterWait(std::function<void()> beforeLoad, std::function<void()> afterLoad) {
  co_await engine::WaitForRealSeconds{0.5};
  if (beforeLoad) beforeLoad();
  LoadNextScene([afterLoad = std::move(afterLoad)] {
    if (afterLoad) afterLoad();
    GUIManager::Call(UINames::HALL_UI, true);
    GUIManager::Call(UINames::TOPMENU_UI, true);
    GUIManager::Call(UINames::BOTTOMMENU_UI, true);
  });
}
}  // namespace

// A 1080 by 2400 root gives 1080 / 1.875 / 720 = 0.8, while 1080 by 1920 gives exactly 1. Only
// roots narrower than the design shape fall below 1.
float DesignScaleFactor() {
  auto* root = engine::ui::GRoot::inst();
  if (root == nullptr || root->height() <= 0) return 1;
  return (root->width() / (root->height() / 1280.0f)) / 720.0f;
}

void FitToDesign(engine::ui::GObject* obj) {
  if (obj == nullptr) return;
  const float f = DesignScaleFactor();
  // The scale is written in both cases, so an object shrunk earlier returns to full size.
  if (f < 1)
    obj->SetScale(f, f);
  else
    obj->SetScale(1, 1);
}

void LoadNextScene(std::function<void()> activated, std::function<void()> failed) {
  if (FGUILoadingView* view = LoadingView::fgui()) {
    view->StartLoadScene(std::move(activated), std::move(failed));
    return;
  }
  LoadingView::impl().LoadScene(GlobalData::Instance().m_nextScene, [activated = std::move(activated)] {
    if (activated) activated();
    LoadingView::Hide();
  });
}

void BattleSceneNotLoaded() {
  // Replaces the name of the battle scene that failed, so a later load does not try it again.
  GlobalData::Instance().m_nextScene = "Menu";
  GUIManager::Call(UINames::HALL_UI, true);
  GUIManager::Call(UINames::TOPMENU_UI, true);
  GUIManager::Call(UINames::BOTTOMMENU_UI, true);
  NoticeManager::ShowPrompt(kBattleNotLoadedPrompt);
}

void LeaveBattle(std::function<void()> beforeLoad, std::function<void()> afterLoad) {
  GameStatistics::ResetData();
  GlobalData::Instance().m_nextScene = "Menu";
  AudioMusicManager::ClearPool();
  PlayerDataManager::GetInstance().BattleOver();
  LoadingView::Show(0);
  // The screens that asked for it close before the wait ends, so it runs on
  // the UI root, which lives across scenes.
  engine::ui::GRoot::inst()->StartRoutine(LeaveAfterWait(std::move(beforeLoad), std::move(afterLoad)));
}

}  // namespace lobby
