#pragma once
// Wall clock for everything that reads dates (daily rewards, timestamps, file names).
// Real system time by default; tests and tools switch to a fake time they control.
// The choice belongs to the current context; a context made inside another
// starts with the clock of the one it was made in.
#include <cstdint>

namespace engine {

// A calendar date and time of day at some UTC offset, plus the instant it names.
struct DateTime {
  int year = 1970;      // proleptic Gregorian; 0 is 1 BC
  int month = 1;        // 1..12
  int day = 1;          // 1..31
  int hour = 0;         // 0..23
  int minute = 0;       // 0..59
  int second = 0;       // 0..59
  int millisecond = 0;  // 0..999
  int dayOfWeek = 4;    // 0 = Sunday .. 6 = Saturday
  int dayOfYear = 1;    // 1 = January 1st
  std::int64_t unixSeconds = 0;  // the instant: seconds since 1970-01-01 00:00:00 UTC
  int utcOffsetMinutes = 0;      // local = UTC + offset

  bool operator==(const DateTime&) const = default;
};

// Pure calendar arithmetic (proleptic Gregorian, no time zone data needed).
bool IsLeapYear(std::int64_t year);
int DaysInMonth(std::int64_t year, int month);  // 0 for a month outside 1..12
// Days from 1970-01-01 to the given date (negative before it). Month and day are
// not range-checked: day 0 is the last day of the previous month, and so on.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

// Breaks an instant down at a fixed UTC offset. Seconds are clamped to about
// +-300000 years so the arithmetic cannot overflow.
DateTime FromUnix(std::int64_t unixSeconds, int utcOffsetMinutes = 0);
DateTime FromUnixMillis(std::int64_t unixMillis, int utcOffsetMinutes = 0);
// The instant of a local date and time at a fixed UTC offset (inverse of FromUnix).
std::int64_t ToUnix(std::int64_t year, int month, int day, int hour = 0, int minute = 0,
                    int second = 0, int utcOffsetMinutes = 0);

class Clock {
 public:
  // Local time: the system's time zone (localtime_r), or the fake's fixed offset.
  static DateTime Now();
  static DateTime UtcNow();
  static std::int64_t UnixSeconds();
  static std::int64_t UnixMillis();
  static int UtcOffsetMinutes();

  // Freezes the clock at an instant with a fixed offset; it moves only by Advance.
  static void SetFake(std::int64_t unixSeconds, int utcOffsetMinutes = 0);
  // Moves a fake clock (negative goes back). Ignored, with a warning, on the system clock.
  static void Advance(std::int64_t seconds);
  static void AdvanceMillis(std::int64_t milliseconds);
  // Back to the real system clock.
  static void UseSystem();
  static bool IsFake();
};

}  // namespace engine
