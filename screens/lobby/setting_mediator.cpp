/*
 * Shows the settings and the pause controls, and carries each change into the running game and the
 * player information. OnShow wires the controls, takes a pause level when mainIndex is not 0, and
 * lets InitSetting set the controls from the profile. Continue, close and quit each give that
 * level back. OnClickClose tells the two modes apart by the opening data, which OnHide drops.
 */
#include "screens/lobby/setting_mediator.h"

#include <string>

#include "battle/game_statistics.h"
#include "combat/camera/camera_root_controller.h"
#include "config/config_manager.h"
#include "engine/application.h"
#include "engine/object.h"
#include "engine/world.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/sdk_manager.h"
#include "profile/player_data_manager.h"
#include "profile/save_manager.h"
#include "screens/lobby/lobby_common.h"
#include "ui_packages/Common.h"
#include "ui_packages/Setting.h"

namespace {
using Click = engine::ui::EventContext;
}

Setting::UI_Setting* SettingMediator::view() const {
  if (!m_view) m_view = dynamic_cast<Setting::UI_Setting*>(GUIMediator::view());
  return m_view;
}

Setting::UI_Com_settingUI* SettingMediator::form() const {
  Setting::UI_Setting* root = view();
  return root ? root->m_settingUIScaleCom->m_settingUICom.get() : nullptr;
}

void SettingMediator::OnInit() { lobby::FitToDesign(form()); }

void SettingMediator::OnShow() {
  Setting::UI_Com_settingUI* ui = form();
  if (ui == nullptr) return;
  ui->m_btnClose->onClick.Set([this](Click&) { OnClickClose(); });
  ui->m_soundBtn->onChanged.Set([this](Click&) { OnSoundChanged(); });
  ui->m_musicBtn->onChanged.Set([this](Click&) { OnMusicChanged(); });
  ui->m_sensitivitySlider->onChanged.Set([this](Click&) { OnSliderChanged(); });
  ui->m_moreGameBtn->onClick.Set([](Click&) { SdkManager::GetInstance().MoreGame(); });
  ui->m_quitAppBtn->onClick.Set([](Click&) { engine::Application::Quit(); });
  ui->m_countinueBtn->onClick.Set([this](Click&) { OnClickContinue(); });
  ui->m_quitBtn->onClick.Set([this](Click&) { OnClickQuitLevel(); });
  // Without opening data no page is chosen and nothing is paused, but the controls are still
  // filled below.
  if (data()) {
    if (data()->mainIndex == 0) {
      ui->m_c1->SetSelectedIndex(0);
    } else {
      // These three steps are undone as a set by Resume. The pause is counted, so each one taken
      // here needs exactly one ResumeGame.
      PauseGameManager::Instance().PauseGame();
      AudioMusicManager::Instance().isPause = true;
      AudioMusicManager::PauseAllEffect();
      ui->m_c1->SetSelectedIndex(1);
      ShowObjectives();
    }
  }
  InitSetting();
}

void SettingMediator::OnHide() { _data.reset(); }

void SettingMediator::ShowObjectives() {
  Setting::UI_Com_settingUI* ui = form();
  const int level = GlobalData::levelNum();
  const auto& table = config::tables::level::Instance();
  const std::string row = std::to_string(level);
  engine::ui::GImage* stars[] = {ui->m_star1.get(), ui->m_star2.get(), ui->m_star3.get()};
  Common::UI_Com_target* targets[] = {ui->m_target1.get(), ui->m_target2.get(), ui->m_target3.get()};
  // n counts from 1 to match the column names, such as "obj_2_type", while the arrays use n - 1.
  for (int n = 1; n <= 3; ++n) {
    const std::string prefix = "obj_" + std::to_string(n);
    const auto type = static_cast<std::int32_t>(table.getIntById(row, prefix + "_type"));
    const float param = table.getFloatById(row, prefix + "_param");
    // The star tells whether the objective is met at this moment; the mark on the target itself
    // stays hidden here.
    stars[n - 1]->SetVisible(MissionInfo::isFinishMission(type, param));
    targets[n - 1]->m_missionTxt->SetText(MissionInfo::GetMissionInfo(level, n));
    targets[n - 1]->m_targetFinish->SetVisible(false);
  }
}

