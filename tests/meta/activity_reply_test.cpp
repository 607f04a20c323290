/*
 * Checks how server replies become activities and times, and what the requests for them send. Most
 * activity cases deflate a JSON text, read it with a list of reward counts, and look at either the
 * elements or the error text. Counts are matched to elements by position, so every case supplies
 * its own list. The fixture's fake clock sits at UTC+1, and the expected Unix seconds and local
 * hours of the time cases depend on that offset.
 */
#include <gtest/gtest.h>

#include "activity_fixture.h"
#include "config/function_switch.h"
#include "engine/http.h"
#include "meta/http_utility.h"

namespace {

using activity::BodyForm;
using engine::Value;
using testing_support::Element;

class ActivityReplyTest : public testing_support::ActivityTest {
 protected:
  // Compresses the JSON first, so the default form accepts it. Clearing the error keeps text from
  // an earlier read in the same test out of the next check.
  std::optional<std::vector<UDAct>> ReadText(const std::string& json, std::vector<std::int32_t> counts,
                                             BodyForm form = BodyForm::Zlib) {
    error.clear();
    return activity::ReadActivityReply(engine::Deflate(json), form, counts, &error);
  }
  std::string error;
};

TEST_F(ActivityReplyTest, AnElementIsReadMemberByMemberWithNumbersGivenAsTexts) {
  // The count of 2 makes both Reward1 and Reward2 part of the read. Numbers are given both bare
  // and as texts, such as "12" for the id and "4" for a reward type.
  auto acts = ReadText(R"([{"active_ID":"12","Status":1,"Classify":2,"Priority":"x","Name":"Weekend","Mark":2,
      "Mode":4,"Title":"T","Description":"a&b&&c","PictureID":"p","StartTime":"2025-01-01 00:00:00",
      "Deadline":"2025-12-31 23:59:59","Tips":"tip","DropRate":"1.5","ExpRate":2,
      "Reward1":[{"type":1,"ID":8888,"nub":50}],"Reward2":[{"type":"4","ID":301,"nub":2},{"type":2,"ID":9999,"nub":1000}]}])",
                       {2});
  ASSERT_TRUE(acts) << error;
  ASSERT_EQ(acts->size(), 1u);
  const UDAct& a = (*acts)[0];
  EXPECT_EQ(a.m_id, 12);
  EXPECT_EQ(a.m_priority, 0);  // not a number
  // Each & turns into one line break, so the doubled && leaves an empty line between b and c.
  EXPECT_EQ(a.m_description, "a\nb\n\nc");
  EXPECT_EQ(a.m_beginTime, "2025-01-01 00:00:00");
  EXPECT_FLOAT_EQ(a.m_dropRatio, 1.5f);
  EXPECT_FLOAT_EQ(a.m_expRatio, 2.0f);
  EXPECT_EQ(a.m_rewardNum, 2);
  using O = GameDefine::ObjectInfo;
  using T = GameDefine::EN_ObjectType;
  EXPECT_EQ(a.m_rewards.at(1), (std::vector<O>{{T::ObjectDiamond, 8888, 50}}));
  EXPECT_EQ(a.m_rewards.at(2), (std::vector<O>{{T::ObjectItem, 301, 2}, {T::ObjectGold, 9999, 1000}}));
}

TEST_F(ActivityReplyTest, MissingMembersReadZeroAndNoText) {
  auto acts = ReadText(R"([{}])", {0});
  ASSERT_TRUE(acts) << error;
  EXPECT_EQ((*acts)[0].m_id, 0);
  EXPECT_EQ((*acts)[0].m_status, 0);
  EXPECT_TRUE((*acts)[0].m_name.empty());
  EXPECT_TRUE((*acts)[0].m_rewards.empty());
  // The ratio is the exception among the missing members: it reads 1, the lowest ratio allowed,
  // not 0.
  EXPECT_FLOAT_EQ((*acts)[0].m_dropRatio, 1.0f);
}

// One reply and whether it is readable. counts[i] is the number of members, from Reward1 upwards,
// that element i has to carry.
struct ReplyCase {
  const char* name;
  const char* json;
  std::vector<std::int32_t> counts;
  bool readable;
};

class ActivityReplies : public ActivityReplyTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ActivityReplies, AReplyIsReadWholeOrNotAtAll) {
  auto acts = ReadText(GetParam().json, GetParam().counts);
  EXPECT_EQ(acts.has_value(), GetParam().readable) << error;
  if (!GetParam().readable) {
    // A refusal must also give its reason; the text is not checked for a readable reply.
    EXPECT_FALSE(error.empty());
  }
}

