// The older menus' mission screen: its two lists of rows with rewards and
// states, the tabs, collecting with its own award pop-up, and the missions
// that wait for the network time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas_ui.h"
#include "engine/clock.h"
#include "engine/http.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/energy_mgr.h"
#include "meta/meta_fixture.h"
#include "meta/pop_ui_manager.h"
#include "profile/save_manager.h"
#include "screens/lobby/level_map.h"
#include "screens/lobby/older_menus.h"
#include "screens/lobby/older_missions.h"

namespace {

// The shipped missions over a started profile and energy, a fake clock at 09:00 UTC.
class OlderMissionTest : public testing_support::MetaTest {
 protected:
  // The clock is faked before the base SetUp runs, so anything the fixture's setup reads from it
  // already sees 4 March 2025, 09:00.
  void SetUp() override {
    engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, 9, 0, 0, 0), 0);
    MetaTest::SetUp();
  }
  // Open() looks up MissionUIManager on an instantiated canvas, so the component types have to be
  // registered before a test instantiates a menu.
  void InstallServices() override {
    MetaTest::InstallServices();
    engine::canvas::RegisterCanvasComponents();
    RegisterLevelMapComponents();
    RegisterOlderMenuComponents();
    RegisterPopUpComponents();
  }
  // Http is switched to scripted answers, so the time requests made by the waiting missions stay
  // off the network and are answered while a test steps frames.
  void StartProfile() override {
    MetaTest::StartProfile();
    engine::Http::UseScripted();
    EnergyMgr::Instance().Init();
  }
  static void Step(int frames = 1) { engine::World::Get().StepFrames(frames, 1.0 / 60); }
  void Open() {
    canvas = engine::Resources::Instantiate("menu/MissionCanvas");
    screen = canvas->GetComponent<MissionUIManager>();
    Step();
  }
  // The save only offers an add, so the helper adds the difference: a counter at 2 set to 3 adds
  // 1, and one already at 3 adds 0. The tests call it before Open().
  void SetDaily(int type, int value) {
    auto& save = SaveManager::Instance();
    save.addDailyDataByType(type, value - save.loadDailyDataByType(type));
  }
  // The index is the row's present place in the list, not a mission number. Collecting reorders
  // the rows, so fetch the row again afterwards. The index is not checked against the number of
  // children.
  engine::Object* Row(int list, int i) const { return screen->Content(list)->children()[static_cast<size_t>(i)]; }
  std::vector<std::string> Names(int list) const {
    std::vector<std::string> names;
    for (engine::Object* row : screen->Content(list)->children())
      names.push_back(row->GetComponent<MissionModel>()->mission().describe);
    return names;
  }
  static std::string Text(engine::Object* o, std::string_view path) {
    return o->Find(path)->GetComponent<engine::canvas::Text>()->text;
  }
  // Reads the object's own flag only. A child of a hidden list can still count as shown, which is
  // why rows of the list behind the other tab can be checked.
  static bool Shows(engine::Object* o, std::string_view path) { return o->Find(path)->activeSelf(); }
  // Clicks the button whether or not State1 is active, so tests can also press the button of a
  // collected row or of a hidden list.
  static void Collect(engine::Object* row) {
    row->Find("StatePanel/State1/GetButton")->GetComponent<engine::canvas::Button>()->Click();
  }
  // Both pointers stay null until Open() is called, and screen is a component of canvas.
  engine::Object* canvas = nullptr;
  MissionUIManager* screen = nullptr;
};

// With counter 3 at 3 no daily mission is collectable, but the first main-line one is, so the red
// point belongs on the second tab only.
TEST_F(OlderMissionTest, OpensOnTheDailyListWithRewardsStatesAndRedPoints) {
  SetDaily(3, 3);
  Open();
  EXPECT_EQ(screen->currentList(), 0);
  EXPECT_TRUE(Shows(canvas, "MissionScoll1"));
  EXPECT_FALSE(Shows(canvas, "MissionScoll2"));
  EXPECT_TRUE(Shows(canvas, "BottomBoard/Mission/Tab1/SelectImg"));
  EXPECT_FALSE(Shows(canvas, "BottomBoard/Mission/Tab2/SelectImg"));
  EXPECT_EQ(Names(0), (std::vector<std::string>{"Daily task 1", "Daily task 2", "Daily task 3", "Daily task 4"}));
  // An unfinished mission without a count, one reward.
  engine::Object* row = Row(0, 1);
  // State2 is the unfinished state and holds two alternatives: State_1 carries progress text such
  // as 3/5, State_2 is for missions without a count.
  EXPECT_TRUE(Shows(row, "StatePanel/State2"));
  EXPECT_FALSE(Shows(row, "StatePanel/State1"));
  EXPECT_TRUE(Shows(row, "StatePanel/State2/State_2"));
  EXPECT_FALSE(Shows(row, "StatePanel/State2/State_1"));
  EXPECT_TRUE(Shows(row, "AwardPanel/Award1"));
  EXPECT_EQ(Text(row, "AwardPanel/Award1/Num"), "x400");
  EXPECT_FALSE(Shows(row, "AwardPanel/Award2"));
  EXPECT_FALSE(Shows(row, "AwardPanel/Award3"));
  // The main line: its first link is collectable; the main tab has the red point.
  ASSERT_EQ(Names(1).size(), 2u);
  EXPECT_TRUE(Shows(Row(1, 0), "StatePanel/State1"));
  EXPECT_TRUE(Shows(canvas, "BottomBoard/Mission/Tab2/NewMess"));
  EXPECT_FALSE(Shows(canvas, "BottomBoard/Mission/Tab1/NewMess"));
}

