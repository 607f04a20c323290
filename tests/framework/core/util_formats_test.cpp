/*
 * Checks conversions, random ranges, display texts and calendar arithmetic in Util. Most tests are
 * tables of inputs and expected texts, with the edge values placed beside the plain ones. The time
 * tests count in milliseconds and cut days at midnight of UTC+8, whatever the UTC date is. Two
 * pieces of engine state matter: the random seed, set before each sequence, and the fake clock,
 * set before the current time is read.
 */
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/random.h"
#include "framework/core/util.h"

namespace {

TEST(UtilConversions, WholeTextsOnlyAndFloatsToTwoPlaces) {
  EXPECT_EQ(Util::Int("42"), 42);
  EXPECT_EQ(Util::Int("-7"), -7);
  // Trailing characters make the whole text invalid, and the result is 0 instead of the leading 4.
  // A caller cannot tell this from a real zero.
  EXPECT_EQ(Util::Int("4x"), 0);
  EXPECT_EQ(Util::Int(""), 0);
  EXPECT_EQ(Util::Int("99999999999"), 0);  // out of range
  EXPECT_EQ(Util::Long("99999999999"), 99999999999LL);
  // The value is rounded after parsing, so an exponent is applied first: 2.005e1 is 20.05 and
  // loses nothing.
  EXPECT_FLOAT_EQ(Util::Float("3.14159"), 3.14f);
  EXPECT_FLOAT_EQ(Util::Float("2.005e1"), 20.05f);
  EXPECT_EQ(Util::Float("1.5kg"), 0);
  EXPECT_EQ(Util::Float("nan"), 0);
}

TEST(UtilConversions, IdsPowersDivisorsLerpsAndWords) {
  // The id is what follows the last underscore: the whole text if there is none, and nothing if
  // the text ends with one.
  EXPECT_EQ(Util::Uid("weapon_ak_1001"), "1001");
  EXPECT_EQ(Util::Uid("1001"), "1001");
  EXPECT_EQ(Util::Uid("ends_"), "");
  // Values are rounded up to a power of two, with 1 as the lowest answer: 65 gives 128 and -5
  // gives 1.
  const std::pair<int, int> pow2[] = {{-5, 1}, {0, 1}, {1, 1}, {3, 4}, {64, 64}, {65, 128}, {1 << 30, 1 << 30}};
  for (auto [v, p] : pow2) EXPECT_EQ(Util::GetNearestPower2(v), p) << v;
  // The next power would be 2^31, which does not fit an int, so there is no result.
  EXPECT_FALSE(Util::GetNearestPower2((1 << 30) + 1));
  EXPECT_TRUE(Util::CheckPow2(1));
  EXPECT_TRUE(Util::CheckPow2(1024));
  EXPECT_FALSE(Util::CheckPow2(0));
  EXPECT_FALSE(Util::CheckPow2(-4));
  EXPECT_FALSE(Util::CheckPow2(12));
  EXPECT_EQ(Util::GetGCD(12, 18), 6);
  EXPECT_EQ(Util::GetGCD(-12, 18), 6);
  EXPECT_EQ(Util::GetGCD(0, 5), 5);
  EXPECT_EQ(Util::GetGCD(0, 0), 0);
  EXPECT_EQ(Util::GetGCD(INT64_MIN, 0), INT64_MAX);  // |INT64_MIN| does not fit
  // 2.6 is rounded to 3, not cut to 2. The factor is held between 0 and 1, so 2.0 gives the end
  // value and -1.0 the start value.
  EXPECT_EQ(Util::IntLerp(0, 10, 0.26f), 3);
  EXPECT_EQ(Util::IntLerp(0, 10, 2.0f), 10);
  EXPECT_EQ(Util::IntLerp(10, 0, -1.0f), 10);
  // The low word is the first argument and the high word the second.
  EXPECT_EQ(Util::MakeDword(0x1234, 0xABCD), 0xABCD1234u);
  EXPECT_EQ(Util::LoWord(0xABCD1234u), 0x1234);
  EXPECT_EQ(Util::HiWord(0xABCD1234u), 0xABCD);
}

TEST(UtilConversions, RandomRangesComeFromTheSeededStream) {
  engine::Random::InitState(7);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Util::Random(3, 6));
  // The upper bound is excluded for ints, so 3, 4 and 5 are possible; the float range below may
  // include its upper end.
  for (int v : first) EXPECT_TRUE(v >= 3 && v < 6) << v;
  engine::Random::InitState(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Util::Random(3, 6), first[size_t(i)]);
  float f = Util::Random(1.0f, 2.0f);
  EXPECT_TRUE(f >= 1.0f && f <= 2.0f);
}

