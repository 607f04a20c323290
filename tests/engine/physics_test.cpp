#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "support/world_fixture.h"

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Object;
using engine::Physics;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::SphereCollider;

namespace {

constexpr glm::vec3 kForward{0, 0, 1};

class PhysicsTest : public testing_support::WorldTest {
 protected:
  SphereCollider* Sphere(const std::string& name, glm::vec3 at, float radius, int layer = 0) {
    Object* o = Object::Create(name);
    o->SetLayer(layer);
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<SphereCollider>();
    c->SetRadius(radius);
    return c;
  }
  BoxCollider* Box(const std::string& name, glm::vec3 at, glm::vec3 size, int layer = 0) {
    Object* o = Object::Create(name);
    o->SetLayer(layer);
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<BoxCollider>();
    c->SetSize(size);
    return c;
  }
  static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->object()->name());
    return out;
  }
};

TEST_F(PhysicsTest, RaycastFindsNearestHitWithPointNormalAndDistance) {
  Box("far", {0, 0, 20}, {2, 2, 2}, 8);
  auto* near = Sphere("near", {0, 0, 10}, 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, &hit, 100));
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.object(), near->object());
  EXPECT_NEAR(hit.distance, 9, 1e-3);
  EXPECT_NEAR(hit.point.z, 9, 1e-3);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3);
}

TEST_F(PhysicsTest, MasksSelectLayers) {
  Sphere("near", {0, 0, 10}, 1, 0);
  auto* far = Box("far", {0, 0, 20}, {2, 2, 2}, 8);
  struct Case {
    uint32_t mask;
    const char* want;  // null: no hit
  } cases[] = {
      {engine::kAllLayers, "near"},
      {engine::LayerMask({8}), "far"},
      {engine::LayerMask({3, 9}), nullptr},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, kForward, &hit, 100, c.mask);
    EXPECT_EQ(got, c.want != nullptr) << c.mask;
    if (got && c.want) {
      EXPECT_EQ(hit.object()->name(), c.want);
    }
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, &hit, 100, engine::LayerMask({8})));
  EXPECT_NEAR(hit.distance, 19, 1e-3);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3);
  EXPECT_EQ(hit.collider, far);
  // The layer is read when the query runs.
  far->object()->SetLayer(9);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward, nullptr, 100, engine::LayerMask({8})));
}

TEST_F(PhysicsTest, RaycastRespectsMaxDistanceAndRefusesBadDirections) {
  Sphere("s", {0, 0, 10}, 1);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward, 8.5f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, kForward, 9.5f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, kForward));  // endless
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {NAN, 0, 1}, 100));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward, -1));
  EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 12}));
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 8}));
}

TEST_F(PhysicsTest, RaycastAllListsEveryHitNearestFirst) {
  Box("b", {0, 0, 20}, {2, 2, 2});
  Sphere("a", {0, 0, 10}, 1);
  Sphere("off", {5, 0, 15}, 1);
  auto hits = Physics::RaycastAll({0, 0, 0}, kForward, 100);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].object()->name(), "a");
  EXPECT_EQ(hits[1].object()->name(), "b");
  EXPECT_NEAR(hits[1].distance, 19, 1e-3);
}

TEST_F(PhysicsTest, DisabledAndInactiveCollidersAreIgnored) {
  auto* a = Sphere("a", {0, 0, 10}, 1);
  Sphere("b", {0, 0, 20}, 1);
  RaycastHit hit;
  a->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "b");
  a->SetEnabled(true);
  a->object()->SetActive(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "b");
  a->object()->SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "a");
  Object::Destroy(a->object());
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "b");
  EXPECT_EQ(Physics::colliderCount(), 1u);
}

