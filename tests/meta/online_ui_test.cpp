/*
 * Runs the online-time reward panel on real template instances and checks its rows against the
 * save manager's step states. A test sets an online time, runs a state check, opens the panel and
 * then reads which children of a row are active, what its text says and what a claim paid. Row i
 * follows OnlineStates[i]: 0 is not begun, 1 counting down, 2 claimable and 3 claimed. Components
 * have to be registered and the online data loaded before the panel is first opened, which the
 * fixture does during set-up.
 */
#include "meta/online_ui.h"

#include <gtest/gtest.h>

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "meta/pop_ui_manager.h"
#include "meta_fixture.h"
#include "profile/save_manager.h"

namespace {

// The older panel over the shipped steps (300, 900 and 1800 s; step 0 pays
// 500 gold and one grenade 401).
class OnlinePanelTest : public testing_support::MetaTest {
 protected:
  void InstallServices() override {
    MetaTest::InstallServices();
    engine::canvas::RegisterCanvasComponents();
    RegisterPopUpComponents();
  }
  void StartProfile() override {
    MetaTest::StartProfile();
    save().LoadOnlineData();
  }
  SaveManager& save() { return SaveManager::Instance(); }
  // Sets the total directly, so no frames have to pass. One check does not carry a step through
  // every state: CheckAt(0) starts step 0, CheckAt(300) makes it claimable, and another check
  // starts step 1.
  void CheckAt(float seconds) {
    save().OnlineTime = seconds;
    save().CheckState();
  }
  // The panel is created once and later only reactivated, so rows and pointers to them outlive a
  // close and reopen.
  OnlineUI* Open() {
    if (!panel_) panel_ = engine::Resources::Instantiate("common/OnlineUI");
    panel_->SetActive(true);
    return panel_->GetComponent<OnlineUI>();
  }
  ActivityItem* Row(OnlineUI* ui, int i) { return ui->m_itemArray.at(static_cast<size_t>(i)).get(); }
  bool Shown(ActivityItem* row, const char* child) { return row->object()->Find(child)->activeSelf(); }
  std::string Time(ActivityItem* row) {
    return row->object()->Find("TimeText")->GetComponent<engine::canvas::Text>()->text;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::World::Get().Step(0.1);
  }
  engine::Object* panel_ = nullptr;
};

TEST_F(OnlinePanelTest, RowsShowEachStepsStateAndRewards) {
  CheckAt(0);
  CheckAt(300);
  CheckAt(300);  // step 1 starts counting at the next check
  ASSERT_EQ(save().OnlineStates, (std::vector<std::int32_t>{2, 1, 0}));
  OnlineUI* ui = Open();
  ASSERT_EQ(ui->m_itemArray.size(), 3u);
  EXPECT_EQ(ui->m_rewardsArray, (std::vector<std::int32_t>{10001, 10002, 10003}));
  ActivityItem* claimable = Row(ui, 0);
  EXPECT_TRUE(Shown(claimable, "UnGetButton"));
  EXPECT_FALSE(Shown(claimable, "TimeText"));
  EXPECT_EQ(claimable->object()->Find("Grid")->children().size(), 2u);
  ActivityItem* counting = Row(ui, 1);
  EXPECT_TRUE(Shown(counting, "WaitButton"));
  EXPECT_TRUE(Shown(counting, "TimeText"));
  ActivityItem* waiting = Row(ui, 2);
  EXPECT_EQ(Time(waiting), ActivityItem::kNotStarted);
  EXPECT_FALSE(Shown(waiting, "WaitButton"));

  // Leaves 125.4 s of the 900 s step, shown as 125 whole seconds: 2 minutes and 5 seconds.
  save().OnlineTime = 900 - 125.4f;
  Frames(11);  // past the 0.99 s refresh
  EXPECT_EQ(Time(counting), "Remaining Time: <color=#00ff00>02:05</color>");
  EXPECT_EQ(Time(waiting), ActivityItem::kNotStarted);
}

TEST_F(OnlinePanelTest, TheCountdownIsOnWholeSecondsAndNeverNegative) {
  const struct {
    float left;
    // Seconds are rounded to the nearest, so 59.6 carries over to 01:00 while 59.4 stays at 00:59.
    // Minutes do not roll into hours, hence 60:00.
    const char* text;
  } cases[] = {{125.4f, "02:05"}, {59.6f, "01:00"}, {59.4f, "00:59"}, {0, "00:00"}, {-10, "00:00"}, {3600, "60:00"}};
  for (const auto& c : cases) EXPECT_EQ(ActivityItem::TimeText(c.left), c.text) << c.left;
}

TEST_F(OnlinePanelTest, AClaimPaysItsRewardsOnceAndStoresTheStep) {
  CheckAt(0);
  CheckAt(300);
  OnlineUI* ui = Open();
  ActivityItem* row = Row(ui, 0);
  const int gold = profile().GoldMoney();
  const int grenades = items().getItemNumById(401);
  engine::Object* claim = row->object()->Find("UnGetButton");
  claim->GetComponent<engine::canvas::Button>()->Click();
  // The same button again, with the claim already made: the state has moved from 2 to 3, so the
  // gold must rise by 500 and not by 1000.
  claim->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_EQ(profile().GoldMoney(), gold + 500);
  EXPECT_EQ(items().getItemNumById(401), grenades + 1);
  EXPECT_EQ(save().OnlineStates[0], 3);
  EXPECT_TRUE(Shown(row, "GetButton"));
  EXPECT_FALSE(Shown(row, "UnGetButton"));
  auto dialogs = engine::Object::FindAllContaining("DialogBoard");
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs[0]->Find("CurUi/PanelBg/shopSuccess/buySuccessText")->GetComponent<engine::canvas::Text>()->text,
            "Successfully Received");

  // A row not claimable pays nothing, even when its button is pressed.
  Row(ui, 1)->GetAward();
  EXPECT_EQ(profile().GoldMoney(), gold + 500);
  // Reading the data back shows that the claim was stored and not just held in memory.
  save().LoadOnlineData();
  EXPECT_EQ(save().OnlineStates[0], 3);
}

TEST_F(OnlinePanelTest, ReopeningKeepsTheRowsAndClosingHidesThePanel) {
  OnlineUI* ui = Open();
  ActivityItem* first = Row(ui, 0);
  ui->object()->Find("CloseBtn")->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_FALSE(panel_->activeSelf());
  CheckAt(0);
  ui = Open();
  ASSERT_EQ(ui->m_itemArray.size(), 3u);
  EXPECT_EQ(Row(ui, 0), first);
  // Three children, not six: reopening must not add a second set of rows.
  EXPECT_EQ(panel_->Find("scrollrect/grid")->children().size(), 3u);
  // The row was built before CheckAt(0), so its wait button shows that reopening refreshes an
  // existing row.
  EXPECT_TRUE(Shown(first, "WaitButton"));
}

}  // namespace
