// The tree-driven role: its route, its animation actions and its tasks, and
// a role walking its waypoints under its tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "enemies/base_enemy.h"
#include "profile/player_data_manager.h"
#include "tree_fixture.h"

namespace {

using engine::bt::BehaviorTree;
using engine::bt::Status;
using testing_support::TreeTest;
using RAT = GameDefine::RoleActionType;
namespace TV = TreeVariable;

// Checks the tree-driven role at two levels. Some tests give it the whole RoleWalkAi tree and step
// frames until it has walked its route or died; others put one node on that tree's variables with
// RoleTree and tick it by hand, or call BaseEnemy and PathManager directly. Role builds the object
// with its agent, role and path, and keeps the path in path_ for the test. The waypoints feed the
// tasks through PathManager, and results are read from the tree's variables and from
// m_RoleActionType.
class RoleTest : public TreeTest {
 protected:
  // A role with a route of waypoints at the given places.
  BaseEnemy* Role(const std::vector<glm::vec3>& route, glm::vec3 at = {0, 0, 0}) {
    // The waypoints are scene objects and the path refers to those objects, in the order of the
    // given route. An empty route leaves the list empty, for tests that need no path or fill it
    // later.
    engine::Object* o = engine::Object::Create("role");
    o->transform().SetPosition(at);
    o->AddComponent<engine::NavMeshAgent>()->speed = 4;
    auto* role = o->AddComponent<BaseEnemy>();
    path_ = o->AddComponent<PathManager>();
    for (size_t i = 0; i < route.size(); ++i) {
      engine::Object* w = engine::Object::Create("way" + std::to_string(i));
      w->transform().SetPosition(route[i]);
      path_->m_WayPointsTr.emplace_back(w);
    }
    return role;
  }
  BehaviorTree* RoleTree(BaseEnemy* role, const std::string& node) {
    // An existing tree component is reused, so a loop can give one role a new node per case
    // without piling up components.
    auto* t = role->object()->GetComponent<BehaviorTree>();
    if (!t) t = role->object()->AddComponent<BehaviorTree>();
    // Set before the tree is given, so that the node runs when the test ticks it and not by itself
    // at start.
    t->startWhenEnabled = false;
    t->SetTree(OnVariablesOf("RoleWalkAi", node));
    return t;
  }
  PathManager* path_ = nullptr;
};

TEST_F(RoleTest, ARoleWalksItsWaypointsInOrderAndStandsAtTheLast) {
  Floor();
  const std::vector<glm::vec3> route{{0, 0, 5}, {6, 0, 5}, {6, 0, -4}};
  BaseEnemy* role = Role(route);
  auto* t = role->object()->AddComponent<BehaviorTree>();
  ASSERT_TRUE(t->SetTree("RoleWalkAi"));
  std::vector<int> reached;  // waypoints passed within 1, in order
  for (int frame = 0; frame < 60 * 15; ++frame) {
    Step();
    const glm::vec3 p = role->transform().position();
    // The waypoints lie at least 6 apart, so a position is within 1 of one of them at most.
    // Comparing with the last entry records a long stay as one visit, yet a walk back would still
    // show up as an extra entry.
    for (int i = 0; i < 3; ++i)
      if (glm::length(p - route[static_cast<size_t>(i)]) < 1.0f && (reached.empty() || reached.back() != i))
        reached.push_back(i);
  }
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
  EXPECT_LT(glm::length(role->transform().position() - route[2]), 1.0f);
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 2);
  EXPECT_EQ(role->m_RoleActionType, RAT::E_Idle);
  EXPECT_FALSE(role->object()->GetComponent<engine::NavMeshAgent>()->enabled());
  // The index may run past the last waypoint, hence at least 2 and not exactly 2. An unset
  // variable counts as -1 and fails.
  EXPECT_GE(t->Get<int>(TV::WayIndex).value_or(-1), 2);
}

TEST_F(RoleTest, ADeadRoleStopsAndPlaysItsDeath) {
  Floor();
  BaseEnemy* role = Role({{0, 0, 8}});
  auto* t = role->object()->AddComponent<BehaviorTree>();
  ASSERT_TRUE(t->SetTree("RoleWalkAi"));
  // Five frames are far too few for the 8 to the only waypoint, so the state 2 and the disabled
  // agent seen below come from the death and not from an arrival.
  Step(5);
  role->m_IsDead = true;
  Step();
  EXPECT_FALSE(role->m_IsDead);  // the test clears it
  EXPECT_EQ(role->m_RoleActionType, RAT::E_Dead);
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 2);
  EXPECT_FALSE(role->object()->GetComponent<engine::NavMeshAgent>()->enabled());
}

