// The older tutorial: its saved step at start, its start and finish code
// machine over a small table `guide`, the rows it passes over and the ones
// the level keeps back, and what a shown row does to the canvas.
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_flow_components.h"
#include "battle/older_guide.h"
#include "combat/combat_components.h"
#include "combat/economy_fixture.h"
#include "combat/services/battle_services.h"
#include "config/config_manager.h"
#include "config/function_switch.h"
#include "engine/canvas_ui.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "framework/time/pause_game_manager.h"
#include "profile/save_manager.h"

namespace {

using battle::GuideManager;
using R = GlobalEventRegistry;

// A title line comes first, then the line of column names. The 30 values of each row in kRows
// stand in this column order, so a column added here needs a value in all five rows.
constexpr const char* kHeader =
    "older tutorial\nID,level,level_out,guide_order,guide_step,together,conditions_start,conditions_finish,skip,"
    "skipNext,musicId,god_state,start_UI,unlock_UI,wpn_ID,send_diamond,goods_ID,pause,masking,button,finger,"
    "finger_X,finger_Y,finger_ctrl,dialog,dialog_X,dialog_Y,guide_word,camera,camera_object\n";

// Order 1: a tap step (pausing, shaded, the fire button lifted) and a fire
// step that pays 5 diamonds; order 2: a reload step that begins on code 1.
constexpr const char* kRows =
    "1,1,-1,1,1,-1,1,1,0,-1,-1,0,-1,5,-1,-1,-1,1,1,6,1,10,20,0,4,0,0,Tap to go on,-1,-1\n"
    "2,1,-1,1,2,-1,2,13,0,-1,-1,0,-1,5,-1,5,-1,0,0,-1,0,0,0,0,-1,0,0,Fire,-1,-1\n"
    "3,1,-1,2,1,-1,1,9,0,-1,-1,0,-1,5,-1,-1,-1,0,0,-1,0,0,0,0,-1,0,0,Reload,-1,-1\n"
    "4,2,-1,3,1,-1,3,9,2,-1,-1,0,-1,5,-1,-1,-1,0,0,-1,0,0,0,0,-1,0,0,Upgrade,-1,-1\n"
    "5,2,-1,4,1,-1,3,9,0,-1,-1,0,-1,5,-1,-1,-1,0,0,-1,0,0,0,0,-1,0,0,Next,-1,-1\n";

// Swaps a table's rows for the given text. The reader is emptied first because it is the one the
// whole game code reads, and the tests count on seeing only their own rows.
void Replace(const char* table, const std::string& text) {
  config::CSVReader& reader = config::ConfigManager::GetCsvData(table);
  reader.Clear();
  reader.LoadText(table, text);
}

// Each test sets the switch, the level and the saved step first and only then asks for
// GuideManager::Instance(), because the manager takes up its saved step at that first call. Later
// changes to the saved step need a Rerun.
class OlderGuide : public testing_support::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    Prepare();
  }
  // Each run: the tutorial switch on, the table, the components, a canvas.
  void Prepare() {
    // Has to be set before the first GuideManager::Instance(): with the switch off at that point
    // the manager does not react to start codes.
    config::FunctionSwitch::Instance().m_isGuide = true;
    Replace("guide", std::string(kHeader) + kRows);
    RegisterCombatComponents();
    RegisterBattleFlowComponents();
    GlobalData::Instance().m_levelNum = 1;
    // Marks level 1 as open (state 1).
    SaveManager::Instance().saveLevelStatus(1, 1);
    controls_ = engine::Object::Create("joyStickControl");
    fire_ = engine::Object::Create("fireButton", controls_);
    engine::Object::Create("crouchButton", controls_);
    // The crouch button is there to make the place testable: a fire button simply put back as last
    // child would land at index 1, so finding it at 0 later shows that its old place is restored.
    fire_->SetSiblingIndex(0);
  }
  // A new start of the game over the same saved data: a step saved before it is read back
  // afterwards. Prepare creates new buttons, so pointers taken from controls_ or fire_ earlier
  // must not be used again.
  void Rerun() {
    Restart();
    Prepare();
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60.0); }
  void StepFor(double s) { engine::World::Get().StepFor(s, 1.0 / 60.0); }
  static void Start(int code) { R::Send(EventText::GUIDE_START, code); }
  static void Finish(int code) { R::Send(EventText::GUIDE_FINISH, code); }
  // Null while no step shows, as the manager then holds no guide object.
  static battle::GuideEffectManager* Shown() {
    engine::Object* o = GuideManager::Instance().m_guideSystem.get();
    return o ? o->GetComponentInChildren<battle::GuideEffectManager>(true) : nullptr;
  }
  static int Pauses() { return PauseGameManager::Instance().pauseCount(); }

  engine::Object* controls_ = nullptr;
  engine::Object* fire_ = nullptr;
};