TEST_F(PhysicsTest, CollidersMoveWithTheirObjectsAndParents) {
  Object* root = Object::Create("root");
  Object* arm = Object::Create("arm", root);
  arm->transform().SetLocalPosition({0, 0, 10});
  auto* c = arm->AddComponent<SphereCollider>();
  c->SetCenter({0, 1, 0});  // local offset
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 1, 0}, kForward, &hit, 100));
  EXPECT_NEAR(hit.distance, 9.5, 1e-3);

  root->transform().SetPosition({0, 0, 20});
  // Seen after the next frame, or at once after a sync.
  Step();
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, kForward, &hit, 100));
  EXPECT_NEAR(hit.distance, 29.5, 1e-3);
  root->transform().SetPosition({50, 0, 0});
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, kForward, &hit, 100));
  ASSERT_TRUE(Physics::Raycast({50, 1, 0}, kForward, &hit, 100));
  EXPECT_NEAR(hit.distance, 9.5, 1e-3);

  // Scale reaches the shape.
  root->transform().SetLocalScale({2, 2, 2});
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({50, 2, 0}, kForward, &hit, 100));
  EXPECT_NEAR(hit.distance, 19, 1e-3);  // centre at z 20, radius 1
}

// Casts in both per-frame hooks.
class Looker : public engine::Component {
 public:
  void Update() override { early = Physics::Raycast({0, 0, 0}, kForward, 100); }
  void LateUpdate() override { late = Physics::Raycast({0, 0, 0}, kForward, 100); }
  bool early = false, late = false;
};

TEST_F(PhysicsTest, MovesByTheUpdateServicesAreSeenLaterInTheFrame) {
  auto* target = Sphere("target", {20, 0, 10}, 1);
  auto* looker = Object::Create("looker")->AddComponent<Looker>();
  Step();
  EXPECT_FALSE(looker->late);
  engine::tween::Move(target->transform(), {0, 0, 10}, 0.01f);  // arrives within the next frame
  Step();
  EXPECT_FALSE(looker->early);  // before the tween ran
  EXPECT_TRUE(looker->late);
}

TEST_F(PhysicsTest, SphereCastCountsStartOverlapsAtZero) {
  auto* touching = Sphere("touching", {0.8f, 0, 0}, 0.5f);
  auto* ahead = Sphere("ahead", {0, 0, 10}, 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, kForward, &hit, 0.01f));
  EXPECT_EQ(hit.collider, touching);
  EXPECT_EQ(hit.distance, 0);
  EXPECT_NEAR(hit.normal.z, -1, 1e-5);

  touching->SetEnabled(false);
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, kForward, &hit, 0.01f));
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, kForward, &hit, 100));
  EXPECT_EQ(hit.collider, ahead);
  EXPECT_NEAR(hit.distance, 8.5, 1e-2);
  EXPECT_NEAR(hit.point.z, 9, 1e-2);
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, kForward, &hit, 100, engine::LayerMask({4})));
}

TEST_F(PhysicsTest, OverlapSphereKeepsTheOrderCollidersWereAdded) {
  // Added far-to-near on purpose: the answer follows the adding order, not space.
  auto order = [&] {
    std::vector<std::string> names;
    for (int i = 9; i >= 0; --i) Sphere("s" + std::to_string(i), {float(i) * 0.3f, 0, 0}, 0.2f);
    Box("box", {0, 1, 0}, {1, 1, 1}, 3);
    Sphere("outside", {20, 0, 0}, 1);
    return Names(Physics::OverlapSphere({1, 0, 0}, 3));
  };
  const auto first = order();
  ASSERT_EQ(first.size(), 11u);
  EXPECT_EQ(first.front(), "s9");
  EXPECT_EQ(first[9], "s0");
  EXPECT_EQ(first.back(), "box");
  EXPECT_EQ(Names(Physics::OverlapSphere({1, 0, 0}, 3, engine::LayerMask({3}))), std::vector<std::string>{"box"});
  // The same in a run of its own.
  {
    engine::Context run;
    EXPECT_EQ(order(), first);
  }
  EXPECT_TRUE(Physics::OverlapSphere({50, 50, 50}, 1).empty());
}

TEST_F(PhysicsTest, ReEnabledColliderComesAfterTheOthers) {
  auto* a = Sphere("a", {0, 0, 0}, 1);
  Sphere("b", {0.5f, 0, 0}, 1);
  a->SetEnabled(false);
  a->SetEnabled(true);
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1)), (std::vector<std::string>{"b", "a"}));
}

