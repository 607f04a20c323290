// Util: conversions, number and duration texts, and epoch times.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/random.h"
#include "framework/core/tools.h"
#include "framework/core/util.h"

namespace {
// Empty text, trailing characters and numbers too large for T all give zero, so callers cannot
// tell a failed parse from a real 0.
template <class T>
T Whole(std::string_view text) {
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : T{};
}

std::string Two(int64_t v) {
  char b[32];
  std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(v));
  return b;
}

// Division in C++ truncates towards zero; taking one off when a remainder exists and the signs
// differ gives the floor, so -1 / 10 is -1 and not 0. b must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

constexpr int64_t kOffsetMs = int64_t(Util::kDayOffsetMinutes) * 60000;
}  // namespace

int Util::Int(std::string_view text) { return Whole<int>(text); }
int64_t Util::Long(std::string_view text) { return Whole<int64_t>(text); }

float Util::Float(std::string_view text) {
  std::string s(text);
  char* end = nullptr;
  const double v = s.empty() ? 0 : std::strtod(s.c_str(), &end);
  // strtod stops where the number ends, so "1.5x" fails the end check; infinities and NaN give 0
  // as well. What remains is rounded to two decimals: "1.239" becomes 1.24.
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) return 0;
  return static_cast<float>(std::round(v * 100) / 100);
}

int Util::Random(int min, int max) { return engine::Random::Range(min, max); }
float Util::Random(float min, float max) { return engine::Random::Range(min, max); }

std::string Util::Uid(std::string_view id) {
  // Keeps what follows the last underscore: "a_b_12" gives "12", "a_" gives an empty text, and an
  // id without an underscore comes back whole.
  auto p = id.find_last_of('_');
  return std::string(p == std::string_view::npos ? id : id.substr(p + 1));
}

