/*
 * Builds small worlds, from JSON text or directly from code, and reads back what the render
 * components, the main camera and typed template instantiation made of them. SetUp registers the
 * component groups first, because scenes and templates name their classes as strings. Time is
 * moved by explicit Step calls, and object lookups are checked against creation order.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "support/world_fixture.h"

using engine::Object;

namespace {

class RenderTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
  }
};

TEST_F(RenderTest, RenderersShareMaterialsAndMeshesByReference) {
  WriteScene("R", R"({"objects": [
    {"name": "gun", "components": [{"type": "MeshRenderer", "fields": {"material": "gun_mat", "mesh": "ak47"}}]},
    {"name": "other", "components": [{"type": "SkinnedMeshRenderer", "enabled": false, "fields": {"material": "gun_mat"}}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("R"));
  auto* a = Object::FindByName("gun")->GetComponent<engine::Renderer>();
  // The lookup asks for the base class and finds the SkinnedMeshRenderer, though it is disabled.
  // Both objects name gun_mat, so the two material pointers must be equal.
  auto* b = Object::FindByName("other")->GetComponent<engine::Renderer>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->sharedMaterial, b->sharedMaterial);
  EXPECT_FALSE(b->enabled());
  EXPECT_NE(Object::FindByName("other")->GetComponent<engine::SkinnedMeshRenderer>(), nullptr);
  b->sharedMesh = a->sharedMesh;  // copied from one object to another
  EXPECT_EQ(b->sharedMesh->name, "ak47");
  a->sharedMaterial->SetTextureOffset("_NoiseTex", {0.5f, 0});
  EXPECT_EQ(b->sharedMaterial->texture("_NoiseTex").offset.x, 0.5f);
}

TEST_F(RenderTest, ParticlesPlayForTheirDurationAndStop) {
  Object* o = Object::Create("fx");
  auto* p = o->AddComponent<engine::ParticleSystem>();
  EXPECT_TRUE(p->isPlaying());  // plays on awake
  // Two steps of 0.3 make 0.6, past the 0.5 duration, while one step stays short of it. With loop
  // set, ten steps (3.0) run well past it and playing goes on until Stop.
  p->duration = 0.5f;
  Step(1, 0.3);
  EXPECT_TRUE(p->isPlaying());
  Step(1, 0.3);
  EXPECT_FALSE(p->isPlaying());
  p->loop = true;
  p->Play();
  Step(10, 0.3);
  EXPECT_TRUE(p->isPlaying());
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  o->SetActive(false);
  p->Play();  // an inactive object does not play
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(RenderTest, LineRendererPointsAndWidths) {
  auto* l = Object::Create("laser")->AddComponent<engine::LineRenderer>();
  l->SetPosition(1, {0, 0, 5});
  EXPECT_EQ(l->positionCount(), 2);
  l->SetPosition(-1, {1, 1, 1});
  EXPECT_EQ(l->positionCount(), 2);
  EXPECT_EQ(l->GetPosition(1), glm::vec3(0, 0, 5));
  EXPECT_EQ(l->GetPosition(7), glm::vec3(0));
  l->startWidth = 0.1f;
  EXPECT_EQ(l->startWidth, 0.1f);
}

TEST_F(RenderTest, MainCameraRaysAndScreenPoints) {
  // UICamera comes first in the scene but is untagged, so main must choose by tag rather than by
  // order.
  WriteScene("Cam", R"({"objects": [
    {"name": "UICamera", "tag": "Untagged", "components": [{"type": "Camera"}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, 0], "components": [
      {"type": "Camera", "fields": {"fieldOfView": 90, "nearClipPlane": 0}}]},
    {"name": "target", "position": [0, 1, 10], "components": [{"type": "SphereCollider"}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Cam"));
  engine::Screen::SetSize(800, 400);
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->object()->name(), "Main Camera");
  EXPECT_EQ(cam->fieldOfView, 90);
  engine::Ray r = cam->ScreenPointToRay({400, 200, 0});
  EXPECT_NEAR(r.direction.z, 1, 1e-5);
  EXPECT_TRUE(engine::Physics::Raycast(r.origin, r.direction, 100));
  // The top edge at 90 degrees is 45 degrees up.
  r = cam->ScreenPointToRay({400, 400, 0});
  EXPECT_NEAR(r.direction.y, r.direction.z, 1e-5);
  // The camera stands at height 1, so the point is 5 up and 5 ahead: 45 degrees, the top edge of a
  // 400 high screen. x stays at the middle, 800 / 2, and z is the distance ahead.
  const glm::vec3 s = cam->WorldToScreenPoint({0, 6, 5});
  EXPECT_NEAR(s.x, 400, 1e-3);
  EXPECT_NEAR(s.y, 400, 1e-3);
  EXPECT_NEAR(s.z, 5, 1e-5);
  // UICamera is still enabled here, so main gives null rather than falling back to an untagged
  // camera.
  cam->SetEnabled(false);
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST_F(RenderTest, ResourcesAreCheckedForTheirKindBeforeInstantiation) {
  WriteTemplate("effect/spark", R"({"name": "spark", "components": [{"type": "ParticleSystem"}]})");
  // Lists no component of its own; the ParticleSystem comes from effect/spark, so the kind check
  // has to follow the template reference.
  WriteTemplate("effect/bigspark", R"({"template": "effect/spark", "scale": [2, 2, 2]})");
  WriteTemplate("items/box", R"({"name": "box", "components": [{"type": "BoxCollider"}]})");
  Object* parent = Object::Create("parent");
  parent->transform().SetPosition({10, 0, 0});
  auto* p = engine::Resources::InstantiateAs<engine::ParticleSystem>("effect/bigspark", {1, 2, 3}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(p->transform().localScale(), glm::vec3(2));
  // The position is in world space even with a parent: (10, 1, 0) under a parent at x = 10 gives
  // local (0, 1, 0).
  auto* under = engine::Resources::InstantiateAs<engine::ParticleSystem>("effect/spark", {10, 1, 0}, glm::quat(1, 0, 0, 0), parent);
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->object()->parent(), parent);
  EXPECT_EQ(under->transform().localPosition(), glm::vec3(0, 1, 0));
  const size_t before = world().objectCount();
  EXPECT_EQ(engine::Resources::InstantiateAs<engine::ParticleSystem>("items/box", {}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(engine::Resources::InstantiateAs<engine::ParticleSystem>("items/none", {}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(world().objectCount(), before);  // nothing built for a wrong kind
  EXPECT_TRUE(log_.Contains("'items/box' is not a ParticleSystem"));
  EXPECT_TRUE(engine::Resources::Declares("items/box", "BoxCollider"));
}

TEST_F(RenderTest, LookupsByDescendantNameAndByContainedText) {
  Object* root = Object::Create("root");
  Object* a = Object::Create("arm", root);
  Object::Create("Bip001 R Hand", a);
  // Nearer to the root than the one under arm, so a level by level search would return this one.
  Object* hand2 = Object::Create("Bip001 R Hand", root);
  // Made in the reverse of name order, so a result sorted by name would fail the check below.
  Object::Create("blindage_2");
  Object::Create("blindage_1");
  EXPECT_EQ(root->FindDescendant("Bip001 R Hand")->parent(), a);  // depth first
  EXPECT_NE(root->FindDescendant("Bip001 R Hand"), hand2);
  auto covers = Object::FindAllContaining("blindage_");
  ASSERT_EQ(covers.size(), 2u);
  EXPECT_EQ(covers[0]->name(), "blindage_2");  // scene order, stable
}

}  // namespace
