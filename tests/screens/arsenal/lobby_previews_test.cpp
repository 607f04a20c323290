#include <gtest/gtest.h>

#include <cmath>

#include "arsenal_fixture.h"
#include "engine/render/render.h"
#include "screens/arsenal/lobby_previews.h"

using namespace arsenal_test;

namespace {

class PreviewTest : public ArsenalTest {
 protected:
  void SetUp() override {
    gun_ = engine::Object::Create("gun");
    weapon_ = gun_->AddComponent<UIWeaponController>();
    surface_ = engine::Object::Create("surface")->AddComponent<DrogWeaponController>();
    Step(1);
  }
  // Radians between the gun's rotation and the start turned by `degrees`
  // about its own z axis.
  float OffBy(float degrees) const {
    const glm::quat want = base_ * engine::Transform::FromEuler({0, 0, degrees});
    return std::abs(glm::dot(want, gun_->transform().localRotation())) > 1 - 1e-7f
               ? 0.f
               : glm::angle(glm::inverse(want) * gun_->transform().localRotation());
  }
  engine::Object* gun_ = nullptr;
  UIWeaponController* weapon_ = nullptr;
  DrogWeaponController* surface_ = nullptr;
  glm::quat base_{1, 0, 0, 0};
};

TEST_F(PreviewTest, TheSurfaceFindsTheGunAndItStandsAtMinusTwelve) {
  EXPECT_EQ(surface_->controller(), weapon_);
  EXPECT_EQ(gun_->transform().localPosition().x, -12);
}

// Each pixel of horizontal drag turns the gun one degree about its own z axis.
TEST_F(PreviewTest, ADragTurnsTheGunOneDegreePerPixel) {
  surface_->OnBeginDrag({100, 50});
  EXPECT_FALSE(weapon_->m_isAutoRotate);
  base_ = gun_->transform().localRotation();
  const struct { float x; float turned; } steps[] = {{90, 10}, {60, 40}, {75, 25}, {75, 25}};
  for (const auto& s : steps) {
    surface_->OnDrag({s.x, 80});
    EXPECT_NEAR(OffBy(s.turned), 0, 1e-3) << s.x;
    EXPECT_GT(OffBy(s.turned + 1), 0.01) << s.x;
    EXPECT_FALSE(weapon_->m_isAutoRotate);
  }
}

// The end of a drag (also one that left the surface) turns auto-rotation on
// again: one radian per second about the local up axis.
TEST_F(PreviewTest, AutoRotationStopsForTheDragAndResumesAfterIt) {
  surface_->OnBeginDrag({100, 50});
  const glm::quat held = gun_->transform().localRotation();
  Step(30);
  EXPECT_EQ(gun_->transform().localRotation(), held);
  surface_->OnEndDrag({-500, 9000});
  EXPECT_TRUE(weapon_->m_isAutoRotate);
  Step(30);
  const float turned = glm::angle(glm::inverse(held) * gun_->transform().localRotation());
  EXPECT_NEAR(turned, 30 * engine::World::Get().deltaTime(), 1e-3);
}

TEST_F(PreviewTest, ASurfaceWithoutAGunIgnoresDrags) {
  auto* lone = engine::Object::Create("lone")->AddComponent<DrogWeaponController>();
  engine::Object::Destroy(gun_);
  Step(1);
  lone->OnBeginDrag({0, 0});
  lone->OnDrag({10, 0});
  lone->OnEndDrag({10, 0});
  EXPECT_EQ(lone->controller(), nullptr);
}

// The zoom moves by the whole range over 0.5 s and stays inside 40-50; from
// outside the range the first frame already lands inside it.
TEST_F(PreviewTest, TheFieldOfViewZoomIsClampedToFortyFifty) {
  auto* cam = engine::Object::Create("cam");
  auto* camera = cam->AddComponent<engine::Camera>();
  cam->AddComponent<UIPlayercameracontroller>();
  const struct { float start; bool in; float end; } cases[] = {
      {50, true, 40}, {40, false, 50}, {45, true, 40}, {45, false, 50}, {60, true, 40 + 1 / 3.f}, {30, false, 50 - 1 / 3.f}};
  for (const auto& c : cases) {
    camera->fieldOfView = c.start;
    GlobalEventRegistry::Send(EventText::UICameraMoveFov, c.in);
    Step(3);
    EXPECT_GE(camera->fieldOfView, 40) << c.start;
    EXPECT_LE(camera->fieldOfView, 50) << c.start;
    Step(60);
    EXPECT_NEAR(camera->fieldOfView, c.end, 1e-3) << c.start << (c.in ? " in" : " out");
  }
}

}  // namespace