TEST_F(OlderGuide, StartKeepsTheSavedStepAndTheDebugPathIsOffByDefault) {
  EXPECT_FALSE(GuideManager::is_guide_debug());
  SaveManager::Instance().saveGuide(1, 3);
  Rerun();
  EXPECT_EQ(GuideManager::Instance().GetCurrentID(), 3);
  // Row 3 has guide_order 2, so the order follows from the saved row and is not counted from 1.
  EXPECT_EQ(GuideManager::Instance().m_guideOrder, 2);
  Rerun();
  // Called only to create the manager: the start itself is what could overwrite the saved step.
  GuideManager::Instance();
  EXPECT_EQ(SaveManager::Instance().loadGuide(1), 3) << "a start must not write over the saved step";
}

TEST_F(OlderGuide, TheDebugPathExistsOnlyInDevelopmentBuilds) {
  SaveManager::Instance().saveGuide(1, 3);
  Rerun();
  // Comes after Rerun and before the first Instance(), so that the start already sees the flag. In
  // a development build the start then replaces the saved 3 by kDebugStep; in other builds the
  // setter changes nothing.
  GuideManager::SetGuideDebug(true);
  GuideManager& g = GuideManager::Instance();
  if constexpr (kDevelopmentBuild) {
    EXPECT_TRUE(GuideManager::is_guide_debug());
    EXPECT_EQ(g.GetCurrentID(), GuideManager::kDebugStep);
    EXPECT_EQ(SaveManager::Instance().loadGuide(1), GuideManager::kDebugStep);
  } else {
    EXPECT_FALSE(GuideManager::is_guide_debug());
    EXPECT_EQ(g.GetCurrentID(), 3);
    EXPECT_EQ(SaveManager::Instance().loadGuide(1), 3);
  }
}

TEST_F(OlderGuide, WithoutTheSwitchNothingListens) {
  config::FunctionSwitch::Instance().m_isGuide = false;
  GuideManager& g = GuideManager::Instance();
  // Code 1 would show row 1 if the switch were on.
  Start(1);
  EXPECT_FALSE(g.isGuide());
  EXPECT_EQ(g.m_guideSystem.get(), nullptr);
  EXPECT_TRUE(g.isShowActivity());
}

