// The camera tuning panel compiled as a release build compiles it.
#include <gtest/gtest.h>

#include "combat/camera/debug_ui_manager.h"
#include "engine/component.h"
#include "engine/object.h"
#include "support/world_fixture.h"

namespace {

class ReleaseTuningTest : public testing_support::WorldTest {};

TEST_F(ReleaseTuningTest, IsNotCompiledInAndAnswersNothing) {
  EXPECT_FALSE(kDevelopmentBuild);
  for (const char* name : {"Slider_1", "Slider_2", "Slider_4", "Slider_6"})
    EXPECT_EQ(DebugUIManager::GetEditorDefaultInfo(name), "") << name;
  RegisterCameraTuningPanel();
  EXPECT_EQ(engine::Object::Create("panel")->AddComponent("CameraTuningPanel"), nullptr);
  DebugUIManager::SetGameInfo("Slider_1", 80);  // no camera to write, and nothing to crash
}

}  // namespace
