/*
 * Shared steps for the result screens: layout scaling, map titles, effects, and the way out of a
 * battle. Leaving is a routine that waits, closes what is still open and then loads the scene,
 * passing the caller's callback along.
 */
#include "battle/result_common.h"

#include "battle/game_statistics.h"
#include "engine/object.h"
#include "engine/render/render.h"
#include "engine/routine.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/loading_view.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"

namespace battle {

float DesignScale() {
  auto* root = engine::ui::GRoot::inst();
  // A missing root or zero height gives 1, which also keeps the division below defined.
  if (!root || root->height() <= 0) return 1;
  // A 1080 x 2400 root gives 1080 / 1.875 = 576, then 576 / 720 = 0.8.
  const float f = (root->width() / (root->height() / 1280.0f)) / 720.0f;
  return f < 1 ? f : 1;
}

void ScaleToDesign(engine::ui::GObject* obj) {
  if (!obj) return;
  const float f = DesignScale();
  obj->SetScale(f, f);
}

std::string MapTitle(int level) {
  // Level 10 leaves remainder 0, which stands for the fifth: "MAP 2/5"; level 11 gives "MAP 3/1".
  const int inChapter = level % 5;
  return "MAP " + std::to_string((level - 1) / 5 + 1) + "/" + std::to_string(inChapter == 0 ? 5 : inChapter);
}

bool PlayEffect(engine::Object* effect) {
  if (!effect) return false;
  const auto particles = effect->GetComponentsInChildren<engine::ParticleSystem>(true);
  for (engine::ParticleSystem* p : particles) p->Play();
  return !particles.empty();
}

void EndBattleRecords() {
  GameStatistics::ResetData();
  AudioMusicManager::ClearPool();
  PlayerDataManager::GetInstance().BattleOver();
}

namespace {
engine::Routine LeaveAfterWait(std::function<void()> loaded) {
  co_await engine::WaitForRealSeconds{0.5};
  for (const FGUIKey* key : {&UINames::BATTLE_UI, &UINames::GAMELEVELUP_UI, &UINames::GAMESUCCESS_UI,
                             &UINames::GAMEFAIL_UI})
    if (GUIManager::isOpen(*key)) GUIManager::Call(*key, false);
  // The next scene is read here, after the wait, so a change made during the half second still
  // counts.
  LoadingView::impl().LoadScene(GlobalData::Instance().m_nextScene, [loaded = std::move(loaded)] {
    if (loaded) loaded();
    LoadingView::Hide();
  });
}
}  // namespace

void LeaveBattle(std::function<void()> loaded) {
  LoadingView::Show(0);
  engine::ui::GRoot::inst()->StartRoutine(LeaveAfterWait(std::move(loaded)));
}

void OpenHall() {
  GUIManager::Call(UINames::HALL_UI, true);
  GUIManager::Call(UINames::TOPMENU_UI, true);
  GUIManager::Call(UINames::BOTTOMMENU_UI, true);
}

}  // namespace battle