TEST_F(RoleTest, ArrivalIsHorizontalAndRemembered) {
  BaseEnemy* role = Role({});
  // The limit is a horizontal distance below 1: 0.9 arrives, exactly 1.0 does not.
  EXPECT_TRUE(role->CheckIsArrived({0.9f, 5, 0}));  // 5 above does not matter
  // Without this reset the next check would return true whatever the distance, so the flag has to
  // be cleared before a new target is tested.
  role->m_IsArrived = false;
  EXPECT_FALSE(role->CheckIsArrived({1.0f, 0, 0}));
  EXPECT_TRUE(role->CheckIsArrived({0, 0, 0.5f}));
  EXPECT_TRUE(role->CheckIsArrived({30, 0, 0}));  // an earlier arrival is remembered
}

TEST_F(RoleTest, TheNextWaypointStaysOnTheLastPastTheEnd) {
  BaseEnemy* role = Role({{1, 0, 0}, {2, 0, 0}});
  BehaviorTree* t = RoleTree(role, R"({"type": "SetRoleMoveTarget"})");
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) {
    t->Tick();
    xs.push_back(t->Get<glm::vec3>(TV::m_nextTarget)->x);
  }
  // The point is held at the last waypoint but the index is not: four ticks count 0, 1, 2, 3 on a
  // route of two. WayIndex therefore cannot be used directly as a position in the list.
  EXPECT_EQ(xs, (std::vector<float>{1, 2, 2, 2}));
  EXPECT_EQ(t->Get<int>(TV::WayIndex), 3);
  EXPECT_EQ(path_->GetlastPoint(), glm::vec3(2, 0, 0));
  EXPECT_EQ(path_->GetPathPoints().size(), 2u);
  // The length is the sum of the legs, here 5 for the 3-4-5 step and 2 for the rise in z.
  EXPECT_FLOAT_EQ(PathManager::GetPathLength({{0, 0, 0}, {3, 4, 0}, {3, 4, 2}}), 7);
  // The second argument runs from 0 at the start of the path to 1 at its end.
  EXPECT_EQ(PathManager::GetPoint({{0, 0, 0}, {4, 0, 0}}, 0), glm::vec3(0));
  EXPECT_EQ(PathManager::GetPoint({{0, 0, 0}, {4, 0, 0}}, 1), glm::vec3(4, 0, 0));
}

TEST_F(RoleTest, TheRouteCanBeTheScenesCovers) {
  engine::Object::Create("blindage_1")->transform().SetPosition({0, 0, 4});
  engine::Object::Create("blindage_2")->transform().SetPosition({5, 0, 4});
  BaseEnemy* role = Role({});
  // The covers must be in the scene before this call, which collects them as they stand; here they
  // replace the waypoints that Role was not given.
  path_->InitAllPoints();
  ASSERT_EQ(path_->m_WayPointsTr.size(), 2u);
  EXPECT_EQ(path_->GetMovePoint(0), glm::vec3(0, 0, 4));
  BehaviorTree* t = RoleTree(role, R"({"type": "RoleInit", "fields": {"m_back_distance": 2}})");
  t->Tick();
  t->Tick();  // fills an empty list only
  // Each point lies 2 behind its cover along z, so 4 becomes 2. A second tick that appended again
  // would give four points.
  EXPECT_EQ(List(t, TV::m_allTarget), (std::vector<glm::vec3>{{0, 0, 2}, {5, 0, 2}}));
  EXPECT_EQ(t->Get<glm::vec3>(TV::m_lastTarget), glm::vec3(5, 0, 2));
}

TEST_F(RoleTest, RunningTwicePlaysTheRunOnceByDirection) {
  BaseEnemy* role = Role({});
  role->RoleRun();
  EXPECT_EQ(role->m_RoleActionType, RAT::E_RunRight);
  // A new direction is not picked up during a run. It counts only after another action, here the
  // idle, has ended the run and RoleRun chooses its side afresh.
  role->runDir = -1;
  role->RoleRun();
  EXPECT_EQ(role->m_RoleActionType, RAT::E_RunRight);  // already running
  role->RoleIdle();
  role->RoleRun();
  EXPECT_EQ(role->m_RoleActionType, RAT::E_RunLeft);
  // The crouch goes to the left as well, with runDir still -1.
  role->RoleCrouch(true);
  EXPECT_EQ(role->m_RoleActionType, RAT::E_CrouchLeft);
  role->RoleCrouch(false);  // still crouching: nothing changes
  EXPECT_EQ(role->m_RoleActionType, RAT::E_CrouchLeft);
}

