#pragma once
// The base of the game's tree tasks: the enemy the tree belongs to and its
// tree variables, looked up by name and type when the tree is built.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/bt/bt.h"
#include "engine/world.h"
#include "enemies/tree_variables.h"

class EnemyModel;
class EnemyTreeAgent;
namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

using engine::bt::Status;

// A tree variable a task uses; empty when the tree does not declare it with that type.
template <class T>
class VarRef {
 public:
  VarRef() = default;
  explicit VarRef(engine::bt::Variable* v) : v_(v) {}
  explicit operator bool() const { return v_ != nullptr; }
  T* get() const { return v_ ? v_->As<T>() : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  T Get() const { return v_ ? *get() : T{}; }
  void Set(T value) const {
    if (v_) *get() = std::move(value);
  }

 private:
  engine::bt::Variable* v_ = nullptr;
};

// The faults found while building trees in this run (a task wanting a
// variable its tree lacks); each is logged once as an error.
struct TreeVariableFaults {
  std::vector<std::string> faults;
  static TreeVariableFaults& Instance();
};

class EnemyTask : public engine::bt::Task {
 public:
  void OnAwake() override;
  // Game time in seconds (stands still while the game is paused).
  static float Now() { return static_cast<float>(engine::Time::time()); }
  static Status Result(bool ok) { return ok ? Status::Success : Status::Failure; }
  // Starts a wait of `seconds` in `var` when none runs (0 or less).
  static Status BeginWait(const VarRef<float>& var, float seconds) {
    if (!var || var.Get() > 0) return Status::Failure;
    var.Set(Now() + seconds);
    return Status::Success;
  }

 protected:
  // The tree's variable of that name and type (a missing one is a fault).
  template <class T>
  VarRef<T> Use(const char* name) {
    engine::bt::Variable* v = tree() ? tree()->variables().Find<T>(name) : nullptr;
    if (!v && tree()) Missing(name, engine::bt::VariableTypes::ForType<T>());
    return VarRef<T>(v);
  }
  // The run's global variable of that name and type.
  template <class T>
  VarRef<T> UseGlobal(const char* name) {
    engine::bt::Variable* v = engine::bt::Globals().Find<T>(name);
    if (!v && tree()) Missing(name, engine::bt::VariableTypes::ForType<T>());
    return VarRef<T>(v);
  }
  // Bound on awake by every enemy task.
  virtual void AwakeTask() {}

  // The enemy's components, found once and kept by handle (found again when
  // the kept one is gone).
  EnemyModel* model() const;
  EnemyTreeAgent* treeAgent() const;
  // The active scene object of that name (Object::FindByName), kept by handle
  // for the run: looked for again once it is gone, inactive or renamed.
  static engine::Object* KeptObject(const std::string& name);
  engine::NavMeshAgent* navAgent() const;
  engine::Animator* animator() const;

 private:
  void Missing(const char* name, const engine::bt::VariableType* type);

  mutable engine::Handle<EnemyModel> model_;
  mutable engine::Handle<EnemyTreeAgent> treeAgent_;
  mutable engine::Handle<engine::NavMeshAgent> navAgent_;
  mutable engine::Handle<engine::Animator> animator_;
};

// Registers the game's variable types and every task class (per run).
void RegisterEnemyTasks();

// Task registration of each family.
void RegisterPointTasks();
void RegisterTimerTasks();
void RegisterRoleTasks();
void RegisterAttackTasks();
void RegisterPresentationTasks();
void RegisterBossTasks();
void RegisterHostageTasks();
