#pragma once
// Takes the hits delivered to its object (DAMAGE): the final amount from the
// attacker's side and the defender's body-part defence, the hit points of the
// player, a hostage or an enemy, the death and the last-kill sequence.
#include <cstdint>

#include <glm/vec3.hpp>

#include "combat/damage/damage_info.h"
#include "combat/physics/collider_cache.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "enemies/enemy_services.h"

class EnemyModel;
class PlayerData;

class DamageHandler : public DamageReceiver {
 public:
  struct MessageStu {
    engine::Handle<engine::Object> beAttacked;
    std::int32_t iscrit = 0;
    glm::vec3 hitPos{0};
    DamageInfo damage;
  };

  void Awake() override;

  void RestBlood();
  virtual void Damage(const DamageInfo& damage);
  void DelaySend(const MessageStu& msg);
  void Die(std::int32_t iscrit, const DamageInfo& damage);

  // The final amount: max(attack - defence, 1) x weight x crit, plus 0..2 for bullets.
  static void GetDamage(const DamageInfo& damage, BattleUtil::AttackStu& stu);
  static float GetDef(const DamageInfo& damage);

  float MaxHealth = 0;
  float m_CurrentHealth = 0;
  engine::Handle<EnemyModel> m_enemyModel;
  engine::Handle<PlayerData> m_playerData;

 private:
  void HitPlayerVoice();
  engine::Subscriptions m_subscriptions;
};