TEST_F(OlderMissionTest, ATabShowsItsListGrowingAndTheShownTabChangesNothing) {
  Open();
  canvas->Find("BottomBoard/Mission/Tab2")->GetComponent<engine::canvas::Button>()->Click();
  engine::Object* main = canvas->FindChild("MissionScoll2");
  EXPECT_EQ(screen->currentList(), 1);
  EXPECT_TRUE(main->activeSelf());
  EXPECT_FALSE(Shows(canvas, "MissionScoll1"));
  EXPECT_TRUE(Shows(canvas, "BottomBoard/Mission/Tab2/SelectImg"));
  // The click itself sets the scale to 0.8, before a frame has run. The 15 frames below are a
  // quarter of a second, enough for the list to reach full size.
  EXPECT_FLOAT_EQ(main->transform().localScale().x, 0.8f);
  Step(15);
  EXPECT_FLOAT_EQ(main->transform().localScale().x, 1.0f);
  // Choosing the list already shown must not restart the growth, which would put the scale back to
  // 0.8.
  screen->ClickButton(1);
  EXPECT_FLOAT_EQ(main->transform().localScale().x, 1.0f);
  // Closed on the main list, it opens again on the daily one.
  canvas->SetActive(false);
  canvas->SetActive(true);
  EXPECT_EQ(screen->currentList(), 0);
  EXPECT_TRUE(Shows(canvas, "MissionScoll1"));
}

TEST_F(OlderMissionTest, CollectingGrantsShowsTheAwardPopAndMovesTheRowLast) {
  // Counter 5 at 10 makes Daily task 3 collectable, and a collectable row is sorted ahead of the
  // unfinished ones.
  SetDaily(5, 10);
  // Counting starts before Open(), so the single event expected below covers opening and
  // collecting together.
  Count(EventText::RefreshRedPoint, "red");
  Open();
  ASSERT_EQ(Names(0).front(), "Daily task 3");
  EXPECT_TRUE(Shows(canvas, "BottomBoard/Mission/Tab1/NewMess"));
  const std::int32_t gold = profile().GoldMoney();
  Collect(Row(0, 0));
  EXPECT_EQ(profile().GoldMoney(), gold + 600);
  EXPECT_EQ(Names(0).back(), "Daily task 3");
  EXPECT_TRUE(Shows(Row(0, 3), "StatePanel/State3"));
  EXPECT_FALSE(Shows(canvas, "BottomBoard/Mission/Tab1/NewMess"));
  EXPECT_EQ(Seen("red"), 1);
  engine::Object* pop = screen->AwardPop();
  ASSERT_TRUE(pop->activeSelf());
  EXPECT_EQ(Text(pop, "Award1/Num"), "x600");
  pop->Find("CloseButton")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_FALSE(pop->activeSelf());
  // The collected row's button collects nothing.
  Collect(Row(0, 3));
  EXPECT_EQ(profile().GoldMoney(), gold + 600);
  EXPECT_FALSE(pop->activeSelf());
}

TEST_F(OlderMissionTest, ACountedMainLineMissionShowsItsProgress) {
  SetDaily(3, 3);
  Open();
  // A hidden list's buttons do nothing.
  Collect(Row(1, 0));
  EXPECT_TRUE(Shows(Row(1, 0), "StatePanel/State1"));
  // The same press works once the main list is the current one.
  screen->ClickButton(1);
  Collect(Row(1, 0));
  engine::Object* row = Row(1, 0);
  EXPECT_TRUE(Shows(row, "StatePanel/State2/State_1"));
  EXPECT_FALSE(Shows(row, "StatePanel/State2/State_2"));
  // The row now in front needs 5, and the 3 already counted still show after the collection.
  EXPECT_EQ(Text(row, "StatePanel/State2/State_1"), "3/5");
}

