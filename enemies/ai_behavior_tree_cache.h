#pragma once
// Which behaviour tree each enemy kind runs, and the tree component of an
// enemy body. All 24 tree assets are loaded once (when the spawn pools are
// made); the enemies of one kind share the loaded copy and each body builds
// its own tasks and variables from it at every new life.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "enemies/enemy_services.h"
#include "engine/bt/bt.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

enum class E_ENEMY_TYPE : std::int32_t {
  NORMAL = 1,
  CURE = 2,
  SNIPE = 3,
  GRENADE = 4,
  MACHI = 5,
  RPG = 6,
  BUST = 7,
  PEOPLE = 8,
  ESCAPEENMEY = 9,
  FLEEPEOPLE = 10,
  SURRENDERPEOPLE = 11,
  KIDNAP = 12,
  KINGSHIELD = 13,
  COWBOY = 14,
  BOSSSHOOTER = 15,
  UAV = 16,
  CANNON = 17,
  ZOMBIE_NM1 = 18,
  ZOMBIE_NF1 = 19,
  ZOMBIE_BOMB = 20,
  ZOMBIE_SHEILD = 21,
  ZOMBIE_BOSS1 = 22,
  ZOMBIE_THROW = 23,
  ESCAPCOMMON = 91,
};

struct EnemyKindTree {
  E_ENEMY_TYPE kind;
  const char* name;   // the member name, the cache key
  const char* asset;  // data/trees/<asset>.json
};
// Every kind in ascending order of value.
const std::vector<EnemyKindTree>& EnemyKindTrees();
// The member name of a kind; the decimal digits of a value that is none.
std::string EnemyKindName(int kind);
// The tree asset name of a kind; empty for a value that is none.
std::string EnemyKindAsset(int kind);

// The tree of one enemy body: a BehaviorTree component on the same object
// (and a navigation agent, added when the body has none), the point the
// enemy holds in the global claim list, and the link the enemy model drives.
// A death releases the point and stops the walk.
class EnemyTreeAgent : public engine::Component {
 public:
  void Awake() override;

  // A new life on this tree: fresh tasks and variables, no point held.
  void StartLife(engine::bt::TreeAssetRef asset);
  engine::bt::BehaviorTree* tree() const { return tree_.get(); }
  EnemyBehaviorTree* behavior() { return &link_; }

  // The point the enemy has claimed in `m_allNextTarget`.
  glm::vec3 NextTarget{0.0f};
  // Removes NextTarget once from the claim list.
  void ReleasePoint();

 private:
  class Link final : public EnemyBehaviorTree {
   public:
    explicit Link(EnemyTreeAgent& agent) : agent_(agent) {}
    void SetEnabled(bool enabled) override;
    void SetVariable(const char* name, int value) override;
    engine::Object* GetObjectVariable(const char* name) override;

   private:
    EnemyTreeAgent& agent_;
  };
  Link link_{*this};
  engine::Handle<engine::bt::BehaviorTree> tree_;
  engine::Subscription dead_;
};

class AIBehaviorTreeCache final : public EnemyTrees {
 public:
  AIBehaviorTreeCache();
  ~AIBehaviorTreeCache() override;

  static AIBehaviorTreeCache& Instance();

  // Empties the map, then loads the tree of every kind (24 entries).
  void Init();
  // The kind's tree, loaded and cached on first request; null when its asset
  // is missing or refused (logged; such an enemy stands and shoots).
  engine::bt::TreeAssetRef Get(int kind);
  // A new copy of the kind's tree asset, not cached.
  engine::bt::TreeAssetRef CreateOne(E_ENEMY_TYPE kind);
  // Loads the asset at the path and caches it under the path; refused (null)
  // when the path is cached already.
  engine::bt::TreeAssetRef CreateOne(const std::string& path);
  void Clear() { m_dicTree.clear(); }

  // EnemyTrees: gives the body its kind's tree for a new life.
  EnemyBehaviorTree* Get(EnemyModel& model, int enemyType) override;

  std::map<std::string, engine::bt::TreeAssetRef> m_dicTree;

 private:
  void ClearClaims();
  engine::Subscription m_newLevel;
};

// Empties the global claim list `m_allNextTarget` (a new battle starts).
void ClearClaimedPoints();

// Registers the tree tasks and components, installs the cache as the enemy
// layer's tree service and loads the trees when the spawn pools are made.
void InstallEnemyTrees();
