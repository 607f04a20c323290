/*
 * Keeps two tables keyed by the handle key of a collider's object, both filled by Add and thinned
 * by Clear. A root that has a DamageReceiver goes into both, so a collider can be resolved to its
 * owner or straight to something that takes damage.
 */
#include "combat/physics/collider_cache.h"

#include <vector>

#include "engine/context.h"

namespace {
uint64_t KeyOf(const engine::Object* o) { return engine::Handle<engine::Object>(const_cast<engine::Object*>(o)).key(); }
}  // namespace

ColliderCache& ColliderCache::Instance() { return engine::Slot<ColliderCache>(); }

void ColliderCache::Add(engine::Object* collider, engine::Object* root) {
  if (!collider || collider->destroyed()) return;
  const uint64_t key = KeyOf(collider);
  if (colliders_.count(key)) return;
  colliders_.emplace(key, engine::Handle<engine::Object>(root));
  // The root is tested once, here: a DamageReceiver it gains later does not bring it into
  // damages_.
  if (root && !root->destroyed() && root->GetComponent<DamageReceiver>())
    damages_.emplace(key, engine::Handle<engine::Object>(root));
}

engine::Object* ColliderCache::Lookup(const Table& table, const engine::Object* collider) {
  if (!collider) return nullptr;
  auto it = table.find(KeyOf(collider));
  return it == table.end() ? nullptr : it->second.get();
}

engine::Object* ColliderCache::GetRoot(const engine::Object* collider) const { return Lookup(colliders_, collider); }
engine::Object* ColliderCache::GetRootDamages(const engine::Object* collider) const {
  return Lookup(damages_, collider);
}

void ColliderCache::ClearTable(Table& table) {
  // Keys are gathered first because erasing inside the range-for would invalidate its iterator.
  std::vector<uint64_t> drop;
  for (const auto& [key, root] : table)
    if (engine::Object* r = root.get(); r && !r->GetComponent<ReusedBody>()) drop.push_back(key);
  for (uint64_t key : drop) table.erase(key);
}

void ColliderCache::Clear() {
  ClearTable(colliders_);
  ClearTable(damages_);
}