TEST_F(PhysicsTest, CapsuleFollowsItsAxis) {
  Object* o = Object::Create("cap");
  o->transform().SetPosition({0, 0, 10});
  auto* c = o->AddComponent<CapsuleCollider>();
  c->SetRadius(0.5f);
  c->SetHeight(4);  // y from -2 to 2
  EXPECT_TRUE(Physics::Raycast({0, 1.8f, 0}, kForward, 100));
  EXPECT_FALSE(Physics::Raycast({1.8f, 0, 0}, kForward, 100));
  c->SetDirection(0);
  EXPECT_FALSE(Physics::Raycast({0, 1.8f, 0}, kForward, 100));
  EXPECT_TRUE(Physics::Raycast({1.8f, 0, 0}, kForward, 100));
}

TEST_F(PhysicsTest, RigidbodiesFallInTheFixedStepUnlessKinematic) {
  Object* a = Object::Create("a");
  a->transform().SetPosition({0, 10, 0});
  auto* body = a->AddComponent<Rigidbody>();
  Object* k = Object::Create("k");
  k->transform().SetPosition({0, 10, 0});
  auto* kin = k->AddComponent<Rigidbody>();
  kin->isKinematic = true;
  world().SetFixedDeltaTime(0.02);
  Step(50, 0.02);  // one second
  EXPECT_LT(a->transform().position().y, 10 - 4.5f);
  EXPECT_GT(a->transform().position().y, 10 - 5.5f);
  EXPECT_EQ(k->transform().position().y, 10);

  body->useGravity = false;
  body->velocity = {};
  body->mass = 2;
  body->AddForce({4, 0, 0});
  EXPECT_FLOAT_EQ(body->velocity.x, 2);
  kin->AddForce({4, 0, 0});
  EXPECT_EQ(kin->velocity.x, 0);
  const float x = a->transform().position().x;
  Step(1, 0.02);
  EXPECT_NEAR(a->transform().position().x, x + 0.04f, 1e-4);
  // Time stopped: no fixed steps.
  world().SetTimeScale(0);
  Step(10, 0.02);
  EXPECT_NEAR(a->transform().position().x, x + 0.04f, 1e-4);
}

TEST_F(PhysicsTest, ExplosionForceFadesWithDistanceAndStopsAtTheRadius) {
  auto make = [&](glm::vec3 at) {
    Object* o = Object::Create("body");
    o->transform().SetPosition(at);
    auto* b = o->AddComponent<Rigidbody>();
    b->useGravity = false;
    return b;
  };
  auto* close = make({1, 0, 0});
  auto* mid = make({5, 0, 0});
  auto* out = make({11, 0, 0});
  for (auto* b : {close, mid, out}) b->AddExplosionForce(100, {0, 0, 0}, 10);
  EXPECT_NEAR(close->velocity.x, 90, 1e-3);
  EXPECT_NEAR(mid->velocity.x, 50, 1e-3);
  EXPECT_EQ(out->velocity, glm::vec3(0));
  // Upwards modifier lifts the push; radius 0 reaches at full force.
  auto* up = make({4, 0, 0});
  up->AddExplosionForce(10, {0, 0, 0}, 0, 3);
  EXPECT_NEAR(up->velocity.x, 8, 1e-3);
  EXPECT_NEAR(up->velocity.y, 6, 1e-3);
}

