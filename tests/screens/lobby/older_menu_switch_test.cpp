/*
 * Checks that the older settings panel's switches draw the stored settings, change them and
 * announce the change. Open creates the panel over the current profile; a toggle or tap then has
 * to reach the profile, the event listeners and the drawing alike. The listeners collect events in
 * lists, and ExpectDrawn compares label, knob and background in one go. They are installed before
 * the panel, so a list also holds anything sent while opening.
 */
#include <gtest/gtest.h>

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "lobby_fixture.h"
#include "meta/meta_fixture.h"
#include "profile/player_data_manager.h"
#include "screens/lobby/switch_manager.h"

namespace {

// The older settings panel's three switches over a new player's profile.
class SwitchTest : public testing_support::MetaTest {
 protected:
  void InstallServices() override {
    MetaTest::InstallServices();
    engine::canvas::RegisterCanvasComponents();
    RegisterSwitchComponents();
    // The flag says that the sound is off, so true in the effects or music list means switched
    // off.
    GlobalEventRegistry::Register(EventName::EFFECT, EventOwner(this), MethodTag("e"), [this](bool off) {
      effects.push_back(off);
    });
    GlobalEventRegistry::Register(EventName::MUSIC, EventOwner(this), MethodTag("m"), [this](bool off) {
      music.push_back(off);
    });
    GlobalEventRegistry::Register(EventText::GUIDE_FINISH, EventOwner(this), MethodTag("g"), [this](int code) {
      guides.push_back(code);
    });
  }
  // InstallServices has to have registered the switch components, as the panel is built from its
  // resource here. One frame runs before the drawing is read.
  engine::Object* Open() {
    engine::Object* panel = engine::Resources::Instantiate("menu/SettingSwitches");
    engine::World::Get().StepFrames(1, 1.0 / 60);
    return panel;
  }
  static SwitchManager* Switch(engine::Object* panel, const char* name) {
    return panel->FindChild(name)->GetComponent<SwitchManager>();
  }
  // What the switch draws: the label, the knob's x and the background's alpha.
  struct Drawn {
    std::string label;
    float knobX;
    float onAlpha;
  };
  static Drawn Draw(SwitchManager* s) {
    engine::Object* o = s->object();
    return {o->FindChild("Text")->GetComponent<engine::canvas::Text>()->text,
            o->FindChild("Button")->transform().localPosition().x,
            o->FindChild("onImage")->GetComponent<engine::canvas::Image>()->color.w};
  }
  // The knob stands at 81 when on and at -19, 100 to the left, when off. The object's name is
  // added to a failure because one check serves all three switches.
  static void ExpectDrawn(SwitchManager* s, bool off) {
    const Drawn d = Draw(s);
    EXPECT_EQ(d.label, off ? "OFF" : "ON") << s->object()->name();
    EXPECT_FLOAT_EQ(d.knobX, off ? -19.f : 81.f) << s->object()->name();
    EXPECT_FLOAT_EQ(d.onAlpha, off ? 0.f : 1.f) << s->object()->name();
  }
  PlayerDataManager& pdm() { return PlayerDataManager::GetInstance(); }
  std::vector<bool> effects, music;
  std::vector<int> guides;
};

TEST_F(SwitchTest, EachSwitchDrawsTheStoredValueAndTogglesIt) {
  engine::Object* panel = Open();
  // A new player hears everything and aims with assistance.
  for (const char* name : {"musicEffect", "musicVol", "aimSwitch"}) ExpectDrawn(Switch(panel, name), false);

  Switch(panel, "musicEffect")->Toggle();
  EXPECT_TRUE(pdm().P_playerinfo.m_IsEffectclose);
  EXPECT_TRUE(GlobalData::isCloseEffect());
  EXPECT_EQ(effects, std::vector<bool>{true});
  ExpectDrawn(Switch(panel, "musicEffect"), true);

  Switch(panel, "musicVol")->Toggle();
  EXPECT_TRUE(pdm().P_playerinfo.m_IsMusicClose);
  EXPECT_TRUE(GlobalData::isCloseMusic());
  EXPECT_EQ(music, std::vector<bool>{true});
  ExpectDrawn(Switch(panel, "musicVol"), true);

  // The sound settings are stored as closed and assisted aim as on, so switching off makes the
  // first two true and this one false. The aim switch reports guide code 51.
  Switch(panel, "aimSwitch")->Toggle();
  EXPECT_FALSE(pdm().IsAssistAim());
  EXPECT_EQ(guides, std::vector<int>{51});
  ExpectDrawn(Switch(panel, "aimSwitch"), true);

  // And back on.
  Switch(panel, "musicVol")->Toggle();
  EXPECT_FALSE(pdm().P_playerinfo.m_IsMusicClose);
  EXPECT_EQ(music, (std::vector<bool>{true, false}));
  ExpectDrawn(Switch(panel, "musicVol"), false);
  // Turning the music back on must not send an effect or guide event again.
  EXPECT_TRUE(effects.size() == 1 && guides.size() == 1);
}

TEST_F(SwitchTest, TheSwitchedValuesSurviveARestart) {
  engine::Object* panel = Open();
  Switch(panel, "musicEffect")->Toggle();
  Switch(panel, "aimSwitch")->Toggle();

  // The restart resets the state, installs the services and starts the profile again, in that
  // order. The panel is opened anew, so what it draws has to come from stored values. The
  // untouched musicVol must still be on.
  ResetAll();
  InstallServices();
  StartProfile();
  panel = Open();
  ExpectDrawn(Switch(panel, "musicEffect"), true);
  ExpectDrawn(Switch(panel, "musicVol"), false);
  ExpectDrawn(Switch(panel, "aimSwitch"), true);
  EXPECT_TRUE(pdm().P_playerinfo.m_IsEffectclose);
  EXPECT_FALSE(pdm().IsAssistAim());
}

// No frame runs between the lift and the checks, so the tap has to send its event and redraw the
// switch at once.
TEST_F(SwitchTest, AFingerTapTogglesOnce) {
  engine::Object* panel = Open();
  // "musicVol" sits at the panel's centre.
  engine::Pointer::Down(1, {0, 0});
  engine::Pointer::Up(1, {0, 0});
  EXPECT_EQ(music, std::vector<bool>{true});
  ExpectDrawn(Switch(panel, "musicVol"), true);
  // A finger that lifts outside the switch does not click it.
  engine::Pointer::Down(1, {0, 0});
  engine::Pointer::Up(1, {0, 300});
  // The finger lifts 300 away from where it pressed, so the count stays at the one event of the
  // first tap.
  EXPECT_EQ(music.size(), 1u);
}

}  // namespace
