// The game's clients against the local servers (tools/local_server).
#include <gtest/gtest.h>

#include "activity_fixture.h"
#include "config/function_switch.h"
#include "engine/canvas_ui.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "engine/http.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "framework/events/event_name.h"
#include "framework/events/global_event_registry.h"
#include "meta/cd_key_manager.h"
#include "meta/net_time.h"
#include "profile/save_manager.h"
#include "support/local_server.h"

namespace {

using testing_support::LocalServer;

// Sends real HTTP requests from the game's clients to a server on this machine, so request text,
// transport and reply parsing are tested together. A test may first set the server's behaviour
// with Control, then sends a request and calls Answer before it looks at any result.
class GameServersTest : public testing_support::ActivityTest {
 protected:
  // The threaded transport is put in after the base start, so it is the one in use when the tests
  // send. The server addresses and the device id are set before any request; the id stays fixed so
  // that the server recognises the same device when a code is redeemed twice.
  void StartProfile() override {
    ActivityTest::StartProfile();
    engine::Http::UseTransport(std::make_shared<engine::ThreadedHttpTransport>());
    config::FunctionSwitch::Instance().SetServerUrl(server_.GameUrl());
    giftcode::Server() = server_.GiftUrl();
    engine::Device::SetUniqueIdentifier("device-1");
  }
  // Lets the answers of the requests sent arrive and be delivered.
  void Answer() {
    // Answers arrive on other threads, so they are waited for first; the frame after that hands
    // them to the game. A failed wait ends only this helper, and the caller then finds its result
    // unset.
    ASSERT_TRUE(engine::Http::WaitForAnswers(std::chrono::seconds(10)));
    engine::World::Get().Step(1.0 / 60);
  }
  // Three outcomes are kept apart: no value if the callback never ran, false if the list was not
  // opened, true if it was. The callback refers to a local variable, so the answer has to be
  // delivered before this returns.
  std::optional<bool> RequestList() {
    std::optional<bool> answer;
    acts().RequestList([&](bool opened) { answer = opened; });
    Answer();
    return answer;
  }
  std::optional<engine::DateTime> ServerTime() {
    std::optional<engine::DateTime> time;
    // Kept apart from the time because an unreadable reply still calls back but yields no time.
    // Without it, a lost answer would look the same as a bad one.
    bool answered = false;
    HttpUtility::Instance().RequestTime([&](const engine::HttpResult& r) {
      answered = true;
      if (r.ok()) time = HttpUtility::StrToDateTime(r.response->body);
    });
    Answer();
    EXPECT_TRUE(answered);
    return time;
  }
  // A member is built before SetUp runs, so the addresses are known when StartProfile asks for
  // them. gtest makes a new fixture for each test, so each test has its own server object.
  LocalServer server_;
};

TEST_F(GameServersTest, TheActivityListIsReadWithTheRewardCountsOfTableActive) {
  ASSERT_TRUE(server_.running());
  ASSERT_EQ(RequestList(), true);
  // The waiting list also holds the activities that are not open: 14 and 17 are missing from the
  // open list. Notices are kept in lists of their own.
  EXPECT_EQ(Ids(acts().m_waitActList), (std::vector<int>{12, 13, 14, 17}));
  EXPECT_EQ(Ids(acts().m_openActList), (std::vector<int>{12, 13}));
  EXPECT_EQ(Ids(acts().m_openNoticeList), (std::vector<int>{15}));
  const UDAct& weekend = OpenAct(0);
  EXPECT_EQ(weekend.m_rewardNum, 2);
  using O = GameDefine::ObjectInfo;
  using T = GameDefine::EN_ObjectType;
  // The rewards are found under the number 2 and come as a list, here one weapon and two grenades.
  EXPECT_EQ(weekend.m_rewards.at(2), (std::vector<O>{{T::ObjectWeapen, 1304, 1}, {T::ObjectItem, 401, 2}}));
  // The line break has to arrive as a real one, not as a backslash and a letter.
  EXPECT_EQ(weekend.m_description, "Hunt\nWin");
  EXPECT_FLOAT_EQ(GlobalData::Instance().m_dropRatio, 2.0f);
  EXPECT_FLOAT_EQ(GlobalData::Instance().m_expRatio, 2.0f);
  EXPECT_EQ(acts().m_waitNoticeList[0].m_rewardNum, 0);
}

struct ModeCase {
  const char* name;
  const char* mode;
  bool opened;
};
class ActivityModes : public GameServersTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ActivityModes, AReplyTheRuleCannotReadChangesNothing) {
  // A good list is read first, so that a bad reply has something it could wrongly clear or half
  // replace.
  ASSERT_EQ(RequestList(), true);
  ASSERT_TRUE(server_.Control(std::string("activity=") + GetParam().mode));
  EXPECT_EQ(RequestList(), GetParam().opened);
  // Only failed replies must leave the open list alone. A readable reply, even one with an empty
  // list, counts as success and may replace it.
  if (!GetParam().opened) {
    EXPECT_EQ(Ids(acts().m_openActList), (std::vector<int>{12, 13}));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ActivityModes,
                         ::testing::Values(ModeCase{"MissingReward", "missing-reward", false},
                                           ModeCase{"MoreElementsThanTableRows", "extra", false},
                                           ModeCase{"NotZlib", "notzlib", false},
                                           ModeCase{"ServerError", "status500", false},
                                           ModeCase{"EmptyBody", "empty-body", false},
                                           ModeCase{"PlainJsonOnTheDailyPath", "plain", true},
                                           ModeCase{"EmptyList", "empty", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A request the server refuses (here: a start that left the channel empty)
// opens nothing and keeps what the game had.
TEST_F(GameServersTest, ARefusedActivityRequestOpensNothing) {
  ASSERT_EQ(RequestList(), true);
  config::FunctionSwitch::Instance().CHANNEL = "";
  EXPECT_EQ(RequestList(), false);
  EXPECT_EQ(Ids(acts().m_openActList), (std::vector<int>{12, 13}));
}

TEST_F(GameServersTest, TheServerClockReplyIsUnixSeconds) {
  // Zero is a valid time and must not be taken for a missing one.
  ASSERT_TRUE(server_.Control("time=0"));
  auto epoch = ServerTime();
  ASSERT_TRUE(epoch);
  EXPECT_EQ(epoch->unixSeconds, 0);
  EXPECT_EQ(epoch->hour, 1);  // UTC+1
  ASSERT_TRUE(server_.Control("time=60"));
  auto minute = ServerTime();
  ASSERT_TRUE(minute);
  EXPECT_EQ(minute->unixSeconds, 60);
  ASSERT_TRUE(server_.Control("clock=garbage"));
  // The reply arrives, which ServerTime checks itself, but its text is no number, so no time comes
  // back.
  EXPECT_FALSE(ServerTime());
}

TEST_F(GameServersTest, TheDateServerCountsFromEightOClock) {
  ASSERT_TRUE(server_.Control("time=60"));
  auto* holder = engine::World::Get().CreateObject("NetTime");
  auto* net = holder->AddComponent<GetNetTime>();
  // The address is replaced before the first frame and before the event that asks for the time, so
  // no request goes to the default one.
  net->m_url = server_.DateUrl();
  std::vector<bool> answers;
  GlobalEventRegistry::Register(EventName::RETURNENERGYTIME, EventOwner(this), MethodTag("e"),
                                [&](bool ok) { answers.push_back(ok); });
  engine::World::Get().Step(1.0 / 60);
  GlobalEventRegistry::Send(EventName::ENERGYNETTIME, false);
  Answer();
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  const auto& t = NetTimeManager::Instance().m_netTime;
  // Counting starts at 8:00 on 1 January 1970, so 60 s read as 8:01.
  EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute}), (std::vector<int>{1970, 1, 1, 8, 1}));
  // The handler refers to the local list of answers, so it is removed before that list goes out of
  // scope.
  GlobalEventRegistry::Unregister(EventName::RETURNENERGYTIME, EventOwner(this), MethodTag("e"));
}

// The gift-code board, as the pop-up manager shows it.
class GiftCodeTest : public GameServersTest {
 protected:
  // Component types are registered before the board is created from its resource, because the
  // manager and the texts are then looked up on it by type. The assertions stop the set-up if
  // either the board or its manager is missing.
  void StartProfile() override {
    GameServersTest::StartProfile();
    engine::canvas::RegisterCanvasComponents();
    engine::ComponentRegistry::Register<cdKeyManager>("cdKeyManager");
    board_ = engine::Resources::Instantiate("common/CdKeyBoard");
    ASSERT_NE(board_, nullptr);
    keys_ = board_->Find("CurUi")->GetComponent<cdKeyManager>();
    ASSERT_NE(keys_, nullptr);
  }
  engine::canvas::Text* TextAt(const char* path) {
    return board_->Find(std::string("CurUi/PanelBg/shopSuccess/") + path)->GetComponent<engine::canvas::Text>();
  }
  // Types a code and taps the redeem button; the message shown after the answer.
  std::string Redeem(const std::string& code, bool expectRequest = true) {
    TextAt("InputField/Text")->text = code;
    // Requests under way are counted before and after the tap. This proves that a refusal made in
    // the game sends nothing and that a redeemed code sends exactly one request at first.
    const size_t before = engine::Http::pending();
    board_->Find("CurUi/PanelBg/shopSuccess/RedeemButton")->GetComponent<engine::canvas::Button>()->Click();
    EXPECT_EQ(engine::Http::pending(), before + (expectRequest ? 1 : 0));
    if (expectRequest) {
      // The loading board covers the wait for the answer. Whatever the outcome, it must be gone at
      // the end, or the player could not go on.
      EXPECT_NE(engine::Object::FindByName("LoadingBoard"), nullptr);
      Answer();
      // The report of a use needs its answer too before the next step.
      Answer();
    }
    EXPECT_EQ(engine::Object::FindByName("LoadingBoard"), nullptr);
    return Message();
  }
  std::string Message() {
    auto* error = board_->Find("CurUi/PanelBg/shopSuccess/errorText");
    auto* success = board_->Find("CurUi/PanelBg/shopSuccess/successText");
    // The error text is looked at first, so it wins if both are showing. An empty result means
    // that neither is.
    if (error->activeSelf()) return error->GetComponent<engine::canvas::Text>()->text;
    if (success->activeSelf()) return success->GetComponent<engine::canvas::Text>()->text;
    return "";
  }
  engine::Object* board_ = nullptr;
  cdKeyManager* keys_ = nullptr;
};

TEST_F(GiftCodeTest, ACodeIsRedeemedReportedAndRemembered) {
  const int diamonds = profile().Diamonds();
  const int grenades = items().getItemNumById(401);
  EXPECT_EQ(Redeem("WELCOME"), "Exchange Success");
  EXPECT_EQ(profile().Diamonds(), diamonds + 100);
  EXPECT_EQ(items().getItemNumById(401), grenades + 2);
  EXPECT_TRUE(SaveManager::Instance().IsHaveCdKeyInDB("WELCOME"));
  // Used here: refused without asking.
  EXPECT_EQ(Redeem("WELCOME", false), giftcode::kUsedCode);
  // Used by this device as the server knows it, though forgotten here.
  engine::Prefs::DeleteKey("CdKeyArray");
  // With the local record deleted the request goes out again, and the server answers with its own
  // text, which is shown unchanged. The diamonds stay at the single +100.
  EXPECT_EQ(Redeem("WELCOME"), "该兑换码已被兑换");
  EXPECT_EQ(profile().Diamonds(), diamonds + 100);
}

TEST_F(GiftCodeTest, TheServersRefusalIsShownAsItsText) {
  EXPECT_EQ(Redeem("NOPE"), "invalid code");
  // A refused code is not remembered, so the player can enter it again.
  EXPECT_FALSE(SaveManager::Instance().IsHaveCdKeyInDB("NOPE"));
}

// The server refuses a request that names no game: nothing is granted or
// remembered, and the player is told of a network fault.
TEST_F(GiftCodeTest, ARefusedRequestGrantsNothing) {
  config::FunctionSwitch::Instance().GAMEID = "";
  const int diamonds = profile().Diamonds();
  EXPECT_EQ(Redeem("WELCOME"), giftcode::kNetworkError);
  EXPECT_EQ(profile().Diamonds(), diamonds);
  EXPECT_FALSE(SaveManager::Instance().IsHaveCdKeyInDB("WELCOME"));
}

// An empty input is answered in the game itself: the message appears, no request goes out and no
// loading board is left.
TEST_F(GiftCodeTest, AnEmptyInputSendsNothing) { EXPECT_EQ(Redeem("", false), giftcode::kNoCode); }

TEST_F(GiftCodeTest, AnEmptyRewardListStillSucceedsAndZeroEntriesAreSkipped) {
  EXPECT_EQ(Redeem("EMPTY"), "Exchange Success");
  EXPECT_TRUE(SaveManager::Instance().IsHaveCdKeyInDB("EMPTY"));
  const int gold = profile().GoldMoney();
  EXPECT_EQ(Redeem("SKIPZERO"), "Exchange Success");
  // The entries with a zero do not stop the rest of the list: the 500 gold still arrive.
  EXPECT_EQ(profile().GoldMoney(), gold + 500);
}

TEST_F(GiftCodeTest, ABrokenRewardListGrantsNothingAndRemovesTheLoadingBoard) {
  const int diamonds = profile().Diamonds();
  // The list is refused as a whole: no diamonds are granted and the code is not remembered, so it
  // is not lost to the player.
  EXPECT_EQ(Redeem("BROKEN"), giftcode::kUnknownError);
  EXPECT_EQ(profile().Diamonds(), diamonds);
  EXPECT_FALSE(SaveManager::Instance().IsHaveCdKeyInDB("BROKEN"));
}

TEST_F(GiftCodeTest, AnEmptyReplyAndATransportErrorHaveTheirMessages) {
  ASSERT_TRUE(server_.Control("gift=empty"));
  // A reply without content counts as an unknown error, while an error status and a failed
  // connection both count as a network error.
  EXPECT_EQ(Redeem("WELCOME"), giftcode::kUnknownError);
  ASSERT_TRUE(server_.Control("gift=status500"));
  EXPECT_EQ(Redeem("WELCOME"), giftcode::kNetworkError);
  // The manager is pointed at an address where no server is expected to answer, so the connection
  // itself fails and no reply exists to be read.
  keys_->m_awardUrl = "http://127.0.0.1:1/cdkey_2/get_cdkey_award.php";
  EXPECT_EQ(Redeem("WELCOME"), giftcode::kNetworkError);
}

TEST_F(GiftCodeTest, AMessageHidesAfterFourSecondsOfRealTime) {
  EXPECT_EQ(Redeem("", false), giftcode::kNoCode);
  // At 3.9 s the message still stands, and at 4.1 s in all it is gone, which places the limit of
  // four seconds between the two checks.
  engine::World::Get().StepFor(3.9);
  EXPECT_EQ(Message(), giftcode::kNoCode);
  engine::World::Get().StepFor(0.2);
  EXPECT_EQ(Message(), "");
}

TEST(GiftCodeRequest, TheSixMembersAreWrittenInOrderAndEscaped) {
  // The whole text is compared, so the order of the members counts as well. The quotation mark
  // inside the code must be escaped, or it would end the value early and break the JSON.
  EXPECT_EQ(giftcode::RequestText("A\"B", "id", "1003", "999", "1.0"),
            R"({"cdkey":"A\"B","imei":"id","gameid":"1003","channel":"999","version":"1.0","platform":"android"})");
}

}  // namespace
