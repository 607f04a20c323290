/*
 * Checks the online-time rewards from the clock to the payout. CheckAt sets the time and lets
 * SaveManager advance the step states: 0 waiting, 1 counting, 2 claimable, 3 claimed. The sign
 * screen draws its rows from those states, and a claim moves a step from 2 to 3 and pays it.
 * Redraws come from events, so a test that changes the time while the screen is open sends
 * UpdateCountdown before reading a row.
 */
#include "screens/lobby/sign_mediator.h"

#include <gtest/gtest.h>

#include "engine/assets.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "framework/ui/layer_manager.h"
#include "framework/ui/ui_names.h"
#include "lobby_fixture.h"
#include "meta/meta_fixture.h"
#include "meta/rank_manager.h"
#include "meta/item_manager.h"
#include "support/case_names.h"
#include "ui_packages/Sign.h"

namespace {

// The online-time screen on the shipped packages and tables (steps at 300,
// 900 and 1800 s; step 0 pays 500 gold and one grenade 401).
class SignScreenTest : public testing_support::MetaTest {
 protected:
  void InstallServices() override {
    MetaTest::InstallServices();
    lobby_test::InstallScreens();
    engine::ComponentRegistry::Register<SignMediator>(UINames::SIGN_UI.mediatorClass);
  }
  // The online data is loaded after the base profile has started, so times and states are in place
  // before a test uses them.
  void StartProfile() override {
    MetaTest::StartProfile();
    SaveManager::Instance().LoadOnlineData();
  }
  SaveManager& save() { return SaveManager::Instance(); }
  void Step(int frames = 1) { engine::World::Get().StepFrames(frames); }
  // The energy system's minute check at an online time.
  void CheckAt(float seconds) {
    // Sets the total time rather than adding to it, then runs the check that moves the states.
    // Moving the time alone changes no state.
    save().OnlineTime = seconds;
    save().CheckState();
  }
  // Null when the sign mediator is not the one behind the screen; the frames let the list fill
  // before rows are read.
  SignMediator* Open() {
    GUIManager::Call(UINames::SIGN_UI, true);
    Step(5);
    return dynamic_cast<SignMediator*>(GUIManager::GetMediator(UINames::SIGN_UI));
  }
  Sign::UI_Com_rewardSign* Row(SignMediator* m, int i) {
    return dynamic_cast<Sign::UI_Com_rewardSign*>(m->view()->m_signList->GetChildAt(i));
  }
  using States = std::vector<std::int32_t>;
};

// A check that completes a step does not start the next one. At 300 step 0 turns claimable while
// step 1 still waits, and only the check at 360 sets step 1 counting; 900 and 960 repeat this for
// step 2.
TEST_F(SignScreenTest, StepsCountClaimAndCountOnOneAfterAnother) {
  CheckAt(0);
  EXPECT_EQ(save().OnlineStates, (States{1, 0, 0}));
  CheckAt(299);
  EXPECT_EQ(save().OnlineStates, (States{1, 0, 0}));
  CheckAt(300);
  EXPECT_EQ(save().OnlineStates, (States{2, 0, 0}));
  SignMediator* m = Open();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->Claim(0));
  EXPECT_EQ(save().OnlineStates, (States{3, 0, 0}));
  CheckAt(360);
  EXPECT_EQ(save().OnlineStates, (States{3, 1, 0}));
  CheckAt(900);
  EXPECT_EQ(save().OnlineStates, (States{3, 2, 0}));
  // A claimable step does not hold the next one back from counting.
  CheckAt(960);
  EXPECT_EQ(save().OnlineStates, (States{3, 2, 1}));
  CheckAt(1800);
  EXPECT_EQ(save().OnlineStates, (States{3, 2, 2}));
}

TEST_F(SignScreenTest, RowsShowThresholdRewardsStateAndCountdown) {
  CheckAt(174.6f);  // 125.4 s left on step 0
  SignMediator* m = Open();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->view()->m_signList->numItems(), 3);
  auto* row = Row(m, 0);
  // Thresholds are shown in minutes: 300 s gives 5 here and 1800 s gives 30 in the last row.
  EXPECT_EQ(row->m_notce->text(), "TOTAL LOGIN [color=#F86321]5[/color] \rMINUTES");
  EXPECT_EQ(row->m_reward1->m_name->text(), "x500");
  EXPECT_EQ(row->m_reward2->m_name->text(), "x1");
  // The page of this controller equals the step's state, so 1 is counting and the waiting row
  // below has 0.
  EXPECT_EQ(row->m_c1->selectedIndex(), 1);
  EXPECT_EQ(row->m_receiveTime->text(), "02:05");
  EXPECT_EQ(Row(m, 1)->m_c1->selectedIndex(), 0);
  EXPECT_EQ(Row(m, 2)->m_notce->text(), "TOTAL LOGIN [color=#F86321]30[/color] \rMINUTES");
  // The countdown follows the redraw tick.
  save().OnlineTime = 240.4f;
  // 300 - 240.4 leaves 59.6 s, shown as a full minute. No state check runs here, so the new text
  // comes from the redraw alone.
  GlobalEventRegistry::Send(EventText::UpdateCountdown);
  EXPECT_EQ(Row(m, 0)->m_receiveTime->text(), "01:00");
}

