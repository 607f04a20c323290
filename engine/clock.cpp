/*
 * Reads the current time from the system or from a settable fake, and converts between Unix time
 * and calendar dates with integer arithmetic alone. The Clock readers go through Read, which picks
 * the source and returns the instant with its UTC offset; FromUnixMillis then splits that into
 * date fields. The fake's values live in a mutex-guarded state per context. SetFake has to come
 * before Advance, which otherwise only logs a warning.
 */
#include "engine/clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>

#include "engine/context.h"
#include "engine/log.h"

namespace engine {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// About 300000 years either side of 1970: keeps days, years and the offset sum
// far from int64 limits and the year within a plain integer.
constexpr std::int64_t kMaxAbsSeconds = 10'000'000'000'000LL;

// Rounds down where C++ division truncates towards zero, so times before 1970 land on the right
// day: second -1 divided by 86400 gives day -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

struct Civil {
  std::int64_t year;
  int month;
  int day;
};

// Inverse of DaysFromCivil, by 400-year eras of 146097 days starting on March 1st.
Civil CivilFromDays(std::int64_t days) {
  // Moves day 0 from 1970-01-01 to 0000-03-01. With the year starting in March, the leap day comes
  // last and does not shift the other months.
  const std::int64_t z = days + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;                                   // [0, 146096]
  // Takes out the leap days before dividing by 365. For days = 0, era is 4 and doe 135080, so yoe
  // is 369, doy 306 and mp 10, which comes out as 1 January 1970.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);            // [0, 365]
  const std::int64_t mp = (5 * doy + 2) / 153;                                 // [0, 11]
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the year that began the March before, so they need one more.
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

struct ClockState {
  std::mutex mutex;
  bool fake = false;
  std::int64_t fakeMillis = 0;
  int fakeOffsetMinutes = 0;
};

// A context's clock starts as the clock of the context it was made in (a
// game made inside a test reads the test's clock); the outermost one starts
// on the system clock.
ClockState& State() {
  Context& current = Context::Current();
  return current.GetOr<ClockState>([&current] {
    auto state = std::make_shared<ClockState>();
    // The nearest enclosing clock is copied, not shared: later changes to either one do not reach
    // the other.
    for (const Context* c = current.enclosing(); c; c = c->enclosing())
      if (const ClockState* outer = c->Find<ClockState>()) {
        state->fake = outer->fake;
        state->fakeMillis = outer->fakeMillis;
        state->fakeOffsetMinutes = outer->fakeOffsetMinutes;
        break;
      }
    return state;
  });
}

std::int64_t SystemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemOffsetMinutes(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  // When the local time cannot be worked out, the offset falls back to UTC. tm_gmtoff is in
  // seconds, so 19800 becomes 330 minutes.
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

// One consistent reading of the clock: the instant and the offset in force.
struct Reading {
  std::int64_t millis;
  int offsetMinutes;
};

Reading Read() {
  // Without a context (process start and end) the system clock answers.
  if (Context::HasCurrent()) {
    auto& s = State();
    // Held over the whole read, so the instant and the offset come from the same SetFake.
    std::lock_guard lock(s.mutex);
    if (s.fake) return {s.fakeMillis, s.fakeOffsetMinutes};
  }
  const std::int64_t ms = SystemMillis();
  return {ms, SystemOffsetMinutes(FloorDiv(ms, 1000))};
}

}  // namespace

bool IsLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1 to 12 has no days; it is not carried into another year as in DaysFromCivil.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // Bring the month into 1..12 first so any month count works.
  const std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
  // Month 14 of 2023 becomes February 2024, and month 0 becomes December of the year before.
  year += FloorDiv(m0, 12);
  const std::int64_t m = m0 - FloorDiv(m0, 12) * 12 + 1;
  const std::int64_t y = m <= 2 ? year - 1 : year;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;                                  // [0, 399]
  // The day is added without a range check, so day 0 is the last day of the previous month.
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateTime FromUnixMillis(std::int64_t unixMillis, int utcOffsetMinutes) {
  constexpr std::int64_t kMaxAbsMillis = kMaxAbsSeconds * 1000;
  // Limiting the input first keeps the sums below from overflowing; instants beyond the limit come
  // out as the limit itself.
  unixMillis = std::clamp(unixMillis, -kMaxAbsMillis, kMaxAbsMillis);
  const std::int64_t utcSeconds = FloorDiv(unixMillis, 1000);
  const std::int64_t localSeconds =
      utcSeconds + static_cast<std::int64_t>(utcOffsetMinutes) * 60;
  const std::int64_t days = FloorDiv(localSeconds, kSecondsPerDay);
  const std::int64_t secOfDay = localSeconds - days * kSecondsPerDay;
  const Civil c = CivilFromDays(days);

  DateTime d;
  d.year = static_cast<int>(c.year);
  d.month = c.month;
  d.day = c.day;
  d.hour = static_cast<int>(secOfDay / 3600);
  d.minute = static_cast<int>(secOfDay / 60 % 60);
  d.second = static_cast<int>(secOfDay % 60);
  // Never negative, since utcSeconds was rounded down: -1 ms gives second -1 and millisecond 999.
  d.millisecond = static_cast<int>(unixMillis - utcSeconds * 1000);
  // 1970-01-01 was a Thursday.
  d.dayOfWeek = static_cast<int>(days + 4 - FloorDiv(days + 4, 7) * 7);
  d.dayOfYear = static_cast<int>(days - DaysFromCivil(c.year, 1, 1) + 1);
  // Stays in UTC, while the date and time fields above include the offset.
  d.unixSeconds = utcSeconds;
  d.utcOffsetMinutes = utcOffsetMinutes;
  return d;
}

DateTime FromUnix(std::int64_t unixSeconds, int utcOffsetMinutes) {
  // Clamped before the multiplication, which could overflow for a large input.
  return FromUnixMillis(std::clamp(unixSeconds, -kMaxAbsSeconds, kMaxAbsSeconds) * 1000,
                        utcOffsetMinutes);
}

std::int64_t ToUnix(std::int64_t year, int month, int day, int hour, int minute, int second,
                    int utcOffsetMinutes) {
  // The fields are local time, so the offset is subtracted: 02:00 on 1970-01-01 at offset 120
  // gives 0. Widening to 64 bits comes before each product, and hours or minutes past their usual
  // range carry over.
  return DaysFromCivil(year, month, day) * kSecondsPerDay + std::int64_t{hour} * 3600 +
         std::int64_t{minute} * 60 + second - std::int64_t{utcOffsetMinutes} * 60;
}

DateTime Clock::Now() {
  const Reading r = Read();
  return FromUnixMillis(r.millis, r.offsetMinutes);
}

DateTime Clock::UtcNow() { return FromUnixMillis(Read().millis, 0); }

std::int64_t Clock::UnixSeconds() { return FloorDiv(Read().millis, 1000); }

std::int64_t Clock::UnixMillis() { return Read().millis; }

int Clock::UtcOffsetMinutes() { return Read().offsetMinutes; }

void Clock::SetFake(std::int64_t unixSeconds, int utcOffsetMinutes) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.fake = true;
  s.fakeMillis = std::clamp(unixSeconds, -kMaxAbsSeconds, kMaxAbsSeconds) * 1000;
  s.fakeOffsetMinutes = utcOffsetMinutes;
}

void Clock::Advance(std::int64_t seconds) {
  // Twice the limit is enough to cross from one end of the range to the other, and still fits once
  // multiplied by 1000.
  seconds = std::clamp(seconds, -2 * kMaxAbsSeconds, 2 * kMaxAbsSeconds);
  AdvanceMillis(seconds * 1000);
}

void Clock::AdvanceMillis(std::int64_t milliseconds) {
  auto& s = State();
  {
    std::lock_guard lock(s.mutex);
    if (s.fake) {
      constexpr std::int64_t kMaxAbsMillis = kMaxAbsSeconds * 1000;
      // Both terms are bounded before they are added, so the sum cannot overflow ahead of the
      // final clamp.
      milliseconds = std::clamp(milliseconds, -2 * kMaxAbsMillis, 2 * kMaxAbsMillis);
      s.fakeMillis = std::clamp(s.fakeMillis + milliseconds, -kMaxAbsMillis, kMaxAbsMillis);
      return;
    }
  }
  // Logged after the lock is released, so the mutex is not held during the log call.
  Log::Warning("clock: Advance ignored, the system clock is in use (call Clock::SetFake first)");
}

void Clock::UseSystem() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // The fake instant and offset stay stored but unread; SetFake overwrites both.
  s.fake = false;
}

bool Clock::IsFake() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.fake;
}

}  // namespace engine
