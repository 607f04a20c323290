#pragma once
// The result boards of the older canvas layer: the level-complete board,
// the endless result board, the revive board and the fail board. They do the
// jobs of the result screens with the canvas's own children, found by path.
#include <cstdint>
#include <optional>
#include <string>

#include "battle/canvas_hud.h"
#include "battle/won_level.h"
#include "framework/data/global_data.h"

// The level-complete board "resultSucess/resultSucessImage": objectives and
// stars, the amounts and the drops; the won level is stored and paid at once,
// as one unit; then the experience bar fills segment by segment (0.8 s each)
// and the buttons become usable.
class SucessBoardManager : public CanvasWidget {
 public:
  static constexpr float kSegmentTime = 0.8f;
  static constexpr double kTitleDelay = 0.5;
  static constexpr const char* kDropItem = "common/SucDropItem";

  float m_startFill = 0, m_endFill = 0, m_elapsed = 0;
  int m_levelShown = 0;       // the running level label
  bool m_animating = false;
  bool m_levelGained = false;
  bool m_rewarded = false;    // the bar has run and the buttons are usable
  int m_finishMissionCount = 0;
  battle::WonLevel m_result;
  std::optional<battle::ExperienceRoad> m_road;

  void Start() override;
  void FixedUpdate() override;
  void Exit();
  // The experience bar's fill.
  float Fill() const;

 private:
  void ShowObjectives();
  void ShowAmounts();
  void NextSegment();
  void SegmentDone();
  void LevelEnd();
  bool m_segmentFull = false;
};

// The endless result board "resultSucess/resultSucessImage2".
class SucessBoardManager2 : public CanvasWidget {
 public:
  std::int32_t m_score = 0;
  float m_coins = 0;
  std::int32_t m_diamonds = 0;

  void Start() override;
  // The coins of the waves passed: reward_coin of table endless_level for
  // waves 1 to count - 1, each at row min(wave, level).
  static float EndlessCoins(int infiniteLevelCount, int currentLevel);
  static std::int32_t Score(float totalScore, bool vip);

 private:
  void LevelEnd();
};

// The revive offer: 5 s of real time, then the fail road; a bought or free
// revive raises the run's revive flag, which revives. The free revive is a
// rewarded video, once a battle; a purchase in progress holds the countdown
// until it reports.
class ReBornManager : public CanvasWidget {
 public:
  static constexpr const char* kFirstText = "$0.1 resurrection once, two additional medical kits will be given";
  static constexpr const char* kNormalText = "$1.99 for one resurrection, two additional medical kits will be given";
  static constexpr std::int32_t kFirstKind = 33, kNormalKind = 18;
  int m_rebornTime = 5;
  int m_duringTime = 5;
  double m_exeTime = 0;
  bool m_isBuyIng = false;
  bool m_first = false;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void AfterReborn();
  void Buy(std::int32_t kind);
  // The free revive: the rewarded video "reborn".
  void Free();
  std::string CountdownText() const;

 private:
  void Close();
  bool m_paused = false;
  bool m_closed = false;
};

// The fail board "actor/common/resultFail": back to the menu, or to the
// shop, the weapons or the equipment; the three go-to buttons are off in the
// first four levels.
class FailBoardManager : public CanvasWidget {
 public:
  static constexpr int kGoToFromLevel = 5;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Return();
  void GoTo(bool GlobalData::*flag);
};