TEST_F(RoleTest, CountDownsAndConditions) {
  BaseEnemy* role = Role({{1, 0, 0}});
  // Game time 1 lies between the two fixed ends used below: 0.5 has passed, 50 has not.
  StepTo(1);
  // The cases share one role and the global player data, so their order matters: once the shot
  // flag is set, the case expecting no shot would fail. A null before or check means there is
  // nothing to prepare or to look at.
  struct Case {
    const char* name;
    const char* node;
    std::function<void(BehaviorTree*)> before;
    Status expected;
    std::function<void(BehaviorTree*)> check;
  } cases[] = {
      {"a count-down starts", R"({"type": "TimeCountBegin", "fields": {"m_TotalCountTime": {"var": "m_aiTime"}}})",
       [](BehaviorTree* t) { t->Set<float>(TV::m_aiTime, 3); }, Status::Success,
       [](BehaviorTree* t) { EXPECT_NEAR(*t->Get<float>(TV::m_TimeCount), EnemyTask::Now() + 3, 1e-3); }},
      {"a running count-down is kept", R"({"type": "TimeCountBegin", "fields": {"m_TotalCountTime": {"var": "m_aiTime"}}})",
       [](BehaviorTree* t) { t->Set<float>(TV::m_TimeCount, 99); }, Status::Failure,
       [](BehaviorTree* t) { EXPECT_EQ(*t->Get<float>(TV::m_TimeCount), 99); }},
      {"the duration as the end: over once game time passes it",
       R"({"type": "IsTimeCountEnd", "fields": {"m_TotalCountTime": 0.5}})", nullptr, Status::Success,
       [](BehaviorTree* t) { EXPECT_EQ(*t->Get<float>(TV::m_TimeCount), 0); }},
      {"a duration still ahead", R"({"type": "IsTimeCountEnd", "fields": {"m_TotalCountTime": 50}})", nullptr,
       Status::Failure, nullptr},
      {"no count-down: over, and 2 is stored", R"({"type": "IsTimeOver"})", nullptr, Status::Success,
       [](BehaviorTree* t) { EXPECT_EQ(*t->Get<float>(TV::m_TimeCount), 2); }},
      {"never in shooting range", R"({"type": "IsInShootRange"})", nullptr, Status::Failure, nullptr},
      {"the player has not shot", R"({"type": "IsPlayerShoot"})", nullptr, Status::Failure, nullptr},
      {"the player has shot", R"({"type": "IsPlayerShoot"})",
       [](BehaviorTree*) { PlayerDataManager::GetInstance().m_IsPlayerShoot = true; }, Status::Success, nullptr},
      {"not at the last point", R"({"type": "IsLastTarget"})", nullptr, Status::Failure, nullptr},
      {"an action by type", R"({"type": "RoleActByType", "fields": {"m_Acttype": 91}})", nullptr, Status::Success,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BehaviorTree* t = RoleTree(role, c.node);
    // The preparation writes variables of the tree, so it has to follow RoleTree, which sets that
    // tree up.
    if (c.before) c.before(t);
    EXPECT_EQ(t->Tick(), c.expected);
    if (c.check) c.check(t);
  }
  // The action case is judged here because check receives only the tree, while the result of type
  // 91 is kept on the role. A later case that played another action would overwrite it.
  EXPECT_EQ(role->m_RoleActionType, RAT::E_SlideRight);
}

TEST_F(RoleTest, WithoutARoleTheTasksSucceed) {
  // RoleTree needs a BaseEnemy, so the tree is built by hand on an object without one. Even the
  // death test then returns Success, which means its Success alone does not prove that a role
  // died.
  engine::Object* o = engine::Object::Create("no role");
  auto* t = o->AddComponent<BehaviorTree>();
  t->startWhenEnabled = false;
  t->SetTree(OnVariablesOf("RoleWalkAi", R"({"type": "IsRoleDead"})"));
  EXPECT_EQ(t->Tick(), Status::Success);
}

}  // namespace
