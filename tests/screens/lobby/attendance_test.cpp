/*
 * Checks the daily sign-in board and the record behind it: one payment a day, a month count that
 * restarts in another month, and cumulative awards claimed once each. A test sets the fake clock,
 * may write a stored record straight into the preferences, and then opens the board, which fills
 * its pages once the network time has answered. The month page signs in through AttendanceBook,
 * and the award page follows the new total. Records written by hand have to be in place before the
 * board is opened or the book is asked.
 */
#include "screens/lobby/attendance.h"

#include <gtest/gtest.h>

#include "engine/canvas_ui.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "meta/attendance_manager.h"
#include "lobby_fixture.h"
#include "meta/meta_fixture.h"
#include "meta/net_time.h"
#include "meta/pop_ui_manager.h"
#include "profile/pref_keys.h"
#include "support/case_names.h"

namespace {

namespace keys = prefkeys;

// Noon UTC of a date.
std::int64_t At(int year, int month, int day) { return engine::ToUnix(year, month, day, 12); }

// The sign-in board on the shipped templates and tables over a restartable
// store, with the device clock answering the network time. Row 1 of every
// month's table pays 11 diamonds; row 14 of "sign_in_31" two of item 403 and
// is doubled for VIP players; award n of sign_in_total needs n days and pays
// 500 * n gold and one of item 403.
class AttendanceTest : public testing_support::MetaTest {
 protected:
  // The board waits for a network time before it shows any days, so the object that answers is
  // created here. Its name matters: the test without a network finds it by that name to remove it.
  void InstallServices() override {
    MetaTest::InstallServices();
    lobby_test::InstallBoards();
    engine::Object::Create("NetTime")->AddComponent<GetNetTime>();
  }
  void Today(int year, int month, int day) { engine::Clock::SetFake(At(year, month, day)); }
  engine::DateTime Now() { return engine::Clock::Now(); }
  // Three frames are the default because the board needs the network time's answer before its
  // pages can be used.
  void Step(int frames = 3) { engine::World::Get().StepFrames(frames); }
  // A board as the daily first login makes it, once the network time has answered.
  engine::Object* Open() {
    // The name is set by hand because instantiating the template does not go through the manager,
    // and the tests look the board up by that name after closing it. A template that cannot be
    // made gives null.
    engine::Object* board = engine::Resources::Instantiate(AttendanceManager::kBoard);
    if (board) board->SetName(AttendanceManager::kBoardName);
    Step();
    return board;
  }
  AttendanceMonth* Month(engine::Object* board) { return board->Find("board/leftBoard/monthPage")->GetComponent<AttendanceMonth>(); }
  AttendanceAdd* Add(engine::Object* board) {
    return board->Find("board/rightBoard/scollAdd/allAddAward")->GetComponent<AttendanceAdd>();
  }
  void Tap(engine::Object* o) { o->GetComponent<engine::canvas::Button>()->Click(); }
  bool Interactable(engine::Object* o) { return o->GetComponent<engine::canvas::Button>()->interactable; }
  std::string Text(engine::Object* o) { return o->GetComponent<engine::canvas::Text>()->text; }
  // A stored record: the last sign-in's date and the counts.
  void Signed(int year, int month, int day, int monthDays, int totalDays) {
    // Writes the preference keys directly, without the checks or rewards of a sign-in, so a test
    // can also store counts that do not match the date. The claim flags of the awards are left as
    // they are.
    engine::Prefs::SetInt(keys::kLastYear, year);
    engine::Prefs::SetInt(keys::kLastMonth, month);
    engine::Prefs::SetInt(keys::kLastDay, day);
    engine::Prefs::SetInt(keys::kAttendanceMonthDays, monthDays);
    engine::Prefs::SetInt(keys::kAttendanceDays, totalDays);
  }
  void SetUp() override {
    // The clock is set before the base SetUp, so the services and the profile already start on
    // this day.
    Today(2024, 3, 10);
    MetaTest::SetUp();
  }
};

// Walks one day from the untouched board through the sign-in, closing and a restart. The reward of
// 11 diamonds is checked after each further attempt, so a second payment by any of these ways
// would show.
TEST_F(AttendanceTest, TheBoardShowsTheMonthAndSignsInOnceADay) {
  const std::int32_t diamonds = profile().Diamonds();
  engine::Object* board = Open();
  ASSERT_NE(board, nullptr);
  AttendanceMonth* month = Month(board);
  // The day cells exist only after the network time has answered, and the checks below read them.
  ASSERT_TRUE(month->hasToday());
  EXPECT_EQ(Text(board->Find("board/leftBoard/monthPage/monthTitle/monnthNumText")), "3");
  EXPECT_EQ(Text(board->Find("board/leftBoard/monthPage/monthTitle/monthText")), "0");
  // 31 day cells in rows of five: 7 rows and one more.
  engine::Object* content = board->Find("board/leftBoard/monthPage/scroll");
  EXPECT_EQ(content->children().size(), 31u);
  // 8 rows in a height of 840 make 105 for each row.
  EXPECT_EQ(content->GetComponent<engine::canvas::RectTransform>()->sizeDelta.y, 840);
  EXPECT_EQ(Text(month->cell(4)->Find("underBoard/Text")), "700");
  // The double mark belongs to the table row: day 14 has it, day 13 does not.
  EXPECT_TRUE(month->cell(14)->Find("vipDouble")->activeSelf());
  EXPECT_FALSE(month->cell(13)->Find("vipDouble")->activeSelf());
  EXPECT_FALSE(month->cell(1)->Find("finishPanel")->activeSelf());
  ASSERT_TRUE(Interactable(month->signButton()));

  Tap(month->signButton());
  EXPECT_EQ(profile().Diamonds(), diamonds + 11);
  EXPECT_TRUE(month->cell(1)->Find("finishPanel")->activeSelf());
  // The month count and the total on the other page both change at once, without the board being
  // opened again.
  EXPECT_EQ(Text(board->Find("board/leftBoard/monthPage/monthTitle/monthText")), "1");
  EXPECT_EQ(Text(board->Find("board/rightBoard/addTitle/addText")), "1");
  EXPECT_TRUE(board->Find("checkText")->activeSelf());
  EXPECT_FALSE(Interactable(month->signButton()));
  EXPECT_EQ(AttendanceManager::GetLastAttendanceYear(), 2024);
  EXPECT_EQ(AttendanceManager::GetLastAttendanceMonth(), 3);
  EXPECT_EQ(AttendanceManager::GetLastAttendanceDay(), 10);
  // The check mark rises and is put back hidden.
  engine::World::Get().StepFor(2);
  EXPECT_FALSE(board->Find("checkText")->activeSelf());
  // Back at height 0, the text can rise from the same place the next time.
  EXPECT_EQ(board->Find("checkText")->transform().localPosition().y, 0);

  // Tapped again, or the page asked directly: nothing more.
  month->signButton()->GetComponent<engine::canvas::Button>()->interactable = true;
  // The button has just been made tappable by hand, so the refusal has to come from the record of
  // the last sign-in and not from the button. The direct call below skips the button altogether.
  Tap(month->signButton());
  month->SignIn();
  EXPECT_EQ(profile().Diamonds(), diamonds + 11);
  // Closed and opened again, and after a restart: today is signed.
  Tap(board->Find("closeButton"));
  // Closing takes effect while frames are stepped, so the lookup by name has to wait for them.
  Step();
  EXPECT_EQ(engine::Object::FindByName(AttendanceManager::kBoardName), nullptr);
  // The services are built anew over the same store, so what follows rests on what was saved. The
  // board is opened again because the old pointers no longer hold.
  Restart();
  board = Open();
  EXPECT_FALSE(Interactable(Month(board)->signButton()));
  EXPECT_TRUE(Month(board)->cell(1)->Find("finishPanel")->activeSelf());
  Month(board)->SignIn();
  EXPECT_FALSE(AttendanceBook::SignIn(Now()));
  EXPECT_EQ(profile().Diamonds(), diamonds + 11);
  EXPECT_EQ(AttendanceBook::MonthDays(), 1);
  EXPECT_EQ(AttendanceBook::TotalDays(), 1);
}

TEST_F(AttendanceTest, NoNetworkTimeShowsTheErrorBoardAndNoDays) {
  // With the answering object gone, and a frame stepped to let the removal take effect, no real
  // time can arrive before the failure is sent by hand below.
  engine::Object::Destroy(engine::Object::FindByName("NetTime"));
  Step(1);
  engine::Object* board = Open();
  GlobalEventRegistry::Send(EventName::GETNETTIMERESULT, false);
  Step(1);
  EXPECT_NE(engine::Object::FindByName("NetErrorBoard"), nullptr);
  EXPECT_TRUE(board->Find("board/leftBoard/monthPage/scroll")->children().empty());
  // Without a known date the page must not sign in, even when asked directly.
  Month(board)->SignIn();
  EXPECT_EQ(AttendanceBook::TotalDays(), 0);
}

// The last* fields and monthDays are the stored record, and year, month and day are today.
// daysAfter is also the row of the month's table that pays.
struct MonthCase {
  const char* name;
  int lastYear, lastMonth, lastDay, monthDays;
  int year, month, day;
  int daysAfter;  // month days after signing in today
};
class AttendanceMonthChange : public AttendanceTest, public ::testing::WithParamInterface<MonthCase> {};

// Signs in once on top of a stored record. The total is stored as 100 in each case and must become
// 101, so a new month restarts the month count and leaves the total alone.
TEST_P(AttendanceMonthChange, TheMonthCountRestartsOnlyInAnotherMonth) {
  const MonthCase& c = GetParam();
  Signed(c.lastYear, c.lastMonth, c.lastDay, c.monthDays, 100);
  Today(c.year, c.month, c.day);
  engine::Object* board = Open();
  // Read before the tap: the restart already shows here. In NextMonth the store holds 20, this
  // reads 0, and the sign-in makes it 1.
  const std::int32_t before = AttendanceBook::MonthDays();
  // The row is taken from the expected count, so a wrong count would also pay a different row than
  // the one compared below.
  const GameDefine::ObjectInfo reward = AttendanceBook::DayReward(Now(), c.daysAfter);
  const std::int32_t diamonds = profile().Diamonds(), gold = profile().GoldMoney();
  const std::int32_t held = items().getItemNumById(reward.objectId);
  Tap(Month(board)->signButton());
  EXPECT_EQ(before, c.daysAfter - 1);
  EXPECT_EQ(AttendanceBook::MonthDays(), c.daysAfter);
  EXPECT_EQ(AttendanceBook::TotalDays(), 101);
  EXPECT_EQ(AttendanceManager::GetLastAttendanceYear(), c.year);
  EXPECT_EQ(AttendanceManager::GetLastAttendanceDay(), c.day);
  // The reward of row daysAfter of this month's table.
  switch (reward.objectType) {
    case GameDefine::EN_ObjectType::ObjectDiamond: EXPECT_EQ(profile().Diamonds(), diamonds + reward.objectNum); break;
    case GameDefine::EN_ObjectType::ObjectGold: EXPECT_EQ(profile().GoldMoney(), gold + reward.objectNum); break;
    default: EXPECT_EQ(items().getItemNumById(reward.objectId), held + reward.objectNum); break;
  }
}

// The count follows sign-ins, not the date: a first sign-in on 28 March gives 1. The year counts
// as well: March 2024 with 5 days followed by March 2025 starts again at 1. FirstEver stores zeros
// for the date, as for a player who has never signed in.
INSTANTIATE_TEST_SUITE_P(
    Attendance, AttendanceMonthChange,
    ::testing::Values(MonthCase{"NextDaySameMonth", 2024, 3, 9, 5, 2024, 3, 10, 6},
                      MonthCase{"NextMonth", 2024, 2, 29, 20, 2024, 3, 1, 1},
                      MonthCase{"NewMonthLateInTheMonth", 2024, 2, 3, 2, 2024, 3, 28, 1},
                      MonthCase{"AcrossTheYearEnd", 2024, 12, 31, 31, 2025, 1, 1, 1},
                      MonthCase{"SameMonthAYearLater", 2024, 3, 9, 5, 2025, 3, 10, 1},
                      MonthCase{"TheLastDayOfA31DayMonth", 2024, 3, 30, 30, 2024, 3, 31, 31},
                      MonthCase{"FirstEver", 0, 0, 0, 0, 2024, 3, 10, 1}),
    testing_support::CaseName{});

// 2024 is a leap year, so its February has a table of 29 rows and that of 2025 one of 28.
TEST_F(AttendanceTest, EachMonthReadsTheTableOfItsLength) {
  auto table = [](int y, int m) { return AttendanceBook::DayTable(engine::FromUnix(At(y, m, 1))); };
  EXPECT_EQ(table(2024, 2), "sign_in_29");
  EXPECT_EQ(table(2025, 2), "sign_in_28");
  EXPECT_EQ(table(2024, 4), "sign_in_30");
  EXPECT_EQ(table(2024, 12), "sign_in_31");
}

// The stored date is yesterday, so the date alone would allow a sign-in. The refusal comes from
// the count, which has already reached 29 of 29, and there is no row 30 to pay.
TEST_F(AttendanceTest, AFullMonthTakesNoMoreSignIns) {
  Signed(2024, 2, 28, 29, 29);  // every day of February 2024
  Today(2024, 2, 29);
  EXPECT_FALSE(AttendanceBook::SignIn(Now()));
  EXPECT_EQ(AttendanceBook::MonthDays(), 29);
  EXPECT_EQ(AttendanceBook::TotalDays(), 29);
}

// day is the row of the table that today's sign-in reaches, not the day of the month; count is how
// many of item the player should receive.
struct VipCase {
  const char* name;
  bool vip;
  int day;
  std::int32_t item, count;
};
class AttendanceVip : public AttendanceTest, public ::testing::WithParamInterface<VipCase> {};

TEST_P(AttendanceVip, MarkedDaysPayDoubleToVipPlayers) {
  const VipCase& c = GetParam();
  VipManage::GetInstance().SetIsBuyVip(c.vip);
  // One day less than the row under test is stored, so today's sign-in lands on it: 13 stored days
  // make this the 14th.
  Signed(2024, 3, 9, c.day - 1, c.day - 1);
  const std::int32_t before = items().getItemNumById(c.item);
  ASSERT_TRUE(AttendanceBook::SignIn(Now()));
  EXPECT_EQ(items().getItemNumById(c.item), before + c.count);
}

// Row 14 holds two of item 403: a VIP player gets 2 * 2 = 4, others 2. Row 2 has no mark, so being
// VIP changes nothing there and one is paid.
INSTANTIATE_TEST_SUITE_P(Attendance, AttendanceVip,
                         ::testing::Values(VipCase{"VipOnAMarkedDay", true, 14, 403, 4},
                                           VipCase{"NoVipOnAMarkedDay", false, 14, 403, 2},
                                           VipCase{"VipOnAnUnmarkedDay", true, 2, 403, 1}),
                         testing_support::CaseName{});

// Starts with five days signed, so awards 1 to 5 are reached and 6 is one day short. The test
// claims the first, is refused the sixth, then signs in and claims that one too.
TEST_F(AttendanceTest, CumulativeAwardsAreClaimedOnceTheDaysAreReached) {
  Signed(2024, 3, 9, 5, 5);
  const std::int32_t gold = profile().GoldMoney(), kits = items().getItemNumById(403);
  engine::Object* board = Open();
  AttendanceAdd* add = Add(board);
  ASSERT_EQ(add->selected(), 1);
  EXPECT_EQ(Text(board->Find("board/rightBoard/addTitle/addText")), "5");
  // One day is written in the singular, more than one in the plural.
  EXPECT_EQ(Text(add->cell(1)->object()->Find("awardDayText")), "1Day");
  EXPECT_EQ(Text(add->cell(7)->object()->Find("awardDayText")), "7Days");
  // Cells stand 129 apart with the first at 0, so cell 7 is at 6 * 129 = 774.
  EXPECT_EQ(add->cell(7)->object()->transform().localPosition().x, 6 * 129);
  EXPECT_EQ(add->cell(5)->state(), AttendanceAddAward::State::Reached);
  EXPECT_EQ(add->cell(6)->state(), AttendanceAddAward::State::Locked);
  // Award 1: 500 gold and a medical kit, two detail rows.
  ASSERT_EQ(add->detailPanel()->children().size(), 2u);
  EXPECT_EQ(Text(add->detailPanel()->children()[0]->Find("item/underboard/itemName")), "Gold");
  EXPECT_EQ(Text(add->detailPanel()->children()[0]->Find("item/countUnderBoard/Text")), "500");
  EXPECT_EQ(add->cell(1)->object()->transform().localScale().x, AttendanceAddAward::kSelectedScale);
  EXPECT_EQ(add->cell(2)->object()->transform().localScale().x, AttendanceAddAward::kNormalScale);
  ASSERT_TRUE(add->button("addGetAwardButton")->activeSelf());

  Tap(add->button("addGetAwardButton"));
  EXPECT_EQ(profile().GoldMoney(), gold + 500);
  EXPECT_EQ(items().getItemNumById(403), kits + 1);
  EXPECT_TRUE(AttendanceBook::Claimed(1));
  EXPECT_TRUE(add->button("addGetAwardFinish")->activeSelf());
  EXPECT_FALSE(add->button("addGetAwardButton")->activeSelf());
  EXPECT_EQ(add->cell(1)->state(), AttendanceAddAward::State::Claimed);
  // Claimed and still selected has its own picture; a claimed cell that is not selected shows
  // "add_claim", as the next test checks.
  EXPECT_EQ(add->cell(1)->object()->GetComponent<engine::canvas::Image>()->sprite, "add_claim_sel");
  add->GetAward();  // the same award again
  EXPECT_EQ(profile().GoldMoney(), gold + 500);

  // A tapped cell shows its details; one not reached cannot be claimed.
  Tap(add->cell(6)->object());
  EXPECT_EQ(add->selected(), 6);
  EXPECT_TRUE(add->button("addGetAwardUnFinish")->activeSelf());
  // GetAward works on the selected award, here 6, which needs six days while five are signed.
  // Nothing is paid and no claim is recorded.
  add->GetAward();
  EXPECT_FALSE(AttendanceBook::Claimed(6));
  EXPECT_EQ(profile().GoldMoney(), gold + 500);
  EXPECT_EQ(add->cell(6)->object()->transform().localScale().x, AttendanceAddAward::kSelectedScale);
  EXPECT_EQ(add->cell(1)->object()->transform().localScale().x, AttendanceAddAward::kNormalScale);

  // The sixth day's sign-in reaches award 6.
  Tap(Month(board)->signButton());
  // The sign-in on the month page reaches the award page at once: award 6 is still selected and
  // its claim button now replaces the unfinished one.
  EXPECT_EQ(add->cell(6)->state(), AttendanceAddAward::State::Reached);
  EXPECT_TRUE(add->button("addGetAwardButton")->activeSelf());
  add->GetAward();
  // Award 6 pays 500 * 6 = 3000 gold. The exact sum also shows that the sixth day's own reward
  // adds no gold.
  EXPECT_EQ(profile().GoldMoney(), gold + 500 + 3000);
}

TEST_F(AttendanceTest, ThePageOpensOnTheFirstUnclaimedAward) {
  Signed(2024, 3, 9, 8, 8);
  // The claim flags are written directly, so no gold is paid for these five awards; eight signed
  // days leave 6 as the first one to claim.
  for (int n = 1; n <= 5; ++n) engine::Prefs::SetInt(keys::AwardStatus(n), 1);
  engine::Object* board = Open();
  AttendanceAdd* add = Add(board);
  EXPECT_EQ(add->selected(), 6);
  // The strip is moved left by the five cells before the selected one: 5 * 129 = 645.
  EXPECT_EQ(add->object()->transform().localPosition().x, -645);
  EXPECT_EQ(add->cell(3)->state(), AttendanceAddAward::State::Claimed);
  EXPECT_EQ(add->cell(3)->object()->GetComponent<engine::canvas::Image>()->sprite, "add_claim");
}

// Selection 0 stands for no award, since awards count from 1. The strip then stays at its start.
TEST_F(AttendanceTest, AllAwardsClaimedSelectsNone) {
  Signed(2024, 3, 9, 8, 40);
  for (int n = 1; n <= AttendanceBook::kAwards; ++n) engine::Prefs::SetInt(keys::AwardStatus(n), 1);
  AttendanceAdd* add = Add(Open());
  EXPECT_EQ(add->selected(), 0);
  EXPECT_EQ(add->object()->transform().localPosition().x, 0);
  // With nothing selected the claim has no award to pay, and none of the three buttons may be
  // shown afterwards.
  add->GetAward();
  for (const char* b : {"addGetAwardButton", "addGetAwardFinish", "addGetAwardUnFinish"})
    EXPECT_FALSE(add->button(b)->activeSelf()) << b;
}

}  // namespace
