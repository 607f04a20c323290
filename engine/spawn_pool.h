#pragma once
// Spawn pools: named sets of reusable instances of object templates.
//
// A SpawnPool is a component on the object that parks its instances. It holds
// one sub-pool per template name; a sub-pool can be preloaded. Spawn lends an
// instance out (a parked one if there is one, else a new one) and activates
// it; Despawn deactivates it and parks it again. Instances are tracked by
// identity, never by name: callers may rename them freely.
//
// Pools are found by name through SpawnPools. An instance destroyed by someone
// else is simply forgotten by its pool.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/value.h"

namespace engine {

// A loaded object template (see scene.h for the format).
struct Prefab {
  std::string path;
  Value description;
  // The template at a resource path; none (the loader warns) when missing or broken.
  static std::shared_ptr<const Prefab> Load(const std::string& path);
};
using PrefabRef = std::shared_ptr<const Prefab>;

class SpawnPool : public Component {
 public:
  const std::string& poolName() const { return poolName_; }

  // Adds the sub-pool `name` for a template and builds `preload` parked
  // instances. Refused with a warning (false) when the template is none or
  // the name already has a sub-pool; the first sub-pool stays as it was.
  bool AddPrefabPool(const std::string& name, PrefabRef prefab, int preload = 0);
  bool HasPrefabPool(const std::string& name) const;

  // An active instance of the named template at the position and rotation,
  // under `parent` (null: the scene root). None, with a warning, for a name
  // without a sub-pool.
  Object* Spawn(const std::string& name, const glm::vec3& position = glm::vec3(0),
                const glm::quat& rotation = glm::quat(1, 0, 0, 0), Object* parent = nullptr);
  // Whether the instance was lent out by this pool and not given back.
  bool IsSpawned(const Object* instance) const;
  // Gives an instance back: deactivated and placed under `parent` (null: the
  // pool's object). False, with a warning, when this pool did not lend it out.
  bool Despawn(Object* instance, Object* parent = nullptr);
  // Gives back every lent-out instance except those `keep` answers true for.
  void DespawnAllExcept(const std::function<bool(Object&)>& keep);
  // Keeps instances that carry a component of type T (or derived from it, or
  // implementing it as an interface).
  template <class T>
  void DespawnAllExcept() {
    DespawnAllExcept([](Object& o) {
      for (const auto& c : o.components())
        if (!c->destroyed() && dynamic_cast<const T*>(c.get())) return true;
      return false;
    });
  }
  void DespawnAll() { DespawnAllExcept([](Object&) { return false; }); }

  // Counts of live instances.
  int spawnedCount(const std::string& name) const;
  int parkedCount(const std::string& name) const;
  int totalCount(const std::string& name) const { return spawnedCount(name) + parkedCount(name); }
  // Lent-out instances of every sub-pool, in spawn order.
  std::vector<Object*> Spawned() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class SpawnPools;
  struct SubPool {
    std::string name;
    PrefabRef prefab;
    std::vector<Handle<Object>> parked;
    std::vector<Handle<Object>> spawned;
    void Prune();
  };
  SubPool* Find(const std::string& name);
  const SubPool* Find(const std::string& name) const;
  Object* Build(SubPool& pool);

  std::string poolName_;
  std::vector<std::unique_ptr<SubPool>> pools_;
};

// The pools by name, of the current context.
class SpawnPools {
 public:
  // Adds a pool of that name on the object (replacing the name's older pool).
  static SpawnPool* Create(Object& host, const std::string& name);
  // The live pool of that name, or null.
  static SpawnPool* Get(const std::string& name);

 private:
  friend class SpawnPool;
  static void Forget(const SpawnPool* pool);
};

}  // namespace engine
