// The settings a player makes in the lobby, kept by the save folder: the game
// is started from "Enter", the settings screen is opened from the top bar,
// and a second game on the same folder finds them.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>

#include "app/game_context.h"
#include "app/game_process.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs_batch.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/ui/gui_manager.h"
#include "framework/ui/ui_names.h"
#include "profile/player_data_manager.h"
#include "screens/lobby/setting_mediator.h"
#include "screens/lobby/top_menu_mediator.h"
#include "support/world_fixture.h"
#include "ui_packages/Setting.h"
#include "ui_packages/TopMenu.h"

namespace {

class SettingsRestart : public app_test::GameProcessTest {
 protected:
  // One process up to the lobby with its bars, over the save folder's store.
  void StartGame() {
    ASSERT_NO_FATAL_FAILURE(StartProcess());
    for (int frame = 0; frame < 600 && !Top(); ++frame) engine::World::Get().Step(1.0 / 60.0);
    ASSERT_NE(Top(), nullptr);
  }
  static TopMenuMediator* Top() {
    auto* m = dynamic_cast<TopMenuMediator*>(GUIManager::GetMediator(UINames::TOPMENU_UI));
    return m && GUIManager::isOpen(UINames::TOPMENU_UI) ? m : nullptr;
  }
  // The settings form, opened with the top bar's button.
  static Setting::UI_Com_settingUI* OpenSettings() {
    Top()->view()->m_rightCom->m_settingBtn->SimulateClick();
    for (int frame = 0; frame < 30; ++frame) engine::World::Get().Step(1.0 / 60.0);
    auto* m = dynamic_cast<SettingMediator*>(GUIManager::GetMediator(UINames::SETTING_UI));
    return m && GUIManager::isOpen(UINames::SETTING_UI) ? m->form() : nullptr;
  }
};

TEST_F(SettingsRestart, MusicOffAndTheLookSpeedSurviveARestart) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  Setting::UI_Com_settingUI* form = OpenSettings();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->m_musicBtn->selected());
  form->m_musicBtn->SimulateClick();
  form->m_sensitivitySlider->SimulateChange(33.7);
  EXPECT_TRUE(GlobalData::isCloseMusic());
  EXPECT_TRUE(AudioMusicManager::Instance().IsMusicClose);
  form->m_btnClose->SimulateClick();

  ASSERT_NO_FATAL_FAILURE(StartGame());
  const auto& info = PlayerDataManager::GetInstance().P_playerinfo;
  EXPECT_TRUE(info.m_IsMusicClose);
  EXPECT_EQ(info.m_TouchSen, 33);
  EXPECT_TRUE(GlobalData::isCloseMusic());
  EXPECT_TRUE(AudioMusicManager::Instance().IsMusicClose);
  form = OpenSettings();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->m_musicBtn->selected());
  EXPECT_TRUE(form->m_soundBtn->selected());
  EXPECT_DOUBLE_EQ(form->m_sensitivitySlider->value(), 33);

  // Music back on is kept as well.
  form->m_musicBtn->SimulateClick();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  EXPECT_FALSE(PlayerDataManager::GetInstance().P_playerinfo.m_IsMusicClose);
  EXPECT_FALSE(AudioMusicManager::Instance().IsMusicClose);
}

}  // namespace
