/*
 * Drives the mission screen as a player would: open it, press tabs and collect buttons, let frames
 * pass, then read rows, red points, money and the reward pop-up. Open goes through the real screen
 * manager and hands back the mediator, from which Row, Names and Tabs read the view. Progress is
 * set through the saved daily counters before the screen opens. Rewards that depend on the time
 * are paid only after a further frame has brought the answer, so those tests check the money both
 * before and after a Step.
 */
#include "meta/mission_mediator.h"

#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/http.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/ui_names.h"
#include "meta/energy_mgr.h"
#include "meta_fixture.h"
#include "ui_packages/Mission.h"

namespace {

// Adds nothing to its base: it gives the reward pop-up a mediator to open with, so that
// RewardShown can read the data passed to it.
struct RewardMediator : FGUIMediator {};

// The mission screen on the shipped packages, over a started profile and
// energy, with the real screen manager and a fake clock at 09:00 UTC.
class MissionScreenTest : public testing_support::MetaTest {
 protected:
  // The clock is faked before the base set-up runs, so whatever that set-up reads from it is
  // already 09:00, an hour outside the free energy window.
  void SetUp() override {
    engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, 9, 0, 0, 0), 0);
    MetaTest::SetUp();
  }
  void InstallServices() override {
    MetaTest::InstallServices();
    // Has to follow the base call, which installs FakeScreens; the other way round the fakes would
    // win and no view would be built.
    GUIManager::SetImpl(nullptr);  // the real screens
    UINames::BindAll();
    engine::Assets::AddSearchRoot(SP_TEST_DATA_DIR);
    engine::ComponentRegistry::Register<MissionMediator>(UINames::MISSION_UI.mediatorClass);
    engine::ComponentRegistry::Register<RewardMediator>(UINames::GETREWARD_UI.mediatorClass);
    LayerManager::Init(engine::ui::GRoot::inst(), LayerIDS::All());
    engine::ui::UIPackage::AddPackage("Assets/FGUI/Res/Common");
  }
  void StartProfile() override {
    MetaTest::StartProfile();
    engine::Http::UseScripted();
    EnergyMgr::Instance().Init();
  }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames); }
  MissionMediator* Open() {
    GUIManager::Call(UINames::MISSION_UI, true);
    // The screen is not fetched in the same call that opens it: a few frames pass first. The cast
    // gives null if another mediator or none is there.
    Step(5);
    return dynamic_cast<MissionMediator*>(GUIManager::GetMediator(UINames::MISSION_UI));
  }
  Mission::UI_Com_mission* Row(MissionMediator* m, int i) {
    return dynamic_cast<Mission::UI_Com_mission*>(m->view()->m_missionList->GetChildAt(i));
  }
  std::vector<std::string> Names(MissionMediator* m) {
    std::vector<std::string> names;
    auto* list = m->view()->m_missionList.get();
    for (int i = 0; i < list->numItems(); ++i) names.push_back(Row(m, i)->m_name->text());
    return names;
  }
  void SetDaily(int type, int value) {
    auto& save = SaveManager::Instance();
    // The store can only add, so the difference is passed: with 4 stored and 10 wanted, 6 is
    // added. A lower value adds a negative number.
    save.addDailyDataByType(type, value - save.loadDailyDataByType(type));
  }
  std::vector<GameDefine::ObjectInfo> RewardShown() {
    auto* m = GUIManager::GetMediator(UINames::GETREWARD_UI);
    // A pop-up that is closed, has no mediator or got no data gives an empty list, so a test fails
    // on the size it expects instead of reading through null.
    if (!GUIManager::isOpen(UINames::GETREWARD_UI) || !m || !m->data()) return {};
    return m->data()->objectInfos;
  }
  Mission::UI_Com_missionTab* Tabs(MissionMediator* m) { return m->view()->m_missionTab.get(); }
};

