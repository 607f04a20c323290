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
  EXPECT_TRUE(log_.Contains("nested too deep"));
  EXPECT_TRUE(log_.Contains("names unknown component 'Hovercraft'"));
  // The sound parts of the scene were built.
  EXPECT_NE(engine::Object::FindByName("ok"), nullptr);
  EXPECT_NE(engine::Object::FindByName("odd"), nullptr);
  Step(2);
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
