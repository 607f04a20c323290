// Cover points and movement on the navigation layer: claims, the point
// orders, the player-cover points and arrival.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "combat/player/covers_manager.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "tree_fixture.h"

namespace {

using engine::bt::BehaviorTree;
using engine::bt::Status;
using testing_support::TreeTest;
namespace TV = TreeVariable;
using Points = std::vector<glm::vec3>;

class PointTest : public TreeTest {
 protected:
  // Three covers in a row at z 10, 14, 18.
  void Covers() {
    Floor();
    for (int i = 1; i <= 3; ++i) Cover(i, {0, 0, 6.0f + 4.0f * i});
  }
  // The three points of cover n (centre, left, right).
  static Points PointsOf(int n) {
    const glm::vec3 c{0, 0, 6.0f + 4.0f * n};
    return {c + glm::vec3(0, 0, -1.5f), c + glm::vec3(-1.5f, 0, -1.5f), c + glm::vec3(1.5f, 0, -1.5f)};
  }
  static bool Near(glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-4f; }
};

TEST_F(PointTest, EnemiesOnOneCoverClaimDistinctPointsAndAFourthTakesTheCentre) {
  Covers();
  std::vector<EnemyModel*> enemies;
  for (int i = 0; i < 4; ++i) {
    enemies.push_back(Enemy({"1", "2", "3"}, {-6.0f + 4.0f * i, 0, -10}));
    ASSERT_TRUE(GiveTree(enemies.back()));
    Step();  // one after the other: each sees the claims of those before
  }
  const Points first = PointsOf(1);
  std::set<int> taken;
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 p = Agent(enemies[i])->NextTarget;
    auto it = std::find_if(first.begin(), first.end(), [&](const glm::vec3& q) { return Near(p, q); });
    ASSERT_NE(it, first.end()) << "enemy " << i;
    taken.insert(static_cast<int>(it - first.begin()));
  }
  EXPECT_EQ(taken.size(), 3u);
  EXPECT_TRUE(Near(Agent(enemies[3])->NextTarget, first[0]));  // held, but the route's first point
  EXPECT_EQ(Claims().Value().size(), 3u);                      // listed once each
  // Each walks to its point on the navigation mesh and takes cover there (state 1).
  std::vector<float> atCover(4, -1);
  for (int frame = 0; frame < 60 * 12; ++frame) {
    Step();
    for (size_t i = 0; i < enemies.size(); ++i)
      if (atCover[i] < 0 && Agent(enemies[i])->tree()->Get<int>(TV::m_aiState) == 1)
        atCover[i] = glm::length(enemies[i]->transform().position() - Agent(enemies[i])->NextTarget);
  }
  for (size_t i = 0; i < enemies.size(); ++i) {
    EXPECT_GE(atCover[i], 0) << "enemy " << i << " never took cover";
    EXPECT_LT(atCover[i], 0.51f) << "enemy " << i;
  }
}

TEST_F(PointTest, TheRouteHasThreePointsPerCoverWithTheirRecords) {
  Covers();
  Cover(4, {10, 0, 10}, {0, 90, 0});  // turned: its back is -x
  EnemyModel* m = Enemy({"1", "2", "3", "4"});
  engine::Object::FindByName("blindage_2")->SetLayer(12);
  BehaviorTree* t = OneTask(m, R"({"type": "SetAiAllTarget"})");
  ASSERT_EQ(t->Tick(), Status::Success);
  const Points& all = List(t, TV::m_allTarget);
  ASSERT_EQ(all.size(), 12u);
  for (int n = 1; n <= 3; ++n)
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(Near(all[static_cast<size_t>((n - 1) * 3 + j)], PointsOf(n)[static_cast<size_t>(j)]));
  EXPECT_TRUE(Near(all[9], {8.5f, 0, 10}));  // 1.5 behind a cover facing +x
  // The last target: the last point appended before the cover two from the end.
  EXPECT_TRUE(Near(*t->Get<glm::vec3>(TV::m_lastTarget), PointsOf(2)[2]));
  auto& dic = t->variables().Find<SharedDicVec3>(TV::m_allTargetDic)->As<SharedDicVec3>()->Value();
  EXPECT_EQ(dic.size(), 12u);
  const Blindage* b = dic.Find(all[5]);
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, (Blindage{"blindage_2", 12, 2}));
}

