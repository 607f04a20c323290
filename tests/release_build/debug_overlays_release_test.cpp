// Built from the overlay sources without SP_DEVELOPMENT_BUILD, as a release
// build compiles them.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/root.h"
#include "engine/ui/widgets.h"
#include "framework/ui/debug_overlays.h"
#include "support/world_fixture.h"

namespace {

class ReleaseOverlaysTest : public testing_support::WorldTest {
 protected:
  // The run-time switch says development here, so whatever stays off below is held back by the
  // build itself.
  ReleaseOverlaysTest() { engine::Application::SetDevelopmentBuild(true); }
};

TEST_F(ReleaseOverlaysTest, AreNotCompiledInAndNotRegistered) {
  EXPECT_FALSE(kDevelopmentBuild);
  EXPECT_FALSE(DebugOverlaysEnabled());
  RegisterDebugOverlays();
  engine::Object* o = engine::Object::Create("o");
  for (const char* name : {"ShowFPS", "ShowPoint", "ShowProgressText", "ShowSliderValue", "ShowEditorValue",
                           "ShowDebugValue", "MoveSample"})
    EXPECT_EQ(o->AddComponent(name), nullptr) << name;
}

TEST_F(ReleaseOverlaysTest, ShowNothingEvenWhenTheRunSaysDevelopment) {
  engine::Object* o = engine::Object::Create("gain_1");
  auto* text = o->AddComponent<engine::ui::GTextField>();
  auto* fps = o->AddComponent<ShowFPS>();
  fps->isDebug = [] { return true; };
  auto* progress = o->AddComponent<ShowProgressText>();
  // The object is also named gain_1, so the default "2" is stored under the key that
  // ShowDebugValue could look up; the last check shows it was not copied into the game info.
  DebugPanelInfo::Instance().SetEditorDefaultInfo("gain_1", "2");
  o->AddComponent<ShowDebugValue>();
  // 61 frames of 0.01 s make 0.61 s, giving the added components many updates in which they could
  // have written something.
  world().StepFrames(61, 0.01);
  progress->SetProgressText(0.5f);
  EXPECT_EQ(fps->fps(), 0.0f);
  EXPECT_EQ(text->text(), "");
  EXPECT_EQ(DebugPanelInfo::Instance().GetGameInfo("gain_1"), "");
}

}  // namespace
