/*
 * Checks how Util walks and edits a tree of engine objects: path lookup, depth-first search by
 * name, destruction, reparenting, transform resets, image brightness and layers. The fixture
 * builds the same five-object tree before each test, with two objects sharing the name "target" so
 * that the order of a search shows in its result. Tests also pass null for the object, which must
 * come back as a null or false result or do nothing.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "framework/core/util.h"

namespace {

using engine::Object;

// root
//   a
//     target (inactive)
//     b
//   target
class UtilSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Object::Create("root");
    a = Object::Create("a", root);
    deep = Object::Create("target", a);
    deep->SetActive(false);
    b = Object::Create("b", a);
    shallow = Object::Create("target", root);
  }
  Object* root = nullptr;
  Object* a = nullptr;
  Object* deep = nullptr;
  Object* b = nullptr;
  Object* shallow = nullptr;
};

TEST_F(UtilSceneTest, ChildAndPeerFollowPaths) {
  EXPECT_EQ(Util::Child(root, "a/b"), b);
  EXPECT_EQ(Util::Child(root, "a/missing"), nullptr);
  // Peer resolves the name among the children of the object's parent. The parent of b is a, so
  // "target" is the inactive one; the parent of a is root, so the next line gets the other.
  EXPECT_EQ(Util::Peer(b, "target"), deep);
  EXPECT_EQ(Util::Peer(a, "target"), shallow);
  EXPECT_EQ(Util::Peer(root, "a"), nullptr);  // no parent
  EXPECT_EQ(Util::Child(nullptr, "a"), nullptr);
  EXPECT_EQ(Util::Peer(nullptr, "a"), nullptr);
}

TEST_F(UtilSceneTest, DepthFirstFindsDeepestBranchFirstAndIncludesInactive) {
  // The whole subtree of a is walked before root's second child, so the lower "target" wins
  // although the other is nearer to the root.
  EXPECT_EQ(Util::DFSFindObject(root, "target"), deep);
  EXPECT_EQ(Util::DFSFindObject(root, "root"), root);
  EXPECT_EQ(Util::DFSFindObject(root, "none"), nullptr);
  EXPECT_EQ(Util::DFSFindObject(nullptr, "root"), nullptr);
  EXPECT_EQ(Util::FindObjectsByName(root, "target"), (std::vector<Object*>{deep, shallow}));
  // Unlike DFSFindObject, which may return its start object, this search covers descendants only.
  EXPECT_TRUE(Util::FindObjectsByName(root, "root").empty());
}

TEST_F(UtilSceneTest, DestroyedObjectsAreNotFound) {
  EXPECT_TRUE(Util::DestroyChild(a, "target"));
  EXPECT_FALSE(Util::DestroyChild(a, "target"));  // already gone, even before the frame ends
  EXPECT_EQ(Util::DFSFindObject(root, "target"), shallow);
  EXPECT_EQ(Util::Child(root, "a/target"), nullptr);
  EXPECT_FALSE(Util::DestroyChild(nullptr, "a"));

  Util::ClearChild(root);
  for (Object* o : {a, b, shallow}) EXPECT_TRUE(o->destroyed());
  EXPECT_FALSE(root->destroyed());
  EXPECT_TRUE(Util::FindObjectsByName(root, "b").empty());
  Util::ClearChild(nullptr);
}

TEST_F(UtilSceneTest, SetChildAndResets) {
  root->transform().SetLocalPosition({5, 0, 0});
  root->transform().SetLocalScale({2, 2, 2});
  Object* loose = Object::Create("loose");
  loose->transform().SetLocalPosition({1, 2, 3});
  loose->transform().SetLocalEulerAngles({0, 90, 0});
  loose->transform().SetLocalScale({3, 3, 3});

  Util::SetChild(loose, root);
  EXPECT_EQ(loose->parent(), root);
  EXPECT_EQ(loose->transform().localPosition(), glm::vec3(0));
  EXPECT_EQ(loose->transform().localScale(), glm::vec3(1));
  // A local position of zero puts the child on its parent's origin, which is (5, 0, 0) here.
  EXPECT_NEAR(glm::distance(loose->transform().position(), glm::vec3(5, 0, 0)), 0, 1e-5);

  Util::SetChild(root, b);  // into its own subtree: refused
  EXPECT_EQ(root->parent(), nullptr);
  Util::SetChild(root, root);
  EXPECT_EQ(root->parent(), nullptr);

  loose->transform().SetLocalEulerAngles({0, 45, 0});
  loose->transform().SetLocalScale({4, 4, 4});
  Util::ResetTransform(loose);
  EXPECT_NEAR(glm::distance(loose->transform().position(), glm::vec3(0)), 0, 1e-5);
  // World zero expressed under a parent at x = 5 with scale 2 is (0 - 5) / 2 = -2.5.
  EXPECT_NEAR(glm::distance(loose->transform().localPosition(), glm::vec3(-2.5f, 0, 0)), 0, 1e-5);
  EXPECT_EQ(loose->transform().localScale(), glm::vec3(1));
  EXPECT_NEAR(glm::dot(loose->transform().rotation(), glm::quat(1, 0, 0, 0)), 1, 1e-5);

  Util::ResetLocalTransform(loose);
  EXPECT_NEAR(glm::distance(loose->transform().position(), glm::vec3(5, 0, 0)), 0, 1e-5);
  Util::ResetTransform(nullptr);
  Util::SetChild(nullptr, root);
}

TEST_F(UtilSceneTest, ImageBrightnessReachesInactiveImagesAndKeepsAlpha) {
  auto* top = a->AddComponent<engine::canvas::Image>();
  auto* hidden = deep->AddComponent<engine::canvas::Image>();
  hidden->color = {0.2f, 0.3f, 0.4f, 0.25f};
  Util::SetImageBright(a, false);
  EXPECT_EQ(top->color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(hidden->color, glm::vec4(0.5f, 0.5f, 0.5f, 0.25f));
  Util::SetImageBright(a, true);
  EXPECT_EQ(hidden->color, glm::vec4(1, 1, 1, 0.25f));
  Util::SetImageBright(nullptr, true);
}

TEST_F(UtilSceneTest, SetLayerReachesTheWholeTreeEvenWhenTheTopIsOnItAlready) {
  // The top gets the layer first, so a walk that stopped at an object already on layer 4 would
  // miss the rest of the tree.
  root->SetLayer(4);
  Util::SetLayer(root, 4);
  for (Object* o : {root, a, deep, b, shallow}) EXPECT_EQ(o->layer(), 4) << o->name();
  Util::SetLayer(a, 9);
  EXPECT_EQ(root->layer(), 4);
  EXPECT_EQ(deep->layer(), 9);
  EXPECT_EQ(b->layer(), 9);
  Util::SetLayer(nullptr, 1);
}

}  // namespace
