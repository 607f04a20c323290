// Seeded random numbers, the injectable wall clock and the application facts.
#include <gtest/gtest.h>

#include <chrono>
#include <stdlib.h>
#include <time.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/clock.h"
#include "engine/context.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/random.h"

namespace {

using engine::Clock;
using engine::DateTime;
using engine::Random;
using engine::RandomGenerator;

// ---------------------------------------------------------------------------
// Random

TEST(Random, TheGeneratorIsStandardMt19937) {
  // The standard fixes the 10000th output of a default-seeded mt19937.
  RandomGenerator g(5489u);
  // Throws away 9999 outputs, so the next call gives the 10000th.
  for (int i = 0; i < 9999; ++i) g.NextU32();
  EXPECT_EQ(g.NextU32(), 4123659995u);
}

TEST(Random, ASeedGivesTheSameDrawsOnEveryPlatform) {
  // Worked out independently of this code (a separate mt19937 and the same
  // mappings); a library's own distributions would not give these everywhere.
  Random::InitState(42);
  // The lists in this test share one generator and depend on the draws made before them.
  // Reordering the loops, or changing how many raw numbers a call uses, changes the later expected
  // values.
  for (int expected : {37, 79, 95, 18, 73}) EXPECT_EQ(Random::Range(0, 100), expected);
  // Hexadecimal literals name one exact float each, so plain equality is the right comparison.
  for (float expected : {0x1.9e6754p+0f, 0x1.ca0d78p-1f, 0x1.c6596p-1f})
    EXPECT_EQ(Random::Range(-1.5f, 2.5f), expected);
  for (float expected : {0x1.3f86bp-3f, 0x1.c8886p-2f, 0x1.3f7a08p-3f})
    EXPECT_EQ(Random::Value(), expected);
  // The widest int range has a span of 4294967295, which does not fit in an int and has to be
  // computed in a wider or unsigned type.
  EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), -1718094635);
  EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), -1898016439);
}

// A mixed run of draws, as game code makes them.
std::vector<double> Draws(RandomGenerator& g) {
  // Ints of 32 bits and floats both fit in a double without rounding, so comparing two of these
  // lists is an exact comparison of the draws.
  std::vector<double> out;
  for (int i = 0; i < 200; ++i) {
    out.push_back(g.Range(-1000, 1000));
    out.push_back(g.Range(-3.f, 9.f));
    out.push_back(g.Value());
    out.push_back(g.Range(INT_MIN, INT_MAX));
  }
  return out;
}

TEST(Random, TheSameSeedRepeatsTheSequenceAndReseedingRestartsIt) {
  RandomGenerator a(7), b(7), c(8);
  const auto first = Draws(a);
  EXPECT_EQ(Draws(b), first);
  EXPECT_NE(Draws(c), first);
  // The generator is 200 rounds into its sequence here, so an equal list means that Seed drops all
  // earlier state.
  a.Seed(7);
  EXPECT_EQ(Draws(a), first);

  // The shared generator must give the same sequence as a separate RandomGenerator with the same
  // seed.
  Random::InitState(7);
  EXPECT_EQ(Draws(Random::Generator()), first);
  Random::InitState(7);
  // The first entry of the list is a draw from this same range, so the static call has to use the
  // shared generator in the same way.
  EXPECT_EQ(Random::Range(-1000, 1000), first[0]);
}

TEST(Random, TheDefaultGeneratorUsesSeedZero) {
  RandomGenerator unseeded, zero(0);
  EXPECT_EQ(Draws(unseeded), Draws(zero));
}

TEST(Random, NegativeSeedsAreDistinctSeeds) {
  Random::InitState(-1);
  const int a = Random::Range(0, 1 << 30);
  Random::InitState(1);
  const int b = Random::Range(0, 1 << 30);
  Random::InitState(-1);
  EXPECT_EQ(Random::Range(0, 1 << 30), a);
  // A seed that lost its sign would make these equal. The range of 2^30 values makes a chance
  // match between two different seeds very unlikely.
  EXPECT_NE(a, b);
}

struct IntRangeCase {
  int min, max;
};

