#pragma once
// What the player's controller, root and cover list ask of the battle layers
// above combat: the screen shake, the battle HUD, the battle statistics, the
// result boards, the pop-up level, the tutorial step and the level in play.
// Each is installed in the context by its owner (not owned; none installed:
// nothing happens, and the level in play is read from table `level`).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "combat/camera/camera_root_controller.h"
#include "combat/camera/fps_camera_controller.h"
#include "engine/component.h"
#include "engine/context.h"
#include "engine/handle.h"
#include "framework/events/event_types.h"

namespace config {
class CSVReader;
}

// The damage kind of the player's grenades and rockets.
inline constexpr DamageType kPlayerExplosion = static_cast<DamageType>(4);

namespace combat {

// ShockScreenCtrl: the screen shake by id.
class ShockScreen {
 public:
  virtual ~ShockScreen() = default;
  virtual void AddShock(std::int32_t id, std::int32_t type) = 0;
  virtual void RemoveShock(std::int32_t id) = 0;
};

// BattleUIManager: the HUD's input mask and drag area.
class BattleHud {
 public:
  virtual ~BattleHud() = default;
  virtual void HideEventMask(bool hide, std::int32_t type) = 0;
  virtual void SetTouchEnable(bool enable) = 0;
};

// GameStatistics: the only-one-weapon objective.
class BattleStatistics {
 public:
  virtual ~BattleStatistics() = default;
  virtual void setOnlyUseWeapon(bool isOnly) = 0;
  virtual void addKillEnemyCount(std::int32_t /*count*/) {}
  // One enemy killed by the player's side, a head shot of an enemy of
  // `enemyType` when `head`: counted and stored together, whatever screen is up.
  virtual void addKill(bool /*head*/, std::int32_t /*enemyType*/) { addKillEnemyCount(1); }
  // A medical kit was used.
  virtual void addHpItemCount() {}
  // A rocket or grenade went off from the item buttons.
  virtual void addRPGCount(std::int32_t /*count*/) {}
  virtual void addGreanadeCount(std::int32_t /*count*/) {}
  virtual void addCrateCount(std::int32_t /*count*/) {}
  // The hit-point percent at the end of the fighting.
  virtual void setHpPercent(std::int32_t /*percent*/) {}
};

// EnemyBornManager: the level in play.
class BattleLevel {
 public:
  virtual ~BattleLevel() = default;
  // The level table in use.
  virtual config::CSVReader& GetLevelData() = 0;
  // The row id of the level in play.
  virtual std::string GetLevelId() = 0;
  // The live enemies: activated, with hit points left, in spawn order.
  virtual const std::vector<engine::Transform*>& GetActiveEnemys() { return m_noEnemies; }

 private:
  std::vector<engine::Transform*> m_noEnemies;
};

// The result boards of the older canvas layer: while a battle scene carries
// them, the ends of the battle show these boards instead of the result screens.
class ResultBoards {
 public:
  virtual ~ResultBoards() = default;
  virtual void ShowSuccessBoard() = 0;
  // The revive offer after a death or a loss without death.
  virtual void ShowReviveBoard() = 0;
};

struct Services {
  static Services& Instance() { return engine::Slot<Services>(); }

  ShockScreen* shock = nullptr;
  BattleHud* hud = nullptr;
  BattleStatistics* statistics = nullptr;
  // none: table `level` at the selected campaign level (GlobalData::levelNum)
  BattleLevel* level = nullptr;
  ResultBoards* results = nullptr;
  // PopUiManager.m_exeLv: the player's level as the pop-up boards read it.
  std::int32_t popUpLevel = 0;
  // GuideManager.GetCurrentID: the tutorial step in play (a row of table guide).
  std::int32_t guideStep = -1;

  config::CSVReader& LevelData();
  std::string LevelId();
};

}  // namespace combat
