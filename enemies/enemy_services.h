#pragma once
// What the enemy layer asks of later work, installed in the context (not
// owned; none installed: nothing is shown and the last enemy dies at once).
#include "combat/services/last_bullet_camera.h"
#include "engine/context.h"

class EnemyModel;

// The enemy markers and damage numbers (name plates, hit numbers).
class EnemyMarkers {
 public:
  virtual ~EnemyMarkers() = default;
  virtual void NameCreate(EnemyModel& model) = 0;
  virtual void HideName(EnemyModel& model) = 0;
};

// A behaviour tree of an enemy; an enemy without one stands and shoots.
class EnemyBehaviorTree {
 public:
  virtual ~EnemyBehaviorTree() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetVariable(const char* name, int value) = 0;
};

// AIBehaviorTreeCache: the tree of an enemy kind, or none.
class EnemyTrees {
 public:
  virtual ~EnemyTrees() = default;
  virtual EnemyBehaviorTree* Get(EnemyModel& model, int enemyType) = 0;
};

struct EnemyServices {
  static EnemyServices& Instance() { return engine::Slot<EnemyServices>(); }
  EnemyMarkers* markers = nullptr;
  LastBulletCamera* lastBullet = nullptr;
  EnemyTrees* trees = nullptr;
};
