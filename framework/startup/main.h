#pragma once
// The start object of scene "Enter". When created it prepares the run
// (current scene, frame rate, the audio manager and the loading settings
// object, all kept across scenes); on its first frame it initialises the
// game data and runs the start-up chain behind the loading screen, which
// ends with the hall and the tutorial overlay. It lives for the whole
// run and sends the lobby's one-second "UpdateCountdown" tick once the
// hall has been shown.
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "framework/events/uevent.h"
#include "framework/pools/singleton.h"
#include "framework/startup/initiators.h"

class Main : public UtilityQuib::EventBehaviour {
 public:
  enum class LANGUAGE { Chinese = 0, English = 1 };

  // The one main object (null before it exists and after it is gone).
  static Main* instance() { return LiveInstance<Main>().get(); }

  // Set on the scene object.
  bool DebugLoad = false;
  bool BeDebugGuide = false;
  int DebugGuideId = 1;
  bool BeDebugHideGuide = false;

  // The run's revive flag (Main.m_isReborn): raised by a bought revive pack and
  // by the free revive, consumed and cleared by the fail screen. It belongs to
  // the run, so a grant made while no start object exists is not lost.
  struct RunFlags {
    bool m_isReborn = false;
  };
  static RunFlags& Run();

  float m_beginTime = 0;
  float m_intervalTime = 0.99f;
  bool firstGoHall = false;
  // State of the loading routine ShowLoading.
  float time = 0;
  float _bannarShowTime = 2;
  float progress = 0;
  std::shared_ptr<engine::AsyncOperation> async;
  LANGUAGE language = LANGUAGE::English;
  int Level = 1;
  bool isFirstRun = false;

  // The start-up chain (kept after it finishes).
  ToolkitStart chain;

  // Whether the chain has finished (hall requested), and the failure text
  // that stopped it, if any.
  bool startupDone() const { return m_startupDone; }
  const std::string& startupFailure() const { return m_failure; }

  void Reflect(engine::Fields& fields) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Development operations.
  static void CleanAllCatchData();
  static void OpenAllLevel();
  // Two further scene switches, beside the loading view's: LoadScene stores
  // the scene as the next one, shows the loading screen and starts
  // ShowLoading, which loads GlobalData's next scene with its activation held
  // back while the loading bar (and `progress`) follows the load over at least
  // `_bannarShowTime` seconds of game time, then activates it and hides the
  // loading screen.
  void LoadScene(const std::string& scene);
  engine::Routine ShowLoading();

 private:
  void StartChain();
  void __engineComplete();
  void __engineProgress(float progress);
  void __engineError(const std::string& text);

  bool m_startupDone = false;
  std::string m_failure;
  std::string m_tableProblem;  // found before the start read or stored anything
};

// Creates the persistent audio manager from "actor/common/AudioMgr" and, when
// there is none yet, the loading settings object from "LoadingOnce/LoadingOnce".
// Shared by both start paths.
void CreateStartObjects();
