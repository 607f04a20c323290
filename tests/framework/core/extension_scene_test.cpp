/*
 * Runs the scene helpers of Extension on small object trees built by hand and reads the outcome
 * from transforms, parents and destroyed flags. Destruction shows in those flags at once, and the
 * lookups are expected to pass over flagged objects without a frame in between. Null objects are
 * handed to several helpers, which must return null or zero or leave everything alone. The last
 * test reads clip lengths from an animator that is never stepped, so its cross-fade stays at the
 * start.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "framework/core/extension.h"

namespace {

using engine::Object;

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b); }

TEST(ExtensionSceneTest, PositionSettersChangeOneWorldAxis) {
  Object* parent = Object::Create("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  Object* o = Object::Create("o", parent);
  o->transform().SetPosition({1, 2, 3});

  // The parent is offset by 10 and scaled by 2, so world and local x differ: world -4 is stored as
  // (-4 - 10) / 2 = -7.
  Extension::SetPosition_X(o, -4);
  Extension::SetPosition_Y(o, 5);
  Extension::SetPosition_Z(o, 6);
  EXPECT_NEAR(Distance(o->transform().position(), {-4, 5, 6}), 0, 1e-5);
  Extension::SetPosition_Pos(o, {7, 8, 9});
  EXPECT_NEAR(Distance(o->transform().position(), {7, 8, 9}), 0, 1e-5);
  Extension::SetPosition_X(nullptr, 1);
}

TEST(ExtensionSceneTest, ComponentLookupsSkipTheObjectItselfAndDestroyedOnes) {
  Object* root = Object::Create("root");
  root->AddComponent<engine::canvas::Image>();
  Object* a = Object::Create("a", root);
  Object* hidden = Object::Create("hidden", a);
  auto* hiddenImage = hidden->AddComponent<engine::canvas::Image>();
  hidden->SetActive(false);
  Object* b = Object::Create("b", root);
  auto* bImage = b->AddComponent<engine::canvas::Image>();

  // The search goes depth first: the image under a is found before b's, although b sits nearer to
  // root. Root's own image is not returned.
  EXPECT_EQ(Extension::FindFirstComponentInChild<engine::canvas::Image>(root), hiddenImage);
  EXPECT_EQ(Extension::FindFirstComponentInChild<engine::canvas::Image>(root, false), bImage);
  engine::canvas::Image* found = nullptr;
  EXPECT_TRUE(Extension::TryFindFirstComponentInChild(root, found));
  EXPECT_EQ(found, hiddenImage);
  // DestroySelf on a component takes its whole object with it, while Destroy further down removes
  // just the component and leaves a alive.
  Extension::DestroySelf(hiddenImage);
  EXPECT_TRUE(hidden->destroyed());
  EXPECT_EQ(Extension::FindFirstComponentInChild<engine::canvas::Image>(root), bImage);
  // found still holds the first image here; a failed try must clear it rather than leave the old
  // pointer.
  EXPECT_FALSE(Extension::TryFindFirstComponentInChild(a, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(Extension::FindFirstComponentInChild<engine::canvas::Image>(nullptr), nullptr);

  auto* required = Extension::RequireComponent<engine::canvas::Text>(a);
  ASSERT_NE(required, nullptr);
  EXPECT_EQ(Extension::RequireComponent<engine::canvas::Text>(a), required);
  EXPECT_EQ(a->GetComponents<engine::canvas::Text>().size(), 1u);
  Extension::Destroy(required);
  EXPECT_TRUE(required->destroyed());
  EXPECT_FALSE(a->destroyed());
}

TEST(ExtensionSceneTest, NewComponentNamesItsObjectAfterTheType) {
  Object* parent = Object::Create("parent");
  auto* image = Extension::NewComponent<engine::canvas::Image>(parent);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->object()->parent(), parent);
  EXPECT_TRUE(image->object()->name().starts_with("NewObject_"));
  // The length check demands something after the prefix without fixing how the type name is
  // spelled.
  EXPECT_GT(image->object()->name().size(), std::string("NewObject_").size());
}

TEST(ExtensionSceneTest, FindingAndDestroyingChildren) {
  Object* root = Object::Create("root");
  Object* keep = Object::Create("keep", root);
  Object* marked = Object::Create("marked", keep);
  marked->AddComponent<engine::canvas::Image>();
  Object* markedTop = Object::Create("markedTop", root);
  markedTop->AddComponent<engine::canvas::Image>();
  Object::Create("under", markedTop)->AddComponent<engine::canvas::Image>();
  root->AddComponent<engine::canvas::Image>();

  // Counts the topmost matches: marked, which lies below the unmarked keep, and markedTop. Root's
  // own image does not make it a match.
  EXPECT_EQ(Extension::DestroyChildrenWith<engine::canvas::Image>(root), 2);  // the subtree of markedTop goes as one
  EXPECT_TRUE(marked->destroyed());
  EXPECT_TRUE(markedTop->destroyed());
  EXPECT_FALSE(keep->destroyed());
  EXPECT_FALSE(root->destroyed());
  EXPECT_EQ(Extension::DestroyChildrenWith<engine::canvas::Image>(root), 0);

  EXPECT_EQ(Extension::FindOrCreateChild(root, "keep"), keep);
  Object* made = Extension::FindOrCreateChild(root, "markedTop");  // the old one is destroyed
  ASSERT_NE(made, markedTop);
  EXPECT_EQ(made->parent(), root);
  EXPECT_EQ(Extension::FindOrCreateChild(root, "markedTop"), made);
  EXPECT_EQ(Extension::FindOrCreateChild(nullptr, "x"), nullptr);

  Extension::Clear(root);
  EXPECT_TRUE(keep->destroyed());
  EXPECT_TRUE(made->destroyed());
  Extension::DestroyObject(root);
  EXPECT_TRUE(root->destroyed());
  Extension::DestroyObject(root);
}

TEST(ExtensionSceneTest, ParentingAndTemporaryCopies) {
  Object* parent = Object::Create("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  Object* o = Object::Create("o");
  o->transform().SetLocalPosition({1, 0, 0});

  Extension::WrappedSetParent(o, parent);  // local placement kept
  EXPECT_EQ(o->parent(), parent);
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(1, 0, 0));
  // The kept local x of 1 is doubled by the parent and moved by 10: 10 + 2 * 1 = 12.
  EXPECT_NEAR(Distance(o->transform().position(), {12, 0, 0}), 0, 1e-5);

  Object* copy = Extension::CopyTempTransform(o);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "temp trans");
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_NEAR(Distance(copy->transform().position(), {12, 0, 0}), 0, 1e-5);
  // With no parent to supply the scale, the copy has to hold the world scale of 2 as its local
  // one.
  EXPECT_NEAR(Distance(copy->transform().localScale(), {2, 2, 2}), 0, 1e-5);

  Extension::ResetParent(o);  // world placement kept
  EXPECT_EQ(o->parent(), nullptr);
  EXPECT_NEAR(Distance(o->transform().position(), {12, 0, 0}), 0, 1e-5);

  Extension::ResetTransform(o);
  EXPECT_EQ(o->transform().localPosition(), glm::vec3(0));
  EXPECT_EQ(Extension::CopyTempTransform(nullptr), nullptr);
}

TEST(ExtensionSceneTest, LookOperations) {
  Object* o = Object::Create("o");
  o->transform().SetPosition({1, 1, 0});
  Extension::LookAt_2D(o, {1, 3});
  // In 2D the x axis does the pointing: from (1, 1) to (1, 3) the direction is (0, 2), so right
  // becomes (0, 1, 0).
  EXPECT_NEAR(Distance(o->transform().right(), {0, 1, 0}), 0, 1e-5);
  Extension::LookAtDir_2D(o, {-1, 0});
  EXPECT_NEAR(Distance(o->transform().right(), {-1, 0, 0}), 0, 1e-5);
  Extension::LookAtDir_2D(o, {0, 0});  // no direction: unchanged
  EXPECT_NEAR(Distance(o->transform().right(), {-1, 0, 0}), 0, 1e-5);

  // Two of these run straight up and down, where a vertical up vector gives no side axis, and some
  // are not of unit length, so the helper must not rely on either.
  const glm::vec3 dirs[] = {{1, 0, 0}, {0, 0, -3}, {0, 2, 0}, {0, -1, 0}, {1, 1, 1}};
  for (const glm::vec3& dir : dirs) {
    Extension::LookAtDir(o, dir);
    EXPECT_NEAR(Distance(o->transform().forward(), glm::normalize(dir)), 0, 1e-4) << dir.x << dir.y << dir.z;
    EXPECT_NEAR(Distance(o->transform().position(), {1, 1, 0}), 0, 1e-5);
  }
}

TEST(ExtensionSceneTest, ClipLengthsOfPlayingAndNextStates) {
  auto controller = std::make_shared<engine::AnimatorController>();
  engine::AnimLayer layer;
  layer.name = "Base Layer";
  layer.states = {{"idle", 1.5f}, {"run", 0.75f}};
  controller->layers.push_back(layer);

  Object* o = Object::Create("o");
  auto* animator = o->AddComponent<engine::Animator>();
  EXPECT_EQ(Extension::GetCurrentClipLength(animator), 0);  // no controller
  animator->SetController(controller);
  EXPECT_FLOAT_EQ(Extension::GetCurrentClipLength(animator), 1.5f);
  EXPECT_EQ(Extension::GetNextClipLength(animator), 0);  // no transition
  ASSERT_TRUE(animator->CrossFade("run", 0.5f));
  // No frame has passed since CrossFade, so idle is still the current state and run is the next
  // one.
  EXPECT_FLOAT_EQ(Extension::GetCurrentClipLength(animator), 1.5f);
  EXPECT_FLOAT_EQ(Extension::GetNextClipLength(animator), 0.75f);
  // Layer 3 does not exist, as the controller has the one layer added above.
  EXPECT_EQ(Extension::GetCurrentClipLength(animator, 3), 0);
  EXPECT_EQ(Extension::GetCurrentClipLength(nullptr), 0);
}

}  // namespace
