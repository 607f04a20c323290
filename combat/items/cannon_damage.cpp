/*
 * Turns DAMAGE events aimed at the cover piece into lost hit points until the piece breaks. Damage
 * drops the hits that PieceTakes refuses, subtracts Loss, and then either breaks the piece or
 * queues a hit sound. The points stay at 0 until Start copies them from the parent's BlindageHP,
 * and Damage ignores a piece at 0, so hits before that have no effect.
 */
#include "combat/items/cannon_damage.h"

#include <algorithm>

#include "combat/damage/area_damage.h"
#include "combat/player/player_data.h"
#include "combat/weapons/weapon_records.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "framework/audio/audio_music_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/timer_util.h"

void CannonDamage::Awake() {
  ColliderCache::Instance().Add(object(), object());
  m_subscriptions +=
      GlobalEventRegistry::SubscribeTarget(object(), EventName::DAMAGE, EventOwner(this), MethodTag("Damage"),
                                           [this](const DamageInfo& d) { Damage(d); });
  m_audio = engine::Handle<engine::AudioSource>(GetComponentInParent<engine::AudioSource>());
}

void CannonDamage::Start() {
  engine::Object* parent = object()->parent();
  if (!parent) return;
  if (auto* hp = parent->GetComponent<BlindageHP>()) m_maxHp = m_currentHp = hp->MaxHp();
  m_boomEffect = engine::Handle<engine::Object>(parent->FindChild("ef_yanti_posui"));
}

// With fire power 40 and hero_total_wpn 0.25 the base is 50; a critical hit with factor 2 makes it
// 100, plus 0 to 4. If no weapon is found, the base and the chance stay 0, so the loss is 1 to 5.
float CannonDamage::Loss(const DamageInfo& damage) {
  float base = 0, chance = 0, factor = 1;
  WeaponRecord* weapon = nullptr;
  if (damage.Type() == DamageType::PlayerBullet) {
    auto* player = dynamic_cast<PlayerData*>(damage.AttackSource());
    HeroWeaponData* w = player ? player->WeaponData() : nullptr;
    if (w) base = w->Weapon_fire_power() * (1 + (player->HeroData1() ? player->HeroData1()->hero_total_wpn : 0.0f));
    weapon = w;
  } else if (auto* enemy = dynamic_cast<EnemyAttacker*>(damage.AttackSource())) {
    WeaponData* w = enemy->AttackerWeapon();
    if (w) base = w->Weapon_fire_power();
    weapon = w;
  }
  if (weapon) {
    chance = weapon->Weapon_crit();
    factor = weapon->Crit_damage();
  }
  const float crit = engine::Random::Value() < chance ? factor : 1.0f;
  return crit * std::max(base, 1.0f) + static_cast<float>(engine::Random::Range(0, 5));
}

void CannonDamage::Damage(const DamageInfo& damage) {
  // A broken piece stops here, so later hits can't run BreakPiece a second time.
  if (m_currentHp <= 0) return;
  engine::Object* parent = object()->parent();
  if (!PieceTakes(damage.Type(), parent ? parent->name() : std::string(), /*partnerChips=*/false)) return;
  m_currentHp -= Loss(damage);
  if (m_currentHp <= 0) {
    BreakPiece(*object(), m_boomEffect.get(), m_audio.get());
    return;
  }
  // The timer holds a handle instead of the bare pointer, as the piece may be gone when the delay
  // ends.
  engine::Handle<CannonDamage> self(this);
  TimerUtil::In(kHitSoundDelay, TimerUtil::Callback(EventOwner(this), "HitSound", [self] {
    if (CannonDamage* c = self.get()) c->HitSound();
  }));
}

void CannonDamage::HitSound() {
  engine::AudioSource* audio = m_audio.get();
  AudioMusicManager::Play3DEffectByID(engine::Random::Range(0, 2) == 0 ? "hit_cover1" : "hit_cover2", audio);
  if (audio) audio->SetVolume(1);
}
