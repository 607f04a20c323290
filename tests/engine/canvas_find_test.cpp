// The screens' shortcuts for canvas elements: they reach the element at a
// path and leave everything alone where the root, the path or the component
// is missing.
#include <gtest/gtest.h>

#include <string>

#include "engine/canvas_find.h"
#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/world.h"
#include "support/world_fixture.h"

namespace {

using namespace engine;

// An empty component that gives the Child lookup a component to start from.
struct Holder : Component {};

// Builds board > title > label and board > icon. The label has a text but no image, the icon an
// image and a button but no text, and the missing-component cases depend on that. Both start with
// "old", so a stray write shows.
class CanvasFindTest : public testing_support::WorldTest {
 protected:
  CanvasFindTest() {
    root_ = Object::Create("board");
    title_ = Object::Create("title", root_);
    label_ = Object::Create("label", title_);
    label_->AddComponent<canvas::Text>()->text = "old";
    icon_ = Object::Create("icon", root_);
    icon_->AddComponent<canvas::Image>()->sprite = "old";
    icon_->AddComponent<canvas::Button>();
    holder_ = root_->AddComponent<Holder>();
  }
  std::string Label() const { return label_->GetComponent<canvas::Text>()->text; }
  std::string Sprite() const { return icon_->GetComponent<canvas::Image>()->sprite; }

  Object *root_, *title_, *label_, *icon_;
  Holder* holder_;
};

TEST_F(CanvasFindTest, ReachesTheElementAtAPath) {
  // The path starts below the root and leaves out the root's own name.
  canvas::SetText(root_, "title/label", "Shop");
  EXPECT_EQ(Label(), "Shop");
  // Without a path, the call works on the given object itself.
  canvas::SetText(label_, "Bag");
  EXPECT_EQ(Label(), "Bag");
  canvas::SetSprite(icon_, "icon_gold");
  EXPECT_EQ(Sprite(), "icon_gold");
  EXPECT_EQ(canvas::ButtonAt(root_, "icon"), icon_->GetComponent<canvas::Button>());
  EXPECT_EQ(canvas::At<canvas::Image>(root_, "icon"), icon_->GetComponent<canvas::Image>());
  // The search starts at the object that carries the component.
  EXPECT_EQ(canvas::Child(*holder_, "title/label"), label_);
}

TEST_F(CanvasFindTest, AMissingRootPathOrComponentChangesNothing) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture; the fixture's objects are passed in
    // instead.
    void (*call)(Object* root, Object* element);
  };
  const Case cases[] = {
      {"no root", [](Object*, Object*) { canvas::SetText(nullptr, "title/label", "x"); }},
      {"no object at the path", [](Object* root, Object*) { canvas::SetText(root, "title/none", "x"); }},
      {"an empty path", [](Object* root, Object*) { canvas::SetText(root, "", "x"); }},
      {"no text there", [](Object* root, Object*) { canvas::SetText(root, "icon", "x"); }},
      {"no object", [](Object*, Object*) { canvas::SetText(nullptr, "x"); }},
      {"no image", [](Object*, Object* element) { canvas::SetSprite(element, "x"); }},
      {"no image object", [](Object*, Object*) { canvas::SetSprite(nullptr, "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.call(root_, label_);
    // Text and sprite are both checked after every call, so a write that lands on the wrong
    // element is noticed too.
    EXPECT_EQ(Label(), "old");
    EXPECT_EQ(Sprite(), "old");
  }
  EXPECT_EQ(canvas::ButtonAt(nullptr, "icon"), nullptr);
  // The title exists but has no button, which gives null just as a missing root or path does.
  EXPECT_EQ(canvas::ButtonAt(root_, "title"), nullptr);
  EXPECT_EQ(canvas::ButtonAt(root_, "none"), nullptr);
  EXPECT_EQ(canvas::Child(*holder_, "title/none"), nullptr);
}

}  // namespace