TEST_F(OlderGuide, StartAndFinishCodesWalkTheRows) {
  GuideManager& g = GuideManager::Instance();
  EXPECT_FALSE(g.isShowActivity()) << "steps 1 and 2 keep the activities back";
  Start(2);  // row 1 waits for code 1
  EXPECT_FALSE(g.isGuide());

  Start(1);
  ASSERT_TRUE(g.isGuide());
  battle::GuideEffectManager* shown = Shown();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->object()->FindChild("greyShade")->activeSelf());
  EXPECT_EQ(fire_->parent(), shown->object()) << "the highlighted button is lifted above the shade";
  engine::Object* hand = shown->object()->FindChild("hand");
  EXPECT_TRUE(hand->activeSelf());
  // 10 and 20 are finger_X and finger_Y of row 1.
  EXPECT_EQ(hand->transform().localPosition(), glm::vec3(10, 20, 0));
  engine::Object* board = shown->object()->FindChild("normalSmallBoard");
  EXPECT_TRUE(board->activeSelf());
  EXPECT_EQ(board->FindChild("boardText")->GetComponent<engine::canvas::Text>()->text, "Tap to go on");
  EXPECT_EQ(Pauses(), 0) << "a tap step pauses once taps count";

  // Row 1 has code 1 both as start and as finish condition. Sent as a start code it must not
  // finish the step, and 13 belongs to row 2, so neither call moves the guide on.
  Start(1);  // a start code while a step shows
  Finish(13);  // another row's finish code
  EXPECT_TRUE(g.isGuide());
  EXPECT_EQ(g.GetCurrentID(), 1);

  shown->OnPointerClick({});  // too early: the tap that opened the step
  EXPECT_TRUE(g.isGuide());
  // Taps count only after a short delay, and 0.6 seconds is past it. The pause begins at the same
  // point, so the game is never held by a step that cannot be tapped away yet.
  StepFor(0.6);
  EXPECT_EQ(Pauses(), 1);
  shown->OnPointerClick({});
  EXPECT_FALSE(g.isGuide());
  // Row 2 is now current but waits for start code 2, so nothing shows.
  EXPECT_EQ(g.GetCurrentID(), 2);
  EXPECT_EQ(fire_->parent(), controls_);
  EXPECT_EQ(fire_->siblingIndex(), 0);
  EXPECT_EQ(Pauses(), 0) << "the step gives back its pause";
  // The guide state changes at once, but the old object is gone from the world only after a frame.
  Step();
  EXPECT_EQ(engine::Object::FindByName("guideSystem"), nullptr);
  EXPECT_EQ(SaveManager::Instance().loadGuide(1), 1) << "saved only where a new order begins";

  Start(2);
  ASSERT_TRUE(g.isGuide());
  // Row 2 has 0 in its pause column.
  EXPECT_EQ(Pauses(), 0);
  const int diamonds = profile().Diamonds();
  Finish(13);
  // The 5 comes from send_diamond of row 2.
  EXPECT_EQ(profile().Diamonds(), diamonds + 5);
  // Row 3 opens order 2, so this finish saves, while the step from row 1 to row 2 stayed inside
  // order 1 and did not.
  EXPECT_EQ(SaveManager::Instance().loadGuide(1), 3);
  // Row 3 begins on code 1, which the finish sends itself.
  EXPECT_TRUE(g.isGuide());
  EXPECT_EQ(g.GetCurrentID(), 3);
  EXPECT_EQ(combat::Services::Instance().guideStep, 3);
}

TEST_F(OlderGuide, ARowAlreadyLearnedIsPassedOver) {
  SaveManager::Instance().saveGuide(1, 4);
  GlobalData::Instance().m_levelNum = 2;
  GuideModeFlags::SetGuideModeStatus(1);  // a weapon was upgraded before
  GuideManager& g = GuideManager::Instance();
  ASSERT_EQ(g.GetCurrentID(), 4);
  // Row 4 is the only one with a skip value of 2, and rows 4 and 5 both start on code 3. One code
  // therefore passes over row 4, saves row 5 as the start of order 4 and shows it.
  Start(3);
  EXPECT_EQ(g.GetCurrentID(), 5);
  EXPECT_EQ(SaveManager::Instance().loadGuide(1), 5);
  EXPECT_TRUE(g.isGuide()) << "the next order's row starts on the same code";
}

TEST_F(OlderGuide, ARowOfALaterLevelWaits) {
  SaveManager::Instance().saveGuide(1, 5);
  GuideManager& g = GuideManager::Instance();
  Start(3);  // row 5 belongs to level 2, the battle is level 1
  EXPECT_FALSE(g.isGuide());
  // The level is read when a start code arrives and not kept from the manager's creation, so the
  // same code works once the level fits.
  GlobalData::Instance().m_levelNum = 2;
  Start(3);
  EXPECT_TRUE(g.isGuide());
}

TEST_F(OlderGuide, AMissingHighlightButtonHidesTheStep) {
  engine::Object::Destroy(fire_);
  // Lets the destruction take effect, so that the step no longer finds the button.
  Step();
  GuideManager& g = GuideManager::Instance();
  Start(1);
  EXPECT_FALSE(g.isGuide());
  // The step is not used up: row 1 stays current, and no pause is left behind that nobody could
  // end.
  EXPECT_EQ(g.GetCurrentID(), 1);
  EXPECT_EQ(Pauses(), 0);
  Step();
  EXPECT_EQ(engine::Object::FindByName("guideSystem"), nullptr);
}

}  // namespace
