/*
 * Drives agents over floors and round obstacles in a stepped test world, and checks their path
 * state, their motion and the life of the mesh. SetDestination only files a request: planning and
 * moving happen in the following Step, so the tests step before they read a path status. The mesh
 * comes from the floors in the scene, and without floors agents walk in a straight line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/nav/nav.h"
#include "support/world_fixture.h"

using engine::NavFloor;
using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavObstacle;
using engine::NavPathStatus;
using engine::Object;

namespace {

class NavTest : public testing_support::WorldTest {
 protected:
  // A 20 x 20 floor with its top at y 0, and a wall across the middle
  // (x -6..6 at z 0) that agents must walk round.
  void Arena(bool wall = true) {
    Object* floor = Object::Create("floor");
    auto* f = floor->AddComponent<NavFloor>();
    // The centre lies half the thickness below zero: -0.1 + 0.2 / 2 puts the top at 0.
    f->center = {0, -0.1f, 0};
    f->size = {20, 0.2f, 20};
    if (wall) {
      Object* w = Object::Create("wall");
      w->transform().SetPosition({0, 1, 0});
      auto* o = w->AddComponent<NavObstacle>();
      // At height 1 this spans y 0 to 2 and z -0.5 to 0.5. The floor reaches x 10 on both sides,
      // which leaves a gap of 4 at each end of the wall.
      o->size = {12, 2, 1};
    }
  }
  NavMeshAgent* Agent(glm::vec3 at, float speed = 4) {
    Object* o = Object::Create("agent");
    o->transform().SetPosition(at);
    auto* a = o->AddComponent<NavMeshAgent>();
    a->speed = speed;
    return a;
  }
};

TEST_F(NavTest, AgentWalksRoundAnObstacleToItsDestination) {
  Arena();
  auto* a = Agent({0, 0, -5});
  const glm::vec3 goal{0, 0, 5};
  ASSERT_TRUE(a->SetDestination(goal));
  EXPECT_TRUE(a->pathPending());
  // Until the path is planned its length is unknown and reads as infinite, so code waiting for a
  // small distance does not take a fresh request for an arrival.
  EXPECT_TRUE(std::isinf(a->remainingDistance()));
  EXPECT_EQ(a->transform().position(), glm::vec3(0, 0, -5));  // nothing moves before the tick

  Step();
  EXPECT_FALSE(a->pathPending());
  EXPECT_EQ(a->pathStatus(), NavPathStatus::PathComplete);
  // Round the wall: much longer than the straight 10 m.
  const float first = a->remainingDistance();
  // The shortest way touches the wall's corners at x 6: about 7.5 to the first, 1 along the end
  // and 7.5 to the goal, 16 in all. The bounds leave room for the agent's radius and the mesh's
  // coarseness.
  EXPECT_GT(first, 14);
  EXPECT_LT(first, 25);
  ASSERT_GE(a->corners().size(), 2u);

  float widest = 0, last = first;
  bool shrinking = true;
  // The cap on steps ends the loop even if the agent never arrives; the hasPath check after it
  // then fails.
  for (int i = 0; i < 600 && a->hasPath(); ++i) {
    Step();
    const glm::vec3 p = a->transform().position();
    widest = std::max(widest, std::fabs(p.x));
    // Never through the wall.
    EXPECT_FALSE(std::fabs(p.x) < 6 && std::fabs(p.z) < 0.5f) << p.x << "," << p.z;
    // The small margin keeps float rounding from counting as growth.
    if (a->remainingDistance() > last + 1e-3f) shrinking = false;
    last = a->remainingDistance();
  }
  EXPECT_TRUE(shrinking);
  EXPECT_FALSE(a->hasPath());
  // The wall ends at x 6, so a larger sideways reach shows that the agent went round it.
  EXPECT_GT(widest, 6);
  const glm::vec3 end = a->transform().position();
  EXPECT_NEAR(end.x, goal.x, 0.15f);
  EXPECT_NEAR(end.z, goal.z, 0.15f);
  EXPECT_EQ(a->remainingDistance(), 0);
  // Arrived: the position stays exactly the same from frame to frame.
  Step();
  EXPECT_EQ(a->transform().position(), end);
}

TEST_F(NavTest, SpeedSetsTheDistancePerFrame) {
  Arena(false);
  auto* a = Agent({-5, 0, 0}, 3);
  a->SetDestination({5, 0, 0});
  Step(1, 0.5);  // plans and moves half a second
  // Half a second at speed 3 covers 1.5, from -5 to -3.5, which leaves 8.5 to the goal at 5.
  EXPECT_NEAR(a->transform().position().x, -3.5f, 0.05f);
  EXPECT_NEAR(a->remainingDistance(), 8.5f, 0.1f);
  EXPECT_GT(a->velocity().x, 2.9f);
}

TEST_F(NavTest, DisablingStopsAndWarpPlacesDirectly) {
  Arena(false);
  auto* a = Agent({-5, 0, 0});
  a->SetDestination({5, 0, 0});
  Step(10);
  const glm::vec3 p = a->transform().position();
  EXPECT_GT(p.x, -5);
  // Disabling drops the path and makes new requests fail, so after re-enabling the agent stays put
  // until it is given a destination again.
  a->SetEnabled(false);
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->SetDestination({5, 0, 0}));
  Step(10);
  EXPECT_EQ(a->transform().position(), p);
  a->SetEnabled(true);
  EXPECT_EQ(a->transform().position(), p);  // re-enabling keeps the place

  a->SetDestination({5, 0, 0});
  Step();
  // Warp takes effect without a Step and discards the path; otherwise the steps below would walk
  // the agent off again.
  a->Warp({0, 0, 7});
  EXPECT_EQ(a->transform().position(), glm::vec3(0, 0, 7));
  EXPECT_FALSE(a->hasPath());
  Step(5);
  EXPECT_EQ(a->transform().position(), glm::vec3(0, 0, 7));
  // isStopped holds the path but does not move.
  a->SetDestination({0, 0, -7});
  // Set before any Step has planned the path, so the check below also shows that a stopped agent
  // still plans.
  a->isStopped = true;
  Step(5);
  EXPECT_TRUE(a->hasPath());
  EXPECT_EQ(a->transform().position(), glm::vec3(0, 0, 7));
}

TEST_F(NavTest, UnreachableAndOffMeshDestinations) {
  Arena(false);
  // A second floor far away, not connected.
  Object* island = Object::Create("island");
  auto* f = island->AddComponent<NavFloor>();
  // This floor covers x 37 to 43 while the main one ends at x 10, so no path can bridge the gap
  // and the result is only partial.
  f->center = {40, -0.1f, 0};
  f->size = {6, 0.2f, 6};
  auto* a = Agent({0, 0, 0});
  a->SetDestination({40, 0, 0});
  Step();
  EXPECT_EQ(a->pathStatus(), NavPathStatus::PathPartial);

  // A mesh exists here, so an agent standing off it gets an invalid path and stays where it is,
  // instead of the straight walk used when there are no floors.
  auto* lost = Agent({0, 0, 100});  // nowhere near the mesh
  lost->SetDestination({0, 0, 0});
  Step();
  EXPECT_EQ(lost->pathStatus(), NavPathStatus::PathInvalid);
  EXPECT_FALSE(lost->hasPath());
  Step(5);
  EXPECT_EQ(lost->transform().position(), glm::vec3(0, 0, 100));
}

TEST_F(NavTest, WithoutFloorsAgentsMoveStraight) {
  auto* a = Agent({0, 0, 0}, 2);
  a->SetDestination({0, 0, 4});
  // One second at speed 2 reaches z 2, and the second step lands on the goal at 4 and ends the
  // path.
  Step(1, 1.0);
  EXPECT_EQ(a->pathStatus(), NavPathStatus::PathComplete);
  EXPECT_NEAR(a->transform().position().z, 2, 1e-5);
  Step(1, 1.0);
  EXPECT_NEAR(a->transform().position().z, 4, 1e-5);
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(NavMesh::ready());
}

TEST_F(NavTest, MeshFollowsFloorsOfTheLoadedScene) {
  // The scene below names its components by type string, so the types are registered before it is
  // loaded.
  engine::RegisterNavigationComponents();
  WriteScene("Nav", R"({"objects": [
    {"name": "ground", "components": [{"type": "NavFloor", "fields": {"center": [0, -0.1, 0], "size": [10, 0.2, 10]}}]},
    {"name": "walker", "position": [-3, 0, 0], "components": [
      {"type": "NavMeshAgent", "fields": {"speed": 6, "radius": 0.3, "stoppingDistance": 0.5}}]}
  ]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Nav"));
  // Asked right after loading, with no Step between: the mesh must already be there.
  EXPECT_TRUE(NavMesh::ready());
  EXPECT_GT(NavMesh::polygonCount(), 0);
  glm::vec3 on;
  // The point is 1 above the floor, within the search distance of 2, and lands on the surface near
  // y 0. The point at x 30 is 25 beyond the floor's edge and finds nothing.
  EXPECT_TRUE(NavMesh::SamplePosition({2, 1, 2}, 2, &on));
  EXPECT_NEAR(on.y, 0, 0.2f);
  EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 0}, 2, &on));

  auto* a = Object::FindByName("walker")->GetComponent<NavMeshAgent>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->speed, 6);
  a->SetDestination({3, 0, 0});
  Step(120);
  EXPECT_FALSE(a->hasPath());
  EXPECT_NEAR(a->transform().position().x, 2.5f, 0.2f);  // stopped short by the stopping distance

  // A new scene without floors drops the mesh.
  WriteScene("Empty", R"({"objects": []})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Empty"));
  EXPECT_FALSE(NavMesh::ready());
}

}  // namespace
