/*
 * Exercises the component that answers time requests sent as events. GETNETTIME is answered from
 * the device clock through GETNETTIMERESULT; ENERGYNETTIME and GET_ENERGY_TIME ask the date server
 * and are answered through RETURNENERGYTIME and CAN_GET_ENERGY. No answer comes within the send
 * itself, so tests send, step the world and then read what the listeners recorded. HTTP replies
 * are scripted and must be added before the request is made. The later tests also follow the
 * loading board, which an ask may put up and which its answer or a time-out takes down.
 */
#include "meta/net_time.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/http.h"
#include "engine/object.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "support/world_fixture.h"

namespace {

using engine::ScriptedHttpTransport;

// The three listeners write to one list, each with its own prefix, so a test checks which event
// answered, with what result and in what order.
class NetTimeTest : public testing_support::WorldTest {
 protected:
  // The scripted transport is in place before the component exists, so none of its requests can
  // reach a real network. It is bound in the initialiser list because script_ is a reference.
  NetTimeTest() : script_(engine::Http::UseScripted()) {
    // The same 60 goes to both calls, so the device clock reads 13:00 in its own zone.
    engine::Clock::SetFake(engine::ToUnix(2025, 3, 4, 13, 0, 0, 60), 60);
    holder_ = world().CreateObject("NetTime");
    net_ = holder_->AddComponent<GetNetTime>();
    GlobalEventRegistry::Register(EventName::GETNETTIMERESULT, EventOwner(this), MethodTag("r"),
                                  [this](bool ok) { answers.push_back(std::string("get:") + (ok ? "1" : "0")); });
    GlobalEventRegistry::Register(EventName::RETURNENERGYTIME, EventOwner(this), MethodTag("e"),
                                  [this](bool ok) { answers.push_back(std::string("energy:") + (ok ? "1" : "0")); });
    GlobalEventRegistry::Register(EventName::CAN_GET_ENERGY, EventOwner(this), MethodTag("c"),
                                  [this](bool ok, engine::DateTime t, const std::any& data) {
                                    answers.push_back(std::string("can:") + (ok ? "1" : "0"));
                                    times.push_back(t);
                                    // The cast throws for any other type, so each GET_ENERGY_TIME
                                    // sent under this fixture has to carry an int.
                                    datas.push_back(std::any_cast<int>(data));
                                  });
    // One frame passes before the test body, so the component has been through its first frame
    // when an ask arrives.
    Step();
  }
  NetTimeManager& manager() { return NetTimeManager::Instance(); }
  std::string Url() const { return net_->m_url; }

  ScriptedHttpTransport& script_;
  engine::Object* holder_ = nullptr;
  GetNetTime* net_ = nullptr;
  std::vector<std::string> answers;
  std::vector<engine::DateTime> times;
  std::vector<int> datas;
};

TEST_F(NetTimeTest, TheDateServerCountsFromEightOClockOnNewYearsDay1970) {
  script_.Add(Url(), ScriptedHttpTransport::Body("0"));
  GlobalEventRegistry::Send(EventName::ENERGYNETTIME, true);
  EXPECT_TRUE(answers.empty());
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"energy:1"}));
  const auto& t = manager().m_netTime;
  // Zero seconds reads as 08:00 and not midnight: the calendar fields are eight hours ahead of
  // UTC.
  EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
            (std::vector<int>{1970, 1, 1, 8, 0, 0}));
  ASSERT_EQ(script_.requests.size(), 1u);
  EXPECT_EQ(script_.requests[0].url, "http://127.0.0.1:8091/");
  EXPECT_EQ(script_.requests[0].method, engine::HttpRequest::Method::Get);
}

TEST_F(NetTimeTest, AReplyWithBlanksAroundTheNumberIsRead) {
  script_.Add(Url(), ScriptedHttpTransport::Body(" 1735689600\n"));
  GlobalEventRegistry::Send(EventName::ENERGYNETTIME, true);
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"energy:1"}));
  // The count of seconds is kept as it was sent; only the calendar fields are shifted.
  EXPECT_EQ(manager().m_netTime.unixSeconds, 1735689600);
  EXPECT_EQ(manager().m_netTime.hour, 8);  // 2025-01-01 00:00 UTC is 08:00 at the server
}

