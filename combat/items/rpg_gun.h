#pragma once
// Rocket launchers and their rockets. A launcher sits in the right hand with
// a pooled rocket loaded; fired, the rocket leaves it, flies straight and
// blows up (its own Explosion) at its range, at a look-ahead hit or at the
// target. The player's and the enemies' rocket launcher is RPGGun; the
// enemies' shrapnel launcher shares the machinery.
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "combat/damage/damage_info.h"
#include "combat/items/item_use_data.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"

// The trail under a rocket, shown while it flies.
class RPGTail : public engine::Component {
 public:
  // Changes the object only when its state differs.
  void SetActivity(bool show);
};

class RPGProjectile : public engine::Component {
 public:
  static constexpr float kNear = 2.0f;       // explodes this close to a hit or the target
  static constexpr float kLookAhead = 5.0f;  // length of the look-ahead ray
  static constexpr float kEnemySweep = 1.2f;  // radius of the player rocket's sweep for enemies

  void Awake() override;
  void Start() override;
  void Update() override;

  // CREATE_RPG: loaded and waiting in the launcher.
  void SetData(DamageType type, const ItemUseData& item);
  // RPG_FIRE: leaves the launcher towards the target.
  virtual void Fire(const glm::vec3& target);
  bool IsFlying() const { return m_IsFire; }
  float Speed() const { return speed; }
  void Speed(float s) { speed = s; }

  float m_CheckDistence = 150;
  float speed = 50;

 protected:
  virtual void Fly(float dt);
  // The point ahead that the rocket would hit, if any.
  std::optional<glm::vec3> GetTargetByRay() const;
  // Leaves the launcher (back under the pool's root) facing the target, half a unit out.
  void Launch(const glm::vec3& target);
  void FindTail();
  void Explode();

  DamageType m_damageType = DamageType::Unknown;
  bool m_IsFire = false;
  glm::vec3 m_pos{0};
  glm::vec3 m_target{0};
  engine::Handle<RPGTail> m_RPGTail;
  ItemUseData m_itemData;

 private:
  engine::Subscriptions m_subscriptions;
};

// A launcher in the hand with one rocket loaded from the pool.
class RocketLauncher : public engine::Component {
 public:
  void Awake() override;

  // Loads a rocket of the damage type into the launcher in `hand`.
  void Load(engine::Object* hand, DamageType type, const ItemUseData& item);
  // Fires the loaded rocket at the target (the zero vector: the player's sight point).
  void FireAt(glm::vec3 target);
  // Puts the launcher away: an unfired rocket back to the pool, muzzle and launcher hidden.
  void PutAway(bool sendBoom);
  void RemoveProjectile();
  void PlayFireEf(bool show);
  void ResetRPGGunPos();
  void ResetProjectPos();
  void SetflySpeed(float s);
  engine::Object* Projectile() const { return m_projectile.get(); }
  engine::Object* FireEffect() const { return m_fireEf.get(); }

  engine::Handle<engine::Object> m_rightHand;
  ItemUseData m_itemData;
  DamageType m_damageType = DamageType::Unknown;

 protected:
  struct Setup {
    glm::vec3 localEuler;           // the launcher's turn in the hand
    glm::vec3 projectileLocal;      // where the rocket sits in it
    const char* enemyProjectile;    // pool key of the EnemyExplosion rocket
  };
  explicit RocketLauncher(const Setup& setup) : m_setup(setup) {}
  // The launcher's own fired mark.
  virtual bool& FiredOut() = 0;

 private:
  Setup m_setup;
  engine::Handle<engine::Object> m_fireEf;
  engine::Handle<engine::Object> m_projectile;
  std::uint64_t m_shot = 0;  // counts shots so that a late muzzle hide of an earlier one does nothing
};

class RPGGun : public RocketLauncher {
 public:
  RPGGun();

  bool m_IsRPGFireOut = false;  // a rocket has left the launcher

  virtual void initRPG(engine::Object* hand, DamageType type, const ItemUseData& item) { Load(hand, type, item); }
  virtual void FireRPG(const glm::vec3& target) { FireAt(target); }
  void RPGDestoryByCustom() { PutAway(/*sendBoom=*/true); }
  // The muzzle effect hidden.
  void SetActiveFale() { PlayFireEf(false); }

 protected:
  bool& FiredOut() override { return m_IsRPGFireOut; }
};