TEST_F(PhysicsTest, SceneFilesDeclareCollidersAndBodies) {
  engine::RegisterPhysicsComponents();
  WriteScene("Phys", R"({"objects": [
    {"name": "wall", "layer": 8, "position": [0, 0, 10], "components": [
      {"type": "BoxCollider", "fields": {"size": [4, 4, 1], "center": [0, 1, 0]}}]},
    {"name": "ball", "position": [0, 0, 30], "components": [
      {"type": "SphereCollider", "fields": {"radius": 2}},
      {"type": "Rigidbody", "fields": {"isKinematic": true, "mass": 3}}]},
    {"name": "pole", "position": [0, 0, 40], "components": [
      {"type": "CapsuleCollider", "enabled": false, "fields": {"radius": 1, "height": 3, "direction": 2}}]}
  ]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Phys"));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 2.5f, 0}, kForward, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "wall");
  EXPECT_NEAR(hit.distance, 9.5, 1e-3);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, &hit, 100, ~engine::LayerMask({8})));
  EXPECT_EQ(hit.object()->name(), "ball");
  EXPECT_NEAR(hit.distance, 28, 1e-3);
  auto* rb = hit.collider->attachedRigidbody();
  ASSERT_NE(rb, nullptr);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(rb->mass, 3);
  EXPECT_EQ(Physics::colliderCount(), 2u);
}

}  // namespace
namespace {
// A shot from inside a body (the shooter's own capsule) does not stop at it.
TEST_F(PhysicsTest, RaysStartingInsideAColliderPassThroughIt) {
  Sphere("self", {0, 0, 0}, 1);
  Box("wall", {0, 0, 10}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "wall");
  EXPECT_NEAR(hit.distance, 9, 1e-3);
  EXPECT_FALSE(Physics::Raycast({0, 0, 10}, kForward, &hit, 100));
}
}  // namespace

namespace {

// Moves between two shots, as the battle makes them: each case builds a small
// scene among many colliders that never move, moves something, syncs as the
// guns do before they fire, and shoots where the target now stands (a hit at
// the distance) and where it stood (no hit, or another collider).
TEST_F(PhysicsTest, AShotAfterAColliderMovedHitsItWhereItNowStands) {
  struct Scene {
    Object* root;   // parent of the arm
    Object* arm;    // carries the target sphere (radius 1, at the arm's origin)
    Object* other;  // an empty object elsewhere
    BoxCollider* plank;  // 4 x 1 x 0.2, at (30, 0, 10)
    SphereCollider* target;
  };
  struct Case {
    const char* what;
    void (*move)(Scene&);
    glm::vec3 now;   // the ray's start beside the target's new place (along +z)
    float distance;  // to the new place
    glm::vec3 then;  // the start of a short ray through its old place only (must miss the target)
  };
  const Case cases[] = {
      {"moved twice between shots: the last place counts",
       [](Scene& s) {
         s.arm->transform().SetPosition({5, 0, 10});
         s.arm->transform().SetPosition({-5, 0, 10});
       },
       {-5, 0, 0}, 9, {0, 0, 0}},
      {"its parent moved", [](Scene& s) { s.root->transform().SetPosition({0, 3, 0}); }, {0, 3, 0}, 9, {0, 0, 0}},
      {"its parent turned half round",
       [](Scene& s) { s.root->transform().SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0))); },
       {0, 0, -20}, 9, {0, 0, 0}},
      {"its parent scaled (the radius too)", [](Scene& s) { s.root->transform().SetLocalScale({2, 2, 2}); },
       {0, 1.5f, 0}, 20 - std::sqrt(4 - 2.25f), {0, 0, 0}},
      {"moved under another parent",
       [](Scene& s) {
         s.other->transform().SetPosition({10, 0, 0});
         s.arm->SetParent(s.other, false);
       },
       {10, 0, 0}, 9, {0, 0, 0}},
      {"moved while switched off, then on",
       [](Scene& s) {
         s.target->SetEnabled(false);
         s.arm->transform().SetLocalPosition({0, 0, 30});
         s.target->SetEnabled(true);
       },
       {0, 0, 0}, 29, {0, 0, 0}},
      {"the plank turned across the line of fire",
       [](Scene& s) { s.plank->transform().SetEulerAngles({0, 90, 0}); },
       {30, 0, 0}, 8, {31.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Context run;
    // Colliders that stay where they are, off the line of every shot.
    for (int i = 0; i < 300; ++i) Sphere("still", {-200.0f + float(i), 50, 0}, 0.4f);
    Scene s;
    s.root = Object::Create("root");
    s.arm = Object::Create("arm", s.root);
    s.arm->transform().SetLocalPosition({0, 0, 10});
    s.target = s.arm->AddComponent<SphereCollider>();
    s.target->SetRadius(1);
    s.other = Object::Create("other");
    s.plank = Box("plank", {30, 0, 10}, {4, 1, 0.2f});
    world().Step(1.0 / 60);
    // A shot before the move syncs everything once.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, 100));
    c.move(s);
    Physics::SyncTransforms();
    RaycastHit hit;
    const bool plank = std::string(c.what).find("plank") != std::string::npos;
    Collider* want = plank ? static_cast<Collider*>(s.plank) : s.target;
    ASSERT_TRUE(Physics::Raycast(c.now, kForward, &hit, 100));
    EXPECT_EQ(hit.collider, want);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    EXPECT_FALSE(Physics::Raycast(c.then, kForward, &hit, 15) && hit.collider == want);
    // The same in the next frame, synced by the frame.
    world().Step(1.0 / 60);
    ASSERT_TRUE(Physics::Raycast(c.now, kForward, &hit, 100));
    EXPECT_EQ(hit.collider, want);
  }
}

