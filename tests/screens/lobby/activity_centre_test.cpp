/*
 * Drives the activity screen through its buttons, with the server's answers either queued by hand
 * or given by a local server, and checks what the player sees and what is paid. A test queues
 * replies, opens the screen, taps a tab and steps frames; the answer lands during those frames.
 * The list and the clock that decides a claim share one address, so replies have to be queued in
 * the order the requests go out. Helpers look objects up by path under the opened screen, so they
 * need OpenScreen first. The last tests swap the queue for real requests.
 */
#include "screens/lobby/activity_centre.h"

#include <gtest/gtest.h>

#include "config/function_switch.h"
#include "engine/canvas_ui.h"
#include "engine/http.h"
#include "engine/scene.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "framework/data/global_data.h"
#include "meta/activity_fixture.h"
#include "screens/lobby/activity_panels.h"
#include "support/local_server.h"

namespace {

using engine::ScriptedHttpTransport;
using testing_support::Element;

constexpr const char* kUrl = "http://game.test:9300/tenvo";

class ActivityCentreTest : public testing_support::ActivityTest {
 protected:
  // The base profile comes first, then the components, which have to be registered before
  // OpenScreen instantiates a template that uses them. The scripted transport is put in place
  // here, before a test can send a request.
  void StartProfile() override {
    ActivityTest::StartProfile();
    engine::canvas::RegisterCanvasComponents();
    RegisterActivityCentreComponents();
    config::FunctionSwitch::Instance().SetServerUrl(kUrl);
    script_ = &engine::Http::UseScripted();
  }
  // Sends no request by itself: the gift tab is shown first, and the list is asked for when
  // another tab is tapped. A failed ASSERT ends this helper, not the test that called it.
  void OpenScreen() {
    screen_ = engine::Resources::Instantiate("activity/ActivityCenter");
    ASSERT_NE(screen_, nullptr);
    ui_ = screen_->GetComponent<UIActivity>();
    ASSERT_NE(ui_, nullptr);
  }
  // Moves the world's clock, not real time: 60 frames are one second, so a 5 s timeout needs 300
  // of them.
  void Frame(int n = 1) { engine::World::Get().StepFrames(n, 1.0 / 60); }
  // Opens the activity tab with `reply` as the server's list.
  void OpenActs(const std::vector<Element>& reply) {
    // Queued before the tap below, because the tap sends the request; the single frame after it
    // delivers the answer and fills the panel.
    script_->Add(kUrl, ScriptedHttpTransport::Body(testing_support::Reply(reply)));
    OpenScreen();
    Tap("Root/Group/ActToggle");
    Frame();
  }
  void Tap(const std::string& path) {
    engine::Object* o = screen_->Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::canvas::Button>()->Click();
  }
  void TapIn(engine::Object* o, const char* path) {
    engine::Object* b = o->Find(path);
    ASSERT_NE(b, nullptr) << path;
    b->GetComponent<engine::canvas::Button>()->Click();
  }
  // A missing object counts as hidden, the same as an inactive one.
  bool Visible(const std::string& path) {
    engine::Object* o = screen_->Find(path);
    return o && o->activeSelf();
  }
  std::string Text(engine::Object* o, const char* path) {
    engine::Object* t = o->Find(path);
    return t ? t->GetComponent<engine::canvas::Text>()->text : "<none>";
  }
  // Inactive children are skipped, so an index is a place among the shown entries and shifts when
  // one leaves. The result is a snapshot: call it again after the list has changed.
  std::vector<engine::Object*> Entries(const char* area) {
    std::vector<engine::Object*> out;
    for (engine::Object* c : screen_->Find(std::string("Root/") + area + "/ScrollRect/Grid")->children())
      if (c->activeSelf()) out.push_back(c);
    return out;
  }
  // The task items of a list panel.
  std::vector<engine::Object*> Tasks(int mode) {
    // Unlike Entries, this returns inactive children too, so an index is the item's fixed place in
    // the grid.
    return screen_->Find("Root/ActCenter/Mode" + std::to_string(mode) + "/ScrollRect/Grid")->children();
  }
  // The server clock's answer to the next request (none: no answer).
  void ServerClock(std::optional<std::int64_t> seconds) {
    // The clock's answer is the bare number of Unix seconds as text. It goes to the same address
    // as the list, so queue it after the list's reply has been taken.
    script_->Add(kUrl, seconds ? ScriptedHttpTransport::Body(std::to_string(*seconds))
                               : ScriptedHttpTransport::Error("refused"));
  }
  ScriptedHttpTransport* script_ = nullptr;
  engine::Object* screen_ = nullptr;
  UIActivity* ui_ = nullptr;
};

// The first gift is selected without a tap and its picture is shown. The empty request log at the
// end proves that the gifts come from local data.
TEST_F(ActivityCentreTest, TheGiftTabOpensFirstWithEveryGiftNotOwned) {
  OpenScreen();
  EXPECT_TRUE(Visible("Root/GiftCenter"));
  EXPECT_FALSE(Visible("Root/ActCenter"));
  ASSERT_EQ(Entries("GiftCenter").size(), 3u);
  EXPECT_EQ(Text(Entries("GiftCenter")[0], "NameText"), "Newbie gift");
  EXPECT_TRUE(Entries("GiftCenter")[0]->Find("Select")->activeSelf());
  EXPECT_EQ(screen_->Find("Root/GiftCenter/DesImage")->GetComponent<engine::canvas::Image>()->sprite,
            "presentUI/pop_newbie");
  EXPECT_TRUE(script_->requests.empty());
}

TEST_F(ActivityCentreTest, AGiftPricedInDiamondsIsChargedAndAnOwnedOneLeavesTheList) {
  OpenScreen();
  // The revive gift (goods 18) costs 20 diamonds.
  Entries("GiftCenter")[2]->GetComponent<engine::canvas::Button>()->Click();
  // 5 diamonds do not cover the price of 20, so neither the balance nor the item count may move.
  // With 25 the same tap leaves 25 - 20 = 5 and adds the items.
  SetDiamonds(5);
  const int medkits = items().getItemNumById(403);
  Tap("Root/GiftCenter/BuyButton");
  EXPECT_EQ(profile().Diamonds(), 5);
  EXPECT_EQ(items().getItemNumById(403), medkits);
  SetDiamonds(25);
  Tap("Root/GiftCenter/BuyButton");
  EXPECT_EQ(profile().Diamonds(), 5);
  EXPECT_GT(items().getItemNumById(403), medkits);
  // The newbie pack is bought once; then it is no longer offered.
  Entries("GiftCenter")[0]->GetComponent<engine::canvas::Button>()->Click();
  Tap("Root/GiftCenter/BuyButton");
  // Read again because the purchase shortens the list from three to two. The VIP gift moves up to
  // index 0 and takes over the selection; the revive gift bought above is still offered.
  auto left = Entries("GiftCenter");
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(Text(left[0], "NameText"), "VIP gift");
  EXPECT_TRUE(left[0]->Find("Select")->activeSelf());
}

TEST_F(ActivityCentreTest, TheActivityTabListsOpenThenWaitingEntriesWithTheirBadges) {
  // One running activity with a badge mark of 2, one that has not begun, and one of classify 3,
  // which belongs to the notice tab.
  OpenActs({Element{.id = 12, .extra = {{"Mark", engine::Value(2)}}},
            Element{.id = 14, .mode = 2, .begin = "2025-03-05 00:00:00"},
            Element{.id = 15, .classify = 3}});
  ASSERT_EQ(script_->requests.size(), 1u);
  // RequestFailures counts its frames from this limit.
  EXPECT_DOUBLE_EQ(script_->requests[0].timeoutSeconds, 5);
  EXPECT_TRUE(Visible("Root/ActCenter"));
  EXPECT_FALSE(Visible("Root/GiftCenter"));
  auto entries = Entries("ActCenter");
  // Three elements give two entries, since the notice is left out here. The running activity
  // stands before the waiting one and is selected at first.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(Text(entries[0], "NameText"), "act12");
  EXPECT_TRUE(entries[0]->Find("Hot")->activeSelf());
  EXPECT_FALSE(entries[0]->Find("Past")->activeSelf());
  EXPECT_TRUE(entries[1]->Find("Past")->activeSelf());  // not started yet: shown as past
  EXPECT_TRUE(entries[0]->Find("Select")->activeSelf());
  EXPECT_TRUE(Visible("Root/ActCenter/Mode4"));
  ASSERT_EQ(Tasks(4).size(), 2u);
  EXPECT_EQ(Text(Tasks(4)[0], "TitleText"), "Activity task 7");
  EXPECT_TRUE(Tasks(4)[0]->Find("UncompleteButton")->activeSelf());
  // Once a list has been read the flag is down. While it is up, a silent server can go unreported,
  // as RequestFailures shows.
  EXPECT_FALSE(GlobalData::Instance().m_firstLogin);
  // A click moves the selection and the details.
  entries[1]->GetComponent<engine::canvas::Button>()->Click();
  EXPECT_FALSE(entries[0]->Find("Select")->activeSelf());
  EXPECT_TRUE(Visible("Root/ActCenter/Mode2"));
  EXPECT_FALSE(Visible("Root/ActCenter/Mode4"));
}

// The same kind of reply feeds this tab, but here the classify 3 element is the one listed, and
// its details appear without a tap on the entry.
TEST_F(ActivityCentreTest, TheNoticeTabShowsTheNoticeDetails) {
  script_->Add(kUrl, ScriptedHttpTransport::Body(testing_support::Reply(
                         {Element{.id = 15, .classify = 3,
                                  .extra = {{"Title", engine::Value("Maintenance")},
                                            {"Description", engine::Value("a&b")}}}})));
  OpenScreen();
  Tap("Root/Group/NoticeToggle");
  Frame();
  EXPECT_TRUE(Visible("Root/NoticeCenter"));
  ASSERT_EQ(Entries("NoticeCenter").size(), 1u);
  EXPECT_EQ(Text(screen_, "Root/NoticeCenter/Des/TitleText"), "Maintenance");
  // An ampersand in the description is shown as a line break, so "a&b" becomes two lines.
  EXPECT_EQ(Text(screen_, "Root/NoticeCenter/Des/DescribeText"), "a\nb");
  // The element sets no begin or end, so these are the fixture's default dates.
  EXPECT_EQ(Text(screen_, "Root/NoticeCenter/Des/TimeText"), "2020-01-01 - 2099-12-31");
}

TEST_F(ActivityCentreTest, SwitchingToTheGiftsWhileTheRequestRunsKeepsTheActivitiesHidden) {
  auto slow = ScriptedHttpTransport::Body(testing_support::Reply({Element{.id = 12}}));
  // The answer arrives three frames after the request, when the player is already back on the
  // gifts. Five frames are stepped so that it has surely landed.
  slow.afterFrames = 3;
  script_->Add(kUrl, slow);
  OpenScreen();
  Tap("Root/Group/ActToggle");
  Tap("Root/Group/GiftToggle");
  Frame(5);
  EXPECT_FALSE(Visible("Root/ActCenter"));
  EXPECT_TRUE(Visible("Root/GiftCenter"));
  // The late answer is still stored; it just must not bring its panel to the front.
  EXPECT_EQ(Ids(acts().m_openActList), (std::vector<int>{12}));
}

// One state before opening and its outcome: firstLogin is the global flag, hadActivities means a
// list was read earlier, and message tells whether the network dialog is expected.
struct FailureCase {
  const char* name;
  bool firstLogin;
  bool hadActivities;
  bool message;
};
class RequestFailures : public ActivityCentreTest, public ::testing::WithParamInterface<FailureCase> {};

// Follows one opening through both time limits with a server that never answers, and checks the
// request count at each stage.
TEST_P(RequestFailures, FiveSecondsWithoutAnAnswerRetryOnceThenTell) {
  if (GetParam().hadActivities) {
    // Read hands the list over without using the transport, so the request count below still
    // starts at one.
    ASSERT_TRUE(Read({Element{.id = 12}}));
  }
  // Set after Read and before the screen opens, so that the flag has the case's value when the
  // request is sent.
  GlobalData::Instance().m_firstLogin = GetParam().firstLogin;
  // Two silences are queued, one for the first request and one for the retry.
  script_->Add(kUrl, ScriptedHttpTransport::Silence());
  script_->Add(kUrl, ScriptedHttpTransport::Silence());
  OpenScreen();
  Tap("Root/Group/ActToggle");
  Frame(299);  // just short of 5 s
  EXPECT_EQ(script_->requests.size(), 1u);
  // 299 + 2 = 301 frames, about 5.02 s, which is past the limit. The first timeout sends the retry
  // and tells the player nothing yet.
  Frame(2);
  EXPECT_EQ(script_->requests.size(), 2u);  // the retry
  EXPECT_TRUE(boards_.dialogs.empty());
  // The retry has its own five seconds. When they run out there is no third request, and the case
  // decides whether the dialog appears.
  Frame(301);
  EXPECT_EQ(script_->requests.size(), 2u);
  EXPECT_EQ(boards_.dialogs, GetParam().message ? std::vector<std::string>{"Please check the network"}
                                                : std::vector<std::string>{});
  // Whichever case ran, this object must be off after the last try, even when no dialog is shown.
  EXPECT_FALSE(ui_->m_loadingGo->activeSelf());
  // Cleared only where the first login's silence applied.
  EXPECT_EQ(GlobalData::Instance().m_firstLogin, GetParam().firstLogin && GetParam().message);
  EXPECT_EQ(acts().m_openActList.size(), GetParam().hadActivities ? 1u : 0u);  // kept as they were
}

// The dialog is held back in one case, a first login with no list read before. An earlier list, or
// a later opening, brings it.
INSTANTIATE_TEST_SUITE_P(Cases, RequestFailures,
                         ::testing::Values(FailureCase{"FirstLoginWithNothingRead", true, false, false},
                                           FailureCase{"FirstLoginWithActivities", true, true, true},
                                           FailureCase{"LaterOpening", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reply that cannot be unpacked uses up a try just as a timeout does, but the retry does not
// wait for the five seconds: two frames cover both answers.
TEST_F(ActivityCentreTest, AnUnreadableFirstReplyIsRetriedAndTheSecondRead) {
  script_->Add(kUrl, ScriptedHttpTransport::Body("not zlib"));
  script_->Add(kUrl, ScriptedHttpTransport::Body(testing_support::Reply({Element{.id = 12}})));
  OpenScreen();
  Tap("Root/Group/ActToggle");
  Frame(2);
  EXPECT_EQ(script_->requests.size(), 2u);
  EXPECT_EQ(Entries("ActCenter").size(), 1u);
  EXPECT_TRUE(boards_.dialogs.empty());
}

// A task list activity whose first task (kill 10) is reached.
class ClaimTest : public ActivityCentreTest {
 protected:
  // Brings task 0 to the point where it can be claimed: the activity is read, ten kills are
  // counted for it, then the same list is opened on the screen. The count has to survive that
  // second reading for GetButton to show.
  void Reach() {
    // The end date lies between the two server clocks used below: an hour after kNow is inside the
    // window, seven days after it is past the end.
    const std::vector<Element> reply{Element{.id = 12, .end = "2025-03-10 00:00:00"}};
    ASSERT_TRUE(Read(reply));
    acts().StatisticsData(EN_CDTYPE::KillEnemy, 10);
    OpenActs(reply);
    // The tests look at this pointer again after the claim, so the panel has to update the item in
    // place.
    item_ = Tasks(4).at(0);
    ASSERT_TRUE(item_->Find("GetButton")->activeSelf());
  }
  engine::Object* item_ = nullptr;
};

// The tap asks the server for its time, and the reward is given when the answer arrives in the
// next frame, not at the tap.
TEST_F(ClaimTest, AClaimInsideTheWindowByTheServerClockGrantsOnce) {
  Reach();
  const int diamonds = profile().Diamonds();
  ServerClock(kNow + 3600);
  TapIn(item_, "GetButton");
  TapIn(item_, "GetButton");  // a second tap before the answer sends nothing
  Frame();
  EXPECT_EQ(profile().Diamonds(), diamonds + 10);
  // State 3 means claimed; a task still waiting for its claim is at 2, as the refused claim below
  // shows. The same 3 is stored in the preferences under a key made of the activity id 12,
  // "taskStates" and the task index 0.
  EXPECT_EQ(OpenAct().m_mission.m_tasksStates[0], 3);
  EXPECT_EQ(engine::Prefs::GetInt("12taskStates0"), 3);
  EXPECT_EQ(boards_.dialogs, (std::vector<std::string>{"Successfully Received"}));
  EXPECT_TRUE(item_->Find("GotButton")->activeSelf());
  EXPECT_FALSE(item_->Find("GetButton")->activeSelf());
  EXPECT_EQ(script_->requests.size(), 2u);  // the list and one clock
}

// The test leaves the device clock alone, so the refusal comes from the server's answer. The task
// stays at 2, still waiting, and is not used up by the refused claim.
TEST_F(ClaimTest, AClaimAfterTheWindowByTheServerClockIsRefusedWhateverTheDeviceSays) {
  Reach();
  const int diamonds = profile().Diamonds();
  ServerClock(kNow + 7 * 86400);  // past 2025-03-10 on the server
  TapIn(item_, "GetButton");
  Frame();
  EXPECT_EQ(profile().Diamonds(), diamonds);
  EXPECT_EQ(boards_.dialogs, (std::vector<std::string>{"Activity Has Expired"}));
  EXPECT_EQ(OpenAct().m_mission.m_tasksStates[0], 2);
}

TEST_F(ClaimTest, NoAnswerOrAnUnreadableClockChangesNothing) {
  Reach();
  const int diamonds = profile().Diamonds();
  ServerClock(std::nullopt);
  TapIn(item_, "GetButton");
  Frame();
  // Digits followed by other text are no valid clock. Read by the leading digits alone this would
  // be 2025-01-01, which is inside the window, and the claim would pay.
  script_->Add(kUrl, ScriptedHttpTransport::Body("1735689600\nx"));
  TapIn(item_, "GetButton");
  Frame();
  EXPECT_EQ(profile().Diamonds(), diamonds);
  EXPECT_TRUE(boards_.dialogs.empty());
  EXPECT_TRUE(item_->Find("GetButton")->activeSelf());
}

TEST_F(ActivityCentreTest, AWeaponActivityWithoutTheWeaponOffersOnlyTheShop) {
  ASSERT_TRUE(weapons().IsNoHaveGunById(1304));
  ASSERT_TRUE(Read({Element{.id = 14, .mode = 2}}));
  // The task is made ready by hand and saved before the screen reads the list anew. Even in that
  // state the missing weapon 1304 hides GetButton and leaves GotoButton.
  acts().m_openActList[0].m_mission.SetState(0, EN_TASKSTATE::WaitGet);
  acts().SaveDate();
  OpenActs({Element{.id = 14, .mode = 2}});
  EXPECT_TRUE(Visible("Root/ActCenter/Mode2/GotoButton"));
  EXPECT_FALSE(Visible("Root/ActCenter/Mode2/GetButton"));
}

TEST_F(ActivityCentreTest, TheNextDayChapterSaysItOpensAtZero) {
  ASSERT_TRUE(Read({Element{.id = 13, .mode = 1}}));
  // Five kills and ten spent diamonds finish the first chapter, whose GetButton then shows. The
  // second chapter is not open on the same day, so its title and its task text both give way to
  // the notice.
  acts().StatisticsData(EN_CDTYPE::KillEnemy, 5);
  acts().StatisticsData(EN_CDTYPE::CostDiamond, 10);
  OpenActs({Element{.id = 13, .mode = 1}});
  auto chapters = screen_->Find("Root/ActCenter/Mode1/ScrollRect/Grid")->children();
  ASSERT_EQ(chapters.size(), 2u);
  EXPECT_TRUE(chapters[0]->Find("GetButton")->activeSelf());
  EXPECT_EQ(Text(chapters[1], "TitleText"), "Chapter 2 will open at zero");
  EXPECT_EQ(Text(chapters[1], "TaskItem_1/ContentText"), "Chapter 2 will open at zero");
  // The red mark on the list entry goes with the reward waiting in chapter 1.
  EXPECT_TRUE(Entries("ActCenter")[0]->Find("Red")->activeSelf());
}

TEST_F(ActivityCentreTest, ATaskRewardListShowsNoWeaponCell) {
  OpenActs({Element{.id = 12,
                    .extra = {{"Reward1", engine::Value(engine::Value::Array{
                                              engine::Value(engine::Value::Object{{"type", engine::Value(3)},
                                                                                  {"ID", engine::Value(1304)},
                                                                                  {"nub", engine::Value(1)}}),
                                              engine::Value(engine::Value::Object{{"type", engine::Value(4)},
                                                                                  {"ID", engine::Value(401)},
                                                                                  {"nub", engine::Value(2)}})})}}}});
  engine::Object* item = Tasks(4).at(0);
  // The first reward is weapon 1304, and its cell is hidden. The second keeps cell 2 rather than
  // moving up, and shows its count of 2 as "X2".
  EXPECT_FALSE(item->Find("RewardItem_1")->activeSelf());
  EXPECT_TRUE(item->Find("RewardItem_2")->activeSelf());
  EXPECT_EQ(Text(item, "RewardItem_2/Text"), "X2");
}

// Against the local servers: the list, and a claim by the server's own clock.
class ActivityCentreServerTest : public ActivityCentreTest {
 protected:
  // The base version sets the scripted transport and its address, so both are replaced after it
  // has run. From here on script_ sees no requests.
  void StartProfile() override {
    ActivityCentreTest::StartProfile();
    engine::Http::UseTransport(std::make_shared<engine::ThreadedHttpTransport>());
    config::FunctionSwitch::Instance().SetServerUrl(server_.GameUrl());
  }
  // Answers come from other threads in real time, so this waits up to ten real seconds for them
  // and then steps one frame, in which the screen can act on them.
  void Wait() {
    ASSERT_TRUE(engine::Http::WaitForAnswers(std::chrono::seconds(10)));
    Frame();
  }
  // Built with the fixture, so its address is there when StartProfile asks for it. Each test gets
  // its own.
  testing_support::LocalServer server_;
};

TEST_F(ActivityCentreServerTest, AClaimIsTestedAgainstTheServersClock) {
  ASSERT_TRUE(server_.running());
  OpenScreen();
  Tap("Root/Group/ActToggle");
  Wait();
  ASSERT_EQ(Entries("ActCenter").size(), 4u);
  acts().StatisticsData(EN_CDTYPE::KillEnemy, 10);
  // The kills were counted while the tab was already shown; tapping it again brings them into the
  // task items, which are looked up anew afterwards.
  Tap("Root/Group/ActToggle");
  Wait();
  engine::Object* item = Tasks(4).at(0);
  ASSERT_TRUE(item->Find("GetButton")->activeSelf());
  const int diamonds = profile().Diamonds();
  ASSERT_TRUE(server_.Control("time=4102444800"));  // 2100-01-01: after the window
  TapIn(item, "GetButton");
  Wait();
  EXPECT_EQ(boards_.dialogs, (std::vector<std::string>{"Activity Has Expired"}));
  // 2025-03-04 11:00 UTC, back inside the window. The refusal left the task claimable, so the same
  // item now pays; its dialog is the last of two.
  ASSERT_TRUE(server_.Control("time=1741086000"));
  TapIn(item, "GetButton");
  Wait();
  EXPECT_EQ(boards_.dialogs.back(), "Successfully Received");
  EXPECT_EQ(profile().Diamonds(), diamonds + 50);
}

TEST_F(ActivityCentreServerTest, AServerThatHoldsItsAnswerTimesOutRetriesAndTells) {
  // With the flag up and no activities read, the timeout would pass without a dialog.
  GlobalData::Instance().m_firstLogin = false;
  ASSERT_TRUE(server_.Control("activity=hold"));
  OpenScreen();
  Tap("Root/Group/ActToggle");
  Frame(301);  // 5 s of the world's clock; no real waiting
  Frame(301);
  EXPECT_EQ(boards_.dialogs, (std::vector<std::string>{"Please check the network"}));
  // Lets the server answer the requests it still holds before the fixture is taken down.
  ASSERT_TRUE(server_.Control("release=1"));
}

}  // namespace
