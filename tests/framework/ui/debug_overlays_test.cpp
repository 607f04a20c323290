/*
 * Runs the debug overlays in a test world and checks the text they write into the text field on
 * their own object. An overlay finds its other inputs by object name: a slider through the number
 * at the end of the name, a panel entry through the whole name. DebugPanelInfo is the shared
 * state, holding the preset values that overlays read and the results that ShowDebugValue writes
 * back. Text field, slider and panel entry are set up before the first frame, and Step then drives
 * the overlays. The development flag of the application has to be on as well, or they do nothing.
 */
#include "framework/ui/debug_overlays.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/object.h"
#include "engine/ui/root.h"
#include "engine/ui/widgets.h"
#include "support/world_fixture.h"

// The overlays act only where they are compiled in; a build without them
// (release) is checked by tests/release_build.
#if defined(SP_DEVELOPMENT_BUILD)
namespace {

using engine::ui::GTextField;

// Turns the runtime development flag on for its tests; compiling the overlays in is not enough to
// make them act.
class DebugOverlaysTest : public testing_support::WorldTest {
 protected:
  DebugOverlaysTest() { engine::Application::SetDevelopmentBuild(true); }

  template <class T>
  T* Overlay(const std::string& name, GTextField** text = nullptr) {
    engine::Object* o = engine::Object::Create(name);
    GTextField* t = o->AddComponent<GTextField>();
    if (text) *text = t;
    return o->AddComponent<T>();
  }
  engine::ui::GSlider* Slider(const std::string& name, double value) {
    auto* s = engine::Object::Create(name)->AddComponent<engine::ui::GSlider>();
    s->SetValue(value);
    return s;
  }
};

TEST_F(DebugOverlaysTest, CompiledIntoThisDevelopmentBuildAndRegistered) {
  ASSERT_TRUE(kDevelopmentBuild);
  // Registration has to come first, because the loop below creates the components by their type
  // names and gets null for an unknown one.
  RegisterDebugOverlays();
  engine::Object* o = engine::Object::Create("o");
  for (const char* name : {"ShowFPS", "ShowPoint", "ShowProgressText", "ShowSliderValue", "ShowEditorValue",
                           "ShowDebugValue", "MoveSample"})
    EXPECT_NE(o->AddComponent(name), nullptr) << name;
}

TEST_F(DebugOverlaysTest, FpsCountsOverRealTimeAndShowsOnPhysicsSteps) {
  GTextField* text = nullptr;
  ShowFPS* fps = Overlay<ShowFPS>("fps", &text);
  fps->isDebug = [] { return true; };
  Step(1, 0.01);   // first frame: start
  Step(60, 0.01);  // 0.6 s of real time
  // Frames of 0.01 s mean 100 per second; the tolerance of 2 leaves room for where the counting
  // period begins and ends.
  EXPECT_NEAR(fps->fps(), 100.0f, 2.0f);
  EXPECT_NEAR(std::stof(text->text()), 100.0f, 2.0f) << text->text();
}

TEST_F(DebugOverlaysTest, FpsWithTheDebugSwitchOffNeitherCountsNorShows) {
  GTextField* text = nullptr;
  ShowFPS* fps = Overlay<ShowFPS>("fps", &text);
  bool debug = false;
  fps->isDebug = [&] { return debug; };
  // The same 61 frames that give about 100 in the test above leave the value at 0 and the text
  // empty.
  Step(61, 0.01);
  EXPECT_EQ(fps->fps(), 0.0f);
  EXPECT_EQ(text->text(), "");
}

TEST_F(DebugOverlaysTest, NothingActsOutsideADevelopmentRun) {
  engine::Application::SetDevelopmentBuild(false);
  GTextField *fpsText = nullptr, *progressText = nullptr, *editorText = nullptr;
  ShowFPS* fps = Overlay<ShowFPS>("fps", &fpsText);
  // The debug switch says yes here, so only the application flag can be what keeps the counter
  // silent.
  fps->isDebug = [] { return true; };
  ShowProgressText* progress = Overlay<ShowProgressText>("progress", &progressText);
  DebugPanelInfo::Instance().SetEditorDefaultInfo("editor", "tuned");
  Overlay<ShowEditorValue>("editor", &editorText);
  Overlay<ShowDebugValue>("debug_1");
  Step(61, 0.01);
  progress->SetProgressText(0.5f);
  EXPECT_EQ(fpsText->text(), "");
  EXPECT_EQ(progressText->text(), "");
  EXPECT_EQ(editorText->text(), "");
  // Nothing was handed to the panel either, so the flag blocks the output to shared state as well
  // as the text.
  EXPECT_EQ(DebugPanelInfo::Instance().GetGameInfo("debug_1"), "");
}

TEST_F(DebugOverlaysTest, ProgressTextIsAWholePercent) {
  GTextField* text = nullptr;
  ShowProgressText* p = Overlay<ShowProgressText>("p", &text);
  // The percent is cut off, not rounded: 0.999 gives 99.9 and shows 99, so 100 appears only when
  // the progress is complete.
  for (const auto& [value, shown] : {std::pair{0.5f, "50"}, {0.999f, "99"}, {1.0f, "100"}, {0.0f, "0"}}) {
    p->SetProgressText(value);
    EXPECT_EQ(text->text(), shown) << value;
  }
}

TEST_F(DebugOverlaysTest, SliderValueFollowsTheSliderOfItsNumber) {
  Slider("Slider_3", 42.5);
  GTextField *three = nullptr, *none = nullptr;
  // "Value3" pairs with "Slider_3" through its number. "Value9" has no partner, and its text stays
  // empty.
  ShowSliderValue* v = Overlay<ShowSliderValue>("Value3", &three);
  Overlay<ShowSliderValue>("Value9", &none);
  Step();
  EXPECT_EQ(three->text(), "42.5");
  EXPECT_EQ(none->text(), "");
  // UpdateLabel writes the given value directly; the slider itself still stands at 42.5.
  v->UpdateLabel(7.25f);
  EXPECT_EQ(three->text(), "7.25");
}

TEST_F(DebugOverlaysTest, EditorValueShowsThePanelTextOfItsName) {
  DebugPanelInfo::Instance().SetEditorDefaultInfo("speed", "1.5");
  GTextField *text = nullptr, *other = nullptr;
  Overlay<ShowEditorValue>("speed", &text);
  // A name without a panel entry gives an empty text, not an error.
  Overlay<ShowEditorValue>("unknown", &other);
  Step();
  EXPECT_EQ(text->text(), "1.5");
  EXPECT_EQ(other->text(), "");
}

TEST_F(DebugOverlaysTest, DebugValueHandsTheProductToThePanel) {
  DebugPanelInfo::Instance().SetEditorDefaultInfo("gain_2", "3");
  Slider("Slider_2", 4);
  GTextField* text = nullptr;
  ShowDebugValue* d = Overlay<ShowDebugValue>("gain_2", &text);
  Step();
  EXPECT_EQ(d->progressVal(), 4.0f);
  // The product of the panel value 3 and the slider value 4. Changing either factor recomputes it
  // at once: 0.5 times 4 gives 2, then 0.5 times 10 gives 5.
  EXPECT_EQ(text->text(), "12");
  EXPECT_EQ(DebugPanelInfo::Instance().GetGameInfo("gain_2"), "12");
  d->setEditorVal(0.5f);
  EXPECT_EQ(DebugPanelInfo::Instance().GetGameInfo("gain_2"), "2");
  d->UpdateLabel(10);
  EXPECT_EQ(text->text(), "5");

  // Without a slider of its number the progress starts at 5; a text that is
  // not a number counts as 0.
  DebugPanelInfo::Instance().SetEditorDefaultInfo("plain", "fast");
  GTextField* plain = nullptr;
  ShowDebugValue* p = Overlay<ShowDebugValue>("plain", &plain);
  Step();
  EXPECT_EQ(p->progressVal(), 5.0f);
  EXPECT_EQ(plain->text(), "0");
  // Once the panel value is a number, the starting progress of 5 counts: 2 times 5 gives 10.
  p->setEditorVal(2);
  EXPECT_EQ(plain->text(), "10");
}

TEST_F(DebugOverlaysTest, PointShowsWhereATouchBegan) {
  engine::ui::GRoot* root = engine::ui::GRoot::inst();
  // The touch needs something to land on, so a shape of 1280 by 720 covers the point at 100, 200.
  auto* screen = engine::ui::NewObject<engine::ui::GGraph>("screen");
  screen->SetSize(1280, 720);
  root->AddChild(screen);
  GTextField* text = nullptr;
  Overlay<ShowPoint>("point", &text);
  Step();
  root->TouchBegin(0, 100, 200);
  root->TouchEnd(0, 100, 200);
  EXPECT_EQ(text->text(), "(100.0, 200.0)");
}

TEST_F(DebugOverlaysTest, MoveSampleOffsetsXByItsCurve) {
  // The inner brackets keep the macro from splitting its arguments at the commas inside the
  // braces. A quarter of the way from 0 to 10 is 2.5, past the last key its value holds, and an
  // empty curve gives 0.
  EXPECT_EQ((LinearCurve{{{0, 0}, {1, 10}}}.Evaluate(0.25f)), 2.5f);
  EXPECT_EQ((LinearCurve{{{0, 0}, {1, 10}}}.Evaluate(3)), 10.0f);
  EXPECT_EQ(LinearCurve{}.Evaluate(1), 0.0f);

  engine::Object* o = engine::Object::Create("mover");
  o->transform().SetPosition({3, 1, 2});
  MoveSample* m = o->AddComponent<MoveSample>();
  m->curve.keys = {{0, 0}, {1, 10}};
  Step(1, 0.25);  // start
  Step(1, 0.25);
  const glm::vec3 p = o->transform().position();
  // The curve is added to the x from the start, not to the current one, so offsets do not pile up:
  // at time 0.5 the curve gives 5 and x is 8.
  EXPECT_NEAR(p.x, 3 + 10 * engine::Time::time(), 1e-4);
  EXPECT_EQ(p.y, 1.0f);
  EXPECT_EQ(p.z, 2.0f);
}

}  // namespace
#endif  // SP_DEVELOPMENT_BUILD