TEST_F(MissionScreenTest, OpensOnTheDailyTabWithProgressTextsAndRewardCells) {
  // Three on counter 3 meets the first link of main chain 1, whose target is 1, but not the
  // second, whose target is 5. No daily mission is finished by it.
  SetDaily(3, 3);
  MissionMediator* m = Open();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->m_currentType, MissionDataManager::EN_MissionType::e_daily);
  EXPECT_TRUE(Tabs(m)->m_dailyBtn->selected());
  EXPECT_EQ(Names(m), (std::vector<std::string>{"Daily task 1", "Daily task 2", "Daily task 3", "Daily task 4"}));
  auto* row = Row(m, 1);
  EXPECT_EQ(row->name(), "Com_mission1");
  // The controller's pages as these tests see them: 1 for a reward that can be collected, 2 for an
  // unfinished mission, 3 for a collected one.
  EXPECT_EQ(row->m_c1->selectedIndex(), 2);
  EXPECT_EQ(row->m_process->title(), "undone");
  EXPECT_TRUE(row->m_reward1->visible());
  EXPECT_EQ(row->m_reward1->m_count->text(), "x400");
  EXPECT_FALSE(row->m_reward2->visible());
  EXPECT_FALSE(row->m_reward3->visible());
  // The main tab: chain 1's first link is collectable, collecting it shows "3/5".
  Tabs(m)->m_mainBtn->FireClick(true, true);
  EXPECT_EQ(m->m_currentType, MissionDataManager::EN_MissionType::e_mainLine);
  ASSERT_EQ(Names(m).size(), 2u);
  EXPECT_EQ(Row(m, 0)->m_c1->selectedIndex(), 1);
  EXPECT_TRUE(Tabs(m)->m_mainBtn->m_redPoint->visible());
  EXPECT_FALSE(Tabs(m)->m_dailyBtn->m_redPoint->visible());
  // The list is rebuilt within the click: row 0 now holds the chain's second link, with the same
  // counter measured against 5.
  Row(m, 0)->m_receiveBtn->FireClick(true, true);
  EXPECT_EQ(Row(m, 0)->m_c1->selectedIndex(), 2);
  EXPECT_EQ(Row(m, 0)->m_process->title(), "3/5");
  EXPECT_TRUE(Row(m, 0)->m_reward2->visible());
  Step(5);  // the reward pop-up's package
  // The pop-up gets all three reward slots of the mission, including those without a count, so the
  // size is 3 whatever was granted.
  EXPECT_EQ(RewardShown().size(), 3u);
  // Closed on the main tab, it opens again on the daily one.
  GUIManager::Call(UINames::MISSION_UI, false);
  m = Open();
  EXPECT_EQ(m->m_currentType, MissionDataManager::EN_MissionType::e_daily);
  EXPECT_TRUE(Tabs(m)->m_dailyBtn->selected());
  EXPECT_FALSE(Tabs(m)->m_mainBtn->selected());
  EXPECT_EQ(Names(m).size(), 4u);
}

TEST_F(MissionScreenTest, CollectingGrantsShowsTheRewardsAndMovesTheRowLast) {
  SetDaily(5, 10);
  // Counting starts before the screen opens, so the single event expected below covers opening and
  // collecting together.
  Count(EventText::RefreshRedPoint, "red");
  MissionMediator* m = Open();
  // Third in the table, but first on the screen, because collectable missions are listed ahead of
  // unfinished ones.
  ASSERT_EQ(Names(m).front(), "Daily task 3");
  EXPECT_TRUE(Tabs(m)->m_dailyBtn->m_redPoint->visible());
  const std::int32_t gold = profile().GoldMoney();
  Row(m, 0)->m_receiveBtn->FireClick(true, true);
  EXPECT_EQ(profile().GoldMoney(), gold + 600);
  EXPECT_EQ(Names(m).back(), "Daily task 3");
  EXPECT_EQ(Row(m, 3)->m_c1->selectedIndex(), 3);
  EXPECT_FALSE(Tabs(m)->m_dailyBtn->m_redPoint->visible());
  EXPECT_EQ(Seen("red"), 1);
  Step(5);
  ASSERT_EQ(RewardShown().size(), 3u);
  EXPECT_EQ(RewardShown()[0].objectNum, 600);
  Row(m, 3)->m_receiveBtn->FireClick(true, true);  // a collected row's button does nothing
  EXPECT_EQ(profile().GoldMoney(), gold + 600);
}

