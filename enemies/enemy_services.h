#pragma once
// What the enemy layer asks of the battle, the camera and the HUD. The game
// installs each in its context (engine::Context::Install); none installed:
// nothing is shown and the last enemy dies at once.
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "combat/services/last_bullet_camera.h"
#include "engine/context.h"

class EnemyModel;
namespace engine {
class Object;
}

// The enemy markers and damage numbers (name plates, hit numbers).
class EnemyMarkers {
 public:
  virtual ~EnemyMarkers() = default;
  virtual void NameCreate(EnemyModel& model) = 0;
  virtual void HideName(EnemyModel& model) = 0;
  // CountDownCtrl.CloseAll: closes every countdown marker.
  virtual void CloseAllCountDowns() {}
  // Finds or adds the body effects (EffectOnEnemy) that ENEMY_EFFECT_INVICCIBLE reaches.
  virtual void AddBodyEffects(EnemyModel& /*model*/) {}
};

// ScanEnemyUI, the HUD's dark-kill scan marker: a component of the object
// that answers SCANENEMYTYPE (none answers: the name plates skip it).
class EnemyScanMarker {
 public:
  virtual ~EnemyScanMarker() = default;
  // T_None 0, T_Scaning 1, T_NotTarget 2, T_Target 3, T_Dead 4.
  virtual void ShowScanUI(std::int32_t type) = 0;
  virtual void ShowWarning(bool show) = 0;
  virtual void ShowKillNum(bool show) = 0;
};

// A behaviour tree of an enemy; an enemy without one stands and shoots.
class EnemyBehaviorTree {
 public:
  virtual ~EnemyBehaviorTree() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetVariable(const char* name, int value) = 0;
  // A scene-object variable ("SurrenderGo"); null when unset.
  virtual engine::Object* GetObjectVariable(const char* /*name*/) { return nullptr; }
};

// AIBehaviorTreeCache: the tree of an enemy kind, or none.
class EnemyTrees {
 public:
  virtual ~EnemyTrees() = default;
  virtual EnemyBehaviorTree* Get(EnemyModel& model, int enemyType) = 0;
  // The global m_allNextTarget: a dead enemy's target leaves it; the end of a
  // battle empties it.
  virtual void RemoveNextTarget(const glm::vec3& /*target*/) {}
  virtual void ClearNextTargets() {}
};

// GameModeManager: the battle's game mode (1 NORMAL, 2 BUST, 3 SAVE_PEOPLE,
// 4 DARK_KILL, 5 GUARD, 6 BOSS), set by Init from the level in play.
class EnemyGameMode {
 public:
  virtual ~EnemyGameMode() = default;
  virtual void Init() = 0;
  virtual std::int32_t GameMode() = 0;
  // The hostage number a kidnapper holds (column kidnap_ID of the level
  // sheet at its row, "enemy" prefixes left out); 0 or less: none.
  virtual std::int32_t GetKidnapId(const std::string& enemyid);
};

// GuideManager: whether a tutorial step runs, and the step after a tutorial
// enemy's death.
class EnemyGuide {
 public:
  virtual ~EnemyGuide() = default;
  virtual bool isGuide() = 0;
  virtual void skipNext() = 0;
};

// LevelBoosAk: the tutorial hooks of a campaign boss, attached to an enemy
// whose m_guidBlood1 is set and taken off again when its body is reused.
class BossHooks {
 public:
  virtual ~BossHooks() = default;
  virtual void Attach(EnemyModel& model, float blood1, std::int32_t blood1Guide) = 0;
  virtual void Detach(EnemyModel& model) = 0;
};

// The pop-up manager's present board that the boss tip opens on SENDPOP.
class EnemyPresents {
 public:
  virtual ~EnemyPresents() = default;
  virtual void ShowVipPresent() = 0;
};

// TextPopEffect: reveals a text on the story fade's image.
class StoryText {
 public:
  virtual ~StoryText() = default;
  virtual void Reveal(engine::Object& image, const std::string& text) = 0;
};

// The camera manager's scripted moves: whether the current one is over
// (none installed: always over).
class EnemyCameraActions {
 public:
  virtual ~EnemyCameraActions() = default;
  virtual bool GetActionIsOver() = 0;
};

// Answers over the installed game mode.
struct EnemyServices {
  // The battle's game mode; none installed: the level_mode of the selected
  // campaign level, NORMAL elsewhere or when the row has none.
  static std::int32_t GameMode();
  // The installed mode's answer; none installed: the spawner's sheet.
  static std::int32_t GetKidnapId(const std::string& enemyid);
  // Modes 3 and 5 have hostages.
  static bool HavePeople();
  static constexpr std::int32_t NORMAL = 1, SAVE_PEOPLE = 3, DARK_KILL = 4, GUARD = 5, BOSS = 6;
};
