#pragma once
// The game's spawn pool "MyGame": bullets, grenades, rockets, explosions,
// markers, score pop-ups and enemy bodies are spawned by template name and
// given back instead of being created and destroyed.
//
// At creation the component loads every template of table "PREFEB_CONFIG"
// (path + name, preload `count`) into the pool and pre-builds the enemy bodies
// of the endless mode (table `enemy_endless`). Enemy bodies are pooled under
// "enemy" + the `enemy_model` cell of table `enemy`.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "config/csv_reader.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/spawn_pool.h"
#include "framework/pools/singleton.h"

// What the pool needs of an enemy body; the enemy model implements it. An
// instance carrying a component with this interface counts as an enemy body.
class PooledEnemyBody {
 public:
  virtual ~PooledEnemyBody() = default;
  virtual int PoolEnemyType() const = 0;                     // `enemy_type`
  virtual std::string PoolEnemyModel() const = 0;            // `enemy_model`
  // First set-up of a freshly built body for an enemy id (its data, and its
  // animator: controller by enemy type, animator disabled, animator object hidden).
  virtual void InitBody(const std::string& enemyId) = 0;
  // New data for a body taken again from the cache.
  virtual void SetBodyData(const std::string& enemyId) = 0;
};

// Loaded templates by name, of the current context.
class TemplateCache {
 public:
  static TemplateCache& Instance();
  // Loads the template at resourcePath under name unless the name is known; a
  // template that cannot be loaded is logged and kept as none.
  void CreateOne(const std::string& resourcePath, const std::string& name);
  engine::PrefabRef Get(const std::string& name) const;
  bool Has(const std::string& name) const { return m_dicTree.count(name) != 0; }
  void Clear() { m_dicTree.clear(); }

  std::map<std::string, engine::PrefabRef> m_dicTree;
};

class ResoucesLoading : public engine::Component {
 public:
  static constexpr const char* ENEMY_BULLET = "EnemyGunBullet";
  static constexpr const char* PLAYER_BULLET = "PlayerGunBullet";
  static constexpr const char* ENEMYFIREBOMB = "FireBomb";
  static constexpr const char* ENEMYFIREGROUND = "FireGround";
  static constexpr const char* PLAYERGRENADE = "PlayerGrenade";
  static constexpr const char* ENEMYGRENADE = "EnemyGrenade";
  static constexpr const char* SHRAPNEL_ENEMY = "Shrapnel_enemy";
  static constexpr const char* RPG_PRO = "RP_projectile";
  static constexpr const char* RPG_PRO_ENEMY = "RP_projectile_enemy";
  static constexpr const char* AXE_KINGSHIELD_BOSS = "KingShieldAxe";
  static constexpr const char* GRENADE_WARNING_RED = "ef_shoulei_yujing";
  static constexpr const char* GRENADE_WARNING_GREEN = "ef_shoulei_yujing_lvse";
  static constexpr const char* GRENADELINE = "line";
  static constexpr const char* WARNLINE = "WarnLine";
  static constexpr const char* EF_DIMIAN = "ef_dimian_bao";
  static constexpr const char* EF_SHADAI = "ef_dimian_bao_shadai";
  static constexpr const char* EF_DIREN = "ef_shouji_diren_hongse";
  static constexpr const char* EF_UAVHURT = "ef_wurenji_shouji";
  static constexpr const char* ROCKET_FIREEF = "ef_huojiantong_qiangkou01";
  static constexpr const char* EF_DIREN_GONGJI = "ef_diren_gongji";
  static constexpr const char* EF_GUNFIRE = "ef_gunfire";
  static constexpr const char* ENEMY_BLOOD = "EnemyBlood";
  static constexpr const char* ENEMY_SCANE_PLATE = "EnemyScanPlane";
  static constexpr const char* ENEMY_SCORE = "EnemyScore";
  static constexpr const char* SCORE_DES = "ScoreDes";
  static constexpr const char* ENEMYZOMBIEBOMB = "ZombieBomb";
  static constexpr const char* RPG_BOMB = "ef_huojiantong_baozha";
  static constexpr const char* OIL_BOMB = "ef_Youqitong_baozha";
  static constexpr const char* AVATAR_BOMBEFFECT = "ef_quanpingbaozha";
  static constexpr const char* AVATAR_BOMB = "AvatarBomb";
  static constexpr const char* SPRAYVENOM = "SprayVenom";

  static constexpr const char* kObjectName = "ResoucesLoading";
  static constexpr const char* kPoolName = "MyGame";

  // Unused bodies, in the order they were added.
  std::vector<engine::Handle<engine::Component>> m_modelCache;

  // The single instance: the live one, else the one on the scene object
  // "ResoucesLoading", else a new persistent object of that name.
  static ResoucesLoading* Instance();
  static bool HasInstance() { return LiveInstance<ResoucesLoading>().get() != nullptr; }

  engine::SpawnPool* pool() const { return m_pool.get(); }

  // An active instance from "MyGame" at the origin (or the given place),
  // parented to the pool's object; none when the name has no sub-pool.
  engine::Object* Instantiate(const std::string& name);
  engine::Object* Instantiate(const std::string& name, const glm::vec3& position, const glm::quat& rotation);
  // Gives an instance back (moved to -500, -500, -500; an enemy body renamed
  // "enemy" + its enemy type). Instances this pool did not spawn are left alone.
  void Remove(engine::Object* instance);
  // Makes the pool's object the parent again, keeping the world position.
  void RestParent(engine::Object* instance);
  // Gives back every spawned instance except enemy bodies.
  void RemoveAllDespawn();

  // Builds one body for an enemy id; none (logged) when the id is not in table
  // `enemy`, the pool has no such body or the body is no enemy body.
  PooledEnemyBody* CreateEnemy(const std::string& enemyId);
  // The first cached body of the same type and model (activated, given the
  // id's data and taken out of the cache), else a new one.
  PooledEnemyBody* GetAndSetEnemy(const std::string& enemyId);
  // Puts a body into the cache unless it is there already.
  void AddModelCache(PooledEnemyBody* model);

  // What the class keeps for the current context.
  struct State {
    // Run before the pool is filled (the enemy layer prepares its animator
    // controllers and behaviour-tree assets here).
    std::function<void()> PrepareEnemyAssets;
    // The pool table, read on first use.
    config::CSVReader prefabs;
    bool prefabsRead = false;
  };
  static State& ContextState();
  // Table "PREFEB_CONFIG", read from its resource on the first use in a
  // context and kept for it.
  static config::CSVReader& PrefabTable();

  void Awake() override;
  void OnDestroy() override;

 private:
  static PooledEnemyBody* BodyOf(engine::Object* o);
  static engine::Component* ComponentOf(PooledEnemyBody* body);

  engine::Handle<engine::SpawnPool> m_pool;
};