std::optional<int> Util::GetNearestPower2(int v) {
  // 1 << 30 is the largest power of two an int holds; beyond it the doubling below would overflow.
  // Values of 1 or less give 1, and 5 gives 8.
  if (v > (1 << 30)) return std::nullopt;
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// A power of two has a single bit set, which v - 1 clears: 8 & 7 is 0, but 6 & 5 is 4. The sign
// test comes first so that v - 1 cannot overflow.
bool Util::CheckPow2(int v) { return v > 0 && (v & (v - 1)) == 0; }

int64_t Util::GetGCD(int64_t a, int64_t b) {
  // Negating as unsigned gives the magnitude of INT64_MIN too, which has no positive int64_t.
  uint64_t x = a < 0 ? 0 - uint64_t(a) : uint64_t(a), y = b < 0 ? 0 - uint64_t(b) : uint64_t(b);
  while (y) x = std::exchange(y, x % y);
  // Only a result of 2^63 is capped, for example from INT64_MIN and 0. For 12 and -18 the pairs
  // run (12, 18), (18, 12), (12, 6), (6, 0), giving 6.
  return x > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(x);
}

int Util::IntLerp(int a, int b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The difference is taken in double because b - a could overflow an int. Halves round away from
  // zero: from 0 to 5 at 0.5 gives 3.
  return static_cast<int>(std::lround(double(a) + (double(b) - double(a)) * double(t)));
}

std::string Util::HumanizeTimeString(int64_t s) {
  s = std::max<int64_t>(s, 0);
  // Hours do not wrap into days: 90061 seconds read "25:01:01".
  return Two(s / 3600) + ":" + Two(s / 60 % 60) + ":" + Two(s % 60);
}

std::string Util::HumanizeTimeStringShort(int64_t s) {
  s = std::max<int64_t>(s, 0);
  return s < 3600 ? Two(s / 60) + ":" + Two(s % 60) : HumanizeTimeString(s);
}

std::string Util::HumanizeTimeToSingleString(int64_t s) {
  s = std::max<int64_t>(s, 0);
  constexpr int64_t kDay = 86400;
  // Largest unit first: the first that fits is used and the remainder is dropped, so ten days read
  // as one week. Months count 30 days and years 365.
  const std::pair<int64_t, const char*> units[] = {{365 * kDay, "年"}, {30 * kDay, "月"}, {7 * kDay, "周"},
                                                   {kDay, "天"},       {3600, "小时"}};
  for (const auto& [size, name] : units)
    if (s >= size) return std::to_string(s / size) + name;
  return std::to_string(s / 60) + "分钟";
}

int64_t Util::SecondToHour(int64_t s) { return std::max<int64_t>(s, 0) / 3600; }

std::string Util::GetSecond2Minute(int64_t s) {
  s = std::max<int64_t>(s, 0);
  return std::to_string(s / 60) + ":" + Two(s % 60);
}

std::string Util::HumanizeNumber(int64_t n) {
  const std::pair<double, const char*> units[] = {{1e8, "亿"}, {1e7, "千万"}, {1e6, "百万"}, {1e4, "万"}};
  const double a = std::fabs(double(n));
  for (const auto& [size, name] : units)
    if (a >= size) return Tools::FormatDecimal(std::trunc(double(n) / size * 10) / 10) + name;
  return std::to_string(n);
}

std::string Util::ValueFormatComma(int64_t n) {
  std::string digits = std::to_string(n);
  const size_t start = digits[0] == '-' ? 1 : 0;
  // Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
  // "1234,567", then "1,234,567". start keeps a comma from following the minus sign.
  for (size_t i = digits.size(); i > start + 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

std::string Util::ValueFormatting(double v) {
  if (!std::isfinite(v)) return "0";
  int step = 0;
  // Each division by 1000 moves one suffix on: five single letters, then 26 * 26 letter pairs from
  // "aa". 1234567 takes two steps and becomes 1.23 with M; step 7 would be "ab".
  while (std::fabs(v) >= 1000 && step < 5 + 26 * 26) {
    v /= 1000;
    ++step;
  }
  std::string text = Tools::FormatDecimal(std::trunc(v * 100) / 100, 15);
  if (step >= 1 && step <= 5) {
    text += "KMBTP"[step - 1];
  } else if (step > 5) {
    text += static_cast<char>('a' + (step - 6) / 26);
    text += static_cast<char>('a' + (step - 6) % 26);
  }
  return text;
}

std::string Util::BytesToFixedString(int64_t bytes) {
  char b[48];
  const double v = double(std::max<int64_t>(bytes, 0));
  if (v < 1024.0 * 1024.0)
    std::snprintf(b, sizeof b, "%.2fkb", v / 1024.0);
  else
    std::snprintf(b, sizeof b, "%.2fmb", v / (1024.0 * 1024.0));
  return b;
}

std::string Util::ToTitleCase(std::string_view text) {
  std::string out(text);
  bool start = true;
  for (char& c : out) {
    const bool letter = std::isalpha(static_cast<unsigned char>(c));
    if (letter) c = char(start ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    // Only white space opens a new word, so "well-known" becomes "Well-known".
    start = std::isspace(static_cast<unsigned char>(c));
  }
  return out;
}

std::string Util::ToSentenceCase(std::string_view text) {
  std::string out(text);
  bool first = true;
  for (char& c : out) {
    // Skipped characters leave first set, so "12 APPLES. OK" becomes "12 Apples. ok": one capital
    // for the whole text, not one per sentence.
    if (!std::isalpha(static_cast<unsigned char>(c))) continue;
    c = char(first ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    first = false;
  }
  return out;
}

int64_t Util::GetTime() { return engine::Clock::UnixMillis(); }
int64_t Util::GetUtcMilliseconds() { return engine::Clock::UnixMillis(); }
int64_t Util::GetUtcSeconds() { return engine::Clock::UnixSeconds(); }
int64_t Util::GetCurrentTimeStamp() { return engine::Clock::UnixSeconds(); }

// Days are counted in the zone of kDayOffsetMinutes; flooring keeps times before the epoch in the
// right day.
int64_t Util::GetUtcDay(int64_t ms) { return FloorDiv(ms + kOffsetMs, kDayMs); }
int64_t Util::GetDeltaMinutes(int64_t fromMs, int64_t toMs) { return (toMs - fromMs) / 60000; }
int64_t Util::GetDeltaHours(int64_t fromMs, int64_t toMs) { return (toMs - fromMs) / 3600000; }
// Counts midnights crossed, not spans of 24 hours: two minutes across midnight are one day,
// whereas the minute and hour deltas drop partial units.
int64_t Util::GetDeltaDay(int64_t fromMs, int64_t toMs) { return GetUtcDay(toMs) - GetUtcDay(fromMs); }

std::optional<int64_t> Util::GetDateTimeByString(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  const std::string t(text);
  // The final %c catches text after the seconds: it raises n to 7, which is refused. A date alone
  // gives 3, a full date and time 6.
  const int n = std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  if (n != 3 && n != 6) return std::nullopt;
  // "2024-01-05x" also stops at three fields, so the length check refuses it; "2024-1-5" fails
  // here too.
  if (n == 3 && t.size() != 10) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > engine::DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59 || h < 0 ||
      mi < 0 || s < 0)
    return std::nullopt;
  return engine::ToUnix(y, mo, d, h, mi, s, kDayOffsetMinutes) * 1000;
}

engine::DateTime Util::GetDateTimeByUtcMilliseconds(int64_t ms) { return engine::FromUnixMillis(ms, kDayOffsetMinutes); }
engine::DateTime Util::GetDateTimeByUtcSeconds(int64_t s) { return engine::FromUnix(s, kDayOffsetMinutes); }

// The day number times kDayMs is midnight on the shifted clock, and taking the offset off returns
// to epoch time. With an offset of 480 minutes, 0 ms belongs to the day that began at -28800000.
int64_t Util::GetDayZeroTime(int64_t ms) { return GetUtcDay(ms) * kDayMs - kOffsetMs; }
int64_t Util::GetUtcNowDayMilliseconds() { return GetDayZeroTime(GetTime()); }
int64_t Util::GetUtcTomorrowDayMilliseconds() { return GetUtcNowDayMilliseconds() + kDayMs; }
// Eight o'clock of the current day in the offset's zone, which may already have passed; it is not
// a conversion to another zone.
int64_t Util::GetUtc8Milliseconds() { return GetUtcNowDayMilliseconds() + 8 * 3600000LL; }
int64_t Util::GetUtc22Milliseconds() { return GetUtcNowDayMilliseconds() + 22 * 3600000LL; }