struct VipCase {
  const char* name;
  VipDate last;  // the last VIP collection's date
  bool granted;
};

class OlderMissionVipTest : public OlderMissionTest, public testing::WithParamInterface<VipCase> {};

TEST_P(OlderMissionVipTest, TheVipMissionIsGrantedOnlyOnALaterNetworkDate) {
  const VipCase& c = GetParam();
  SaveManager::Instance().saveVIPPresent();
  // NeverCollected writes nothing, so that case runs on a save without a stored date rather than
  // on a written 1970 one.
  if (c.last.year > 1970) SaveManager::Instance().saveLastGetVipAwardDate(c.last);
  Open();
  ASSERT_EQ(Names(0).front(), "Daily task 1");
  const std::int32_t gold = profile().GoldMoney();
  Collect(Row(0, 0));
  EXPECT_EQ(profile().GoldMoney(), gold);  // waits for the answer
  Step();
  EXPECT_EQ(profile().GoldMoney(), gold + (c.granted ? 200 : 0));
  EXPECT_EQ(screen->AwardPop()->activeSelf(), c.granted);
  // A grant stores the date of the answer, 4 March 2025, which blocks a second one that day; a
  // refusal leaves the old date as it was.
  EXPECT_EQ(SaveManager::Instance().getLastGetVipAwardDate(), c.granted ? (VipDate{2025, 3, 4}) : c.last);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Dates, OlderMissionVipTest,
                         testing::Values(VipCase{"NeverCollected", {1970, 1, 1}, true},
                                         VipCase{"CollectedYesterday", {2025, 3, 3}, true},
                                         VipCase{"CollectedToday", {2025, 3, 4}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OlderMissionTest, NoNetworkTimeShowsTheNetworkErrorBoardAndGrantsNothing) {
  SaveManager::Instance().saveVIPPresent();
  Open();
  const std::int32_t gold = profile().GoldMoney();
  Collect(Row(0, 0));
  // The failure is sent before any frame runs, so it arrives ahead of the scripted answer and must
  // drop the waiting mission.
  GlobalEventRegistry::Send(EventName::GETNETTIMERESULT, false);
  EXPECT_FALSE(engine::Object::FindAllContaining("NetErrorBoard").empty());
  Step();  // a later answer finds nothing waiting
  EXPECT_EQ(profile().GoldMoney(), gold);
}

// The hour and minute are the time when the answer arrives, not when the button is pressed.
struct WindowCase {
  const char* name;
  int answerHour, answerMinute;
  bool granted;
};

class OlderMissionWindowTest : public OlderMissionTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(OlderMissionWindowTest, TheWindowMissionIsGrantedOnlyInsideItsWindow) {
  const WindowCase& c = GetParam();
  // Moved from 09:00 to 13:00 before opening, so that Daily task 4 is collectable and stands
  // first.
  engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, 13, 0, 0, 0), 0);
  Open();
  ASSERT_EQ(Names(0).front(), "Daily task 4");
  const std::int32_t gold = profile().GoldMoney();
  Collect(Row(0, 0));
  // The clock moves between the press and the answer. Both cases press at 13:00, but an answer at
  // 14:30 is refused, so the decision rests on the answer's time.
  engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, c.answerHour, c.answerMinute, 0, 0), 0);
  Step();
  EXPECT_EQ(profile().GoldMoney(), gold + (c.granted ? 800 : 0));
  // Comparing with the flag checks both directions: the slot is 2 after a grant and must not be 2
  // after a refusal.
  EXPECT_EQ(EnergyMgr::Instance().m_timeOverArray[0] == 2, c.granted);
  EXPECT_EQ(boards_.dialogs, c.granted ? std::vector<std::string>{}
                                       : std::vector<std::string>{"Please network to synchronize the local time"});
}

INSTANTIATE_TEST_SUITE_P(Times, OlderMissionWindowTest,
                         testing::Values(WindowCase{"Inside", 13, 30, true}, WindowCase{"AfterTheWindow", 14, 30, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu's missions button opens this screen, and back leaves it.
TEST_F(OlderMissionTest, TheMenusMissionsButtonOpensTheScreen) {
  engine::Object::Create("MainSceneControl")->AddComponent<MainSceneControl>();
  engine::Resources::Instantiate("menu/MainCanvas");
  Step();
  MainFunc::gotoMission();
  engine::Object* shown = MainFunc::current();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->GetComponent<MissionUIManager>(), nullptr);
  EXPECT_EQ(shown->GetComponent<MissionUIManager>()->Content(0)->children().size(), 4u);
  // The back event is sent to the shown screen as its target, without pressing a button.
  GlobalEventRegistry::SendTarget(shown, EventName::MAINMENUBACK);
  EXPECT_TRUE(MainFunc::mainIsCurrent());
}

}  // namespace