TEST_F(MissionScreenTest, TheVipMissionWaitsForTheNetworkTimeAndOtherAnswersCollectNothing) {
  // The purchase makes mission 1 collectable, yet its reward also needs a date to store, which is
  // why the click alone pays nothing.
  SaveManager::Instance().saveVIPPresent();
  MissionMediator* m = Open();
  const std::int32_t gold = profile().GoldMoney();
  // The answer to this ask reaches every listener, the open screen included. It must not be taken
  // for the answer to a press, since no row was pressed.
  GlobalEventRegistry::Send(EventName::GETNETTIME, false);  // another screen's ask
  Step(2);
  EXPECT_EQ(profile().GoldMoney(), gold);
  ASSERT_EQ(Names(m).front(), "Daily task 1");
  Row(m, 0)->m_receiveBtn->FireClick(true, true);
  EXPECT_EQ(profile().GoldMoney(), gold);  // waits for the answer
  Step();
  EXPECT_EQ(profile().GoldMoney(), gold + 200);
  EXPECT_EQ(SaveManager::Instance().getLastGetVipAwardDate(), (VipDate{2025, 3, 4}));
  EXPECT_EQ(Names(m).back(), "Daily task 1");
}

// One press of the window mission: the time of the click, the time at which the answer arrives,
// and whether the reward is then paid.
struct WindowCase {
  const char* name;
  int pressHour, pressMinute, answerHour, answerMinute;
  bool granted;
};
class MissionScreenWindows : public MissionScreenTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(MissionScreenWindows, TheWindowMissionIsGrantedOnlyInsideItsWindow) {
  const auto& c = GetParam();
  // Set before the screen opens, so that the list is built inside the window and the mission
  // stands first as collectable.
  engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, c.pressHour, c.pressMinute, 0, 0), 0);
  MissionMediator* m = Open();
  ASSERT_EQ(Names(m).front(), "Daily task 4");
  const std::int32_t gold = profile().GoldMoney();
  Row(m, 0)->m_receiveBtn->FireClick(true, true);
  // The clock moves between the click and the frame that answers it. Pressed at 13:59 and answered
  // at 14:30, the mission was open when clicked but is refused, because the answer's time decides.
  engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, c.answerHour, c.answerMinute, 0, 0), 0);
  Step();
  EXPECT_EQ(profile().GoldMoney(), gold + (c.granted ? 800 : 0));
  // Slot 0 belongs to the first window, and 2 marks it as used. A refusal must leave it alone, so
  // the window is not spent without a reward.
  EXPECT_EQ(EnergyMgr::Instance().m_timeOverArray[0] == 2, c.granted);
  // A refusal is told to the player in one dialog, caught by the fake boards; a grant shows none.
  EXPECT_EQ(boards_.dialogs.size(), c.granted ? 0u : 1u);
  if (!c.granted) {
    EXPECT_EQ(boards_.dialogs[0], "Please network to synchronize the local time");
  } else {
    EXPECT_EQ(Names(m).back(), "Daily task 4");
    EXPECT_EQ(Row(m, 3)->m_c1->selectedIndex(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Times, MissionScreenWindows,
                         ::testing::Values(WindowCase{"OneOClock", 13, 0, 13, 0, true},
                                           WindowCase{"AnsweredAtHalfPastTwo", 13, 59, 14, 30, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