// One kind of useless reply, the text its log line has to contain and the level it is logged at.
struct BadReply {
  const char* name;
  ScriptedHttpTransport::Reply reply;
  const char* logged;
  // No answer at all is a player offline, only noted; a wrong answer is warned of.
  engine::LogType level = engine::LogType::Warning;
};
class NetTimeBadReplies : public NetTimeTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(NetTimeBadReplies, LeaveTheKeptTimeAndAnswerFalseWithALogLine) {
  const engine::DateTime before = manager().m_netTime;
  // One reply for each of the two asks below, as each makes its own request.
  script_.Add(Url(), GetParam().reply);
  script_.Add(Url(), GetParam().reply);
  GlobalEventRegistry::Send(EventName::ENERGYNETTIME, true);
  GlobalEventRegistry::Send(EventName::GET_ENERGY_TIME, false, std::any(7));
  // Runs past the request time-out for the sake of the silent server; the other replies arrive
  // long before that.
  world().StepFor(GetNetTime::kRequestTimeout + 0.5);
  EXPECT_EQ(answers, (std::vector<std::string>{"energy:0", "can:0"}));
  // A failed request must not overwrite the kept time, not even with the device time handed out in
  // its place.
  EXPECT_EQ(manager().m_netTime, before);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(times[0].unixSeconds, engine::Clock::UnixSeconds());  // the device clock instead
  EXPECT_EQ(datas, (std::vector<int>{7}));
  // Two failed asks give two matches, both for the shared phrase and for the reason of this kind.
  EXPECT_EQ(log_.Count(GetParam().level, "the local clock stays in use"), 2u);
  EXPECT_EQ(log_.Count(GetParam().level, GetParam().logged), 2u);
  // Counting at the opposite level too shows that a failure is not logged both as a note and as a
  // warning.
  const engine::LogType other =
      GetParam().level == engine::LogType::Warning ? engine::LogType::Info : engine::LogType::Warning;
  EXPECT_EQ(log_.Count(other, "the local clock stays in use"), 0u);
  EXPECT_EQ(log_.Count(engine::LogType::Error, ""), 0u);
}

// A number has to fill the whole body: "12x" and "12.5" are refused, not read as 12. 4294967296 is
// 2 to the 32nd, one more than 32 bits can hold. The body sent with status 500 is a valid number,
// so there it is the status that refuses it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NetTimeBadReplies,
    ::testing::Values(BadReply{"Empty", ScriptedHttpTransport::Body(""), "no body"},
                      BadReply{"Words", ScriptedHttpTransport::Body("tomorrow"), "not a count of seconds"},
                      BadReply{"TrailingText", ScriptedHttpTransport::Body("12x"), "not a count of seconds"},
                      BadReply{"Fraction", ScriptedHttpTransport::Body("12.5"), "not a count of seconds"},
                      BadReply{"Beyond32Bits", ScriptedHttpTransport::Body("4294967296"), "not a count of seconds"},
                      BadReply{"ServerError", ScriptedHttpTransport::Body("1", 500), "status 500"},
                      BadReply{"TransportError", ScriptedHttpTransport::Error("refused"), "refused",
                               engine::LogType::Info},
                      BadReply{"NoAnswer", ScriptedHttpTransport::Silence(), "timed out", engine::LogType::Info}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetTimeTest, TheServerTimeAnswersAnEnergyGiftWithTheCallersData) {
  script_.Add(Url(), ScriptedHttpTransport::Body("1741093200"));
  GlobalEventRegistry::Send(EventName::GET_ENERGY_TIME, true, std::any(3));
  // 1741093200 is 13:00 UTC on 4 March 2025. The 3 sent with the ask comes back untouched, which
  // lets a caller tell which gift the answer is for.
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"can:1"}));
  EXPECT_EQ(times[0].unixSeconds, 1741093200);
  EXPECT_EQ(datas, (std::vector<int>{3}));
}

TEST_F(NetTimeTest, TheDeviceClockAnswersInTheSameFrameAndOnlyOnceForTwoAsks) {
  GlobalEventRegistry::Send(EventName::GETNETTIME, true);
  // The second ask comes while the first still waits, so the two share one answer.
  GlobalEventRegistry::Send(EventName::GETNETTIME, false);
  EXPECT_TRUE(answers.empty());
  const std::int64_t frame = world().frameCount();
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"get:1"}));
  EXPECT_EQ(world().frameCount(), frame + 1);
  EXPECT_EQ(manager().m_netTime.unixSeconds, engine::Clock::UnixSeconds());
  EXPECT_EQ(manager().m_netTime.hour, 13);
  EXPECT_TRUE(script_.requests.empty());  // no network on this path
  // Sharing ends with the answer: an ask made afterwards gets one of its own.
  GlobalEventRegistry::Send(EventName::GETNETTIME, true);
  Step();
  EXPECT_EQ(answers.size(), 2u);
}

TEST_F(NetTimeTest, AnInactiveComponentAnswersNothing) {
  holder_->SetActive(false);
  // A valid reply is ready for any request, so the silence below comes from the component being
  // off and not from a lack of replies.
  script_.SetDefault(ScriptedHttpTransport::Body("5"));
  GlobalEventRegistry::Send(EventName::GETNETTIME, true);
  GlobalEventRegistry::Send(EventName::ENERGYNETTIME, true);
  GlobalEventRegistry::Send(EventName::GET_ENERGY_TIME, true, std::any(1));
  Step(3);
  EXPECT_TRUE(answers.empty());
  holder_->SetActive(true);
  // Asks made while the component was off are not caught up on: the one answer belongs to this new
  // ask.
  GlobalEventRegistry::Send(EventName::GETNETTIME, true);
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"get:1"}));
}

