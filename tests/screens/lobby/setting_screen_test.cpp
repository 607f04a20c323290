// The settings screen in its two forms: the lobby's settings and the pause screen.
#include <gtest/gtest.h>

#include "battle/game_statistics.h"
#include "combat/camera/camera_root_controller.h"
#include "engine/application.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "lobby_screen_fixture.h"
#include "profile/save_manager.h"
#include "screens/lobby/setting_mediator.h"
#include "ui_packages/Common.h"
#include "ui_packages/Setting.h"

namespace {

class SettingScreenTest : public lobby_test::LobbyScreenTest {
 protected:
  SettingScreenTest() {
    engine::ComponentRegistry::Register<SettingMediator>(UINames::SETTING_UI.mediatorClass);
    GlobalEventRegistry::Register(EventName::EFFECT, EventOwner(this), "effect", [this](bool off) {
      sent.push_back(std::string("EFFECT ") + (off ? "on" : "off"));
    });
    GlobalEventRegistry::Register(EventName::MUSICSTOP, EventOwner(this), "stop", [this](bool off) {
      sent.push_back(std::string("MUSICSTOP ") + (off ? "on" : "off"));
    });
    GlobalEventRegistry::Register(EventName::MUSIC, EventOwner(this), "music", [this](bool off) {
      sent.push_back(std::string("MUSIC ") + (off ? "on" : "off"));
    });
  }
  SettingMediator* Open(int mainIndex) { return OpenScreen<SettingMediator>(UINames::SETTING_UI, Data(mainIndex)); }
  static Setting::UI_Com_settingUI* Form(SettingMediator* m) { return m->form(); }
  GameDefine::P_PlayerInfo Stored() { return SaveManager::Instance().LoadPlayerInfo(); }
  std::vector<std::string> sent;
};

TEST_F(SettingScreenTest, TheSwitchesFollowTheGameWideFlagsAndAreStored) {
  SettingMediator* m = Open(0);
  ASSERT_NE(m, nullptr);
  auto* ui = Form(m);
  EXPECT_EQ(ui->m_c1->selectedIndex(), 0);
  EXPECT_TRUE(ui->m_soundBtn->selected());
  EXPECT_TRUE(ui->m_musicBtn->selected());
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 0);

  ui->m_soundBtn->SimulateClick();
  EXPECT_TRUE(GlobalData::isCloseEffect());
  EXPECT_TRUE(Stored().m_IsEffectclose);
  EXPECT_FALSE(engine::ui::GRoot::config().soundEnabled);
  ui->m_soundBtn->SimulateClick();
  EXPECT_FALSE(GlobalData::isCloseEffect());
  EXPECT_FALSE(Stored().m_IsEffectclose);
  EXPECT_TRUE(engine::ui::GRoot::config().soundEnabled);
  EXPECT_EQ(sent, (std::vector<std::string>{"EFFECT on", "EFFECT off"}));

  sent.clear();
  ui->m_musicBtn->SimulateClick();
  EXPECT_EQ(sent, (std::vector<std::string>{"MUSICSTOP on", "MUSIC on"}));
  EXPECT_TRUE(GlobalData::isCloseMusic());
  EXPECT_TRUE(Stored().m_IsMusicClose);
  // The new state comes from the game-wide flag, not from the button.
  GlobalData::isCloseMusic(false);
  ui->m_musicBtn->SetSelected(false);
  ui->m_musicBtn->SimulateClick();
  EXPECT_TRUE(GlobalData::isCloseMusic());

  // Shown again, the buttons show the stored switches.
  Close(UINames::SETTING_UI);
  m = Open(0);
  EXPECT_FALSE(Form(m)->m_musicBtn->selected());
  EXPECT_TRUE(Form(m)->m_soundBtn->selected());
}

// In the lobby the sensitivity is stored at once (cut to a whole number); in a
// battle the camera takes it.
TEST_F(SettingScreenTest, TheSliderStoresTheSensitivity) {
  SettingMediator* m = Open(0);
  Form(m)->m_sensitivitySlider->SimulateChange(7.8);
  EXPECT_EQ(profile().P_playerinfo.m_TouchSen, 7);
  EXPECT_EQ(Stored().m_TouchSen, 7);

  engine::Object* rig = engine::Object::Create("CameraRoot");
  auto* camera = rig->AddComponent<CameraRootController>();
  Form(m)->m_sensitivitySlider->SimulateChange(42.5);
  EXPECT_FLOAT_EQ(camera->CameraMoveSpeed(), 42.5f);
  EXPECT_EQ(Stored().m_TouchSen, 42);
  Close(UINames::SETTING_UI);
  m = Open(0);
  EXPECT_DOUBLE_EQ(Form(m)->m_sensitivitySlider->value(), 42);
}