TEST(UtilTexts, Durations) {
  struct Case {
    int64_t s;
    const char *full, *shortForm, *single, *minutes;
  };
  // Negative durations count as zero. Hours do not wrap into days (90000 s is 25:00:00), and the
  // short form drops them below one hour. The single form names the largest unit that fits, whole
  // units only: 8 days are 1周 and 59 s are 0分钟. In the last form minutes grow without limit and
  // are not padded.
  const Case cases[] = {
      {-5, "00:00:00", "00:00", "0分钟", "0:00"},
      {59, "00:00:59", "00:59", "0分钟", "0:59"},
      {61, "00:01:01", "01:01", "1分钟", "1:01"},
      {3600, "01:00:00", "01:00:00", "1小时", "60:00"},
      {90000, "25:00:00", "25:00:00", "1天", "1500:00"},
      {8 * 86400, "192:00:00", "192:00:00", "1周", "11520:00"},
      {61 * 86400, "1464:00:00", "1464:00:00", "2月", "87840:00"},
      {800 * 86400, "19200:00:00", "19200:00:00", "2年", "1152000:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Util::HumanizeTimeString(c.s), c.full) << c.s;
    EXPECT_EQ(Util::HumanizeTimeStringShort(c.s), c.shortForm) << c.s;
    EXPECT_EQ(Util::HumanizeTimeToSingleString(c.s), c.single) << c.s;
    EXPECT_EQ(Util::GetSecond2Minute(c.s), c.minutes) << c.s;
  }
  EXPECT_EQ(Util::SecondToHour(7199), 1);
  EXPECT_EQ(Util::SecondToHour(-1), 0);
}

TEST(UtilTexts, Numbers) {
  // The decimal is cut, not rounded: 15500 is 1.55万 and shows as 1.5万. A zero decimal is left out,
  // as in 3亿.
  const std::pair<int64_t, const char*> human[] = {{9999, "9999"},          {10000, "1万"},      {15500, "1.5万"},
                                                   {1234567, "1.2百万"},   {12345678, "1.2千万"}, {300000000, "3亿"},
                                                   {-25000, "-2.5万"}};
  for (auto [n, t] : human) EXPECT_EQ(Util::HumanizeNumber(n), t) << n;
  // INT64_MIN is included because its positive counterpart does not fit int64_t, so simply
  // negating it would overflow.
  const std::pair<int64_t, const char*> comma[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"},
                                                   {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (auto [n, t] : comma) EXPECT_EQ(Util::ValueFormatComma(n), t) << n;
  // Each suffix stands for another factor of 1000. After P come letter pairs, starting with aa at
  // 1e18; 26 pairs later, at 1e18 * 1e78 = 1e96, the first letter moves on to ba.
  const std::pair<double, const char*> suffix[] = {{999, "999"}, {1500, "1.5K"}, {2340000, "2.34M"}, {1e9, "1B"},
                                                   {1e12, "1T"}, {1e15, "1P"},   {1e18, "1aa"},      {2.5e21, "2.5ab"},
                                                   {1e96, "1ba"}};
  for (auto [v, t] : suffix) EXPECT_EQ(Util::ValueFormatting(v), t) << v;
  // Kilobytes are the smallest unit, so 512 bytes show as half of one. The units are steps of
  // 1024.
  EXPECT_EQ(Util::BytesToFixedString(512), "0.50kb");
  EXPECT_EQ(Util::BytesToFixedString(3 * 1024 * 1024 / 2), "1.50mb");
  EXPECT_EQ(Util::ToTitleCase("hello wORLD  again"), "Hello World  Again");
  // The first letter is raised even behind leading spaces, which are kept.
  EXPECT_EQ(Util::ToSentenceCase("  hello WORLD"), "  Hello world");
}

TEST(UtilTimes, DaysAndTheirHoursAreThoseOfUtcPlus8) {
  // 2024-03-10 23:30 UTC is 2024-03-11 07:30 at UTC+8.
  const int64_t now = engine::ToUnix(2024, 3, 10, 23, 30, 0) * 1000;
  // The fake clock takes seconds, while now is in milliseconds.
  engine::Clock::SetFake(now / 1000);
  EXPECT_EQ(Util::GetTime(), now);
  EXPECT_EQ(Util::GetCurrentTimeStamp(), now / 1000);
  // The last argument is the zone offset in minutes: 480 is 8 hours.
  const int64_t dayStart = engine::ToUnix(2024, 3, 11, 0, 0, 0, 480) * 1000;
  EXPECT_EQ(Util::GetUtcNowDayMilliseconds(), dayStart);
  EXPECT_EQ(Util::GetDayZeroTime(now), dayStart);
  EXPECT_EQ(Util::GetUtcTomorrowDayMilliseconds(), dayStart + Util::kDayMs);
  EXPECT_EQ(Util::GetUtc8Milliseconds(), dayStart + 8 * 3600000LL);
  EXPECT_EQ(Util::GetUtc22Milliseconds(), dayStart + 22 * 3600000LL);
  EXPECT_EQ(Util::GetUtcDay(0), 0);
  EXPECT_EQ(Util::GetUtcDay(-8 * 3600000LL), 0);       // 1970-01-01 00:00 at UTC+8
  // The division must round down, not toward zero: one millisecond before day 0 belongs to day -1,
  // but plain integer division would put it in day 0.
  EXPECT_EQ(Util::GetUtcDay(-8 * 3600000LL - 1), -1);  // a moment before
  EXPECT_EQ(Util::GetDeltaDay(now, now + 16 * 3600000LL + 29 * 60000), 0);  // 07:30 -> 23:59
  EXPECT_EQ(Util::GetDeltaDay(now, now + 16 * 3600000LL + 31 * 60000), 1);  // past midnight at UTC+8
}

TEST(UtilTimes, DeltasAndTextDates) {
  const int64_t a = *Util::GetDateTimeByString("2024-03-11 23:50:00");
  const int64_t b = *Util::GetDateTimeByString("2024-03-12 00:20:00");
  EXPECT_EQ(Util::GetDeltaMinutes(a, b), 30);
  // Minutes and hours count elapsed whole units, so half an hour is 0 hours, while the day
  // difference counts midnights: these 30 minutes cross one.
  EXPECT_EQ(Util::GetDeltaHours(a, b), 0);
  EXPECT_EQ(Util::GetDeltaDay(a, b), 1);
  EXPECT_EQ(*Util::GetDateTimeByString("2024-03-12"), *Util::GetDateTimeByString("2024-03-12 00:00:00"));
  // The date must exist in the calendar, a time needs all three parts with hours below 24, and
  // nothing may follow.
  for (const char* bad : {"2024-02-30 00:00:00", "2024-13-01", "2024-03-12 24:00:00", "2024-03-12 10:00", "x",
                          "2024-03-12 10:00:00 tail", "2024-03-12x"})
    EXPECT_FALSE(Util::GetDateTimeByString(bad)) << bad;
  // The fields come back as they stood in the text, so reading and splitting use the same zone.
  engine::DateTime d = Util::GetDateTimeByUtcMilliseconds(a);
  EXPECT_EQ(d.day, 11);
  EXPECT_EQ(d.hour, 23);
  EXPECT_EQ(d.minute, 50);
  EXPECT_EQ(Util::GetDateTimeByUtcSeconds(a / 1000), d);
}

}  // namespace
