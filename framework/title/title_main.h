#pragma once
// The older start path of the canvas UI: scene "TitleScene" with its start
// object TitleMain (intro video, platform ids, game data once per run,
// then the menu scene "MenuScene" behind its own loading bar), and the small
// scene components of that path.
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "framework/pools/singleton.h"
#include "framework/startup/initiators.h"

class TitleMain : public engine::Component {
 public:
  static TitleMain* Instance() { return LiveInstance<TitleMain>().get(); }
  // What the class keeps for the current context (a run).
  struct State {
    // Game data not yet initialised / platform ids not yet asked in this run.
    bool m_isInit = true;
    bool m_isSdk = true;
    // The UI toolkit's start, run once per run by the first title scene
    // when no start from "Enter" ran it.
    std::shared_ptr<ToolkitStart> toolkit;
  };
  static State& ContextState();

  // Scene object names of the bottom grid and of the loading bar's image.
  std::string bottomGrid = "bottomGrid";
  std::string _image_SliderContent = "SliderContent";
  float _bannarShowTime = 5;
  float _bulletPositionY = 0;
  float _bulletWidth = 666;
  float time = 0;
  bool m_isShow = false;
  std::shared_ptr<engine::AsyncOperation> async;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Button operations.
  void LoadScene();
  void GoSetting();
  void BackTitle();
  void BackSetting();
  void ClearAllCatch();
  void OpenAllLevel();

 private:
  void BindButton(const std::string& name, void (TitleMain::*op)());
};

// A click on its object (a canvas Button on it) goes to the loading scene,
// which then loads the menu scene.
class EnterGame : public engine::Component {
 public:
  void Start() override;
  void OnClick();
};

// The button on its object runs EnterChooseItem.
class EnterChoose : public engine::Component {
 public:
  void Start() override;
  void EnterChooseItem();
};

class GameStart : public engine::Component {
 public:
  void Awake() override;
  void Start() override;
};

class GameSetting : public engine::Component {
 public:
  static constexpr int GAME_FPS = 30;
  void Start() override;
};

// Registers LoadingOnces, TitleMain, EnterGame, EnterChoose, GameStart,
// GameSetting, the loading scene's Loading and HighRecommentInLoading (and
// Main) by their class names.
void RegisterStartupComponents();
