#include "enemies/tasks/enemy_task.h"

#include "enemies/ai_behavior_tree_cache.h"
#include "enemies/enemy_model.h"
#include "engine/anim/animator.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/nav/nav.h"

TreeVariableFaults& TreeVariableFaults::Instance() { return engine::Slot<TreeVariableFaults>(); }

void EnemyTask::OnAwake() { AwakeTask(); }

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

EnemyModel* EnemyTask::model() const { return GetComponent<EnemyModel>(); }
EnemyTreeAgent* EnemyTask::treeAgent() const { return GetComponent<EnemyTreeAgent>(); }
engine::NavMeshAgent* EnemyTask::navAgent() const { return GetComponent<engine::NavMeshAgent>(); }
engine::Animator* EnemyTask::animator() const {
  return owner() ? owner()->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

void RegisterEnemyTasks() {
  RegisterTreeVariableTypes();
  RegisterPointTasks();
  RegisterTimerTasks();
  RegisterRoleTasks();
  RegisterAttackTasks();
  RegisterPresentationTasks();
  RegisterBossTasks();
  RegisterHostageTasks();
}
