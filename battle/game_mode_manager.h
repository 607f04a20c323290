#pragma once
// The mode manager of a battle scene: reads the level's mode, turns the end
// events of the enemies, the HUD and the player's animations into the end of
// the fighting, the stored counters and the result screens, and answers the
// enemies' questions about the mode. A battle ends once: repeated end events
// neither repeat the end steps nor count again nor pause again; a revive
// (RESURGENCE) lets a later failure run its road again, but the stored
// counters move once per battle.
//
// The end conditions: EndModeS1 counts the deaths that win, EndModeF1 fails
// the level after the close-up on a lost hostage, EndModeF2 after the
// close-up on an escaped target. Each is created on its own scene object when
// first asked for and goes with the scene.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "enemies/enemy_services.h"

class EnemyModel;
class FeatureUI;

class GameModeManager : public engine::Component {
 public:
  enum class E_MODE : std::int32_t { NONE = -1, NORMAL = 1, BUST = 2, SAVE_PEOPLE = 3, DARK_KILL = 4, GUARD = 5, BOSS = 6 };

  // The live manager; made on its own scene object "GameModeManager" when none exists.
  static GameModeManager& Instance();
  static GameModeManager* Live();
  // The level mode; kept after the scene closes, until the next Init.
  static std::int32_t GameMode();
  static void GameMode(std::int32_t mode);

  void Awake() override;
  void OnDestroy() override;

  // Reads the selected level's mode and clears the battle's drop counters.
  void Init();
  static bool HavePeople();
  // Column kidnap_ID of the level sheet at the enemy's row; -1 when missing.
  static std::int32_t GetKidnapId(const std::string& enemyid);
  // The player's object (GUARD: null until the hostages can be asked for);
  // head 1 its head point, 2 its body point, else the object itself.
  static engine::Object* GetEnemyTarget(std::int32_t head);
  // Null once the game is over, else the player's root.
  static engine::Object* GetEnemyTargetRoot();
  // DARK_KILL: rows of the level sheet whose enemy is of kind et; 0 in other modes.
  static std::int32_t GetLevelTarget(std::int32_t et);

  void GameEnd();
  void ShowSucessBoard();
  void WaitShow();
  void ShowFailBoard();
  void EventGameFall();
  void DisableBattleUI(bool disable);
  void EventGameFailMode(engine::Handle<EnemyModel> enemy);
  void EventGameSucessMode(engine::Handle<EnemyModel> enemy);
  void ShowEndLessBoard();
  // Gives back the pause the fail board took for this loss, if it still holds
  // it (a revive, leaving the battle, the end of the scene).
  void ReleaseFailPause();

  // What this battle has already done.
  bool FightingEnded() const { return m_fightingEnded; }
  bool Won() const { return m_successShown; }

 private:
  void OnRevive();
  void CountFight();
  engine::Subscriptions m_subscriptions;
  bool m_fightingEnded = false;  // GameEnd ran
  bool m_successShown = false;   // the success board's counters moved
  bool m_failStarted = false;    // a failure road is under way (until a revive)
  bool m_failShown = false;      // the fail screen was opened (until a revive)
  bool m_failPaused = false;     // the fail board paused the game (until a revive)
  bool m_failCounted = false;    // the failure counters moved
  bool m_fightCounted = false;   // the daily fight counter moved
  bool m_stoppedByLoss = false;  // a loss without death closed the HUD and stopped the enemies
};

// Counts the deaths that win a level.
class EndModeS1 : public engine::Component {
 public:
  static EndModeS1& Instance();
  void OnDestroy() override;
  std::int32_t TotalCount() const { return m_totalCount; }
  void TotalCount(std::int32_t total) { m_totalCount = total; }
  // One more death; sends GAMESUCESS when the count reaches the total exactly
  // and answers whether it did.
  bool SetModel(engine::Handle<EnemyModel> enemy);
  std::int32_t m_totalCount = 1;
  std::int32_t m_count = 0;
};

// A loss shown by a close-up on the enemy: GAMEFAIL_NODEAD when it ends (at
// once when there is no enemy to look at).
class EndModeFeature : public engine::Component {
 public:
  static constexpr float kLookTime = 2.0f;
  // GAMEFAIL_NODEAD, when the zoom-out ends.
  void SendGameOver();
  engine::Handle<FeatureUI> m_feature;
  engine::Handle<EnemyModel> m_enemyModel;

 protected:
  // The close-up on the enemy with the game over at its end; null when it failed at once.
  FeatureUI* ShowLoss(engine::Handle<EnemyModel> enemy, const std::string& caption);
};

// Fails the level after the close-up on a lost hostage.
class EndModeF1 : public EndModeFeature {
 public:
  static EndModeF1& Instance();
  void OnDestroy() override;
  void SetModel(engine::Handle<EnemyModel> enemy, const std::string& caption);
  // The hostage's death, when the zoom-in ends.
  void KillPeople();
};

// Fails the level after the close-up on the first escaped target.
class EndModeF2 : public EndModeFeature {
 public:
  static EndModeF2& Instance();
  void OnDestroy() override;
  void SetModel(engine::Handle<EnemyModel> enemy, const std::string& caption);
  std::int32_t m_totalCount = 1;
  std::int32_t m_count = 0;
};

// The mode manager's answers to the enemies: Init reads the level's mode on
// the live manager (made when none exists).
class GameModeAnswers final : public EnemyGameMode {
 public:
  ~GameModeAnswers() override;
  void Init() override;
  std::int32_t GameMode() override { return GameModeManager::GameMode(); }
  std::int32_t GetKidnapId(const std::string& enemyid) override { return GameModeManager::GetKidnapId(enemyid); }
};
