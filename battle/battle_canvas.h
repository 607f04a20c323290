#pragma once
// The older canvas battle layer: the canvas root SceneUI (its alert widgets,
// the result boards it shows, the fail board once per battle), the control
// locks by the player's progress (SceneUIManager) and by the older
// tutorial (LevelLockManager), the return choices of its boards (RsetScene)
// and the objectives block of its pause panel (PauseMissionManager).
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "combat/services/battle_services.h"
#include "combat/ui/widget_services.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/log.h"
#include "meta/lobby_services.h"

class EnemyModel;
namespace engine::canvas {
class Image;
class Text;
}  // namespace engine::canvas

class SceneUI : public engine::Component, public combat::ResultBoards {
 public:
  static constexpr const char* kFailBoard = "actor/common/resultFail";
  static constexpr const char* kReviveBoard = "actor/common/resultReborn";
  static constexpr size_t kScreenLines = 21;
  // Lines kept for the file while it cannot be written; the oldest go first.
  static constexpr size_t kWriteQueueLimit = 1000;
  static constexpr const char* kLogFile = "outLog.txt";
  static constexpr float kLogLineHeight = 20;
  // A log file grown past this keeps only its newest half, from a line start.
  static constexpr size_t kLogFileLimit = size_t{1} << 20;

  engine::Handle<engine::Object> m_trans;
  engine::Handle<engine::Object> m_canvas;  // child "Canvas"
  engine::Handle<engine::Object> m_go;      // the fail board, once made
  engine::Handle<engine::Object> m_reborn;  // the revive board while shown
  std::string outpath;
  std::deque<std::string> mLines;
  std::vector<std::string> mWriteTxt;

  static SceneUI* Live();
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void PopFailBoard();
  // Shows or hides the pause panel (the nested pause with it).
  void OpenPausePanel();
  void ShowSuccessBoard() override;
  void ShowReviveBoard() override;
  // The log sink, told of the engine's log while the canvas lives: every
  // message waits for the file (`outpath`, empty without a persistent data
  // folder); errors also show on screen, in red, with their stack.
  void HandleLog(std::string_view message, std::string_view stack, engine::LogType type);
  // Appends the waiting lines to `outpath`; those written leave the queue.
  // Answers whether all were written.
  bool WriteLog();
  // The labels of the on-screen lines ("logLines"), made again when they changed.
  void DrawLines();
  // Cuts `outpath` down when it passed kLogFileLimit (done when the canvas is made).
  void TrimLogFile() const;

  // The endless mode's score: the starting score of an endless level (the
  // `level_point` of the level rounded down to tens, at least 0), a floating
  // text per scored kill, the total, and the next wave's banner.
  static std::int32_t StartScore(int endlessLevel);
  static std::string ScoreText(bool boss, int head, float score);
  void ScoreShow(engine::Handle<EnemyModel> enemy, int head, float score);
  void ShowNewLevel();
  std::int32_t m_score = 0;
  static constexpr double kScoreTextTime = 1.5;
  static constexpr double kBannerTime = 3;

 private:
  void BuildWidgets();
  void BuildEndless();
  std::string CurrentEndlessLevel() const;
  void ShowScore();
  bool m_endless = false;
  engine::Object* Canvas() const;
  engine::Subscriptions m_subscriptions;
  std::uint64_t m_logListener = 0;
  bool m_linesChanged = false;
  bool m_writeFailing = false;  // reported once until a write succeeds
  size_t m_droppedLines = 0;    // lost from a full queue, told in the file
};

// Disables the touch controls of levels the player has not passed yet.
class SceneUIManager : public engine::Component {
 public:
  // The locks apply once, on the first frame.
  void Update() override;
  // Finish codes 6 to 9 of the older tutorial unlock stick, fire, crouch and reload.
  void unLockUIButton(std::int32_t finishConditions);
  // The controls each level unlocks once passed, by child name.
  static std::vector<std::string> ControlsOfLevel(int level);

 private:
  void Enable(const std::string& child, bool enabled);
  bool m_applied = false;
};

// The older tutorial's locks on the battle controls and the lobby interfaces,
// at the step the tutorial is at once it runs, else the step it saved.
class LevelLockManager final : public meta::TutorialLock, public combat::ui::InterfaceLock {
 public:
  static constexpr std::int32_t btnId_BigSkill = 6;
  static constexpr std::int32_t btnId_ReloadSpecialBullet = 8;
  static constexpr std::int32_t btnId_Medikit = 7;
  static constexpr std::int32_t btnId_bazooka = 9;

  static LevelLockManager& Instance();
  bool GetInterfaceIsLock(std::int32_t interfaceType) const;
  bool GetInterfaceIsLock(std::int32_t interfaceType) override {
    return static_cast<const LevelLockManager*>(this)->GetInterfaceIsLock(interfaceType);
  }
  void unLockUIButton(std::int32_t startUI);
  void setReloadSpecialBullet(bool show);
  void setMedikitButton(bool show);
  void setBazookaButton(bool show);
};

// The return choices of the pause and result boards.
class RsetScene : public engine::Component {
 public:
  enum class MenuKind { Adventure, WeaponUpgrade };
  static constexpr const char* kMenuScene = "MenuScene";
  static constexpr const char* kLoadingScene = "loading";

  // What a click on the object's button does: "retry", "menu", "weapon" or
  // "success" (the return from the level-complete board).
  std::string choice = "menu";

  void Reflect(engine::Fields& f) override { f.Field("choice", choice); }
  void Awake() override;
  void Start() override;
  void Choose();
  // The energy a retry costs: the level's `energy`, 0 in the endless mode or for -1.
  static std::int32_t RetryEnergy();
  // Answers whether the battle restarts.
  static bool Retry();
  static void GoMenu(MenuKind kind);
  // The return from the success board.
  static void SuccessReturn();
};

// The objectives block of the pause panel.
class PauseMissionManager : public engine::Component {
 public:
  std::string m_sucessImage = "pause_mission_done";
  std::string m_failImage = "pause_mission_undone";
  engine::Handle<engine::canvas::Image> m_awardOne, m_awardTwo, m_awardThree;
  engine::Handle<engine::canvas::Text> m_awardTextOne, m_awardTextTwo, m_awardTextThree;
  std::int32_t m_awardOneType = 0, m_awardTwoType = 0, m_awardThreeType = 0;
  float m_awardOneValue = 0, m_awardTwoValue = 0, m_awardThreeValue = 0;
  engine::Handle<engine::canvas::Text> m_title;

  void Reflect(engine::Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void showMission();
  static std::string WaveTitle(int infiniteLevelCount);
};