TEST(Random, IntRangesStayInsideAndNeverReturnTheTop) {
  const std::vector<IntRangeCase> cases = {
      {0, 10}, {-5, 5}, {7, 8}, {-3, -1}, {INT_MAX - 3, INT_MAX}, {INT_MIN, INT_MIN + 3},
      {INT_MIN, INT_MAX}, {-1, INT_MAX}, {INT_MIN, 0},
  };
  RandomGenerator g(99);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    // Widened before subtracting, since INT_MAX - INT_MIN overflows an int.
    const int64_t span = int64_t{c.max} - c.min;
    std::set<int> seen;
    // The widest span that is checked for completeness is 10, so each of its values is expected
    // about 2000 times. The seed is fixed, so the outcome does not vary between runs.
    for (int i = 0; i < 20000; ++i) {
      const int v = g.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      // Values are collected only for small spans; a wide range could never be covered by 20000
      // draws.
      if (span <= 16) seen.insert(v);
    }
    if (span <= 16) {
      EXPECT_EQ(static_cast<int64_t>(seen.size()), span) << "every value comes up";
    }
  }
}

TEST(Random, EmptyOrBackwardIntRangesAnswerMin) {
  RandomGenerator g(3);
  // Covers equal bounds, reversed bounds and the reversed pair INT_MAX, INT_MIN, whose difference
  // does not fit in an int. No case may divide by zero or loop for ever.
  for (const auto& c : std::vector<IntRangeCase>{{5, 5}, {7, 3}, {INT_MAX, INT_MIN}, {0, -1}}) {
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(g.Range(c.min, c.max), c.min);
    }
  }
}

TEST(Random, IntDrawsAreEvenlySpread) {
  RandomGenerator g(2024);
  std::array<int, 6> counts{};
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) ++counts[static_cast<size_t>(g.Range(0, 6))];
  // Each count should be near 10000 and may be off by 500. The standard deviation is about 91, so
  // an even generator stays well inside.
  for (int c : counts) EXPECT_NEAR(c, draws / 6, draws / 6 / 20);  // within 5%
}

TEST(Random, BelowCoversZeroToSpanMinusOne) {
  RandomGenerator g(5);
  std::set<uint32_t> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(g.Below(3));
  EXPECT_EQ(seen, (std::set<uint32_t>{0, 1, 2}));
  // A span of zero has no valid result, and 0 is the agreed answer.
  EXPECT_EQ(g.Below(0), 0u);
  EXPECT_EQ(g.Below(1), 0u);
}

struct FloatRangeCase {
  float min, max;
};

const std::vector<FloatRangeCase>& FloatCases() {
  // Includes pairs that break simple formulas: -FLT_MAX to FLT_MAX has a width that overflows to
  // infinity, and 16777216 to 16777218 are neighbouring floats, so each result must round to one
  // of the two ends.
  static const std::vector<FloatRangeCase> cases = {
      {0.f, 1.f},  {-2.5f, 7.5f}, {0.1f, 0.3f},       {1e-3f, 2e-3f},       {-FLT_MAX, FLT_MAX},
      {3.f, 3.f},  {-0.f, 0.f},   {1e30f, 3e38f},     {-1.f, -FLT_MIN},     {16777216.f, 16777218.f},
  };
  return cases;
}

TEST(Random, FloatStepsMapTheEndsExactlyAndStayInside) {
  using engine::kFloatSteps;
  using engine::StepToRange;
  for (const auto& c : FloatCases()) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    // The ends must come out exactly. A formula such as min + (max - min) * t can miss max by
    // rounding or overflow on the widest range.
    EXPECT_EQ(StepToRange(0, c.min, c.max), c.min);
    EXPECT_EQ(StepToRange(kFloatSteps, c.min, c.max), c.max);
    float previous = c.min;
    // The steps must stay in ascending order, because each result is compared with the one before
    // it.
    for (uint32_t step : {1u, 2u, kFloatSteps / 3, kFloatSteps / 2, kFloatSteps - 2,
                          kFloatSteps - 1}) {
      const float v = StepToRange(step, c.min, c.max);
      EXPECT_GE(v, c.min) << "step " << step;
      EXPECT_LE(v, c.max) << "step " << step;
      // Equal neighbours are allowed, since a narrow range has fewer floats than steps.
      EXPECT_GE(v, previous) << "steps go up";
      previous = v;
    }
  }
  // Infinite bounds split the steps between the two ends.
  const float inf = std::numeric_limits<float>::infinity();
  // A plain interpolation between infinite bounds would give NaN, so the steps have to choose one
  // end or the other.
  EXPECT_EQ(StepToRange(1, -inf, inf), -inf);
  EXPECT_EQ(StepToRange(kFloatSteps - 1, -inf, inf), inf);
}

