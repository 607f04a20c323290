#pragma once
// Receivers and sources of damage that are not characters: the blast of
// anything that explodes, breakable props (crates, oil drums), the breakable
// pieces of cover and the burning a zombie blast leaves on a character.
//
// Every receiver registers its own object in the collider cache as its own
// damage receiver, so bullets and blasts find it.
// Target callbacks (DAMAGE, EXPLOSION_CREATE, DEBUFF_CREATE) are owned by
// their component and die with it; global ones are removed on destruction.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "combat/damage/damage_info.h"
#include "combat/items/item_use_data.h"
#include "combat/physics/collider_cache.h"
#include "engine/handle.h"
#include "engine/listeners.h"

namespace engine {
class AudioSource;
class Collider;
class Renderer;
}  // namespace engine

// The amount a prop or cover piece loses to a hit: the attacker's side of the
// formula without defence, max(attack, 1) x weight x crit, plus 0 to 4.
float BreakableDamage(const DamageInfo& damage);

// Blows up on EXPLOSION_CREATE (damage type, item) at its object: an effect
// by the item's type, a sound, and the item's damage to every damage root
// within the item's range on the layers the damage type reaches.
class Explosion : public engine::Component {
 public:
  void Awake() override;

  void Create(DamageType type, const ItemUseData& item);
  void DoExplode();
  // The layers a blast of that type reaches.
  static std::uint32_t MaskOf(DamageType type);
  // The pooled effect of an item type; empty: none.
  static std::string EffectOf(std::int32_t itemType);

  DamageType m_ExplosionType = DamageType::Unknown;
  float m_damageF = 1000;
  float m_Radius = 5;
  glm::quat m_rotation = engine::Transform::FromEuler({270, 0, 0});
  ItemUseData m_itemData;

 private:
  engine::Subscriptions m_subscriptions;
};

// A breakable prop; on the crate layer its break counts as a crate and blows
// it up as an oil explosion (its own Explosion). Field "m_itemId".
class SimpleDamage : public DamageReceiver {
 public:
  void Awake() override;
  void Reflect(engine::Fields& f) override;

  void Damage(const DamageInfo& damage);
  void Die(std::int32_t iscrit);
  // Whole again at each new level.
  void ResetBlidage();
  bool isDie() const { return m_CurrentHealth <= 0; }

  float m_MaxHealth = 10;
  float m_CurrentHealth = 10;
  std::string m_itemId = "-1";
  ItemUseData m_itemData;
  std::vector<engine::Handle<engine::Renderer>> m_renders;

 private:
  engine::Subscriptions m_subscriptions;
};

// The hit points of a cover built of pieces (its children), from the level:
// a player cover ("barrier" parent) or an enemy cover ("blindage" parent).
// Field "m_maxHp".
class BlindageHP : public engine::Component {
 public:
  void Awake() override;
  void Reflect(engine::Fields& f) override;
  void ResetBlidage();
  float MaxHp() const { return m_maxHp; }
  void MaxHp(float v) { m_maxHp = v; }

 private:
  float m_maxHp = 100;
  engine::Subscriptions m_subscriptions;
};

// The partner piece that breaks with a piece: "break_1" takes "break_2",
// "break_3" "break_4", "break_5" "break_6"; empty for any other name.
std::string PartnerPieceOf(const std::string& pieceName);
// Whether a bullet of that type chips pieces of a cover of that name (only
// enemy bullets chip the stone barrier "barrier_shiTou", only the player's
// side every other cover). `partnerChips`: turret bullets count as the player's.
bool PieceTakes(DamageType type, const std::string& coverName, bool partnerChips);
// The break of a cover piece: the sound on `audio`, the tutorial trigger, the
// smoke, the piece and its partner hidden.
void BreakPiece(engine::Object& piece, engine::Object* smoke, engine::AudioSource* audio);

// One breakable piece of a cover (the parent carries BlindageHP).
class BlindageDamage : public DamageReceiver {
 public:
  void Awake() override;
  void Start() override;

  void Damage(const DamageInfo& damage);
  float MaxHp() const { return m_maxHp; }
  void MaxHp(float v) { m_maxHp = v; }
  float CurrentHp() const { return m_currentHp; }
  void CurrentHp(float v) { m_currentHp = v; }

 private:
  float m_maxHp = 0;
  float m_currentHp = 0;
  engine::Handle<engine::Object> m_boomEffect;
  engine::Subscriptions m_subscriptions;
};

// The clock of a burn: it runs for a shot time, ticking at its first step
// and then every shot gap (steps of the physics time).
struct BurnClock {
  enum class Step { Idle, Ended, Wait, Tick };
  void Start(float time) {
    total = time;
    check = 0;
    burning = true;
  }
  // One physics step; at the end the clock is set back to `time`.
  Step Advance(float dt, float time, float gap);
  float total = 0;
  float check = 0;
  bool burning = false;
};

// Burning after a zombie blast, on a character that can burn. It keeps a copy
// of the hit that set it alight and hands that copy to its own object at
// every tick; the end of the burn only stops it.
class DebufDamage : public engine::Component {
 public:
  void Awake() override;
  void FixedUpdate() override;

  void CreateDebuff(const DamageInfo& damage, const ItemUseData& item);
  bool IsBurnning() const { return m_burn.burning; }
  const DamageInfo& KeptDamage() const { return m_damage; }

  ItemUseData m_itemData;
  BurnClock m_burn;

 private:
  DamageInfo m_damage;
  engine::Subscriptions m_subscriptions;
};
