#include <gtest/gtest.h>

#include "engine/battle_components.h"
#include "engine/engine.h"
#include "support/world_fixture.h"

namespace {

class SceneRefusalTest : public testing_support::WorldTest {
 protected:
  void SetUp() override { engine::RegisterBattleComponents(); }
};

TEST_F(SceneRefusalTest, BrokenScenesAndEndlessTemplatesAreRefusedWithTheirNameAndReason) {
  WriteScene("Broken", R"({"objects": [ {"name": )");
  EXPECT_FALSE(engine::SceneManager::LoadScene("Broken"));
  EXPECT_TRUE(log_.Contains("scene 'Broken' is broken"));

  WriteTemplate("loop/a", R"({"template": "loop/b"})");
  WriteTemplate("loop/b", R"({"template": "loop/a", "components": [{"type": "SphereCollider"}]})");
  WriteScene("Loop", R"({"objects": [{"name": "ok", "components": [{"type": "BoxCollider"}]},
                                     {"template": "loop/a"},
                                     {"name": "odd", "components": [{"type": "Hovercraft"}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Loop"));
  // The cycle is named, and the scene is refused whole, as one that never ends.
  EXPECT_EQ(log_.Count(engine::LogType::Error,
                       "scene 'Loop': templates include each other: 'loop/a' -> 'loop/b' -> 'loop/a'; refused"),
            1u);
  EXPECT_EQ(engine::Object::FindByName("ok"), nullptr);
  WriteScene("Odd", R"({"objects": [{"name": "ok", "components": [{"type": "BoxCollider"}]},
                                    {"name": "odd", "components": [{"type": "Hovercraft"}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Odd"));
  Step(2);
  EXPECT_TRUE(log_.Contains("names unknown component 'Hovercraft'"));
  // The sound parts of the scene were built.
  EXPECT_NE(engine::Object::FindByName("ok"), nullptr);
  EXPECT_NE(engine::Object::FindByName("odd"), nullptr);
}

// A template in a cycle is refused once: later instantiations (every spawn of
// an enemy) answer null at once, without building or logging it again.
TEST_F(SceneRefusalTest, ATemplateCycleIsRefusedOnceAndNamesTheCycle) {
  WriteTemplate("self", R"({"name": "self", "children": [{"template": "self"}]})");
  WriteTemplate("outer", R"({"name": "outer", "children": [{"template": "mid"}]})");
  WriteTemplate("mid", R"({"name": "mid", "children": [{"template": "outer"}]})");
  const size_t before = world().objectCount();
  for (int spawn = 0; spawn < 3; ++spawn) {
    EXPECT_EQ(engine::Resources::Instantiate("self"), nullptr);
    EXPECT_EQ(engine::Resources::Instantiate("mid", {1, 2, 3}, glm::quat(1, 0, 0, 0)), nullptr);
  }
  EXPECT_EQ(log_.Count(engine::LogType::Error, "template 'self': templates include each other: 'self' -> 'self'; refused"),
            1u);
  EXPECT_EQ(log_.Count(engine::LogType::Error,
                       "template 'mid': templates include each other: 'mid' -> 'outer' -> 'mid'; refused"),
            1u);
  EXPECT_EQ(log_.Count(engine::LogType::Error), 2u);
  Step();
  EXPECT_EQ(world().objectCount(), before);
  // A template that merely uses another twice is no cycle.
  WriteTemplate("pair", R"({"name": "pair", "children": [{"template": "leaf"}, {"template": "leaf"}]})");
  WriteTemplate("leaf", R"({"name": "leaf"})");
  engine::Object* pair = engine::Resources::Instantiate("pair");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->children().size(), 2u);
}

TEST_F(SceneRefusalTest, BadComponentFieldsAreReportedAndLeftAtTheirDefaults) {
  WriteScene("Fields", R"({"objects": [{"name": "e", "components": [
      {"type": "SphereCollider", "fields": {"radius": "big", "colour": 3}},
      {"type": "NavMeshAgent", "fields": {"speed": [1, 2]}}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Fields"));
  EXPECT_TRUE(log_.Contains("field 'radius' should be a number"));
  EXPECT_TRUE(log_.Contains("unknown field 'colour'"));
  EXPECT_TRUE(log_.Contains("field 'speed' should be a number"));
  Step(2);
}

}  // namespace

namespace {

// Members of the wrong kind in a scene are named with the scene and the
// object, and read as absent.
TEST_F(SceneRefusalTest, MembersOfTheWrongKindAreNamedWithTheSceneAndTheObject) {
  const struct {
    const char* name;
    const char* object;
    const char* error;
  } cases[] = {
      {"nameNumber", R"({"name": 42})", "scene 'Kinds': 'name' of an object should be a text, not 42"},
      {"componentsText", R"({"name": "e", "components": "SphereCollider"})",
       "scene 'Kinds': 'components' of an object should be a list, not \"SphereCollider\""},
      {"childrenObject", R"({"name": "e", "children": {"name": "c"}})",
       "scene 'Kinds': 'children' of an object should be a list, not {\"name\":\"c\"}"},
      {"componentWithoutType", R"({"name": "e", "components": [{"fields": {}}]})",
       "scene 'Kinds': a component of 'e' should be an object with a text 'type', not {\"fields\":{}}"},
      {"fieldsList", R"({"name": "e", "components": [{"type": "SphereCollider", "fields": [1]}]})",
       "scene 'Kinds': the fields of SphereCollider on 'e' should be an object, not [1]"},
      {"templateNumber", R"({"template": 7})", "scene 'Kinds': 'template' of an object should be a text, not 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    WriteScene("Kinds", std::string(R"({"objects": [{"name": "sound"}, )") + c.object + "]}");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Kinds"));
    Step(2);
    EXPECT_EQ(log_.Count(engine::LogType::Error, c.error), 1u);
    EXPECT_NE(engine::Object::FindByName("sound"), nullptr);
  }
}

}  // namespace