TEST(Random, FloatRangesDrawStepsUpToAndIncludingTheTop) {
  // Range(float) is StepToRange over a draw of 0..kFloatSteps inclusive, so both
  // ends can come up (each once in 2^24 + 1 draws).
  for (const auto& c : FloatCases()) {
    // Two generators with the same seed run side by side. If Range used more or fewer raw numbers
    // than Below, they would drift apart within the 200 rounds.
    RandomGenerator a(11), b(11);
    for (int i = 0; i < 200; ++i)
      ASSERT_EQ(a.Range(c.min, c.max),
                engine::StepToRange(b.Below(engine::kFloatSteps + 1), c.min, c.max));
  }
}

TEST(Random, FloatDrawsStayInsideTheirRange) {
  RandomGenerator g(12);
  for (const auto& c : FloatCases()) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    for (int i = 0; i < 20000; ++i) {
      const float v = g.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      // The top is allowed here, unlike in the int ranges, where it is excluded.
      ASSERT_LE(v, c.max);
    }
  }
}

TEST(Random, SwappedFloatBoundsAreOrdered) {
  RandomGenerator a(13), b(13);
  bool below = false, above = false;
  for (int i = 0; i < 1000; ++i) {
    const float v = a.Range(5.f, -5.f);
    // Swapped bounds must give the same numbers as ordered ones from the same seed, not merely
    // numbers in the same interval.
    ASSERT_EQ(v, b.Range(-5.f, 5.f));
    below |= v < 0.f;
    above |= v > 0.f;
  }
  EXPECT_TRUE(below && above);
}