struct Countdown {
  const char* name;
  // Seconds until the threshold; negative once it has passed.
  float left;
  const char* text;
};
class CountdownText : public ::testing::TestWithParam<Countdown> {};
// Seconds are rounded before they are split into minutes: 59.6 becomes 60 and so 01:00, where
// splitting first would give 00:60. 125.4 becomes 125, two minutes and five seconds, and anything
// below zero is held at zero.
TEST_P(CountdownText, WholeSecondsNeverSixtyNeverNegative) {
  EXPECT_EQ(SignMediator::CountdownText(GetParam().left), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(Sign, CountdownText,
                         ::testing::Values(Countdown{"MinutesAndSeconds", 125.4f, "02:05"},
                                           Countdown{"RoundsUpToAWholeMinute", 59.6f, "01:00"},
                                           Countdown{"JustUnderAMinute", 59.4f, "00:59"},
                                           Countdown{"PastTheThresholdShowsZero", -10.f, "00:00"}),
                         testing_support::CaseName{});

TEST_F(SignScreenTest, AClaimGrantsTheWholeStepOnceAndIsStored) {
  CheckAt(0);
  SignMediator* m = Open();
  ASSERT_NE(m, nullptr);
  const std::int32_t gold = profile().GoldMoney();
  // A step in state 1 is refused and pays nothing, even when Claim is called directly instead of
  // through the button.
  EXPECT_FALSE(m->Claim(0));  // still counting
  EXPECT_EQ(profile().GoldMoney(), gold);
  CheckAt(300);
  // Redraws the row as claimable before its button is clicked.
  GlobalEventRegistry::Send(EventText::UpdateCountdown);
  const int grenades = ItemManager::instance().getItemNumById(401);
  Row(m, 0)->m_receiveBtn->FireClick(true, true);
  EXPECT_EQ(profile().GoldMoney(), gold + 500);
  EXPECT_EQ(ItemManager::instance().getItemNumById(401), grenades + 1);
  EXPECT_EQ(Row(m, 0)->m_c1->selectedIndex(), 3);
  // The step is in state 3 now, so neither another click nor a direct call may pay again.
  Row(m, 0)->m_receiveBtn->FireClick(true, true);
  EXPECT_FALSE(m->Claim(0));
  EXPECT_EQ(profile().GoldMoney(), gold + 500);
  Restart();
  // Both the claimed state and the gold must survive; losing only the state would let the step be
  // paid twice.
  EXPECT_EQ(SaveManager::Instance().OnlineStates[0], 3);
  EXPECT_EQ(profile().GoldMoney(), gold + 500);
}

TEST_F(SignScreenTest, EachFlightAnnouncesOneSecondOfRealTimeLaterEvenWhenHiddenAndPaused) {
  CheckAt(0);
  CheckAt(300);
  SignMediator* m = Open();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->Claim(0));
  // Counting begins after the claim, so changes announced during the claim itself are left out.
  Count(EventName::PLAYERDATACHANGE, "change");
  // Stops game time, and the next line hides the screen; a delay tied to either would never end.
  engine::World::Get().SetTimeScale(0);
  GUIManager::Call(UINames::SIGN_UI, false);
  engine::World::Get().StepFor(0.9);
  EXPECT_EQ(Seen("change"), 0);
  engine::World::Get().StepFor(0.2);
  // 1.1 s have passed in all. Step 0 pays gold and a grenade, which makes two flights and two
  // announcements, and the further two seconds add none.
  EXPECT_EQ(Seen("change"), 2);
  engine::World::Get().StepFor(2);
  EXPECT_EQ(Seen("change"), 2);
}

// The gold text still reads 1234 after the change to 99, because a hidden screen ignores it.
TEST_F(SignScreenTest, CurrencyTextsFollowChangesOnlyWhileShown) {
  SignMediator* m = Open();
  ASSERT_NE(m, nullptr);
  auto* top = m->view()->m_signTopCom.get();
  SetGold(1234);
  EXPECT_EQ(top->m_coinTxt->text(), "[color=#FFFFFF,#9DAAB0]1234[/color]");
  SetDiamonds(77);
  EXPECT_EQ(top->m_diamondTxt->text(), "[color=#FFFFFF,#9DAAB0]77[/color]");
  GUIManager::Call(UINames::SIGN_UI, false);
  Step(5);
  SetGold(99);
  EXPECT_EQ(top->m_coinTxt->text(), "[color=#FFFFFF,#9DAAB0]1234[/color]");
}

}  // namespace
