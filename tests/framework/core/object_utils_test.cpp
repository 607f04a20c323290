/*
 * Checks copying fields between two unrelated components, and reading fields by name or as one
 * text. The helpers see a component through its Reflect method, which hands out names and
 * references, so a member that Reflect does not bind stays out of reach. Source and Target overlap
 * in part, which exercises the matching rules; Raw and Empty serve the listing test.
 */
#include "framework/core/object_utils.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/value.h"

namespace {

// The starting values differ from those of the same members in Target, so a copied field can be
// told from an untouched one.
struct Source : engine::Component {
  int level = 3;
  float speed = 1.5f;
  std::string label = "gun";
  std::vector<int> ids{4, 5};
  glm::vec3 offset{1, 2, 3};
  bool Error = true;
  int Item = 9;
  std::string kind = "text";  // same name as an int field of Target
  void Reflect(engine::Fields& f) override {
    f.Field("level", level);
    f.Field("speed", speed);
    f.Field("label", label);
    f.Field("ids", ids);
    f.Field("offset", offset);
    f.Field("Error", Error);
    f.Field("Item", Item);
    f.Field("kind", kind);
  }
};

// It has no speed, so that value of Source finds no partner and is dropped.
struct Target : engine::Component {
  int level = 0;
  std::string label;
  std::vector<int> ids;
  glm::vec3 offset{0, 0, 0};
  bool Error = false;
  int Item = 0;
  int kind = 7;
  double untouched = 0.25;  // Source has no such field
  void Reflect(engine::Fields& f) override {
    f.Field("level", level);
    f.Field("label", label);
    f.Field("ids", ids);
    f.Field("offset", offset);
    f.Field("Error", Error);
    f.Field("Item", Item);
    f.Field("kind", kind);
    f.Field("untouched", untouched);
  }
};

// Without a Reflect override there are no fields to list, and the listing is an empty string.
struct Empty : engine::Component {};

struct Raw : engine::Component {
  bool on = false;
  engine::Value extra = engine::Value("x");
  void Reflect(engine::Fields& f) override {
    f.Field("on", on);
    f.Field("extra", extra);
  }
};

TEST(ObjectUtilsTest, CopyTakesSameNamedSameTypedFieldsExceptErrorAndItem) {
  auto* from = engine::Object::Create("from")->AddComponent<Source>();
  auto* to = engine::Object::Create("to")->AddComponent<Target>();
  ObjectUtils::Copy(*from, *to);
  EXPECT_EQ(to->level, 3);
  EXPECT_EQ(to->label, "gun");
  EXPECT_EQ(to->ids, (std::vector<int>{4, 5}));
  EXPECT_EQ(to->offset, glm::vec3(1, 2, 3));
  // Error and Item match in both name and type and would be copied by the general rule; they stay
  // at false and 0 because the copy skips these two names.
  EXPECT_FALSE(to->Error);
  EXPECT_EQ(to->Item, 0);
  EXPECT_EQ(to->kind, 7);  // a different type is not copied
  EXPECT_EQ(to->untouched, 0.25);
  // The copy is a copy: changing the source later leaves the target alone.
  from->ids.push_back(6);
  // from->ids now holds 4, 5 and 6, while the target's own vector still has two items.
  EXPECT_EQ(to->ids.size(), 2u);
}

TEST(ObjectUtilsTest, LooksUpFieldsByExactName) {
  auto* c = engine::Object::Create("c")->AddComponent<Source>();
  EXPECT_TRUE(ObjectUtils::ContainProperty(*c, "speed"));
  EXPECT_FALSE(ObjectUtils::ContainProperty(*c, "Speed"));
  EXPECT_EQ(ObjectUtils::GetObjectPropertyValue(*c, "speed"), "1.5");
  // Lists and vectors are written with a bar between the items, without brackets.
  EXPECT_EQ(ObjectUtils::GetObjectPropertyValue(*c, "ids"), "4|5");
  EXPECT_EQ(ObjectUtils::GetObjectPropertyValue(*c, "offset"), "1|2|3");
  // An unknown name gives no value at all, which keeps it apart from a field whose text is empty.
  EXPECT_EQ(ObjectUtils::GetObjectPropertyValue(*c, "missing"), std::nullopt);
}

TEST(ObjectUtilsTest, ListsEveryFieldWithTypeAndValue) {
  auto* c = engine::Object::Create("c")->AddComponent<Raw>();
  // Records follow the order of the Field calls in Reflect, and each ends with the break tag, the
  // last one included. The string held by an engine::Value is quoted.
  EXPECT_EQ(ObjectUtils::GetObjectProperty(*c),
            "name=on;type=bool;value=false<br />name=extra;type=value;value=\"x\"<br />");
  auto* none = engine::Object::Create("none")->AddComponent<Empty>();
  EXPECT_EQ(ObjectUtils::GetObjectProperty(*none), "");
}

}  // namespace
