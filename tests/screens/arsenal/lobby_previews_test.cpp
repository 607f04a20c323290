#include <gtest/gtest.h>

#include <cmath>

#include "arsenal_fixture.h"
#include "combat/combat_components.h"
#include "engine/anim/animator.h"
#include "engine/canvas_ui.h"
#include "engine/pointer.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "profile/save_manager.h"
#include "screens/arsenal/lobby_previews.h"
#include "screens/arsenal/main_model_change.h"
#include "screens/lobby/older_menus.h"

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

// Fingers on the surface's element drag the gun; a finger lifted far off it
// still turns auto-rotation back on.
TEST_F(PreviewTest, AFingerOnTheSurfaceDragsTheGun) {
  surface_->object()->AddComponent<engine::canvas::RectTransform>();  // 100 x 100 at the origin
  engine::Pointer::Down(1, {20, 0});
  EXPECT_FALSE(weapon_->m_isAutoRotate);
  base_ = gun_->transform().localRotation();
  engine::Pointer::Move(1, {5, 10});
  EXPECT_NEAR(OffBy(15), 0, 1e-3);
  engine::Pointer::Move(1, {400, 10});  // off the element, still captured
  EXPECT_NEAR(OffBy(15 - 395), 0, 1e-3);
  EXPECT_FALSE(weapon_->m_isAutoRotate);
  engine::Pointer::Up(1, {400, 10});
  EXPECT_TRUE(weapon_->m_isAutoRotate);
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

// The gun preview's size follows the gun the weapon records show.
TEST_F(PreviewTest, TheGunsScaleFollowsTheShownWeapon) {
  StartProfile();
  const struct {
    std::int32_t type, index;
    float scale;
  } cases[] = {{0, 0, 9}, {0, 3, 9}, {2, 5, 9}, {0, 1, 8}, {0, 2, 8}, {0, 4, 8},
               {0, 5, 7}, {1, 0, 5}, {1, 1, 5}, {1, 2, 5}, {1, 3, 0}, {2, 0, 0}};
  gun_->transform().SetLocalScale({2, 2, 2});
  float last = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.index));
    weapons().m_currentWeaponType = c.type;
    weapons().weaponGotoIndex(c.index);  // sends WEAPONUIREFRESH
    EXPECT_EQ(weapons().m_currentDataIndex(), 6 * c.type + c.index);
    if (c.scale > 0) last = c.scale;
    EXPECT_EQ(gun_->transform().localScale(), glm::vec3(last));
  }
  weapons().m_currentWeaponType = 7;  // a class without rows
  EXPECT_EQ(weapons().m_currentDataIndex(), -1);
  EXPECT_EQ(UIWeaponController::ScaleOfIndex(-1), 0);
}

// The older hero preview ("actor/ui/UIPlayerPreview"): three heroes under one
// rig, each with its animator and a placeholder gun in the right hand.
class HeroPreviewTest : public ArsenalTest {
 protected:
  void SetUp() override {
    engine::RegisterAnimationComponents();
    RegisterCombatComponents();
    StartProfile();
  }
  UIPlayerController* Make() {
    root_ = engine::Resources::Instantiate("actor/ui/UIPlayerPreview");
    Step(1);
    return root_ ? root_->Find("rig")->GetComponent<UIPlayerController>() : nullptr;
  }
  DrogController* Surface() { return root_->Find("DragSurface")->GetComponent<DrogController>(); }
  engine::Object* Hero(UIPlayerController* c, int i) { return c->PlayerList()[static_cast<size_t>(i)]; }
  engine::Object* Placeholder(UIPlayerController* c, int i) { return Hero(c, i)->Find("Hand_R/gun_temp"); }
  int Shown(UIPlayerController* c) {
    int shown = -1;
    for (int i = 0; i < 3; ++i)
      if (Hero(c, i)->activeSelf()) shown = shown == -1 ? i : 9;
    return shown;
  }
  // Whether an object's local rotation is the given Euler angles.
  static bool Facing(engine::Object* o, const glm::vec3& euler) {
    return std::abs(glm::dot(engine::Transform::FromEuler(euler), o->transform().localRotation())) > 1 - 1e-6f;
  }
  engine::Object* root_ = nullptr;
};

