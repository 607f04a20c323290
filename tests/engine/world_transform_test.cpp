// Transform maths: world/local round trips under rotated and scaled parents,
// Euler conversion near the poles, and LookAt with awkward up vectors.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "support/world_fixture.h"

using engine::Object;
using engine::Transform;

namespace {

float QuatDistance(const glm::quat& a, const glm::quat& b) {
  return 1.0f - std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
}

bool Finite(const glm::quat& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

class TransformMaths : public testing_support::WorldTest {};

TEST_F(TransformMaths, EulerAnglesNearAndAtThePolesGiveTheSameRotationBack) {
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
  c->transform().SetPosition(pos);
  c->transform().SetRotation(rot);
  EXPECT_LT(glm::length(c->transform().position() - pos), 1e-4f);
  EXPECT_LT(QuatDistance(c->transform().rotation(), rot), 1e-6f);
  EXPECT_LT(glm::length(p->transform().InverseTransformPoint(pos) - c->transform().localPosition()), 1e-4f);
  c->SetParent(nullptr, true);
  EXPECT_LT(glm::length(c->transform().localPosition() - pos), 1e-4f);
  EXPECT_LT(glm::length(c->transform().localScale() - glm::vec3(2)), 1e-5f);
  EXPECT_LT(QuatDistance(c->transform().localRotation(), rot), 1e-6f);
  c->SetParent(p, true);
  EXPECT_LT(glm::length(c->transform().position() - pos), 1e-4f);
  EXPECT_LT(glm::length(c->transform().localScale() - glm::vec3(1)), 1e-5f);
  EXPECT_LT(QuatDistance(c->transform().rotation(), rot), 1e-6f);
  c->SetParent(nullptr, false);
  EXPECT_LT(glm::length(c->transform().position() - c->transform().localPosition()), 1e-6f);
}

TEST_F(TransformMaths, LookAtPointsForwardAtTheTargetWhateverTheUpVector) {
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

}  // namespace
