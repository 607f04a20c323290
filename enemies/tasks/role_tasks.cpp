// The tasks of the tree-driven roles (BaseEnemy on its PathManager route).
#include "combat/player/role_behave.h"
#include "combat/scene_names.h"
#include "enemies/base_enemy.h"
#include "enemies/tasks/enemy_task.h"
#include "engine/nav/nav.h"
#include "engine/object.h"
#include "profile/player_data_manager.h"

namespace {

namespace TV = TreeVariable;

// What every role task finds on the tree's object when the tree is built.
class RoleTask : public EnemyTask {
 protected:
  // Looks up the components once, when the tree awakes, and only then calls AwakeRole. Role tasks
  // bind their variables in AwakeRole instead of overriding this method, because skipping it would
  // leave all the handles empty.
  void AwakeTask() override {
    m_RoleTransform = owner();
    m_RoleBehave = engine::Handle<BaseEnemy>(GetComponent<BaseEnemy>());
    m_NavAgent = engine::Handle<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    m_Pathmanager = engine::Handle<PathManager>(GetComponent<PathManager>());
    AwakeRole();
  }
  virtual void AwakeRole() {}
  // Answers success without a role.
  Status OnUpdate() override {
    // Conditions get this default too, so a test without a BaseEnemy passes instead of failing.
    // Check runs only while the handle still resolves, which is what lets it call role().
    m_State = Status::Success;
    if (m_RoleBehave.get()) m_State = Check();
    return m_State;
  }
  virtual Status Check() { return Status::Success; }
  void SetNavAgendEnable(bool on) const {
    // An object without a NavMeshAgent is left alone, so callers need no test of their own.
    if (engine::NavMeshAgent* a = m_NavAgent.get()) a->SetEnabled(on);
  }
  void SetMoveSpeef(float speed) const {
    if (engine::NavMeshAgent* a = m_NavAgent.get()) a->speed = speed;
  }
  // Dereferences without a test, so call it only from Check and what Check calls. In AwakeRole the
  // component may be absent.
  BaseEnemy& role() const { return *m_RoleBehave.get(); }

  engine::Object* m_RoleTransform = nullptr;
  engine::Handle<BaseEnemy> m_RoleBehave;
  Status m_State = Status::Success;
  engine::Handle<engine::NavMeshAgent> m_NavAgent;
  engine::Handle<PathManager> m_Pathmanager;
};

// Actions play (PlayAction), conditions test (ChechCondition).
class RoleBaseAction : public RoleTask {
 protected:
  Status Check() override { return PlayAction(); }
  virtual Status PlayAction() { return Status::Success; }
};
class BaseConditional : public RoleTask {
 protected:
  Status Check() override { return ChechCondition(); }
  virtual Status ChechCondition() { return Status::Success; }
};

// Fills the shared list m_allTarget with one standing point per cover object in the scene and puts
// the last of them in m_lastTarget. The search runs only while the list is empty, so running the
// task again adds no duplicates; if no cover was found, the next run searches again.
class RoleInit final : public RoleBaseAction {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_back_distance", back_); }

 private:
  void AwakeRole() override {
    all_ = Use<SharedVec3List>(TV::m_allTarget);
    last_ = Use<glm::vec3>(TV::m_lastTarget);
  }
  Status PlayAction() override {
    if (!all_) return Status::Success;
    // Must stay a reference: the points are pushed straight into the tree's variable, and a copy
    // would lose them.
    auto& points = all_->Value();
    if (points.empty()) {
      for (engine::Object* o : engine::Object::FindAllContaining(scene_names::kEnemyCoverPrefix)) {
        const auto& t = o->transform();
        // Steps back_ units along the cover's own negative z axis, so the point turns with the
        // cover. With 1.5, an unrotated cover at (4, 0, 10) gives (4, 0, 8.5).
        points.push_back(t.position() + t.rotation() * (glm::vec3(0, 0, -1) * back_));
      }
      if (!points.empty()) last_.Set(points.back());
    }
    return Status::Success;
  }
  float back_ = 1.5f;
  VarRef<SharedVec3List> all_;
  VarRef<glm::vec3> last_;
};

// Moves the role one step along its route: with WayIndex at 0, the first run stores point 1 in
// m_nextTarget and leaves WayIndex at 1. Without a PathManager nothing changes, yet the task still
// succeeds.
class SetRoleMoveTarget final : public RoleBaseAction {
  void AwakeRole() override {
    next_ = Use<glm::vec3>(TV::m_nextTarget);
    index_ = Use<int>(TV::WayIndex);
  }
  Status PlayAction() override {
    const PathManager* path = m_Pathmanager.get();
    if (!path) return Status::Success;
    next_.Set(path->GetMovePoint(index_.Get() + 1));
    index_.Set(index_.Get() + 1);
    return Status::Success;
  }
  VarRef<glm::vec3> next_;
  VarRef<int> index_;
};

class RoleActByType final : public RoleBaseAction {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_Acttype", type_); }

 private:
  Status PlayAction() override {
    // m_Acttype has to hold the number of a RoleActionType, since it is cast as it stands.
    role().RoleActbyType(static_cast<GameDefine::RoleActionType>(type_));
    return Status::Success;
  }
  int type_ = static_cast<int>(GameDefine::RoleActionType::E_Idle);
};

class SetNavMeshAgent final : public RoleBaseAction {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("IsEnableAgent", enable_); }