// Rays skip the parts of the world no layer of their mask is in: a collider
// whose layer changed is found under its new layer at once (in the same frame,
// no sync between), and no longer under its old one.
TEST_F(PhysicsTest, AMaskedRaySeesTheLayerEachColliderHasNow) {
  struct Case {
    const char* what;
    void (*change)(SphereCollider& target, std::vector<SphereCollider*>& crowd);
    uint32_t mask;
    const char* want;  // null: no hit
    float distance;
  };
  const Case cases[] = {
      {"before any change", [](SphereCollider&, std::vector<SphereCollider*>&) {}, engine::LayerMask({4}), "target",
       59},
      {"the target went to layer 5: found there",
       [](SphereCollider& t, std::vector<SphereCollider*>&) { t.object()->SetLayer(5); }, engine::LayerMask({5}),
       "target", 59},
      {"the target went to layer 5: gone from layer 4",
       [](SphereCollider& t, std::vector<SphereCollider*>&) { t.object()->SetLayer(5); }, engine::LayerMask({4}),
       nullptr, 0},
      {"changed twice: the last layer counts",
       [](SphereCollider& t, std::vector<SphereCollider*>&) {
         t.object()->SetLayer(5);
         t.object()->SetLayer(6);
       },
       engine::LayerMask({5, 4}), nullptr, 0},
      {"changed while switched off, then on",
       [](SphereCollider& t, std::vector<SphereCollider*>&) {
         t.SetEnabled(false);
         t.object()->SetLayer(6);
         t.SetEnabled(true);
       },
       engine::LayerMask({6}), "target", 59},
      {"a layer outside the mask bits: never hit",
       [](SphereCollider& t, std::vector<SphereCollider*>&) { t.object()->SetLayer(40); }, engine::kAllLayers,
       "crowd", 4},
      {"the whole crowd joined the target's layer",
       [](SphereCollider&, std::vector<SphereCollider*>& crowd) {
         for (SphereCollider* c : crowd) c->object()->SetLayer(4);
       },
       engine::LayerMask({4}), "crowd", 4},
      {"one of the crowd, far behind the others, joined it",
       [](SphereCollider&, std::vector<SphereCollider*>& crowd) { crowd[150]->object()->SetLayer(4); },
       engine::LayerMask({4}), "target", 59},
      {"one of the crowd, before the target, joined it",
       [](SphereCollider&, std::vector<SphereCollider*>& crowd) { crowd[20]->object()->SetLayer(4); },
       engine::LayerMask({4}), "crowd", 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Context run;
    // A crowd of layer 3 along the line of fire (one each metre from z = 5),
    // and the target of layer 4 among them at z = 60.
    std::vector<SphereCollider*> crowd;
    for (int i = 0; i < 200; ++i) crowd.push_back(Sphere("crowd", {0, 0, 5.0f + float(i)}, 1, 3));
    SphereCollider* target = Sphere("target", {0, 0, 60}, 1, 4);
    for (int i = 0; i < 300; ++i) Sphere("elsewhere", {-200.0f + float(i), 50, 0}, 0.4f, 3 + i % 3);
    world().Step(1.0 / 60);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, 300));  // everything synced and built once
    c.change(*target, crowd);
    RaycastHit hit;
    const bool got = Physics::Raycast({0, 0, 0}, kForward, &hit, 300, c.mask);
    ASSERT_EQ(got, c.want != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.object()->name(), c.want);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3);
    // RaycastAll agrees on the nearest.
    const auto all = Physics::RaycastAll({0, 0, 0}, kForward, 300, c.mask);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().collider, hit.collider);
  }
}

