#pragma once
// One hit of the battle and the attacker's side of the damage formula.
//
// A hit is a DamageInfo delivered as the target event DAMAGE to the object
// that owns the hit collider (see the collider cache). The attack source is
// the attacking component: an enemy (it implements EnemyAttacker), the
// player's PlayerData or a turret (it implements PlayerItemAttacker).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "framework/events/event_types.h"

namespace engine {
class Collider;
class Object;
}  // namespace engine
class WeaponData;
class ItemUseData;

enum class DamageType : std::int32_t {
  Unknown = 0,
  EnemyBullet = 1,
  PlayerBullet = 2,
  EnemyExplosion = 3,
  PlayerExplosion = 4,
  OilExplosion = 5,
  MineExplosion = 6,
  EnemyAxe = 7,
  PartnerBullet = 8,
  EnemyFireGround = 9,
  AllExplosion = 10,
  ZombieExplosion = 11,
  EnemyHand = 12,
  ZombieStorm = 13,
};

// Marker of a head collider.
class HitPoint : public engine::Component {};
// Marker of a torso collider.
class BodyPoint : public engine::Component {};

// What the damage code asks of an attacking enemy.
class EnemyAttacker {
 public:
  virtual ~EnemyAttacker() = default;
  virtual WeaponData* AttackerWeapon() = 0;
  // Strength of a hand attack.
  virtual float AttackerAtk() const = 0;
  // The guided-fire hint: "-1" when the shots may miss.
  virtual const std::string& AttackerGuidFire() const = 0;
};

// What the damage code asks of an attacking turret.
class PlayerItemAttacker {
 public:
  virtual ~PlayerItemAttacker() = default;
  virtual WeaponData* AttackerWeapon() = 0;
};

// What was hit.
struct Hit {
  engine::Handle<engine::Collider> hit;
  glm::vec3 hit_pos{0};
  glm::vec3 hit_normal{0};
  engine::Object* object() const;
};

class DamageInfo {
 public:
  DamageInfo() = default;
  DamageInfo(engine::Component* attackSource, DamageType type, engine::Object* attackItem, float damageF);

  DamageType Type() const { return m_type; }
  void Type(DamageType t) { m_type = t; }
  engine::Component* AttackSource() const { return m_attackSource.get(); }
  const Hit& GetHit() const { return m_hit; }
  void SetHit(const Hit& hit) const { m_hit = hit; }
  float DamageF() const { return m_damageF; }
  // The handler writes the final amount back into the record it was handed.
  void DamageF(float v) const { m_damageF = v; }
  engine::Object* AttackItem() const { return m_attackItem.get(); }

  static bool IsEnemy(const engine::Component* source);
  static bool IsPlayer(const engine::Component* source);
  static bool IsPlayerItem(const engine::Component* source);

 private:
  DamageType m_type = DamageType::Unknown;
  engine::Handle<engine::Component> m_attackSource;
  mutable Hit m_hit;
  mutable float m_damageF = 0;
  engine::Handle<engine::Object> m_attackItem;
};

// Delivery of hits and the attacker's side of the formula. Stateless.
class BattleUtil {
 public:
  struct AttackStu {
    float attack = 0;
    float attackWeight = 1;
    std::int32_t Iscrit = 0;  // 0 normal, 1 critical, 2 head shot, 3 direct damage
    float critDamage = 1;
  };

  static BattleUtil& Instance();

  // Casts from the attacking item along its forward up to `range` on `mask`;
  // on a hit stores it in the damage and sends DAMAGE to the damage receiver
  // of the hit collider's root. Answers whether something was hit.
  bool AttackOnePoint(const DamageInfo& damage, float range, std::uint32_t mask);
  // Sweeps a sphere of `radius` from the attacking item `dis` along its
  // forward on `mask` (a collider already inside the start sphere counts);
  // the first hit is delivered as by AttackOnePoint.
  bool AttackOneScope(const DamageInfo& damage, float radius, std::uint32_t mask, float dis);
  // Every damage root with a collider within `radius` of the attacking item
  // on `mask` gets DAMAGE and then DEBUFF_CREATE (with `item`), once per root
  // at the first of its colliders in the physics order, the item's own
  // colliders left out. Each root is handed a copy of the record of its own
  // (hit: the collider and its position), so no delivery changes another's.
  // An OilExplosion also shakes the camera. Answers the roots hit.
  std::vector<engine::Handle<engine::Object>> AttackMulti(const DamageInfo& damage, float radius,
                                                          std::uint32_t mask, const ItemUseData& item);
  void GetAttackStu(const DamageInfo& damage, AttackStu& stu);

 private:
  void PoliceAttack(const DamageInfo& damage, AttackStu& stu);
  void WeaponAttack(const DamageInfo& damage, WeaponData* weapon, AttackStu& stu);
};