TEST(Random, NanFloatBoundsAnswerMin) {
  RandomGenerator g(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(g.Range(2.f, nan), 2.f);
  // The answer is the first bound, here NaN itself, which only isnan can recognise because NaN
  // equals nothing.
  EXPECT_TRUE(std::isnan(g.Range(nan, 2.f)));
}

TEST(Random, ValueIsInZeroToOneExcludingOne) {
  RandomGenerator g(77);
  double sum = 0;
  // Each starts at the opposite end, so the first draw already moves them.
  float lo = 1.f, hi = 0.f;
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    const float v = g.Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LT(v, 1.f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  // The mean of 100000 even draws has a standard deviation of about 0.0009, so 0.01 leaves ample
  // room.
  EXPECT_NEAR(sum / draws, 0.5, 0.01);
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

// ---------------------------------------------------------------------------
// Calendar arithmetic

struct DateCase {
  const char* name;
  int64_t unix;
  int offset;
  // dayOfWeek counts from Sunday as 0 and dayOfYear from 1: the epoch, a Thursday, is 4 and 1.
  int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

// Expected fields from an independent calendar implementation.
const std::vector<DateCase>& DateCases() {
  // The offset is added to the instant to get the fields. 1710113400 is 23:30 UTC on 10 March
  // 2024, and 60 minutes more give 00:30 on 11 March.
  static const std::vector<DateCase> cases = {
      {"epoch", 0LL, 0, 1970, 1, 1, 0, 0, 0, 4, 1},
      {"one second before epoch", -1LL, 0, 1969, 12, 31, 23, 59, 59, 3, 365},
      {"leap day 2000", 951782400LL, 0, 2000, 2, 29, 0, 0, 0, 2, 60},
      {"last day of leap 2000", 978307199LL, 0, 2000, 12, 31, 23, 59, 59, 0, 366},
      {"1900 is not leap", -2203891200LL, 0, 1900, 3, 1, 0, 0, 0, 4, 60},
      {"2100 is not leap", 4107585600LL, 0, 2100, 3, 1, 12, 0, 0, 1, 60},
      {"2400 is leap", 13574585228LL, 0, 2400, 2, 29, 6, 7, 8, 2, 60},
      {"int32 rollover", 2147483648LL, 0, 2038, 1, 19, 3, 14, 8, 2, 19},
      {"plus offset crosses midnight", 1710113400LL, 60, 2024, 3, 11, 0, 30, 0, 1, 71},
      {"minus offset crosses new year", 1704069000LL, -60, 2023, 12, 31, 23, 30, 0, 0, 365},
      {"plus 14h crosses into leap day", 1709121600LL, 840, 2024, 2, 29, 2, 0, 0, 4, 60},
      {"minus 12h back into february", 1677671999LL, -720, 2023, 2, 28, 23, 59, 59, 2, 59},
      {"half hour offset", 1704047400LL, 330, 2024, 1, 1, 0, 0, 0, 1, 1},
      {"year 1", -62135596800LL, 0, 1, 1, 1, 0, 0, 0, 1, 1},
      {"year 9999 end", 253402300799LL, 0, 9999, 12, 31, 23, 59, 59, 5, 365},
  };
  return cases;
}

TEST(Calendar, FromUnixBreaksInstantsDownAtAnOffset) {
  for (const auto& c : DateCases()) {
    SCOPED_TRACE(c.name);
    const DateTime d = engine::FromUnix(c.unix, c.offset);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.hour, c.hour);
    EXPECT_EQ(d.minute, c.minute);
    EXPECT_EQ(d.second, c.second);
    EXPECT_EQ(d.millisecond, 0);
    EXPECT_EQ(d.dayOfWeek, c.dayOfWeek);
    EXPECT_EQ(d.dayOfYear, c.dayOfYear);
    EXPECT_EQ(d.unixSeconds, c.unix) << "the instant does not move with the offset";
    EXPECT_EQ(d.utcOffsetMinutes, c.offset);
    // The way back takes the same offset off again, so the fields have to lead to the original
    // instant.
    EXPECT_EQ(engine::ToUnix(c.year, c.month, c.day, c.hour, c.minute, c.second, c.offset),
              c.unix);
  }
}

TEST(Calendar, MillisecondsFloorTowardsThePast) {
  struct Case {
    int64_t millis;
    int64_t seconds;
    int second, millisecond;
  };
  // The millisecond part is never negative: -1001 becomes second -2 plus 999 ms. Truncating
  // division would give -1 and -1.
  for (const Case& c : std::vector<Case>{{0, 0, 0, 0},
                                         {999, 0, 0, 999},
                                         {1000, 1, 1, 0},
                                         {-1, -1, 59, 999},
                                         {-1000, -1, 59, 0},
                                         {-1001, -2, 58, 999}}) {
    SCOPED_TRACE(c.millis);
    const DateTime d = engine::FromUnixMillis(c.millis, 0);
    EXPECT_EQ(d.unixSeconds, c.seconds);
    EXPECT_EQ(d.second, c.second);
    EXPECT_EQ(d.millisecond, c.millisecond);
  }
}

TEST(Calendar, FromUnixAndToUnixRoundTripOverCenturies) {
  // Steps of a prime number of seconds land on every hour, weekday and month.
  const int64_t from = engine::ToUnix(1600, 1, 1);
  const int64_t to = engine::ToUnix(2500, 1, 1);
  int checked = 0;
  for (int offset : {0, 60, -300, 330, 840, -720}) {
    // The step is a little over eleven and a half days, which gives about 28400 instants for each
    // offset.
    for (int64_t s = from; s < to; s += 1'000'003) {
      const DateTime d = engine::FromUnix(s, offset);
      ASSERT_EQ(engine::ToUnix(d.year, d.month, d.day, d.hour, d.minute, d.second, offset), s);
      ASSERT_GE(d.day, 1);
      ASSERT_LE(d.day, engine::DaysInMonth(d.year, d.month));
      ASSERT_EQ(d.dayOfYear,
                engine::DaysFromCivil(d.year, d.month, d.day) -
                    engine::DaysFromCivil(d.year, 1, 1) + 1);
      const int64_t days = engine::DaysFromCivil(d.year, d.month, d.day);
      // Day 0 was a Thursday, hence the 4. The added 7 keeps the remainder from going negative
      // before 1970: day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
      ASSERT_EQ(d.dayOfWeek, ((days % 7) + 7 + 4) % 7);
      ++checked;
    }
  }
  // Without this the test would pass if the loop never ran.
  EXPECT_GT(checked, 0);
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  struct Case {
    int64_t year;
    bool leap;
  };
  // Year 0 and negative years follow the same rule of 4, 100 and 400, so -100 is not a leap year
  // and -400 is.
  for (const Case& c : std::vector<Case>{
           {2024, true}, {2023, false}, {2000, true}, {1900, false}, {2100, false},
           {2400, true}, {0, true}, {-4, true}, {-100, false}, {-400, true}}) {
    EXPECT_EQ(engine::IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(engine::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(engine::DaysInMonth(2023, m), lengths[m - 1]);
  // A month outside 1 to 12 has no length and answers 0; it does not carry over as it does in
  // DaysFromCivil.
  EXPECT_EQ(engine::DaysInMonth(2023, 0), 0);
  EXPECT_EQ(engine::DaysInMonth(2023, 13), 0);
}

TEST(Calendar, OutOfRangeMonthsAndDaysCarryOver) {
  using engine::DaysFromCivil;
  EXPECT_EQ(DaysFromCivil(2023, 13, 1), DaysFromCivil(2024, 1, 1));
  EXPECT_EQ(DaysFromCivil(2024, 0, 1), DaysFromCivil(2023, 12, 1));
  EXPECT_EQ(DaysFromCivil(2024, 3, 0), DaysFromCivil(2024, 2, 29));
  EXPECT_EQ(DaysFromCivil(2023, 3, 0), DaysFromCivil(2023, 2, 28));
  // Month 0 is December of the year before, so counting back to -11 reaches January 2023.
  EXPECT_EQ(DaysFromCivil(2024, -11, 1), DaysFromCivil(2023, 1, 1));
  EXPECT_EQ(DaysFromCivil(2024, 1, 32), DaysFromCivil(2024, 2, 1));
}

TEST(Calendar, ExtremeInstantsAreClampedNotOverflowed) {
  const auto max = std::numeric_limits<int64_t>::max();
  const auto min = std::numeric_limits<int64_t>::min();
  // Adding a day's offset to the largest int64 would overflow, so the instant has to be limited
  // before the offset is applied.
  const DateTime hi = engine::FromUnix(max, 24 * 60);
  const DateTime lo = engine::FromUnix(min, -24 * 60);
  EXPECT_GT(hi.year, 100000);
  EXPECT_LT(lo.year, -100000);
  // The largest count of milliseconds is about 292 million years, far less than the same number of
  // seconds. The years can agree only if the seconds were cut back.
  EXPECT_EQ(engine::FromUnixMillis(max, 0).year, hi.year);
}

// ---------------------------------------------------------------------------
// Clock

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
};

TEST_F(ClockTest, AFakeClockStandsStillUntilAdvanced) {
  const int64_t t = engine::ToUnix(2024, 2, 28, 23, 0, 0);  // UTC
  Clock::SetFake(t, 120);
  EXPECT_TRUE(Clock::IsFake());
  EXPECT_EQ(Clock::UnixSeconds(), t);
  EXPECT_EQ(Clock::UnixMillis(), t * 1000);
  EXPECT_EQ(Clock::UtcOffsetMinutes(), 120);
  EXPECT_EQ(Clock::Now(), engine::FromUnix(t, 120));
  EXPECT_EQ(Clock::UtcNow(), engine::FromUnix(t, 0));
  EXPECT_EQ(Clock::Now(), Clock::Now());

  const DateTime local = Clock::Now();  // 01:00 on the leap day, local
  EXPECT_EQ(local.day, 29);
  EXPECT_EQ(local.hour, 1);
  EXPECT_EQ(Clock::UtcNow().day, 28);

  // Local time goes from 01:00 on 29 February to midnight on 1 March, while UTC is still on 29
  // February.
  Clock::Advance(3600 * 23);
  EXPECT_EQ(Clock::UnixSeconds(), t + 3600 * 23);
  EXPECT_EQ(Clock::Now().month, 3);
  EXPECT_EQ(Clock::Now().day, 1);
  Clock::AdvanceMillis(1500);
  EXPECT_EQ(Clock::Now().second, 1);
  EXPECT_EQ(Clock::Now().millisecond, 500);
  // Negative amounts move the clock back, and the milliseconds must return to zero along with the
  // seconds.
  Clock::Advance(-3600 * 23);
  Clock::AdvanceMillis(-1500);
  EXPECT_EQ(Clock::UnixSeconds(), t);
  EXPECT_EQ(Clock::Now().millisecond, 0);
}

// A context made inside another (a game inside a test) reads the clock of the
// one it was made in until it sets its own; the outer one keeps its clock.
TEST_F(ClockTest, ANestedContextStartsWithTheClockOfItsEnclosingOne) {
  Clock::SetFake(5000, 90);
  {
    engine::Context inner;
    EXPECT_TRUE(Clock::IsFake());
    EXPECT_EQ(Clock::UnixSeconds(), 5000);
    EXPECT_EQ(Clock::UtcOffsetMinutes(), 90);
    // Moves only the inner clock. The check after this block still finds 5000 outside, so the
    // inner context has a copy and not a shared clock.
    Clock::Advance(60);
    EXPECT_EQ(Clock::UnixSeconds(), 5060);
  }
  EXPECT_EQ(Clock::UnixSeconds(), 5000);
  Clock::UseSystem();
  {
    engine::Context inner;
    EXPECT_FALSE(Clock::IsFake());
  }
}

TEST_F(ClockTest, SetFakeAgainReplacesTimeAndOffset) {
  Clock::SetFake(1000, 60);
  Clock::Advance(5);
  // Sets the time outright; the five seconds advanced before must not be carried over.
  Clock::SetFake(2000, -60);
  EXPECT_EQ(Clock::UnixSeconds(), 2000);
  EXPECT_EQ(Clock::UtcOffsetMinutes(), -60);
}

TEST_F(ClockTest, UseSystemGoesBackToRealTime) {
  Clock::SetFake(0, 0);
  Clock::UseSystem();
  EXPECT_FALSE(Clock::IsFake());
  // time() reads a coarse clock that can lag the precise one across a second
  // boundary, so the bounds come from the same clock the engine reads.
  auto seconds = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // The reading is bracketed by two others, so the test holds even if a second ticks over in
  // between.
  const int64_t before = seconds();
  const int64_t now = Clock::UnixSeconds();
  const int64_t after = seconds();
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

TEST_F(ClockTest, AdvancingTheSystemClockIsIgnoredWithAWarning) {
  engine::LogCapture log;
  Clock::UseSystem();
  // About 31 years, so an advance that took effect would go far past the 1000 seconds allowed
  // below.
  Clock::Advance(1'000'000'000);
  EXPECT_FALSE(Clock::IsFake());
  EXPECT_EQ(log.Count(engine::LogType::Warning, "Advance"), 1u);
  EXPECT_LT(Clock::UnixSeconds(), ::time(nullptr) + 1000);
}

// Sets TZ for one test and puts it back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // The text is copied at once, since setenv below may invalidate the pointer getenv returned.
    // An unset TZ leaves old_ empty.
    if (const char* old = ::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    // Unset and empty are different states for TZ, so a variable that was not there is removed
    // instead of being set to an empty string.
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST_F(ClockTest, TheSystemClockUsesTheLocalTimeZone) {
  Clock::UseSystem();
  struct Case {
    const char* tz;
    int offset;
  };
  // POSIX zone strings: no time zone database needed. The sign is the POSIX one.
  for (const Case& c : std::vector<Case>{{"UTC0", 0}, {"<+0530>-5:30", 330}, {"<-03>3", -180}}) {
    SCOPED_TRACE(c.tz);
    // Lives for one round of the loop, so TZ is restored before the next zone is set. A POSIX
    // offset counts west of UTC as positive, which is why -5:30 means 330 minutes ahead.
    ScopedTimeZone zone(c.tz);
    EXPECT_EQ(Clock::UtcOffsetMinutes(), c.offset);
    const DateTime now = Clock::Now();
    EXPECT_EQ(now.utcOffsetMinutes, c.offset);
    // The same fields localtime_r gives for that instant.
    const time_t t = static_cast<time_t>(now.unixSeconds);
    struct tm local {};
    ASSERT_NE(::localtime_r(&t, &local), nullptr);
    // struct tm counts years from 1900 and both months and days of the year from 0, so those three
    // need adjusting.
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_EQ(now.month, local.tm_mon + 1);
    EXPECT_EQ(now.day, local.tm_mday);
    EXPECT_EQ(now.hour, local.tm_hour);
    EXPECT_EQ(now.minute, local.tm_min);
    EXPECT_EQ(now.second, local.tm_sec);
    EXPECT_EQ(now.dayOfWeek, local.tm_wday);
    EXPECT_EQ(now.dayOfYear, local.tm_yday + 1);
    EXPECT_EQ(Clock::UtcNow().utcOffsetMinutes, 0);
  }
}

// ---------------------------------------------------------------------------
// Application

class ApplicationTest : public ::testing::Test {};

// Used at the start of a run and again after a new context is made, so both must look the same.
void ExpectStartState() {
  using engine::Application;
  EXPECT_EQ(Application::platform(), engine::Platform::Desktop);
  EXPECT_FALSE(Application::isEditor());
  EXPECT_FALSE(Application::isDevelopmentBuild());
  EXPECT_EQ(Application::persistentDataPath(), "");
  EXPECT_EQ(Application::targetFrameRate(), -1);
  EXPECT_TRUE(Application::openedUrls().empty());
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(Application::exitCode(), 0);
}

TEST_F(ApplicationTest, SettingsHoldForTheRunAndANewRunStartsFromTheStartState) {
  using engine::Application;
  ExpectStartState();
  Application::SetPlatform(engine::Platform::Android);
  Application::SetDevelopmentBuild(true);
  Application::SetPersistentDataPath("/save/here");
  Application::SetTargetFrameRate(60);
  Application::OpenURL("https://example.org/a");
  // Only records the request and the exit code; the program goes on and the test can read them.
  Application::Quit(3);

  EXPECT_EQ(Application::platform(), engine::Platform::Android);
  EXPECT_TRUE(Application::isDevelopmentBuild());
  EXPECT_FALSE(Application::isEditor());
  EXPECT_EQ(Application::persistentDataPath(), "/save/here");
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(Application::exitCode(), 3);

  // Application calls now act on this new context, so none of the settings above may show through.
  engine::Context next;
  ExpectStartState();
}

TEST_F(ApplicationTest, OpenedUrlsAreRecordedInOrderWithRepeats) {
  using engine::Application;
  for (const char* url : {"market://details?id=x", "https://a.example/", "market://details?id=x",
                          ""})
    Application::OpenURL(url);
  // The repeated address and the empty one are both kept, so nothing is merged or filtered out.
  EXPECT_EQ(Application::openedUrls(),
            (std::vector<std::string>{"market://details?id=x", "https://a.example/",
                                      "market://details?id=x", ""}));
}

TEST_F(ApplicationTest, DataPathFollowsDataFilesUntilSetAndThenPointsItThere) {
  using engine::Application;
  engine::DataFiles::SetRoot("/somewhere/data");
  EXPECT_EQ(Application::dataPath(), "/somewhere/data");
  Application::SetDataPath("/game/data");
  EXPECT_EQ(Application::dataPath(), "/game/data");
  // Setting the data path also moves the root used by DataFiles, so the two cannot point to
  // different places after this call.
  EXPECT_EQ(engine::DataFiles::Root(), std::filesystem::path("/game/data"));
}

}  // namespace
