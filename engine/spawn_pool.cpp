/*
 * Lends instances of object templates and takes them back, moving a handle between the parked and
 * spawned lists of a sub-pool. AddPrefabPool sets a sub-pool up, which Spawn and Despawn need
 * first. The lists hold handles, so an object destroyed elsewhere reads as gone and is skipped or
 * pruned. SpawnPools::Create enters a pool in a registry kept in the current context, and
 * OnDestroy takes it out again.
 */
#include "engine/spawn_pool.h"

#include <algorithm>
#include <map>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/world.h"

namespace engine {

namespace {
struct PoolsByName {
  std::map<std::string, Handle<SpawnPool>, std::less<>> pools;
};
std::map<std::string, Handle<SpawnPool>, std::less<>>& Registry() { return Slot<PoolsByName>().pools; }
}  // namespace

PrefabRef Prefab::Load(const std::string& path) {
  const Value* d = World::Get().scenes().LoadTemplate(path);
  if (!d) return nullptr;
  auto p = std::make_shared<Prefab>();
  p->path = path;
  p->description = *d;
  return p;
}

// Spawn runs this before it looks at the parked list, so the front handle it takes still has a
// live object.
void SpawnPool::SubPool::Prune() {
  std::erase_if(parked, [](const Handle<Object>& h) { return h.gone(); });
  std::erase_if(spawned, [](const Handle<Object>& h) { return h.gone(); });
}

// Create assigns its name after AddComponent, so a non-empty name given there wins whether Awake
// runs before or after. The fallback name is not entered in the registry.
void SpawnPool::Awake() {
  if (poolName_.empty()) poolName_ = object()->name();
}

void SpawnPool::OnDestroy() { SpawnPools::Forget(this); }

SpawnPool::SubPool* SpawnPool::Find(const std::string& name) {
  for (auto& p : pools_)
    if (p->name == name) return p.get();
  return nullptr;
}

const SpawnPool::SubPool* SpawnPool::Find(const std::string& name) const {
  for (const auto& p : pools_)
    if (p->name == name) return p.get();
  return nullptr;
}

bool SpawnPool::HasPrefabPool(const std::string& name) const { return Find(name) != nullptr; }

Object* SpawnPool::Build(SubPool& pool) {
  Object* o = World::Get().scenes().Build(pool.prefab->description, object(),
                                           "pool '" + poolName_ + "' template '" + pool.prefab->path + "'");
  // A root still called "Object" takes the sub-pool's name; other names from the template are
  // kept.
  if (o && o->name() == "Object") o->SetName(pool.name);
  return o;
}

bool SpawnPool::AddPrefabPool(const std::string& name, PrefabRef prefab, int preload) {
  if (!prefab) {
    Log::Warning("pool '" + poolName_ + "': no template for '" + name + "'");
    return false;
  }
  if (Find(name)) {
    Log::Warning("pool '" + poolName_ + "': '" + name + "' already has a sub-pool");
    return false;
  }
  // Sub-pools sit behind unique_ptr, so this reference stays valid if pools_ grows while an
  // instance is being built.
  pools_.push_back(std::make_unique<SubPool>());
  SubPool& pool = *pools_.back();
  pool.name = name;
  pool.prefab = std::move(prefab);
  for (int i = 0; i < preload; ++i) {
    Object* o = Build(pool);
    // A failed build ends the preload, but the sub-pool stays and the answer is still true; Spawn
    // will try to build again.
    if (!o) break;
    o->SetActive(false);
    pool.parked.push_back(o);
  }
  return true;
}

Object* SpawnPool::Spawn(const std::string& name, const glm::vec3& position, const glm::quat& rotation,
                         Object* parent) {
  SubPool* pool = Find(name);
  if (!pool) {
    Log::Warning("pool '" + poolName_ + "': nothing to spawn under '" + name + "'");
    return nullptr;
  }
  pool->Prune();
  Object* o = nullptr;
  if (!pool->parked.empty()) {
    // The instance parked longest goes out first: park A, then B, and the next Spawn returns A.
    o = pool->parked.front().get();
    pool->parked.erase(pool->parked.begin());
  } else {
    o = Build(*pool);
    if (!o) return nullptr;
  }
  o->SetParent(parent, true);
  o->transform().SetPosition(position);
  o->transform().SetRotation(rotation);
  pool->spawned.push_back(o);
  // Activation comes last, so code that reacts to it finds the object placed and IsSpawned already
  // true.
  o->SetActive(true);
  return o;
}

bool SpawnPool::IsSpawned(const Object* instance) const {
  if (!instance || instance->destroyed()) return false;
  for (const auto& p : pools_)
    for (const auto& h : p->spawned)
      if (h.get() == instance) return true;
  return false;
}

bool SpawnPool::Despawn(Object* instance, Object* parent) {
  if (!instance) return false;
  for (auto& p : pools_) {
    auto it = std::find_if(p->spawned.begin(), p->spawned.end(),
                           [&](const Handle<Object>& h) { return h.get() == instance; });
    if (it == p->spawned.end()) continue;
    // The handle leaves spawned before deactivation and enters parked after it. Code run by
    // SetActive can therefore neither give the instance back twice nor be handed it by Spawn
    // halfway through.
    p->spawned.erase(it);
    instance->SetActive(false);
    instance->SetParent(parent ? parent : object(), true);
    p->parked.push_back(instance);
    return true;
  }
  Log::Warning("pool '" + poolName_ + "': '" + instance->name() + "' was not spawned by this pool");
  return false;
}

void SpawnPool::DespawnAllExcept(const std::function<bool(Object&)>& keep) {
  // Spawned returns a copy, so Despawn can erase from the lists during the walk. An empty keep
  // function keeps nothing.
  for (Object* o : Spawned())
    if (!keep || !keep(*o)) Despawn(o, nullptr);
}

int SpawnPool::spawnedCount(const std::string& name) const {
  const SubPool* p = Find(name);
  if (!p) return 0;
  return static_cast<int>(std::count_if(p->spawned.begin(), p->spawned.end(),
                                        [](const Handle<Object>& h) { return !h.gone(); }));
}

int SpawnPool::parkedCount(const std::string& name) const {
  const SubPool* p = Find(name);
  if (!p) return 0;
  return static_cast<int>(std::count_if(p->parked.begin(), p->parked.end(),
                                        [](const Handle<Object>& h) { return !h.gone(); }));
}

// Grouped by sub-pool in the order they were added, and by spawn order within one: spawning a1,
// b1, a2 yields a1, a2, b1.
std::vector<Object*> SpawnPool::Spawned() const {
  std::vector<Object*> out;
  for (const auto& p : pools_)
    for (const auto& h : p->spawned)
      if (Object* o = h.get()) out.push_back(o);
  return out;
}

SpawnPool* SpawnPools::Create(Object& host, const std::string& name) {
  auto* pool = host.AddComponent<SpawnPool>();
  pool->poolName_ = name;
  Registry()[name] = pool;
  return pool;
}

SpawnPool* SpawnPools::Get(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second.get();
}

void SpawnPools::Forget(const SpawnPool* pool) {
  // Matching by pointer rather than name keeps a newer pool's entry when the older pool it
  // replaced is destroyed.
  std::erase_if(Registry(), [&](const auto& kv) { return kv.second.get() == pool || kv.second.gone(); });
}

}  // namespace engine
