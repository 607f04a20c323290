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

namespace {

// The start's check of every scene and template of the data folder: each
// refused file named with its reason, scenes first, in file order.
TEST_F(SceneRefusalTest, CheckAllNamesEachRefusedSceneAndTemplateOfTheDataFolder) {
  WriteScene("Sound", R"({"objects": [{"name": "a", "template": "parts/leaf"}]})");
  WriteScene("Broken", R"({"objects": [)");
  WriteScene("Kinds", R"({"objects": [{"name": 5}]})");
  WriteTemplate("parts/leaf", R"({"name": "leaf", "components": [{"type": "BoxCollider"}]})");
  WriteTemplate("parts/odd", R"({"name": "odd", "components": [{"type": "Hovercraft"}]})");
  WriteTemplate("parts/gone", R"({"name": "gone", "children": [{"template": "parts/none"}]})");
  const std::vector<std::string> refused = world().scenes().CheckAll();
  ASSERT_EQ(refused.size(), 4u) << ::testing::PrintToString(refused);
  EXPECT_EQ(refused[0].rfind("scenes/Broken.json: scene 'Broken' is broken: ", 0), 0u) << refused[0];
  EXPECT_EQ(refused[1], "scenes/Kinds.json: 'name' of an object should be a text, not 5");
  EXPECT_EQ(refused[2], "resources/parts/gone.json: template 'parts/gone': template 'parts/none' is not there");
  EXPECT_EQ(refused[3], "resources/parts/odd.json: template 'parts/odd': unknown component 'Hovercraft'");
}

// A scene is read, parsed and checked once while its file stays the same: the
// check's answer is kept and loading builds from the parse the check made. A
// file written anew is a new scene: checked and loaded as it now reads.
TEST_F(SceneRefusalTest, ASceneIsCheckedOnceAndAgainOnlyWhenItsFileChanged) {
  engine::SceneLoader& scenes = world().scenes();
  WriteScene("Place", R"({"objects": [{"name": "first", "components": "BoxCollider"}]})");
  const std::string refused = "'components' of an object should be a list, not \"BoxCollider\"";
  EXPECT_EQ(scenes.CheckScene("Place"), refused);
  EXPECT_EQ(scenes.CheckScene("Place"), refused);
  WriteScene("Place", R"({"objects": [{"name": "second", "components": [{"type": "BoxCollider"}]}]})");
  EXPECT_EQ(scenes.CheckScene("Place"), "");
  ASSERT_TRUE(engine::SceneManager::LoadScene("Place"));
  EXPECT_NE(engine::Object::FindByName("second"), nullptr);
  EXPECT_EQ(engine::Object::FindByName("first"), nullptr);
  // Checked sound, loaded again and again: built the same each time.
  for (int load = 0; load < 3; ++load) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Place"));
    Step();
    EXPECT_NE(engine::Object::FindByName("second"), nullptr);
  }
  // Broken on disk after it was checked: the load sees the file as it is now.
  WriteScene("Place", R"({"objects": [)");
  EXPECT_FALSE(engine::SceneManager::LoadScene("Place"));
  EXPECT_TRUE(log_.Contains("LoadScene: scene 'Place' is broken"));
  EXPECT_EQ(scenes.CheckScene("Place").rfind("scene 'Place' is broken: ", 0), 0u);
}

// A template's check is decided once; a template added from memory (tests,
// generated content) is checked anew, with what uses it.
TEST_F(SceneRefusalTest, ATemplateCheckIsKeptUntilATemplateIsAdded) {
  engine::SceneLoader& scenes = world().scenes();
  WriteTemplate("outer", R"({"name": "outer", "children": [{"template": "inner"}]})");
  WriteTemplate("inner", R"({"name": "inner", "components": [{"type": "Hovercraft"}]})");
  WriteScene("Uses", R"({"objects": [{"template": "outer"}]})");
  const std::string unknown = "template 'inner': unknown component 'Hovercraft'";
  EXPECT_EQ(scenes.CheckTemplate("outer"), "template 'outer': " + unknown);
  EXPECT_EQ(scenes.CheckTemplate("inner"), "template 'inner': unknown component 'Hovercraft'");
  EXPECT_EQ(scenes.CheckScene("Uses"), "template 'outer': " + unknown);
  scenes.AddTemplate("inner", *engine::Value::ParseJson(R"({"name": "inner"})"));
  EXPECT_EQ(scenes.CheckTemplate("inner"), "");
  EXPECT_EQ(scenes.CheckTemplate("outer"), "");
  EXPECT_EQ(scenes.CheckScene("Uses"), "");
}

}  // namespace
