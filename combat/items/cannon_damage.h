#pragma once
// A breakable cover piece that works out its own loss from the attacker's
// gun: player bullets chip every cover but the stone barrier, enemy bullets
// only the stone barrier, turret bullets none. Hit points come from the
// cover's BlindageHP; a broken piece hides itself and its partner.
#include "combat/damage/damage_info.h"
#include "combat/physics/collider_cache.h"
#include "engine/handle.h"
#include "engine/listeners.h"

namespace engine {
class AudioSource;
}

class CannonDamage : public DamageReceiver {
 public:
  static constexpr float kHitSoundDelay = 0.25f;

  void Awake() override;
  void Start() override;

  void Damage(const DamageInfo& damage);
  // The loss of a hit the piece accepts: crit factor x max(base, 1) + 0 to 4.
  static float Loss(const DamageInfo& damage);

  float m_maxHp = 0;
  float m_currentHp = 0;
  engine::Handle<engine::Object> m_boomEffect;
  engine::Handle<engine::AudioSource> m_audio;

 private:
  void HitSound();
  engine::Subscriptions m_subscriptions;
};
