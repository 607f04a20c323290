/*
 * Feeds activity lists to the manager as replies, as stored data or through scripted HTTP, and
 * checks what opens, how tasks count and what survives a restart. A good reply fills the waiting
 * lists, and entries whose time window includes the current moment also appear in the open lists.
 * Only open activities count statistics, set the game-wide ratios and are stored, under keys that
 * begin with their id. The clock stands at noon on 4 March 2025 until a test advances it, so all
 * dates are relative to that.
 */
#include "meta/ud_act_mgr.h"

#include <gtest/gtest.h>

#include "activity_fixture.h"
#include "config/function_switch.h"
#include "engine/context.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/world.h"
#include "engine/prefs.h"
#include "framework/data/global_data.h"
#include "profile/pref_keys.h"

namespace {

using testing_support::Element;
// Task states as plain numbers, so the states of a whole activity can be compared with one list.
constexpr int kStart = 1, kWaitGet = 2, kNotStart = 0;

class UDActMgrTest : public testing_support::ActivityTest {
 protected:
  float Drop() { return GlobalData::Instance().m_dropRatio; }
  float Exp() { return GlobalData::Instance().m_expRatio; }
  void Kill(int n) { acts().StatisticsData(EN_CDTYPE::KillEnemy, n); }
};

TEST_F(UDActMgrTest, TheReplyIsSortedIntoWaitingAndOpenActivitiesAndNotices) {
  ASSERT_TRUE(Read({Element{.id = 12},
                    Element{.id = 13, .begin = "2025-03-05 00:00:00"},      // tomorrow
                    Element{.id = 14, .classify = 3},                         // a notice
                    Element{.id = 15, .status = 0},                           // withdrawn
                    Element{.id = 16, .classify = 1},                         // neither
                    Element{.id = 17, .end = "2025-03-04 11:59:59"},          // ended a second ago
                    Element{.id = 18, .classify = 3, .end = "2025-03-01"}}));  // an old notice
  // The waiting list ignores the time window: 13 starts tomorrow and 17 is over, yet both are
  // kept. Only a withdrawn entry or one of another class is left out.
  EXPECT_EQ(Ids(acts().m_waitActList), (std::vector<int>{12, 13, 17}));
  EXPECT_EQ(Ids(acts().m_openActList), (std::vector<int>{12}));
  // Notices follow the same rule, so the old notice 18 waits but does not open.
  EXPECT_EQ(Ids(acts().m_waitNoticeList), (std::vector<int>{14, 18}));
  EXPECT_EQ(Ids(acts().m_openNoticeList), (std::vector<int>{14}));
  // A waiting activity has its task set but nothing stored.
  EXPECT_EQ(acts().m_waitActList[1].m_mission.m_tasks.size(), 2u);
  EXPECT_FALSE(engine::Prefs::HasKey("13taskCount0"));
  // The stored number covers the open activities alone: 1, not the 3 that wait.
  EXPECT_EQ(engine::Prefs::GetInt(prefkeys::kActivityCount), 1);
}

TEST_F(UDActMgrTest, TheWindowIncludesBothEnds) {
  // Begin and end both equal the current second, which still counts as open; a start one second
  // later does not.
  ASSERT_TRUE(Read({Element{.id = 1, .begin = "2025-03-04 12:00:00", .end = "2025-03-04 12:00:00"},
                    Element{.id = 2, .begin = "2025-03-04 12:00:01"}}));
  EXPECT_EQ(Ids(acts().m_openActList), (std::vector<int>{1}));
}

struct RatioCase {
  const char* name;
  std::vector<double> drops;
  float expected;
};
class Ratios : public UDActMgrTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(Ratios, TheGameWideRatiosAreTheBestOpenActivity) {
  std::vector<Element> elements;
  int id = 1;
  // Both ratios get the same value, so one expected number checks the two of them.
  for (double d : GetParam().drops) elements.push_back(Element{.id = id++, .drop = d, .exp = d});
  elements.push_back(Element{.id = 99, .end = "2025-03-01", .drop = 5, .exp = 5});  // closed: not counted
  ASSERT_TRUE(Read(elements));
  EXPECT_FLOAT_EQ(Drop(), GetParam().expected);
  EXPECT_FLOAT_EQ(Exp(), GetParam().expected);
}

// The largest value wins, so 1.5 and 2.0 give 2.0 and no sum or product. The search starts from 1,
// which is why 0.5 can't push the ratio below it and an empty list leaves it at 1.
INSTANTIATE_TEST_SUITE_P(Cases, Ratios,
                         ::testing::Values(RatioCase{"BestOfTwo", {1.5, 2.0}, 2.0f},
                                           RatioCase{"BelowOneLeavesOne", {0.5}, 1.0f},
                                           RatioCase{"HugeIsClamped", {1e9}, activity::kMaxRatio},
                                           RatioCase{"NoneOpen", {}, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UDActMgrTest, AFailedReplyKeepsTheOpenActivitiesCounting) {
  ASSERT_TRUE(Read({Element{.id = 12, .drop = 2}}));
  acts().InitTaskState();
  Kill(3);
  // The three replies fail at different depths: the first does not unpack, the second unpacks to
  // broken JSON, and the third is valid JSON whose entries are empty.
  for (const std::string& bad : {std::string("junk"), engine::Deflate("[{"), engine::Deflate(R"([{},{},{},{},{},{},{},{},{}])")})
    EXPECT_FALSE(acts().ReadReply(bad, activity::BodyForm::Zlib));
  ASSERT_EQ(Ids(acts().m_openActList), (std::vector<int>{12}));
  EXPECT_FLOAT_EQ(Drop(), 2.0f);
  Kill(2);
  // 3 before the failed replies and 2 after them make 5, in memory and in the preferences alike.
  EXPECT_EQ(OpenAct().m_mission.m_taskCount[0], 5);
  EXPECT_EQ(engine::Prefs::GetInt("12taskCount0"), 5);
}

TEST_F(UDActMgrTest, AnEmptyReplyClosesEverything) {
  ASSERT_TRUE(Read({Element{.id = 12, .drop = 2}, Element{.id = 13, .classify = 3}}));
  // An empty list is a valid answer, so unlike a failed one it closes what was open and puts the
  // ratio back to 1.
  ASSERT_TRUE(Read({}));
  EXPECT_TRUE(acts().m_waitActList.empty());
  EXPECT_TRUE(acts().m_openActList.empty());
  EXPECT_TRUE(acts().m_openNoticeList.empty());
  EXPECT_FLOAT_EQ(Drop(), 1.0f);
}

TEST_F(UDActMgrTest, CountersStartAndReachTheirTargets) {
  // Mode 4: kill 10 (a running sum) and reach level 5 (a current value).
  ASSERT_TRUE(Read({Element{.id = 12, .mode = 4}}));
  EXPECT_EQ(States(), (std::vector<int>{kStart, kStart}));
  // A task on a current value starts from the player's present level, while a running sum starts
  // from 0.
  EXPECT_EQ(OpenAct().m_mission.m_taskCount[1], static_cast<int>(profile().GetPlayerLevel()));
  Kill(4);
  Kill(6);
  EXPECT_EQ(States(), (std::vector<int>{kWaitGet, kStart}));
  // In mode 4 one reached task is enough for the claim mark, even though the level task is still
  // running.
  EXPECT_TRUE(acts().CheckActTask(4, OpenAct()));
  Kill(5);  // a reached task counts no more
  EXPECT_EQ(OpenAct().m_mission.m_taskCount[0], 10);
}

TEST_F(UDActMgrTest, ADiamondSpendCountsItsAmountAndAGainNothing) {
  ASSERT_TRUE(Read({Element{.id = 13, .mode = 1}}));
  SetDiamonds(100);
  // Setting the balance is not a spend, so the counter must still be 0 here.
  ASSERT_EQ(OpenAct().m_mission.m_taskCount[1], 0);
  ASSERT_TRUE(profile().DiamondsChange(-30));
  // The spend is counted as a positive amount and in full: 30, although this task asks for only
  // 10.
  EXPECT_EQ(OpenAct().m_mission.m_taskCount[1], 30);
  ASSERT_TRUE(profile().DiamondsChange(50));
  EXPECT_EQ(OpenAct().m_mission.m_taskCount[1], 30);
}

TEST_F(UDActMgrTest, StatisticsWithoutAnOpenActivityStoreNothing) {
  acts().StatisticsData(EN_CDTYPE::KillEnemy, 3);
  EXPECT_FALSE(engine::Prefs::HasKey(prefkeys::kActivityCount));
}

TEST_F(UDActMgrTest, ReadLocalAfterARestartRestoresTheCountersAndRatios) {
  ASSERT_TRUE(Read({Element{.id = 12, .drop = 1.5, .exp = 3}, Element{.id = 20, .mode = 7, .end = "2025-03-10"}}));
  Kill(7);
  acts().StatisticsData(EN_CDTYPE::Act_Chapter, 3);
  Restart();
  // A restart alone restores nothing; the activities and their ratios come back with ReadLocal.
  EXPECT_TRUE(acts().m_openActList.empty());
  EXPECT_FLOAT_EQ(Drop(), 1.0f);
  acts().ReadLocal();
  ASSERT_EQ(Ids(acts().m_openActList), (std::vector<int>{12, 20}));
  EXPECT_EQ(OpenAct(0).m_mission.m_taskCount[0], 7);
  // The chapter value of 3 had already completed this task, and the reached state is restored
  // along with the counters.
  EXPECT_EQ(OpenAct(1).m_mission.m_tasksStates[0], kWaitGet);
  EXPECT_FLOAT_EQ(Drop(), 1.5f);
  EXPECT_FLOAT_EQ(Exp(), 3.0f);
  EXPECT_TRUE(OpenAct(0).m_name.empty());  // texts and rewards are not stored
  // A later run after the second one's end: only the first is restored.
  engine::Clock::Advance(7 * 86400);
  Restart();
  acts().ReadLocal();
  // Seven days on it is 11 March, past the second activity's end on 10 March.
  EXPECT_EQ(Ids(acts().m_openActList), (std::vector<int>{12}));
}

TEST_F(UDActMgrTest, AStoredDateThatDoesNotReadIsDroppedWithALogLine) {
  ASSERT_TRUE(Read({Element{.id = 12}, Element{.id = 13, .mode = 1}}));
  engine::Prefs::SetString("12activityEndTime", "31.12.2099 23:59");
  engine::Prefs::SetString("13chapterTime", "Tuesday");
  Restart();
  // The capture has to exist before ReadLocal runs, or the lines about the bad dates would be
  // missed.
  engine::LogCapture log;
  acts().ReadLocal();
  // An unreadable end date costs activity 12 its place, since its window can't be judged. For 13
  // only the chapter time is unreadable, so it stays and takes the current time.
  EXPECT_EQ(Ids(acts().m_openActList), (std::vector<int>{13}));
  EXPECT_EQ(OpenAct().m_mission.m_chapterTime.unixSeconds, engine::Clock::UnixSeconds());
  EXPECT_TRUE(log.Contains("12"));
  EXPECT_TRUE(log.Contains("Tuesday"));
}

TEST_F(UDActMgrTest, TheStoredDatesHaveTheFixedFormat) {
  ASSERT_TRUE(Read({Element{.id = 13, .mode = 1}}));
  // The chapter time is the moment the list arrived, written in the same form as the dates of a
  // reply.
  EXPECT_EQ(engine::Prefs::GetString("13chapterTime"), "2025-03-04 12:00:00");
  EXPECT_EQ(engine::Prefs::GetString("13activityBeginTime"), testing_support::kAlways);
}

TEST_F(UDActMgrTest, DayChaptersAdvanceAtOnceAndTheNextStartsOnALaterDay) {
  // Mode 1: chapter 1 is kill 5 and spend 10 diamonds; chapter 2 head shots 3, grenades 2.
  const auto reply = std::vector<Element>{Element{.id = 13, .mode = 1}};
  ASSERT_TRUE(Read(reply));
  EXPECT_EQ(States(), (std::vector<int>{kStart, kStart, kNotStart, kNotStart}));
  Kill(5);
  // Five kills finish one of the two tasks, so the chapter stays at 1. In this mode the claim mark
  // needs the whole chapter.
  EXPECT_EQ(OpenAct().m_mission.m_chapterIndex, 1);
  EXPECT_FALSE(acts().CheckActTask(1, OpenAct()));
  acts().StatisticsData(EN_CDTYPE::CostDiamond, 10);
  // The index moves on at once, but the tasks of chapter 2 stay unstarted until another day.
  EXPECT_EQ(OpenAct().m_mission.m_chapterIndex, 2);
  EXPECT_EQ(States(), (std::vector<int>{kWaitGet, kWaitGet, kNotStart, kNotStart}));
  EXPECT_TRUE(acts().CheckActTask(1, OpenAct()));
  // The same day, even with a new list, chapter 2 waits.
  engine::Clock::Advance(11 * 3600);  // 23:00
  ASSERT_TRUE(Read(reply));
  EXPECT_EQ(States(), (std::vector<int>{kWaitGet, kWaitGet, kNotStart, kNotStart}));
  acts().StatisticsData(EN_CDTYPE::HeadShoot, 3);
  // Head shots made while the chapter waits are lost and are not credited later.
  EXPECT_EQ(OpenAct().m_mission.m_taskCount[2], 0);
  // After midnight it starts with the first list of the day.
  engine::Clock::Advance(3600);
  acts().InitTaskState();
  // 23:00 plus an hour is the next date. The change of day is what counts, not a full 24 hours, as
  // only 12 have passed since the chapter began.
  EXPECT_EQ(States(), (std::vector<int>{kWaitGet, kWaitGet, kStart, kStart}));
}

TEST_F(UDActMgrTest, NoticesAndMode5HaveNoClaimMark) {
  ASSERT_TRUE(Read({Element{.id = 12, .mode = 5}}));
  // The reached state is forced by hand, so only the mode passed to the check can explain the two
  // different answers.
  OpenAct().m_mission.SetState(0, EN_TASKSTATE::WaitGet);
  EXPECT_FALSE(acts().CheckActTask(5, OpenAct()));
  EXPECT_TRUE(acts().CheckActTask(4, OpenAct()));
}

TEST_F(UDActMgrTest, TheDailyRequestReadsAPlainOrCompressedListAndReportsFailure) {
  auto& script = engine::Http::UseScripted();
  config::FunctionSwitch::Instance().SetServerUrl("http://game.test/tenvo");
  const std::string url = "http://game.test/tenvo";
  // The replies are used in the order they are added: a good list, a broken one and a refused
  // connection.
  script.Add(url, engine::ScriptedHttpTransport::Body(testing_support::ReplyJson({Element{.id = 12}})));
  script.Add(url, engine::ScriptedHttpTransport::Body("[{"));
  script.Add(url, engine::ScriptedHttpTransport::Error("refused"));
  std::vector<bool> answers;
  for (int i = 0; i < 3; ++i) {
    acts().RequestList([&](bool opened) { answers.push_back(opened); });
    // The answer arrives during a step of the world, so each request gets one before the next is
    // sent.
    engine::World::Get().Step(1.0 / 60);
  }
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
  // The two failures leave the list from the first reply in place.
  EXPECT_EQ(Ids(acts().m_openActList), (std::vector<int>{12}));
  EXPECT_DOUBLE_EQ(script.requests[0].timeoutSeconds, 0);
}

// Each way the list fails is logged once, with the address and the cause; the
// game then plays on with its local list.
TEST_F(UDActMgrTest, EachFailureOfTheListIsLoggedOnceWithAddressAndCause) {
  using Script = engine::ScriptedHttpTransport;
  const std::string url = "http://game.test/tenvo";
  const struct {
    const char* name;
    Script::Reply reply;
    std::string cause;
  } cases[] = {
      {"no server", Script::Error("Connection"), "no connection (Connection)"},
      {"time-out", Script::Silence(), "no answer in time (timed out)"},
      {"server error", Script::Body("oops", 500), "HTTP status 500"},
      {"redirect", Script::Body("", 302), "HTTP status 302 (a redirect, not followed)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new script for each case keeps one case's replies and requests out of the next.
    auto& script = engine::Http::UseScripted();
    config::FunctionSwitch::Instance().SetServerUrl(url);
    script.Add(url, c.reply);
    engine::LogCapture log;
    std::vector<bool> answers;
    acts().RequestList([&](bool opened) { answers.push_back(opened); });
    // Eleven seconds is long enough for the silent server to run into the time limit; the other
    // cases answer well before.
    engine::World::Get().StepFor(11);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_EQ(log.Count(engine::LogType::Info, "activities: no list from " + url + ": " + c.cause +
                                                   "; the local list is used"),
              1u);
    // Counting by the bare prefix as well shows that the expected line is the only one, and the
    // next check that a failed list is no warning.
    EXPECT_EQ(log.Count(engine::LogType::Info, "activities:"), 1u);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
  }
}

}  // namespace