TEST_F(HeroPreviewTest, TheSavedHeroShowsAndTheSurfaceFindsTheRig) {
  SaveManager::Instance().SetCharacterId(2);
  UIPlayerController* c = Make();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Shown(c), 2);
  EXPECT_EQ(Surface()->controller(), c);
  EXPECT_EQ(c->m_initScale, glm::vec3(300));
  ASSERT_NE(c->animator(), nullptr);
  EXPECT_EQ(c->animator()->object(), Hero(c, 2));
  EXPECT_EQ(c->placeholder(), Placeholder(c, 2));
  GlobalEventRegistry::Send(EventName::WEAPONEQUIPCHANGE);
  ASSERT_NE(c->gun(), nullptr);
  EXPECT_EQ(c->gun()->parent(), Hero(c, 2)->Find("Hand_R"));
}

TEST_F(HeroPreviewTest, NextAndPreviousWrapAndMoveTheGun) {
  UIPlayerController* c = Make();
  ASSERT_EQ(Shown(c), 0);
  c->ChangePreCharacter();  // the first goes to the last
  EXPECT_EQ(Shown(c), 2);
  EXPECT_EQ(SaveManager::Instance().GetCharacterId(), 2);
  ASSERT_NE(c->gun(), nullptr);
  EXPECT_EQ(c->gun()->parent(), Hero(c, 2)->Find("Hand_R"));
  EXPECT_FALSE(Placeholder(c, 2)->activeSelf());
  EXPECT_EQ(c->gun()->transform().localScale(), Placeholder(c, 2)->transform().localScale());
  EXPECT_EQ(c->animator()->GetInteger(UIPlayerController::kState), UIPlayerController::m_state_Aim);
  c->ChangeNextCharacter();  // the last goes to the first
  EXPECT_EQ(Shown(c), 0);
  EXPECT_EQ(SaveManager::Instance().GetCharacterId(), 0);
  EXPECT_EQ(c->gun()->parent(), Hero(c, 0)->Find("Hand_R"));
  Step(1);
  EXPECT_EQ(engine::Object::FindAllContaining(MainGunModel()).size(), 1u);  // the old gun is gone
}

TEST_F(HeroPreviewTest, IdleAndAimToggleAndIdleFacesTheViewer) {
  UIPlayerController* c = Make();
  engine::Animator* a = c->animator();
  ASSERT_NE(a, nullptr);
  c->transform().SetLocalEulerAngles({0, 30, 0});
  GlobalEventRegistry::Send(EventText::ChangeUIPlayerState);
  EXPECT_EQ(a->GetInteger(UIPlayerController::kState), 1);
  EXPECT_TRUE(Facing(c->object(), {0, 30, 0}));
  GlobalEventRegistry::Send(EventText::ChangeUIPlayerState);
  EXPECT_EQ(a->GetInteger(UIPlayerController::kState), 0);
  EXPECT_TRUE(Facing(c->object(), {0, 180, 0}));
  GlobalEventRegistry::Send(EventText::ChangeUIPlayerStateByID, 1);
  EXPECT_EQ(a->GetInteger(UIPlayerController::kState), 1);
}

// One degree per pixel about the rig's own up axis; a drop turns once more by
// the last step.
TEST_F(HeroPreviewTest, ADragTurnsTheHeroOneDegreePerPixel) {
  UIPlayerController* c = Make();
  DrogController* surface = Surface();
  const glm::quat start = c->transform().localRotation();
  auto turned = [&](float degrees) {
    const glm::quat want = start * engine::Transform::FromEuler({0, degrees, 0});
    return std::abs(glm::dot(want, c->transform().localRotation())) > 1 - 1e-7f;
  };
  surface->OnBeginDrag({200, 10});
  surface->OnDrag({190, 30});
  EXPECT_TRUE(turned(10));
  surface->OnDrag({195, 30});
  EXPECT_TRUE(turned(5));
  surface->OnEndDrag({195, 30});
  EXPECT_TRUE(turned(5));
  surface->OnDrop({195, 30});
  EXPECT_TRUE(turned(0));
}

