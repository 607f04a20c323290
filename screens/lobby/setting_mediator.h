#pragma once
// The settings screen (SETTING_UI), also the pause screen. Opened with
// mainIndex 0 (the top bar) it is the settings form: sound effects and music
// on or off, the look sensitivity, more games and quitting the application.
// Opened with any other mainIndex (the battle's pause button) it also holds
// one level of the nested pause with the sound effects paused, shows the
// level's three objectives with the stars already earned, and offers going
// on with the battle or quitting the level for the lobby.
//
// The switches follow the game-wide flags and are stored with the profile's
// player information; the sensitivity is stored at once, in the lobby as in a
// battle (where the camera takes it too).
#include "framework/ui/gui_mediator.h"

namespace Setting {
class UI_Setting;
class UI_Com_settingUI;
}  // namespace Setting

class SettingMediator : public FGUIMediator {
 public:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

  Setting::UI_Setting* view() const;
  Setting::UI_Com_settingUI* form() const;

  void InitSetting();
  void OnSoundChanged();
  void OnMusicChanged();
  void OnSliderChanged();
  void OnClickContinue();
  void OnClickClose();
  void OnClickQuitLevel();

 private:
  void ShowObjectives();
  void Resume();
  mutable Setting::UI_Setting* m_view = nullptr;
};