// An object that moved and was then destroyed before the next sync leaves
// nothing behind; the others that moved with it are still taken up.
TEST_F(PhysicsTest, AMovedObjectDestroyedBeforeTheSyncIsDropped) {
  auto* gone = Sphere("gone", {0, 0, 10}, 1);
  auto* kept = Sphere("kept", {5, 0, 10}, 1);
  Physics::SyncTransforms();
  gone->transform().SetPosition({0, 0, 20});
  kept->transform().SetPosition({0, 0, 30});
  Object::Destroy(gone->object());
  world().Step(1.0 / 60);  // frees it
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "kept");
  EXPECT_NEAR(hit.distance, 29, 1e-3);
  EXPECT_EQ(Physics::colliderCount(), 1u);
}

// Where a ray enters each shape, turned and placed: the distance and the
// outward normal, and the colliders at one distance taken in the order added.
TEST_F(PhysicsTest, RaysEnterEachShapeAtItsSurface) {
  struct Case {
    const char* what;
    glm::vec3 origin, dir;
    float distance;
    glm::vec3 normal;
  };
  Object* cap = Object::Create("capsule");  // along x from 10 to 14, radius 1, centre (12, 0, 20)
  cap->transform().SetPosition({12, 0, 20});
  auto* c = cap->AddComponent<CapsuleCollider>();
  c->SetRadius(1);
  c->SetHeight(4);
  c->SetDirection(0);
  Object* box = Object::Create("box");  // a 2 x 2 x 2 box turned 45 degrees about y at (-10, 0, 20)
  box->transform().SetPosition({-10, 0, 20});
  box->transform().SetEulerAngles({0, 45, 0});
  box->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
  const float r2 = std::sqrt(2.0f), h = std::sqrt(0.5f);
  const Case cases[] = {
      {"capsule side", {12, 0, 0}, {0, 0, 1}, 19, {0, 0, -1}},
      {"capsule cap end on", {0, 0, 20}, {1, 0, 0}, 10, {-1, 0, 0}},
      {"capsule cap from above", {13.5f, 10, 20}, {0, -1, 0}, 10 - std::sqrt(0.75f), {0.5f, std::sqrt(0.75f), 0}},
      {"capsule missed past its end", {14.5f, 10, 20}, {0, -1, 0}, -1, {}},
      {"turned box beside its front edge", {-9.7f, 0, 0}, {0, 0, 1}, 20.3f - r2, {h, 0, -h}},
      {"turned box missed beside its corner", {-10 + r2 + 0.01f, 0, 0}, {0, 0, 1}, -1, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RaycastHit hit;
    const bool got = Physics::Raycast(k.origin, k.dir, &hit, 100);
    ASSERT_EQ(got, k.distance >= 0);
    if (!got) continue;
    EXPECT_NEAR(hit.distance, k.distance, 1e-3);
    EXPECT_NEAR(glm::length(hit.normal - k.normal), 0, 1e-3);
    EXPECT_NEAR(glm::length(hit.point - (k.origin + k.dir * k.distance)), 0, 1e-3);
  }
  // Two boxes at one place: the earlier one is hit; switched off and on, it
  // comes after the other.
  auto* first = Box("first", {0, 0, 40}, {2, 2, 2});
  Box("second", {0, 0, 40}, {2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 30}, kForward, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "first");
  first->SetEnabled(false);
  first->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 30}, kForward, &hit, 100));
  EXPECT_EQ(hit.object()->name(), "second");
  auto all = Physics::RaycastAll({0, 0, 30}, kForward, 100);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].object()->name(), "second");
  EXPECT_EQ(all[1].object()->name(), "first");
}

}  // namespace