TEST_F(PointTest, AMissingCoverIsLoggedAndLeftOut) {
  Covers();
  EnemyModel* m = Enemy({"1", "9", "3"});
  BehaviorTree* t = OneTask(m, R"({"type": "SetAiAllTarget"})");
  EXPECT_EQ(t->Tick(), Status::Success);
  EXPECT_EQ(List(t, TV::m_allTarget).size(), 6u);
  EXPECT_TRUE(log_.Contains("can not find blindage_9"));
}

TEST_F(PointTest, SetUpWaitsForTheEnemyToBeLoaded) {
  Covers();
  EnemyModel* m = Enemy({"1"});
  m->m_loaded = false;
  BehaviorTree* t = OneTask(m, R"({"type": "SetAiAllTarget"})");
  EXPECT_EQ(t->Tick(), Status::Failure);
  EXPECT_TRUE(Claims().Value().empty());
  m->m_loaded = true;
  EXPECT_EQ(t->Tick(), Status::Success);
  EXPECT_EQ(Claims().Value().size(), 1u);
}

TEST_F(PointTest, MovingOnChoosesALaterFreePoint) {
  EnemyModel* m = Enemy({});
  BehaviorTree* t = OneTask(m, R"({"type": "AcMoveToNext"})");
  Points all;
  for (int i = 0; i < 12; ++i) all.push_back({static_cast<float>(i), 0, 0});
  List(t, TV::m_allTarget) = all;
  struct Case {
    const char* name;
    int standing;              // index of m_nextTarget
    std::vector<int> held;     // by others
    std::set<int> allowed;
  } cases[] = {
      {"from the first cover: the later covers", 0, {4, 5}, {3, 6, 7, 8, 9, 10, 11}},
      {"from the last point: the last five, its own excluded", 11, {8}, {7, 9, 10}},
      {"everything held: any point", 11, {7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<int> seen;
    for (int draw = 0; draw < 200; ++draw) {
      Points& claims = Claims().Value();
      claims.clear();
      for (int h : c.held) claims.push_back(all[static_cast<size_t>(h)]);
      claims.push_back(all[static_cast<size_t>(c.standing)]);
      t->Set<glm::vec3>(TV::m_nextTarget, all[static_cast<size_t>(c.standing)]);
      ASSERT_EQ(t->Tick(), Status::Success);
      const int chosen = static_cast<int>(t->Get<glm::vec3>(TV::m_nextTarget)->x);
      seen.insert(chosen);
      EXPECT_EQ(Agent(m)->NextTarget, all[static_cast<size_t>(chosen)]);
      // The old point is released, the new one held (once more when it is held already).
      EXPECT_EQ(std::count(claims.begin(), claims.end(), all[static_cast<size_t>(c.standing)]),
                chosen == c.standing ? 1 : 0);
      EXPECT_EQ(claims.back(), all[static_cast<size_t>(chosen)]);
    }
    EXPECT_EQ(seen, c.allowed);
  }
}

TEST_F(PointTest, TheNextPointByTypeFollowsItsOrder) {
  EnemyModel* m = Enemy({});
  struct Case {
    int container, type, standing, dir;
    int expected, expectedDir;
  } cases[] = {
      // container 0 all, 1 without the first, 2 without the last, 3 without both; 6 points 0..5
      {0, 0, 2, 1, 3, 1},   // up
      {0, 0, 5, 1, 5, 1},   // up stays on the last
      {0, 1, 0, 1, 0, 1},   // down stays on the first
      {0, 1, 3, 1, 2, 1},   // down
      {0, 2, 5, 1, 0, 1},   // loop up: after the last the first
      {0, 3, 0, 1, 5, 1},   // loop down: before the first the last
      {0, 6, 4, 1, 0, 1},   // first
      {0, 7, 1, 1, 5, 1},   // last
      {1, 0, 0, 1, 1, 1},   // without the first: absent, so the first candidate (point 1)
      {2, 7, 0, 1, 4, 1},   // without the last: the last candidate is point 4
      {3, 2, 4, 1, 1, 1},   // candidates 1..4: loop up from 4 to 1
      {3, 4, 4, 1, 1, -1},  // up and down, at the top: candidate 0 and the turn
      {3, 4, 2, -1, 4, 1},  // candidate index 1 going down: the last candidate and the turn
      {3, 4, 3, -1, 2, -1}, // candidate index 2 going down: index 1
      {3, 4, 2, 1, 3, 1},   // candidate index 1 going up: index 2
  };
  Points all;
  for (int i = 0; i < 6; ++i) all.push_back({static_cast<float>(i), 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "container " << c.container << " type " << c.type << " at " << c.standing
                                    << " dir " << c.dir);
    BehaviorTree* t = OneTask(m, R"({"type": "SetNextPointByType", "fields": {"m_PointContainerType": )" +
                                     std::to_string(c.container) + R"(, "m_nextPointType": )" +
                                     std::to_string(c.type) + "}}");
    List(t, TV::m_allTarget) = all;
    t->Set<glm::vec3>(TV::m_nextTarget, all[static_cast<size_t>(c.standing)]);
    t->Set<int>(TV::NextPointDir, c.dir);
    ASSERT_EQ(t->Tick(), Status::Success);
    EXPECT_EQ(t->Get<glm::vec3>(TV::m_nextTarget)->x, static_cast<float>(c.expected));
    EXPECT_EQ(Agent(m)->NextTarget.x, static_cast<float>(c.expected));
    EXPECT_EQ(t->Get<int>(TV::NextPointDir), c.expectedDir);
  }
}

TEST_F(PointTest, RandomNextPointNeverRepeatsAndOneCandidateIsTaken) {
  EnemyModel* m = Enemy({});
  BehaviorTree* t = OneTask(m, R"({"type": "SetNextPointByType", "fields": {"m_nextPointType": 5}})");
  List(t, TV::m_allTarget) = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  std::set<float> seen;
  for (int i = 0; i < 60; ++i) {
    const float before = t->Get<glm::vec3>(TV::m_nextTarget)->x;
    t->Tick();
    const float now = t->Get<glm::vec3>(TV::m_nextTarget)->x;
    EXPECT_NE(now, before);
    seen.insert(now);
  }
  EXPECT_EQ(seen.size(), 3u);
  List(t, TV::m_allTarget) = {{7, 0, 0}};
  t->Tick();
  EXPECT_EQ(t->Get<glm::vec3>(TV::m_nextTarget)->x, 7);
}

TEST_F(PointTest, NextPointStaysOnTheLastAndTheFlyingOneWraps) {
  EnemyModel* m = Enemy({});
  const Points all{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  for (const auto& [task, afterLast] : {std::pair{"SetNextPoint", 2.0f}, std::pair{"SetFlyNextPoint", 0.0f}}) {
    SCOPED_TRACE(task);
    BehaviorTree* t = OneTask(m, std::string(R"({"type": ")") + task + "\"}");
    List(t, TV::m_allTarget) = all;
    t->Set<glm::vec3>(TV::m_nextTarget, {9, 9, 9});  // not a point of the route
    t->Tick();
    EXPECT_EQ(t->Get<glm::vec3>(TV::m_nextTarget)->x, 0);
    t->Tick();
    t->Tick();
    EXPECT_EQ(t->Get<glm::vec3>(TV::m_nextTarget)->x, 2);
    t->Tick();
    EXPECT_EQ(t->Get<glm::vec3>(TV::m_nextTarget)->x, afterLast);
  }
}

TEST_F(PointTest, MeleePointsLieAroundThePlayersCovers) {
  EnemyAiRows("1,-1,1,2,0.5,0.1,1,3,3,5,-1\n2,5,1,2,0.5,0.1,1,3,3,5,-1\n");
  auto* covers = engine::Object::Create("Police")->AddComponent<CoversManager>();
  engine::Object* c0 = engine::Object::Create("cover0");
  engine::Object* c1 = engine::Object::Create("cover1");
  c1->transform().SetEulerAngles({0, 90, 0});
  covers->AddByTag({0, {0, 0, 0}, engine::Handle<engine::Object>(c0), true});
  covers->AddByTag({1, {10, 0, 0}, engine::Handle<engine::Object>(c1), true});
  for (const auto& [ai, back] : {std::pair{"1", 3.0f}, std::pair{"2", 5.0f}}) {
    SCOPED_TRACE(ai);
    EnemyModel* m = Enemy({});
    m->enemyAI_ID = ai;
    BehaviorTree* t = OneTask(m, R"({"type": "SetAiBlindageAllTarget", "fields": {"m_blindCount": 4, "m_distance": 3}})");
    ASSERT_EQ(t->Tick(), Status::Success);
    EXPECT_EQ(t->Get<int>(TV::m_blindCount), 4);
    const Points around = List(t, TV::m_allBlindageTarget);
    ASSERT_EQ(around.size(), 8u);
    for (int i = 0; i < 4; ++i) {
      const glm::vec3 a = around[static_cast<size_t>(i)], b = around[static_cast<size_t>(4 + i)];
      EXPECT_NEAR(a.z, -back, 1e-4);               // behind cover 0 (its back is -z)
      EXPECT_LE(std::abs(a.x), 1.5f + 1e-4f);      // at most half the width aside
      EXPECT_NEAR(b.x, 10 - back, 1e-4);           // behind cover 1 (its back is -x)
      EXPECT_LE(std::abs(b.z), 1.5f + 1e-4f);
    }
    // The player at cover 1: a point of cover 1's block; an index past the route follows the last cover.
    for (int index : {1, 5}) {
      t = OneTask(m, R"({"type": "SetMoveNextTarget"})");
      t->Set<int>(TV::m_blindCount, 4);
      t->Set<int>(TV::m_nextTargetIndex, index);
      List(t, TV::m_allBlindageTarget) = around;
      t->Tick();
      const glm::vec3 p = *t->Get<glm::vec3>(TV::m_nextTarget);
      EXPECT_NE(std::find(around.begin() + 4, around.end(), p), around.end());
    }
  }
}

TEST_F(PointTest, ArrivalStartsTheTutorialStepAndTellsOfHostages) {
  Floor();
  int step = 0, people = 0;
  GlobalEventRegistry::Register(EventText::GUIDE_START, EventOwner(this), MethodTag("guide"), [&](int s) { step = s; });
  GlobalEventRegistry::Register(EventName::PEOPLE_ARRIVED, EventOwner(this), MethodTag("people"), [&] { ++people; });
  struct Case {
    int kind;
    const char* arrived;
    int step, people;
  } cases[] = {{1, "-1", 0, 0}, {1, "12", 12, 0}, {8, "-1", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " arrived " << c.arrived);
    step = people = 0;
    EnemyModel* m = Enemy({}, {0, 0, 0}, c.kind);
    m->m_arrived = c.arrived;
    BehaviorTree* t = OneTask(m, R"({"type": "Sequence", "children": [{"type": "MoveToPoint"}, {"type": "IsAiArrived"}]})");
    t->Set<glm::vec3>(TV::m_nextTarget, {0, 0, 4});
    EXPECT_EQ(t->Tick(), Status::Failure);  // the path is not planned yet
    EXPECT_EQ(step + people, 0);
    Status s = Status::Failure;
    BehaviorTree* arrived = OneTask(m, R"({"type": "IsAiArrived"})");
    for (int i = 0; i < 120 && s != Status::Success; ++i) {
      Step();
      s = arrived->Tick();
    }
    EXPECT_EQ(s, Status::Success);
    EXPECT_LT(glm::length(m->transform().position() - glm::vec3(0, 0, 4)), 0.51f);
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(people, c.people);
  }
}

TEST_F(PointTest, AStoppedAgentHasNotArrived) {
  Floor();
  EnemyModel* m = Enemy({}, {0, 0, 0});
  BehaviorTree* t = OneTask(m, R"({"type": "IsArriveDestination"})");
  m->object()->GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
  Step();
  EXPECT_EQ(t->Tick(), Status::Failure);
}

TEST_F(PointTest, FirstArrivalIsReportedOncePerLife) {
  EnemyModel* m = Enemy({});
  BehaviorTree* t = OneTask(m, R"({"type": "IsFirstArrived"})");
  List(t, TV::m_allTarget) = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  t->Set<glm::vec3>(TV::m_nextTarget, {3, 0, 0});
  EXPECT_EQ(t->Tick(), Status::Failure);  // the second cover
  t->Set<glm::vec3>(TV::m_nextTarget, {2, 0, 0});
  EXPECT_EQ(t->Tick(), Status::Success);
  EXPECT_EQ(t->Tick(), Status::Failure);
  EXPECT_EQ(t->Get<bool>(TV::m_firstArrive), true);
}

TEST_F(PointTest, CentrePointsComeFromCoversAnywhereInTheScene) {
  Floor();
  engine::Object::Create("blindage_5")->transform().SetPosition({3, 0, 3});
  engine::Object::Create("blindage_6")->transform().SetPosition({4, 0, 8});
  EnemyModel* m = Enemy({"5", "7", "6"});
  BehaviorTree* t = OneTask(m, R"({"type": "PointInit"})");
  t->Set<int>(TV::m_aiState, 4);
  ASSERT_EQ(t->Tick(), Status::Success);
  EXPECT_EQ(List(t, TV::m_allTarget), (Points{{3, 0, 3}, {4, 0, 8}}));
  EXPECT_EQ(t->Get<glm::vec3>(TV::m_lastTarget), glm::vec3(4, 0, 8));
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 0);
  EXPECT_TRUE(log_.Contains("blindage_7 is null"));
  EXPECT_FLOAT_EQ(m->object()->GetComponent<engine::NavMeshAgent>()->radius, 0.1f);
}

}  // namespace

namespace {

TEST_F(PointTest, TheSoldiersTreeRevertsAfterAHitAndMovesOnThroughItsCovers) {
  Covers();
  EnemyModel* m = Enemy({"1", "2", "3"});
  BehaviorTree* t = GiveTree(m);
  ASSERT_TRUE(t);
  for (int i = 0; i < 60 * 10 && t->Get<int>(TV::m_aiState) != 1; ++i) Step();
  ASSERT_EQ(t->Get<int>(TV::m_aiState), 1);
  // A hit at cover (what the hit handler writes) is played and undone.
  t->Set<int>(TV::m_lastAiState, 1);
  t->Set<int>(TV::m_aiState, 7);
  // A light hit holds its pose for 0.4 s.
  const double hitAt = engine::Time::time();
  for (int i = 0; i < 60 && t->Get<int>(TV::m_aiState) == 7; ++i) Step();
  EXPECT_NEAR(engine::Time::time() - hitAt, 0.4, 0.05);
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 1);
  // Bursts and moves follow each other; the soldier reaches a later cover.
  std::set<int> states;
  float furthest = Agent(m)->NextTarget.z;
  for (int i = 0; i < 60 * 40; ++i) {
    Step();
    states.insert(*t->Get<int>(TV::m_aiState));
    furthest = std::max(furthest, Agent(m)->NextTarget.z);
  }
  EXPECT_TRUE(states.count(11)) << "never fired a burst";
  EXPECT_TRUE(states.count(2)) << "never moved on";
  EXPECT_GT(furthest, PointsOf(1)[0].z + 1);
  EXPECT_EQ(Claims().Value(), std::vector<glm::vec3>{Agent(m)->NextTarget});  // one point held at a time
}

}  // namespace

