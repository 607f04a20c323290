#pragma once
// What enemies fire, lob, spit and plant: the shrapnel launcher with its
// homing rocket, the fire bomb and its burning patch, the zombie thrower's
// venom ball and venom pool, the bomb beside a hostage, and the melee strike.
// The rocket launcher and the grenade are shared with the player (combat/items).
#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "combat/damage/area_damage.h"
#include "combat/damage/damage_info.h"
#include "combat/items/item_use_data.h"
#include "combat/items/rpg_gun.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "framework/events/event_def.h"

class EnemyModel;

// What the enemies aim at, for the kinds of point 1 head, 2 body, else the
// root; installed per run by the mode manager. None installed: the player's
// battle data (GETPLAYERDATA).
struct EnemyTargets {
  static EnemyTargets& Instance();
  std::function<engine::Object*(int kind)> target;
  static engine::Object* Get(int kind);
};

class ShrapnelGun : public RocketLauncher {
 public:
  ShrapnelGun();
  bool m_IsShrapnelFireOut = false;
  void InitShrapnelGun(engine::Object* hand, DamageType type, const ItemUseData& item) { Load(hand, type, item); }
  void FireShrapnel(const glm::vec3& target) { FireAt(target); }
  void ShrapnelDestoryByCustom() { PutAway(/*sendBoom=*/false); }

 protected:
  bool& FiredOut() override { return m_IsShrapnelFireOut; }
};

// The homing rocket of the shrapnel launcher: 10 units a second, a random
// kick at launch, then for half a second (once 4 units out) it turns to the
// enemies' target.
class Shrapnel : public RPGProjectile {
 public:
  static constexpr float kSpeed = 10.0f;
  static constexpr float kNearShrapnel = 1.0f;

  void Fire(const glm::vec3& target) override;
  // The kick (1 to 3) of the last launch.
  int Kick() const { return m_kick; }

  float m_ChangeDis = 4;
  float m_AimTime = 0.5f;
  float m_AimTimeCount = 0;

 protected:
  void Fly(float dt) override;

 private:
  int m_kick = 0;
};

// A lobbed bomb that leaves a burning patch; the patch blows up (its own
// Explosion) every shot gap of the item for its shot time.
class FireBomb : public engine::Component {
 public:
  void Awake() override;
  void FixedUpdate() override;

  bool initFireBomb(engine::Object* hand, DamageType type, const ItemUseData& item, float flyTime);
  void ThrowFireBomb(const glm::vec3& target);
  bool IsBurnning() const { return m_burn.burning; }
  engine::Object* FireGround() const { return m_FireFround.get(); }

  engine::Handle<engine::Object> rightHand;
  float lobHeight = 2;
  float lobTime = 0.9f;
  float m_explodeTime = 0;

 private:
  void CleanUp();
  void DoExplosion();

  engine::Handle<engine::Object> m_FireFround, m_fireBombbullet;
  glm::vec3 m_targetPosition{0};
  bool m_IsThrow = false;
  ItemUseData m_itemData;
  DamageType m_damageType = DamageType::Unknown;
  BurnClock m_burn;
  std::uint64_t m_throw = 0;
};

// Where a venom ball goes and how fast.
class PathHandleinfo {
 public:
  glm::vec3 m_target{0};
  float m_speed = 10;
};

// A venom ball: on DOPATHHANDLE it flies to the target, pitched up by up to
// 25 degrees while far, then runs the callback and goes back to its pool.
class PathHandle : public engine::Component {
 public:
  using ArgCallback = events::ArgCallback;
  static constexpr float kArrive = 0.5f;

  void Awake() override;
  void Update() override;
  void DoParabolicMove(const PathHandleinfo& info, const ArgCallback& callback, const std::any& argument);
  bool IsFlying() const { return m_flying; }

 private:
  PathHandleinfo m_info;
  ArgCallback m_callback;
  std::any m_argument;
  float m_startDistance = 0;
  bool m_flying = false;
  engine::Subscriptions m_subscriptions;
};

// The thrower's landing callback: a venom pool where the ball came down.
class CreateZombieBomb : public engine::Component {
 public:
  struct BombInfo {
    std::string m_ID;  // a row of table enemyAI
    glm::vec3 m_target{0};
  };
  // The venom item of an enemyAI row: its first skill whose boss_skill row has skill_type 14.
  static ItemUseData VenomItem(const std::string& enemyAiId);
  static void CreateBomb(const BombInfo& info);
};

// A venom pool: a zombie blast of raw amount 0 that sets players and
// hostages alight, gone after 3.5 s.
class ZombieBomb : public engine::Component {
 public:
  static constexpr float kLife = 3.5f;
  void Awake() override;
  void CreateZombieBomb(const glm::vec3& position, DamageType type, const ItemUseData& item);

 private:
  ItemUseData m_itemData;
  DamageType m_damageType = DamageType::Unknown;
  engine::Subscriptions m_subscriptions;
};

// The bomb planted beside a hostage (resource "actor/common/Bomb").
class BombModel : public engine::Component {
 public:
  static constexpr float kFailDelay = 1.0f;
  void Awake() override;
  void OnEnable() override;
  void SetModel(EnemyModel* hostage);
  void OpenFlash();
  // Blows up everything around, forbids the revive and fails the battle 1 s later.
  void OpenExplode();
  engine::Object* Flash() const { return m_falsh.get(); }

 private:
  engine::Handle<engine::Object> m_falsh;
  engine::Handle<EnemyModel> m_enemyModel;
};

// The melee strike of an enemy: HAND_ATTACK (the attacking model) sweeps a
// sphere of radius 3 just ahead of the hand against the players.
class HandAttack : public engine::Component {
 public:
  void Awake() override;
  void SetDmp(const std::any& model);

 private:
  engine::Handle<engine::Component> m_attackSource;
  engine::Subscriptions m_subscriptions;
};

// Registers the classes above for scene and template files.
void RegisterEnemyWeaponComponents();