TEST_F(SettingScreenTest, CloseOnTheSettingsFormLeavesThePauseAlone) {
  PauseGameManager::Instance().PauseGame();  // held by someone else
  SettingMediator* m = Open(0);
  Form(m)->m_btnClose->SimulateClick();
  Step(2);
  EXPECT_FALSE(GUIManager::isOpen(UINames::SETTING_UI));
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0);
}

// The pause form stops game time and the effects and shows the level's
// objectives with the stars earned so far.
TEST_F(SettingScreenTest, PauseStopsGameTimeUntilContinue) {
  GlobalData::levelNum(1);  // objectives: all killed, a combo of 3, 2 head shots
  GameStatistics::setMaxCommboCount(4);
  Step(2);
  SettingMediator* m = Open(1);
  auto* ui = Form(m);
  EXPECT_EQ(ui->m_c1->selectedIndex(), 1);
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 1);
  EXPECT_TRUE(AudioMusicManager::Instance().isPause);
  EXPECT_FALSE(ui->m_star1->visible());
  EXPECT_TRUE(ui->m_star2->visible());
  EXPECT_FALSE(ui->m_star3->visible());
  Common::UI_Com_target* targets[] = {ui->m_target1.get(), ui->m_target2.get(), ui->m_target3.get()};
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(targets[n - 1]->m_missionTxt->text(), MissionInfo::GetMissionInfo(1, n));
    EXPECT_FALSE(targets[n - 1]->m_targetFinish->visible());
  }
  const double stopped = engine::Time::time();
  Step(30);
  EXPECT_EQ(engine::Time::time(), stopped);

  ui->m_countinueBtn->SimulateClick();
  Step(2);
  EXPECT_FALSE(GUIManager::isOpen(UINames::SETTING_UI));
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 0);
  EXPECT_FALSE(AudioMusicManager::Instance().isPause);
  Step(30);
  EXPECT_GT(engine::Time::time(), stopped + 0.4);

  // Close on the pause form resumes as well; a second pause re-reads the objectives.
  GameStatistics::SetKillAllEnemy();
  m = Open(1);
  EXPECT_TRUE(Form(m)->m_star1->visible());
  Form(m)->m_btnClose->SimulateClick();
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 0);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

// Quitting the level goes to the lobby scene behind the loading screen; the
// lobby starts with game time running even when a board still held a pause.
TEST_F(SettingScreenTest, QuitLevelReturnsToTheLobbyWithTimeRunning) {
  auto loading = std::make_shared<lobby_test::RecordingLoading>();
  LoadingView::SetImpl(loading);
  int restarts = 0;
  GlobalEventRegistry::Register(EventText::ReStartGuide, EventOwner(this), "restart", [&] { ++restarts; });
  GUIManager::Call(UINames::BATTLE_UI, true);
  PauseGameManager::Instance().PauseGame();  // an older board's level
  GameStatistics::addKillEnemyCount(3);
  SettingMediator* m = Open(1);
  ASSERT_EQ(PauseGameManager::Instance().pauseCount(), 2);
  Form(m)->m_quitBtn->SimulateClick();
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(AudioMusicManager::Instance().isPause);
  EXPECT_EQ(GameStatistics::GetKillEnemyCount(), 0);
  EXPECT_EQ(GlobalData::Instance().m_nextScene, "Menu");
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 1);
  EXPECT_EQ(loading->shows, (std::vector<int>{0}));
  Step(20);
  EXPECT_TRUE(GUIManager::isOpen(UINames::BATTLE_UI));
  Step(20);
  EXPECT_FALSE(GUIManager::isOpen(UINames::BATTLE_UI));
  EXPECT_FALSE(GUIManager::isOpen(UINames::SETTING_UI));
  ASSERT_EQ(loading->scenes, (std::vector<std::string>{"Menu"}));
  loading->Activate();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(PauseGameManager::Instance().pauseCount(), 0);
  Step(5);
  EXPECT_TRUE(GUIManager::isOpen(UINames::HALL_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::TOPMENU_UI));
  EXPECT_TRUE(GUIManager::isOpen(UINames::BOTTOMMENU_UI));

  // The next battle's pause and continue run its time again.
  m = Open(1);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Form(m)->m_countinueBtn->SimulateClick();
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(SettingScreenTest, QuitAppEndsTheApplication) {
  SettingMediator* m = Open(0);
  EXPECT_FALSE(engine::Application::quitRequested());
  Form(m)->m_quitAppBtn->SimulateClick();
  EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
