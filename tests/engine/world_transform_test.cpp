// Transform maths: world/local round trips under rotated and scaled parents,
// Euler conversion near the poles, and LookAt with awkward up vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "support/world_fixture.h"

using engine::Object;
using engine::Transform;

namespace {

// Gives 0 for equal rotations and up to 1 for rotations half a turn apart. The absolute value is
// needed because q and -q are the same rotation. For a small angle t in radians the result is
// about t*t/8, so the 1e-6 limit used below allows a difference of about 0.16 degrees.
float QuatDistance(const glm::quat& a, const glm::quat& b) {
  return 1.0f - std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
}

bool Finite(const glm::quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

class TransformMaths : public testing_support::WorldTest {};

TEST_F(TransformMaths, EulerAnglesNearAndAtThePolesGiveTheSameRotationBack) {
  // The cases sit beside the pole, exactly on it, and at angles above 180. On the pole the other
  // two angles turn about the same line, so many triples stand for one rotation; the test
  // therefore compares rotations, never the angles themselves.
  const glm::vec3 cases[] = {{89.9f, 30, 40}, {-89.9f, 10, -70}, {89.8f, 0, 25}, {90, 45, 0},
                             {-90, 120, 0},   {90, 20, 30},      {45, 200, 300}, {0, 0, 0}};
  for (const auto& e : cases) {
    glm::quat q = Transform::FromEuler(e);
    glm::vec3 back = Transform::ToEuler(q);
    EXPECT_LT(QuatDistance(Transform::FromEuler(back), q), 1e-6f)
        << e.x << "," << e.y << "," << e.z << " -> " << back.x << "," << back.y << "," << back.z;
  }
}

TEST_F(TransformMaths, WorldValuesRoundTripUnderARotatedScaledParent) {
  Object* p = Object::Create("p");
  p->transform().SetPosition({3, -2, 5});
  p->transform().SetEulerAngles({20, 70, -35});
  p->transform().SetLocalScale({2, 2, 2});
  Object* c = Object::Create("c", p);
  const glm::vec3 pos(1, 7, -4);
  const glm::quat rot = Transform::FromEuler({10, 100, 5});
  // Both setters take world values and must undo p's turn, offset and scale to find the local
  // ones; InverseTransformPoint of p has to arrive at the same local position.
  c->transform().SetPosition(pos);
  c->transform().SetRotation(rot);
  EXPECT_LT(glm::length(c->transform().position() - pos), 1e-4f);
  EXPECT_LT(QuatDistance(c->transform().rotation(), rot), 1e-6f);
  EXPECT_LT(glm::length(p->transform().InverseTransformPoint(pos) - c->transform().localPosition()), 1e-4f);
  // With true the world placement is kept, so the local scale has to absorb p's: 1 under a parent
  // of scale 2 becomes 2, and going back under p makes it 2 / 2 = 1 again.
  c->SetParent(nullptr, true);
  EXPECT_LT(glm::length(c->transform().localPosition() - pos), 1e-4f);
  EXPECT_LT(glm::length(c->transform().localScale() - glm::vec3(2)), 1e-5f);
  EXPECT_LT(QuatDistance(c->transform().localRotation(), rot), 1e-6f);
  c->SetParent(p, true);
  EXPECT_LT(glm::length(c->transform().position() - pos), 1e-4f);
  EXPECT_LT(glm::length(c->transform().localScale() - glm::vec3(1)), 1e-5f);
  EXPECT_LT(QuatDistance(c->transform().rotation(), rot), 1e-6f);
  // With false the local numbers are kept and simply read against the scene root, so world and
  // local position must coincide.
  c->SetParent(nullptr, false);
  EXPECT_LT(glm::length(c->transform().position() - c->transform().localPosition()), 1e-6f);
}

TEST_F(TransformMaths, LookAtPointsForwardAtTheTargetWhateverTheUpVector) {
  // In all but {3, 1, 2} with up {0, 1, 0} the up vector is zero or parallel to the view
  // direction, so their cross product is zero and cannot supply a side axis.
  struct Case {
    glm::vec3 target, up;
  } cases[] = {{{0, 0, 5}, {0, 0, 1}},  {{0, 0, -5}, {0, 0, 1}}, {{0, 5, 0}, {0, 1, 0}},
               {{0, -5, 0}, {0, 1, 0}}, {{3, 1, 2}, {0, 1, 0}},  {{3, 1, 2}, {0, 0, 0}}};
  for (const auto& k : cases) {
    Object* o = Object::Create("o");
    o->transform().LookAt(k.target, k.up);
    ASSERT_TRUE(Finite(o->transform().rotation())) << k.target.x << k.target.y << k.target.z;
    EXPECT_LT(glm::length(o->transform().forward() - glm::normalize(k.target)), 1e-4f)
        << k.target.x << "," << k.target.y << "," << k.target.z;
    Object::Destroy(o);
  }
}

// The world values a transform keeps are those of its chain as it stands
// now: after each kind of change anywhere above or at it, the kept values of
// a grandchild read before the change equal those worked out from the local
// values of the chain.
TEST_F(TransformMaths, KeptWorldValuesFollowEveryChangeOfTheChain) {
  struct Chain {
    Object *root, *mid, *leaf, *other;
  };
  struct Case {
    const char* what;
    void (*change)(Chain&);
  };
  const Case cases[] = {
      {"root moved", [](Chain& c) { c.root->transform().SetPosition({4, 5, 6}); }},
      {"root turned", [](Chain& c) { c.root->transform().SetEulerAngles({0, 90, 30}); }},
      {"root scaled", [](Chain& c) { c.root->transform().SetLocalScale({1, 3, 0.5f}); }},
      {"middle moved in its parent", [](Chain& c) { c.mid->transform().SetLocalPosition({-2, 0, 1}); }},
      {"middle turned in its parent",
       [](Chain& c) { c.mid->transform().SetLocalRotation(Transform::FromEuler({45, 0, 0})); }},
      {"middle's Euler angles set", [](Chain& c) { c.mid->transform().SetLocalEulerAngles({0, 0, 80}); }},
      {"middle moved under another parent, places kept",
       [](Chain& c) { c.mid->SetParent(c.other, true); }},
      {"middle moved under another parent, local values kept",
       [](Chain& c) { c.mid->SetParent(c.other, false); }},
      {"leaf moved to the scene root", [](Chain& c) { c.leaf->SetParent(nullptr, false); }},
      {"leaf turned to look at a point", [](Chain& c) { c.leaf->transform().LookAt({10, -3, 2}); }},
      {"leaf translated", [](Chain& c) { c.leaf->transform().Translate({0, 2, 0}); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c;
    c.root = Object::Create("root");
    c.root->transform().SetPosition({1, 2, 3});
    c.root->transform().SetEulerAngles({10, 20, 30});
    c.root->transform().SetLocalScale({2, 2, 2});
    c.mid = Object::Create("mid", c.root);
    c.mid->transform().SetLocalPosition({0, 1, 0});
    c.leaf = Object::Create("leaf", c.mid);
    c.leaf->transform().SetLocalPosition({0, 0, 2});
    c.other = Object::Create("other");
    c.other->transform().SetPosition({-7, 0, 0});
    c.other->transform().SetEulerAngles({0, 180, 0});
    // Read (and keep) every world value of the chain before the change.
    for (Object* o : {c.root, c.mid, c.leaf}) (void)o->transform().localToWorld();
    (void)c.leaf->transform().rotation();
    // The reads above matter: without them nothing would have been kept, and a change that fails
    // to refresh kept values below it would go unnoticed.
    k.change(c);
    // Worked out from the local values, parent by parent.
    glm::mat4 m(1);
    glm::quat q(1, 0, 0, 0);
    glm::vec3 s(1);
    std::vector<const Object*> up;
    // Walks from leaf to its topmost parent but inserts at the front, so the root's factor comes
    // first. With mid under other and local values kept, leaf must land at (-7, 1, -2): the offset
    // (0, 1, 2) turned half a turn about y, then moved by -7.
    for (const Object* o = c.leaf; o; o = o->parent()) up.insert(up.begin(), o);
    for (const Object* o : up) {
      const Transform& t = o->transform();
      m = m * glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
          glm::scale(glm::mat4(1), t.localScale());
      // Rotation and scale are accumulated apart from m, so neither has to be taken back out of a
      // matrix. The unequal root scale {1, 3, 0.5} thus gives leaf exactly that lossy scale, as
      // mid and leaf have scale 1.
      q = glm::normalize(q * t.localRotation());
      s *= t.localScale();
    }
    const Transform& leaf = c.leaf->transform();
    EXPECT_LT(glm::length(leaf.position() - glm::vec3(m[3])), 1e-4f);
    EXPECT_LT(QuatDistance(leaf.rotation(), q), 1e-6f);
    EXPECT_LT(glm::length(leaf.lossyScale() - s), 1e-5f);
    EXPECT_LT(glm::length(leaf.TransformPoint({1, 1, 1}) - glm::vec3(m * glm::vec4(1, 1, 1, 1))), 1e-4f);
    for (Object* o : {c.root, c.mid, c.leaf, c.other}) Object::Destroy(o);
    world().Step(1.0 / 60);
  }
}

}  // namespace