// A finger on the preview's surface turns the hero; lifted over the surface
// it drops (one more turn by the last step), lifted off it, it does not.
TEST_F(HeroPreviewTest, AFingerOnTheSurfaceTurnsTheHero) {
  UIPlayerController* c = Make();
  const glm::quat start = c->transform().localRotation();
  auto turned = [&](float degrees) {
    const glm::quat want = start * engine::Transform::FromEuler({0, degrees, 0});
    return std::abs(glm::dot(want, c->transform().localRotation())) > 1 - 1e-6f;
  };
  engine::Pointer::Down(1, {0, 0});
  engine::Pointer::Move(1, {-10, 0});
  EXPECT_TRUE(turned(10));
  engine::Pointer::Up(1, {-10, 0});
  EXPECT_TRUE(turned(20));
  engine::Pointer::Down(2, {100, 0});
  engine::Pointer::Move(2, {300, 0});  // the surface is 500 wide: 300 is off it
  EXPECT_TRUE(turned(-180));
  engine::Pointer::Up(2, {300, 0});
  EXPECT_TRUE(turned(-180));
  engine::Pointer::Down(3, {0, 500});  // below the surface: nothing
  engine::Pointer::Move(3, {50, 500});
  engine::Pointer::Up(3, {50, 500});
  EXPECT_TRUE(turned(-180));
}

TEST_F(HeroPreviewTest, TheZoomPoseTweensThereAndBack) {
  UIPlayerController* c = Make();
  GlobalEventRegistry::Send(EventName::GOTOEQUIPUIMODEL);
  Step(70);
  EXPECT_NEAR(glm::distance(c->transform().localPosition(), c->m_targetPos), 0, 1e-2);
  EXPECT_NEAR(c->transform().localScale().x, 335, 1e-2);
  GlobalEventRegistry::Send(EventName::EXITEQUIPMODEL);
  Step(70);
  EXPECT_NEAR(glm::distance(c->transform().localPosition(), c->m_initPos), 0, 1e-2);
  EXPECT_NEAR(c->transform().localScale().x, 300, 1e-2);
  EXPECT_TRUE(Facing(c->object(), {0, 180, 0}));
}

TEST_F(HeroPreviewTest, ASurfaceWithoutAHeroIgnoresDragsAndFindsALaterOne) {
  auto* lone = engine::Object::Create("lone")->AddComponent<DrogController>();
  Step(1);
  lone->OnBeginDrag({0, 0});
  lone->OnDrag({10, 0});
  lone->OnDrop({10, 0});
  EXPECT_EQ(lone->controller(), nullptr);
  UIPlayerController* c = Make();
  EXPECT_EQ(lone->controller(), c);
  engine::Object::Destroy(root_);
  Step(1);
  EXPECT_EQ(lone->controller(), nullptr);
}

// The hero button of the older menus opens the hero canvas with the hero in
// it; the zoom pose reaches it once it exists, and back leaves the pose.
TEST_F(HeroPreviewTest, TheHeroMenuShowsTheSavedHeroAndBackLeavesTheZoomPose) {
  engine::canvas::RegisterCanvasComponents();
  RegisterOlderMenuComponents();
  SaveManager::Instance().SetCharacterId(1);
  engine::Object::Create("MainSceneControl")->AddComponent<MainSceneControl>();
  engine::Object* main = engine::Object::Create("MainCanvas");
  auto* hero = engine::Object::Create("Imagefuc6", main)->AddComponent<MainFunc>();
  auto* back = engine::Object::Create("BackButton")->AddComponent<MenuBack>();
  Step(1);
  hero->Press();
  Step(1);
  engine::Object* menu = MainFunc::current();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->name(), "RoleCanvas");
  auto* c = menu->GetComponentInChildren<UIPlayerController>(true);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Shown(c), 1);
  EXPECT_EQ(GlobalEventRegistry::Ask(EventText::GetUIPlayer).get(), c->object());
  auto* surface = menu->GetComponentInChildren<DrogController>(true);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->controller(), c);

  back->Back();
  EXPECT_TRUE(MainFunc::mainIsCurrent());
  hero->Press();  // the canvas is made once; the zoom pose now reaches the hero
  Step(70);
  EXPECT_EQ(MainFunc::current(), menu);
  EXPECT_NEAR(glm::distance(c->transform().localPosition(), c->m_targetPos), 0, 1e-2);
  back->Back();
  Step(70);
  EXPECT_NEAR(glm::distance(c->transform().localPosition(), c->m_initPos), 0, 1e-2);
  EXPECT_EQ(engine::Object::FindAllContaining("RoleCanvas").size(), 1u);
}

}  // namespace