// Searches the world by object name, which the template written by the fixture below provides.
bool LoadingBoardShown() { return engine::Object::FindByName("LoadingBoard") != nullptr; }

// Adds the board's template to the base fixture, so that asks can build a board here; tests on the
// base fixture run without it.
class NetTimeLoadingTest : public NetTimeTest {
 protected:
  NetTimeLoadingTest() { WriteTemplate(GetNetTime::kLoadingBoard, R"({"name": "LoadingBoard"})"); }
};

TEST_F(NetTimeLoadingTest, TheDeviceClockAskShowsTheBoardOnlyWhenAskedAndRemovesItWithTheAnswer) {
  GlobalEventRegistry::Send(EventName::GETNETTIME, false);
  EXPECT_FALSE(LoadingBoardShown());
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"get:1"}));

  GlobalEventRegistry::Send(EventName::GETNETTIME, true);
  EXPECT_TRUE(LoadingBoardShown());
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"get:1", "get:1"}));
  EXPECT_FALSE(LoadingBoardShown());
  // The answer cancelled the time-out: nothing more comes later.
  world().StepFor(GetNetTime::kLoadingTimeout + 1);
  EXPECT_EQ(answers.size(), 2u);
}

// Switching the component off stops the pending answer but not the time-out, so the asker still
// hears false and the board does not stay up for good.
TEST_F(NetTimeLoadingTest, AnAskCutShortByTheComponentGoingOffAnswersFalseAfterTheTimeOut) {
  GlobalEventRegistry::Send(EventName::GETNETTIME, true);
  holder_->SetActive(false);  // before the end of the frame: the answer never runs
  Step();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(LoadingBoardShown());
  // Stops about half a second short of the time-out, and the next second crosses it, so the answer
  // is shown to come neither early nor late.
  world().StepFor(GetNetTime::kLoadingTimeout - 0.5);
  EXPECT_TRUE(answers.empty());
  world().StepFor(1);
  EXPECT_EQ(answers, (std::vector<std::string>{"get:0"}));
  EXPECT_FALSE(LoadingBoardShown());
  holder_->SetActive(true);
  // The ask that timed out must not count as still pending, or this one would be merged into it
  // and never answered.
  GlobalEventRegistry::Send(EventName::GETNETTIME, false);
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"get:0", "get:1"}));
}

// The new ask is sent while the first answer is still being delivered. The component must have
// closed the first ask by then, or it would swallow the second or take down its board.
TEST_F(NetTimeLoadingTest, AListenerMayAskAgainFromTheAnswer) {
  bool again = true;
  GlobalEventRegistry::Register(EventName::GETNETTIMERESULT, EventOwner(this), MethodTag("again"), [&](bool) {
    // The exchange clears the flag as it reads it, so only the first answer asks again; otherwise
    // each answer would start another round.
    if (std::exchange(again, false)) GlobalEventRegistry::Send(EventName::GETNETTIME, true);
  });
  GlobalEventRegistry::Send(EventName::GETNETTIME, true);
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"get:1"}));
  EXPECT_TRUE(LoadingBoardShown());  // the second ask's board
  Step();
  EXPECT_EQ(answers, (std::vector<std::string>{"get:1", "get:1"}));
  EXPECT_FALSE(LoadingBoardShown());
}

TEST_F(NetTimeLoadingTest, AServerAskForAnEnergyGiftShowsTheBoardUntilAnyReply) {
  // One usable time, one unreadable body and one failed connection: whichever way the request
  // ends, the board has to go.
  for (auto reply : {ScriptedHttpTransport::Body("1741093200"), ScriptedHttpTransport::Body("tomorrow"),
                     ScriptedHttpTransport::Error("refused")}) {
    script_.Add(Url(), reply);
    GlobalEventRegistry::Send(EventName::GET_ENERGY_TIME, true, std::any(1));
    EXPECT_TRUE(LoadingBoardShown());
    Step();
    EXPECT_FALSE(LoadingBoardShown());
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"can:1", "can:0", "can:0"}));
  script_.Add(Url(), ScriptedHttpTransport::Body("5"));
  // With false the server is still asked and the answer still comes, only without a board.
  GlobalEventRegistry::Send(EventName::GET_ENERGY_TIME, false, std::any(2));
  EXPECT_FALSE(LoadingBoardShown());
  Step();
  EXPECT_EQ(answers.size(), 4u);
}

TEST_F(NetTimeLoadingTest, TheBoardGoesWithTheComponent) {
  GlobalEventRegistry::Send(EventName::GETNETTIME, true);
  EXPECT_TRUE(LoadingBoardShown());
  // The board is an object of its own, so it has to be removed along with the component. Unlike
  // switching off, destroying also drops the time-out, and no answer follows even after it would
  // have run out.
  engine::Object::Destroy(holder_);
  Step();
  EXPECT_FALSE(LoadingBoardShown());
  world().StepFor(GetNetTime::kLoadingTimeout + 1);
  EXPECT_TRUE(answers.empty());
}

}  // namespace