// With a count of 3, a missing Reward2 refuses the reply even though Reward3 is there, while a
// count of 0 leaves a junk Reward1 unread. Two elements against one count are refused although the
// second has Status 0. A reward may be an object whose values are the entries, but not a text
// holding JSON.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityReplies,
    ::testing::Values(
        ReplyCase{"EmptyArray", "[]", {}, true},
        ReplyCase{"NoRewardsCountedIgnoresAFirstReward", R"([{"Reward1":"junk"}])", {0}, true},
        ReplyCase{"ThreeCountedAllPresent", R"([{"Reward1":[],"Reward2":[],"Reward3":[]}])", {3}, true},
        ReplyCase{"ThreeCountedSecondMissing", R"([{"Reward1":[],"Reward3":[]}])", {3}, false},
        ReplyCase{"RewardAsAText", R"([{"Reward1":"[{\"type\":1,\"ID\":8888,\"nub\":1}]"}])", {1}, false},
        ReplyCase{"RewardAsAnObject", R"([{"Reward1":{"a":{"type":1,"ID":8888,"nub":1}}}])", {1}, true},
        ReplyCase{"MoreElementsThanTableRowsEvenIfDropped", R"([{"Status":1},{"Status":0}])", {0}, false},
        ReplyCase{"NotJson", "[{", {0}, false},
        ReplyCase{"NotAnArray", R"({"active_ID":1})", {0}, false},
        ReplyCase{"UnknownObjectType", R"([{"Reward1":[{"type":9,"ID":1,"nub":1}]}])", {1}, false},
        ReplyCase{"NegativeCount", R"([{"Reward1":[{"type":2,"ID":9999,"nub":-5}]}])", {1}, false},
        ReplyCase{"CountPastTheMoneyLimit", R"([{"Reward1":[{"type":2,"ID":9999,"nub":10000000}]}])", {1}, false},
        ReplyCase{"EntryNotAnObject", R"([{"Reward1":[5]}])", {1}, false},
        // A currency's id is not read; a weapon or an item needs one.
        ReplyCase{"CurrenciesWithIdZero",
                  R"([{"Reward1":[{"type":1,"ID":0,"nub":5},{"type":2,"ID":0,"nub":5},{"type":5,"ID":0,"nub":5}]}])",
                  {1}, true},
        ReplyCase{"ItemWithIdZero", R"([{"Reward1":[{"type":4,"ID":0,"nub":1}]}])", {1}, false},
        ReplyCase{"WeaponWithIdZero", R"([{"Reward1":[{"type":3,"ID":0,"nub":1}]}])", {1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityReplyTest, ServerRatiosAreClampedIntoOneToTen) {
  // 1e9 comes down to the upper bound and -3 goes up to 1. The text "nan" also gives 1, while
  // "7.5" is in range and stays as it is.
  auto acts = ReadText(R"([{"DropRate":1e9,"ExpRate":-3},{"DropRate":"7.5","ExpRate":"nan"}])", {0, 0});
  ASSERT_TRUE(acts) << error;
  EXPECT_FLOAT_EQ((*acts)[0].m_dropRatio, activity::kMaxRatio);
  EXPECT_FLOAT_EQ((*acts)[0].m_expRatio, 1.0f);
  EXPECT_FLOAT_EQ((*acts)[1].m_dropRatio, 7.5f);
  EXPECT_FLOAT_EQ((*acts)[1].m_expRatio, 1.0f);
}

TEST_F(ActivityReplyTest, APlainJsonBodyIsReadOnlyWhereAllowed) {
  const std::string json = R"([{"active_ID":5}])";
  // The same uncompressed text is refused under Zlib and read under ZlibOrPlain, so the form alone
  // decides.
  EXPECT_FALSE(activity::ReadActivityReply(json, BodyForm::Zlib, {0}, &error));
  auto acts = activity::ReadActivityReply(json, BodyForm::ZlibOrPlain, {0}, &error);
  ASSERT_TRUE(acts) << error;
  EXPECT_EQ((*acts)[0].m_id, 5);
  // A damaged stream is not taken for plain text.
  std::string broken = engine::Deflate(json);
  // XOR with a nonzero value is sure to change the byte. It lies in the middle, so the stream's
  // header stays intact and the body still looks compressed.
  broken[broken.size() / 2] ^= 0x5A;
  EXPECT_FALSE(activity::ReadActivityReply(broken, BodyForm::ZlibOrPlain, {0}, &error));
}

TEST_F(ActivityReplyTest, RewardCountsComeFromTableActiveByPosition) {
  // The position matters: the fourth count is 0, so a fourth element needs no reward, while the
  // first two need two each.
  EXPECT_EQ(activity::RewardCounts(), (std::vector<std::int32_t>{2, 2, 1, 0, 1, 2, 1, 1}));
}

struct TimeCase {
  const char* text;
  bool readable;
  std::int64_t unix;
};

class ServerClock : public ActivityReplyTest, public ::testing::WithParamInterface<TimeCase> {};

// The shown offset of 60 minutes comes from the fake clock, not from the reply. Comparing with
// FromUnix then covers the whole value, calendar fields included.
TEST_P(ServerClock, TheReplyIsUnixSecondsShownInLocalTime) {
  auto t = HttpUtility::StrToDateTime(GetParam().text);
  ASSERT_EQ(t.has_value(), GetParam().readable);
  // A refused text has no value to look into, so its case ends here.
  if (!t) return;
  EXPECT_EQ(t->unixSeconds, GetParam().unix);
  EXPECT_EQ(t->utcOffsetMinutes, 60);
  EXPECT_EQ(*t, engine::FromUnix(GetParam().unix, 60));
}

// Blanks around the number and a minus sign are accepted; a plus sign, an exponent or a blank
// inside is not. 922337203685 is the last whole second whose count of 100-nanosecond units fits a
// signed 64-bit integer, and one more is refused.
INSTANTIATE_TEST_SUITE_P(Cases, ServerClock,
                         ::testing::Values(TimeCase{"0", true, 0}, TimeCase{"60", true, 60},
                                           TimeCase{" 1735689600\n", true, 1735689600}, TimeCase{"-60", true, -60},
                                           TimeCase{"922337203685", true, 922337203685},
                                           TimeCase{"922337203686", false, 0}, TimeCase{"", false, 0},
                                           TimeCase{"+5", false, 0}, TimeCase{"1e3", false, 0},
                                           TimeCase{"12 34", false, 0}, TimeCase{"soon", false, 0}));

TEST_F(ActivityReplyTest, TheEpochReplyIsOneOClockAtUtcPlusOne) {
  auto t = HttpUtility::StrToDateTime("0");
  ASSERT_TRUE(t);
  // Second 0 is midnight UTC, so the local hour is 1 and the date stays 1 January 1970.
  EXPECT_EQ((std::vector<int>{t->year, t->month, t->day, t->hour, t->minute}), (std::vector<int>{1970, 1, 1, 1, 0}));
  auto m = HttpUtility::StrToDateTime("60");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->minute, 1);
}

TEST_F(ActivityReplyTest, TheRequestsGoToTheGameServerAsFormPosts) {
  // Installed before the two calls, so that their requests end up in the script's list, in call
  // order, where the checks below read them.
  auto& script = engine::Http::UseScripted();
  config::FunctionSwitch::Instance().SetServerUrl("http://game.test:9300/tenvo");
  config::FunctionSwitch::Instance().VERSION = "2.1";
  HttpUtility::Instance().RequestActivity([](const engine::HttpResult&) {}, 5);
  HttpUtility::Instance().RequestTime([](const engine::HttpResult&) {});
  ASSERT_EQ(script.requests.size(), 2u);
  const auto& list = script.requests[0];
  EXPECT_EQ(list.method, engine::HttpRequest::Method::Post);
  EXPECT_EQ(list.url, "http://game.test:9300/tenvo");
  using F = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(list.form, (F{{"appid", "1"}, {"os", std::string(config::FunctionSwitch::PLATFORM())}, {"gameversion", "2.1"}, {"chan_merchant", "999"}}));
  // The 5 passed to RequestActivity arrives as the timeout in seconds.
  EXPECT_DOUBLE_EQ(list.timeoutSeconds, 5);
  EXPECT_EQ(script.requests[1].method, engine::HttpRequest::Method::Post);
  // The time request follows one with four form fields, so an empty form shows that none were
  // carried over.
  EXPECT_TRUE(script.requests[1].form.empty());
  EXPECT_EQ(HttpUtility::Instance().m_request.form.size(), 0u);
}

struct DateCase {
  const char* text;
  bool readable;
  std::int64_t unix;  // at UTC+1
};

class DateTexts : public ActivityReplyTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DateTexts, OneFixedFormatIsRead) {
  auto t = activity::ParseDateTime(GetParam().text);
  ASSERT_EQ(t.has_value(), GetParam().readable) << GetParam().text;
  if (t) {
    EXPECT_EQ(t->unixSeconds, GetParam().unix);
    // Formatting and parsing again must give the same second, also for texts first written with
    // slashes or without a time. The result is used without a check, so formatted text has to be
    // parseable.
    EXPECT_EQ(activity::ParseDateTime(activity::FormatDateTime(*t))->unixSeconds, GetParam().unix);
  }
}

// Slashes, single-digit months and days, and missing seconds are accepted, and a missing time
// means midnight, 12 * 3600 seconds before the noon cases. 29 February passes in 2024 but not in
// 2025. Hour 24, month-first order and trailing text are refused.
INSTANTIATE_TEST_SUITE_P(Cases, DateTexts,
                         ::testing::Values(DateCase{"2025-03-04 12:00:00", true, 1741086000},
                                           DateCase{"2025/3/4 12:00:00", true, 1741086000},
                                           DateCase{"2025-03-04", true, 1741086000 - 12 * 3600},
                                           DateCase{"2025-03-04 12:00", true, 1741086000},
                                           DateCase{"2024-02-29 00:00:00", true, 1709161200},
                                           DateCase{"2025-02-29 00:00:00", false, 0},
                                           DateCase{"2025-13-01 00:00:00", false, 0},
                                           DateCase{"2025-03-04 24:00:00", false, 0},
                                           DateCase{"03/04/2025 12:00:00", false, 0},
                                           DateCase{"2025-03-04 12:00:00 PM", false, 0},
                                           DateCase{"", false, 0}));

}  // namespace
