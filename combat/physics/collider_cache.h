#pragma once
// The map from a collider's object to the object that owns it (its root: an
// enemy body, the player character, a damage receiver), and the same map
// restricted to roots that take damage. One per run.
#include <cstdint>
#include <unordered_map>

#include "engine/component.h"
#include "engine/handle.h"

// Base of the components that take damage for their object (the damage
// handler, simple damage and cover damage components derive from it).
class DamageReceiver : public engine::Component {};

// Base of bodies that go back to the model cache and are reused in the next
// battle (the enemy model): their entries outlive Clear.
class ReusedBody : public engine::Component {};

class ColliderCache {
 public:
  static ColliderCache& Instance();

  // Registers the collider's object as belonging to the root. The first
  // registration of a collider wins; a later one changes neither table.
  void Add(engine::Object* collider, engine::Object* root);
  // The registered root, or null (also when the root no longer exists).
  engine::Object* GetRoot(const engine::Object* collider) const;
  // The registered root when it takes damage, else null.
  engine::Object* GetRootDamages(const engine::Object* collider) const;
  // Drops the entries whose root still exists and is no reused body.
  void Clear();

  size_t size() const { return colliders_.size(); }
  size_t damageSize() const { return damages_.size(); }

 private:
  using Table = std::unordered_map<uint64_t, engine::Handle<engine::Object>>;
  static engine::Object* Lookup(const Table& table, const engine::Object* collider);
  static void ClearTable(Table& table);
  Table colliders_;
  Table damages_;
};

// Records the last contact its object saw.
class ColliderEvent : public engine::Component {
 public:
  enum class ColliderEventType : std::int32_t {
    T_None = 0,
    T_TrigEnter = 1,
    T_TrigStay = 2,
    T_TrigExit = 3,
    T_CollEnter = 4,
    T_CollStay = 5,
    T_CollExit = 6,
  };
  ColliderEventType m_ColliderType = ColliderEventType::T_None;
  engine::Handle<engine::Object> m_EventHandleObj;

  void OnTriggerEnter() { m_ColliderType = ColliderEventType::T_TrigEnter; }
  void OnTriggerStay() { m_ColliderType = ColliderEventType::T_TrigStay; }
  void OnTriggerExit() { m_ColliderType = ColliderEventType::T_TrigExit; }
  void OnCollisionEnter() { m_ColliderType = ColliderEventType::T_CollEnter; }
  void OnCollisionStay() { m_ColliderType = ColliderEventType::T_CollStay; }
  void OnCollisionExit() { m_ColliderType = ColliderEventType::T_CollExit; }
};
