/*
 * Ties tree tasks to the enemy that owns them. Waking a task runs its AwakeTask, and a variable
 * lookup that fails there ends in one logged fault per distinct message. The component accessors
 * and KeptObject try a stored handle first and search again only when it no longer serves.
 * RegisterEnemyTasks makes the variable types and the task families known.
 */
#include "enemies/tasks/enemy_task.h"

#include <string>
#include <unordered_map>

#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/enemy_model.h"
#include "engine/anim/animator.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/nav/nav.h"

TreeVariableFaults& TreeVariableFaults::Instance() { return engine::Slot<TreeVariableFaults>(); }

void EnemyTask::OnAwake() { AwakeTask(); }

// Duplicates are judged by the whole text: ten trees from one asset whose same task lacks the same
// variable give one entry, while a second asset path gives another.
void EnemyTask::Missing(const char* name, const engine::bt::VariableType* type) {
  const std::string path = tree() && tree()->asset() ? tree()->asset()->path : std::string("?");
  const std::string fault = "tree '" + path + "': task '" + className() + "' needs the variable '" + name +
                            "' of type " + (type ? type->name : std::string("?"));
  auto& faults = TreeVariableFaults::Instance().faults;
  for (const auto& f : faults)
    if (f == fault) return;
  faults.push_back(fault);
  engine::Log::Error(fault);
}

namespace {
template <class T, class Find>
T* Kept(engine::Handle<T>& kept, Find find) {
  if (T* t = kept.get()) return t;
  T* t = find();
  // A failed search stores null, so the next call searches again and can find a component added
  // later.
  kept = t;
  return t;
}
}  // namespace

namespace {
struct KeptObjects {
  std::unordered_map<std::string, engine::Handle<engine::Object>> byName;
};
}  // namespace

engine::Object* EnemyTask::KeptObject(const std::string& name) {
  // A new name gets an empty handle here, and the reference lets the later assignment update the
  // map entry in place.
  engine::Handle<engine::Object>& kept = engine::Slot<KeptObjects>().byName[name];
  if (engine::Object* o = kept.get(); o && o->activeInHierarchy() && o->name() == name) return o;
  engine::Object* o = engine::Object::FindByName(name);
  kept = o;
  return o;
}

EnemyModel* EnemyTask::model() const {
  return Kept(model_, [this] { return GetComponent<EnemyModel>(); });
}
EnemyTreeAgent* EnemyTask::treeAgent() const {
  return Kept(treeAgent_, [this] { return GetComponent<EnemyTreeAgent>(); });
}
engine::NavMeshAgent* EnemyTask::navAgent() const {
  return Kept(navAgent_, [this] { return GetComponent<engine::NavMeshAgent>(); });
}
engine::Animator* EnemyTask::animator() const {
  return Kept(animator_, [this] {
    return owner() ? owner()->GetComponentInChildren<engine::Animator>(true) : nullptr;
  });
}

void RegisterEnemyTasks() {
  if (!engine::ComponentRegistry::FirstCall(&RegisterEnemyTasks)) return;
  RegisterTreeVariableTypes();
  RegisterPointTasks();
  RegisterTimerTasks();
  RegisterRoleTasks();
  RegisterAttackTasks();
  RegisterPresentationTasks();
  RegisterBossTasks();
  RegisterHostageTasks();
}