 private:
  Status PlayAction() override {
    SetNavAgendEnable(enable_);
    return Status::Success;
  }
  // An asset that leaves IsEnableAgent out therefore switches the agent off.
  bool enable_ = false;
};

// Stores the end of a count in m_TimeCount, and fails while a count is held there. At game time 12
// with a total of 5 it stores 17; IsTimeCountEnd passes from 17 on and puts back 0, which allows
// the next count.
class TimeCountBegin final : public RoleBaseAction {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_TotalCountTime", total_); }

 private:
  void AwakeRole() override { count_ = Use<float>(TV::m_TimeCount); }
  Status PlayAction() override {
    if (!count_ || count_.Get() > 0) return Status::Failure;
    count_.Set(Now() + total_.Get());
    return Status::Success;
  }
  engine::bt::Shared<float> total_;
  VarRef<float> count_;
};

class IsTimeCountEnd final : public BaseConditional {
 public:
  void Bind(engine::bt::TaskFields& f) override { f.Field("m_TotalCountTime", total_); }

 private:
  // The duration itself is stored as the first end time: the count ends once
  // game time passes it.
  void AwakeRole() override {
    count_ = Use<float>(TV::m_TimeCount);
    count_.Set(total_);
  }
  Status ChechCondition() override {
    // An end time equal to the current time already passes, and so does a count of 0.
    if (!count_ || count_.Get() > Now()) return Status::Failure;
    count_.Set(0);
    return Status::Success;
  }
  float total_ = 0;
  VarRef<float> count_;
};

// Passes when m_TimeCount is 0 or less and at once stores a positive number there, so a repeated
// check fails until the count is cleared again.
class IsTimeOver final : public BaseConditional {
  void AwakeRole() override { count_ = Use<float>(TV::m_TimeCount); }
  Status ChechCondition() override {
    if (!count_ || count_.Get() > 0) return Status::Failure;
    count_.Set(2);
    return Status::Success;
  }
  VarRef<float> count_;
};

// Passing has side effects: the agent is switched off and the role's m_IsArrived is cleared. A
// tree that wants the role to walk on must enable the agent again, for instance with
// SetNavMeshAgent.
class IsRoleArrived final : public BaseConditional {
  void AwakeRole() override { next_ = Use<glm::vec3>(TV::m_nextTarget); }
  Status ChechCondition() override {
    if (!role().CheckIsArrived(next_.Get())) return Status::Failure;
    SetNavAgendEnable(false);
    role().m_IsArrived = false;
    return Status::Success;
  }
  VarRef<glm::vec3> next_;
};

// Compares against the route's last point, not m_nextTarget, and fails without a PathManager. On
// arrival it clears m_IsShoot but leaves the agent as it is.
class IsLastTarget final : public BaseConditional {
  Status ChechCondition() override {
    const PathManager* path = m_Pathmanager.get();
    if (!path || !role().CheckIsArrived(path->GetlastPoint())) return Status::Failure;
    role().m_IsShoot = false;
    return Status::Success;
  }
};

class IsRoleDead final : public BaseConditional {
  Status ChechCondition() override {
    if (!role().m_IsDead) return Status::Failure;
    SetNavAgendEnable(false);
    // Clearing the flag makes the death a single event: the next check fails unless m_IsDead is
    // set again.
    role().m_IsDead = false;
    return Status::Success;
  }
};

class IsInShootRange final : public BaseConditional {
  Status ChechCondition() override { return Result(role().GetTargetDis() < 1.5f); }
};

class IsPlayerShoot final : public RoleBaseAction {
  Status PlayAction() override { return Result(PlayerDataManager::GetInstance().m_IsPlayerShoot); }
};

// Measures with the RoleBehave component, not the BaseEnemy that IsInShootRange asks, and fails
// when the object has none. Both comparisons are strict, so a distance of exactly 1.5 passes
// neither test.
class IsRoleRun final : public BaseConditional {
  Status ChechCondition() override {
    const RoleBehave* driver = GetComponent<RoleBehave>();
    return Result(driver && driver->GetTargetDis() > 1.5f);
  }
};

}  // namespace

void RegisterRoleTasks() {
  using engine::bt::TaskFactory;
  TaskFactory::Register<RoleInit>("RoleInit");
  TaskFactory::Register<SetRoleMoveTarget>("SetRoleMoveTarget");
  TaskFactory::Register<RoleActByType>("RoleActByType");
  TaskFactory::Register<SetNavMeshAgent>("SetNavMeshAgent");
  TaskFactory::Register<TimeCountBegin>("TimeCountBegin");
  TaskFactory::Register<IsTimeCountEnd>("IsTimeCountEnd");
  TaskFactory::Register<IsTimeOver>("IsTimeOver");
  TaskFactory::Register<IsRoleArrived>("IsRoleArrived");
  TaskFactory::Register<IsLastTarget>("IsLastTarget");
  TaskFactory::Register<IsRoleDead>("IsRoleDead");
  TaskFactory::Register<IsInShootRange>("IsInShootRange");
  TaskFactory::Register<IsPlayerShoot>("IsPlayerShoot");
  TaskFactory::Register<IsRoleRun>("IsRoleRun");
}
