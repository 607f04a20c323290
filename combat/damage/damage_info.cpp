/*
 * Delivers hits as target events and works out the attacker's side of the damage formula. The
 * Attack functions query physics from the attacking item, resolve what they find to a damage root
 * through the collider cache and send the record there. GetAttackStu turns such a record into
 * attack, weight and crit, by its type and source. The hit must be stored in the record before
 * that, because the headshot weight is read from its collider.
 */
#include "combat/damage/damage_info.h"

#include <algorithm>

#include "combat/physics/collider_cache.h"
#include "combat/player/player_data.h"
#include "combat/weapons/weapon_records.h"
#include "engine/context.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"

// The handle is resolved on each call, so a collider that is gone since the hit gives null;
// callers have to check.
engine::Object* Hit::object() const {
  engine::Collider* c = hit.get();
  return c ? c->object() : nullptr;
}

DamageInfo::DamageInfo(engine::Component* attackSource, DamageType type, engine::Object* attackItem, float damageF)
    : m_type(type), m_attackSource(attackSource), m_damageF(damageF), m_attackItem(attackItem) {}

// A cast across to the interface: a null source, or a component that does not implement it,
// answers false.
bool DamageInfo::IsEnemy(const engine::Component* source) {
  return dynamic_cast<const EnemyAttacker*>(source) != nullptr;
}
bool DamageInfo::IsPlayer(const engine::Component* source) {
  return dynamic_cast<const PlayerData*>(source) != nullptr;
}
bool DamageInfo::IsPlayerItem(const engine::Component* source) {
  return dynamic_cast<const PlayerItemAttacker*>(source) != nullptr;
}

BattleUtil& BattleUtil::Instance() {
  return engine::Slot<BattleUtil>();
}

bool BattleUtil::AttackOnePoint(const DamageInfo& damage, float range, std::uint32_t mask) {
  engine::Object* item = damage.AttackItem();
  if (!item) return false;
  engine::RaycastHit rh;
  // Brings the physics world up to date with transforms moved since its last step; otherwise the
  // ray would test old positions.
  engine::Physics::SyncTransforms();
  if (!engine::Physics::Raycast(item->transform().position(), item->transform().forward(), &rh, range, mask))
    return false;
  // The hit is mutable, so this changes the caller's record despite the const reference. It has to
  // precede the send, since receivers read the hit.
  damage.SetHit(Hit{engine::Handle<engine::Collider>(rh.collider), rh.point, rh.normal});
  if (engine::Object* root = ColliderCache::Instance().GetRootDamages(rh.object()))
    GlobalEventRegistry::SendTarget(root, EventName::DAMAGE, damage);
  // Also true when the collider has no damage root, so a plain wall counts as something hit.
  return true;
}

bool BattleUtil::AttackOneScope(const DamageInfo& damage, float radius, std::uint32_t mask, float dis) {
  engine::Object* item = damage.AttackItem();
  if (!item) return false;
  engine::RaycastHit rh;
  engine::Physics::SyncTransforms();
  if (!engine::Physics::SphereCast(item->transform().position(), radius, item->transform().forward(), &rh, dis, mask))
    return false;
  damage.SetHit(Hit{engine::Handle<engine::Collider>(rh.collider), rh.point, rh.normal});
  if (engine::Object* root = ColliderCache::Instance().GetRootDamages(rh.object()))
    GlobalEventRegistry::SendTarget(root, EventName::DAMAGE, damage);
  return true;
}

std::vector<engine::Handle<engine::Object>> BattleUtil::AttackMulti(const DamageInfo& damage, float radius,
                                                                    std::uint32_t mask, const ItemUseData& item) {
  std::vector<engine::Handle<engine::Object>> roots;
  engine::Object* source = damage.AttackItem();
  if (!source) return roots;
  const glm::vec3 at = source->transform().position();
  // Sent before the overlap query, so an oil blast that reaches nobody still shakes the camera.
  if (damage.Type() == DamageType::OilExplosion) GlobalEventRegistry::Send(EventName::SHAKECAMERA, 1, at);
  engine::Physics::SyncTransforms();
  for (engine::Collider* c : engine::Physics::OverlapSphere(at, radius, mask)) {
    engine::Object* o = c->object();
    if (o == source || o->IsChildOf(source)) continue;
    engine::Object* root = ColliderCache::Instance().GetRootDamages(o);
    if (!root) continue;
    // A root with three colliders in range is served at the first one and skipped at the other
    // two.
    if (std::any_of(roots.begin(), roots.end(), [root](const auto& r) { return r.get() == root; })) continue;
    // Recorded before delivery, so the returned list can hold handles of roots the blast
    // destroyed.
    roots.emplace_back(root);
    const glm::vec3 p = c->transform().position();
    DamageInfo own = damage;
    own.SetHit(Hit{engine::Handle<engine::Collider>(c), p, p});
    GlobalEventRegistry::SendTarget(root, EventName::DAMAGE, own);
    // The first delivery may have destroyed the root (a broken prop).
    if (roots.back().get()) GlobalEventRegistry::SendTarget(root, EventName::DEBUFF_CREATE, own, item);
  }
  return roots;
}

