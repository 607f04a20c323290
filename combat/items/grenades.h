#pragma once
// The grenade of the player and of grenade-throwing enemies: a pooled object
// held in the thrower's hand, lobbed to a point, exploding after its fuse
// (0.1 s for the player's, 2 s with a red ground marker for an enemy's).
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "combat/damage/damage_info.h"
#include "combat/items/item_use_data.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/listeners.h"
#include "engine/render/render.h"
#include "framework/core/bezier.h"

// A lob: `body` (a child of `mover`) rises by `height` in half of `time`
// (quadratic ease-out) and falls back in the other half (cubic ease-in)
// while `mover` goes to `target` at an even speed; `landed` runs when the
// fall ends. Shared by every thrown object.
void LobTo(engine::Object& mover, engine::Object* body, const glm::vec3& target, float height, float time,
           std::function<void()> landed);

// The trail and glow of a flying grenade.
class GrenadesTail : public engine::Component {
 public:
  static constexpr const char* kTrail = "effect/ef_shoulei_tuowei";
  static constexpr const char* kGlow = "effect/ef_shoulei_guang";

  void Awake() override;
  // Both effects on (at the tail's origin) or off.
  void Fire(bool on);
  bool IsOn() const;

  engine::Handle<engine::Object> m_tail, m_GrenadeWarnning;
};

// The aiming arc of a held grenade: 30 points of the cubic curve from the
// player's right hand to the sight point, both inner control points raised
// by the handle (hSliderValue1, hSliderValue0, 0). Answers GETBEZIER.
class MyBezier : public engine::Component {
 public:
  static constexpr int kPoints = 30;

  void Awake() override;
  void Start() override;
  void Update() override;
  Bezier* Curve() { return &myBezier; }

  Bezier myBezier;
  engine::Handle<engine::Object> Yellowline;  // the child "Yellowline"
  engine::Handle<engine::LineRenderer> YellowlineRenderer;
  float hSliderValue0 = 3;
  float hSliderValue1 = 0;

 private:
  engine::Subscriptions m_subscriptions;
};

class Grenades : public engine::Component {
 public:
  static constexpr float kPlayerFuse = 0.1f;
  static constexpr float kEnemyFuse = 2.0f;

  void Awake() override;
  void Update() override;

  // Puts the grenade in the hand (the first hand given is kept for reuse).
  virtual bool initGrenades(engine::Object* hand, DamageType type, const ItemUseData& item);
  // Throws the held grenade at the world point.
  void ThrowGrenades(const glm::vec3& target);
  // The controller's throw: the lob offset is not used, the lob is the grenade's own.
  virtual void ThrowGrenade(const glm::vec3& target, const glm::vec3& /*lob*/) { ThrowGrenades(target); }
  // The trail off, the grenade and its ground marker back to their pools.
  virtual void OnDestroyByCustom();

  bool IsThrown() const { return m_IsThrow; }
  bool IsLanded() const { return m_landed; }
  float ExplodeTime() const { return m_explodeTime; }
  engine::Object* WarningGround() const { return m_waringground.get(); }
  DamageType Type() const { return m_damageType; }

  engine::Handle<engine::Object> m_core;
  engine::Handle<engine::Object> rightHand;
  float lobHeight = 2.0f;
  float lobTime = 1.2f;

 private:
  void OnHand();
  void Land();
  void Explode();

  bool m_IsThrow = false;
  bool m_holding = false;
  bool m_landed = false;
  float m_explodeTime = kPlayerFuse;
  engine::Handle<GrenadesTail> m_tail;
  ItemUseData m_itemData;
  DamageType m_damageType = DamageType::Unknown;
  engine::Handle<engine::Object> m_waringground;
  // Counts throws so that a fuse of an earlier throw does nothing.
  std::uint64_t m_throw = 0;
};