namespace {

class ZombieTest : public PointTest {
 protected:
  // The player's route: covers at x 0 and x 12, their backs towards +z;
  // zombies stand 5 behind them.
  CoversManager* PlayerRoute() {
    EnemyAiRows("1,5,1,2,0.5,0.1,1,3,3,5,-1\n");
    auto* covers = engine::Object::Create("Police")->AddComponent<CoversManager>();
    for (int i = 0; i < 2; ++i) {
      engine::Object* c = engine::Object::Create("player cover " + std::to_string(i));
      c->transform().SetEulerAngles({0, 180, 0});
      covers->AddByTag({i, {12.0f * i, 0, 0}, engine::Handle<engine::Object>(c), true});
    }
    return covers;
  }
};

TEST_F(ZombieTest, AZombieFollowsThePlayerFromCoverToCover) {
  Floor();
  CoversManager* covers = PlayerRoute();
  EnemyModel* z = Enemy({}, {0, 0, 20}, 18);
  BehaviorTree* t = GiveTree(z);
  ASSERT_TRUE(t);
  auto nearCover = [&](int i) {
    const glm::vec3 p = z->transform().position();
    return std::abs(p.x - 12.0f * i) <= 1.5f + 0.6f && std::abs(p.z - 5) < 0.6f;
  };
  for (int i = 0; i < 60 * 10 && t->Get<int>(TV::m_aiState) != 1; ++i) Step();
  ASSERT_EQ(t->Get<int>(TV::m_aiState), 1);
  EXPECT_TRUE(nearCover(0));
  covers->curIndex = 1;  // the player runs on
  for (int i = 0; i < 60 * 10 && !(t->Get<int>(TV::m_aiState) == 1 && nearCover(1)); ++i) Step();
  EXPECT_TRUE(nearCover(1));
  EXPECT_EQ(t->Get<int>(TV::m_nextTargetIndex), 1);
}

TEST_F(ZombieTest, ABombZombieBlowsUpAtThePlayerOrWhereItFalls) {
  Floor();
  PlayerRoute();
  EnemyModel* z = Enemy({}, {0, 0, 20}, 20);
  BehaviorTree* t = GiveTree(z);
  ASSERT_TRUE(t);
  for (int i = 0; i < 60 * 10 && t->Get<int>(TV::m_aiState) != 4; ++i) Step();
  EXPECT_EQ(t->Get<int>(TV::m_aiState), 4);  // at the player
  EnemyModel* other = Enemy({}, {0, 0, 20}, 20);
  BehaviorTree* u = GiveTree(other);
  Step(3);
  ASSERT_EQ(u->Get<int>(TV::m_aiState), 2);  // on its way
  EnemyAiRows("1,5,1,2,0.5,0.1,1,3,3,5,-1\n5,5,1,2,0.5,0.1,1,3,3,5,1305\n");
  other->enemyAI_ID = "5";  // its row lists the self-destruction skill
  other->Dead(0, DamageInfo(nullptr, DamageType::PlayerBullet, nullptr, 10));
  EXPECT_EQ(u->Get<int>(TV::m_aiState), 4);  // its tree makes it explode
  EXPECT_FALSE(other->m_dead);
  Step();
  EXPECT_EQ(u->Get<int>(TV::m_aiState), 5);
  EXPECT_TRUE(other->m_dead);  // its own blast ends it
  EXPECT_FALSE(other->m_loaded);
}

// A task keeps the enemy's agent between ticks; once that agent is gone (the
// body was rebuilt), the task finds the one the enemy carries now.
TEST_F(PointTest, ATaskFindsTheEnemysNewAgentOnceTheOldOneIsGone) {
  Floor();
  EnemyModel* m = Enemy({});
  BehaviorTree* tree = OneTask(m, R"({"type": "AcMoveSpeed", "fields": {"AgentSpeed": 7}})");
  auto* old = m->object()->GetComponent<engine::NavMeshAgent>();
  old->speed = 1;
  tree->Tick();
  EXPECT_EQ(old->speed, 7);
  engine::Object::DestroyComponent(old);
  Step();
  auto* now = m->object()->AddComponent<engine::NavMeshAgent>();
  now->speed = 2;
  tree->Tick();
  EXPECT_EQ(now->speed, 7);
}

}  // namespace