namespace {
// The critical roll of a gun: its Crit_damage on a draw below its critical chance.
void RollCrit(WeaponRecord& weapon, BattleUtil::AttackStu& stu) {
  // The comparison is strict: at a chance of 0.25 a draw of 0.2 is critical and one of exactly
  // 0.25 is not.
  const bool crit = engine::Random::Value() < weapon.Weapon_crit();
  stu.critDamage = crit ? weapon.Crit_damage() : 1.0f;
  stu.Iscrit = crit ? 1 : 0;
}

// The marker must sit on the collider's own object. Without a hit, or once the collider is gone,
// the shot counts as a body hit.
bool HitsHead(const DamageInfo& damage) {
  engine::Object* o = damage.GetHit().object();
  return o && o->GetComponent<HitPoint>();
}
}  // namespace

// More than a calculation: player and turret bullets also send their effect events from here, so a
// second call for the same hit would send them again.
void BattleUtil::GetAttackStu(const DamageInfo& damage, AttackStu& stu) {
  engine::Component* source = damage.AttackSource();
  switch (damage.Type()) {
    case DamageType::PlayerBullet:
      PoliceAttack(damage, stu);
      return;
    case DamageType::PartnerBullet: {
      if (engine::Object* item = damage.AttackItem())
        GlobalEventRegistry::SendTarget(item, EventName::SHOW_BULLETEFFECT, damage);
      auto* turret = dynamic_cast<PlayerItemAttacker*>(source);
      WeaponAttack(damage, turret ? turret->AttackerWeapon() : nullptr, stu);
      return;
    }
    case DamageType::EnemyBullet: {
      auto* enemy = dynamic_cast<EnemyAttacker*>(source);
      WeaponAttack(damage, enemy ? enemy->AttackerWeapon() : nullptr, stu);
      return;
    }
    case DamageType::EnemyHand: {
      auto* enemy = dynamic_cast<EnemyAttacker*>(source);
      stu = AttackStu{enemy ? enemy->AttackerAtk() : 0.0f, 1, 0, 1};
      return;
    }
    // The record's own amount is taken and the source is not consulted, so a blast keeps its
    // damage after its attacker is gone.
    default:
      stu = AttackStu{damage.DamageF(), 1, 3, 1};
      return;
  }
}

void BattleUtil::PoliceAttack(const DamageInfo& damage, AttackStu& stu) {
  if (engine::Object* item = damage.AttackItem())
    GlobalEventRegistry::SendTarget(item, EventName::SHOW_BULLETEFFECT, damage);
  GlobalEventRegistry::Send(EventName::PLAYER_GUN_ENEMY);
  auto* player = dynamic_cast<PlayerData*>(damage.AttackSource());
  HeroWeaponData* weapon = player ? player->WeaponData() : nullptr;
  if (!weapon) {
    // Without a weapon the attack is 0, with weight 1 and no critical.
    stu = AttackStu{};
    return;
  }
  // A loaded special bullet adds its fixed and percent damage.
  const bool special = weapon->m_IsLoadSpecialBullet;
  const float fixed = special ? static_cast<float>(weapon->m_bulletItem.fixed_damage) : 0.0f;
  const float pct = special ? weapon->m_bulletItem.Percent_damage : 0.0f;
  const float heroWpn = player->HeroData1() ? player->HeroData1()->hero_total_wpn : 0.0f;
  // The two percentages add up before scaling and the fixed part is not scaled: power 100, fixed
  // 20, pct 0.5 and heroWpn 0.25 give 20 + 100 x 1.75 = 195.
  stu.attack = fixed + weapon->Weapon_fire_power() * (pct + heroWpn + 1);
  // Must run before the head test, which overwrites Iscrit with 2. critDamage stays as rolled, so
  // a head shot can be critical as well.
  RollCrit(*weapon, stu);
  if (HitsHead(damage)) {
    stu.attackWeight = weapon->headshot_damage;
    stu.Iscrit = 2;
  } else {
    stu.attackWeight = 1;
  }
}

void BattleUtil::WeaponAttack(const DamageInfo& damage, WeaponData* weapon, AttackStu& stu) {
  if (!weapon) {
    stu = AttackStu{};
    return;
  }
  stu.attack = weapon->Weapon_fire_power();
  // Head hits raise only the weight here; Iscrit stays 0 or 1, unlike for the player's gun.
  stu.attackWeight = HitsHead(damage) ? weapon->headshot_damage : 1.0f;
  RollCrit(*weapon, stu);
}