void SettingMediator::InitSetting() {
  Setting::UI_Com_settingUI* ui = form();
  if (ui == nullptr) return;
  const auto& info = PlayerDataManager::GetInstance().P_playerinfo;
  // The profile stores whether sound is closed, so the value is inverted for a switch that is
  // selected when sound is on.
  ui->m_soundBtn->SetSelected(!info.m_IsEffectclose);
  ui->m_musicBtn->SetSelected(!info.m_IsMusicClose);
  ui->m_sensitivitySlider->SetValue(info.m_TouchSen);
}

void SettingMediator::OnSoundChanged() {
  // Flips the game-wide flag and does not read the switch. If effects are on, the flag is false,
  // so closed becomes true: that is stored, sent to listeners, and turns off the interface's own
  // sounds.
  const bool closed = !GlobalData::isCloseEffect();
  PlayerDataManager::GetInstance().P_playerinfo.m_IsEffectclose = closed;
  GlobalData::isCloseEffect(closed);
  GlobalEventRegistry::Send(EventName::EFFECT, closed);
  engine::ui::GRoot::config().soundEnabled = !closed;
}

void SettingMediator::OnMusicChanged() {
  // Works from the game-wide flag as OnSoundChanged does, but tells two events about the new
  // value.
  const bool closed = !GlobalData::isCloseMusic();
  PlayerDataManager::GetInstance().P_playerinfo.m_IsMusicClose = closed;
  GlobalData::isCloseMusic(closed);
  GlobalEventRegistry::Send(EventName::MUSICSTOP, closed);
  GlobalEventRegistry::Send(EventName::MUSIC, closed);
}

void SettingMediator::OnSliderChanged() {
  const auto value = static_cast<float>(form()->m_sensitivitySlider->value());
  // With a camera in the scene the value goes to it and the method ends there; the code below
  // serves screens without one, such as the lobby.
  if (engine::Object* rig = engine::Object::FindByName("CameraRoot"))
    if (auto* camera = rig->GetComponent<CameraRootController>()) {
      camera->CameraMoveSpeed(value);
      return;
    }
  // Stored with the player information at once, as the battle's camera does.
  auto& profile = PlayerDataManager::GetInstance();
  // The fraction is cut off: 57.8 is stored as 57.
  profile.P_playerinfo.m_TouchSen = static_cast<std::int32_t>(value);
  SaveManager::Instance().SavePlayerInfo(profile.P_playerinfo);
}

void SettingMediator::Resume() {
  PauseGameManager::Instance().ResumeGame();
  AudioMusicManager::Instance().isPause = false;
  AudioMusicManager::RecoverAllEffect();
}

void SettingMediator::OnClickContinue() {
  HideSelf();
  Resume();
}

void SettingMediator::OnClickClose() {
  if (!data()) return;
  // Read before HideSelf, because OnHide resets the data and the mode would then be lost.
  const bool pause = data()->mainIndex != 0;
  HideSelf();
  if (pause) Resume();
}

void SettingMediator::OnClickQuitLevel() {
  GlobalEventRegistry::Send(EventText::ReStartGuide);
  // Gives back this screen's own pause level and restores the sound before leaving. The second
  // callback below then releases the levels that others still hold.
  AudioMusicManager::Instance().isPause = false;
  AudioMusicManager::RecoverAllEffect();
  PauseGameManager::Instance().ResumeGame();
  lobby::LeaveBattle(
      [] {
        GUIManager::Call(UINames::BATTLE_UI, false);
        GUIManager::Call(UINames::SETTING_UI, false);
      },
      [] {
        // The lobby starts with game time running: pause levels still held
        // by the battle's boards go with the battle.
        auto& pause = PauseGameManager::Instance();
        while (pause.pauseCount() > 0) pause.ResumeGame();
        // Set outright once no pause level is left, so the lobby's speed does not depend on what
        // the battle last used.
        engine::Time::SetTimeScale(1);
      });
}
